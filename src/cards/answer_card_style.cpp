/*
 * Turns a card style into CSS text and supplies the values around it: theme colours, the
 * background fill, the font family list and the nearest option of a list. `cssVariables` puts the
 * page's rule together from `num`, `fontStack` and `colorBlock`, and `fontStack` passes a custom
 * family through `safeFamily` before quoting it. The functions share nothing but constants, so
 * they can be called in any order.
 */
#include "cards/answer_card_style.h"

#include "cards/markup_text.h"
#include "platform/text/text.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace qor {

namespace AnswerCardThemes {

namespace {

// The palettes are filled by position and their fields are all of one type, so reordering
// `Palette` would swap colours without a compile error. The views point at string literals, which
// keeps copies of a palette valid.
constexpr Palette kLight{"#1d1d1f", "#6e6e73", "#d9d9de", "rgba(0,0,0,.05)", "#f5f5f7", "#6a4ae6", "rgba(0,0,0,.035)"};
constexpr Palette kDark{"#f2f2f4", "#a1a1a8", "#3d3d44", "rgba(255,255,255,.08)", "#232327", "#b3a1ff",
                        "rgba(255,255,255,.04)"};
constexpr Palette kTerminal{"#33ff66", "#1fa84a", "#1d4d2b", "rgba(51,255,102,.10)", "#06140b", "#7dffa8",
                            "rgba(51,255,102,.06)"};
constexpr Palette kSolarized{"#93a1a1", "#657b83", "#0f4654", "rgba(147,161,161,.12)", "#073642", "#268bd2",
                             "rgba(147,161,161,.06)"};

}  // namespace

Palette palette(AnswerCardTheme theme) {
    switch (theme) {
        case AnswerCardTheme::automatic:
        case AnswerCardTheme::light: return kLight;
        case AnswerCardTheme::dark: return kDark;
        case AnswerCardTheme::terminal: return kTerminal;
        case AnswerCardTheme::solarized: return kSolarized;
    }
    // Reached just by a value that matches no case above.
    return kLight;
}

std::optional<RGBA> background(AnswerCardTheme theme) {
    switch (theme) {
        case AnswerCardTheme::terminal: return RGBA{0.04, 0.06, 0.05, 1};
        case AnswerCardTheme::solarized: return RGBA{0, 0.169, 0.212, 1};
        case AnswerCardTheme::automatic:
        case AnswerCardTheme::light:
        case AnswerCardTheme::dark: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace AnswerCardThemes

namespace {

constexpr std::string_view kSystemStack = "-apple-system, BlinkMacSystemFont, \"Apple SD Gothic Neo\", sans-serif";
constexpr std::string_view kMonoStack = "ui-monospace, \"SF Mono\", Menlo, \"Apple SD Gothic Neo\", monospace";

}  // namespace

namespace AnswerCardStyles {

std::string cssVariables(const AnswerCardStyle& style) {
    const AnswerCardTheme theme = style.theme;
    // The rule is left open here; each branch below adds its colours and closes it.
    std::string css = ":root { --fs:" + num(style.fontSize) + "px; --lh:" + num(style.lineHeight) +
                      "; --ff:" + fontStack(style) + ";";
    if (theme == AnswerCardTheme::automatic) {
        css += " color-scheme: light dark; " + colorBlock(AnswerCardThemes::palette(AnswerCardTheme::light)) + " }\n";
        // A media query adds no specificity, so this rule has to come after the light one to win
        // in dark mode. It repeats the colours alone; size, line height and font still come from
        // the first rule.
        css += "@media (prefers-color-scheme: dark) { :root { " +
               colorBlock(AnswerCardThemes::palette(AnswerCardTheme::dark)) + " } }";
        return css;
    }
    // The terminal and solarized themes count as dark here, which gives the page's native controls
    // their dark look.
    css += std::string(" color-scheme: ") + (theme == AnswerCardTheme::light ? "light" : "dark") + "; ";
    css += colorBlock(AnswerCardThemes::palette(theme)) + " }";
    return css;
}

std::string fontStack(const AnswerCardStyle& style) {
    // "mono" is a keyword and is compared before any cleaning; it selects a whole stack instead of
    // a family of that name.
    if (style.fontFamily == "mono") return std::string(kMonoStack);
    const std::string family = safeFamily(style.fontFamily);
    // Also taken when the name consisted of nothing but dropped characters.
    if (family.empty()) return std::string(kSystemStack);
    // The name lands between double quotes, so it must have gone through `safeFamily`: a quote
    // left in it would end the CSS string early. The system stack follows for when the family is
    // not installed.
    return "\"" + family + "\", " + std::string(kSystemStack);
}

std::string safeFamily(std::string_view name) {
    const std::string clean = MarkupText::sanitizeUtf8(name);
    std::string kept;
    kept.reserve(clean.size());
    // Steps by whole code points and copies their original bytes, so a multi-byte character is
    // kept or dropped as one. Cleaning the UTF-8 first gives `decodeAt` well-formed text.
    for (std::size_t at = 0; at < clean.size();) {
        const MarkupText::CodePoint cp = MarkupText::decodeAt(clean, at);
        const char32_t c = cp.value;
        const bool unsafe = c == '"' || c == '\'' || c == '\\' || c == '<' || c == '>' || c == '{' || c == '}' ||
                            c == ';' || MarkupText::isControl(c) || MarkupText::isNewline(c);
        if (!unsafe) kept.append(clean, at, cp.length);
        at += cp.length;
    }
    // The limit counts graphemes, not bytes. Trimming comes last because the cut itself can leave
    // a space at the end.
    if (platform::Text::graphemeCount(kept) > 80) kept = platform::Text::graphemePrefix(kept, 80);
    return std::string(MarkupText::trimHorizontal(kept));
}

std::string num(double value) {
    if (!std::isfinite(value)) return "0";
    // fmt keeps the point under every locale: printf's "1,5" is no CSS number.
    if (value == std::round(value)) return fmt::format("{:.0f}", value);
    // Two decimals guarantee a point, so stripping zeros cannot eat into the integer part: 13.5
    // prints as "13.50" and becomes "13.5". Whole numbers such as 100 have already returned above.
    std::string out = fmt::format("{:.2f}", value);
    while (!out.empty() && out.back() == '0') out.pop_back();
    // 1.999 prints as "2.00": without its zeros "2." is not a CSS number, so the point goes too.
    if (!out.empty() && out.back() == '.') out.pop_back();
    // A tiny negative such as -0.001 prints as "-0.00" and is stripped down to "-0".
    if (out == "-0") out = "0";
    return out;
}

std::string colorBlock(const AnswerCardThemes::Palette& palette) {
    // The highlight colour is not part of `Palette`, so it is chosen by comparing with the light
    // palette. Any palette that differs from it, even in one colour, gets the highlight for dark
    // backgrounds.
    const bool light = palette == AnswerCardThemes::palette(AnswerCardTheme::light);
    std::string block;
    block.append("--fg:").append(palette.fg);
    block.append("; --muted:").append(palette.muted);
    block.append("; --line:").append(palette.line);
    block.append("; --code:").append(palette.code);
    block.append("; --pre:").append(palette.pre);
    block.append("; --link:").append(palette.link);
    block.append("; --th:").append(palette.th);
    block.append("; --hl:").append(light ? "rgba(255,214,10,.45)" : "rgba(214,170,30,.38)").append(";");
    return block;
}

std::vector<std::string> installedFamilies(std::vector<std::string> available) {
    // The empty check must come first, as `front()` on an empty string is undefined.
    std::erase_if(available, [](const std::string& family) { return family.empty() || family.front() == '.'; });
    std::stable_sort(available.begin(), available.end(), [](const std::string& a, const std::string& b) {
        return platform::Text::foldCase(a) < platform::Text::foldCase(b);
    });
    return available;
}

std::size_t nearestIndex(double value, const std::vector<double>& options) {
    std::size_t best = 0;
    for (std::size_t k = 1; k < options.size(); ++k) {
        // The strict comparison keeps the earlier option on a tie: 15 among 14 and 16 gives index
        // 0. An empty list gives 0 too, so a caller must check the list before indexing with the
        // result.
        if (std::abs(options[k] - value) < std::abs(options[best] - value)) best = k;
    }
    return best;
}

}  // namespace AnswerCardStyles

}  // namespace qor
