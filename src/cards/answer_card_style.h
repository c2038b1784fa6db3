#pragma once

#include "agent/answer_card_style.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

namespace AnswerCardThemes {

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

/// The CSS side of `AnswerCardStyle` (the record itself belongs to the agent settings).
namespace AnswerCardStyles {

/// The `:root` rule of the page's variable style element (for `automatic` also the dark media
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
