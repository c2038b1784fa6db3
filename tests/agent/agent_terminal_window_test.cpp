// Card replies typed into a real terminal window on a private X server with a window manager:
// the session runs the real hook for its Stop and then reads its next line from the terminal,
// as the agent CLI's prompt does.
#include "agent/agent_terminal_typing.h"
#include "agent_bridge_fixture.h"
#include "output/text_typer.h"
#include "platform/desktop/simulated_desktop.h"
#include "platform/desktop/top_level_windows.h"
#include "platform/desktop/x11_desktop.h"
#include "real_agent_clis.h"
#include "support/desktop_session.h"
#include "support/real_servers.h"
#include "support/test_paths.h"
#include "support/x11_real_clients.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace qor {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::shellQuoted;

std::string fileText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The bridge on its socket with the application's typer wired as the application wires it, on
/// a private X server; the clock moves on with real time, since the typer's pauses are clock
/// timers.
class TerminalWindowReplyTest : public testing::CardReplySocketTest {
protected:
    ~TerminalWindowReplyTest() override { platform::Desktop::install(nullptr); }

    bool waitUntil(const std::function<bool()>& done, double seconds) {
        return testing::pumpAdvancingUntil(platform, done, seconds);
    }
    /// Session s1's command line: its Stop through the real hook, whose output goes to `hookOutput`,
    /// then the next line the terminal gives it into `lineRead`.
    std::string sessionCommand() {
        const json stop = {{"hook_event_name", "Stop"}, {"session_id", "s1"}, {"cwd", "/w/api"},
                           {"last_assistant_message", "Refactored the parser."}};
        std::ofstream(folder / "stop.json") << stop.dump();
        return "VELMORA_AGENT_SOCK=" + shellQuoted(socketPath) + " " + shellQuoted(testing::appExecutable()) +
               " --agent-hook < " + shellQuoted((folder / "stop.json").string()) + " > " +
               shellQuoted(hookOutput.string()) + "; IFS= read -r line; printf '%s' \"$line\" > " +
               shellQuoted(lineRead.string()) + ".part && mv " + shellQuoted(lineRead.string()) + ".part " +
               shellQuoted(lineRead.string()) + "; exec sleep 600";
    }
    /// Whether a window of process `pid` has the keyboard.
    static bool isInFront(pid_t pid) {
        platform::TopLevelWindows& windows = platform::Desktop::current().topLevelWindows();
        const std::optional<std::uint64_t> active = windows.activeWindow();
        for (const platform::TopLevelWindow& window : windows.list()) {
            if (active && window.id == *active) return window.pid == pid;
        }
        return false;
    }

    testing::TempDir folder;
    fs::path hookOutput = folder / "hook-output";
    fs::path lineRead = folder / "line-read";
    platform::SimulatedDesktop fallback;
    std::shared_ptr<TextTyper> typer = TextTyper::create();  // the application's
    std::shared_ptr<TextTyper> hands = TextTyper::create();  // the user's own keyboard
};

// Konsole, a Qt terminal: the draft the user left on the line is cleared and the reply is the
// line the session reads. Qt's clients forget the modifiers held while the server's repeat of a
// key changes, and Control-E Control-U used to reach the line as "eu" before the reply.
TEST_F(TerminalWindowReplyTest, InKonsoleTheReplyReplacesTheDraftOnTheLineTheSessionReads) {
    testing::PrivateXServer xserver;
    QOR_REQUIRE_SERVER(xserver);
    testing::PrivateWindowManager manager(xserver.displayName());
    QOR_REQUIRE_SERVER(manager);
    std::unique_ptr<platform::X11Desktop> desktop = platform::X11Desktop::open(fallback, xserver.displayName().c_str());
    ASSERT_NE(desktop, nullptr);
    platform::Desktop::install(desktop.get());
    bridge->setTerminalWindows(AgentTerminalTyping::windowsTypedBy(typer));
    testing::LogCapture log;

    // On the X server whatever the suite's own Qt platform is (CTest runs it offscreen).
    testing::X11RealClient konsole({"konsole", "-e", "sh", "-c", sessionCommand()}, {"LC_ALL=C.UTF-8", "QT_QPA_PLATFORM=xcb"});
    ASSERT_TRUE(konsole.running());
    ASSERT_TRUE(waitUntil([&] { return bridge->cardReply().state("s1") == CardReplyState::listening; }, 120))
        << log.text();
    EXPECT_FALSE(bridge->cardReply().repliesThroughHookOnly("s1")) << "the session's window was not found";
    ASSERT_TRUE(waitUntil([&] { return isInFront(konsole.pid()); }, 120));
    hands->typeIncremental("and also ");
    ASSERT_TRUE(waitUntil([&] { return !hands->isBusy(); }, 60));

    EXPECT_TRUE(bridge->cardReply().submit("s1", "Please add a unit test."));
    ASSERT_TRUE(waitUntil([&] { return fs::exists(lineRead); }, 120)) << log.text();
    EXPECT_EQ(fileText(lineRead), "Please add a unit test.");
    EXPECT_TRUE(log.containsLine("카드 대답 → 터미널에 입력(터미널 창)")) << log.text();
    EXPECT_EQ(fileText(hookOutput), "") << "the Stop ended without the reply as hook feedback";
}

}  // namespace
}  // namespace qor
