#include "output/terminal_window_typer.h"

#include "platform/process/process_tree.h"

#include <gtest/gtest.h>

#include <unistd.h>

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

}  // namespace
}  // namespace qor
