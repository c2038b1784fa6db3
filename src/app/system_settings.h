#pragma once

#include <string>

namespace qor {

/// Deep links into the system's settings, opened through the platform URL opener.
/// Queue: any.
namespace SystemSettings {

/// "x-apple.systempreferences:com.apple.preference.security?<anchor>".
std::string privacyPaneURL(const std::string& anchor);
/// "x-apple.systempreferences:com.apple.Sound-Settings.extension".
std::string soundInputURL();
/// Opens the Privacy & Security pane at `anchor`; false when nothing took the link.
bool openPrivacyPane(const std::string& anchor);
bool openSoundInput();

}  // namespace SystemSettings

}  // namespace qor
