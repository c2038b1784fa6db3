/*
 * Turns a stored sensitivity key into gain and threshold values from one static table, and a
 * measured level into a suggested key or a gain. The table's keys, the label lookup and the
 * recommended keys must stay in step.
 */
#include "dictation/sensitivity.h"

#include "settings/ui_strings.h"

#include <algorithm>
#include <cmath>

namespace qor {

std::string SensitivityPreset::label() const {
    if (key == "auto") return UIStrings::t(LKey::sensAuto);
    if (key == "low") return UIStrings::t(LKey::sensLow);
    if (key == "medium") return UIStrings::t(LKey::sensMedium);
    if (key == "high") return UIStrings::t(LKey::sensHigh);
    if (key == "very_high") return UIStrings::t(LKey::sensVeryHigh);
    return std::string(key);
}

namespace Sensitivity {

const std::array<SensitivityPreset, 5>& presets() {
    static const std::array<SensitivityPreset, 5> table = {{
        {"auto", std::nullopt, 0.03f},
        {"low", 1.0f, 0.05f},
        {"medium", 3.0f, 0.03f},
        {"high", 5.0f, 0.02f},
        {"very_high", 10.0f, 0.015f},
    }};
    return table;
}

SensitivityPreset preset(std::string_view key) {
    for (const SensitivityPreset& p : presets()) {
        if (p.key == key) return p;
    }
    // Index 2 is "medium", so this fallback depends on the table's order.
    return presets()[2];
}

// The comparisons are strict: exactly 0.05f gives "medium".
std::string recommend(float rawRMS) {
    if (rawRMS > 0.05f) return "low";
    if (rawRMS > 0.01f) return "medium";
    if (rawRMS > 0.003f) return "high";
    return "very_high";
}

float autoGain(float rms) {
    if (!(rms > 0.001f)) return 1.0f;  // also catches NaN
    // A level of 0.002 gives 5; 0.05 would give 0.2 and is raised to 1.
    return std::clamp(0.01f / rms, 1.0f, 10.0f);
}

}  // namespace Sensitivity

}  // namespace qor
