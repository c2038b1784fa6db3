// Spoken commands from the parser through the dispatcher to the system and navigation actions
// on the simulated desktop, with the shipped command files.
#include "actions_test_support.h"
#include "output/actions/nav_actions.h"
#include "output/actions/system_command_actions.h"
#include "output/command_dispatcher.h"
#include "output/text_typer.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

constexpr const char* kNotes = "com.apple.Notes";
constexpr const char* kTerminal = "com.apple.Terminal";

// Joins the real parser, dispatcher, actions and typer on top of the simulated desktop, so a test
// can start from a spoken sentence or from a ready Command.
class SpokenActionsTest : public testing::ActionsTest {
public:
    // Builds a dispatcher whose parser works in the given language. It shares the fixture's typer
    // and is given the front application tracker by pointer, so it must not outlive the fixture.
    std::shared_ptr<CommandDispatcher> dispatcherFor(const std::string& language) {
        Settings settings;
        settings.language = language;
        CommandDispatcher::Services services;
        services.parser = world.services();
        services.actions = SystemCommandActions::create(nav());
        services.frontmost = &tracker;
        return CommandDispatcher::create(typer, settings, services);
    }

    std::shared_ptr<TextTyper> typer = TextTyper::create();
};

TEST_F(SpokenActionsTest, OpenCommandsReachTheDesktopInEnglishAndKorean) {
    struct Case {
        const char* name;
        const char* language;
        const char* spoken;
        const char* ranLine;
        // The scripts this row alone should add, in order; empty when opening the application is
        // all that happens.
        std::vector<std::string> scripts;
    };
    const Case cases[] = {
        {"English open", "en", "hey computer, open Notes", "명령 실행: app.launch (Notes)", {}},
        {"Korean open", "ko", "컴퓨터야 메모 열어", "명령 실행: app.launch (Notes)", {}},
        {"English new note", "en", "hey computer new note", "명령 실행: app.launchReady (notes)",
         {NavActions::kNewNoteScript}},
        {"Korean new note", "ko", "헤이 컴퓨터 새 메모", "명령 실행: app.launchReady (notes)", {NavActions::kNewNoteScript}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts another application in front for each row. Otherwise Notes would still be there
        // from the row before and the check on the tracker would prove nothing.
        bringToFront(kTerminal);
        // The desktop collects scripts over all rows, so the size is noted here and only what
        // comes after it is compared.
        const std::size_t scriptsBefore = desktop.scripts().size();
        auto dispatcher = dispatcherFor(c.language);
        const testing::LogCapture log;
        // The outcome says only that the sentence was taken as a command; the work itself is done
        // by the queue and the clock below.
        const DispatchOutcome outcome = dispatcher->handle(c.spoken, {});
        ASSERT_EQ(outcome.kind, DispatchOutcome::Kind::command);
        pump();
        // The new note rows wait for Notes to be in front before their script is sent. That is
        // checked by polling, so the clock has to move by one poll interval.
        advance(NavActions::kFrontmostPollSec);
        EXPECT_EQ(tracker.bundleID(), kNotes);
        EXPECT_TRUE(commandLines().empty()) << "opened by the workspace, no open -a fallback";
        const auto scripts = desktop.scripts();
        EXPECT_EQ(std::vector<std::string>(scripts.begin() + static_cast<std::ptrdiff_t>(scriptsBefore), scripts.end()),
                  c.scripts);
        EXPECT_TRUE(log.containsLine(c.ranLine));
        EXPECT_FALSE(dispatcher->isWorking());
    }
}

TEST_F(SpokenActionsTest, SystemCommandsRunTheirExactScripts) {
    const std::string brightnessUp = "tell application \"System Events\" to key code 145";
    const std::string brightnessDown = "tell application \"System Events\" to key code 144";
    struct Case {
        const char* name;
        Command command;
        std::vector<std::string> scripts;
    };
    // Fills in only what the system actions need: category, action and, for a few, an argument.
    const auto cmd = [](const char* category, const char* action, std::optional<std::string> argument = std::nullopt) {
        return Command{category, action, std::move(argument), std::nullopt, std::nullopt, "spoken"};
    };
    // Volume stays within 0 to 100. In "volume set" the spoken 150 is cut to 100 before the script
    // is built, while up and down leave the limit to the script: 95 + 10 is set back to 100, and 5
    // - 10 to 0. One brightness command sends its key three times, as three separate scripts.
    const Case cases[] = {
        {"volume up", cmd("volume", "up"),
         {"set curVol to output volume of (get volume settings)\nset newVol to curVol + 10\n"
          "if newVol > 100 then set newVol to 100\nset volume output volume newVol"}},
        {"volume down", cmd("volume", "down"),
         {"set curVol to output volume of (get volume settings)\nset newVol to curVol - 10\n"
          "if newVol < 0 then set newVol to 0\nset volume output volume newVol"}},
        {"mute", cmd("volume", "mute"), {"set volume output muted true"}},
        {"volume set", cmd("volume", "set", "150"), {"set volume output volume 100"}},
        {"brightness up", cmd("brightness", "up"), {brightnessUp, brightnessUp, brightnessUp}},
        {"brightness down", cmd("brightness", "down"), {brightnessDown, brightnessDown, brightnessDown}},
        {"finder window", cmd("finder", "open"),
         {"tell application \"Finder\"\n    activate\n    if (count of windows) = 0 then make new Finder window to home\n"
          "end tell"}},
        {"new folder", cmd("finder", "new_folder"),
         {"tell application \"Finder\"\n    activate\n    set target_folder to (target of front Finder window) as alias\n"
          "    make new folder at target_folder with properties {name:\"새 폴더\"}\nend tell"}},
        {"lock", cmd("system", "lock"),
         {"tell application \"System Events\" to key code 12 using {control down, command down}"}},
        {"dark mode", cmd("system", "dark_mode"),
         {"tell application \"System Events\"\n    tell appearance preferences\n        set dark mode to not dark mode\n"
          "    end tell\nend tell"}},
        {"quit", cmd("app", "quit", "Notes"), {"tell application \"Notes\" to quit"}},
    };
    auto dispatcher = dispatcherFor("en");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = desktop.scripts().size();
        // Goes past the parser, so the rows test the scripts and not the wording of a sentence.
        dispatcher->executeAsync(c.command);
        pump();
        const auto scripts = desktop.scripts();
        EXPECT_EQ(std::vector<std::string>(scripts.begin() + static_cast<std::ptrdiff_t>(before), scripts.end()),
                  c.scripts);
    }

    // From here on each script compiles but is refused, as when the automation permission is
    // missing; succeeded is left unset.
    desktop.setScriptAnswer([](const std::string&) {
        platform::AppleScriptResult denied;
        denied.compiled = true;
        denied.errorDescription = "Not authorized";
        return denied;
    });
    const testing::LogCapture log;
    dispatcher->executeAsync(cmd("system", "lock"));
    dispatcher->executeAsync(cmd("system", "dark_mode"));
    pump();
    // Compares the whole log, so order counts: the script error, the hint for that action, then
    // the line for the executed command, which appears even though the action failed. The second
    // command adds its lines only after the first is done.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "AppleScript 오류: Not authorized",
                               "화면 잠금 실패 — 손쉬운 사용/자동화 권한 확인",
                               "명령 실행: system.lock",
                               "AppleScript 오류: Not authorized",
                               "다크모드 전환 실패 — System Events 자동화 권한 확인",
                               "명령 실행: system.dark_mode",
                           }));
}

class SpokenGotoTest : public SpokenActionsTest {
public:
    SpokenGotoTest() {
        // Launched without being activated, so Terminal runs in the background with a window to go
        // to while Notes stays in front. Text found in Terminal can then only have come after a
        // move.
        desktop.launch(kTerminal, false);
        desktop.setWindows(kTerminal, {"build — zsh"});
        bringToFront(kNotes);
    }

    /// Says the go-to with a rest text and waits for the move and the paste.
    void say(CommandDispatcher& dispatcher) {
        ASSERT_EQ(dispatcher.handle("hey computer go to build and type make test", {}).kind,
                  DispatchOutcome::Kind::command);
        pump();
        // The clock moves in two steps: first the pause after the move, which must pass before
        // typing begins, then the full paste, from lead-in over the held Command-V to the restored
        // pasteboard, with 0.1 s to spare.
        advance(NavActions::kGotoSettleSec);
        advance(TextTyper::pasteLeadIn + TextTyper::commandVHold + TextTyper::restoreDelay + 0.1);
    }
};

TEST_F(SpokenGotoTest, TheRestIsTypedIntoTheTargetAfterTheMove) {
    // The target looks for "build" in the window title, which the "build — zsh" window contains.
    world.nav.setTargets({NavTarget{"build", "windowTitle", kTerminal, "build", std::nullopt}});
    auto dispatcher = dispatcherFor("en");
    const testing::LogCapture log;
    say(*dispatcher);
    EXPECT_EQ(tracker.bundleID(), kTerminal);
    EXPECT_EQ(desktop.text(kTerminal), "make test");
    EXPECT_EQ(desktop.text(kNotes), "");
    EXPECT_TRUE(log.containsLine("명령 실행: nav.goto (build)"));
}

TEST_F(SpokenGotoTest, TheRestIsDroppedWhenTheMoveFailed) {
    // No such application is installed or running, so the move fails and Notes stays in front.
    world.nav.setTargets({NavTarget{"build", "app", "com.example.Gone", "", std::nullopt}});
    auto dispatcher = dispatcherFor("en");
    const testing::LogCapture log;
    say(*dispatcher);
    EXPECT_EQ(desktop.text(kNotes), "") << "typed into whatever stayed in front";
    EXPECT_TRUE(log.containsLine("내비 이동 실패 — 나머지 텍스트 입력 생략"));
    // The command line is logged even when the move fails, so it does not prove success; the line
    // before it does the telling.
    EXPECT_TRUE(log.containsLine("명령 실행: nav.goto (build)"));
}

TEST_F(SpokenGotoTest, TheRestIsNeverTypedIntoAnExcludedTarget) {
    world.nav.setTargets({NavTarget{"build", "windowTitle", kTerminal, "build", std::nullopt}});
    auto dispatcher = dispatcherFor("en");
    // True only once Terminal is in front. Notes is there when the sentence is handled, so the
    // text is blocked only if the guard is asked after the move, right before typing.
    dispatcher->excludedTypingGuard = [this] { return tracker.bundleID() == kTerminal; };
    const testing::LogCapture log;
    say(*dispatcher);
    EXPECT_EQ(tracker.bundleID(), kTerminal) << "the move itself still happens";
    EXPECT_EQ(desktop.text(kTerminal), "");
    EXPECT_TRUE(log.containsLine("제외 앱 최전면 — 내비 나머지 텍스트 입력 차단"));
}

}  // namespace
}  // namespace qor
