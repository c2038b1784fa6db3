#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace qor {

/// Which rewrite the polish asks for; stored in the settings as the raw value.
enum class PolishPreset { grammar, format, translate, custom };

inline constexpr std::array<PolishPreset, 4> kAllPolishPresets = {
    PolishPreset::grammar, PolishPreset::format, PolishPreset::translate, PolishPreset::custom};

std::string_view rawValue(PolishPreset preset);
/// nullopt for any text but the four raw values (the dictation core then uses `grammar`).
std::optional<PolishPreset> polishPresetFromRawValue(std::string_view raw);

}  // namespace qor
