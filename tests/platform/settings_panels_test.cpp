/*
 * Follows a settings URL from lookup to process start. The first test checks which program and
 * arguments a URL gives for a set of installed programs, the second that the opener starts that
 * command through the installed process runner or logs that there is none, and the third that the
 * runner itself tells a failed start from a good one.
 */
#include "platform/desktop/settings_panels.h"
#include "platform/desktop/url_opener.h"
#include "support/fake_desktop_programs.h"
#include "platform/log/log_sink.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <fstream>

namespace qor::platform {
namespace {

// The two privacy URLs differ only after the question mark, so the lookup has to tell the queries
// apart; the Privacy_Camera row below shares their prefix and gets no panel.
const std::string kMicrophone = "x-apple.systempreferences:com.apple.preference.security?Privacy_Microphone";
const std::string kAccessibility = "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";
const std::string kSoundInput = "x-apple.systempreferences:com.apple.Sound-Settings.extension";

TEST(SettingsPanelsTest, EachPaneGoesToTheFirstInstalledPanelOfItsOwn) {
    struct Case {
        std::vector<std::string> installed;
        std::string url;
        std::optional<std::vector<std::string>> command;  // executable, then arguments
    };
    // The order of `installed` does not decide: with pavucontrol listed first, sound input still
    // goes to gnome-control-center.
    const Case cases[] = {
        {{"gnome-control-center", "pavucontrol"}, kMicrophone, {{"gnome-control-center", "microphone"}}},
        {{"pavucontrol"}, kMicrophone, {{"pavucontrol", "--tab=4"}}},
        {{"pavucontrol", "gnome-control-center"}, kSoundInput, {{"gnome-control-center", "sound"}}},
        {{"pavucontrol"}, kSoundInput, {{"pavucontrol", "--tab=4"}}},
        {{"gnome-control-center"}, kAccessibility, {{"gnome-control-center", "universal-access"}}},
        {{"pavucontrol"}, kAccessibility, std::nullopt},  // a mixer has nothing for accessibility
        {{}, kSoundInput, std::nullopt},
        {{"gnome-control-center"}, "x-apple.systempreferences:com.apple.preference.security?Privacy_Camera",
         std::nullopt},
        {{"gnome-control-center"}, "https://example.com/", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url + " with " + std::to_string(c.installed.size()) + " installed");
        testing::FakeDesktopPrograms programs(c.installed);
        const auto panel = desktopSettingsPanel(c.url);
        // Both sides must agree on having a value before `*c.command` is read below.
        ASSERT_EQ(panel.has_value(), c.command.has_value());
        if (!panel) continue;
        std::vector<std::string> command{panel->executable};
        command.insert(command.end(), panel->arguments.begin(), panel->arguments.end());
        EXPECT_EQ(command, *c.command);
    }
}

TEST(SettingsPanelsTest, TheDesktopOpenerStartsThePanelDetachedAndAnswersWhetherItDid) {
    PosixProcessRunner runner;
    // The runner is installed by address and lives on this stack frame, so it is taken out again
    // before the test returns.
    ProcessRunner::install(&runner);
    {
        testing::FakeDesktopPrograms programs({"pavucontrol"});
        XdgURLOpener opener;
        EXPECT_TRUE(opener.open(kMicrophone));
        EXPECT_EQ(programs.started(), "pavucontrol --tab=4\n");
    }
    {
        testing::FakeDesktopPrograms programs({});
        XdgURLOpener opener;
        // Static, so the lambda can use it without a capture; it therefore outlives one run of the
        // test and is cleared first.
        static std::vector<std::string> lines;
        lines.clear();
        const auto previous = setLogSink([](std::string_view line) { lines.emplace_back(line); });
        EXPECT_FALSE(opener.open(kSoundInput));
        setLogSink(nullptr);
        EXPECT_EQ(lines, std::vector<std::string>({"설정 패널 없음: " + kSoundInput}));
    }
    ProcessRunner::install(nullptr);
}

TEST(SettingsPanelsTest, ADetachedStartReportsAProgramThatCannotRun) {
    testing::FakeDesktopPrograms programs({});
    const auto notAProgram = programs.bin() / "broken";
    // The literal is split because a hex escape takes every hex digit that follows, and the E of
    // ELF is one.
    std::ofstream(notAProgram) << "\x7f" "ELF not really";
    // With the execute permission set, the start has to fail on the file's content, not on its
    // mode.
    std::filesystem::permissions(notAProgram, std::filesystem::perms::owner_all);
    PosixProcessRunner runner;
    struct Case {
        std::string executable;
        bool started;
    };
    // /bin/true is the control: without it, a runner that always answered false would pass.
    const Case cases[] = {{"missing-program", false}, {notAProgram.string(), false}, {"/bin/true", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.executable);
        ProcessRequest request;
        request.executable = c.executable;
        EXPECT_EQ(runner.spawnDetached(request), c.started);
    }
}

}  // namespace
}  // namespace qor::platform
