/*
 * Runs the real capture against a private PulseAudio server, plays WAV files into that server's
 * null sink and measures what reaches the capture's callback. The fixture connects and installs
 * the audio layer, the tests start the capture and then play from a second thread, and teardown
 * undoes this in reverse. The callback's blocks collect in members that the tests read under the
 * same lock. Two tests compare level, length, pitch and spacing with the source; the third adds
 * and removes a microphone on the server and follows the router's decisions through the opened
 * device and the log.
 */
#include "audio/audio_capture.h"

#include "audio/audio_devices.h"
#include "platform/audio_hal/pulse_audio_hal.h"
#include "support/log_capture.h"
#include "support/real_servers.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

namespace qor {
namespace {

using namespace platform;
using testing::pumpUntil;

/// The capture on a private PulseAudio server, fed through its null sink.
class PulseCaptureTest : public testing::PlatformTest {
protected:
    void SetUp() override {
        QOR_REQUIRE_SERVER(server);
        hal = PulseAudioHAL::connect();
        ASSERT_NE(hal, nullptr);
        AudioHAL::install(hal.get());
    }

    // Runs even when SetUp or a test stopped at a failed assertion, so the capture and the player
    // may not exist yet.
    void TearDown() override {
        // The callback writes into members declared after the capture, which are destroyed before
        // it, so it has to be stopped here.
        if (capture) capture->stop();
        // Destroying a std::thread that is still joinable ends the process.
        if (player.joinable()) player.join();
        AudioHAL::install(nullptr);
    }

    // Tests read opened() right after this returns.
    void start(std::optional<std::string> primary) {
        capture = AudioCapture::create(std::move(primary), 1.0f, [this](std::span<const float> block) {
            std::lock_guard guard(lock);
            // The sizes are kept separately because appending to samples loses the block
            // boundaries.
            blockSizes.push_back(block.size());
            samples.insert(samples.end(), block.begin(), block.end());
        });
        capture->start();
        pump();
    }

    /// Plays a file into the feed sink on a thread of its own (paplay blocks until played).
    void playInBackground(std::filesystem::path file) {
        // The player must not be joinable at this point, since assigning over a running
        // std::thread terminates the process. A test that plays twice has to join first.
        player = server.playInBackground(std::move(file), &played);
    }

    std::string opened() const { return capture->openedDeviceUID().value_or("(none)"); }

    // Used for waits on a router decision; waits on the server or on incoming samples use
    // pumpUntil.
    bool runUntil(const std::function<bool()>& done, double timeoutSec) {
        return testing::pumpAdvancingUntil(platform, done, timeoutSec);
    }

    // Members are destroyed in reverse order: the capture goes before the audio layer it uses, and
    // the server goes last.
    testing::PrivatePulseServer server;
    std::unique_ptr<PulseAudioHAL> hal;
    std::shared_ptr<AudioCapture> capture;
    testing::LogCapture log;
    std::thread player;
    std::atomic<bool> played{false};
    // Guards blockSizes and samples, which the callback fills while a test polls them.
    std::mutex lock;
    std::vector<std::size_t> blockSizes;
    std::vector<float> samples;
};

/// First and one-past-last sample whose magnitude exceeds `threshold`; {0, 0} when none does.
std::pair<std::size_t, std::size_t> activeSpan(const std::vector<float>& x, float threshold) {
    // These start values make first < last false when nothing is loud enough. For {0, 0.5, 0, 0.5,
    // 0} and a threshold of 0.02 the result is {1, 4}: quiet samples inside the span are kept.
    std::size_t first = x.size(), last = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (std::fabs(x[i]) <= threshold) continue;
        first = std::min(first, i);
        last = i + 1;
    }
    return first < last ? std::pair{first, last} : std::pair<std::size_t, std::size_t>{0, 0};
}

double rms(const std::vector<float>& x, std::pair<std::size_t, std::size_t> span) {
    double sum = 0;
    for (std::size_t i = span.first; i < span.second; ++i) sum += static_cast<double>(x[i]) * x[i];
    // An empty span gives 0 instead of dividing by zero.
    return span.second > span.first ? std::sqrt(sum / static_cast<double>(span.second - span.first)) : 0;
}

TEST_F(PulseCaptureTest, SpeechPlayedIntoTheNullSinkArrivesAsExactBlocksWithItsLevelAndLength) {
    int rate = 0;
    const std::vector<float> speech = testing::synthesizeSpeech("The quick brown fox jumps over the lazy dog.", &rate);
    ASSERT_FALSE(speech.empty()) << "espeak-ng made no speech";
    const auto wav = home() / "speech.wav";
    testing::writeWav(wav, speech, rate);

    start(std::nullopt);
    ASSERT_EQ(opened(), "qor_mic");
    playInBackground(wav);
    ASSERT_TRUE(pumpUntil([&] { return played.load(); }, 120));
    // The tail of the speech is still in the server's buffers when paplay returns.
    const std::size_t wanted = [&] { std::lock_guard g(lock); return samples.size(); }() + 16000;
    // Waits for 16000 more samples, one second at the stream's 16 kHz, so that the tail is
    // included.
    ASSERT_TRUE(pumpUntil([&] { std::lock_guard g(lock); return samples.size() >= wanted; }, 120));
    // Comes before the lock is taken for the rest of the test: a stop that waited for a running
    // callback would hang if the lock were already held.
    capture->stop();

    std::lock_guard guard(lock);
    ASSERT_FALSE(blockSizes.empty());
    for (const std::size_t n : blockSizes) ASSERT_EQ(n, AudioCapture::blockSize);

    const float threshold = 0.02f;
    const auto source = activeSpan(speech, threshold);
    const auto heard = activeSpan(samples, threshold);
    // Must be fatal, since an empty span has a level of 0 and the logarithm below would be minus
    // infinity.
    ASSERT_GT(heard.second, heard.first) << "no speech reached the capture";
    // Compared in seconds because the source and the capture may have different sample rates.
    const double sourceSec = static_cast<double>(source.second - source.first) / rate;
    const double heardSec = static_cast<double>(heard.second - heard.first) / AudioCapture::targetRate;
    EXPECT_NEAR(heardSec, sourceSec, 0.03);
    // The ratio in decibels: half the level would give about -6 dB, while the allowed 1 dB is
    // roughly 11 to 12 percent either way.
    const double levelDb = 20 * std::log10(rms(samples, heard) / rms(speech, source));
    EXPECT_NEAR(levelDb, 0.0, 1.0);
}

/// Where a tone rises past `threshold` after at least `gap` quiet samples: its onsets.
std::vector<std::size_t> onsets(const std::vector<float>& x, float threshold, std::size_t gap) {
    std::vector<std::size_t> found;
    // Starting with a full gap lets a tone at index 0 count as an onset. With a gap of 3, {0.5, 0,
    // 0.5, 0, 0, 0, 0.5} gives 0 and 6; the single quiet sample at index 1, like a zero crossing
    // within a tone, does not start a new one.
    std::size_t quiet = gap;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (std::fabs(x[i]) <= threshold) {
            ++quiet;
            continue;
        }
        if (quiet >= gap) found.push_back(i);
        quiet = 0;
    }
    return found;
}

/// The frequency of a tone from its upward zero crossings over `span`.
double frequencyHz(const std::vector<float>& x, std::pair<std::size_t, std::size_t> span, double rate) {
    std::size_t first = 0, last = 0, crossings = 0;
    for (std::size_t i = span.first + 1; i < span.second; ++i) {
        if (!(x[i - 1] < 0 && x[i] >= 0)) continue;
        if (crossings++ == 0) first = i;
        last = i;
    }
    // N crossings enclose N - 1 periods. At 16 kHz a 1000 Hz tone crosses every 16 samples, so 200
    // crossings span 3184 samples and 199 * 16000 / 3184 gives 1000. Fewer than two crossings give
    // 0.
    return crossings > 1 ? static_cast<double>(crossings - 1) * rate / static_cast<double>(last - first) : 0;
}

// The server hands the capture mono at its own rate, converted on the server's side: two tone
// bursts a known time apart arrive at their level, their pitch and their spacing.
TEST_F(PulseCaptureTest, ToneBurstsArriveWithTheirLevelPitchAndOnsetsFromAMonoStreamAtTheCaptureRate) {
    constexpr int kRate = 48000;
    constexpr double kToneHz = 1000, kAmplitude = 0.5, kBurstSec = 0.3, kSpacingSec = 0.8;
    std::vector<float> feed(static_cast<std::size_t>(2.0 * kRate), 0.0f);
    // The bursts cover 0.2 to 0.5 s and 1.0 to 1.3 s, leaving half a second of quiet between them.
    for (const double startSec : {0.2, 0.2 + kSpacingSec}) {
        const auto start = static_cast<std::size_t>(startSec * kRate);
        for (std::size_t i = 0; i < static_cast<std::size_t>(kBurstSec * kRate); ++i)
            feed[start + i] = static_cast<float>(kAmplitude * std::sin(2 * M_PI * kToneHz * i / kRate));
    }
    const auto wav = home() / "bursts.wav";
    testing::writeWav(wav, feed, kRate);

    start(std::nullopt);
    ASSERT_EQ(opened(), "qor_mic");
    const std::optional<std::string> outputs = server.pactl({"list", "source-outputs"});
    ASSERT_TRUE(outputs);
    // The file is at 48 kHz, so a stream listed as mono at 16 kHz shows that the conversion is the
    // server's.
    EXPECT_NE(outputs->find("float32le 1ch 16000Hz"), std::string::npos) << *outputs;
    playInBackground(wav);
    ASSERT_TRUE(pumpUntil([&] { return played.load(); }, 120));
    // The inner lambda releases the lock before the polling below takes it again; std::mutex must
    // not be locked twice by one thread.
    const std::size_t wanted = [&] { std::lock_guard g(lock); return samples.size(); }() + 16000;
    ASSERT_TRUE(pumpUntil([&] { std::lock_guard g(lock); return samples.size() >= wanted; }, 120));
    capture->stop();

    std::lock_guard guard(lock);
    const double rate = AudioCapture::targetRate;
    // The gap of 0.2 s is longer than any dip within a tone and shorter than the 0.5 s between the
    // bursts.
    const std::vector<std::size_t> heard = onsets(samples, 0.1f, static_cast<std::size_t>(0.2 * rate));
    ASSERT_EQ(heard.size(), 2u) << "the bursts did not arrive as two";
    EXPECT_NEAR(static_cast<double>(heard[1] - heard[0]) / rate, kSpacingSec, 0.002);
    for (const std::size_t onset : heard) {
        SCOPED_TRACE(onset);
        // The middle of the burst, clear of the rise and the fall.
        const std::pair<std::size_t, std::size_t> middle{onset + static_cast<std::size_t>(0.05 * rate),
                                                         onset + static_cast<std::size_t>(0.25 * rate)};
        ASSERT_LE(middle.second, samples.size());
        EXPECT_NEAR(frequencyHz(samples, middle, rate), kToneHz, 2.0);
        // A sine's RMS is its amplitude divided by the square root of 2, here about 0.354.
        EXPECT_NEAR(20 * std::log10(rms(samples, middle) / (kAmplitude / std::sqrt(2.0))), 0.0, 0.5);
    }
}

TEST_F(PulseCaptureTest, AMicrophoneAddedAndRemovedOnTheServerMovesTheRoutersDecision) {
    // The microphone is a remap of the feed sink's monitor, so a file played into that sink is
    // heard on it too.
    auto loadMic = [&] {
        return server.pactl({"load-module", "module-remap-source", "master=qor_feed.monitor", "source_name=qor_usb_mic",
                             "source_properties='device.bus=usb device.description=DeskMic'"});
    };
    auto module = loadMic();
    ASSERT_TRUE(module);
    // The capture must not start before the microphone is listed, or it could not open it as its
    // first choice.
    ASSERT_TRUE(pumpUntil([&] { return AudioDevices::resolve("qor_usb_mic").has_value(); }));

    start("qor_usb_mic");
    ASSERT_EQ(opened(), "qor_usb_mic");

    // pactl prints the new module's index followed by a newline, which is cut off here.
    ASSERT_TRUE(server.pactl({"unload-module", module->substr(0, module->find('\n'))}));
    ASSERT_TRUE(runUntil([&] { return opened() == "qor_mic"; }, 120)) << log.text();
    EXPECT_TRUE(log.contains("마이크 판단: qor_usb_mic → 시스템 기본 (qor_usb_mic 빠짐)")) << log.text();
    EXPECT_FALSE(AudioDevices::resolve("qor_usb_mic"));

    module = loadMic();
    ASSERT_TRUE(module);
    ASSERT_TRUE(runUntil([&] { return capture->isMonitoring("qor_usb_mic"); }, 120))
        << "a returning ranked microphone is watched while not open";

    // Sound on the ranked microphone for long enough takes it back.
    std::vector<float> tone(16000 * 4);
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.3f * static_cast<float>(std::sin(i * 2 * M_PI * 300 / 16000));
    const auto wav = home() / "tone.wav";
    testing::writeWav(wav, tone, 16000);
    playInBackground(wav);
    ASSERT_TRUE(runUntil([&] {
        if (opened() == "qor_usb_mic") return true;
        // On a busy machine the tone can be over before the watch's stream takes sound: it
        // plays again until it is heard.
        if (played.exchange(false)) {
            player.join();
            playInBackground(wav);
        }
        return false;
    }, 120)) << log.text();
    EXPECT_TRUE(log.contains("마이크 판단: 시스템 기본 → qor_usb_mic (더 높은 순위 소리)")) << log.text();
}

}  // namespace
}  // namespace qor
