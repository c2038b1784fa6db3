#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace qor {

/// Cuts trailing silence off an utterance (16 kHz mono) before a recognition pass. Never
/// shortens the start; returns the input unchanged whenever its conditions are not met.
/// Queue: any (pure).
namespace AudioTrim {

/// Keeps everything up to `marginSec` after the last `frameMs` frame whose RMS is above
/// max(`floorMultiplier` × the 10th-percentile frame RMS, `minRMS`).
std::vector<float> trimTrailingSilence(const std::vector<float>& samples, double frameMs = 40, double marginSec = 0.3,
                                       float floorMultiplier = 1.5f, float minRMS = 0.005f);
/// How many samples `trimTrailingSilence` keeps, without copying them (for a caller that
/// shortens its own buffer in place).
std::size_t trimmedLength(std::span<const float> samples, double frameMs = 40, double marginSec = 0.3,
                          float floorMultiplier = 1.5f, float minRMS = 0.005f);

/// The RMS of each `frameMs` frame (the last one may be shorter).
std::vector<double> frameLevels(std::span<const float> samples, double frameMs = 40);

/// A copy of some samples (in a buffer of at least `capacity`) with the RMS of its `frameMs`
/// frames taken as it is made, so trimming it later reads the samples no more.
struct MeasuredCopy {
    MeasuredCopy(std::span<const float> samples, std::size_t capacity = 0, double frameMs = 40);
    /// `trimmedLength` of the copy, with the frames measured when it was made.
    std::size_t trimmedLength(double marginSec = 0.3, float floorMultiplier = 1.5f, float minRMS = 0.005f) const;

    std::vector<float> audio;
    std::vector<double> rms;  // per frame
    std::size_t frame = 0;    // samples per frame
};

}  // namespace AudioTrim

}  // namespace qor
