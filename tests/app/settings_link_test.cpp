/*
 * Clicks on warnings and settings links run through the real opener and process runner, with only
 * the desktop's programs faked, so each click ends either in a recorded command line or in an
 * alert. The fixture swaps both in after the base set-up, and each test decides which programs
 * exist before it launches the shell. Outcomes are read back from the started programs, the alerts
 * and the log.
 */
#include "app/permission_onboarding_controller.h"
#include "platform/process/process_runner.h"
#include "shell_test_support.h"
#include "support/fake_desktop_programs.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

using testing::ShellTest;

// The shell over the desktop's real opener and process runner: what the user sees when a
// warning or an Allow button links to the system settings.
class SettingsLinkTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        platform::URLOpener::install(&desktopOpener);
        platform::ProcessRunner::install(&runner);
    }
    void TearDown() override {
        // The runner was installed by address and is a member of this fixture, so it is taken out
        // before that member is destroyed.
        platform::ProcessRunner::install(nullptr);
        ShellTest::TearDown();
    }

    platform::XdgURLOpener desktopOpener;
    platform::PosixProcessRunner runner;
};

TEST_F(SettingsLinkTest, AWarningClickOpensTheDesktopsOwnPanel) {
    testing::FakeDesktopPrograms programs({"pavucontrol"});
    launch();
    delegate->setWarning(MicWarning::pinnedFallback, true);
    // Capture starts after the launch and the warning, so the exact comparison below sees the
    // click's lines alone.
    testing::LogCapture log;
    delegate->warningClicked();
    EXPECT_EQ(programs.started(), "pavucontrol --tab=4\n");
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(log.lines(), std::vector<std::string>({"시스템 설정(소리 입력) 열기"}));
}

TEST_F(SettingsLinkTest, ARefusedLinkTellsTheUserWhatToDoAndIsNeverLoggedAsOpened) {
    testing::FakeDesktopPrograms programs({});
    std::vector<std::string> help;
    answer = [&](ui::Alert& alert) {
        help.push_back(alert.informativeText);
        return 0;
    };
    launch();
    // Anything the launch raised is dropped here, so help[0] to help[2] line up with the three
    // calls below.
    alerts.clear();
    help.clear();
    delegate->setWarning(MicWarning::silence, true);
    testing::LogCapture log;
    delegate->warningClicked();
    delegate->openMicrophoneSettings();
    delegate->openAccessibilitySettings();
    // This has to be fatal, since a shorter list would make the indexing into help below read past
    // its end.
    ASSERT_EQ(alerts, std::vector<std::string>(3, "The settings could not be opened"));
    EXPECT_NE(help[0].find("input device"), std::string::npos) << help[0];
    EXPECT_NE(help[1].find("microphone is connected"), std::string::npos) << help[1];
    EXPECT_NE(help[2].find("assistive technologies"), std::string::npos) << help[2];
    // The refusal line says 열 수 없음, which does not contain 열기, so it passes this search while the
    // success line of the test above would be caught.
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.find("열기"), std::string::npos) << line;  // no line claims it opened
    }
    const auto lines = log.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "시스템 설정을 열 수 없음: x-apple.systempreferences:com.apple.preference.security?Privacy_Microphone"),
              lines.end());
}

}  // namespace
}  // namespace qor
