#pragma once

#include <string>

namespace qor {

/// Deep links into the system's settings, opened through the platform URL opener.
/// Queue: any, except `openPane` (main: it may show an alert).
namespace SystemSettings {

/// "x-apple.systempreferences:com.apple.preference.security?<anchor>".
std::string privacyPaneURL(const std::string& anchor);
/// "x-apple.systempreferences:com.apple.Sound-Settings.extension".
std::string soundInputURL();
/// Opens the Privacy & Security pane at `anchor`; false when nothing took the link.
bool openPrivacyPane(const std::string& anchor);
bool openSoundInput();

/// The panes the shell links to.
enum class Pane { microphone, accessibility, soundInput };

std::string paneURL(Pane pane);
/// Opens `pane`. When it opened, writes `openedLogLine`; when the desktop refused the link
/// (no panel of its own for it), logs the refusal and tells the user in an alert what to do
/// instead. Answers whether it opened.
bool openPane(Pane pane, const std::string& openedLogLine);

}  // namespace SystemSettings

}  // namespace qor
