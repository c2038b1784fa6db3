#include "audio/sound_output.h"

#include "audio/wav_encoder.h"
#include "audio_test_support.h"
#include "platform/clock/clock.h"

#include <gtest/gtest.h>

#include <cmath>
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

}  // namespace
}  // namespace qor
