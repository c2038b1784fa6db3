#pragma once

#include "settings_window/settings_pane.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qor {

/// The application's information keys the About card reads.
inline constexpr std::string_view kBundleShortVersionKey = "CFBundleShortVersionString";
inline constexpr std::string_view kBundleVersionKey = "CFBundleVersion";

/// The General pane: recognition language and engine, launch at login, the local voice
/// archive, the interface language and the About card. The controller's reload sets the
/// pop-ups and switches (they live in `SettingsControls`); the pane itself sets the version.
/// Queue: main.
class GeneralPane final : public SettingsPane {
public:
    /// A value of the application's information dictionary; none when absent or not a string.
    using InfoLookup = std::function<std::optional<std::string>(std::string_view key)>;

    /// `info` defaults to the application's version (short) and its "CFBundleVersion" property.
    explicit GeneralPane(SettingsWindowController& controller, InfoLookup info = {});

    QWidget* build() override;
    void reload(const Settings& settings, bool force) override;

    void reloadAboutSection();
    void languageChanged();
    void engineChanged();
    void voiceArchiveToggled(bool on);

private:
    QWidget* buildAboutCard();

    SettingsWindowController& controller;
    InfoLookup info;
};

}  // namespace qor
