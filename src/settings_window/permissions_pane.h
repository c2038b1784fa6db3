#pragma once

#include "settings_window/settings_pane.h"

class QLabel;

namespace qor {

/// The Permissions pane: whether the application may use the microphone and the accessibility
/// interface (read without prompting at every reload), and a button that opens the
/// application's permission window.
/// Queue: main.
class PermissionsPane final : public SettingsPane {
public:
    explicit PermissionsPane(SettingsWindowController& controller) : controller(controller) {}

    QWidget* build() override;
    void reload(const Settings&, bool) override { reloadPermissionStatus(); }

    void reloadPermissionStatus();
    void openPermissionsClicked();

    QLabel* micStatusLabel = nullptr;
    QLabel* axStatusLabel = nullptr;

private:
    SettingsWindowController& controller;
};

}  // namespace qor
