/*
 * Converts the voice summary settings to and from JSON and normalises the user's own wording.
 * Reading and writing both go through rawValue, so the stored names are defined in one place.
 * Reading is lenient field by field: whatever cannot be used leaves the default of a fresh
 * settings value.
 */
#include "tts/voice_summary_settings.h"

#include "platform/text/text.h"

#include <nlohmann/json.hpp>

namespace qor {

namespace {

// Finds the enumerator whose raw value equals the stored string exactly, so "Brief" does not match
// "brief". A missing key, a non-string and an unknown name all give nullopt, which the caller
// replaces with the default.
template <typename Enum, std::size_t N>
std::optional<Enum> fromRaw(const nlohmann::json& json, const char* key, const Enum (&cases)[N]) {
    const auto it = json.find(key);
    if (it == json.end() || !it->is_string()) return std::nullopt;
    for (const Enum value : cases) {
        if (VoiceSummarySettings::rawValue(value) == it->get_ref<const std::string&>()) return value;
    }
    return std::nullopt;
}

}  // namespace

// These names are the stored format. After a rename, settings saved under the old name would load
// as the default style.
std::string_view VoiceSummarySettings::rawValue(Style style) {
    switch (style) {
        case Style::oneLine: return "oneLine";
        case Style::actions: return "actions";
        case Style::brief: return "brief";
        case Style::custom: return "custom";
    }
    return "oneLine";
}

std::string_view VoiceSummarySettings::rawValue(Length length) {
    switch (length) {
        case Length::short_: return "short";
        case Length::normal: return "normal";
        case Length::long_: return "long";
    }
    return "normal";
}

nlohmann::json VoiceSummarySettings::toJSON() const {
    return {{"style", std::string(rawValue(style))},
            {"custom", custom},
            {"length", std::string(rawValue(length))},
            {"projectFirst", projectFirst}};
}

std::optional<VoiceSummarySettings> VoiceSummarySettings::fromJSON(const nlohmann::json& json) {
    if (!json.is_object()) return std::nullopt;
    // A new enumerator must be added here as well as in rawValue, otherwise it is written but not
    // recognised when read back.
    static constexpr Style kStyles[] = {Style::oneLine, Style::actions, Style::brief, Style::custom};
    static constexpr Length kLengths[] = {Length::short_, Length::normal, Length::long_};
    VoiceSummarySettings settings;
    settings.style = fromRaw(json, "style", kStyles).value_or(settings.style);
    settings.length = fromRaw(json, "length", kLengths).value_or(settings.length);
    if (const auto it = json.find("custom"); it != json.end() && it->is_string()) {
        // Cleaned on reading, so stored text that is too long or unevenly spaced still meets the
        // field's rule.
        settings.custom = cleanCustom(it->get_ref<const std::string&>());
    }
    if (const auto it = json.find("projectFirst"); it != json.end() && it->is_boolean()) settings.projectFirst = *it;
    return settings;
}

std::string VoiceSummarySettings::cleanCustom(std::string_view text) {
    std::string collapsed;
    collapsed.reserve(text.size());
    bool inSpace = false;
    for (const char32_t c : platform::Text::toUtf32(text)) {
        if (platform::Text::isWhitespace(c)) {
            inSpace = true;
            continue;
        }
        // A blank is written only once a further visible character arrives, so white space at
        // either end leaves nothing: "  a \n b " becomes "a b".
        if (inSpace && !collapsed.empty()) collapsed.push_back(' ');
        inSpace = false;
        collapsed += platform::Text::fromUtf32(std::u32string_view(&c, 1));
    }
    if (platform::Text::graphemeCount(collapsed) <= kMaxCustomCharacters) return collapsed;
    // The cut can fall right after a blank. With 499 letters, a blank and another word, the prefix
    // ends in that blank and trimming leaves 499 characters.
    return platform::Text::trim(platform::Text::graphemePrefix(collapsed, kMaxCustomCharacters));
}

}  // namespace qor
