#include "output/actions/system_actions.h"

#include "actions_test_support.h"
#include "output/actions/apple_script.h"

#include "support/scoped_env.h"

#include <gtest/gtest.h>

#include <optional>

namespace qor {
namespace {

using testing::RecordingProcessRunner;

class SystemActionsTest : public testing::ActionsTest {
protected:
    std::filesystem::path desktopFolder() const { return home() / "Pictures"; }
};

TEST_F(SystemActionsTest, VolumeSetRunsTheClampedLevelOrNothing) {
    struct Case {
        const char* name;
        std::optional<std::string> level;
        std::optional<std::string> script;
    };
    const Case cases[] = {
        {"above the range", "150", "set volume output volume 100"},
        {"below the range", "-5", "set volume output volume 0"},
        {"explicit plus sign", "+20", "set volume output volume 20"},
        {"inside the range", "42", "set volume output volume 42"},
        {"letters", "abc", std::nullopt},
        {"empty text", "", std::nullopt},
        {"no argument", std::nullopt, std::nullopt},
        {"sign alone", "-", std::nullopt},
        {"blank inside", "4 2", std::nullopt},
        {"overflowing number", "99999999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = desktop.scripts().size();
        const testing::LogCapture log;
        VolumeAction::set(c.level);
        const auto scripts = desktop.scripts();
        if (c.script) {
            ASSERT_EQ(scripts.size(), before + 1);
            EXPECT_EQ(scripts.back(), *c.script);
        } else {
            EXPECT_EQ(scripts.size(), before);
            EXPECT_TRUE(log.lines().empty());
        }
    }
}

TEST_F(SystemActionsTest, BrightnessPressesTheKeyEveryTimeEvenAfterAFailure) {
    int runs = 0;
    desktop.setScriptAnswer([&runs](const std::string&) {
        platform::AppleScriptResult result;
        result.compiled = true;
        result.succeeded = ++runs != 1;  // the first press fails
        if (!result.succeeded) result.errorDescription = "not allowed assistive access";
        return result;
    });
    const testing::LogCapture log;
    BrightnessAction::simulateKey(145, 3);
    const std::string press = "tell application \"System Events\" to key code 145";
    EXPECT_EQ(desktop.scripts(), (std::vector<std::string>{press, press, press}));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"AppleScript 오류: not allowed assistive access"});
}

TEST_F(SystemActionsTest, ProgramsGetExactArgumentVectors) {
    const std::string shot = (desktopFolder() / "screenshot_20250307_140509.png").string();
    const std::string second = (desktopFolder() / "screenshot_20250307_140509-2.png").string();
    struct Case {
        const char* name;
        std::function<bool()> run;
        const char* commandLine;
    };
    const Case cases[] = {
        {"full screenshot", [] { return ScreenshotAction::full(); }, "/usr/sbin/screencapture {shot}"},
        {"region screenshot", [] { return ScreenshotAction::region(); }, "/usr/sbin/screencapture -i {second}"},
        {"siri", [] { return SystemAction::openSiri(); }, "/usr/bin/open -a Siri"},
        {"open fallback keeps the name as one argument", [] { return AppAction::openFallback("Visual \"Studio\" Code"); },
         "/usr/bin/open -a Visual \"Studio\" Code"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = world.runner.recorded().size();
        EXPECT_TRUE(c.run());
        const auto requests = world.runner.recorded();
        ASSERT_EQ(requests.size(), before + 1);
        std::string expected = c.commandLine;
        if (const auto at = expected.find("{shot}"); at != std::string::npos) expected.replace(at, 6, shot);
        if (const auto at = expected.find("{second}"); at != std::string::npos) expected.replace(at, 8, second);
        EXPECT_EQ(commandLines().back(), expected);
        if (std::string(c.name) == "open fallback keeps the name as one argument") {
            EXPECT_EQ(requests.back().arguments, (std::vector<std::string>{"-a", "Visual \"Studio\" Code"}));
        }
    }
}

TEST_F(SystemActionsTest, AnAbsentProgramIsACleanFalseWithOneLine) {
    tools.open.clear();
    tools.screencapture.clear();
    struct Case {
        const char* name;
        std::function<bool()> run;
        const char* line;
    };
    const Case cases[] = {
        {"screenshot", [] { return ScreenshotAction::full(); }, "스크린샷 실패: not found"},
        {"siri", [] { return SystemAction::openSiri(); }, "시리 실행 오류: not found"},
        {"open fallback", [] { return AppAction::openFallback("Notes"); }, "open -a 실패: not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testing::LogCapture log;
        EXPECT_FALSE(c.run());
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.line});
    }
    EXPECT_TRUE(commandLines().empty()) << "nothing was started";
}

TEST_F(SystemActionsTest, FailedProgramsLogTheirStatus) {
    struct Case {
        const char* name;
        platform::ProcessResult answer;
        std::function<bool()> run;
        const char* line;
    };
    const Case cases[] = {
        {"open exits non-zero", RecordingProcessRunner::exited(1), [] { return AppAction::openFallback("Nope"); },
         "open -a 실패(Nope): 코드 1"},
        {"open cannot start", RecordingProcessRunner::missing("Permission denied"),
         [] { return AppAction::openFallback("Nope"); }, "open -a 실패: Permission denied"},
        {"siri exits non-zero", RecordingProcessRunner::exited(2), [] { return SystemAction::openSiri(); },
         "시리 실행 실패(open -a Siri 코드 2)"},
        {"screencapture cannot start", RecordingProcessRunner::missing("Exec format error"),
         [] { return ScreenshotAction::region(); }, "스크린샷 실패: Exec format error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.runner.respond = [answer = c.answer](const platform::ProcessRequest&) { return answer; };
        const testing::LogCapture log;
        EXPECT_FALSE(c.run());
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.line});
    }
}

TEST_F(SystemActionsTest, ScreenshotsWithinOneSecondNeverShareAName) {
    const std::filesystem::path first = ScreenshotAction::screenshotPath();
    EXPECT_EQ(first, desktopFolder() / "screenshot_20250307_140509.png");
    EXPECT_EQ(ScreenshotAction::screenshotPath(), desktopFolder() / "screenshot_20250307_140509-2.png")
        << "the first file need not exist yet";
    testing::writeText(desktopFolder() / "screenshot_20250307_140509-3.png", "earlier");
    EXPECT_EQ(ScreenshotAction::screenshotPath(), desktopFolder() / "screenshot_20250307_140509-4.png")
        << "a file already on disk is never overwritten";
    advance(1.0);
    EXPECT_EQ(ScreenshotAction::screenshotPath(), desktopFolder() / "screenshot_20250307_140510.png");
    testing::writeText(desktopFolder() / "screenshot_20250307_140511.png", "user's own");
    advance(1.0);
    EXPECT_EQ(ScreenshotAction::screenshotPath(), desktopFolder() / "screenshot_20250307_140511-2.png");
    EXPECT_EQ(testing::readText(desktopFolder() / "screenshot_20250307_140511.png"), "user's own");
}

TEST_F(SystemActionsTest, ScreenshotsGoToThePicturesFolderTheDesktopNames) {
    struct Case {
        const char* name;
        const char* userDirs;  // nullptr: no user-dirs.dirs
        std::filesystem::path expected;
    };
    const Case cases[] = {
        {"no user-dirs.dirs", nullptr, home() / "Pictures"},
        {"a folder under home", "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", home() / "Bilder"},
        {"an absolute folder", "XDG_PICTURES_DIR=\"/srv/shots\"\n", "/srv/shots"},
        {"a folder the user turned off", "XDG_PICTURES_DIR=\"$HOME\"\n", home() / "Pictures"},
        {"no pictures line", "XDG_MUSIC_DIR=\"$HOME/Musik\"\n", home() / "Pictures"},
    };
    const testing::ScopedEnv config("XDG_CONFIG_HOME", (home() / "cfg").string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(home() / "cfg" / "user-dirs.dirs");
        if (c.userDirs) testing::writeText(home() / "cfg" / "user-dirs.dirs", c.userDirs);
        EXPECT_EQ(ScreenshotAction::folder(), c.expected);
        EXPECT_EQ(ScreenshotAction::screenshotPath().parent_path(), c.expected);
    }
}

TEST_F(SystemActionsTest, OpenUsesTheWorkspaceAndFallsBackToOpenOnce) {
    const testing::LogCapture log;
    AppAction::open("Notes", std::filesystem::path("/System/Applications/Notes.app"));
    pump();
    EXPECT_EQ(tracker.bundleID(), "com.apple.Notes");
    EXPECT_TRUE(commandLines().empty());

    desktop.failOpenApplication("The application is damaged.");
    AppAction::open("Mail", std::filesystem::path("/System/Applications/Mail.app"));
    pump();
    EXPECT_TRUE(log.containsLine("NSWorkspace 앱 실행 실패(Mail): The application is damaged. — open -a 폴백"));
    EXPECT_EQ(commandLines(), std::vector<std::string>{"/usr/bin/open -a Mail"});

    desktop.failOpenApplication(std::nullopt);
    AppAction::open("Ghost", std::nullopt);
    EXPECT_EQ(commandLines().back(), "/usr/bin/open -a Ghost") << "without a location straight to open -a";
}

TEST_F(SystemActionsTest, QuitEscapesTheNameAndFallsBackToMatchingApplications) {
    struct Case {
        const char* name;
        std::string spoken;
        std::optional<std::string> script;
    };
    const Case cases[] = {
        {"plain", "Notes", "tell application \"Notes\" to quit"},
        {"double quote and backslash", "My \"App\\", "tell application \"My \\\"App\\\\\" to quit"},
        {"control character refused", "Notes\"\ndo shell script \"x", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = desktop.scripts().size();
        AppAction::quit(c.spoken);
        const auto scripts = desktop.scripts();
        if (c.script) {
            ASSERT_EQ(scripts.size(), before + 1);
            EXPECT_EQ(scripts.back(), *c.script);
        } else {
            EXPECT_EQ(scripts.size(), before);
        }
    }

    desktop.setScriptAnswer([](const std::string&) {
        platform::AppleScriptResult failed;
        failed.compiled = true;
        failed.errorDescription = "Application isn't running.";
        return failed;
    });
    const auto notes = desktop.launch("com.apple.Notes");
    const auto iterm = desktop.launch("com.googlecode.iterm2");
    const testing::LogCapture log;
    AppAction::quit("NOTES");
    AppAction::quit("iterm");  // the bundle's file name, not its localised name
    EXPECT_EQ(desktop.terminateRequests(), (std::vector<int>{notes.pid, iterm.pid}));
    AppAction::quit("Ghost App");
    EXPECT_TRUE(log.containsLine("앱 종료 실패: 실행 중인 'Ghost App' 을 찾지 못함"));
    AppAction::quit(std::nullopt);
    EXPECT_EQ(desktop.terminateRequests().size(), 2u);
}

TEST_F(SystemActionsTest, ScriptErrorsAreLoggedAndCompileFailuresAreSilent) {
    struct Case {
        const char* name;
        platform::AppleScriptResult answer;
        bool ran;
        std::vector<std::string> lines;
    };
    platform::AppleScriptResult ok;
    ok.compiled = ok.succeeded = true;
    platform::AppleScriptResult runError;
    runError.compiled = true;
    runError.errorDescription = "{NSAppleScriptErrorNumber = -1743}";
    platform::AppleScriptResult notCompiled;
    const Case cases[] = {
        {"success", ok, true, {}},
        {"run error", runError, false, {"AppleScript 오류: {NSAppleScriptErrorNumber = -1743}"}},
        {"compile failure", notCompiled, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop.setScriptAnswer([answer = c.answer](const std::string&) { return answer; });
        const testing::LogCapture log;
        EXPECT_EQ(runAppleScript("beep"), c.ran);
        EXPECT_EQ(log.lines(), c.lines);
    }
}

}  // namespace
}  // namespace qor
