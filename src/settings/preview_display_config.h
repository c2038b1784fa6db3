#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qor {

/// Where the live-preview capsule appears. Raw values equal the names.
enum class PreviewPosition { screenBottom, screenTop, windowBottom, caret };
enum class PreviewFontSize { small, medium, large, xlarge };
enum class PreviewTextContrastMode { outline, band, plain };
enum class PreviewOpacity { clear, light, medium, strong };

/// Each `from` maps none or an unknown string to the enumeration's default; comparisons are
/// case-sensitive.
namespace PreviewPositions {
PreviewPosition from(std::optional<std::string_view> raw);
std::string_view rawValue(PreviewPosition value);
}
namespace PreviewFontSizes {
PreviewFontSize from(std::optional<std::string_view> raw);
std::string_view rawValue(PreviewFontSize value);
}
namespace PreviewTextContrastModes {
PreviewTextContrastMode from(std::optional<std::string_view> raw);
std::string_view rawValue(PreviewTextContrastMode value);
}
namespace PreviewOpacities {
PreviewOpacity from(std::optional<std::string_view> raw);
std::string_view rawValue(PreviewOpacity value);
}

/// The screen the capsule appears on: automatic, the primary screen, or one display by UUID.
struct PreviewScreenChoice {
    enum class Kind { automatic, primary, display };
    Kind kind = Kind::automatic;
    std::string uuid;  // only for `display`

    static PreviewScreenChoice makeAuto() { return {}; }
    static PreviewScreenChoice makePrimary() { return {Kind::primary, {}}; }
    static PreviewScreenChoice makeDisplay(std::string uuid) { return {Kind::display, std::move(uuid)}; }

    /// none or "auto" → auto; exactly "primary" → primary; "display:" + a remainder that is not
    /// empty after trimming blanks and tabs → display(remainder trimmed); anything else → auto.
    static PreviewScreenChoice from(std::optional<std::string_view> raw);
    /// "auto", "primary" or "display:" + UUID.
    std::string encoded() const;

    bool operator==(const PreviewScreenChoice&) const = default;
};

/// The five display settings of the capsule.
struct PreviewDisplayConfig {
    PreviewPosition position = PreviewPosition::screenBottom;
    PreviewScreenChoice screen;
    PreviewFontSize fontSize = PreviewFontSize::medium;
    PreviewTextContrastMode textContrast = PreviewTextContrastMode::outline;
    PreviewOpacity opacity = PreviewOpacity::clear;

    bool operator==(const PreviewDisplayConfig&) const = default;
};

}  // namespace qor
