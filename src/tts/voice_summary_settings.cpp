#include "tts/voice_summary_settings.h"

#include "tts/voice_summary.h"

#include <nlohmann/json.hpp>

namespace qor {

std::string_view rawValue(VoiceSummarySettings::Style style) {
    switch (style) {
        case VoiceSummarySettings::Style::oneLine: return "oneLine";
        case VoiceSummarySettings::Style::actions: return "actions";
        case VoiceSummarySettings::Style::brief: return "brief";
        case VoiceSummarySettings::Style::custom: return "custom";
    }
    return "oneLine";
}

std::string_view rawValue(VoiceSummarySettings::Length length) {
    switch (length) {
        case VoiceSummarySettings::Length::short_: return "short";
        case VoiceSummarySettings::Length::normal: return "normal";
        case VoiceSummarySettings::Length::long_: return "long";
    }
    return "normal";
}

std::optional<VoiceSummarySettings::Style> voiceSummaryStyle(std::string_view raw) {
    for (auto style : VoiceSummarySettings::kAllStyles) {
        if (rawValue(style) == raw) return style;
    }
    return std::nullopt;
}

std::optional<VoiceSummarySettings::Length> voiceSummaryLength(std::string_view raw) {
    for (auto length : VoiceSummarySettings::kAllLengths) {
        if (rawValue(length) == raw) return length;
    }
    return std::nullopt;
}

VoiceSummarySettings VoiceSummarySettings::fromJSON(const nlohmann::json& object) {
    VoiceSummarySettings settings;
    if (!object.is_object()) return settings;
    const auto text = [&object](const char* key) -> std::optional<std::string> {
        const auto it = object.find(key);
        if (it == object.end() || !it->is_string()) return std::nullopt;
        return it->get<std::string>();
    };
    if (const auto raw = text("style")) settings.style = voiceSummaryStyle(*raw).value_or(settings.style);
    if (const auto raw = text("custom")) settings.custom = VoiceSummary::cleanCustom(*raw);
    if (const auto raw = text("length")) settings.length = voiceSummaryLength(*raw).value_or(settings.length);
    if (const auto it = object.find("projectFirst"); it != object.end() && it->is_boolean()) {
        settings.projectFirst = it->get<bool>();
    }
    return settings;
}

nlohmann::json VoiceSummarySettings::toJSON() const {
    return nlohmann::json{{"style", std::string(rawValue(style))},
                          {"custom", custom},
                          {"length", std::string(rawValue(length))},
                          {"projectFirst", projectFirst}};
}

}  // namespace qor
