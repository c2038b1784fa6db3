#include "output/actions/system_command_actions.h"

#include "output/actions/apple_script.h"
#include "output/actions/system_actions.h"

namespace qor {

std::shared_ptr<CommandActions> SystemCommandActions::create(NavActions::Services nav) {
    return std::make_shared<SystemCommandActions>(nav);
}

bool SystemCommandActions::runAppleScript(const std::string& source) { return qor::runAppleScript(source); }

void SystemCommandActions::setVolume(const std::optional<std::string>& level) { VolumeAction::set(level); }

void SystemCommandActions::simulateBrightnessKey(int keyCode, int times) {
    BrightnessAction::simulateKey(keyCode, times);
}

void SystemCommandActions::screenshotFull() { ScreenshotAction::full(); }

void SystemCommandActions::screenshotRegion() { ScreenshotAction::region(); }

void SystemCommandActions::openSiri() { SystemAction::openSiri(); }

void SystemCommandActions::navRegister(const std::string& name) { NavActions::registerTarget(name, nav); }

void SystemCommandActions::navGoto(const std::string& name, GotoDone done) {
    NavActions::gotoTarget(name, std::move(done), nav);
}

void SystemCommandActions::kakaoOpen(const std::string& name, TextTyper& typer, Done done) {
    NavActions::kakaoOpen(name, typer, std::move(done));
}

void SystemCommandActions::launchReady(const std::string& name, Done done) {
    NavActions::launchReady(name, std::move(done), nav);
}

void SystemCommandActions::openApp(const std::string& name, const std::optional<std::filesystem::path>& url) {
    AppAction::open(name, url);
}

void SystemCommandActions::quitApp(const std::optional<std::string>& name) { AppAction::quit(name); }

}  // namespace qor
