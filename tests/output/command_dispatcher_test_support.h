/*
 * Wires a real CommandDispatcher to a scripted application list, a scripted process runner and a
 * recording CommandActions, so a test can issue commands and read back what they asked for. The
 * fixture constructor sets up the application list, the runner and the front application, then
 * calls makeDispatcher, which passes pointers to the fixture's own members along with shared
 * ownership of the recorder. Tests steer outcomes through the recorder's flags and pipelineIdle,
 * and read results from the recorder's list of calls.
 */
#pragma once

#include "output/command_actions.h"
#include "output/command_dispatcher.h"
#include "output/excluded_app_gate.h"
#include "output/installed_apps.h"
#include "output/shortcuts.h"
#include "output/text_typer.h"
#include "output/typography_guard.h"
#include "output/user_dictionary.h"
#include "output_test_support.h"
#include "platform/workspace/simulated_app_source.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <set>

/// The command dispatcher on the simulated desktop, with recorded actions, shared by its tests.
namespace qor::dispatcher_test {

constexpr const char* kTerminal = "com.apple.Terminal";
constexpr const char* kKakao = "com.kakao.KakaoTalkMac";
constexpr const char* kMail = "com.apple.mail";

inline CommandRule rule(std::string category, std::string action, std::vector<std::string> patterns) {
    CommandRule r;
    r.category = std::move(category);
    r.action = std::move(action);
    r.patterns = std::move(patterns);
    return r;
}

// The rules differ in shape: "^volume up$" must match the whole utterance, while "^open " is
// anchored only at the start, so "open safari" matches with "safari" left over. The volume rule
// also carries Chinese and Korean patterns although the spec's language stays "en".
inline CommandSpec testSpec(std::vector<std::string> wakeWords) {
    CommandSpec spec;
    spec.language = "en";
    spec.wakeWords = std::move(wakeWords);
    spec.typingStart = {"start typing"};
    spec.typingStop = {"stop typing"};
    spec.commands = {
        rule("volume", "up", {"^volume up$", "^音量调高$", "^볼륨 올려$"}),
        rule("app", "launch", {"^open "}),
        rule("system", "lock", {"^lock the screen$"}),
    };
    return spec;
}

inline Command cmd(std::string category, std::string action, std::optional<std::string> argument = std::nullopt) {
    Command c;
    c.category = std::move(category);
    c.action = std::move(action);
    c.argument = std::move(argument);
    return c;
}

/// Records what the execution table asks of the outside world.
class RecordingActions final : public CommandActions {
public:
    // Scripts answer with their own flag, so a test can fail them while the other actions still
    // succeed.
    bool runAppleScript(const std::string& source) override {
        calls.push_back("script:" + source);
        return scriptsSucceed;
    }
    bool setVolume(const std::optional<std::string>& level) override {
        return record("volume:" + level.value_or("<none>"));
    }
    bool simulateBrightnessKey(int keyCode, int times) override {
        return record("brightness:" + std::to_string(keyCode) + "x" + std::to_string(times));
    }
    bool screenshotFull() override { return record("screenshot.full"); }
    bool screenshotRegion() override { return record("screenshot.region"); }
    bool openSiri() override { return record("siri"); }
    bool navRegister(const std::string& name) override { return record("nav.register:" + name); }
    // The callback runs before this returns, and its result comes from gotoMoves, independently of
    // actionsSucceed.
    void navGoto(const std::string& name, GotoDone done) override {
        calls.push_back("nav.goto:" + name);
        done(gotoMoves);
    }
    void kakaoOpen(const std::string& name, TextTyper&, Done done) override {
        calls.push_back("kakao:" + name);
        done(actionsSucceed);
    }
    void launchReady(const std::string& name, Done done) override {
        calls.push_back("launchReady:" + name);
        // When held, the callback is parked instead of run, so the launch stays pending until the
        // test invokes heldDone itself. A second held launch replaces the first callback.
        if (holdLaunchReady) heldDone = std::move(done);
        else done(actionsSucceed);
    }
    bool openApp(const std::string& name, const std::optional<std::filesystem::path>& url) override {
        return record("open:" + name + "@" + (url ? url->string() : "<none>"));
    }
    bool quitApp(const std::optional<std::string>& name) override { return record("quit:" + name.value_or("<none>")); }
    // Three outcomes: nullopt for a pair not in nativePairs, which leaves no entry in calls;
    // otherwise true or false from actionsSucceed, with the call recorded either way.
    std::optional<bool> runNative(const std::string& pair, const std::optional<std::string>&,
                                  const std::optional<std::filesystem::path>&) override {
        if (!nativePairs.contains(pair)) return std::nullopt;
        return record("native:" + pair);
    }

    bool record(std::string call) {
        calls.push_back(std::move(call));
        return actionsSucceed;
    }

    std::vector<std::string> calls;
    std::set<std::string> nativePairs;  // what the machine's own controls take
    bool scriptsSucceed = true;
    bool actionsSucceed = true;
    bool gotoMoves = true;
    bool holdLaunchReady = false;
    Done heldDone;
};

class CommandDispatcherTest : public testing::DesktopTest {
protected:
    CommandDispatcherTest() {
        appSource.setApplicationFolders({"/Applications"});
        appSource.addApplication("/Applications/Safari.app", {.displayName = std::nullopt, .bundleName = "Safari",
                                                              .bundleID = "com.apple.Safari", .finderName = std::nullopt});
        // Only the shortcuts tool gets an answer here. Its "list" command prints one shortcut, and
        // any other arguments exit with 0 and no output.
        runner.respondWith([this](const platform::ProcessRequest& request) -> std::optional<platform::ProcessResult> {
            if (request.executable != Shortcuts::kToolPath) return std::nullopt;
            platform::ProcessResult listed;
            listed.launched = true;
            listed.exitStatus = 0;
            if (!request.arguments.empty() && request.arguments[0] == "list") listed.standardOutput = "Morning Routine\n";
            return listed;
        });
        bringToFront(kTerminal);
        makeDispatcher({"computer"});
    }

    // A test can call this again to swap in other wake words; the typer, the recorder and the
    // calls already logged carry over to the new dispatcher.
    void makeDispatcher(std::vector<std::string> wakeWords) {
        Settings settings;
        settings.language = "en";
        settings.autoEnterDelay = 1.0;
        CommandDispatcher::Services services;
        // The words are captured by value because the loader can run after this function has
        // returned. It ignores the language it is asked for.
        services.parser.loadSpec = [wakeWords](const std::string&) { return testSpec(wakeWords); };
        services.parser.shortcuts = &shortcuts;
        services.parser.apps = &apps;
        services.actions = actions;
        services.frontmost = &tracker;
        dispatcher = CommandDispatcher::create(typer, settings, services);
        // Reads the member on each query, so changing pipelineIdle takes effect without rebuilding
        // the dispatcher.
        dispatcher->isPipelineIdle = [this] { return pipelineIdle; };
    }

    std::vector<std::string> autoEnterLines(const testing::LogCapture& log) const {
        return log.linesStartingWith("METRIC autoenter");
    }

    /// Marks the typer as having just sent an event.
    void touchTyper() {
        typer->deleteBackward(1);
        pump();
        advance(0.005);
    }

    // Declaration order matters: apps is built from the address of appSource, and members are
    // destroyed in reverse, so the fixture drops its dispatcher before the objects the dispatcher
    // was given pointers to.
    platform::SimulatedAppSource appSource;
    InstalledApps apps{&appSource};
    Shortcuts shortcuts;
    std::shared_ptr<RecordingActions> actions = std::make_shared<RecordingActions>();
    std::shared_ptr<TextTyper> typer = TextTyper::create();
    std::shared_ptr<CommandDispatcher> dispatcher;
    bool pipelineIdle = true;
};

// Passes the text through unchanged and never yields nullopt; an empty string comes back as an
// optional holding an empty string.
inline CommandDispatcher::DictationTransform identity() {
    return [](const std::string& text) { return std::optional<std::string>(text); };
}

}  // namespace qor::dispatcher_test
