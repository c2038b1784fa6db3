/*
 * Turns the card style into JSON and back. Decoding is lenient: an entry that is absent, mistyped
 * or out of range is replaced or clamped on its own, so one bad setting does not discard the
 * others.
 */
#include "agent/answer_card_style.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace qor {

namespace AnswerCardThemes {

std::string_view rawValue(AnswerCardTheme theme) {
    switch (theme) {
        case AnswerCardTheme::automatic: return "auto";
        case AnswerCardTheme::light: return "light";
        case AnswerCardTheme::dark: return "dark";
        case AnswerCardTheme::terminal: return "terminal";
        case AnswerCardTheme::solarized: return "solarized";
    }
    return "auto";
}

// Compares through rawValue, so the spellings live in one place. The match is exact ("Dark" gives
// none), and a new enumerator must also join kAllCases to be readable.
std::optional<AnswerCardTheme> fromRawValue(std::string_view raw) {
    for (AnswerCardTheme theme : kAllCases) {
        if (rawValue(theme) == raw) return theme;
    }
    return std::nullopt;
}

}  // namespace AnswerCardThemes

namespace {

double numberOr(const nlohmann::json& object, const char* key, double fallback) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number()) return fallback;
    const double value = it->get<double>();
    // A NaN compares false with both bounds and would pass through clampValue unchanged, so it is
    // caught here.
    return std::isfinite(value) ? value : fallback;
}

/// Raised to `low` first, then lowered to `high`.
double clampValue(double value, double low, double high) { return std::min(std::max(value, low), high); }

}  // namespace

std::optional<AnswerCardStyle> AnswerCardStyle::decode(const nlohmann::json& json) {
    if (!json.is_object()) return std::nullopt;
    AnswerCardStyle style;
    // A stored 9 becomes 11 and 40 becomes 20; a string or a missing key gives 14.
    style.fontSize = clampValue(numberOr(json, "fontSize", 14), 11, 20);
    if (const auto it = json.find("fontFamily"); it != json.end() && it->is_string()) {
        style.fontFamily = it->get<std::string>();
    }
    if (const auto it = json.find("theme"); it != json.end() && it->is_string()) {
        // An unknown theme name falls back to automatic instead of failing the decode.
        style.theme = AnswerCardThemes::fromRawValue(it->get<std::string>()).value_or(AnswerCardTheme::automatic);
    }
    style.opacity = clampValue(numberOr(json, "opacity", 1), 0.7, 1);
    style.lineHeight = clampValue(numberOr(json, "lineHeight", 1.6), 1.1, 2.2);
    return style;
}

nlohmann::json AnswerCardStyle::encode() const {
    return nlohmann::json{{"fontSize", fontSize},
                          {"fontFamily", fontFamily},
                          {"theme", std::string(AnswerCardThemes::rawValue(theme))},
                          {"opacity", opacity},
                          {"lineHeight", lineHeight}};
}

}  // namespace qor
