#pragma once

#include "output/actions/nav_actions.h"
#include "output/command_actions.h"

#include <memory>

namespace qor {

/// The real actions behind the dispatcher's execution table: scripts on the desktop's script
/// host, the system actions and the navigation actions. The application hands it to the
/// dispatcher (`CommandDispatcherServices::actions`) at start.
/// Queue: the dispatcher's commands queue (see `CommandActions`); holds only the navigation
/// services, set at construction.
class SystemCommandActions final : public CommandActions {
public:
    static std::shared_ptr<CommandActions> create(NavActions::Services nav = {});
    explicit SystemCommandActions(NavActions::Services nav) : nav(nav) {}

    bool runAppleScript(const std::string& source) override;
    void setVolume(const std::optional<std::string>& level) override;
    void simulateBrightnessKey(int keyCode, int times) override;
    void screenshotFull() override;
    void screenshotRegion() override;
    void openSiri() override;
    void navRegister(const std::string& name) override;
    void navGoto(const std::string& name, GotoDone done) override;
    void kakaoOpen(const std::string& name, TextTyper& typer, Done done) override;
    void launchReady(const std::string& name, Done done) override;
    void openApp(const std::string& name, const std::optional<std::filesystem::path>& url) override;
    void quitApp(const std::optional<std::string>& name) override;

private:
    NavActions::Services nav;
};

}  // namespace qor
