#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace qor {

/// How the agent is asked to write the spoken "[voice]" line of its answers; stored inside the
/// agent settings under "voiceSummary".
/// Queue: a plain value.
struct VoiceSummarySettings {
    enum class Style { oneLine, actions, brief, custom };
    enum class Length { short_, normal, long_ };

    Style style = Style::oneLine;
    std::string custom;  // the user's own wording, normalised by `cleanCustom`
    Length length = Length::normal;
    bool projectFirst = true;

    /// The most characters (grapheme clusters) the user's wording keeps.
    static constexpr std::size_t kMaxCustomCharacters = 500;

    bool operator==(const VoiceSummarySettings&) const = default;

    static std::string_view rawValue(Style style);
    static std::string_view rawValue(Length length);

    /// All four keys.
    nlohmann::json toJSON() const;
    /// nullopt only when the value is not an object; inside one each key is read on its own (a
    /// missing key, a wrong type or an unknown raw value: that field's default).
    static std::optional<VoiceSummarySettings> fromJSON(const nlohmann::json& json);

    /// Runs of white space become one blank, both ends are trimmed, and at most the first 500
    /// characters are kept (trimmed again after a cut).
    static std::string cleanCustom(std::string_view text);
};

}  // namespace qor
