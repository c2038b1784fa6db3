/*
 * Drives navigation actions on a simulated desktop: registering what is in front under a spoken
 * name, going back to it, making an application ready for typing and looking up a name in the
 * messenger. The fixture arranges windows, script answers and the speech-start capture; the action
 * is then called and its log lines, front application, scripts and commands are compared. Actions
 * that wait report through a callback, so tests pump first and then advance the clock by named
 * delays. Table tests share one fixture across rows, so their loops reset state before arranging a
 * row.
 */
#include "output/actions/nav_actions.h"

#include "actions_test_support.h"
#include "output/nav_registry.h"
#include "output/text_typer.h"
#include "platform/desktop/linux_system_controls.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace qor {
namespace {

constexpr const char* kITerm = "com.googlecode.iterm2";
constexpr const char* kNotes = "com.apple.Notes";
constexpr const char* kSafari = "com.apple.Safari";
constexpr const char* kTerminal = "com.apple.Terminal";

platform::AppleScriptResult answered(std::string output) {
    platform::AppleScriptResult result;
    result.compiled = result.succeeded = true;
    result.output = std::move(output);
    return result;
}

// Models a script that compiled but was refused when run: succeeded keeps its default, and the
// description reappears after "AppleScript 오류:" in the registration log.
platform::AppleScriptResult failed() {
    platform::AppleScriptResult result;
    result.compiled = true;
    result.errorDescription = "Not authorized to send Apple events";
    return result;
}

// Fills NavTarget by position, so the arguments must follow the order in which the struct declares
// its fields; swapping two of the strings would still compile.
NavTarget target(std::string name, std::string kind, std::string bundleID, std::string param = "",
                 std::optional<std::string> tmux = std::nullopt) {
    return NavTarget{std::move(name), std::move(kind), std::move(bundleID), std::move(param), std::move(tmux)};
}

class NavActionsTest : public testing::ActionsTest {
public:
    /// Scripts listed answer as given; every other script succeeds without output.
    void answerScripts(std::map<std::string, platform::AppleScriptResult> answers) {
        // Looks a script up by its complete source, so a key must be the very text the action
        // sends. A script missing from the map counts as run with empty output, which is neither a
        // session name nor "ok". The map moves into the callback because the desktop keeps calling
        // it after this function returns.
        desktop.setScriptAnswer([answers = std::move(answers)](const std::string& source) {
            const auto it = answers.find(source);
            return it != answers.end() ? it->second : answered("");
        });
    }

    /// Runs a go-to and reports whether `done` has been called and with what.
    struct GotoResult {
        bool finished = false;
        bool moved = false;
    };
    // The callback shares ownership of the result, since it may run in a later pump or advance,
    // even after a caller has dropped the returned pointer.
    std::shared_ptr<GotoResult> startGoto(const std::string& text) {
        auto result = std::make_shared<GotoResult>();
        NavActions::gotoTarget(text, [result](bool moved) { *result = {true, moved}; }, nav());
        return result;
    }
};

// ---- Registration ----

TEST_F(NavActionsTest, RegistersWhatWasInFrontWhenSpeechStarted) {
    // Walks through the order of sources: a title or session from the speech-start capture, then a
    // reading taken now, then the bare application, and nothing stored if no application is known.
    // Falling back to the application puts the reason in the log line.
    struct Case {
        const char* name;
        std::function<void(NavActionsTest&)> arrange;
        const char* spoken;
        std::optional<NavTarget> stored;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"blank name changes nothing", [](NavActionsTest&) {}, "  \n", std::nullopt, {"내비 등록 무시: 빈 이름"}},
        {"terminal session from the speech-start capture, though another application is in front now",
         [](NavActionsTest& t) {
             t.bringToFront(kITerm);
             // begin opens a capture and hands back its number, which fillAsync needs to attach
             // the session name. Notes comes forward afterwards, so a target naming the terminal
             // can only come from the capture.
             const auto seq = t.speechStart.begin(kITerm);
             t.speechStart.fillAsync(seq, std::nullopt, "build server");
             t.bringToFront(kNotes);
         },
         "build", target("build", "itermTab", kITerm, "build server"), {"내비 등록: build → iTerm 세션 \"build server\""}},
        {"terminal session asked now when the capture has not delivered",
         [](NavActionsTest& t) {
             t.bringToFront(kITerm);
             t.speechStart.begin(kITerm);
             t.answerScripts({{NavActions::kSessionNameScript, answered("zsh")}});
         },
         "shell", target("shell", "itermTab", kITerm, "zsh"), {"내비 등록: shell → iTerm 세션 \"zsh\""}},
        {"terminal that does not answer falls back to the application",
         [](NavActionsTest& t) {
             // Nothing is brought forward here: the preceding row left the same terminal in front.
             // The failing script yields no session name, so the kind becomes "app" and the
             // parameter stays empty.
             t.speechStart.begin(kITerm);
             t.answerScripts({{NavActions::kSessionNameScript, failed()}});
         },
         "term", target("term", "app", kITerm),
         {"AppleScript 오류: Not authorized to send Apple events", "내비 등록: term → iTerm(세션 캡처 실패, app kind 폴백)"}},
        {"window title from the capture",
         [](NavActionsTest& t) {
             const auto seq = t.speechStart.begin(kNotes);
             t.speechStart.fillAsync(seq, "Groceries", std::nullopt);
         },
         "list", target("list", "windowTitle", kNotes, "Groceries"), {"내비 등록: list → com.apple.Notes 창 \"Groceries\""}},
        {"window title read now",
         [](NavActionsTest& t) {
             t.bringToFront(kSafari);
             t.desktop.setWindows(kSafari, {"Bank — Statements", "News"});
             t.speechStart.begin(kSafari);
         },
         "bank", target("bank", "windowTitle", kSafari, "Bank — Statements"),
         {"내비 등록: bank → com.apple.Safari 창 \"Bank — Statements\""}},
        {"no window title falls back to the application",
         [](NavActionsTest& t) {
             t.bringToFront(kTerminal);
             // Without trust no window title can be read, and a capture begun with no application
             // leaves the one now in front as the only source.
             t.desktop.setTrusted(false);
             t.speechStart.begin(std::nullopt);
         },
         "terminal", target("terminal", "app", kTerminal),
         {"내비 등록: terminal → com.apple.Terminal (창 제목 캡처 실패, app kind 폴백)"}},
        {"nothing in front at all",
         [](NavActionsTest& t) {
             // Clearing the front is followed by an activation notice that names no application,
             // and pump lets it be handled before registration; the Terminal of the preceding row
             // could otherwise still be a candidate.
             t.desktop.clearFrontmost();
             t.desktop.postActivationWithoutApplication();
             t.pump();
             t.speechStart.begin(std::nullopt);
         },
         "void", std::nullopt, {"내비 등록 실패: 최전면 앱 미상 — 앱 kind 로도 저장 불가"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what earlier rows changed in the list, the trust flag and the script answers. The
        // front application carries over until a row sets it.
        world.nav.setTargets({});
        desktop.setTrusted(true);
        desktop.setScriptAnswer({});
        c.arrange(*this);
        // Starts after arrange, so lines logged while the scene is set up stay out of the exact
        // comparison.
        const testing::LogCapture log;
        NavActions::registerTarget(c.spoken, nav());
        EXPECT_EQ(log.lines(), c.lines);
        const auto stored = world.nav.all();
        if (c.stored) {
            EXPECT_EQ(stored, std::vector<NavTarget>{*c.stored});
        } else {
            EXPECT_TRUE(stored.empty());
        }
    }
}

TEST_F(NavActionsTest, RegisteringAgainReplacesTheTargetAndItsTmuxWindow) {
    // "Build" and "build" count as one name. The old tmux window "3" belonged to the replaced
    // terminal session and must not survive in the new Notes target.
    world.nav.setTargets({target("Build", "itermTab", kITerm, "old", "3")});
    const auto seq = speechStart.begin(kNotes);
    speechStart.fillAsync(seq, "Plans", std::nullopt);
    NavActions::registerTarget("build", nav());
    EXPECT_EQ(world.nav.all(), std::vector<NavTarget>{target("build", "windowTitle", kNotes, "Plans")});
}

// ---- Going to a target ----

TEST_F(NavActionsTest, GoingToAWindowRaisesItAndSettlesBeforeReporting) {
    // Safari is put forward once and then covered by Terminal, so its return to the front must
    // come from the go-to. Its matching window is listed second for the same reason: only raising
    // it makes it first.
    bringToFront(kSafari);
    desktop.setWindows(kSafari, {"News", "Bank — Statements"});
    bringToFront(kTerminal);
    // The parameter "bank" has to match inside the title "Bank — Statements", so the comparison
    // ignores letter case and accepts part of a title.
    world.nav.setTargets({target("bank", "windowTitle", kSafari, "bank")});
    const testing::LogCapture log;
    auto result = startGoto("go to bank");
    pump();
    EXPECT_EQ(tracker.bundleID(), kSafari);
    EXPECT_EQ(desktop.windowsOf(kSafari).front(), "Bank — Statements");
    EXPECT_TRUE(log.containsLine("내비 이동: 창 앞으로 \"Bank — Statements\""));
    // Checks both sides of the delay: 0.01 s before its end the callback is still pending, and the
    // next 0.02 s carries the clock 0.01 s past it.
    advance(NavActions::kGotoSettleSec - 0.01);
    EXPECT_FALSE(result->finished) << "the next text must wait for the new window";
    advance(0.02);
    EXPECT_TRUE(result->finished);
    EXPECT_TRUE(result->moved);
}

// The moved value and the log are separate results. An application brought forward counts as moved
// even when the wanted window or session was not found, and a tmux failure leaves the session step
// and the moved value as they were.
TEST_F(NavActionsTest, GoToOutcomes) {
    struct Case {
        const char* name;
        std::vector<NavTarget> targets;
        std::function<void(NavActionsTest&)> arrange;
        const char* spoken;
        bool moved;
        std::vector<std::string> lines;
        std::vector<std::string> commandLines;
    };
    const Case cases[] = {
        {"no target returns at once", {}, [](NavActionsTest&) {}, "go to nowhere", false,
         {"내비 이동 실패: 등록 대상 없음 (go to nowhere)"}, {}},
        {"window gone: the application is still activated",
         {target("plans", "windowTitle", kNotes, "Plans")},
         [](NavActionsTest& t) { t.desktop.launch(kNotes, false); }, "plans", true,
         {"내비 이동: 제목 일치 창 없음(\"Plans\") — 앱 활성화만"}, {}},
        {"window list unreadable without trust",
         {target("plans", "windowTitle", kNotes, "Plans")},
         [](NavActionsTest& t) {
             t.desktop.launch(kNotes, false);
             t.desktop.setTrusted(false);
         },
         "plans", true, {"내비 이동: 창 목록 조회 실패(com.apple.Notes) — 앱 활성화만"}, {}},
        {"found by its normalised name when the spoken match fails",
         {target("myapp", "app", kNotes)}, [](NavActionsTest&) {}, "my app", true, {}, {}},
        {"application neither running nor installed", {target("ghost", "app", "com.example.Ghost")},
         [](NavActionsTest&) {}, "ghost", false, {"내비 이동: 앱 활성화 실패(번들 URL 없음): com.example.Ghost"}, {}},
        {"terminal session selected, then its tmux window",
         {target("api", "itermTab", kITerm, "api", " 2 ")},
         [](NavActionsTest& t) {
             // The padded tmux window " 2 " must reach both the log and the command line as "2".
             t.desktop.launch(kITerm, false);
             // The key must equal the script the action builds from the parameter "api". The
             // answer "ok" marks the session as found but brings no application forward, and moved
             // is expected to be false here although the session and tmux steps both log success.
             t.answerScripts({{*NavActions::sessionSelectionScript("api"), answered("ok")}});
         },
         "api", false, {"내비 이동: iTerm 탭 선택 \"api\"", "내비 이동: tmux 창 선택 \"2\""},
         {std::string(testing::kToolTmux) + " select-window -t 2"}},
        {"session not found: the terminal is activated and tmux still runs",
         {target("api", "itermTab", kITerm, "api", "logs")},
         [](NavActionsTest& t) {
             t.world.runner.respond = [](const platform::ProcessRequest&) {
                 return testing::RecordingProcessRunner::exited(1);
             };
         },
         "api", true,
         {"내비 이동: iTerm 탭 미발견(\"api\")", "내비 이동: tmux 창 선택 실패(status 1, \"logs\") — 탭 이동은 유지"},
         {std::string(testing::kToolTmux) + " select-window -t logs"}},
        {"tmux absent keeps the session",
         {target("api", "itermTab", kITerm, "api", "logs")},
         [](NavActionsTest& t) {
             // An empty path stands for tmux not being available: no command is recorded, while
             // the session selection is kept.
             t.tools.tmux.clear();
             t.answerScripts({{*NavActions::sessionSelectionScript("api"), answered("ok")}});
         },
         "api", false,
         {"내비 이동: iTerm 탭 선택 \"api\"", "내비 이동: tmux 실행 불가(미설치 등, \"logs\") — 탭 이동은 유지"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bringToFront(kTerminal);
        world.nav.setTargets(c.targets);
        desktop.setTrusted(true);
        desktop.setScriptAnswer({});
        // A row that fails commands or clears the tmux path would otherwise spoil the rows after
        // it. These resets must come before arrange, or they would wipe out the row's own setup.
        world.runner.respond = nullptr;
        tools.tmux = testing::kToolTmux;
        // Recorded commands pile up over the rows. If one command was recorded before this row,
        // the comparison below starts at index 1 and sees only what this row ran.
        const std::size_t requestsBefore = commandLines().size();
        c.arrange(*this);
        const testing::LogCapture log;
        auto result = startGoto(c.spoken);
        pump();
        advance(NavActions::kGotoSettleSec);
        EXPECT_TRUE(result->finished);
        EXPECT_EQ(result->moved, c.moved);
        EXPECT_EQ(log.lines(), c.lines);
        const auto lines = commandLines();
        EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(requestsBefore), lines.end()),
                  c.commandLines);
    }
}

// A Linux terminal has no session a script could select: the window of the terminal whose
// title holds the tab's title comes forward, then tmux chooses its window.
TEST_F(NavActionsTest, OnALinuxDesktopATerminalTabRaisesTheTerminalWindowOfThatTitle) {
    platform::LinuxSystemControls controls;
    // Receives the address of a local object, hence the reset to null as soon as the go-to has
    // settled; a pointer left installed would dangle once the test returns.
    platform::SystemControls::install(&controls);
    bringToFront(kTerminal);
    desktop.setWindows(kTerminal, {"build — zsh", "api — zsh"});
    bringToFront(kSafari);
    world.nav.setTargets({target("api", "itermTab", kTerminal, "API", "2")});
    const std::size_t requestsBefore = commandLines().size();
    const testing::LogCapture log;
    auto result = startGoto("api");
    pump();
    advance(NavActions::kGotoSettleSec);
    platform::SystemControls::install(nullptr);
    EXPECT_TRUE(result->finished);
    EXPECT_TRUE(result->moved);
    EXPECT_EQ(tracker.bundleID(), kTerminal);
    EXPECT_EQ(desktop.windowsOf(kTerminal).front(), "api — zsh");
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"내비 이동: 창 앞으로 \"api — zsh\"", "내비 이동: tmux 창 선택 \"2\""}));
    const auto lines = commandLines();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(requestsBefore), lines.end()),
              std::vector<std::string>{std::string(testing::kToolTmux) + " select-window -t 2"})
        << "no script is run";
}

TEST_F(NavActionsTest, SessionSelectionScriptEscapesTheParameter) {
    // Unescaped, the quote before hi would end the script's string literal early. Each quote
    // therefore gets a backslash in front of it, and the single backslash becomes two.
    const std::string script = *NavActions::sessionSelectionScript("say \"hi\" \\ now");
    EXPECT_EQ(script,
              "tell application \"iTerm2\"\n"
              "    activate\n"
              "    repeat with w in windows\n"
              "        repeat with t in tabs of w\n"
              "            repeat with s in sessions of t\n"
              "                if (name of s) contains \"say \\\"hi\\\" \\\\ now\" then\n"
              "                    select w\n"
              "                    tell t to select\n"
              "                    return \"ok\"\n"
              "                end if\n"
              "            end repeat\n"
              "        end repeat\n"
              "    end repeat\n"
              "end tell\n"
              "return \"none\"");
    // A line break in the parameter gives no script at all, so a caller has to check the optional
    // before using it.
    EXPECT_EQ(NavActions::sessionSelectionScript("a\nb"), std::nullopt);

    world.nav.setTargets({target("quoted", "itermTab", kITerm, "say \"hi\"")});
    const testing::LogCapture log;
    // No pump follows: the session step runs inside the call, and its line is logged before the
    // call returns.
    startGoto("quoted");
    EXPECT_TRUE(log.containsLine("내비 이동: iTerm 탭 미발견(\"say \"hi\"\")")) << "the log shows it unescaped";
    EXPECT_EQ(NavActions::commandKeystrokeScript('t'),
              "tell application \"System Events\" to keystroke \"t\" using command down");
}

// ---- Ready to type ----

TEST_F(NavActionsTest, LaunchReadySendsKeysOnlyOnceTheApplicationIsInFront) {
    const std::string commandT = NavActions::commandKeystrokeScript('t');
    const std::string commandL = NavActions::commandKeystrokeScript('l');
    bringToFront(kTerminal);
    // Three states matter: empty while the action waits, true once keys were sent, false when it
    // gave up.
    std::optional<bool> finished;
    NavActions::launchReady("Safari", [&finished](bool acted) { finished = acted; }, nav());
    pump();
    EXPECT_EQ(tracker.bundleID(), kSafari) << "opened through the application index";
    EXPECT_TRUE(desktop.scripts().empty()) << "the tracker had not seen it yet";
    advance(NavActions::kFrontmostPollSec);
    EXPECT_EQ(desktop.scripts(), (std::vector<std::string>{commandT, commandL}));
    EXPECT_EQ(finished, true);

    // Safari neither known to the index nor to the desktop: it never comes forward.
    world.source.setApplicationFolders({});
    // An index without folders cannot resolve the name. The copied services hold only its address,
    // so this object has to outlive both delayed launches below.
    InstalledApps empty{&world.source};
    NavActions::Services services = nav();
    services.apps = &empty;
    const std::size_t scriptsBefore = desktop.scripts().size();
    bringToFront(kTerminal);
    const testing::LogCapture log;
    finished.reset();
    NavActions::launchReady("safari", [&finished](bool acted) { finished = acted; }, services);
    pump();
    // Without an index entry the action falls back to the open command, and the spoken "safari" is
    // passed on as "Safari".
    EXPECT_EQ(commandLines().back(), "/usr/bin/open -a Safari");
    advance(NavActions::kFrontmostWaitSec - 0.05);
    EXPECT_FALSE(finished.has_value());
    advance(0.05);
    EXPECT_EQ(finished, false) << "no keys went out: nothing was made ready";
    EXPECT_EQ(desktop.scripts().size(), scriptsBefore) << "no keystroke may land in the terminal";
    EXPECT_EQ(log.linesStartingWith("내비 준비"),
              (std::vector<std::string>{"내비 준비: Safari 활성화 확인 실패 — ⌘T/⌘L 생략(오입력 방지)",
                                        "내비 준비 실행(launchReady): safari"}));

    // It comes forward after 0.2 s: the keys go out at the next poll.
    finished.reset();
    NavActions::launchReady("Safari", [&finished](bool acted) { finished = acted; }, services);
    pump();
    advance(0.2);
    EXPECT_EQ(desktop.scripts().size(), scriptsBefore);
    // The application arrives 0.2 s into the wait and is noticed at the next poll. The count then
    // grows by two: one script for ⌘T and one for ⌘L.
    bringToFront(kSafari);
    advance(NavActions::kFrontmostPollSec);
    EXPECT_EQ(finished, true);
    EXPECT_EQ(desktop.scripts().size(), scriptsBefore + 2);
}

TEST_F(NavActionsTest, LaunchReadyScriptsAndTheirKeystrokeFallbacks) {
    struct Case {
        const char* name;
        const char* app;
        bool scriptFails;
        std::vector<std::string> scripts;
    };
    const std::string commandN = NavActions::commandKeystrokeScript('n');
    // Application names are matched without regard to case, as "mail" and "MAIL" show. Where an
    // application's own script fails, the list must hold both attempts in order: first the script,
    // then the ⌘N keystroke.
    const Case cases[] = {
        {"new note by script", "notes", false, {NavActions::kNewNoteScript}},
        {"new note by keystroke when the script fails", "Notes", true, {NavActions::kNewNoteScript, commandN}},
        {"new document", "TextEdit", false, {commandN}},
        {"new message by script", "mail", false, {NavActions::kNewMessageScript}},
        {"new message by keystroke", "MAIL", true, {NavActions::kNewMessageScript, commandN}},
        {"any other application is only opened", "Terminal", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bringToFront(kSafari);
        const std::size_t before = desktop.scripts().size();
        // Copied because the desktop outlives the table: the stored answer function must not refer
        // to a row that is gone.
        const bool fails = c.scriptFails;
        desktop.setScriptAnswer([fails](const std::string& source) {
            // Only scripts without a keystroke fail, so the fallback itself succeeds.
            const bool keystroke = source.find("keystroke") != std::string::npos;
            return fails && !keystroke ? failed() : answered("");
        });
        const testing::LogCapture log;
        bool finished = false;
        NavActions::launchReady(c.app, [&finished](bool) { finished = true; }, nav());
        pump();
        advance(NavActions::kFrontmostPollSec);
        EXPECT_TRUE(finished);
        const auto scripts = desktop.scripts();
        EXPECT_EQ(std::vector<std::string>(scripts.begin() + static_cast<std::ptrdiff_t>(before), scripts.end()),
                  c.scripts);
        EXPECT_EQ(log.lines().back(), std::string("내비 준비 실행(launchReady): ") + c.app);
    }
}

// ---- Messenger ----

class KakaoOpenTest : public NavActionsTest {
protected:
    void installMessenger(const char* bundleID) {
        platform::InstalledApplication app;
        app.bundleID = bundleID;
        app.name = "KakaoTalk";
        app.url = "/Applications/KakaoTalk.app";
        desktop.installApplication(std::move(app));
    }
    // kakaoOpen takes the typer by reference and types only after several delays, so the fixture
    // holds it for the whole test.
    std::shared_ptr<TextTyper> typer = TextTyper::create();
};

TEST_F(KakaoOpenTest, SearchesTheNameOnlyOnceTheMessengerIsInFront) {
    installMessenger("com.kakao.KakaoTalkMac");  // the store build counts as the messenger too
    bringToFront(kTerminal);
    const testing::LogCapture log;
    bool finished = false;
    NavActions::kakaoOpen(" 엄마 ", *typer, [&finished](bool) { finished = true; });
    pump();
    EXPECT_EQ(tracker.bundleID(), "com.kakao.KakaoTalkMac");
    advance(NavActions::kFrontmostPollSec);  // the first poll sees it in front
    // The search delay is counted from the poll that saw the messenger, not from the call. Just
    // short of it no script has run; the last 0.01 s releases ⌘F.
    advance(NavActions::kKakaoSearchDelaySec - 0.01);
    EXPECT_TRUE(desktop.scripts().empty());
    advance(0.01);
    EXPECT_EQ(desktop.scripts(), std::vector<std::string>{NavActions::commandKeystrokeScript('f')});
    // Covers the pause before typing, the typing and the pause before Enter in one step. The
    // trimmed name must then reach the messenger as a single submit, and Terminal must have
    // received nothing.
    advance(NavActions::kKakaoTypeDelaySec + 1.2 + NavActions::kKakaoEnterDelaySec + 0.1);
    EXPECT_TRUE(finished);
    EXPECT_EQ(desktop.submits("com.kakao.KakaoTalkMac"), std::vector<std::string>{"엄마"});
    EXPECT_EQ(desktop.text(kTerminal), "");
    EXPECT_TRUE(log.containsLine("카톡 이동(β): \"엄마\" 검색·열기 시도(결과 확인 없음)"));
}

TEST_F(KakaoOpenTest, TypesNothingWhenTheMessengerStaysBehind) {
    installMessenger("com.kakao.KakaoTalk");
    bringToFront(kTerminal);
    const testing::LogCapture log;
    bool finished = false;
    NavActions::kakaoOpen("엄마", *typer, [&finished](bool) { finished = true; });
    // Terminal is activated both before and after pump, because the messenger's own activation may
    // take effect in between; the polls must not find it in front.
    desktop.activateBundle(kTerminal);  // something else takes the front before the messenger shows
    pump();
    desktop.activateBundle(kTerminal);
    pump();
    // Runs past the end of the wait, so that a late keystroke or Enter would have time to show up
    // in the checks below.
    advance(NavActions::kFrontmostWaitSec + 2.0);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(desktop.scripts().empty());
    EXPECT_EQ(desktop.text(kTerminal), "");
    EXPECT_EQ(desktop.returnPresses(), 0);
    EXPECT_TRUE(log.containsLine("카톡 이동(β): 메신저 활성화 확인 실패 — 검색·입력 생략(오입력 방지)"));
}

TEST_F(KakaoOpenTest, BlankNameOrUnknownMessengerOnlyLogs) {
    const testing::LogCapture log;
    // A counter instead of a flag shows that each refused call reports once: a blank name and a
    // messenger that is not installed both end the action, but neither leaves its caller waiting.
    int finished = 0;
    NavActions::kakaoOpen(" \t", *typer, [&finished](bool) { ++finished; });
    NavActions::kakaoOpen("엄마", *typer, [&finished](bool) { ++finished; });
    pump();
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"카톡 이동 무시: 빈 이름",
                                                     "내비 이동: 앱 활성화 실패(번들 URL 없음): com.kakao.KakaoTalk"}));
}

// ---- Captures ----

TEST_F(NavActionsTest, SpeechStartCaptureFillsOnlyItsOwnSnapshot) {
    bringToFront(kSafari);
    desktop.setWindows(kSafari, {"Docs"});
    const auto first = speechStart.begin(kSafari);
    NavActions::captureSpeechStartSnapshot(first, kSafari, nav());
    EXPECT_EQ(speechStart.snapshot(), (SpeechStartNav::Snapshot{kSafari, "Docs", std::nullopt}));

    // Both captures name the same application, so the bundle id cannot tell them apart. A session
    // name delivered under the older number is discarded, and the field stays empty until the
    // newer number delivers it.
    const auto older = speechStart.begin(kITerm);
    const auto newer = speechStart.begin(kITerm);
    answerScripts({{NavActions::kSessionNameScript, answered("deploy")}});
    NavActions::captureSpeechStartSnapshot(older, kITerm, nav());
    EXPECT_EQ(speechStart.snapshot(), (SpeechStartNav::Snapshot{kITerm, std::nullopt, std::nullopt}));
    NavActions::captureSpeechStartSnapshot(newer, kITerm, nav());
    EXPECT_EQ(speechStart.snapshot(), (SpeechStartNav::Snapshot{kITerm, std::nullopt, "deploy"}));
}

// Reads what is in front without a speech-start capture. A browser window gives "windowTitle" and
// a terminal session gives "itermTab"; when the title or session name is missing, both drop to
// "app" with an empty parameter instead of a half-filled target.
TEST_F(NavActionsTest, LiveCaptureNamesTheKindInFront) {
    using Captured = NavActions::CapturedWindow;
    bringToFront(kSafari);
    desktop.setWindows(kSafari, {"Docs"});
    EXPECT_EQ(NavActions::captureFrontmostLive(), (Captured{"windowTitle", kSafari, "Docs"}));
    desktop.setWindows(kSafari, {});
    EXPECT_EQ(NavActions::captureFrontmostLive(), (Captured{"app", kSafari, ""}));
    bringToFront(kITerm);
    answerScripts({{NavActions::kSessionNameScript, answered("deploy")}});
    EXPECT_EQ(NavActions::captureFrontmostLive(), (Captured{"itermTab", kITerm, "deploy"}));
    answerScripts({{NavActions::kSessionNameScript, failed()}});
    EXPECT_EQ(NavActions::captureFrontmostLive(), (Captured{"app", kITerm, ""}));
}

}  // namespace
}  // namespace qor
