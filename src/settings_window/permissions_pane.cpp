/*
 * Shows two permission states as coloured text, with a button that leads to the permission window.
 * `build` creates both labels and keeps pointers to them; `reloadPermissionStatus` asks the
 * platform afresh and repaints them, so no answer is cached between reloads.
 */
#include "settings_window/permissions_pane.h"

#include "platform/desktop/accessibility.h"
#include "platform/desktop/desktop.h"
#include "platform/permissions/microphone_authorization.h"
#include "settings/ui_strings.h"
#include "settings_window/settings_form_rows.h"
#include "settings_window/settings_panel_model.h"
#include "settings_window/settings_theme.h"
#include "settings_window/settings_window_controller.h"

#include <QLabel>
#include <QPushButton>

namespace qor {

namespace {

void showStatus(QLabel* label, bool granted) {
    // The labels are null until `build` has run, so an earlier reload leaves them alone.
    if (!label) return;
    label->setText(QString::fromStdString(SettingsPanelModel::permStatusText(granted)));
    // The system green and orange.
    label->setStyleSheet(granted ? QStringLiteral("color: #28A745;") : QStringLiteral("color: #FF9500;"));
}

QLabel* statusLabel() {
    QLabel* label = SettingsForm::settingsValueLabel(false, 260);
    label->setFont(SettingsTheme::systemFont(13, QFont::DemiBold));
    return label;
}

}  // namespace

QWidget* PermissionsPane::build() {
    using namespace SettingsForm;
    micStatusLabel = statusLabel();
    axStatusLabel = statusLabel();
    QPushButton* open = settingsButton(UIStrings::t(LKey::permMenuItem), [this] { openPermissionsClicked(); });
    return settingsSection(
        {{std::nullopt,
          settingsCard({settingsRow(UIStrings::t(LKey::permMicTitle), UIStrings::t(LKey::permMicDesc), nullptr, false,
                                    micStatusLabel),
                        settingsRow(UIStrings::t(LKey::permAxTitle), UIStrings::t(LKey::permAxDesc), nullptr, false,
                                    axStatusLabel),
                        settingsButtonRow({open})})}});
}

void PermissionsPane::reloadPermissionStatus() {
    // Only `authorized` counts as granted; any other status is shown as not granted.
    const bool mic = platform::MicrophoneAuthorization::current().status() == platform::MicAuthorizationStatus::authorized;
    const bool ax = platform::Desktop::current().accessibility().isProcessTrusted();
    showStatus(micStatusLabel, mic);
    showStatus(axStatusLabel, ax);
}

void PermissionsPane::openPermissionsClicked() {
    // The callback is optional; without one the button just refreshes the two labels.
    if (controller.onOpenPermissions) controller.onOpenPermissions();
    // Picks up what has changed by the time the callback returns. A permission granted later
    // appears at the next reload.
    reloadPermissionStatus();
}

}  // namespace qor
