/*
 * Checks the level, floor and peak that AudioNormalize measures, and the gain it then applies. The
 * signals are square waves built frame by frame with a chosen RMS, so the expected percentiles and
 * gains can be worked out by hand. The gain tests compare output with input sample by sample, and
 * the last one drives a single sample into the limit.
 */
#include "audio/audio_normalize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace qor {
namespace {

// Each entry becomes one frame of 1,024 samples. The extra samples follow at 0.9, far louder than
// the frame they are used with, so a partial last frame that was counted would show in the result.
std::vector<float> framesWithRMS(const std::vector<float>& rmsPerFrame, std::size_t extra = 0) {
    std::vector<float> out;
    for (float r : rmsPerFrame)
        for (int i = 0; i < 1024; ++i) out.push_back(i % 2 ? r : -r);  // square wave: RMS = peak = r
    out.insert(out.end(), extra, 0.9f);
    return out;
}

TEST(AudioNormalizeTest, StatsPickThePercentileFrames) {
    std::vector<float> ten;
    for (int i = 1; i <= 10; ++i) ten.push_back(0.01f * static_cast<float>(i));
    std::vector<float> hundred;
    for (int i = 1; i <= 100; ++i) hundred.push_back(0.001f * static_cast<float>(i));
    struct Case { const char* name; std::vector<float> samples; float level, floor, peak; };
    // In the ten-frame case index i holds 0.01 × (i + 1), so index 8 is 0.09 and index 1 is 0.02.
    // For the two-sample case the RMS is the root of (0.09 + 0.16) / 2, about 0.3536.
    const Case cases[] = {
        {"no samples", {}, 0, 0, 0},
        {"10 frames: indices 8, 1 and 8", framesWithRMS(ten), 0.09f, 0.02f, 0.09f},
        {"100 frames: indices 85, 15 and 95", framesWithRMS(hundred), 0.086f, 0.016f, 0.096f},
        {"1,500 samples use one frame and ignore the other 476", framesWithRMS({0.2f}, 476), 0.2f, 0.2f, 0.2f},
        {"under one frame: RMS and peak of everything", std::vector<float>{0.3f, -0.4f}, 0.35355339f, 0.35355339f, 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AudioNormalize::Stats s = AudioNormalize::stats(c.samples);
        EXPECT_NEAR(s.level, c.level, 1e-5);
        EXPECT_NEAR(s.floor, c.floor, 1e-5);
        EXPECT_NEAR(s.peak, c.peak, 1e-5);
    }
}

TEST(AudioNormalizeTest, BoostsOnlyQuietSpeechThatStandsOutOfTheNoise) {
    // 20 frames: 4 at the floor, 14 at the level, 2 at the peak, so the sorted indices 3, 17
    // and 18 (15th, 85th, 95th percentiles) land on floor, level and peak.
    auto utterance = [](float floor, float level, float peak) {
        std::vector<float> rms(4, floor);
        rms.insert(rms.end(), 14, level);
        rms.insert(rms.end(), 2, peak);
        return framesWithRMS(rms);
    };
    struct Case { const char* name; std::vector<float> samples; float gain; };
    const Case cases[] = {
        {"constant signal: level equals floor, unchanged", framesWithRMS(std::vector<float>(20, 0.03f)), 1.0f},
        {"level 0.03, floor 0.005, peak 0.2: g = min(5, 40, 4.75)", utterance(0.005f, 0.03f, 0.2f), 4.75f},
        {"very quiet speech is capped at 40", utterance(0.0001f, 0.001f, 0.002f), 40.0f},
        {"level 0.2 is loud enough already", utterance(0.01f, 0.2f, 0.5f), 1.0f},
        {"silence is left alone", std::vector<float>(4096, 0.0f), 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> out = AudioNormalize::normalized(c.samples);
        ASSERT_EQ(out.size(), c.samples.size());
        // The odd step lands on both signs of the square wave in turn; an even one would see only
        // one sign.
        for (std::size_t i = 0; i < out.size(); i += 257)
            EXPECT_NEAR(out[i], std::clamp(c.samples[i] * c.gain, -1.0f, 1.0f), 1e-5) << "at " << i;
    }
}

TEST(AudioNormalizeTest, BoostedSamplesAreClamped) {
    std::vector<float> rms(4, 0.005f);
    rms.insert(rms.end(), 14, 0.03f);
    rms.insert(rms.end(), 2, 0.2f);
    std::vector<float> samples = framesWithRMS(rms);
    samples[8 * 1024 + 5] = 0.5f;  // in a level frame; 0.5 × 4.75 would be 2.375
    const std::vector<float> out = AudioNormalize::normalized(samples);
    // Any gain of 2 or more takes 0.5 to the limit, so this holds without knowing the exact gain.
    EXPECT_FLOAT_EQ(out[8 * 1024 + 5], 1.0f);
}

}  // namespace
}  // namespace qor
