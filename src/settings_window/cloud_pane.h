#pragma once

#include "settings_window/model_list_control.h"
#include "settings_window/server_pane_kit.h"
#include "settings_window/settings_pane.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace qor {

enum class EngineType;

/// The Cloud pane: whether the cloud recogniser is in use, where audio and key go, the API key
/// (typed here, kept only in the secret store and shown only masked), the server's base URL
/// and the model with the server's model list. Nothing is stored before Apply, which checks
/// the URL and the key, stores them, and asks the core for the cloud engine; while that engine
/// already runs, it is created anew so the new URL and model take effect at once. Delete Key ·
/// Turn Off removes the key and returns to the local default engine.
/// The controller's reload fills the URL and model fields (`SettingsControls`); the pane
/// refreshes its status, key hint and key placeholder.
/// Queue: main.
class CloudPane final : public SettingsPane {
public:
    using Options = ServerPaneOptions;

    explicit CloudPane(SettingsWindowController& controller);
    CloudPane(SettingsWindowController& controller, Options options);

    QWidget* build() override;
    void reload(const Settings& settings, bool force) override;
    /// The status row follows a finished switch at once.
    void engineDidChange() override;

    void reloadCloudStatus();
    void applyClicked();
    void disableClicked();

    // Children of the pane body (null before `build`).
    QLabel* statusLabel = nullptr;
    QLineEdit* keyField = nullptr;
    QLabel* keyHintLabel = nullptr;
    QLineEdit* urlField = nullptr;
    QPushButton* applyButton = nullptr;
    QPushButton* deleteButton = nullptr;
    ModelListControl models;

private:
    void selectEngine(EngineType engine);

    SettingsWindowController& controller;
};

}  // namespace qor
