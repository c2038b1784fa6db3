// Where the agent socket bounds what a client and the server spend: a stopped application
// holds no hook, a held reply says so and keeps its client, idle connections take no thread.
#include "agent/agent_socket_client.h"
#include "agent/agent_socket_io.h"
#include "agent/agent_socket_server.h"
#include "agent_test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace qor {
namespace {

using nlohmann::json;
using testing::kEventWaitSec;
using testing::RawConnection;
using testing::RecordingSocketServer;
using testing::TempDir;

/// A socket that listens and never accepts: an application that hangs, as far as its
/// clients can tell (connections complete into the backlog; nothing reads them).
class NeverAcceptingSocket final {
public:
    explicit NeverAcceptingSocket(const std::string& path) {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const auto address = AgentSocketIO::makeUnixAddr(path);
        listening = address && ::bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0 &&
                    ::listen(fd, 16) == 0;
    }
    ~NeverAcceptingSocket() { ::close(fd); }
    bool isListening() const { return listening; }

private:
    int fd = -1;
    bool listening = false;
};

TEST(AgentSocketClientTest, AnApplicationThatTakesNoRequestIsAbsentWithinTheTakeBound) {
    TempDir folder;
    const std::string path = (folder.path() / "agent.sock").string();
    NeverAcceptingSocket hung(path);
    ASSERT_TRUE(hung.isListening());
    // The time-outs of the hook's events: the longest would hold the agent for half an hour.
    for (const double timeoutSec : {1820.0, 290.0, 2.0}) {
        SCOPED_TRACE(timeoutSec);
        auto answer = std::async(std::launch::async, [&] {
            AgentSocketClient::Failure failure = AgentSocketClient::Failure::none;
            auto reply = AgentSocketClient::request({{"op", "stop"}, {"payload", {{"session_id", "s"}}}}, path,
                                                    timeoutSec, failure);
            return std::make_pair(reply.has_value(), failure);
        });
        ASSERT_EQ(answer.wait_for(std::chrono::duration<double>(kEventWaitSec)), std::future_status::ready)
            << "the client waits for an application that takes nothing";
        const auto [replied, failure] = answer.get();
        EXPECT_FALSE(replied);
        // One whose own time-out is shorter than the take bound just times out.
        if (timeoutSec >= AgentSocketClient::kTakeBoundSec) {
            EXPECT_EQ(failure, AgentSocketClient::Failure::absent) << "a hung application counts as none";
        }
    }
}

TEST(AgentSocketServerTest, AHeldReplySaysSoFirstAndKeepsItsClientWaitingPastTheTakeBound) {
    std::promise<AgentSocketReply> held;
    RecordingSocketServer server([&](const AgentSocketRequest& request, AgentSocketReply reply) {
        if (request.message.value("op", "") != "stop") return reply({{"ok", true}});
        request.hangup->setAction([] {});
        held.set_value(std::move(reply));
    });
    // What the server writes: the held line at once, the reply when it comes.
    {
        RawConnection raw(server.path());
        raw.send("{\"op\":\"ping\"}\n");
        EXPECT_EQ(raw.readToEnd(), "{\"ok\":true}\n") << "a reply given at once has no held line";
    }
    // Generous, so that a loaded machine's server still writes its held line within it; the
    // client is then seen to wait past it.
    const double bound = 2.0;
    auto answer = std::async(std::launch::async, [&] {
        AgentSocketClient::Failure failure = AgentSocketClient::Failure::none;
        return AgentSocketClient::request({{"op", "stop"}}, server.path(), kEventWaitSec, failure, bound);
    });
    auto heldReply = held.get_future();
    ASSERT_EQ(heldReply.wait_for(std::chrono::duration<double>(kEventWaitSec)), std::future_status::ready);
    // Twice its take bound on, the client still waits for the held reply.
    EXPECT_EQ(answer.wait_for(std::chrono::duration<double>(bound * 2)), std::future_status::timeout);
    heldReply.get()({{"ok", true}, {"reply", "Please add a unit test."}});
    ASSERT_EQ(answer.wait_for(std::chrono::duration<double>(kEventWaitSec)), std::future_status::ready);
    const auto reply = answer.get();
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)["reply"], "Please add a unit test.");

    // A raw client sees the held line first, then the reply.
    std::promise<AgentSocketReply> again;
    server.setScript([&](const AgentSocketRequest& request, AgentSocketReply reply) {
        request.hangup->setAction([] {});
        again.set_value(std::move(reply));
    });
    RawConnection raw(server.path());
    raw.send("{\"op\":\"stop\"}\n");
    auto replyLater = again.get_future();
    ASSERT_EQ(replyLater.wait_for(std::chrono::duration<double>(kEventWaitSec)), std::future_status::ready);
    EXPECT_EQ(raw.readSome(), std::string(AgentSocketServer::kHeldLine) + "\n");
    replyLater.get()({{"ok", true}});
    EXPECT_EQ(raw.readToEnd(), "{\"ok\":true}\n");
}

std::size_t threadCount() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}

TEST(AgentSocketServerTest, IdleConnectionsCostADescriptorEachAndNeverAThread) {
    // What the held requests' script touches outlives the server, whose workers may still run
    // it while the test's connections close.
    std::mutex lock;
    std::vector<AgentSocketReply> heldReplies;
    RecordingSocketServer server;
    ASSERT_TRUE(AgentSocketClient::request({{"op", "ping"}}, server.path(), kEventWaitSec));
    const std::size_t before = threadCount();
    // Connections that send nothing, fewer than the server reads at once.
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (std::size_t i = 0; i < AgentSocketServer::kMaxUnservedConnections - 8; ++i) {
        idle.push_back(std::make_unique<RawConnection>(server.path()));
        ASSERT_TRUE(idle.back()->isConnected());
    }
    // A request among them is still answered, and is seen by the server after all of them.
    const auto reply = AgentSocketClient::request({{"op", "ping"}}, server.path(), kEventWaitSec);
    ASSERT_TRUE(reply);
    EXPECT_LE(threadCount(), before + 2) << "the idle connections took threads";
    idle.clear();
    // Held requests take no thread either.
    server.setScript([&](const AgentSocketRequest& request, AgentSocketReply reply) {
        request.hangup->setAction([] {});
        std::lock_guard guard(lock);
        heldReplies.push_back(std::move(reply));
    });
    std::vector<std::unique_ptr<RawConnection>> holding;
    for (int i = 0; i < 40; ++i) {
        holding.push_back(std::make_unique<RawConnection>(server.path()));
        holding.back()->send("{\"op\":\"stop\"}\n");
    }
    ASSERT_TRUE(server.waitForRequests(2 + 40));
    EXPECT_LE(threadCount(), before + 2) << "the held replies took threads";
    std::lock_guard guard(lock);
    for (auto& held : heldReplies) held({{"ok", true}});
}

/// Run only as the child of the stopped-application test: an application's socket server at
/// $QOR_TEST_SERVE_SOCKET that answers pings and holds every other request, until killed.
TEST(AgentSocketServeHelper, ServesUntilKilled) {
    const char* path = std::getenv("QOR_TEST_SERVE_SOCKET");
    if (!path) GTEST_SKIP() << "runs only as the child of AgentSocketStoppedApplicationTest";
    std::mutex lock;
    std::vector<AgentSocketReply> held;
    AgentSocketServer server(path, [&](const AgentSocketRequest& request, AgentSocketReply reply) {
        if (request.message.value("op", "") == "ping") return reply({{"ok", true}, {"enabled", true}});
        request.hangup->setAction([] {});
        std::lock_guard guard(lock);
        held.push_back(std::move(reply));
    });
    ASSERT_TRUE(server.start());
    for (;;) ::pause();
}

TEST(AgentSocketStoppedApplicationTest, AStoppedApplicationHoldsNoHookEvent) {
    TempDir folder;
    const std::string path = (folder.path() / "agent.sock").string();
    testing::StoppableApplication app(path);
    ASSERT_TRUE(app.answers());
    app.stop();  // kill -STOP: its socket still completes connections, nothing reads them
    const json events[] = {
        {{"hook_event_name", "Stop"}, {"session_id", "s1"}, {"cwd", "/work/api"}, {"last_assistant_message", "Done."}},
        {{"hook_event_name", "PermissionRequest"}, {"session_id", "s1"}, {"tool_name", "Bash"}},
        {{"hook_event_name", "Notification"}, {"session_id", "s1"}, {"notification_type", "agent_needs_input"}},
        {{"hook_event_name", "UserPromptSubmit"}, {"session_id", "s1"}, {"prompt", "go on"}},
        {{"hook_event_name", "PostToolUse"}, {"session_id", "s1"}},
    };
    for (const json& event : events) {
        SCOPED_TRACE(event["hook_event_name"].get<std::string>());
        testing::ChildProcess hook({"--agent-hook"}, {{"VELMORA_AGENT_SOCK", path}});
        hook.write(event.dump());
        hook.closeInput();
        const bool ended = hook.closesOutputWithin(kEventWaitSec);
        EXPECT_TRUE(ended) << "the hook waits for a stopped application";
        if (!ended) {
            hook.kill();
            continue;
        }
        EXPECT_EQ(hook.finish(), 0);
        EXPECT_EQ(hook.remainingOutput(), "") << "a stopped application answered nothing";
    }
}

}  // namespace
}  // namespace qor
