#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace qor {

/// One microphone sensitivity preset: the gain the capture applies and the detector's base
/// threshold.
/// Queue: a plain value.
struct SensitivityPreset {
    std::string_view key;        // the value stored in the settings `micSensitivity`
    std::optional<float> gain;   // none for "auto": the gain is measured
    float vadThreshold = 0.03f;

    /// The preset's name in the interface language; a key without a text is its own label.
    std::string label() const;
    bool isAuto() const { return !gain.has_value(); }
};

/// The five presets, the recommendation from a measured level and the automatic gain.
/// Queue: any (pure functions over a static table).
namespace Sensitivity {

/// "auto", "low", "medium", "high", "very_high", in menu order.
const std::array<SensitivityPreset, 5>& presets();
/// The preset of `key`; the medium preset for any other string.
SensitivityPreset preset(std::string_view key);
/// "low" above 0.05, "medium" above 0.01, "high" above 0.003, else "very_high".
std::string recommend(float rawRMS);
/// The gain that brings an ambient level `rms` to 0.01: 1.0 when `rms` is 0.001 or less (or not
/// a number), else 0.01 / `rms` within [1, 10]. Never lowers the input.
float autoGain(float rms);

}  // namespace Sensitivity

}  // namespace qor
