/*
 * Maps the polish presets to their stored names and back; the reverse search goes through
 * rawValue, so the names are spelled in one place.
 */
#include "dictation/engines/polish_preset.h"

namespace qor {

std::string_view rawValue(PolishPreset preset) {
    switch (preset) {
    case PolishPreset::grammar: return "grammar";
    case PolishPreset::format: return "format";
    case PolishPreset::translate: return "translate";
    case PolishPreset::custom: return "custom";
    }
    return "grammar";
}

std::optional<PolishPreset> polishPresetFromRawValue(std::string_view raw) {
    for (PolishPreset preset : kAllPolishPresets) {
        // The match is exact and case-sensitive: "format" is found, "Format" is not.
        if (rawValue(preset) == raw) return preset;
    }
    return std::nullopt;
}

}  // namespace qor
