#include "output/command_dispatcher.h"

#include "output/command_actions.h"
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

namespace qor {
namespace {

constexpr const char* kTerminal = "com.apple.Terminal";
constexpr const char* kKakao = "com.kakao.KakaoTalkMac";
constexpr const char* kMail = "com.apple.mail";

CommandRule rule(std::string category, std::string action, std::vector<std::string> patterns) {
    CommandRule r;
    r.category = std::move(category);
    r.action = std::move(action);
    r.patterns = std::move(patterns);
    return r;
}

CommandSpec testSpec(std::vector<std::string> wakeWords) {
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

/// Records what the execution table asks of the outside world.
class RecordingActions final : public CommandActions {
public:
    bool runAppleScript(const std::string& source) override {
        calls.push_back("script:" + source);
        return scriptsSucceed;
    }
    void setVolume(const std::optional<std::string>& level) override { calls.push_back("volume:" + level.value_or("<none>")); }
    void simulateBrightnessKey(int keyCode, int times) override {
        calls.push_back("brightness:" + std::to_string(keyCode) + "x" + std::to_string(times));
    }
    void screenshotFull() override { calls.push_back("screenshot.full"); }
    void screenshotRegion() override { calls.push_back("screenshot.region"); }
    void openSiri() override { calls.push_back("siri"); }
    void navRegister(const std::string& name) override { calls.push_back("nav.register:" + name); }
    void navGoto(const std::string& name, GotoDone done) override {
        calls.push_back("nav.goto:" + name);
        done(gotoMoves);
    }
    void kakaoOpen(const std::string& name, TextTyper&, Done done) override {
        calls.push_back("kakao:" + name);
        done();
    }
    void launchReady(const std::string& name, Done done) override {
        calls.push_back("launchReady:" + name);
        if (holdLaunchReady) heldDone = std::move(done);
        else done();
    }
    void openApp(const std::string& name, const std::optional<std::filesystem::path>& url) override {
        calls.push_back("open:" + name + "@" + (url ? url->string() : "<none>"));
    }
    void quitApp(const std::optional<std::string>& name) override { calls.push_back("quit:" + name.value_or("<none>")); }

    std::vector<std::string> calls;
    bool scriptsSucceed = true;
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

    void makeDispatcher(std::vector<std::string> wakeWords) {
        Settings settings;
        settings.language = "en";
        settings.autoEnterDelay = 1.0;
        CommandDispatcher::Services services;
        services.parser.loadSpec = [wakeWords](const std::string&) { return testSpec(wakeWords); };
        services.parser.shortcuts = &shortcuts;
        services.parser.apps = &apps;
        services.actions = actions;
        services.frontmost = &tracker;
        dispatcher = CommandDispatcher::create(typer, settings, services);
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

    platform::SimulatedAppSource appSource;
    InstalledApps apps{&appSource};
    Shortcuts shortcuts;
    std::shared_ptr<RecordingActions> actions = std::make_shared<RecordingActions>();
    std::shared_ptr<TextTyper> typer = TextTyper::create();
    std::shared_ptr<CommandDispatcher> dispatcher;
    bool pipelineIdle = true;
};

CommandDispatcher::DictationTransform identity() {
    return [](const std::string& text) { return std::optional<std::string>(text); };
}

// ---- End to end ----

TEST_F(CommandDispatcherTest, DictationIsPastedThenReturnFollowsAfterTheDelay) {
    desktop.setString("earlier clipboard");
    dispatcher->setMetricUttId(7);
    const testing::LogCapture log;

    const DispatchOutcome outcome = dispatcher->handle("Hello world.", identity());
    EXPECT_EQ(outcome, DispatchOutcome::makeTyped("Hello world."));
    pump();
    advance(0.051);
    EXPECT_EQ(desktop.text(kTerminal), "Hello world.");

    advance(1.1);  // the paste is over: clipboard back, Return armed
    EXPECT_EQ(desktop.stringForType(), "earlier clipboard");
    EXPECT_EQ(autoEnterLines(log),
              std::vector<std::string>{"METRIC autoenter id=7 event=scheduled reason=delay delay=1.0"});

    advance(0.98);
    EXPECT_EQ(desktop.returnPresses(), 0);
    advance(0.05);
    EXPECT_EQ(desktop.submits(kTerminal), std::vector<std::string>{"Hello world."});
    EXPECT_EQ(autoEnterLines(log), (std::vector<std::string>{
                                       "METRIC autoenter id=7 event=scheduled reason=delay delay=1.0",
                                       "METRIC autoenter id=7 event=fired reason=delay",
                                   }));
}

TEST_F(CommandDispatcherTest, NoReturnFollowsAPasteThatPutNothingIn) {
    desktop.setText(kTerminal, "half-written message");
    desktop.failPasteboardWrites(true);
    const testing::LogCapture log;

    EXPECT_EQ(dispatcher->handle("Hello world.", identity()), DispatchOutcome::makeTyped("Hello world."));
    pump();
    advance(5.0);
    EXPECT_EQ(desktop.text(kTerminal), "half-written message");
    EXPECT_EQ(desktop.returnPresses(), 0) << "Return would submit what the field already held";
    EXPECT_TRUE(autoEnterLines(log).empty());
}

TEST_F(CommandDispatcherTest, ARepeatedTranscriptStillGetsTheReturnItCancelled) {
    // The recogniser delivers the same final twice: the second cancels the first's Return and
    // its own paste is skipped as a duplicate, so it must arm the Return again.
    EXPECT_EQ(dispatcher->handle("Hello world.", identity()), DispatchOutcome::makeTyped("Hello world."));
    pump();
    advance(0.5);
    EXPECT_EQ(dispatcher->handle("Hello world.", identity()), DispatchOutcome::makeTyped("Hello world."));
    pump();
    advance(5.0);
    EXPECT_EQ(desktop.text(kTerminal), "Hello world.") << "pasted once";
    EXPECT_EQ(desktop.submits(kTerminal), std::vector<std::string>{"Hello world."});
}

TEST_F(CommandDispatcherTest, ATranscriptDuringAPasteTakesOverItsReturn) {
    const testing::LogCapture log;
    dispatcher->setMetricUttId(1);
    EXPECT_EQ(dispatcher->handle("First part.", identity()), DispatchOutcome::makeTyped("First part."));
    pump();
    advance(0.5);  // the first paste is still waiting for the application
    dispatcher->setMetricUttId(2);
    EXPECT_EQ(dispatcher->handle("Second part.", identity()), DispatchOutcome::makeTyped("Second part."));
    pump();
    advance(6.0);
    EXPECT_EQ(desktop.submits(kTerminal), std::vector<std::string>{"First part.Second part."})
        << "one Return, after both texts";
    EXPECT_EQ(autoEnterLines(log), (std::vector<std::string>{
                                       "METRIC autoenter id=1 event=canceled reason=redispatch",
                                       "METRIC autoenter id=2 event=scheduled reason=delay delay=1.0",
                                       "METRIC autoenter id=2 event=fired reason=delay",
                                   }));
}

TEST_F(CommandDispatcherTest, EachReturnKeepsItsOwnUtteranceId) {
    const testing::LogCapture log;
    dispatcher->setMetricUttId(1);
    (void)dispatcher->handle("First part.", identity());
    pump();
    advance(0.1);
    dispatcher->setMetricUttId(2);  // the core moves on to the next utterance during the paste
    advance(3.0);
    EXPECT_EQ(autoEnterLines(log), (std::vector<std::string>{
                                       "METRIC autoenter id=1 event=scheduled reason=delay delay=1.0",
                                       "METRIC autoenter id=1 event=fired reason=delay",
                                   }));
}

TEST_F(CommandDispatcherTest, MessengerGetsTheTextButNoReturn) {
    bringToFront(kKakao);
    dispatcher->setMetricUttId(3);
    const testing::LogCapture log;
    dispatcher->handle("on my way", identity());
    pump();
    advance(5.0);
    EXPECT_EQ(desktop.text(kKakao), "on my way");
    EXPECT_EQ(desktop.returnPresses(), 0);
    EXPECT_EQ(autoEnterLines(log),
              std::vector<std::string>{"METRIC autoenter id=3 event=off reason=app-messaging app=com.kakao.KakaoTalkMac"});
}

TEST_F(CommandDispatcherTest, ExcludedApplicationGetsNothingTyped) {
    const std::string excluded = "com.1password.1password";
    bringToFront(excluded);
    // The dictation core's gate: drop the text while an excluded application is in front.
    const auto gate = [this, excluded](const std::string& text) -> std::optional<std::string> {
        if (ExcludedAppGate::isDictationBlocked(tracker.bundleID(), {excluded})) return std::nullopt;
        return text;
    };
    const testing::LogCapture log;
    EXPECT_EQ(dispatcher->handle("my secret", gate), DispatchOutcome::makeConsumed());
    pump();
    advance(3.0);
    EXPECT_EQ(desktop.text(excluded), "");
    EXPECT_TRUE(desktop.postedEvents().empty());
    EXPECT_EQ(desktop.stringForType(), std::nullopt) << "the clipboard is not touched";
    EXPECT_TRUE(log.containsLine("입력 게이트 폐기(호출어 세션 밖 등) — 타이핑 0"));
}

TEST_F(CommandDispatcherTest, TransformResultIsWhatGetsTyped) {
    const auto transform = [](const std::string& text) -> std::optional<std::string> { return text + "!"; };
    EXPECT_EQ(dispatcher->handle("wow", transform), DispatchOutcome::makeTyped("wow!"));
    pump();
    advance(1.2);
    EXPECT_EQ(desktop.text(kTerminal), "wow!");
}

TEST_F(CommandDispatcherTest, TheCoresCleanUpChainShapesWhatIsPasted) {
    const UserDictionary::Map dictionary = {{"teh", "the"}};
    const auto transform = [&dictionary](const std::string& text) -> std::optional<std::string> {
        return TypographyGuard::sanitize(UserDictionary::apply(text, dictionary), "en");
    };
    const DispatchOutcome outcome = dispatcher->handle("fix teh build", transform);
    ASSERT_EQ(outcome.kind, DispatchOutcome::Kind::typed);
    EXPECT_EQ(outcome.text.find("teh"), std::string::npos);
    pump();
    advance(1.2);
    EXPECT_EQ(desktop.text(kTerminal), outcome.text) << "exactly the transformed text reaches the application";
}

TEST_F(CommandDispatcherTest, CommandsWaitForARunningPaste) {
    dispatcher->handle("first dictation", identity());
    dispatcher->handle("computer volume up", identity());
    pump();
    advance(0.1);
    EXPECT_TRUE(actions->calls.empty()) << "the command waits until the paste is over";
    advance(1.1);
    ASSERT_EQ(actions->calls.size(), 1u);
    EXPECT_EQ(actions->calls[0].rfind("script:set curVol", 0), 0u);
}

// ---- Classification ----

TEST_F(CommandDispatcherTest, ClassificationTable) {
    using Kind = Classification::Kind;
    struct Case {
        const char* name;
        const char* userWakeWord;
        const char* text;
        Kind kind;
        const char* detail;  // command name, or the dictation text
    };
    const Case cases[] = {
        {"wake word and a command", "", "computer volume up", Kind::command, "volume.up"},
        {"letters continue the wake word", "", "computers volume up", Kind::dictation, "computers volume up"},
        {"case-insensitive, comma after it", "", "Computer, volume up", Kind::command, "volume.up"},
        {"no wake word keeps the text as spoken", "", "  hello there ", Kind::dictation, "  hello there "},
        {"wake word and a full stop", "", "computer.", Kind::emptyAfterWake, ""},
        {"wake word and an unknown phrase", "", "computer make coffee", Kind::unrecognized, ""},
        {"a bare shortcut name", "", "computer Morning Routine", Kind::command, "shortcut.run"},
        {"Han characters right after a Chinese wake word", "电脑", "电脑音量调高", Kind::command, "volume.up"},
        {"Hangul right after a Hangul wake word", "컴퓨터", "컴퓨터볼륨 올려", Kind::dictation, "컴퓨터볼륨 올려"},
        {"Hangul wake word and a blank", "컴퓨터", "컴퓨터 볼륨 올려", Kind::command, "volume.up"},
        {"Hangul wake word and a comma", "컴퓨터", "컴퓨터,볼륨 올려", Kind::command, "volume.up"},
        {"a user wake word replaces the spec's", "jarvis", "computer volume up", Kind::dictation, "computer volume up"},
        {"the user wake word works", "jarvis", "Jarvis volume up", Kind::command, "volume.up"},
        {"the user wake word is trimmed of blanks", " \tjarvis ", "jarvis volume up", Kind::command, "volume.up"},
        {"commas inside a two-word wake word", "hey computer", "Hey, computer, volume up", Kind::command,
         "volume.up"},
        {"a full stop inside a two-word wake word", "hey computer", "Hey. Computer volume up", Kind::command,
         "volume.up"},
        {"a comma inside a Chinese wake word", "嘿电脑", "嘿，电脑，音量调高", Kind::command, "volume.up"},
        {"two-word wake word glued together is still one call", "hey computer", "heycomputer volume up",
         Kind::command, "volume.up"},
        {"a Chinese noun before a particle is not a call", "电脑", "电脑的音量调高", Kind::dictation,
         "电脑的音量调高"},
        {"a Japanese noun before a particle is not a call", "コンピューター", "コンピューターが壊れてしまいました。",
         Kind::dictation, "コンピューターが壊れてしまいました。"},
        {"a Japanese noun inside a longer katakana word", "コンピューター", "コンピューターゲームが好き",
         Kind::dictation, "コンピューターゲームが好き"},
        {"Thai text right after a Thai wake word", "คอมพิวเตอร์", "คอมพิวเตอร์เพิ่มเสียง", Kind::unrecognized, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dispatcher->updateWakeWord(c.userWakeWord);
        const Classification result = dispatcher->classifyResult(c.text, true);
        EXPECT_EQ(result.kind, c.kind);
        if (c.kind == Kind::command) {
            ASSERT_TRUE(result.command.has_value());
            EXPECT_EQ(result.command->name(), c.detail);
        }
        if (c.kind == Kind::dictation) {
            EXPECT_EQ(result.text, c.detail);
        }
    }
}

TEST_F(CommandDispatcherTest, BareShortcutNameKeepsTheWholeTranscript) {
    const Classification result = dispatcher->classifyResult("computer, Morning Routine", true);
    ASSERT_EQ(result.kind, Classification::Kind::command);
    EXPECT_EQ(result.command->argument, "Morning Routine");
    EXPECT_EQ(result.command->rawText, "computer, Morning Routine");
    EXPECT_EQ(result.command->rest, std::nullopt);
}

TEST_F(CommandDispatcherTest, LongerWakeWordIsTriedFirst) {
    makeDispatcher({"hey", "hey computer"});
    const Classification result = dispatcher->classifyResult("hey computer volume up", true);
    EXPECT_EQ(result.kind, Classification::Kind::command) << "'hey' alone would leave 'computer volume up'";
    EXPECT_EQ(dispatcher->matchWakeWord("hey computer, volume up").second, "volume up");
}

TEST_F(CommandDispatcherTest, WithoutWakeWordsEveryTranscriptIsAddressed) {
    makeDispatcher({});
    EXPECT_EQ(dispatcher->displayWakeWord(), "");
    EXPECT_EQ(dispatcher->classifyResult("volume up", true).kind, Classification::Kind::command);
    const testing::LogCapture log;
    EXPECT_EQ(dispatcher->handle("just words", identity()), DispatchOutcome::makeUnrecognized());
    EXPECT_TRUE(log.containsLine("웨이크워드 감지, 명령 미인식 — 소비(타이핑 0)"));
}

TEST_F(CommandDispatcherTest, DisplayWakeWordPrefersTheUsersWord) {
    EXPECT_EQ(dispatcher->displayWakeWord(), "computer");
    dispatcher->updateWakeWord("  jarvis ");
    EXPECT_EQ(dispatcher->displayWakeWord(), "jarvis");
}

TEST_F(CommandDispatcherTest, BareWakeWordIsConsumedQuietly) {
    const testing::LogCapture log;
    EXPECT_EQ(dispatcher->handle("computer.", identity()), DispatchOutcome::makeConsumed());
    pump();
    advance(2.0);
    EXPECT_TRUE(desktop.postedEvents().empty());
    EXPECT_TRUE(log.containsLine("웨이크워드+구두점만 — 조용히 소비(타이핑 0)"));
}

TEST_F(CommandDispatcherTest, TypingModeTypesEverythingUntilStopped) {
    EXPECT_EQ(dispatcher->previewCommand("computer start typing"), std::nullopt);
    EXPECT_EQ(dispatcher->classifyResult("computer volume up", true).kind, Classification::Kind::command)
        << "preview must not switch typing mode on";

    const DispatchOutcome started = dispatcher->handle("computer start typing", identity());
    ASSERT_EQ(started.kind, DispatchOutcome::Kind::command);
    EXPECT_EQ(started.command->name(), "typing.start");

    EXPECT_EQ(dispatcher->handle("computer volume up", identity()), DispatchOutcome::makeTyped("computer volume up"));
    EXPECT_EQ(dispatcher->classifyResult("stop typing", true).kind, Classification::Kind::command);
    EXPECT_EQ(dispatcher->classifyResult("more words", true), Classification::makeDictation("more words"))
        << "a pure classification of a stop phrase leaves typing mode on";

    dispatcher->updateLanguage("en");
    EXPECT_EQ(dispatcher->classifyResult("computer volume up", true).kind, Classification::Kind::dictation)
        << "a language change keeps typing mode";

    EXPECT_EQ(dispatcher->handle("He refused to stop typing all night.", identity()),
              DispatchOutcome::makeTyped("He refused to stop typing all night."))
        << "a stop phrase inside a sentence is dictated text";
    const DispatchOutcome stopped = dispatcher->handle("Computer, stop typing, please.", identity());
    ASSERT_EQ(stopped.kind, DispatchOutcome::Kind::command);
    EXPECT_EQ(stopped.command->name(), "typing.stop");
    EXPECT_EQ(dispatcher->classifyResult("computer volume up", true).kind, Classification::Kind::command);
    pump();
    advance(1.2);
    EXPECT_EQ(desktop.text(kTerminal), "computer volume upHe refused to stop typing all night.");
}

TEST_F(CommandDispatcherTest, PreviewNamesCommandsOnly) {
    const auto preview = dispatcher->previewCommand("computer volume up");
    ASSERT_TRUE(preview.has_value());
    EXPECT_EQ(preview->name(), "volume.up");
    EXPECT_EQ(dispatcher->previewCommand("hello"), std::nullopt);
    EXPECT_EQ(dispatcher->previewCommand("computer make coffee"), std::nullopt);
}

TEST_F(CommandDispatcherTest, EveryTranscriptCancelsAPendingReturn) {
    dispatcher->setMetricUttId(4);
    dispatcher->scheduleEnter("first");
    const testing::LogCapture log;
    EXPECT_EQ(dispatcher->handle("computer make coffee", identity()), DispatchOutcome::makeUnrecognized());
    advance(3.0);
    EXPECT_EQ(desktop.returnPresses(), 0);
    EXPECT_EQ(autoEnterLines(log), std::vector<std::string>{"METRIC autoenter id=4 event=canceled reason=redispatch"});

    // Nothing pending: no line.
    const testing::LogCapture quiet;
    dispatcher->handle("computer make coffee", identity());
    EXPECT_TRUE(autoEnterLines(quiet).empty());
}

// ---- Execution table ----

TEST_F(CommandDispatcherTest, ExecutionTable) {
    struct Case {
        const char* name;
        Command cmd;
        std::vector<std::string> calls;
        const char* logLine;
    };
    auto cmd = [](std::string category, std::string action, std::optional<std::string> argument = std::nullopt) {
        Command c;
        c.category = std::move(category);
        c.action = std::move(action);
        c.argument = std::move(argument);
        return c;
    };
    const Case cases[] = {
        {"volume.mute runs its script", cmd("volume", "mute"), {"script:set volume output muted true"}, "명령 실행: volume.mute"},
        {"volume.set passes the argument", cmd("volume", "set", "30"), {"volume:30"}, "명령 실행: volume.set (30)"},
        {"brightness up is key 145", cmd("brightness", "up"), {"brightness:145x3"}, "명령 실행: brightness.up"},
        {"brightness down is key 144", cmd("brightness", "down"), {"brightness:144x3"}, "명령 실행: brightness.down"},
        {"region screenshot", cmd("screenshot", "region"), {"screenshot.region"}, "명령 실행: screenshot.region"},
        {"siri", cmd("system", "siri"), {"siri"}, "명령 실행: system.siri"},
        {"app.launch finds the location", cmd("app", "launch", "Safari"), {"open:Safari@/Applications/Safari.app"},
         "명령 실행: app.launch (Safari)"},
        {"app.switch of an unknown app has no location", cmd("app", "switch", "Nothing"), {"open:Nothing@<none>"},
         "명령 실행: app.switch (Nothing)"},
        {"app.launch without an argument opens nothing", cmd("app", "launch"), {}, "명령 실행: app.launch"},
        {"app.quit", cmd("app", "quit", "Mail"), {"quit:Mail"}, "명령 실행: app.quit (Mail)"},
        {"nav.register without a name", cmd("nav", "register"), {"nav.register:"}, "명령 실행: nav.register"},
        {"launchReady", cmd("app", "launchReady", "notes"), {"launchReady:notes"}, "명령 실행: app.launchReady (notes)"},
        {"kakao.open", cmd("kakao", "open", "Mom"), {"kakao:Mom"}, "명령 실행: kakao.open (Mom)"},
        {"dict.add does nothing here", cmd("dict", "add", "teh"), {}, "명령 실행: dict.add (teh)"},
        {"typing.start does nothing", cmd("typing", "start"), {}, "명령 실행: typing.start"},
        {"unknown pair", cmd("foo", "bar"), {}, "알 수 없는 명령: foo.bar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        actions->calls.clear();
        const testing::LogCapture log;
        dispatcher->executeAsync(c.cmd);
        pump();
        EXPECT_EQ(actions->calls, c.calls);
        EXPECT_TRUE(log.containsLine(c.logLine));
        if (std::string(c.logLine).rfind("알 수 없는", 0) == 0) {
            EXPECT_TRUE(log.linesStartingWith("명령 실행").empty());
        }
    }
}

TEST_F(CommandDispatcherTest, FailingLockAndDarkModeScriptsAddTheirLine) {
    actions->scriptsSucceed = false;
    const testing::LogCapture log;
    Command lock{"system", "lock", std::nullopt, std::nullopt, std::nullopt, "lock"};
    Command dark{"system", "dark_mode", std::nullopt, std::nullopt, std::nullopt, "dark"};
    Command volume{"volume", "up", std::nullopt, std::nullopt, std::nullopt, "up"};
    dispatcher->executeAsync(lock);
    dispatcher->executeAsync(dark);
    dispatcher->executeAsync(volume);
    pump();
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "화면 잠금 실패 — 손쉬운 사용/자동화 권한 확인",
                               "명령 실행: system.lock",
                               "다크모드 전환 실패 — System Events 자동화 권한 확인",
                               "명령 실행: system.dark_mode",
                               "명령 실행: volume.up",
                           }));
}

TEST_F(CommandDispatcherTest, TypingInputIsBlockedInAnExcludedApplication) {
    dispatcher->excludedTypingGuard = [] { return true; };
    const testing::LogCapture log;
    dispatcher->executeAsync({"typing", "input", "secret", std::nullopt, std::nullopt, "secret"});
    pump();
    advance(2.0);
    EXPECT_EQ(desktop.text(kTerminal), "");
    EXPECT_TRUE(log.containsLine("제외 앱 최전면 — typing.input 명령 차단"));
    EXPECT_TRUE(log.linesStartingWith("명령 실행").empty());

    dispatcher->excludedTypingGuard = [] { return false; };
    dispatcher->executeAsync({"typing", "input", "public", std::nullopt, std::nullopt, "public"});
    pump();
    advance(1.2);
    EXPECT_EQ(desktop.text(kTerminal), "public");
}

TEST_F(CommandDispatcherTest, NavGotoPastesTheCleanedRest) {
    dispatcher->dictationPostProcess = [](const std::string& text) { return "[" + text + "]"; };
    struct Case {
        const char* name;
        std::optional<std::string> rest;
        const char* typed;
    };
    const Case cases[] = {
        {"trailing blank trimmed before the clean-up", std::string("  ls -la "), "[ls -la]"},
        {"only blanks pastes nothing", std::string("   "), ""},
        {"no rest pastes nothing", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop.setText(kTerminal, "");
        actions->calls.clear();
        dispatcher->executeAsync({"nav", "goto", "build", c.rest, std::nullopt, "go build"});
        pump();
        advance(3.5);  // past the duplicate window of the previous case
        EXPECT_EQ(actions->calls, std::vector<std::string>{"nav.goto:build"});
        EXPECT_EQ(desktop.text(kTerminal), c.typed);
    }
}

TEST_F(CommandDispatcherTest, ClearedCallbacksActAsTheirDefaults) {
    dispatcher->isPipelineIdle = nullptr;
    dispatcher->excludedTypingGuard = nullptr;
    dispatcher->dictationPostProcess = nullptr;
    dispatcher->executeAsync({"typing", "input", "typed", std::nullopt, std::nullopt, "typed"});
    pump();
    advance(3.5);
    dispatcher->executeAsync({"nav", "goto", "build", std::string(" then"), std::nullopt, "go build then"});
    pump();
    advance(1.2);
    EXPECT_EQ(desktop.text(kTerminal), "typedthen") << "not blocked, rest pasted unchanged";
    dispatcher->scheduleEnter("done.");
    advance(1.1);
    EXPECT_EQ(desktop.returnPresses(), 1) << "no idle test means idle";
}

TEST_F(CommandDispatcherTest, QueuedWorkOfAReleasedDispatcherDoesNothing) {
    dispatcher->executeAsync({"volume", "mute", std::nullopt, std::nullopt, std::nullopt, "mute"});
    dispatcher.reset();
    pump();
    EXPECT_TRUE(actions->calls.empty());
}

// ---- Auto-Enter ----

TEST_F(CommandDispatcherTest, BusyPipelineRearmsOnceThenFiresWhenIdle) {
    dispatcher->updateAutoEnterDelay(0.5);
    dispatcher->setMetricUttId(9);
    pipelineIdle = false;
    const testing::LogCapture log;
    dispatcher->scheduleEnter("done.");
    advance(0.51);
    advance(0.5);
    advance(0.5);
    EXPECT_EQ(desktop.returnPresses(), 0);
    pipelineIdle = true;
    advance(0.5);
    EXPECT_EQ(desktop.returnPresses(), 1);
    EXPECT_EQ(autoEnterLines(log), (std::vector<std::string>{
                                       "METRIC autoenter id=9 event=scheduled reason=delay delay=0.5",
                                       "METRIC autoenter id=9 event=rearm reason=busy delay=0.5",
                                       "METRIC autoenter id=9 event=fired reason=delay",
                                   }));
}

TEST_F(CommandDispatcherTest, RecheckUsesAtLeastTheMinimumInterval) {
    dispatcher->updateAutoEnterDelay(0.0);
    pipelineIdle = false;
    const testing::LogCapture log;
    dispatcher->scheduleEnter("go");
    advance(0.01);
    EXPECT_EQ(autoEnterLines(log).back(), "METRIC autoenter id=0 event=rearm reason=busy delay=0.2");
    pipelineIdle = true;
    advance(0.15);
    EXPECT_EQ(desktop.returnPresses(), 0);
    advance(0.1);
    EXPECT_EQ(desktop.returnPresses(), 1);
}

TEST_F(CommandDispatcherTest, NewSpeechDecisionTable) {
    struct Case {
        const char* name;
        const char* text;
        double gap;
        bool typerRecent;
        const char* line;  // nullptr: no line
        int returns;
        const char* frontAtSpeech = kTerminal;  // the application in front when the speech starts
    };
    const Case cases[] = {
        {"speech resumes within 0.3 s", "done.", 0.2, false, "METRIC autoenter id=5 event=canceled reason=resume", 0},
        {"long gap in another application", "done.", 2.0, false,
         "METRIC autoenter id=5 event=canceled reason=app-changed app=com.apple.Safari", 0, "com.apple.Safari"},
        {"long gap, typer quiet: Return at once", "done.", 2.0, false, "METRIC autoenter id=5 event=fired reason=next_speech", 1},
        {"long gap, typer busy", "done.", 2.0, true, "METRIC autoenter id=5 event=canceled reason=typer_busy", 0},
        {"connective deferral yields to any new speech", "bread and", 60.0, false,
         "METRIC autoenter id=5 event=canceled reason=resume", 0},
        {"no pending Return, no line", nullptr, 2.0, false, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bringToFront(kTerminal);
        makeDispatcher({"computer"});
        dispatcher->setMetricUttId(5);
        const int before = desktop.returnPresses();
        if (c.text) dispatcher->scheduleEnter(c.text);
        if (c.typerRecent) touchTyper();
        bringToFront(c.frontAtSpeech);
        const testing::LogCapture log;
        dispatcher->resolvePendingEnterOnNewSpeech(c.gap);
        pump();
        advance(0.05);
        const auto lines = autoEnterLines(log);
        if (c.line) {
            EXPECT_EQ(lines, std::vector<std::string>{c.line});
        } else {
            EXPECT_TRUE(lines.empty());
        }
        advance(5.0);  // no timer of the settled Return may fire later
        EXPECT_EQ(desktop.returnPresses() - before, c.returns);
        advance(1.0);
    }
}

TEST_F(CommandDispatcherTest, NextSpeechReturnGoesOutBeforeTheNewSpeechIsTyped) {
    desktop.setText(kTerminal, "first message");
    dispatcher->scheduleEnter("first message");
    // Speech starts, and the new words reach the typer before any queue has run.
    dispatcher->resolvePendingEnterOnNewSpeech(2.0);
    typer->typeIncremental(" second");
    pump();
    advance(0.1);
    EXPECT_EQ(desktop.submits(kTerminal), std::vector<std::string>{"first message"})
        << "the Return must not carry the new speech's words along";
    EXPECT_EQ(desktop.text(kTerminal), "first message second");
}

TEST_F(CommandDispatcherTest, StaleTimersDoNothing) {
    const testing::LogCapture log;
    dispatcher->scheduleEnter("one");
    dispatcher->cancelPendingEnter("test");
    advance(3.0);
    EXPECT_EQ(desktop.returnPresses(), 0);

    dispatcher->scheduleEnter("two");
    advance(0.5);
    dispatcher->scheduleEnter("three");  // replaces the armed one
    advance(0.6);
    EXPECT_EQ(desktop.returnPresses(), 0) << "the first arming's timer is stale";
    advance(0.5);
    EXPECT_EQ(desktop.returnPresses(), 1);
    advance(3.0);
    EXPECT_EQ(desktop.returnPresses(), 1);
    EXPECT_EQ(log.linesStartingWith("METRIC autoenter id=0 event=fired").size(), 1u);
    EXPECT_TRUE(log.containsLine("METRIC autoenter id=0 event=canceled reason=test"));
}

TEST_F(CommandDispatcherTest, ConnectiveEndingAddsTwoSeconds) {
    dispatcher->updateAutoEnterDelay(0.5);
    const testing::LogCapture log;
    dispatcher->scheduleEnter("I bought bread and");
    advance(2.45);
    EXPECT_EQ(desktop.returnPresses(), 0);
    advance(0.1);
    EXPECT_EQ(desktop.returnPresses(), 1);
    EXPECT_EQ(autoEnterLines(log).front(), "METRIC autoenter id=0 event=deferred reason=connective delay=2.5");
}

TEST_F(CommandDispatcherTest, AReturnGoesOnlyToTheApplicationItWasArmedIn) {
    struct Case {
        const char* name;
        const char* frontAtFire;
        int returns;
        const char* lastLine;
    };
    const Case cases[] = {
        {"still in front", kTerminal, 1, "METRIC autoenter id=0 event=fired reason=delay"},
        {"another application came to the front", "com.apple.Safari", 0,
         "METRIC autoenter id=0 event=skipped reason=app-changed app=com.apple.Safari"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bringToFront(kTerminal);
        const int before = desktop.returnPresses();
        const testing::LogCapture log;
        dispatcher->scheduleEnter("done.");
        bringToFront(c.frontAtFire);
        advance(1.1);
        EXPECT_EQ(desktop.returnPresses() - before, c.returns);
        EXPECT_EQ(autoEnterLines(log).back(), c.lastLine);
    }
}

TEST_F(CommandDispatcherTest, PolicyIsCheckedAgainWhenTheTimerFires) {
    const testing::LogCapture log;
    dispatcher->scheduleEnter("done.");
    bringToFront(kKakao);
    advance(1.1);
    EXPECT_EQ(desktop.returnPresses(), 0);
    EXPECT_EQ(autoEnterLines(log).back(), "METRIC autoenter id=0 event=skipped reason=app-messaging app=com.kakao.KakaoTalkMac");
}

TEST_F(CommandDispatcherTest, OffLinesAndOverrides) {
    struct Case {
        const char* name;
        double global;
        std::map<std::string, bool> overrides;
        const char* front;  // nullptr: nothing in front
        const char* line;
        double returnAfter;  // negative: none
    };
    const Case cases[] = {
        {"global off", -1.0, {}, kTerminal, "METRIC autoenter id=0 event=off reason=disabled app=com.apple.Terminal", -1},
        {"mail", 1.0, {}, kMail, "METRIC autoenter id=0 event=off reason=app-messaging app=com.apple.mail", -1},
        {"document editor", 1.0, {}, "com.apple.TextEdit",
         "METRIC autoenter id=0 event=off reason=app-document app=com.apple.TextEdit", -1},
        {"user off", 1.0, {{kTerminal, false}}, kTerminal,
         "METRIC autoenter id=0 event=off reason=app-userOff app=com.apple.Terminal", -1},
        {"mail switched on, global off", -1.0, {{kMail, true}}, kMail,
         "METRIC autoenter id=0 event=scheduled reason=delay delay=1.0", 1.0},
        {"mail switched on, global 0.5", 0.5, {{kMail, true}}, kMail,
         "METRIC autoenter id=0 event=scheduled reason=delay delay=0.5", 0.5},
        {"nothing in front", 0.5, {}, nullptr, "METRIC autoenter id=0 event=scheduled reason=delay delay=0.5", 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.front) {
            bringToFront(c.front);
        } else {
            desktop.clearFrontmost();
            desktop.postActivationWithoutApplication();
            pump();
        }
        dispatcher->updateAutoEnterDelay(c.global);
        dispatcher->updateAutoEnterPerApp(c.overrides);
        const int before = desktop.returnPresses();
        const testing::LogCapture log;
        dispatcher->scheduleEnter("done.");
        EXPECT_EQ(autoEnterLines(log).front(), c.line);
        if (c.returnAfter < 0) {
            advance(5.0);
            EXPECT_EQ(desktop.returnPresses(), before);
            continue;
        }
        advance(c.returnAfter - 0.02);
        EXPECT_EQ(desktop.returnPresses(), before);
        advance(0.05);
        if (c.front) {
            EXPECT_EQ(desktop.returnPresses(), before + 1);
        } else {
            EXPECT_TRUE(log.containsLine("METRIC autoenter id=0 event=fired reason=delay"));
        }
    }
}

TEST(CommandDispatcherFormatTest, DelaysKeepOneDecimal) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {{0.5, "0.5"}, {2.0, "2.0"}, {2.5, "2.5"}, {0.0, "0.0"}, {1.25, "1.25"}, {0.1 + 0.2, "0.30000000000000004"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CommandDispatcher::formatDelay(c.value), c.text);
    }
}

TEST(CommandDispatcherCJKTest, BoundaryCharacters) {
    EXPECT_TRUE(CommandDispatcher::isCJKBoundaryChar("音"));
    EXPECT_TRUE(CommandDispatcher::isCJKBoundaryChar("の"));
    EXPECT_TRUE(CommandDispatcher::isCJKBoundaryChar("ア"));
    EXPECT_TRUE(CommandDispatcher::isCJKBoundaryChar("，"));
    EXPECT_TRUE(CommandDispatcher::isCJKBoundaryChar("㐀"));
    EXPECT_FALSE(CommandDispatcher::isCJKBoundaryChar("볼"));
    EXPECT_FALSE(CommandDispatcher::isCJKBoundaryChar("a"));
}

TEST_F(CommandDispatcherTest, AnActionThatFinishesLaterHoldsTheNextCommand) {
    actions->holdLaunchReady = true;
    const testing::LogCapture log;
    dispatcher->executeAsync({"app", "launchReady", "notes", std::nullopt, std::nullopt, "new note"});
    dispatcher->executeAsync({"volume", "mute", std::nullopt, std::nullopt, std::nullopt, "mute"});
    pump();
    advance(2.0);
    EXPECT_EQ(actions->calls, std::vector<std::string>{"launchReady:notes"});
    EXPECT_TRUE(log.linesStartingWith("명령 실행").empty());
    EXPECT_TRUE(dispatcher->isWorking());

    ASSERT_TRUE(actions->heldDone);
    actions->heldDone();
    pump();
    EXPECT_EQ(log.linesStartingWith("명령 실행"),
              (std::vector<std::string>{"명령 실행: app.launchReady (notes)", "명령 실행: volume.mute"}));
    EXPECT_FALSE(dispatcher->isWorking());
}

TEST_F(CommandDispatcherTest, NavGotoTypesNoRestAfterAFailedMove) {
    actions->gotoMoves = false;
    const testing::LogCapture log;
    dispatcher->executeAsync({"nav", "goto", "build", std::string("make"), std::nullopt, "go build and type make"});
    pump();
    advance(2.0);
    EXPECT_EQ(desktop.text(kTerminal), "");
    EXPECT_TRUE(log.containsLine("내비 이동 실패 — 나머지 텍스트 입력 생략"));
    EXPECT_TRUE(log.containsLine("명령 실행: nav.goto (build)"));
}

}  // namespace
}  // namespace qor
