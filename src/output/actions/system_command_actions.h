#pragma once

#include "output/actions/nav_actions.h"
#include "output/command_actions.h"

#include <memory>

namespace qor {

/// The real actions behind the dispatcher's execution table: the machine's own controls where
/// it has them, otherwise scripts on the desktop's script host and the system actions; and the
/// navigation actions. The application hands it to the
/// dispatcher (`CommandDispatcherServices::actions`) at start.
/// Queue: the dispatcher's commands queue (see `CommandActions`); holds only the navigation
/// services, set at construction.
class SystemCommandActions final : public CommandActions {
public:
    static std::shared_ptr<CommandActions> create(NavActions::Services nav = {});
    explicit SystemCommandActions(NavActions::Services nav) : nav(nav) {}

    bool runAppleScript(const std::string& source) override;
    bool setVolume(const std::optional<std::string>& level) override;
    bool simulateBrightnessKey(int keyCode, int times) override;
    bool screenshotFull() override;
    bool screenshotRegion() override;
    bool openSiri() override;
    bool navRegister(const std::string& name) override;
    void navGoto(const std::string& name, GotoDone done) override;
    void kakaoOpen(const std::string& name, TextTyper& typer, Done done) override;
    void launchReady(const std::string& name, Done done) override;
    bool openApp(const std::string& name, const std::optional<std::filesystem::path>& url) override;
    bool quitApp(const std::optional<std::string>& name) override;
    /// With the machine's own controls installed (`platform::SystemControls`): volume, mute and
    /// set-volume, brightness, screenshots, the file manager, the lock, dark mode, and opening,
    /// switching to and quitting applications of desktop entries (an application without one,
    /// and Siri, fail here: there is no /usr/bin/open to hand them to).
    std::optional<bool> runNative(const std::string& pair, const std::optional<std::string>& argument,
                                  const std::optional<std::filesystem::path>& appURL) override;

private:
    NavActions::Services nav;
};

}  // namespace qor
