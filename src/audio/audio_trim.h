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

}  // namespace AudioTrim

}  // namespace qor
