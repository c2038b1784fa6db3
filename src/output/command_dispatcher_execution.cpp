// The dispatcher's execution table: one row per category.action pair.
#include "output/command_dispatcher.h"

#include "output/command_actions.h"
#include "output/installed_apps.h"
#include "output/shortcuts.h"
#include "output/text_typer.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/text/text.h"
#include "settings/log_line.h"

#include <fmt/format.h>

namespace qor {

namespace {

// The system scripts the volume, Finder, lock and appearance rows run. None embeds outside
// text, so none needs escaping.
constexpr const char* kVolumeUpScript =
    "set curVol to output volume of (get volume settings)\n"
    "set newVol to curVol + 10\n"
    "if newVol > 100 then set newVol to 100\n"
    "set volume output volume newVol";
constexpr const char* kVolumeDownScript =
    "set curVol to output volume of (get volume settings)\n"
    "set newVol to curVol - 10\n"
    "if newVol < 0 then set newVol to 0\n"
    "set volume output volume newVol";
constexpr const char* kVolumeMuteScript = "set volume output muted true";
constexpr const char* kFinderOpenScript =
    "tell application \"Finder\"\n"
    "    activate\n"
    "    if (count of windows) = 0 then make new Finder window to home\n"
    "end tell";
constexpr const char* kFinderNewFolderScript =
    "tell application \"Finder\"\n"
    "    activate\n"
    "    set target_folder to (target of front Finder window) as alias\n"
    "    make new folder at target_folder with properties {name:\"새 폴더\"}\n"
    "end tell";
constexpr const char* kLockScreenScript =
    "tell application \"System Events\" to key code 12 using {control down, command down}";
constexpr const char* kDarkModeScript =
    "tell application \"System Events\"\n"
    "    tell appearance preferences\n"
    "        set dark mode to not dark mode\n"
    "    end tell\n"
    "end tell";

constexpr int kBrightnessUpKey = 145;
constexpr int kBrightnessDownKey = 144;
constexpr int kBrightnessPresses = 3;

}  // namespace

void CommandDispatcher::logRan(const Command& cmd) {
    std::string line = "명령 실행: " + cmd.category + "." + cmd.action;
    if (cmd.argument) line += " (" + *cmd.argument + ")";
    logLine(line);
}

std::function<void(bool)> CommandDispatcher::afterAsyncAction(const Command& cmd,
                                                            std::function<void(bool ran)> finished) {
    // The action reports on a queue of its own; the "명령 실행" line follows on the commands queue.
    return [weak = weak_from_this(), cmd, finished](bool acted) {
        auto self = weak.lock();
        if (!self) return finished(acted);
        self->workQueue->async([weak, cmd, finished, acted] {
            if (auto again = weak.lock()) again->logRan(cmd);
            finished(acted);
        });
    };
}

void CommandDispatcher::pasteRestAfterGoto(const Command& cmd, bool moved, std::function<void(bool ran)> finished) {
    // A go-to that did not bring its target forward did not act, whatever follows.
    auto ran = [this, cmd, finished, moved] {
        logRan(cmd);
        finished(moved);
    };
    const std::string rest = cmd.rest ? platform::Text::trim(*cmd.rest) : std::string();
    if (rest.empty()) return ran();
    // The rest of the utterance was meant for the target: typed anywhere else it would land in
    // the wrong window, and an excluded application never gets dictation.
    if (!moved) {
        logLine("내비 이동 실패 — 나머지 텍스트 입력 생략");
        return ran();
    }
    if (excludedTypingGuard && excludedTypingGuard()) {
        logLine("제외 앱 최전면 — 내비 나머지 텍스트 입력 차단");
        return ran();
    }
    // A cleared callback acts as the default: the text unchanged.
    const std::string cleaned = dictationPostProcess ? dictationPostProcess(rest) : rest;
    if (cleaned.empty()) return ran();
    pasteThen(cleaned, [ran](PasteResult) { ran(); });
}

void CommandDispatcher::execute(const Command& cmd, std::function<void(bool ran)> finished) {
    CommandActions& actions = *services.actions;
    InstalledApps& apps = services.parser.apps ? *services.parser.apps : InstalledApps::shared();
    Shortcuts& shortcuts = services.parser.shortcuts ? *services.parser.shortcuts : Shortcuts::shared();
    const std::string pair = cmd.category + "." + cmd.action;
    const std::string argumentOrEmpty = cmd.argument.value_or(std::string());

    // Whether the command's action acted; the "명령 실행" line is written either way, as it
    // always was, and the result goes to the feedback.
    bool acted = true;
    auto ran = [this, cmd, finished, &acted] {
        logRan(cmd);
        finished(acted);
    };
    std::optional<std::filesystem::path> appURL;
    if (pair == "app.launch" || pair == "app.switch") appURL = apps.url(argumentOrEmpty);
    if (const auto native = actions.runNative(pair, cmd.argument, appURL)) {
        acted = *native;
        ran();
        return;
    }

    if (pair == "volume.up") {
        acted = actions.runAppleScript(kVolumeUpScript);
    } else if (pair == "volume.down") {
        acted = actions.runAppleScript(kVolumeDownScript);
    } else if (pair == "volume.mute") {
        acted = actions.runAppleScript(kVolumeMuteScript);
    } else if (pair == "volume.set") {
        acted = actions.setVolume(cmd.argument);
    } else if (pair == "brightness.up") {
        acted = actions.simulateBrightnessKey(kBrightnessUpKey, kBrightnessPresses);
    } else if (pair == "brightness.down") {
        acted = actions.simulateBrightnessKey(kBrightnessDownKey, kBrightnessPresses);
    } else if (pair == "screenshot.full") {
        acted = actions.screenshotFull();
    } else if (pair == "screenshot.region") {
        acted = actions.screenshotRegion();
    } else if (pair == "finder.open") {
        acted = actions.runAppleScript(kFinderOpenScript);
    } else if (pair == "finder.new_folder") {
        acted = actions.runAppleScript(kFinderNewFolderScript);
    } else if (pair == "system.lock") {
        acted = actions.runAppleScript(kLockScreenScript);
        if (!acted) logLine("화면 잠금 실패 — 손쉬운 사용/자동화 권한 확인");
    } else if (pair == "system.dark_mode") {
        acted = actions.runAppleScript(kDarkModeScript);
        if (!acted) logLine("다크모드 전환 실패 — System Events 자동화 권한 확인");
    } else if (pair == "system.siri") {
        acted = actions.openSiri();
    } else if (pair == "shortcut.run") {
        acted = cmd.argument && shortcuts.run(*cmd.argument);
    } else if (pair == "nav.register") {
        acted = actions.navRegister(argumentOrEmpty);
    } else if (pair == "nav.goto") {
        actions.navGoto(argumentOrEmpty, [weak = weak_from_this(), cmd, finished](bool moved) {
            auto self = weak.lock();
            if (!self) return finished(moved);
            self->workQueue->async([weak, cmd, finished, moved] {
                if (auto again = weak.lock()) again->pasteRestAfterGoto(cmd, moved, finished);
                else finished(moved);
            });
        });
        return;
    } else if (pair == "dict.add") {
        // The dictation core stores the entry when it sees this command in the outcome.
    } else if (pair == "kakao.open") {
        actions.kakaoOpen(argumentOrEmpty, *typer, afterAsyncAction(cmd, finished));
        return;
    } else if (pair == "app.launchReady") {
        actions.launchReady(argumentOrEmpty, afterAsyncAction(cmd, finished));
        return;
    } else if (pair == "app.launch" || pair == "app.switch") {
        acted = cmd.argument && actions.openApp(*cmd.argument, appURL);
    } else if (pair == "app.quit") {
        acted = actions.quitApp(cmd.argument);
    } else if (pair == "typing.input") {
        if (excludedTypingGuard && excludedTypingGuard()) {
            logLine("제외 앱 최전면 — typing.input 명령 차단");
            finished(false);
            return;
        }
        pasteThen(argumentOrEmpty, [this, cmd, finished](PasteResult) {
            logRan(cmd);
            finished(true);
        });
        return;
    } else if (pair == "typing.start" || pair == "typing.stop") {
        // The classification has already switched typing mode.
    } else {
        logLine("알 수 없는 명령: " + pair);
        finished(false);
        return;
    }
    ran();
}

}  // namespace qor
