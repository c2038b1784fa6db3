/*
 * Translates the capsule's display settings between stored strings and typed values. Each
 * enumeration has one table of names that serves both directions, through `parse` for reading and
 * `nameOf` for writing, so a new case needs an entry there. The screen choice is handled
 * separately because it can carry a display's UUID. Unusable input falls back to a default instead
 * of failing.
 */
#include "settings/preview_display_config.h"

#include <array>
#include <utility>

namespace qor {

namespace {

template <typename Enum, std::size_t N>
Enum parse(const std::array<std::pair<std::string_view, Enum>, N>& names, std::optional<std::string_view> raw,
           Enum fallback) {
    if (!raw) return fallback;
    for (const auto& [name, value] : names) {
        if (name == *raw) return value;
    }
    return fallback;
}

// The returned view points at a string literal in the table, so it stays valid for the whole run.
// A value without an entry gives the table's first name.
template <typename Enum, std::size_t N>
std::string_view nameOf(const std::array<std::pair<std::string_view, Enum>, N>& names, Enum value) {
    for (const auto& [name, candidate] : names) {
        if (candidate == value) return name;
    }
    return names[0].first;
}

constexpr std::array<std::pair<std::string_view, PreviewPosition>, 4> kPositions = {{
    {"screenBottom", PreviewPosition::screenBottom},
    {"screenTop", PreviewPosition::screenTop},
    {"windowBottom", PreviewPosition::windowBottom},
    {"caret", PreviewPosition::caret},
}};
constexpr std::array<std::pair<std::string_view, PreviewFontSize>, 4> kFontSizes = {{
    {"small", PreviewFontSize::small},
    {"medium", PreviewFontSize::medium},
    {"large", PreviewFontSize::large},
    {"xlarge", PreviewFontSize::xlarge},
}};
constexpr std::array<std::pair<std::string_view, PreviewTextContrastMode>, 3> kContrasts = {{
    {"outline", PreviewTextContrastMode::outline},
    {"band", PreviewTextContrastMode::band},
    {"plain", PreviewTextContrastMode::plain},
}};
constexpr std::array<std::pair<std::string_view, PreviewOpacity>, 4> kOpacities = {{
    {"clear", PreviewOpacity::clear},
    {"light", PreviewOpacity::light},
    {"medium", PreviewOpacity::medium},
    {"strong", PreviewOpacity::strong},
}};

std::string_view trimBlanksAndTabs(std::string_view text) {
    const auto begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return {};
    // Can't be npos here, since a character to keep was found above. For " ab " begin is 1 and end
    // is 2, giving a length of 2.
    const auto end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

}  // namespace

PreviewPosition PreviewPositions::from(std::optional<std::string_view> raw) {
    return parse(kPositions, raw, PreviewPosition::screenBottom);
}
std::string_view PreviewPositions::rawValue(PreviewPosition value) { return nameOf(kPositions, value); }

// The fallback is passed explicitly and need not be the table's first entry: here it is `medium`,
// while the table opens with `small`.
PreviewFontSize PreviewFontSizes::from(std::optional<std::string_view> raw) {
    return parse(kFontSizes, raw, PreviewFontSize::medium);
}
std::string_view PreviewFontSizes::rawValue(PreviewFontSize value) { return nameOf(kFontSizes, value); }

PreviewTextContrastMode PreviewTextContrastModes::from(std::optional<std::string_view> raw) {
    return parse(kContrasts, raw, PreviewTextContrastMode::outline);
}
std::string_view PreviewTextContrastModes::rawValue(PreviewTextContrastMode value) { return nameOf(kContrasts, value); }

PreviewOpacity PreviewOpacities::from(std::optional<std::string_view> raw) {
    return parse(kOpacities, raw, PreviewOpacity::clear);
}
std::string_view PreviewOpacities::rawValue(PreviewOpacity value) { return nameOf(kOpacities, value); }

PreviewScreenChoice PreviewScreenChoice::from(std::optional<std::string_view> raw) {
    if (!raw || *raw == "auto") return makeAuto();
    if (*raw == "primary") return makePrimary();
    constexpr std::string_view kDisplayPrefix = "display:";
    // `substr` shortens its count to the text's length, so input shorter than the prefix compares
    // unequal instead of throwing.
    if (raw->substr(0, kDisplayPrefix.size()) == kDisplayPrefix) {
        const std::string_view uuid = trimBlanksAndTabs(raw->substr(kDisplayPrefix.size()));
        // The view is copied into a string, so the choice doesn't depend on the caller's text.
        // "display: AB " gives UUID "AB" and encodes as "display:AB"; "display:" with only blanks
        // behind it falls through to automatic.
        if (!uuid.empty()) return makeDisplay(std::string(uuid));
    }
    return makeAuto();
}

std::string PreviewScreenChoice::encoded() const {
    switch (kind) {
        case Kind::automatic: return "auto";
        case Kind::primary: return "primary";
        case Kind::display: return "display:" + uuid;
    }
    // Reached only by a `kind` outside the enumeration; the answer matches what `from` falls back
    // to.
    return "auto";
}

}  // namespace qor
