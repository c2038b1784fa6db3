#include "app/agent_connect_prompt.h"

#include "agent/agent_claude_install.h"
#include "agent/agent_claude_link.h"
#include "support/log_capture.h"
#include "support/test_platform.h"
#include "ui/png_render.h"
#include "ui/ui_application.h"
#include "ui/window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace qor {
namespace {

class AgentConnectPromptTest : public testing::PlatformTest {
protected:
    AgentConnectPromptTest() {
        ui::UIApplication::ensureForTests();
        // Points the search at a directory that does not exist, so a claude installed on the
        // machine does not change the results.
        AgentClaudeInstall::setSearchPath("/nonexistent");
        auto& link = AgentClaudeLink::shared();
        // Reads the member when called, not now, so the path assigned further down is the one
        // returned.
        link.marketplaceLocator = [this] { return marketplace; };
        link.settingsHooks.dismissConnectPrompt = [this] { ++dismissed; };
        link.settingsHooks.enableFeatures = [this] { ++enabled; };
        testing::writeText(home() / "app/integrations/claude-code/.claude-plugin/marketplace.json", "{}");
        marketplace = (home() / "app/integrations/claude-code").string();
    }
    ~AgentConnectPromptTest() override {
        // The prompt goes first, then the hooks: they capture this fixture and must not be called
        // once it is destroyed.
        AgentConnectPrompt::reset();
        AgentClaudeLink::shared().marketplaceLocator = nullptr;
        AgentClaudeLink::shared().settingsHooks = {};
        AgentClaudeInstall::setSearchPath(std::nullopt);
    }
    // Writes a shell script that appends its arguments to $HOME/calls, prints one installed plugin
    // for "plugin list" and exits with installStatus for "plugin install". Other commands end with
    // 0. The file needs its execute bits, or it could not be run as a command.
    void installClaude(int installStatus) {
        const auto cli = home() / ".local/bin/claude";
        testing::writeText(cli, "#!/bin/bash\necho \"$*\" >> \"$HOME/calls\"\n"
                                "[ \"$1 $2\" = 'plugin list' ] && echo '[{\"id\":\"velmora@velmora\",\"version\":\"1.0.0\"}]'\n"
                                "[ \"$1 $2\" = 'plugin install' ] && exit " + std::to_string(installStatus) + "\nexit 0\n");
        ::chmod(cli.c_str(), 0755);
    }
    // Finds a button by its exact visible text and gives nullptr when none matches. A prompt must
    // be open, since current() is dereferenced.
    QPushButton* button(const char* label) {
        for (auto* b : AgentConnectPrompt::current()->window().findChildren<QPushButton*>()) {
            if (b->text() == label) return b;
        }
        return nullptr;
    }

    std::optional<std::string> marketplace;
    int dismissed = 0;
    int enabled = 0;
};

TEST_F(AgentConnectPromptTest, ShowsOneWindowAndLogsIt) {
    testing::LogCapture log;
    AgentConnectPrompt::show();
    AgentConnectPrompt* first = AgentConnectPrompt::current();
    AgentConnectPrompt::show();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(AgentConnectPrompt::current(), first);
    EXPECT_TRUE(first->window().isVisible());
    EXPECT_EQ(first->window().windowTitle(), "Claude Code");
    // The whole log is compared, so the second show() must add no line of its own.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Claude Code 연결 안내 표시"});
    EXPECT_GE(first->window().width(), AgentConnectPrompt::kWidth);
    ASSERT_TRUE(ui::PNGRender::write(first->window(), "/tmp/qor-connect-prompt.png"));
}

TEST_F(AgentConnectPromptTest, EscapeIsLaterAndAnswersTheOffer) {
    AgentConnectPrompt::show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QWidget& window = AgentConnectPrompt::current()->window();
    QApplication::sendEvent(&window, &escape);
    QCoreApplication::processEvents();
    // The window is read before pump(), after which no prompt is current and the reference must
    // not be used.
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(dismissed, 1);
    pump();
    EXPECT_EQ(AgentConnectPrompt::current(), nullptr);
}

TEST_F(AgentConnectPromptTest, ReturnIsConnectWhicheverButtonHasTheFocus) {
    struct Case {
        const char* name;
        const char* focused;  // nullptr: the window itself
        Qt::Key key;
    };
    // Qt gives the main Return key and the keypad's Enter different codes, so each needs a row.
    const Case cases[] = {
        {"Return on the window", nullptr, Qt::Key_Return},
        {"Return while Later has the focus", "Later", Qt::Key_Return},
        {"Enter on the keypad", nullptr, Qt::Key_Enter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture lives through all rows, so the count starts again for each.
        dismissed = 0;
        AgentConnectPrompt::show();
        AgentConnectPrompt& prompt = *AgentConnectPrompt::current();
        QWidget* target = c.focused ? static_cast<QWidget*>(button(c.focused)) : &prompt.window();
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
        // sendEvent delivers straight to the target and returns when it is handled, so the busy
        // state can be checked on the next line.
        QApplication::sendEvent(target, &press);
        EXPECT_TRUE(prompt.isBusy()) << "the connect started";
        EXPECT_TRUE(prompt.window().isVisible());
        pump();
        EXPECT_EQ(dismissed, 1);
        // No claude is installed here, so the failure text proves that the key ran Connect; Later
        // would have closed the window without a result.
        EXPECT_NE(prompt.resultText().find("Couldn’t update Claude Code settings"), std::string::npos);
        // A failed prompt stays open, so it is removed here to give the next row a fresh one.
        AgentConnectPrompt::reset();
    }
}

TEST_F(AgentConnectPromptTest, AFailedConnectShowsTheReasonAndKeepsTheButtons) {
    AgentConnectPrompt::show();
    AgentConnectPrompt& prompt = *AgentConnectPrompt::current();
    button("Connect")->click();
    EXPECT_TRUE(prompt.isBusy());
    // Later is disabled while the connect runs, so the prompt cannot be put off halfway.
    EXPECT_FALSE(button("Later")->isEnabled());
    pump();
    EXPECT_FALSE(prompt.isBusy());
    EXPECT_EQ(prompt.resultText(),
              "Couldn’t update Claude Code settings: Claude Code (the claude command) wasn't found. Install it, then try again.");
    EXPECT_TRUE(button("Connect")->isVisible() && button("Connect")->isEnabled());
    // Trying to connect answers the offer even when it fails, but the features are enabled only on
    // success.
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(enabled, 0);
    ASSERT_TRUE(ui::PNGRender::write(prompt.window(), "/tmp/qor-connect-prompt-failed.png"));
    advance(10);
    EXPECT_NE(AgentConnectPrompt::current(), nullptr);  // stays until the user answers
}

TEST_F(AgentConnectPromptTest, ASuccessfulConnectClosesByItselfAfterFourSeconds) {
    installClaude(0);
    AgentConnectPrompt::show();
    AgentConnectPrompt& prompt = *AgentConnectPrompt::current();
    prompt.connectClicked();
    prompt.connectClicked();  // ignored while the first runs
    pump();
    EXPECT_EQ(prompt.resultText(), "Connected. Applies to Claude Code sessions you open from now on.");
    EXPECT_FALSE(button("Connect")->isVisible());
    EXPECT_FALSE(button("Later")->isVisible());
    EXPECT_EQ(enabled, 1);
    // Each run of the script appends to the file, so a second install would move the last match
    // away from the first.
    EXPECT_EQ(testing::readText(home() / "calls").find("plugin install"), testing::readText(home() / "calls").rfind("plugin install"));
    ASSERT_TRUE(ui::PNGRender::write(prompt.window(), "/tmp/qor-connect-prompt-done.png"));
    // 3.9 s and then 0.2 s more bracket the four-second close without depending on the exact
    // instant.
    advance(3.9);
    EXPECT_NE(AgentConnectPrompt::current(), nullptr);
    advance(0.2);
    EXPECT_EQ(AgentConnectPrompt::current(), nullptr);
}

}  // namespace
}  // namespace qor
