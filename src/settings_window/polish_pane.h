#pragma once

#include "settings_window/model_list_control.h"
#include "settings_window/server_pane_kit.h"
#include "settings_window/settings_pane.h"

#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qor {

class SettingsSwitch;
enum class PolishPreset;

/// The Polish pane: whether dictated text is rewritten by a chat model before it is typed, the
/// rewrite's preset (or a custom prompt), the chat model with the server's model list, the
/// server's base URL and its own API key (falling back to the cloud key for the cloud's own
/// server). Nothing is stored before Apply or a flip of the switch, which store the whole pane
/// through the core; the key goes only to the secret store and is shown only masked.
/// Queue: main.
class PolishPane final : public SettingsPane {
public:
    using Options = ServerPaneOptions;

    explicit PolishPane(SettingsWindowController& controller);
    PolishPane(SettingsWindowController& controller, Options options);

    QWidget* build() override;
    void reload(const Settings& settings, bool force) override;

    /// Fills every control from the settings and the key store; `force` as the window's reload.
    void reloadPolishTab(const Settings& settings, bool force);
    static std::string polishPresetLabel(PolishPreset preset);
    /// A preset radio was chosen: only the prompt field's state follows (Apply stores).
    void presetChanged();
    /// The prompt field is enabled exactly while the custom radio is on.
    void updateCustomEnabled();
    /// The Apply button and every flip of the switch.
    void applyClicked();

    // Children of the pane body (null before `build`).
    SettingsSwitch* enableSwitch = nullptr;
    QLabel* realtimeNoticeLabel = nullptr;
    std::vector<QRadioButton*> presetRadios;  // in `kAllPolishPresets` order
    QLineEdit* customField = nullptr;
    QLineEdit* urlField = nullptr;
    QLineEdit* keyField = nullptr;
    QLabel* keyHintLabel = nullptr;
    QPushButton* applyButton = nullptr;
    ModelListControl models;

private:
    /// The preset of the first radio that is on; grammar with none.
    PolishPreset chosenPreset() const;
    /// The URL field's text trimmed, or the default polish server when it is empty.
    std::string typedOrDefaultURL() const;
    void storeConfig(bool enabled, const std::string& url);

    SettingsWindowController& controller;
};

}  // namespace qor
