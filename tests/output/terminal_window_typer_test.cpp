#include "output/terminal_window_typer.h"

#include "output/text_typer.h"
#include "platform/desktop/simulated_desktop.h"
#include "platform/process/process_tree.h"
#include "support/real_servers.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <memory>

extern char** environ;

namespace qor {
namespace {

using platform::TopLevelWindow;

TEST(TerminalWindowTyperTest, FindsTheWindowOfTheFirstAncestorThatOwnsOneAndOnlyWhereItRunsOneSession) {
    // The hook's parents up to the terminal: a shell, the CLI, then the terminal itself.
    const TerminalProcess sh{300, "sh", 1}, cli{200, "node", 3};
    const TopLevelWindow xterm{0x1a00003, 100, "XTerm", "claude"};
    const TopLevelWindow otherXterm{0x1c00003, 101, "XTerm", "bash"};
    const TopLevelWindow foot{7, 0, "foot", "claude"};
    const TopLevelWindow otherFoot{8, 0, "foot", "~"};
    struct Case {
        const char* name;
        std::vector<TerminalProcess> chain;
        std::vector<TopLevelWindow> windows;
        std::optional<std::uint64_t> hint;
        std::optional<std::uint64_t> expected;
    };
    const Case cases[] = {
        {"an X11 terminal by its process", {sh, cli, {100, "xterm", 1}, {50, "openbox", 4}}, {otherXterm, xterm},
         std::nullopt, xterm.id},
        {"a Wayland terminal by its app_id", {sh, cli, {100, "foot", 1}}, {foot}, std::nullopt, foot.id},
        {"two windows of the app_id: none is known to be ours", {sh, cli, {100, "foot", 1}}, {foot, otherFoot},
         std::nullopt, std::nullopt},
        {"a terminal of several sessions (tabs, a server's windows)", {sh, cli, {100, "xterm", 2}}, {xterm},
         std::nullopt, std::nullopt},
        {"several windows of one session's process, the one it names",
         {sh, cli, {100, "xterm", 1}}, {xterm, {0x1a00009, 100, "XTerm", "menu"}}, xterm.id, xterm.id},
        {"several windows of one session's process, none named", {sh, cli, {100, "xterm", 1}},
         {xterm, {0x1a00009, 100, "XTerm", "menu"}}, std::nullopt, std::nullopt},
        {"a named window that is not the terminal's", {sh, cli, {100, "xterm", 1}}, {xterm, otherXterm}, otherXterm.id,
         xterm.id},
        {"no ancestor with a window (ssh, a console)", {sh, cli, {90, "sshd", 1}}, {xterm, foot}, std::nullopt,
         std::nullopt},
        {"the first ancestor with a window decides (an editor running the terminal)",
         {sh, cli, {150, "code", 9}, {100, "xterm", 1}}, {{0x2000001, 150, "Code", "proj"}, xterm}, std::nullopt,
         std::nullopt},
        {"an editor's terminal panel: the editor's document may have the keyboard",
         {sh, cli, {150, "kate", 1}}, {{0x2000001, 150, "kate", "main.cpp — Kate"}, xterm}, std::nullopt, std::nullopt},
        {"a terminal known by its window's class where its program is named otherwise",
         {sh, cli, {100, "gnome-terminal-", 1}}, {{0x2000001, 100, "Gnome-terminal", "claude"}}, std::nullopt,
         0x2000001u},
        {"no chain", {}, {xterm}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<TopLevelWindow> found = TerminalWindowTyper::windowFor(c.chain, c.windows, c.hint);
        EXPECT_EQ(found ? std::optional<std::uint64_t>(found->id) : std::nullopt, c.expected);
    }
}

TEST(TerminalWindowTyperTest, ReadsTheChainAsTheMachineHasItAndStopsWhereAParentChanged) {
    const int self = static_cast<int>(::getpid());
    const std::vector<int> ancestors = platform::ProcessTree::ancestorsOf(self);
    ASSERT_FALSE(ancestors.empty());
    std::vector<int> chain = {self};
    chain.insert(chain.end(), ancestors.begin(), ancestors.end());
    const std::vector<TerminalProcess> read = TerminalWindowTyper::readChain(chain);
    ASSERT_EQ(read.size(), chain.size());
    EXPECT_EQ(read.front().pid, self);
    EXPECT_EQ(read.front().program, "qor_output_tests");
    EXPECT_EQ(read.front().children, 0);
    EXPECT_GE(read[1].children, 1) << "this process is its parent's child";

    // A process whose number is not the parent the hook saw: nothing above it is read.
    const std::vector<TerminalProcess> cut = TerminalWindowTyper::readChain({self, self});
    EXPECT_EQ(cut.size(), 1u);
    EXPECT_TRUE(TerminalWindowTyper::readChain({0x3ffffffe}).empty()) << "a process that is gone";
}

/// The simulated desktop with one terminal window, whose activation the case decides: the
/// window manager gives it the keyboard, never does, or another window takes it back once
/// `takenAfterKeys` key events have reached the desktop.
class WindowedDesktop final : public platform::Desktop, public platform::TopLevelWindows {
public:
    platform::Workspace& workspace() override { return base.workspace(); }
    platform::Pasteboard& pasteboard() override { return base.pasteboard(); }
    platform::KeyboardEvents& keyboard() override { return base.keyboard(); }
    platform::Accessibility& accessibility() override { return base.accessibility(); }
    platform::AppleScriptHost& appleScript() override { return base.appleScript(); }
    platform::TopLevelWindows& topLevelWindows() override { return *this; }

    std::vector<TopLevelWindow> list() override { return {terminal, {kOther, 1, "Firefox", "web"}}; }
    std::optional<std::uint64_t> topLevelOf(std::uint64_t window) override { return window; }
    bool activateWindow(std::uint64_t id) override {
        if (grantsFocus && id == terminal.id) active = id;
        return true;
    }
    std::optional<std::uint64_t> activeWindow() override {
        if (takenAfterKeys && base.postedEvents().size() >= *takenAfterKeys) active = kOther;
        return active;
    }

    static constexpr std::uint64_t kOther = 0x900001;
    platform::SimulatedDesktop base;
    TopLevelWindow terminal;
    std::uint64_t active = kOther;
    bool grantsFocus = true;
    std::optional<std::size_t> takenAfterKeys;
};

/// A process with exactly one child, standing for a terminal that runs one session: `sh`
/// waiting for its `sleep`. Ended with its process group.
class OneSessionProcess final {
public:
    OneSessionProcess() {
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        char sh[] = "sh", c[] = "-c", script[] = "sleep 600; :";
        char* argv[] = {sh, c, script, nullptr};
        if (posix_spawnp(&pid, "sh", nullptr, &attributes, argv, environ) != 0) pid = -1;
        posix_spawnattr_destroy(&attributes);
    }
    ~OneSessionProcess() {
        if (pid <= 0) return;
        ::kill(-pid, SIGKILL);
        (void)::waitpid(pid, nullptr, 0);
    }
    bool ready() const {
        return pid > 0 && testing::pumpUntil([this] { return platform::ProcessTree::childCount(pid) == 1; }, 60);
    }
    pid_t pid = -1;
};

class TerminalWindowTyperDesktopTest : public testing::PlatformTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(session.ready());
        desktop.terminal = {0x500003, static_cast<int>(session.pid), "XTerm", "claude"};
        desktop.base.launch("xterm");
        desktop.base.setText("xterm", "and also ");
        platform::Desktop::install(&desktop);
    }
    void TearDown() override { platform::Desktop::install(nullptr); }

    /// Types the reply for a hook whose parent is the session's process; the outcome once known.
    std::optional<bool> typeReply(std::vector<int> ancestors = {}) {
        if (ancestors.empty()) ancestors = {static_cast<int>(session.pid)};
        auto outcome = std::make_shared<std::optional<bool>>();
        windows.type(ancestors, std::nullopt, "Please add a unit test.",
                     [outcome](bool typed) { *outcome = typed; });
        for (int step = 0; step < 200 && !*outcome; ++step) advance(0.05);
        return *outcome;
    }
    bool anyKeyWithControl() const {
        for (const platform::PostedKeyEvent& posted : desktop.base.postedEvents()) {
            if (posted.event.flags & platform::KeyFlags::command) return true;
        }
        return false;
    }

    OneSessionProcess session;
    WindowedDesktop desktop;
    std::shared_ptr<TextTyper> typer = TextTyper::create();
    TerminalWindowTyper windows{typer};
};

TEST_F(TerminalWindowTyperDesktopTest, ClearsTheDraftTypesTheReplyAndPressesReturnOnceTheWindowHasTheKeyboard) {
    EXPECT_EQ(typeReply(), true);
    std::vector<std::uint16_t> shortcuts;
    for (const platform::PostedKeyEvent& posted : desktop.base.postedEvents()) {
        if (posted.event.keyDown && (posted.event.flags & platform::KeyFlags::command)) shortcuts.push_back(posted.event.keyCode);
    }
    ASSERT_GE(shortcuts.size(), 2u);
    EXPECT_EQ(shortcuts[0], platform::KeyCode::e) << "the cursor to the end of the line";
    EXPECT_EQ(shortcuts[1], platform::KeyCode::u) << "the line killed back to its start";
    EXPECT_EQ(desktop.base.returnPresses(), 1);
    const std::vector<std::string> submits = desktop.base.submits("xterm");
    ASSERT_EQ(submits.size(), 1u);
    EXPECT_TRUE(submits[0].ends_with("Please add a unit test.")) << submits[0];
}

TEST_F(TerminalWindowTyperDesktopTest, NeverTypesIntoAWindowThatDoesNotGetTheKeyboard) {
    desktop.grantsFocus = false;
    EXPECT_EQ(typeReply(), false);
    EXPECT_TRUE(desktop.base.postedEvents().empty()) << "keys would reach the window in front";
}

TEST_F(TerminalWindowTyperDesktopTest, StopsWhenAnotherWindowTakesTheKeyboardBeforeTheReply) {
    desktop.takenAfterKeys = 1;  // once the draft's first key has gone
    EXPECT_EQ(typeReply(), false);
    EXPECT_TRUE(anyKeyWithControl());
    EXPECT_EQ(desktop.base.returnPresses(), 0);
    // Only the draft's keys went out: neither a paste nor typed text of the reply.
    for (const platform::PostedKeyEvent& posted : desktop.base.postedEvents()) {
        EXPECT_TRUE(posted.event.keyCode == platform::KeyCode::e || posted.event.keyCode == platform::KeyCode::u)
            << "the reply went to the other window (key " << posted.event.keyCode << ")";
    }
}

TEST_F(TerminalWindowTyperDesktopTest, ATerminalThatRunsASecondSessionIsNotTypedInto) {
    // The hook's session runs under this process, the terminal, which starts another one.
    const int terminal = static_cast<int>(::getpid());
    desktop.terminal.pid = terminal;
    OneSessionProcess second;
    ASSERT_TRUE(second.ready());
    ASSERT_EQ(platform::ProcessTree::childCount(terminal), 2);
    EXPECT_EQ(typeReply({static_cast<int>(session.pid), terminal}), false);
    EXPECT_TRUE(desktop.base.postedEvents().empty());
}

}  // namespace
}  // namespace qor
