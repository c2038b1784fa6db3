/*
 * Connects the command interface to the code that does the work, in two ways. The plain overrides
 * pass their arguments straight to the volume, brightness, screenshot, application and navigation
 * functions, adding the stored navigation services where those are taken. runNative instead maps a
 * "category.action" pair onto the machine's own controls, sharing the level parsing and the
 * screenshot naming with the other route.
 */
#include "output/actions/system_command_actions.h"

#include "output/actions/apple_script.h"
#include "output/actions/system_actions.h"
#include "platform/desktop/system_controls.h"
#include "platform/files/file_system.h"
#include "platform/workspace/desktop_entry.h"
#include "settings/log_line.h"

namespace qor {

std::shared_ptr<CommandActions> SystemCommandActions::create(NavActions::Services nav) {
    return std::make_shared<SystemCommandActions>(nav);
}

// The qor:: qualifier is required: the bare name would find this member first and call itself
// without end.
bool SystemCommandActions::runAppleScript(const std::string& source) { return qor::runAppleScript(source); }

bool SystemCommandActions::setVolume(const std::optional<std::string>& level) { return VolumeAction::set(level); }

bool SystemCommandActions::simulateBrightnessKey(int keyCode, int times) {
    return BrightnessAction::simulateKey(keyCode, times);
}

bool SystemCommandActions::screenshotFull() { return ScreenshotAction::full(); }

bool SystemCommandActions::screenshotRegion() { return ScreenshotAction::region(); }

bool SystemCommandActions::openSiri() { return SystemAction::openSiri(); }

bool SystemCommandActions::navRegister(const std::string& name) { return NavActions::registerTarget(name, nav); }

void SystemCommandActions::navGoto(const std::string& name, GotoDone done) {
    NavActions::gotoTarget(name, std::move(done), nav);
}

void SystemCommandActions::kakaoOpen(const std::string& name, TextTyper& typer, Done done) {
    NavActions::kakaoOpen(name, typer, std::move(done));
}

void SystemCommandActions::launchReady(const std::string& name, Done done) {
    NavActions::launchReady(name, std::move(done), nav);
}

bool SystemCommandActions::openApp(const std::string& name, const std::optional<std::filesystem::path>& url) {
    return AppAction::open(name, url);
}

bool SystemCommandActions::quitApp(const std::optional<std::string>& name) { return AppAction::quit(name); }

// The answer has three states. nullopt means the pair was not handled here: no controls are
// installed, the pair is unknown, or an application command came without its argument. true and
// false mean it was handled, and false is a final failure, not an invitation to try another way.
std::optional<bool> SystemCommandActions::runNative(const std::string& pair, const std::optional<std::string>& argument,
                                                    const std::optional<std::filesystem::path>& appURL) {
    platform::SystemControls* controls = platform::SystemControls::current();
    if (!controls) return std::nullopt;
    // The same steps the scripts take: ten percent of volume, three brightness-key presses of
    // a sixteenth each.
    if (pair == "volume.up") return controls->stepVolume(10);
    if (pair == "volume.down") return controls->stepVolume(-10);
    if (pair == "volume.mute") return controls->setMuted(true);
    if (pair == "volume.set") {
        // An unreadable level answers false, not nullopt, so the command counts as handled. "150"
        // reaches the controls as 100, "abc" does not reach them.
        const auto level = VolumeAction::parseLevel(argument);
        return level && controls->setVolume(*level);
    }
    if (pair == "brightness.up") return controls->stepBrightness(3);
    if (pair == "brightness.down") return controls->stepBrightness(-3);
    if (pair == "screenshot.full" || pair == "screenshot.region") {
        const std::filesystem::path file = ScreenshotAction::screenshotPath();
        // The pictures folder is only a name read from configuration and may not exist yet, so it
        // is created before the controls are given a file inside it.
        if (!platform::FileSystem::makeDirectories(file.parent_path())) {
            logLine("스크린샷 실패: 폴더를 만들 수 없음 — " + file.parent_path().string());
            return false;
        }
        return controls->screenshot(file, pair == "screenshot.region");
    }
    if (pair == "finder.open") return controls->openFileManager();
    if (pair == "system.lock") return controls->lockScreen();
    if (pair == "system.dark_mode") return controls->toggleDarkMode();
    if ((pair == "app.launch" || pair == "app.switch") && argument) {
        // Launching and switching are the same request here. A missing URL, or one that is not an
        // application location, ends in a logged false.
        if (appURL && platform::isApplicationLocation(*appURL)) return controls->openApplication(*appURL);
        // /usr/bin/open is the macOS opener; on Linux a program of that name is another tool.
        logLine("앱 열기 실패: 설치된 앱 없음 — " + *argument);
        return false;
    }
    if (pair == "system.siri") {
        logLine("시리 실행 실패: 이 데스크톱에는 없음");
        return false;
    }
    if (pair == "app.quit" && argument) return controls->quitApplication(*argument);
    return std::nullopt;
}

}  // namespace qor
