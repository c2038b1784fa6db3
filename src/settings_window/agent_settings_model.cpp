/*
 * Maps between stored agent settings and the positions of the pop-ups and slider that show them.
 * The index functions turn a stored value into a position, falling back to a default or the
 * nearest entry, and the At functions go back, giving none for a position outside the table. The
 * title functions list their texts in table order, so one position must mean the same entry in all
 * three.
 */
#include "settings_window/agent_settings_model.h"

#include "cards/answer_card_style.h"
#include "settings/ui_strings.h"
#include "settings_window/settings_panel_model.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace qor::AgentSettingsModel {

namespace {

// Bounds-checked read: -1 and `table.size()` both give none, so a pop-up without a selection
// yields no value to store.
template <typename Table>
auto at(const Table& table, int position) -> std::optional<typename Table::value_type> {
    if (position < 0 || static_cast<std::size_t>(position) >= table.size()) return std::nullopt;
    return table[static_cast<std::size_t>(position)];
}

template <typename Table>
int nearest(double value, const Table& table) {
    return static_cast<int>(AnswerCardStyles::nearestIndex(value, std::vector<double>(table.begin(), table.end())));
}

// Drops the fraction: 30.0 gives "30" and 12.5 would give "12".
std::string wholeNumber(double value) { return fmt::format("{}", static_cast<long long>(value)); }

}  // namespace

int timeoutIndex(double value) {
    // The inner search finds the fallback by value, so it follows 30 s if the options are
    // reordered. Today a stored 45 has no match and gives position 2.
    return SettingsPanelModel::indexOf(timeoutOptions, value, SettingsPanelModel::indexOf(timeoutOptions, 30.0, 0));
}

int autoCloseIndex(double value) { return SettingsPanelModel::indexOf(autoCloseOptions, value, 0); }

int replyWaitIndex(double value) { return SettingsPanelModel::indexOf(replyWaitOptions, value, 1); }

int sizeIndex(double fontSize) { return nearest(fontSize, AnswerCardStyle::sizeOptions); }

int lineIndex(double lineHeight) { return nearest(lineHeight, AnswerCardStyle::lineOptions); }

int themeIndex(AnswerCardTheme theme) { return SettingsPanelModel::indexOf(AnswerCardThemes::kAllCases, theme, 0); }

// The separator holds no value and is passed over, so it can never be selected. The stored "" of
// the system font matches position 0, the same place an unknown family falls back to.
int fontIndex(const std::vector<std::optional<std::string>>& values, const std::string& family) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i] && *values[i] == family) return static_cast<int>(i);
    }
    return 0;
}

double sliderValue(double opacity) { return opacity * 100; }

std::optional<double> timeoutAt(int position) { return at(timeoutOptions, position); }
std::optional<double> autoCloseAt(int position) { return at(autoCloseOptions, position); }
std::optional<double> replyWaitAt(int position) { return at(replyWaitOptions, position); }
std::optional<double> sizeAt(int position) { return at(AnswerCardStyle::sizeOptions, position); }
std::optional<double> lineAt(int position) { return at(AnswerCardStyle::lineOptions, position); }
std::optional<AnswerCardTheme> themeAt(int position) { return at(AnswerCardThemes::kAllCases, position); }

// The entries are already optional, so the separator and a position outside the list give the same
// empty result, where `at` would wrap one optional in another.
std::optional<std::string> fontAt(const std::vector<std::optional<std::string>>& values, int position) {
    if (position < 0 || static_cast<std::size_t>(position) >= values.size()) return std::nullopt;
    return values[static_cast<std::size_t>(position)];
}

// 83 / 5 is 16.6, rounds to 17 steps and gives 0.85; 72.5 is 14.5 steps, rounds up to 15 and gives
// 0.75. The clamp lifts anything lower, such as 50, to 0.7.
double opacityFromSlider(double value) {
    const double steps = std::round(value / 5);  // halves away from zero
    return std::clamp(steps * 5 / 100, 0.7, 1.0);
}

std::vector<std::string> timeoutTitles() {
    std::vector<std::string> titles;
    for (const double seconds : timeoutOptions) titles.push_back(UIStrings::t(LKey::secondsFmt, wholeNumber(seconds)));
    return titles;
}

std::vector<std::string> autoCloseTitles() {
    // Fixed titles: "2 min" reads better than "120 s".
    return {UIStrings::t(LKey::agentAutoCloseOff), UIStrings::t(LKey::secondsFmt, std::string("30")),
            UIStrings::t(LKey::agentMinutesFmt, std::string("2"))};
}

std::vector<std::string> replyWaitTitles() {
    std::vector<std::string> titles;
    for (const double seconds : replyWaitOptions) {
        // The options are in seconds, so 300 becomes "5" before the minutes text is applied.
        titles.push_back(UIStrings::t(LKey::agentMinutesFmt, wholeNumber(std::trunc(seconds / 60))));
    }
    return titles;
}

std::vector<std::string> sizeTitles() {
    std::vector<std::string> titles;
    for (const double size : AnswerCardStyle::sizeOptions) titles.push_back(wholeNumber(size) + "pt");
    return titles;
}

std::vector<std::string> lineTitles() {
    std::vector<std::string> titles;
    for (const double line : AnswerCardStyle::lineOptions) {
        // `{:g}` drops trailing zeros, so 1.3 stays "1.3" and 2.0 shows as "2".
        titles.push_back(UIStrings::t(LKey::cardLineFmt, fmt::format("{:g}", line)));
    }
    return titles;
}

std::vector<std::string> themeTitles() {
    // The order must match `AnswerCardThemes::kAllCases`, because `themeIndex` and `themeAt` count
    // positions in that list. The assertion below compares only the lengths, so a swapped pair
    // would compile and show the wrong titles.
    static constexpr LKey kKeys[] = {LKey::cardThemeAuto, LKey::cardThemeLight, LKey::cardThemeDark,
                                     LKey::cardThemeTerminal, LKey::cardThemeSolarized};
    static_assert(std::size(kKeys) == AnswerCardThemes::kAllCases.size());
    std::vector<std::string> titles;
    for (const LKey key : kKeys) titles.push_back(UIStrings::t(key));
    return titles;
}

std::vector<std::optional<std::string>> fontValues(const std::vector<std::string>& families) {
    // The system font has to stay first, as `fontIndex` returns 0 for a family it cannot find. The
    // families start at position 3, after the separator.
    std::vector<std::optional<std::string>> values = {std::string(), std::string("mono"), std::nullopt};
    values.insert(values.end(), families.begin(), families.end());
    return values;
}

std::optional<std::string> fontTitle(const std::optional<std::string>& value) {
    if (!value) return std::nullopt;
    if (value->empty()) return UIStrings::t(LKey::cardFontSystem);
    if (*value == "mono") return UIStrings::t(LKey::cardFontMono);
    return *value;
}

}  // namespace qor::AgentSettingsModel
