#include "audio/sound_output.h"

#include "audio/audio_capture.h"
#include "audio/wav_encoder.h"
#include "audio_test_support.h"
#include "platform/audio_hal/pulse_audio_hal.h"
#include "platform/clock/clock.h"
#include "platform/sound/pulse_sound_system.h"
#include "support/real_servers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <vector>

namespace qor {
namespace {

using namespace platform;
using testing::AudioTest;

/// A minimal AIFF file: a COMM chunk with the frame count and the 80-bit rate, and no samples.
std::string aiff(std::uint32_t frames, double rate) {
    std::string comm;
    auto be16 = [&](std::uint16_t v) { comm.push_back(char(v >> 8)); comm.push_back(char(v & 0xFF)); };
    auto be32 = [&](std::string& s, std::uint32_t v) { for (int sh = 24; sh >= 0; sh -= 8) s.push_back(char((v >> sh) & 0xFF)); };
    be16(1);
    be32(comm, frames);
    be16(16);
    int exponent = 0;
    const double mantissa = std::frexp(rate, &exponent);  // rate = mantissa × 2^exponent, mantissa in [0.5, 1)
    const std::uint16_t e = static_cast<std::uint16_t>(exponent - 1 + 16383);
    const auto m = static_cast<std::uint64_t>(std::ldexp(mantissa, 64));
    be16(e);
    for (int sh = 56; sh >= 0; sh -= 8) comm.push_back(char((m >> sh) & 0xFF));
    std::string out = "FORM";
    be32(out, static_cast<std::uint32_t>(4 + 8 + comm.size()));
    out += "AIFF";
    out += "COMM";
    be32(out, static_cast<std::uint32_t>(comm.size()));
    return out + comm;
}

class SoundOutputTest : public AudioTest {
protected:
    SoundOutputTest() {
        SoundOutput::setDevice(std::nullopt);
        sound.setSystemRoot(root.path());
        SimulatedDeviceSpec spec;
        spec.uid = "spk";
        spec.name = "Desk Speaker";
        spec.outputChannels = 2;
        speaker = hal.addDevice(spec);
    }
    ~SoundOutputTest() override {
        advance(60);  // every playback's watchdog has run: nothing leaks into the next test
        SoundOutput::setDevice(std::nullopt);
    }

    std::filesystem::path writeSound(const std::filesystem::path& path, double seconds) {
        testing::writeText(path, WavEncoder::encode(std::vector<float>(static_cast<std::size_t>(seconds * 16000), 0.1f), 16000));
        return path;
    }

    testing::TempDir root;
    AudioDeviceID speaker = 0;
};

TEST_F(SoundOutputTest, WithoutADeviceTheAlertIsTheSystemBeepAtOnce) {
    for (const std::optional<std::string>& uid : {std::optional<std::string>(), std::optional<std::string>("")}) {
        SoundOutput::setDevice(uid);
        const int before = sound.beeps();
        SoundOutput::playAlert();
        EXPECT_EQ(sound.beeps(), before + 1) << "on the calling thread, without pumping";
    }
    pump();
    EXPECT_TRUE(sound.playbacks().empty());
}

TEST_F(SoundOutputTest, FindsTheUsersAlertSound) {
    struct Case {
        const char* name;
        std::vector<std::string> files;  // relative to the case's folders: "home/…", "root/…"
        std::optional<std::string> stored;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"a stored full path that exists", {"root/elsewhere/Mine.aiff"}, "@root/elsewhere/Mine.aiff", "root/elsewhere/Mine.aiff"},
        {"a bare name: the user's folder first",
         {"home/Library/Sounds/Glass.aiff", "root/System/Library/Sounds/Glass.aiff"}, "Glass", "home/Library/Sounds/Glass.aiff"},
        {"a bare name found in the local library", {"root/Library/Sounds/Glass.aiff"}, "Glass.aiff",
         "root/Library/Sounds/Glass.aiff"},
        {"a stored path whose file is gone is looked up by its name",
         {"root/System/Library/Sounds/Purr.aiff"}, "/nowhere/Purr.aiff", "root/System/Library/Sounds/Purr.aiff"},
        {"nothing stored: Funk, Boop, Ping, Tink in that order",
         {"root/System/Library/Sounds/Ping.aiff", "root/System/Library/Sounds/Boop.aiff"}, std::nullopt,
         "root/System/Library/Sounds/Boop.aiff"},
        {"a stored name that is not found falls back to the list too",
         {"root/System/Library/Sounds/Tink.aiff"}, "Missing", "root/System/Library/Sounds/Tink.aiff"},
        {"none of the four: the first .aiff by code point",
         {"root/System/Library/Sounds/bottle.aiff", "root/System/Library/Sounds/Zed.aiff",
          "root/System/Library/Sounds/Basso.aiff", "root/System/Library/Sounds/Aaa.wav"},
         std::nullopt, "root/System/Library/Sounds/Basso.aiff"},
        {"no .aiff at all", {"root/System/Library/Sounds/readme.txt"}, std::nullopt, std::nullopt},
        {"no sounds folder", {}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempDir caseRoot;
        sound.setSystemRoot(caseRoot / "root");
        ::setenv("HOME", (caseRoot / "home").c_str(), 1);
        for (const std::string& f : c.files) testing::writeText(caseRoot / f, "x");
        std::optional<std::string> stored = c.stored;
        if (stored && stored->starts_with("@")) stored = (caseRoot / stored->substr(1)).string();
        sound.setUserDefault("com.apple.sound.beep.sound", stored);
        const auto found = SoundOutput::alertSoundURL();
        if (c.expected) EXPECT_EQ(found, caseRoot / *c.expected);
        else EXPECT_EQ(found, std::nullopt);
        ::setenv("HOME", home().c_str(), 1);
    }
}

TEST_F(SoundOutputTest, WithoutMacSoundsTheAlertIsTheFreedesktopThemesBell) {
    struct Case {
        const char* name;
        std::vector<std::string> files;  // relative to the case folder: "user/…", "system/…", "root/…"
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"the theme's bell", {"system/freedesktop/stereo/bell.oga", "system/freedesktop/stereo/dialog-warning.oga"},
         "system/freedesktop/stereo/bell.oga"},
        {"the user's theme folder comes first", {"user/freedesktop/stereo/bell.oga", "system/freedesktop/stereo/bell.oga"},
         "user/freedesktop/stereo/bell.oga"},
        {"a bell in any folder beats a warning in the first",
         {"user/freedesktop/stereo/dialog-warning.oga", "system/freedesktop/stereo/bell.oga"},
         "system/freedesktop/stereo/bell.oga"},
        {"no bell: the warning sound", {"system/freedesktop/stereo/dialog-warning.ogg"},
         "system/freedesktop/stereo/dialog-warning.ogg"},
        {"a WAV bell", {"system/freedesktop/stereo/bell.wav"}, "system/freedesktop/stereo/bell.wav"},
        {"a macOS sound folder keeps its own alert", {"root/System/Library/Sounds/Tink.aiff", "system/freedesktop/stereo/bell.oga"},
         "root/System/Library/Sounds/Tink.aiff"},
        {"another theme's sounds are not the freedesktop ones", {"system/other/stereo/bell.oga"}, std::nullopt},
        {"no theme at all", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempDir caseRoot;
        sound.setSystemRoot(caseRoot / "root");
        sound.setSoundThemeFolders({caseRoot / "user", caseRoot / "system"});
        for (const std::string& f : c.files) testing::writeText(caseRoot / f, "x");
        const auto found = SoundOutput::alertSoundURL();
        if (c.expected) EXPECT_EQ(found, caseRoot / *c.expected);
        else EXPECT_EQ(found, std::nullopt);
    }
}

TEST_F(SoundOutputTest, PlaysTheAlertOnTheChosenDeviceAndCollectsTheEngine) {
    testing::writeText(root / "System/Library/Sounds/Funk.aiff", aiff(22050, 44100));
    SoundOutput::setDevice("spk");
    SoundOutput::playAlert();
    pump();
    const auto playbacks = sound.playbacks();
    ASSERT_EQ(playbacks.size(), 1u);
    EXPECT_EQ(playbacks[0].device, speaker);
    EXPECT_EQ(playbacks[0].path, root / "System/Library/Sounds/Funk.aiff");
    advance(0.5);
    EXPECT_TRUE(sound.playbacks()[0].completedAt.has_value()) << "half a second of sound played";
    advance(0.99);
    EXPECT_FALSE(sound.playbacks()[0].stopped);
    advance(0.01);
    EXPECT_TRUE(sound.playbacks()[0].stopped) << "the watchdog runs 1.0 s after the nominal end";
    EXPECT_EQ(sound.beeps(), 0);
}

TEST_F(SoundOutputTest, FallsBackToOneBeepPerEffect) {
    const auto file = writeSound(root / "effect.wav", 0.5);
    struct Case { const char* name; std::function<void()> arrange; std::string uid; std::filesystem::path path; const char* line; };
    const Case cases[] = {
        {"the chosen device is unplugged", [] {}, "gone", file, "출력 장치 UID(gone)를 찾지 못함 → 시스템 기본으로 재생"},
        {"the device cannot be bound", [&] { sound.setBehaviour(speaker, {-10851, false, false}); }, "spk", file,
         "지정 출력 장치 재생 실패(출력 장치 지정 실패(status=-10851)) → 시스템 기본으로 재생"},
        {"no output unit", [&] { sound.setHasOutputUnit(false); }, "spk", file,
         "지정 출력 장치 재생 실패(출력 AudioUnit 없음) → 시스템 기본으로 재생"},
        {"the engine cannot start", [&] { sound.setBehaviour(speaker, {0, true, false}); }, "spk", file,
         "지정 출력 장치 재생 실패(엔진 시작 실패) → 시스템 기본으로 재생"},
        {"the file cannot be opened", [] {}, "spk", root / "missing.wav", "지정 출력 장치 재생 실패(파일을 열 수 없음"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::LogCapture caseLog;
        sound.setBehaviour(speaker, {});
        sound.setHasOutputUnit(true);
        c.arrange();
        const int before = sound.beeps();
        SoundOutput::play(c.path, c.uid);
        pump();
        EXPECT_EQ(sound.beeps(), before + 1);
        EXPECT_TRUE(caseLog.contains(c.line)) << caseLog.text();
        advance(3);
        EXPECT_EQ(sound.beeps(), before + 1) << "only one beep";
    }
    EXPECT_TRUE(sound.playbacks().empty());
}

TEST_F(SoundOutputTest, AStalledDeviceGivesExactlyOneBeepAtTheEndPlusOneSecond) {
    const auto file = writeSound(root / "effect.wav", 0.5);
    sound.setBehaviour(speaker, {0, false, /*stalls=*/true});
    SoundOutput::play(file, "spk");
    pump();
    advance(1.49);
    EXPECT_EQ(sound.beeps(), 0);
    advance(0.01);
    EXPECT_EQ(sound.beeps(), 1);
    EXPECT_TRUE(log.contains("지정 출력 장치 재생이 완료 통지 없이 끝남(장치 소멸 추정) → 시스템 기본으로 1회 폴백"));
    advance(10);
    EXPECT_EQ(sound.beeps(), 1);
}

TEST_F(SoundOutputTest, AFifthEffectWhileFourPlayIsDropped) {
    const auto file = writeSound(root / "effect.wav", 0.5);
    for (int i = 0; i < 5; ++i) SoundOutput::play(file, "spk");
    pump();
    EXPECT_EQ(sound.playbacks().size(), 4u);
    EXPECT_EQ(sound.beeps(), 0);
    advance(1.5);  // the four watchdogs have collected their engines
    SoundOutput::play(file, "spk");
    pump();
    EXPECT_EQ(sound.playbacks().size(), 5u);
}

TEST_F(SoundOutputTest, AFileOfZeroFramesIsWatchedForTwoSeconds) {
    const auto file = writeSound(root / "empty.wav", 0);
    SoundOutput::play(file, "spk");
    pump();
    ASSERT_EQ(sound.playbacks().size(), 1u);
    advance(1.99);
    EXPECT_FALSE(sound.playbacks()[0].stopped);
    advance(0.01);
    EXPECT_TRUE(sound.playbacks()[0].stopped);
    EXPECT_EQ(sound.beeps(), 0);
}

TEST_F(SoundOutputTest, AnUnpluggedDeviceKeepsTheSavedChoice) {
    testing::writeText(root / "System/Library/Sounds/Funk.aiff", aiff(4410, 44100));
    SoundOutput::setDevice("spk");
    hal.removeDevice(speaker);
    SoundOutput::playAlert();
    SoundOutput::playAlert();
    pump();
    EXPECT_EQ(sound.beeps(), 2);
    EXPECT_EQ(log.count("출력 장치 UID(spk)를 찾지 못함"), 2);
    EXPECT_EQ(SoundOutput::device(), "spk");
}

/// The real sound system on a private PulseAudio server. The effect device is the sink
/// "qor_feed", whose monitor the microphone "qor_mic" hears; the default sink (where the
/// fallback beep goes) is "qor_speakers", which the microphone does not hear.
class PulseSoundOutputTest : public testing::PlatformTest {
protected:
    void SetUp() override {
        QOR_REQUIRE_SERVER(server);
        hal = PulseAudioHAL::connect();
        ASSERT_NE(hal, nullptr);
        AudioHAL::install(hal.get());
        sound = std::make_unique<PulseSoundSystem>(*hal);
        SoundSystem::install(sound.get());
        SoundOutput::setDevice(std::nullopt);
    }
    void TearDown() override {
        if (capture) capture->stop();
        SoundOutput::setDevice(std::nullopt);
        SoundSystem::install(nullptr);
        AudioHAL::install(nullptr);
    }

    std::size_t heardCount() {
        std::lock_guard guard(lock);
        return heard.size();
    }

    testing::PrivatePulseServer server;
    std::unique_ptr<PulseAudioHAL> hal;
    std::unique_ptr<PulseSoundSystem> sound;
    std::shared_ptr<AudioCapture> capture;
    testing::LogCapture log;
    std::mutex lock;
    std::vector<float> heard;  // guarded by lock
};

TEST_F(PulseSoundOutputTest, TheAlertIsTheThemesBellPlayedOnTheChosenSink) {
    const std::optional<std::filesystem::path> alert = SoundOutput::alertSoundURL();
    ASSERT_TRUE(alert) << "the freedesktop sound theme is not installed (sound-theme-freedesktop)";
    EXPECT_EQ(alert->filename(), "bell.oga");
    std::string error;
    const std::optional<DecodedSound> bell = decodeSoundFile(*alert, &error);
    ASSERT_TRUE(bell) << error;
    ASSERT_GT(bell->channels, 0u);
    std::vector<float> bellMono(bell->interleaved.size() / bell->channels);
    for (std::size_t i = 0; i < bellMono.size(); ++i) {
        for (std::uint32_t ch = 0; ch < bell->channels; ++ch) bellMono[i] += bell->interleaved[i * bell->channels + ch] / bell->channels;
    }

    capture = AudioCapture::create(std::optional<std::string>("qor_mic"), 1.0f, [this](std::span<const float> block) {
        std::lock_guard guard(lock);
        heard.insert(heard.end(), block.begin(), block.end());
    });
    capture->start();
    ASSERT_TRUE(testing::pumpAdvancingUntil(platform, [&] { return heardCount() > 0; }, 120)) << "the microphone never opened";

    SoundOutput::setDevice("qor_feed");
    const double playedAt = Clock::current().uptime();
    SoundOutput::playAlert();
    // The bell, then a second of the sink's silence after it.
    const double bellSec = static_cast<double>(bellMono.size()) / bell->sampleRate;
    // On a busy machine the sound may start well after the call: the capture runs until the
    // whole bell and half a second after it are in, counted from its first sound.
    const std::size_t from = heardCount();
    const auto bellAndAfter = static_cast<std::size_t>((bellSec + 0.5) * AudioCapture::targetRate);
    ASSERT_TRUE(testing::pumpAdvancingUntil(
        platform,
        [&] {
            std::lock_guard guard(lock);
            for (std::size_t i = from; i < heard.size(); ++i)
                if (std::fabs(heard[i]) > 0.01f) return heard.size() >= i + bellAndAfter;
            return false;
        },
        120))
        << "nothing reached the chosen sink";
    // The watchdog has run once the sound's length and its second of grace have passed.
    ASSERT_TRUE(testing::pumpAdvancingUntil(
        platform, [&] { return Clock::current().uptime() > playedAt + bellSec + 1.5; }, 120));
    capture->stop();

    std::lock_guard guard(lock);
    // How long a sound is heard: its 10 ms frames that carry it. A busy machine's server may
    // leave a gap of silence inside the sound (an underrun); that makes it no longer.
    const auto soundingSec = [](const std::vector<float>& samples, double rate, double& peak) {
        const std::size_t frame = static_cast<std::size_t>(rate / 100);
        std::size_t sounding = 0;
        for (std::size_t start = 0; start < samples.size(); start += frame) {
            double framePeak = 0;
            for (std::size_t i = start; i < std::min(samples.size(), start + frame); ++i)
                framePeak = std::max(framePeak, static_cast<double>(std::fabs(samples[i])));
            peak = std::max(peak, framePeak);
            if (framePeak > 0.01) ++sounding;
        }
        return static_cast<double>(sounding * frame) / rate;
    };
    double peak = 0, bellPeak = 0;
    const double heardSec = soundingSec(heard, AudioCapture::targetRate, peak);
    ASSERT_GT(heardSec, 0) << "nothing reached the chosen sink";
    const double bellActiveSec = soundingSec(bellMono, bell->sampleRate, bellPeak);
    // The generated beep lasts 0.15 s and goes to the default sink; the bell is the theme's.
    EXPECT_NEAR(heardSec, bellActiveSec, 0.1);
    EXPECT_NEAR(peak, bellPeak, 0.2 * bellPeak);
    EXPECT_FALSE(log.contains("시스템 기본으로")) << log.text();
}

}  // namespace
}  // namespace qor
