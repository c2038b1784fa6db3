#pragma once

#include "agent/answer_card_style.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

/// The palettes of the five card themes and the card background they ask for. The style record
/// itself (`AnswerCardStyle`, `AnswerCardTheme`) lives with the agent settings that store it.
namespace AnswerCardThemes {

inline constexpr std::array<AnswerCardTheme, 5> kAllCases = {
    AnswerCardTheme::autoTheme, AnswerCardTheme::light, AnswerCardTheme::dark, AnswerCardTheme::terminal,
    AnswerCardTheme::solarized};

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

/// The palette of a theme; `autoTheme` has the light one (the page adds the dark one).
Palette palette(AnswerCardTheme theme);
/// The card's background fill; none keeps the card's default fill.
std::optional<RGBA> background(AnswerCardTheme theme);

}  // namespace AnswerCardThemes

/// How a card style enters the card page: CSS custom properties, the font stack, and the
/// settings pane's option lists.
/// Queue: any (pure functions).
namespace AnswerCardStyles {

/// The pop-up options of the Agent pane: text sizes (CSS pixels) and line heights.
inline constexpr std::array<double, 8> kSizeOptions = {11, 12, 13, 14, 15, 16, 18, 20};
inline constexpr std::array<double, 5> kLineOptions = {1.3, 1.45, 1.6, 1.8, 2.0};

/// The `:root` rule of the page's variable style element (for `autoTheme` also the dark media
/// rule).
std::string cssVariables(const AnswerCardStyle& style);
/// The CSS font-family list.
std::string fontStack(const AnswerCardStyle& style);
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
