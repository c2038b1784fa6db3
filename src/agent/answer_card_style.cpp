#include "agent/answer_card_style.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace qor {

namespace {

double clampedNumber(const nlohmann::json& json, const char* key, double fallback, double low, double high) {
    const auto it = json.find(key);
    const double value = it != json.end() && it->is_number() ? it->get<double>() : fallback;
    return std::min(std::max(value, low), high);
}

}  // namespace

std::string_view rawValue(AnswerCardTheme theme) {
    switch (theme) {
        case AnswerCardTheme::autoTheme: return "auto";
        case AnswerCardTheme::light: return "light";
        case AnswerCardTheme::dark: return "dark";
        case AnswerCardTheme::terminal: return "terminal";
        case AnswerCardTheme::solarized: return "solarized";
    }
    return "auto";
}

std::optional<AnswerCardTheme> answerCardThemeFromRaw(std::string_view raw) {
    for (const AnswerCardTheme theme : {AnswerCardTheme::autoTheme, AnswerCardTheme::light, AnswerCardTheme::dark,
                                        AnswerCardTheme::terminal, AnswerCardTheme::solarized}) {
        if (rawValue(theme) == raw) return theme;
    }
    return std::nullopt;
}

nlohmann::json AnswerCardStyle::toJSON() const {
    return {{"fontSize", fontSize},
            {"fontFamily", fontFamily},
            {"theme", std::string(rawValue(theme))},
            {"opacity", opacity},
            {"lineHeight", lineHeight}};
}

std::optional<AnswerCardStyle> AnswerCardStyle::fromJSON(const nlohmann::json& json) {
    if (!json.is_object()) return std::nullopt;
    AnswerCardStyle style;
    style.fontSize = clampedNumber(json, "fontSize", style.fontSize, 11, 20);
    if (const auto it = json.find("fontFamily"); it != json.end() && it->is_string()) style.fontFamily = *it;
    if (const auto it = json.find("theme"); it != json.end() && it->is_string()) {
        style.theme = answerCardThemeFromRaw(it->get_ref<const std::string&>()).value_or(AnswerCardTheme::autoTheme);
    }
    style.opacity = clampedNumber(json, "opacity", style.opacity, 0.7, 1);
    style.lineHeight = clampedNumber(json, "lineHeight", style.lineHeight, 1.1, 2.2);
    return style;
}

}  // namespace qor
