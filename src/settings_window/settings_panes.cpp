#include "settings_window/settings_pane.h"

#include "settings_window/settings_window_controller.h"

namespace qor {

std::unique_ptr<SettingsPane> makeSettingsPane(SettingsSection section, SettingsWindowController& controller) {
    (void)controller;
    // One line per pane: `case SettingsSection::x: return std::make_unique<XPane>(controller);`
    switch (section) {
        case SettingsSection::general:
        case SettingsSection::input:
        case SettingsSection::vocab:
        case SettingsSection::permissions:
        case SettingsSection::cloud:
        case SettingsSection::polish:
        case SettingsSection::excluded:
        case SettingsSection::nav:
        case SettingsSection::agent:
            return nullptr;
    }
    return nullptr;
}

}  // namespace qor
