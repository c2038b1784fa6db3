#pragma once

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace qor {

/// The five colour themes of answer cards. `automatic` is stored as "auto" and follows the
/// system's appearance in the page.
enum class AnswerCardTheme { automatic, light, dark, terminal, solarized };

namespace AnswerCardThemes {

inline constexpr std::array<AnswerCardTheme, 5> kAllCases = {
    AnswerCardTheme::automatic, AnswerCardTheme::light, AnswerCardTheme::dark, AnswerCardTheme::terminal,
    AnswerCardTheme::solarized};

std::string_view rawValue(AnswerCardTheme theme);
/// none for any text that is not one of the five raw values.
std::optional<AnswerCardTheme> fromRawValue(std::string_view raw);

}  // namespace AnswerCardThemes

/// How answer cards look: text size, font family, theme, background opacity and line height.
/// The record lives here because the agent settings store it under "answerCardStyle"; the card
/// area turns it into the page's CSS (cards/answer_card_style.h).
/// Queue: any (a value).
struct AnswerCardStyle {
    double fontSize = 14;     // CSS pixels, 11 to 20
    std::string fontFamily;   // empty: the system font; "mono": the monospaced stack
    AnswerCardTheme theme = AnswerCardTheme::automatic;
    double opacity = 1;       // 0.7 to 1
    double lineHeight = 1.6;  // a multiple of the font size, 1.1 to 2.2

    friend bool operator==(const AnswerCardStyle&, const AnswerCardStyle&) = default;

    static constexpr std::array<double, 8> sizeOptions = {11, 12, 13, 14, 15, 16, 18, 20};
    static constexpr std::array<double, 5> lineOptions = {1.3, 1.45, 1.6, 1.8, 2.0};

    /// Reads each key on its own with its default and clamp; none only when `json` is not an
    /// object.
    static std::optional<AnswerCardStyle> decode(const nlohmann::json& json);
    /// All five keys, values as they are.
    nlohmann::json encode() const;
};

}  // namespace qor
