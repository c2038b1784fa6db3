#include "agent/agent_terminal_route.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>

namespace qor {
namespace {

AgentTerminal windowedTerminal() {
    AgentTerminal terminal;
    terminal.processes = {4242, 4241};
    return terminal;
}

// A Stop's handler waits for the window lookup on one of the socket's few workers: one that the
// display server never answers must not keep the worker past a short bound.
TEST(AgentTerminalRouteTest, AWindowLookupThatNeverAnswersCountsAsNoWindowWithinItsBound) {
    testing::LogCapture log;
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    AgentTerminalWindows stuck;
    stuck.reachable = [released](const AgentTerminal&) {
        released.wait();
        return true;
    };
    const auto begun = std::chrono::steady_clock::now();
    EXPECT_FALSE(AgentTerminalRoute::reachable(windowedTerminal(), stuck, 0.2));
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(30)) << "it waited for the lookup";
    EXPECT_TRUE(log.contains("카드 대답: 터미널 창 찾기가 제때 끝나지 않음")) << log.text();
    release->set_value();

    AgentTerminalWindows prompt;
    prompt.reachable = [](const AgentTerminal& terminal) { return terminal.processes.front() == 4242; };
    EXPECT_TRUE(AgentTerminalRoute::reachable(windowedTerminal(), prompt, 30.0));
    prompt.reachable = [](const AgentTerminal&) { return false; };
    EXPECT_FALSE(AgentTerminalRoute::reachable(windowedTerminal(), prompt, 30.0));
    EXPECT_FALSE(AgentTerminalRoute::reachable(AgentTerminal{}, prompt, 30.0)) << "no processes, no window";
}

}  // namespace
}  // namespace qor
