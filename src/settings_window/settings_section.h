#pragma once

#include "settings/lkey.h"

#include <array>
#include <optional>
#include <string_view>

namespace qor {

/// The nine panes of the settings window; the raw values are the sidebar order.
enum class SettingsSection { general = 0, input, vocab, permissions, cloud, polish, excluded, nav, agent };

/// Every section in sidebar order (`SettingsSection.allCases`).
inline constexpr std::array<SettingsSection, 9> kAllSettingsSections = {
    SettingsSection::general, SettingsSection::input,    SettingsSection::vocab,
    SettingsSection::permissions, SettingsSection::cloud, SettingsSection::polish,
    SettingsSection::excluded, SettingsSection::nav,     SettingsSection::agent,
};

/// Names and traits of the sections.
/// Queue: any (pure functions over constants).
namespace SettingsSections {

/// 0 for general … 8 for agent.
constexpr int rawValue(SettingsSection section) { return static_cast<int>(section); }
/// The section of a raw value 0 to 8; none for anything else.
std::optional<SettingsSection> fromRawValue(int raw);
/// The case name ("general", "nav").
std::string_view caseName(SettingsSection section);
/// The section whose case name is `name` exactly; none for any other text.
std::optional<SettingsSection> fromCaseName(std::string_view name);
/// The key of the pane title and the sidebar entry.
LKey labelKey(SettingsSection section);
/// The name of the sidebar symbol ("gearshape", "mic", …).
std::string_view symbol(SettingsSection section);
/// Whether the pane fills the window height itself (vocabulary, excluded apps, navigation):
/// no scroll container, and the window is fitted to 640 points for it.
bool fillsHeight(SettingsSection section);

}  // namespace SettingsSections

}  // namespace qor
