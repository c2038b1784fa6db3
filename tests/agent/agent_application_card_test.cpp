// The whole application as the coding agent meets it: started through `velmora-qor`, a Stop
// hook with an answer through `velmora-qor --agent-hook`, and the answer card it opens. Run as
// root (as on this machine and in CI) the card's web engine must not take the application down.
#include "agent/agent_socket_client.h"
#include "agent_test_support.h"
#include "support/test_platform.h"
#include "test_paths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace qor {
namespace {

using nlohmann::json;

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Waits for `done` to hold, looking again whenever something in `folder` is created or
/// written; false after `testing::kEventWaitSec`.
bool waitInFolder(const std::filesystem::path& folder, const std::function<bool()>& done) {
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch < 0 || ::inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MODIFY | IN_MOVED_TO) < 0) {
        if (watch >= 0) ::close(watch);
        return done();
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(testing::kEventWaitSec);
    bool result = done();
    while (!result && std::chrono::steady_clock::now() < deadline) {
        pollfd entry{watch, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (::poll(&entry, 1, static_cast<int>(std::max<long long>(left.count(), 1))) > 0) {
            char events[4096];
            while (::read(watch, events, sizeof events) > 0) {
            }
        }
        result = done();
    }
    ::close(watch);
    return result;
}

/// Whether the application answers a ping on `socket` within `testing::kEventWaitSec`. The
/// socket's file appears when it is bound, a moment before the application listens on it, and
/// a hook that comes in between is refused (and gives up quietly, as hooks do).
bool answersPing(const std::string& socket) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(testing::kEventWaitSec);
    while (std::chrono::steady_clock::now() < deadline) {
        if (AgentSocketClient::request({{"op", "ping"}}, socket, testing::kEventWaitSec)) return true;
        ::poll(nullptr, 0, 10);  // refused: not listening yet, look again shortly
    }
    return false;
}

/// The command with the desktop application beside it, as they are installed. A sanitizer build
/// of the areas without Qt runs the plain build's application, so both are linked into `folder`
/// (copied where a link cannot be made).
std::string commandBesideTheApplication(const testing::TempDir& folder) {
    const std::filesystem::path command(QOR_APP_EXECUTABLE);
    const std::filesystem::path application(QOR_QT_APP_EXECUTABLE);
    if (command.parent_path() == application.parent_path()) return command.string();
    for (const auto& [from, name] : {std::pair{command, "velmora-qor"}, std::pair{application, "velmora-qor-app"}}) {
        std::error_code error;
        std::filesystem::create_hard_link(from, folder.path() / name, error);
        if (error) std::filesystem::copy_file(from, folder.path() / name);
    }
    return (folder.path() / "velmora-qor").string();
}

TEST(AgentApplicationCardTest, AStopWithAnAnswerOpensACardAndTheApplicationLivesOn) {
    testing::TempDir home;
    const auto config = home.path() / ".config" / "velmora-qor";
    std::filesystem::create_directories(config);
    std::ofstream(config / "agent.json") << R"({"enabled":true,"announce":false,"answerCard":true,"cardReply":false})";
    const auto log = home.path() / "app.log";
    const std::string socket = (config / "agent.sock").string();
    const std::map<std::string, std::string> environment = {
        {"HOME", home.path().string()}, {"QT_QPA_PLATFORM", "offscreen"}, {"VELMORA_LOG_PATH", log.string()},
        {"VELMORA_AGENT_SOCK", socket}};

    testing::TempDir installed;
    testing::ChildProcess application({}, environment, commandBesideTheApplication(installed));
    ASSERT_TRUE(application.started());
    ASSERT_TRUE(waitInFolder(config, [&] { return std::filesystem::exists(socket); })) << fileText(log);
    ASSERT_TRUE(answersPing(socket)) << fileText(log);

    const json stop = {{"hook_event_name", "Stop"}, {"session_id", "s1"}, {"cwd", "/w/api"},
                       {"last_assistant_message", "Done. **Tests pass.**"}};
    const testing::ChildRun hook = testing::runChild({"--agent-hook"}, stop.dump(), environment);
    EXPECT_EQ(hook.status, 0);
    EXPECT_TRUE(waitInFolder(home.path(), [&] { return fileText(log).find("답변 카드 표시: api") != std::string::npos; }))
        << fileText(log);

    const auto ping = AgentSocketClient::request({{"op", "ping"}}, socket, testing::kEventWaitSec);
    ASSERT_TRUE(ping.has_value()) << "the application went down with its card\n" << application.errorOutput();
    EXPECT_EQ((*ping)["ok"], true);
    if (::geteuid() == 0) {
        EXPECT_NE(fileText(log).find("웹 엔진: root로 실행 중 — 샌드박스 없이 시작"), std::string::npos);
    }
    application.kill();
}

}  // namespace
}  // namespace qor
