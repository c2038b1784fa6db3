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

// A request the server knows it may hold hears so from the thread that read it: every worker
// busy with a handler that does not return leaves its client's bound on the application taking
// it untouched. The reply follows whenever the handler gives it, held or at once, after exactly
// one held line; a request that is not held has none.
TEST(AgentSocketServerTest, ARequestItMayHoldHearsSoBeforeAnyWorkerIsFree) {
    auto gate = std::make_shared<testing::Gate>();
    auto watchEnded = std::make_shared<std::promise<void>>();
    RecordingSocketServer server(
        [gate, watchEnded](const AgentSocketRequest& request, AgentSocketReply reply) {
            gate->pass();
            if (request.message.value("hold", false)) {
                request.hangup->setAction([watchEnded] { watchEnded->set_value(); });
                return;  // the reply is dropped: its client leaves first
            }
            reply({{"ok", true}, {"to", request.message.value("op", "")}});
        },
        [](const json& message) { return message.value("op", "") == "stop"; });
    const std::string held = std::string(AgentSocketServer::kHeldLine) + "\n";
    // Every worker waits in a handler; the first of them will hold its reply.
    std::vector<std::unique_ptr<RawConnection>> busy;
    for (std::size_t i = 0; i < AgentSocketServer::kWorkerThreads; ++i) {
        busy.push_back(std::make_unique<RawConnection>(server.path()));
        busy.back()->send(i == 0 ? "{\"op\":\"stop\",\"hold\":true}\n" : "{\"op\":\"stop\"}\n");
    }
    ASSERT_TRUE(gate->waitForArrivals(static_cast<int>(AgentSocketServer::kWorkerThreads)));
    RawConnection queued(server.path());
    queued.send("{\"op\":\"stop\"}\n");
    RawConnection ping(server.path());
    ping.send("{\"op\":\"ping\"}\n");
    EXPECT_EQ(queued.readSome(), held) << "the held line waited for a worker";
    // The real client reads the held line and then whatever reply comes.
    auto client = std::async(std::launch::async, [&] {
        AgentSocketClient::Failure failure = AgentSocketClient::Failure::none;
        auto reply = AgentSocketClient::request({{"op", "stop"}}, server.path(), kEventWaitSec, failure);
        return std::make_pair(reply, failure);
    });
    for (const auto& connection : busy) EXPECT_EQ(connection->readSome(), held);
    EXPECT_EQ(gate->arrivals(), static_cast<int>(AgentSocketServer::kWorkerThreads))
        << "a queued request reached a handler while every worker was busy";

    gate->openUp();
    EXPECT_EQ(queued.readToEnd(), "{\"ok\":true,\"to\":\"stop\"}\n") << "a reply given at once after the held line";
    EXPECT_EQ(ping.readToEnd(), "{\"ok\":true,\"to\":\"ping\"}\n") << "a request not held has no held line";
    for (std::size_t i = 1; i < busy.size(); ++i) EXPECT_EQ(busy[i]->readToEnd(), "{\"ok\":true,\"to\":\"stop\"}\n");
    ASSERT_EQ(client.wait_for(std::chrono::duration<double>(kEventWaitSec)), std::future_status::ready);
    const auto [reply, failure] = client.get();
    EXPECT_EQ(failure, AgentSocketClient::Failure::none);
    EXPECT_EQ(reply, json({{"ok", true}, {"to", "stop"}}));
    // The handler that held its reply adds no second held line: once its client leaves, all
    // the server wrote on the connection is the one line.
    busy[0]->endSending();
    ASSERT_EQ(watchEnded->get_future().wait_for(std::chrono::duration<double>(kEventWaitSec)),
              std::future_status::ready);
    EXPECT_EQ(busy[0]->readToEnd(), "");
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
    // As the application's: a request it holds hears so from the thread that read it.
    AgentSocketServer server(
        path,
        [&](const AgentSocketRequest& request, AgentSocketReply reply) {
            if (request.message.value("op", "") == "ping") return reply({{"ok", true}, {"enabled", true}});
            request.hangup->setAction([] {});
            std::lock_guard guard(lock);
            held.push_back(std::move(reply));
        },
        [](const json& message) { return message.value("op", "") != "ping"; });
    ASSERT_TRUE(server.start());
    for (;;) ::pause();
}

TEST(AgentSocketStoppedApplicationTest, AStoppedApplicationHoldsNoHookEvent) {
    TempDir folder;
    const std::string path = (folder.path() / "agent.sock").string();
    testing::StoppableApplication app(path);
    ASSERT_TRUE(app.answers());
    ASSERT_TRUE(app.stop());  // kill -STOP: its socket still completes connections, nothing reads them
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
        EXPECT_TRUE(app.stillStopped()) << "the stopped application was resumed from outside the test";
        EXPECT_TRUE(ended) << "the hook waits for a stopped application";
        if (!ended) {
            hook.kill();
            continue;
        }
        EXPECT_EQ(hook.finish(), 0);
        EXPECT_EQ(hook.remainingOutput(), "") << "a stopped application answered nothing";
    }
}

// A test holds a child stopped while it looks at what the rest does; nothing but that test may
// resume it. Signals go to a child through its process handle: once a child is reaped, asking
// to resume or end it sends nothing. (Sent by its id, reset to -1 once reaped, SIGCONT went to
// every process of the machine, and the children other tests held stopped ran again.)
TEST(ChildProcessSignalTest, AReapedChildTakesNoSignalAndAChildHeldStoppedStaysStopped) {
    testing::ChildProcess held({"600"}, {}, "/bin/sleep");
    ASSERT_TRUE(held.stop());
    testing::ChildProcess ended({"600"}, {}, "/bin/sleep");
    ended.kill();
    EXPECT_FALSE(ended.resume()) << "a signal went out for a reaped child";
    EXPECT_FALSE(ended.signal(SIGKILL));
    EXPECT_TRUE(held.stopped()) << "resuming a reaped child resumed another process";
    EXPECT_TRUE(held.resume());
    EXPECT_FALSE(held.stopped());
    // A handle is only opened on a process with the parent it should have.
    EXPECT_FALSE(testing::ProcessHandle(1).valid()) << "a handle was opened on a process that is not our child";
    EXPECT_FALSE(testing::ProcessHandle(-1).valid());
}

}  // namespace
}  // namespace qor
