#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace qor::platform {

/// The applications the user chose as the desktop's defaults.
enum class DefaultApplication { webBrowser, textEditor, mailClient };

/// The machine's own controls behind the spoken system commands, on a desktop that has them
/// natively (no script host): the default output's volume and mute, the backlight, screenshots,
/// the screen lock, the dark appearance, the file manager and the installed applications.
/// Every call answers whether it acted; a failure is logged by the implementation, so the
/// command's feedback can show it instead of a success.
/// Queue: the dispatcher's commands queue; calls block it while they talk to a server or run a
/// program (a region screenshot for as long as the user takes to pick).
class SystemControls {
public:
    virtual ~SystemControls() = default;

    virtual bool stepVolume(int deltaPercent) = 0;
    virtual bool setVolume(int percent) = 0;
    virtual bool setMuted(bool muted) = 0;
    /// Moves the backlight by `steps` sixteenths of its range (negative: darker).
    virtual bool stepBrightness(int steps) = 0;
    /// A screenshot of the screen (or of a region the user picks) to `file`; a pick the user
    /// cancels counts as done, since nothing went wrong.
    virtual bool screenshot(const std::filesystem::path& file, bool region) = 0;
    virtual bool lockScreen() = 0;
    virtual bool toggleDarkMode() = 0;
    virtual bool openFileManager() = 0;
    /// Brings the application of this desktop entry to the front, starting it when it is not
    /// running.
    virtual bool openApplication(const std::filesystem::path& desktopEntry) = 0;
    /// Asks every running application of that name to quit; false when none runs.
    virtual bool quitApplication(const std::string& name) = 0;
    /// The desktop entry of the user's default application for `role`; nothing (logged) when
    /// the desktop names none or its entry is not installed.
    virtual std::optional<std::filesystem::path> defaultApplication(DefaultApplication role) = 0;
    /// Opens a new, empty message in the default mail client; false (logged) when there is none.
    virtual bool composeEmail() = 0;

    /// The controls in use; nullptr where none is installed (the script host's actions run).
    static SystemControls* current();
    /// Installs `controls` (not owned; it must outlive its use); nullptr removes them.
    static void install(SystemControls* controls);
};

}  // namespace qor::platform
