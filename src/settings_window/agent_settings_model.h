#pragma once

#include "agent/answer_card_style.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace qor {

/// The tables behind the Agent pane's pop-ups and slider, and the pure mappings between their
/// positions and the stored agent settings. Titles are made at every call, so they follow the
/// interface language in force when the pane is built. The card text-size and line-height
/// tables are `AnswerCardStyle::sizeOptions` and `lineOptions`; the theme list is
/// `AnswerCardThemes::kAllCases`.
/// Queue: any (pure functions).
namespace AgentSettingsModel {

inline constexpr std::array<double, 5> timeoutOptions = {10, 20, 30, 60, 120};  // seconds
inline constexpr std::array<double, 3> autoCloseOptions = {0, 30, 120};         // seconds, 0 = never
inline constexpr std::array<double, 3> replyWaitOptions = {300, 600, 1800};     // seconds
inline constexpr double kOpacitySliderMin = 70;
inline constexpr double kOpacitySliderMax = 100;

// Stored value to position (the reload), with each table's fallback.
/// The exact match, else the position of 30 s (else 0).
int timeoutIndex(double value);
/// The exact match, else 0 ("Off").
int autoCloseIndex(double value);
/// The exact match, else 1 (10 min).
int replyWaitIndex(double value);
/// The closest size, the first among equals.
int sizeIndex(double fontSize);
/// The closest line height, the first among equals.
int lineIndex(double lineHeight);
/// The theme's position in the case list, else 0.
int themeIndex(AnswerCardTheme theme);
/// The first present font value equal to `family`, else 0 ("System").
int fontIndex(const std::vector<std::optional<std::string>>& values, const std::string& family);
/// opacity × 100.
double sliderValue(double opacity);

// Position to stored value (the change handlers); none for a position outside the table, which
// keeps the stored value.
std::optional<double> timeoutAt(int position);
std::optional<double> autoCloseAt(int position);
std::optional<double> replyWaitAt(int position);
std::optional<double> sizeAt(int position);
std::optional<double> lineAt(int position);
std::optional<AnswerCardTheme> themeAt(int position);
/// The family at `position`; none for the separator or a position outside the values.
std::optional<std::string> fontAt(const std::vector<std::optional<std::string>>& values, int position);
/// The slider value to the nearest 5 (halves away from zero), as a fraction from 0.7 to 1.0.
double opacityFromSlider(double sliderValue);

// Titles.
/// "10 s" … "120 s".
std::vector<std::string> timeoutTitles();
/// "Off", "30 s", "2 min".
std::vector<std::string> autoCloseTitles();
/// "5 min", "10 min", "30 min".
std::vector<std::string> replyWaitTitles();
/// "11pt" … "20pt".
std::vector<std::string> sizeTitles();
/// "Line 1.3" … "Line 2".
std::vector<std::string> lineTitles();
/// "Auto", "Light", "Dark", "Terminal green", "Solarized".
std::vector<std::string> themeTitles();
/// The system font (""), the monospaced stack ("mono"), a separator (none), then `families`.
std::vector<std::optional<std::string>> fontValues(const std::vector<std::string>& families);
/// The menu title of a font value; none for the separator.
std::optional<std::string> fontTitle(const std::optional<std::string>& value);

}  // namespace AgentSettingsModel

}  // namespace qor
