/*
 * Maps a section value to a newly built pane and passes ownership to the caller through the
 * returned `unique_ptr`. The panes all get the same controller by reference, so the controller
 * must outlive a pane that keeps that reference.
 */
#include "settings_window/settings_pane.h"

#include "settings_window/agent_settings_pane.h"
#include "settings_window/cloud_pane.h"
#include "settings_window/excluded_pane.h"
#include "settings_window/general_pane.h"
#include "settings_window/input_pane.h"
#include "settings_window/nav_pane.h"
#include "settings_window/permissions_pane.h"
#include "settings_window/polish_pane.h"
#include "settings_window/settings_window_controller.h"
#include "settings_window/vocab_pane.h"

namespace qor {

std::unique_ptr<SettingsPane> makeSettingsPane(SettingsSection section, SettingsWindowController& controller) {
    // One line per pane: `case SettingsSection::x: return std::make_unique<XPane>(controller);`
    switch (section) {
        case SettingsSection::general: return std::make_unique<GeneralPane>(controller);
        case SettingsSection::input: return std::make_unique<InputPane>(controller);
        case SettingsSection::vocab: return std::make_unique<VocabPane>(controller);
        case SettingsSection::permissions: return std::make_unique<PermissionsPane>(controller);
        case SettingsSection::excluded: return std::make_unique<ExcludedPane>(controller);
        case SettingsSection::cloud: return std::make_unique<CloudPane>(controller);
        case SettingsSection::polish: return std::make_unique<PolishPane>(controller);
        case SettingsSection::nav: return std::make_unique<NavPane>(controller);
        case SettingsSection::agent: return std::make_unique<AgentSettingsPane>(controller);
    }
    // Reached only when `section` holds a value outside the listed enumerators, such as one cast
    // from an integer, so callers must be ready for null. The switch has no `default`, which lets
    // a compiler that warns about unhandled enumerators point here when a section is added.
    return nullptr;
}

}  // namespace qor
