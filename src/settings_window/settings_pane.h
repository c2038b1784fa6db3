#pragma once

#include "settings_window/settings_section.h"

#include <memory>

class QWidget;

namespace qor {

struct Settings;
class SettingsWindowController;

/// One pane of the settings window. The window builds every pane once, on its first show, and
/// keeps it for the run.
///
/// Adding a pane:
///  1. Derive from `SettingsPane`; take the `SettingsWindowController&` in the constructor and
///     keep it (the controller outlives its panes).
///  2. `build()` assembles the body with the form-row kit (settings_window/settings_form_rows.h)
///     and returns it; it also fills the controller's control pointers that belong to the pane
///     (`enginePopup`, `callWordField`, …), whose values the controller's own reload sets.
///     Controls call a setter of `controller.dictationCore()` and then `controller.notifyChanged()`;
///     editable fields are written only through `controller.fillEditable`, commit on editing end
///     through `controller.commitOnEditingEnd`.
///  3. `reload` refreshes the pane's other controls from the settings (the reload passes it the
///     same copy for every pane, with the same `force`).
///  4. Return it for its section from `makeSettingsPane` (settings_panes.cpp).
/// Queue: main.
class SettingsPane {
public:
    virtual ~SettingsPane() = default;

    /// The pane body, parented by the window afterwards. Called once.
    virtual QWidget* build() = 0;
    /// Called by every reload, after the controls the controller holds, in section order.
    /// `force` is true on `show()` (rewrite everything) and false when the window becomes key
    /// (keep what the user is editing: fields through `fillEditable`, an editor's unsaved edits,
    /// and rows that hold fields, which are rebuilt only when `force` or while
    /// `controller.isEditingText()` is false). A pane whose height changes while shown calls
    /// `controller.refitWindowHeight(true)`.
    virtual void reload(const Settings& settings, bool force) {
        (void)settings;
        (void)force;
    }
    /// The window is about to close (commit what only closing commits).
    virtual void windowWillClose() {}
    /// The core finished an engine switch while the window is built (after the controller's
    /// own engine controls).
    virtual void engineDidChange() {}
};

/// The pane of `section`, or none while that pane is not part of the build (its body is then
/// left empty, which the layout check and the snapshot judge report).
std::unique_ptr<SettingsPane> makeSettingsPane(SettingsSection section, SettingsWindowController& controller);

}  // namespace qor
