/*
 * Builds links to settings panes as plain text and hands them to the platform URL opener, with
 * openPane adding the log line on success and the alert on refusal.
 */
#include "app/system_settings.h"

#include "platform/desktop/url_opener.h"
#include "settings/log_line.h"
#include "settings/ui_strings.h"
#include "ui/alert.h"

namespace qor::SystemSettings {

std::string privacyPaneURL(const std::string& anchor) {
    return "x-apple.systempreferences:com.apple.preference.security?" + anchor;
}

std::string soundInputURL() { return "x-apple.systempreferences:com.apple.Sound-Settings.extension"; }

bool openPrivacyPane(const std::string& anchor) { return platform::URLOpener::current().open(privacyPaneURL(anchor)); }

bool openSoundInput() { return platform::URLOpener::current().open(soundInputURL()); }

std::string paneURL(Pane pane) {
    switch (pane) {
        case Pane::microphone: return privacyPaneURL("Privacy_Microphone");
        case Pane::accessibility: return privacyPaneURL("Privacy_Accessibility");
        case Pane::soundInput: return soundInputURL();
    }
    // Reached only by a value outside the enum, since each named pane returns above.
    return soundInputURL();
}

bool openPane(Pane pane, const std::string& openedLogLine) {
    const std::string url = paneURL(pane);
    if (platform::URLOpener::current().open(url)) {
        logLine(openedLogLine);
        return true;
    }
    logLine("시스템 설정을 열 수 없음: " + url);
    // Sound input is the starting choice and the two privacy panes replace it, so the help text
    // fits the pane that did not open.
    LKey help = LKey::settingsLinkSoundInputHelp;
    if (pane == Pane::microphone) help = LKey::settingsLinkMicrophoneHelp;
    if (pane == Pane::accessibility) help = LKey::settingsLinkAccessibilityHelp;
    ui::Alert alert;
    alert.messageText = UIStrings::t(LKey::settingsLinkFailedTitle);
    alert.informativeText = UIStrings::t(help);
    (void)alert.runModal();
    return false;
}

}  // namespace qor::SystemSettings
