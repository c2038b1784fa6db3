#pragma once

#include "platform/desktop/system_controls.h"

#include <filesystem>
#include <string>

namespace qor::platform {

/// The system controls of a Linux desktop: volume and mute on the default PulseAudio sink,
/// the backlight under /sys/class/backlight, screenshots through the X server, the lock
/// through logind or the screensaver, the dark appearance through the desktop's colour-scheme
/// setting (gsettings), the file manager through the desktop's opener, applications through
/// their desktop entries and their running windows. Programs run as argument vectors.
/// Queue: any (no shared state besides the options, fixed at construction).
class LinuxSystemControls final : public SystemControls {
public:
    struct Options {
        std::filesystem::path backlightFolder = "/sys/class/backlight";
        double serverTimeoutSec = 2.0;
    };

    LinuxSystemControls() : LinuxSystemControls(Options{}) {}
    explicit LinuxSystemControls(Options options) : options(std::move(options)) {}

    bool stepVolume(int deltaPercent) override;
    bool setVolume(int percent) override;
    bool setMuted(bool muted) override;
    bool stepBrightness(int steps) override;
    bool screenshot(const std::filesystem::path& file, bool region) override;
    bool lockScreen() override;
    bool toggleDarkMode() override;
    bool openFileManager() override;
    bool openApplication(const std::filesystem::path& desktopEntry) override;
    bool quitApplication(const std::string& name) override;
    /// `xdg-settings get default-web-browser` (else the https handler), `xdg-mime query
    /// default text/plain`, or the mailto handler; the answer's entry in the XDG folders.
    std::optional<std::filesystem::path> defaultApplication(DefaultApplication role) override;
    /// The mailto handler's entry started with "mailto:", else `xdg-email mailto:` (detached:
    /// some mail clients run in the foreground of the tool).
    bool composeEmail() override;

private:
    Options options;
};

}  // namespace qor::platform
