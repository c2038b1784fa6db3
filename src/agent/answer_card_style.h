#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace qor {

/// The colour theme of answer cards; raw values equal the case names.
enum class AnswerCardTheme { autoTheme, light, dark, terminal, solarized };

std::string_view rawValue(AnswerCardTheme theme);
/// nullopt for a name that is none of the five raw values.
std::optional<AnswerCardTheme> answerCardThemeFromRaw(std::string_view raw);

/// How answer cards look: text size, font family, theme, background opacity, line height.
/// Stored inside the agent settings under "answerCardStyle"; the card page turns it into CSS.
/// Queue: a plain value.
struct AnswerCardStyle {
    double fontSize = 14;    // CSS pixels, 11 to 20
    std::string fontFamily;  // empty: the system font; "mono": the monospaced stack
    AnswerCardTheme theme = AnswerCardTheme::autoTheme;
    double opacity = 1;      // 0.7 to 1
    double lineHeight = 1.6; // multiple of the font size, 1.1 to 2.2

    bool operator==(const AnswerCardStyle&) const = default;

    /// All five keys with the values as they are.
    nlohmann::json toJSON() const;
    /// nullopt only when the value is not an object; inside one every key is read on its own
    /// (wrong type or unknown theme: that field's default) and the numbers are clamped.
    static std::optional<AnswerCardStyle> fromJSON(const nlohmann::json& json);
};

}  // namespace qor
