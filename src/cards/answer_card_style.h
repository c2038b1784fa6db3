#pragma once

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

/// The five colour themes of answer cards. `automatic` is stored as "auto" and follows the
/// system's appearance in the page.
enum class AnswerCardTheme { automatic, light, dark, terminal, solarized };

namespace AnswerCardThemes {

inline constexpr std::array<AnswerCardTheme, 5> kAllCases = {
    AnswerCardTheme::automatic, AnswerCardTheme::light, AnswerCardTheme::dark, AnswerCardTheme::terminal,
    AnswerCardTheme::solarized};

std::string_view rawValue(AnswerCardTheme theme);
/// none for any text that is not one of the five raw values.
std::optional<AnswerCardTheme> fromRawValue(std::string_view raw);

/// The CSS colours of one theme.
struct Palette {
    std::string_view fg;
    std::string_view muted;
    std::string_view line;
    std::string_view code;
    std::string_view pre;
    std::string_view link;
    std::string_view th;

    friend bool operator==(const Palette&, const Palette&) = default;
};

/// An sRGB colour with alpha, components 0 to 1.
struct RGBA {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    friend bool operator==(const RGBA&, const RGBA&) = default;
};

/// The palette of a theme; `automatic` has the light one (the page adds the dark one).
Palette palette(AnswerCardTheme theme);
/// The card's background fill; none keeps the card's default fill.
std::optional<RGBA> background(AnswerCardTheme theme);

}  // namespace AnswerCardThemes

/// How answer cards look: text size, font family, theme, background opacity and line height.
/// Stored under "answerCardStyle" in the agent settings; carried into the card page as CSS
/// custom properties.
/// Queue: any (a value).
struct AnswerCardStyle {
    double fontSize = 14;     // CSS pixels, 11 to 20
    std::string fontFamily;   // empty: the system font; "mono": the monospaced stack
    AnswerCardTheme theme = AnswerCardTheme::automatic;
    double opacity = 1;       // 0.7 to 1
    double lineHeight = 1.6;  // a multiple of the font size, 1.1 to 2.2

    friend bool operator==(const AnswerCardStyle&, const AnswerCardStyle&) = default;

    static constexpr std::array<double, 8> sizeOptions = {11, 12, 13, 14, 15, 16, 18, 20};
    static constexpr std::array<double, 5> lineOptions = {1.3, 1.45, 1.6, 1.8, 2.0};

    /// Reads each key on its own with its default and clamp; none only when `json` is not an
    /// object.
    static std::optional<AnswerCardStyle> decode(const nlohmann::json& json);
    /// All five keys, values as they are.
    nlohmann::json encode() const;

    /// The `:root` rule of the page's variable style element (for `automatic` also the dark
    /// media rule).
    std::string cssVariables() const;
    /// The CSS font-family list.
    std::string fontStack() const;
};

namespace AnswerCardStyles {

/// A family name without the characters that could end a CSS string or the style element
/// (quotes, backslash, "<", ">", braces, ";", control, format and line-break characters), at most 80
/// characters, trimmed.
std::string safeFamily(std::string_view name);
/// Number text for CSS: a whole number without a point ("14"); otherwise two decimals without
/// trailing zeros and never with a trailing point ("1.35", "13.5"; 1.999 gives "2"). A value
/// that is not finite gives "0".
std::string num(double value);
/// The colour custom properties of one palette, ending in "--hl:" and the highlight colour.
std::string colorBlock(const AnswerCardThemes::Palette& palette);
/// The family pop-up's list: `available` (the font manager's families) without hidden ones
/// (a leading "."), sorted case-insensitively.
std::vector<std::string> installedFamilies(std::vector<std::string> available);
/// The index of the option closest to `value` (the first among equals); 0 for an empty list.
std::size_t nearestIndex(double value, const std::vector<double>& options);

}  // namespace AnswerCardStyles

}  // namespace qor
