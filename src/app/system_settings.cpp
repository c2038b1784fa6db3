#include "app/system_settings.h"

#include "platform/desktop/url_opener.h"

namespace qor::SystemSettings {

std::string privacyPaneURL(const std::string& anchor) {
    return "x-apple.systempreferences:com.apple.preference.security?" + anchor;
}

std::string soundInputURL() { return "x-apple.systempreferences:com.apple.Sound-Settings.extension"; }

bool openPrivacyPane(const std::string& anchor) { return platform::URLOpener::current().open(privacyPaneURL(anchor)); }

bool openSoundInput() { return platform::URLOpener::current().open(soundInputURL()); }

}  // namespace qor::SystemSettings
