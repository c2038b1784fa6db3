#pragma once

#include <vector>

namespace qor {

/// Measures an utterance's level and boosts quiet speech towards a fixed loudness. Never makes
/// audio quieter; returns the input unchanged whenever its conditions are not met.
/// Queue: any (pure).
namespace AudioNormalize {

/// Frame statistics over 1,024-sample frames: speech level (85th-percentile frame RMS), noise
/// floor (15th percentile) and typical peak (95th-percentile frame peak, never the single largest).
struct Stats {
    float level = 0;
    float floor = 0;
    float peak = 0;
    bool operator==(const Stats&) const = default;
};

Stats stats(const std::vector<float>& samples);
/// Same length; boosted towards level 0.15 (gain at most 40, typical peak at most 0.95) when
/// speech stands out of the noise by 1.5×.
std::vector<float> normalized(const std::vector<float>& samples);

}  // namespace AudioNormalize

}  // namespace qor
