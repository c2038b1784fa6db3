// The real Claude Code CLI in terminal windows of real desktops (xterm on a private X server
// with a window manager, foot on a private sway, konsole on a private KWin with KDE's portal):
// a card reply is typed into the session's window by the application's typer and reaches the
// fake model API as the user's prompt.
#include "agent/agent_terminal_typing.h"
#include "output/text_typer.h"
#include "platform/desktop/atspi_caret.h"
#include "platform/desktop/kwin_windows.h"
#include "platform/desktop/portal_remote_desktop.h"
#include "platform/desktop/simulated_desktop.h"
#include "platform/desktop/top_level_windows.h"
#include "platform/desktop/wayland_desktop.h"
#include "platform/desktop/x11_desktop.h"
#include "real_agent_clis.h"
#include "support/desktop_portals.h"
#include "support/desktop_session.h"
#include "support/wayland_servers.h"
#include "support/x11_real_clients.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace qor {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::shellQuoted;

/// A terminal program on the test's desktop, running the session's command line in its own
/// window. The user's keys come from a keyboard of their own (a typer other than the
/// application's) into the window in front, as a hand at the keyboard types them.
class WindowTerminal final : public testing::UserTerminal {
public:
    using Wait = std::function<bool(const std::function<bool()>&, double)>;
    WindowTerminal(std::vector<std::string> program, std::vector<std::string> environment, Wait wait)
        : program(std::move(program)), environment(std::move(environment)), wait(std::move(wait)) {}

    bool start(const std::string& command, const fs::path& cwd) override {
        std::vector<std::string> argv = program;
        argv.insert(argv.end(), {"sh", "-c", "cd " + shellQuoted(cwd.string()) + " && " + command});
        client = std::make_unique<testing::X11RealClient>(argv, environment);
        // The user types once the window is up and in front, as the desktop shows it.
        return client->running() && wait([this] { return isInFront(); }, 120);
    }
    bool type(const std::string& text) override {
        hands->typeIncremental(text);
        return wait([this] { return !hands->isBusy(); }, 60);
    }
    bool pressReturn() override {
        auto pressed = std::make_shared<std::atomic<bool>>(false);
        hands->pressEnter([pressed] { *pressed = true; });
        return wait([pressed] { return pressed->load(); }, 60);
    }
private:
    bool isInFront() const {
        platform::TopLevelWindows& windows = platform::Desktop::current().topLevelWindows();
        const std::optional<std::uint64_t> active = windows.activeWindow();
        if (!active) return false;
        for (const platform::TopLevelWindow& window : windows.list()) {
            if (window.id != *active) continue;
            // A Wayland toplevel names no process: the terminal's is the only one of its app_id.
            return window.pid == client->pid() || (window.pid == 0 && window.appID == program.front());
        }
        return false;
    }

    std::vector<std::string> program;
    std::vector<std::string> environment;
    Wait wait;
    std::unique_ptr<testing::X11RealClient> client;
    std::shared_ptr<TextTyper> hands = TextTyper::create();
};

/// The bridge with the application's typer wired as the application wires it, on a desktop the
/// case installs; the clock moves on with real time, since the typer's pauses are clock timers.
class RealClaudeWindowTest : public testing::RealClaudeTerminalTest {
protected:
    ~RealClaudeWindowTest() override { platform::Desktop::install(nullptr); }

    bool waitUntil(const std::function<bool()>& done, double seconds) override {
        return testing::pumpAdvancingUntil(platform, done, seconds);
    }
    void useDesktop(platform::Desktop& desktop) {
        platform::Desktop::install(&desktop);
        bridge->setTerminalWindows(AgentTerminalTyping::windowsTypedBy(typer));
    }
    WindowTerminal::Wait waiter() {
        return [this](const std::function<bool()>& done, double seconds) { return waitUntil(done, seconds); };
    }
    /// The case on a terminal whose window is known: the reply typed there, the draft the user
    /// left at the prompt cleared, and the model reading the user's own words.
    void expectTheReplyTypedAsTheUsersPrompt(WindowTerminal& terminal) {
        testing::LogCapture log;
        const std::vector<json> requests = replyOnTheCard(terminal, true, log, "and also ");
        EXPECT_TRUE(log.containsLine("카드 대답 → 터미널에 입력(터미널 창)"));
        expectTheUsersOwnPrompt(requests);
        // The turn the reply began ends with its Stop held again, its window still known (the
        // terminal is now in front, the other window behind it).
        // Its terminal is looked for before its summary is read, and the desktop must still be
        // this one then.
        EXPECT_TRUE(waitUntil([&] { return log.count("에이전트 훅 Stop → 읽기:") == 2; }, 120));
        EXPECT_FALSE(log.contains("세션의 터미널을 몰라")) << "the session's window was found\n" << log.text();
    }

    platform::SimulatedDesktop fallback;
    std::shared_ptr<TextTyper> typer = TextTyper::create();  // the application's
};

TEST_F(RealClaudeWindowTest, InXtermTheReplyIsTypedIntoTheSessionsWindowAsTheUsersOwnPrompt) {
    QOR_REQUIRE_AGENT_CLI(claude, "claude");
    testing::PrivateXServer xserver;
    QOR_REQUIRE_SERVER(xserver);
    testing::PrivateWindowManager manager(xserver.displayName());
    QOR_REQUIRE_SERVER(manager);
    std::unique_ptr<platform::X11Desktop> desktop = platform::X11Desktop::open(fallback, xserver.displayName().c_str());
    ASSERT_NE(desktop, nullptr);
    useDesktop(*desktop);
    // Another application's window beside the terminal, which the reply must not reach.
    testing::X11RealClient other({"xterm", "-T", "other"}, {"LC_ALL=C.UTF-8"});
    ASSERT_NE(other.waitForWindow(xserver.displayName(), 120.0), 0u);
    WindowTerminal terminal({"xterm", "-u8", "-e"}, {"LC_ALL=C.UTF-8"}, waiter());
    expectTheReplyTypedAsTheUsersPrompt(terminal);
    platform::Desktop::install(nullptr);
}

TEST_F(RealClaudeWindowTest, InFootOnSwayTheReplyIsTypedIntoTheSessionsWindowAsTheUsersOwnPrompt) {
    QOR_REQUIRE_AGENT_CLI(claude, "claude");
    testing::PrivateSwayServer sway(testing::Xwayland::off);
    QOR_REQUIRE_SERVER(sway);
    std::unique_ptr<platform::WaylandDesktop> desktop =
        platform::WaylandDesktop::open(fallback, sway.socket().c_str(), nullptr, nullptr);
    ASSERT_NE(desktop, nullptr);
    ASSERT_TRUE(desktop->offers().virtualKeyboard && desktop->offers().foreignToplevels);
    useDesktop(*desktop);
    std::vector<std::string> environment = sway.clientEnvironment();
    environment.push_back("LC_ALL=C.UTF-8");
    WindowTerminal terminal({"foot"}, environment, waiter());
    expectTheReplyTypedAsTheUsersPrompt(terminal);
    platform::Desktop::install(nullptr);
}

// KWin on Wayland lists its windows to no client: the application asks KWin's scripting for
// them, finds konsole's by its process among the hook's ancestors, and types through KDE's
// remote-desktop portal, as it does on a KDE desktop. A suite of its own, so CTest runs it in a
// process of its own: the accessibility reader keeps to the first bus it met.
class RealClaudeKwinWindowTest : public RealClaudeWindowTest {};

TEST_F(RealClaudeKwinWindowTest, InKonsoleOnKwinTheReplyIsTypedIntoTheSessionsWindowAsTheUsersOwnPrompt) {
    QOR_REQUIRE_AGENT_CLI(claude, "claude");
    testing::PrivateDesktopSession session(testing::PortalDesktop::kde);
    QOR_REQUIRE_SERVER(session);
    platform::PortalRemoteDesktop::Options keys;
    keys.busAddress = session.busAddress();
    std::unique_ptr<platform::PortalRemoteDesktop> portal = platform::PortalRemoteDesktop::start(keys);
    platform::PortalRemoteDesktop* const portalKeys = portal.get();
    std::unique_ptr<platform::WaylandDesktop> desktop = platform::WaylandDesktop::open(
        fallback, session.socket().c_str(), std::move(portal), platform::AtspiCaret::connect());
    ASSERT_NE(desktop, nullptr);
    // As the application wires it: the portal presses the paste shortcut of the front window.
    portalKeys->frontPasteKeySource = [paster = desktop.get()] { return paster->frontPasteKey(); };
    ASSERT_FALSE(desktop->offers().foreignToplevels);
    desktop->useKwinWindows(std::make_unique<platform::KwinWindows>(session.busAddress()));
    useDesktop(*desktop);
    std::vector<std::string> environment = session.clientEnvironment();
    environment.insert(environment.end(), {"LC_ALL=C.UTF-8", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"});
    // Another konsole beside the session's, which the reply must not reach.
    testing::X11RealClient other({"konsole", "--separate", "-e", "sh", "-c", "exec sleep 600"}, environment);
    ASSERT_TRUE(waitUntil([&] {
        for (const platform::TopLevelWindow& window : platform::Desktop::current().topLevelWindows().list())
            if (window.pid == other.pid()) return true;
        return false;
    }, 120)) << "KWin lists no window of the other konsole";
    WindowTerminal terminal({"konsole", "--separate", "-e"}, environment, waiter());
    expectTheReplyTypedAsTheUsersPrompt(terminal);
    platform::Desktop::install(nullptr);
}

}  // namespace
}  // namespace qor
