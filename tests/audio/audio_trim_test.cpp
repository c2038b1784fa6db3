#include "audio/audio_trim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace qor {
namespace {

std::vector<float> tone(std::size_t n, float amplitude) {
    std::vector<float> out(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = amplitude * static_cast<float>(std::sin(2 * M_PI * 440.0 * i / 16000.0));
    return out;
}

std::vector<float> concat(std::vector<float> a, const std::vector<float>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(AudioTrimTest, TrimsTrailingSilenceKeepingTheMargin) {
    struct Case { const char* name; std::vector<float> samples; std::size_t expected; };
    const std::vector<float> speech = tone(16000, 0.3f);  // 25 frames of 640
    const Case cases[] = {
        {"1,280 samples or fewer come back unchanged", tone(1280, 0.3f), 1280},
        {"silence throughout comes back unchanged", std::vector<float>(32000, 0.0f), 32000},
        {"speech then 2.0 s of pause ends 4,800 samples after the last loud frame",
         concat(speech, std::vector<float>(32000, 0.0f)), 16000 + 4800},
        {"a pause shorter than the margin is kept whole", concat(speech, std::vector<float>(4000, 0.0f)), 20000},
        {"speech ending mid-frame cuts at that frame's end",
         concat(tone(16000 + 100, 0.3f), std::vector<float>(32000, 0.0f)), 16640 + 4800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AudioTrim::trimTrailingSilence(c.samples).size(), c.expected);
        // A copy measured as it is made trims to the same length and holds the same samples.
        const AudioTrim::MeasuredCopy copy(c.samples, 48000);
        EXPECT_EQ(copy.trimmedLength(), c.expected);
        EXPECT_EQ(copy.audio, c.samples);
        EXPECT_GE(copy.audio.capacity(), 48000u);
    }
}

TEST(AudioTrimTest, QuietRecordingUsesTheMinimumThreshold) {
    // A floor of 0.002 would give 1.5 × 0.002 = 0.003; the minimum 0.005 wins, so a tail at
    // RMS 0.004 counts as silence and is cut, while speech at 0.3 is kept.
    std::vector<float> samples = tone(16000, 0.3f);
    std::vector<float> noise(16000 * 3);
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = (i % 2 ? 1.0f : -1.0f) * (i < 32000 ? 0.002f : 0.004f);
    samples = concat(samples, noise);
    EXPECT_EQ(AudioTrim::trimTrailingSilence(samples).size(), 16000u + 4800u);
    // The same tail just above the threshold is speech and nothing is cut.
    for (std::size_t i = 16000 + 32000; i < samples.size(); ++i) samples[i] = (i % 2 ? 1.0f : -1.0f) * 0.0051f;
    EXPECT_EQ(AudioTrim::trimTrailingSilence(samples).size(), samples.size());
}

TEST(AudioTrimTest, AMeasuredCopysFrameLevelsAreTheTrimsOwn) {
    // The copy measures four frames at a time with wide registers where the processor has them;
    // each level must be the very double the trim computes, or a window could be cut elsewhere.
    std::mt19937 random(11);
    std::normal_distribution<float> noise(0, 1);
    for (const std::size_t n : {std::size_t{0}, std::size_t{7}, std::size_t{2559}, std::size_t{2560}, std::size_t{2561},
                                std::size_t{192000}, std::size_t{200003}}) {
        std::vector<float> samples(n);
        for (std::size_t i = 0; i < n; ++i) samples[i] = noise(random) * std::pow(10.0f, -static_cast<float>(i % 61) / 10);
        for (const double frameMs : {40.0, 10.3, 0.1}) {
            SCOPED_TRACE(std::to_string(n) + " samples, " + std::to_string(frameMs) + " ms frames");
            const AudioTrim::MeasuredCopy copy(samples, 0, frameMs);
            EXPECT_EQ(copy.rms, AudioTrim::frameLevels(samples, frameMs));
            EXPECT_EQ(copy.trimmedLength(), AudioTrim::trimmedLength(samples, frameMs));
        }
    }
}

}  // namespace
}  // namespace qor
