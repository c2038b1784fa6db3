#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace qor {

/// How the spoken summary of an agent turn is asked for: style, the user's own wording, length
/// and whether the project name is spoken first. Stored as a JSON object inside the agent
/// settings ("style", "custom", "length", "projectFirst").
struct VoiceSummarySettings {
    enum class Style { oneLine, actions, brief, custom };
    enum class Length { short_, normal, long_ };  // raw values "short", "normal", "long"

    static constexpr Style kAllStyles[] = {Style::oneLine, Style::actions, Style::brief, Style::custom};
    static constexpr Length kAllLengths[] = {Length::short_, Length::normal, Length::long_};

    Style style = Style::oneLine;
    std::string custom;
    Length length = Length::normal;
    bool projectFirst = true;

    /// Each key on its own: a missing key, a wrong type or an unknown raw value gives that
    /// field's default; `custom` passes through `VoiceSummary::cleanCustom`.
    static VoiceSummarySettings fromJSON(const nlohmann::json& object);
    /// All four keys.
    nlohmann::json toJSON() const;

    bool operator==(const VoiceSummarySettings&) const = default;
};

std::string_view rawValue(VoiceSummarySettings::Style style);
std::string_view rawValue(VoiceSummarySettings::Length length);
std::optional<VoiceSummarySettings::Style> voiceSummaryStyle(std::string_view raw);
std::optional<VoiceSummarySettings::Length> voiceSummaryLength(std::string_view raw);

}  // namespace qor
