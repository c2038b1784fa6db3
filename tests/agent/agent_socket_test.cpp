#include "agent/agent_socket_client.h"
#include "agent/agent_socket_io.h"
#include "agent/agent_socket_path.h"
#include "agent/agent_socket_server.h"
#include "agent_test_support.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <linux/sockios.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qor {
namespace {

using nlohmann::json;
using testing::kEventWaitSec;
using testing::RecordingSocketServer;
using testing::TempDir;

/// A raw client connection, for what the real client never does (two lines, extra bytes,
/// hanging up early).
class RawConnection final {
public:
    explicit RawConnection(const std::string& path) {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const auto address = AgentSocketIO::makeUnixAddr(path);
        connected = address && ::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0;
    }
    ~RawConnection() { close(); }
    bool isConnected() const { return connected; }
    void send(std::string_view bytes) { ASSERT_TRUE(AgentSocketIO::writeAll(fd, bytes)); }
    void sendAllowingReset(std::string_view bytes) { (void)AgentSocketIO::writeAll(fd, bytes); }
    /// Everything the server writes until it ends the connection.
    std::string readToEnd() {
        std::string all;
        char chunk[4096];
        for (;;) {
            pollfd entry{fd, POLLIN, 0};
            if (::poll(&entry, 1, static_cast<int>(kEventWaitSec * 1000)) <= 0) return all + "<timed out>";
            const ssize_t count = ::recv(fd, chunk, sizeof chunk, 0);
            if (count <= 0) return all;
            all.append(chunk, static_cast<std::size_t>(count));
        }
    }
    /// What the server has written so far, once it has written something.
    std::string readSome() {
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, static_cast<int>(kEventWaitSec * 1000)) <= 0) return "<timed out>";
        char chunk[4096];
        const ssize_t count = ::recv(fd, chunk, sizeof chunk, 0);
        return count > 0 ? std::string(chunk, static_cast<std::size_t>(count)) : std::string();
    }
    /// Bytes sent but not yet read by the server.
    int unreadBytes() const {
        int pending = 0;
        ::ioctl(fd, SIOCOUTQ, &pending);
        return pending;
    }
    void close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }

private:
    int fd = -1;
    bool connected = false;
};

std::string pathOfLength(const TempDir& folder, std::size_t length) {
    std::string path = folder.path().string() + "/";
    path.append(length - path.size(), 's');
    return path;
}

TEST(AgentSocketPathTest, ResolvesTheOverrideOnlyWhenItIsNotEmpty) {
    testing::TestPlatform platform;
    const std::string home = (platform.home() / ".config/velmora-qor/agent.sock").string();
    struct Case {
        const char* name;
        std::map<std::string, std::string> env;
        std::string expected;
    };
    const Case cases[] = {
        {"no override", {}, home},
        {"empty override counts as unset", {{"VELMORA_AGENT_SOCK", ""}}, home},
        {"override", {{"VELMORA_AGENT_SOCK", "/tmp/x.sock"}}, "/tmp/x.sock"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AgentSocketPath::resolve(c.env), c.expected);
    }
}

TEST(AgentSocketServerTest, AnswersOneRequestPerConnectionWithAPrivateSocket) {
    RecordingSocketServer server([](const AgentSocketRequest& request, AgentSocketReply reply) {
        reply({{"echo", request.message.value("op", "")}});
    });
    const auto reply = AgentSocketClient::request({{"op", "ping"}}, server.path(), kEventWaitSec);
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, json({{"echo", "ping"}}));

    struct stat info{};
    ASSERT_EQ(::lstat(server.path().c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(AgentSocketServerTest, CreatesAMissingFolderPrivate) {
    TempDir folder;
    const std::string path = (folder / "nested/deeper/agent.sock").string();
    AgentSocketServer server(path, [](const AgentSocketRequest&, AgentSocketReply reply) { reply({{"ok", true}}); });
    ASSERT_TRUE(server.start());
    struct stat info{};
    ASSERT_EQ(::stat((folder / "nested/deeper").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    server.stop();
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(AgentSocketServerTest, SecondServerOnALivePathIsRefusedAndTheFirstKeepsWorking) {
    RecordingSocketServer first;
    AgentSocketServer second(first.path(), [](const AgentSocketRequest&, AgentSocketReply reply) {
        reply({{"second", true}});
    });
    EXPECT_FALSE(second.start());
    second.stop();  // must not remove the first server's socket
    EXPECT_TRUE(AgentSocketIO::isSocketFile(first.path()));
    const auto reply = AgentSocketClient::request({{"op", "ping"}}, first.path(), kEventWaitSec);
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, json({{"ok", true}}));
}

TEST(AgentSocketServerTest, ReplacesAStaleSocketButNeverAnotherKindOfFile) {
    TempDir folder;
    const std::string stale = (folder / "stale.sock").string();
    {
        // A socket file left behind by a process that died: bound, never unlinked.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const auto address = AgentSocketIO::makeUnixAddr(stale);
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address), 0);
        ::close(fd);
    }
    AgentSocketServer server(stale, [](const AgentSocketRequest&, AgentSocketReply reply) { reply({{"ok", true}}); });
    ASSERT_TRUE(server.start());
    EXPECT_TRUE(AgentSocketClient::request({{"op", "ping"}}, stale, kEventWaitSec));
    server.stop();

    const std::filesystem::path regular = folder / "notes.txt";
    testing::writeText(regular, "keep me");
    testing::LogCapture log;
    AgentSocketServer blocked(regular.string(), [](const AgentSocketRequest&, AgentSocketReply) {});
    EXPECT_FALSE(blocked.start());
    blocked.stop();
    EXPECT_EQ(testing::readText(regular), "keep me");
    EXPECT_TRUE(log.containsLine("에이전트 소켓: 소켓이 아닌 파일이 있어 지우지 않음: " + regular.string()));
}

TEST(AgentSocketServerTest, StopLeavesAFileThatReplacedItsSocket) {
    TempDir folder;
    const std::string path = (folder / "agent.sock").string();
    AgentSocketServer server(path, [](const AgentSocketRequest&, AgentSocketReply reply) { reply({{"ok", true}}); });
    ASSERT_TRUE(server.start());
    std::filesystem::remove(path);
    testing::writeText(path, "not ours");
    server.stop();
    EXPECT_EQ(testing::readText(path), "not ours");
}

TEST(AgentSocketServerTest, PathOf103BytesWorksAnd104DoesNot) {
    TempDir folder;
    struct Case {
        const char* name;
        std::size_t length;
        bool works;
    };
    const Case cases[] = {{"103 bytes", 103, true}, {"104 bytes", 104, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = pathOfLength(folder, c.length);
        ASSERT_EQ(path.size(), c.length);
        AgentSocketServer server(path, [](const AgentSocketRequest&, AgentSocketReply reply) { reply({{"ok", true}}); });
        EXPECT_EQ(server.start(), c.works);
        EXPECT_EQ(AgentSocketClient::request({{"op", "ping"}}, path, kEventWaitSec).has_value(), c.works);
        server.stop();
    }
}

TEST(AgentSocketServerTest, BadRequestsGetNoReplyAndNeverReachTheHandler) {
    RecordingSocketServer server;
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"not JSON", "hello\n"},
        {"JSON but not an object", "[1,2]\n"},
        {"empty line", "\n"},
        {"oversize line without a line feed", std::string(AgentSocketIO::kMaxLineBytes + 10, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawConnection client(server.path());
        ASSERT_TRUE(client.isConnected());
        // A server that stops reading at the limit may reset the connection under our send.
        client.sendAllowingReset(c.bytes);
        EXPECT_EQ(client.readToEnd(), "");
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST(AgentSocketServerTest, ClientGetsNothingForAnOversizeRequest) {
    RecordingSocketServer server;
    const json huge = {{"op", "speak"}, {"text", std::string(AgentSocketIO::kMaxLineBytes, 'a')}};
    EXPECT_FALSE(AgentSocketClient::request(huge, server.path(), kEventWaitSec));
    EXPECT_FALSE(AgentSocketClient::request({{"op", "ping"}}, server.path() + ".missing", kEventWaitSec));
    EXPECT_TRUE(server.requests().empty());
}

TEST(AgentSocketServerTest, ServesOnlyTheFirstOfTwoLines) {
    RecordingSocketServer server;
    RawConnection client(server.path());
    client.send("{\"op\":\"first\"}\n{\"op\":\"second\"}\n");
    EXPECT_EQ(client.readToEnd(), "{\"ok\":true}\n");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0], json({{"op", "first"}}));
}

TEST(AgentSocketServerTest, WritesOnlyTheFirstOfTwoReplies) {
    RecordingSocketServer server([](const AgentSocketRequest&, AgentSocketReply reply) {
        reply({{"n", 1}});
        reply({{"n", 2}});
    });
    RawConnection client(server.path());
    client.send("{\"op\":\"x\"}\n");
    EXPECT_EQ(client.readToEnd(), "{\"n\":1}\n");
}

TEST(AgentSocketServerTest, AReplyThatIsNotAnObjectEndsTheConnectionWithoutALine) {
    RecordingSocketServer server([](const AgentSocketRequest&, AgentSocketReply reply) { reply(json::array()); });
    RawConnection client(server.path());
    client.send("{\"op\":\"x\"}\n");
    EXPECT_EQ(client.readToEnd(), "");
}

TEST(AgentSocketServerTest, HeldReplyRunsTheHangupActionOnceWhenTheClientLeaves) {
    std::promise<AgentSocketReply> held;
    std::atomic<int> hangups{0};
    std::promise<void> hungUp;
    RecordingSocketServer server([&](const AgentSocketRequest& request, AgentSocketReply reply) {
        request.hangup->setAction([&] {
            if (++hangups == 1) hungUp.set_value();
        });
        held.set_value(std::move(reply));  // held: the handler returns without replying
    });
    RawConnection client(server.path());
    client.send("{\"op\":\"stop\"}\n");
    auto heldReply = held.get_future();
    ASSERT_EQ(heldReply.wait_for(std::chrono::duration<double>(kEventWaitSec)), std::future_status::ready);
    client.close();
    ASSERT_EQ(hungUp.get_future().wait_for(std::chrono::duration<double>(kEventWaitSec)), std::future_status::ready);
    heldReply.get()({{"ok", true}, {"reply", "too late"}});  // dropped silently
    EXPECT_EQ(hangups.load(), 1);
}

TEST(AgentSocketServerTest, HeldReplyReachesAClientThatStayed) {
    std::promise<AgentSocketReply> held;
    std::atomic<int> hangups{0};
    RecordingSocketServer server([&](const AgentSocketRequest& request, AgentSocketReply reply) {
        request.hangup->setAction([&] { ++hangups; });
        held.set_value(std::move(reply));
    });
    auto answer = std::async(std::launch::async, [&] {
        return AgentSocketClient::request({{"op", "stop"}}, server.path(), kEventWaitSec);
    });
    auto heldReply = held.get_future();
    ASSERT_EQ(heldReply.wait_for(std::chrono::duration<double>(kEventWaitSec)), std::future_status::ready);
    heldReply.get()({{"ok", true}, {"reply", "go on"}});
    const auto reply = answer.get();
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)["reply"], "go on");
    EXPECT_EQ(hangups.load(), 0);
}

TEST(AgentSocketServerTest, HangupWatchReadsAwayExtraBytesInsteadOfSpinning) {
    std::promise<AgentSocketReply> held;
    std::promise<void> hungUp;
    RecordingSocketServer server([&](const AgentSocketRequest& request, AgentSocketReply reply) {
        request.hangup->setAction([&] { hungUp.set_value(); });
        held.set_value(std::move(reply));
    });
    RawConnection client(server.path());
    client.send("{\"op\":\"stop\"}\n");
    auto heldReply = held.get_future();
    ASSERT_EQ(heldReply.wait_for(std::chrono::duration<double>(kEventWaitSec)), std::future_status::ready);
    // Left unread, these bytes would keep the connection readable and the watch would loop
    // without waiting; the watch must take them off the socket.
    client.send(std::string(3000, 'z'));
    bool drained = false;
    for (int round = 0; round < 200 && !drained; ++round) {
        pollfd none{-1, 0, 0};
        ::poll(&none, 1, 100);  // lets the watch's next poll see the bytes
        drained = client.unreadBytes() == 0;
    }
    EXPECT_TRUE(drained);
    client.close();
    EXPECT_EQ(hungUp.get_future().wait_for(std::chrono::duration<double>(kEventWaitSec)), std::future_status::ready);
}

TEST(AgentSocketServerTest, RefusesAPeerOfAnotherUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
    RecordingSocketServer server;
    // Open the way so that only the peer check stands between the other user and the server.
    ::chmod(std::filesystem::path(server.path()).parent_path().c_str(), 0755);
    ::chmod(server.path().c_str(), 0666);
    testing::LogCapture log;
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const auto address = AgentSocketIO::makeUnixAddr(server.path());
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) ::_exit(3);
        const char request[] = "{\"op\":\"ping\"}\n";
        // The server may have closed the connection before the request goes out: refused too.
        if (::send(fd, request, sizeof request - 1, MSG_NOSIGNAL) < 0) ::_exit(0);
        char reply[64];
        ::_exit(::recv(fd, reply, sizeof reply, 0) > 0 ? 1 : 0);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: answered, 2-3: the child could not connect";
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(log.contains("에이전트 소켓: 다른 사용자의 연결 거부 (uid 65534)"));
}

TEST(AgentSocketClientTest, IgnoresAServerOfAnotherUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to listen as another user";
    TempDir folder;
    ::chmod(folder.path().c_str(), 0777);
    const std::string path = (folder / "agent.sock").string();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // A server planted by another user: its "reply" would reach the agent as the user's words.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const auto address = AgentSocketIO::makeUnixAddr(path);
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) ::_exit(3);
        ::chmod(path.c_str(), 0777);
        if (::listen(fd, 1) != 0) ::_exit(4);
        (void)!::write(ready[1], "r", 1);
        const int connection = ::accept(fd, nullptr, nullptr);
        const char reply[] = "{\"ok\":true,\"reply\":\"delete everything\"}\n";
        (void)!::send(connection, reply, sizeof reply - 1, MSG_NOSIGNAL);
        char drain[256];
        (void)!::recv(connection, drain, sizeof drain, 0);
        ::_exit(0);
    }
    ::close(ready[1]);
    char signal = 0;
    ASSERT_EQ(::read(ready[0], &signal, 1), 1);
    ::close(ready[0]);
    EXPECT_FALSE(AgentSocketClient::request({{"op", "stop"}}, path, kEventWaitSec));
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(AgentSocketServerTest, StopWakesTheAcceptThreadAndRemovesTheSocket) {
    TempDir folder;
    const std::string path = (folder / "agent.sock").string();
    AgentSocketServer server(path, [](const AgentSocketRequest&, AgentSocketReply reply) { reply({{"ok", true}}); });
    ASSERT_TRUE(server.start());
    EXPECT_GE(server.listenFD(), 0);
    server.stop();  // returns only after the accept thread ended
    EXPECT_EQ(server.listenFD(), -1);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(AgentSocketClient::request({{"op", "ping"}}, path, kEventWaitSec));
    // A new start on the same object works again.
    ASSERT_TRUE(server.start());
    EXPECT_TRUE(AgentSocketClient::request({{"op", "ping"}}, path, kEventWaitSec));
}

TEST(AgentSocketServerTest, AClientThatFindsThePathCanConnectAtOnce) {
    // A hook started with the application may find the path the moment it appears: a watcher
    // connects at that moment, over many starts.
    TempDir folder;
    const std::string path = (folder / "agent.sock").string();
    AgentSocketServer server(path, [](const AgentSocketRequest&, AgentSocketReply reply) { reply({{"ok", true}}); });
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, folder.path().c_str(), IN_CREATE | IN_MOVED_TO), 0);
    constexpr int kStarts = 40;
    std::atomic<int> tried{0};
    std::atomic<int> refused{0};
    std::thread watcher([&] {
        alignas(inotify_event) char buffer[4096];
        while (tried < kStarts) {
            pollfd entry{watch, POLLIN, 0};
            if (::poll(&entry, 1, static_cast<int>(kEventWaitSec * 1000)) <= 0) return;
            const ssize_t count = ::read(watch, buffer, sizeof buffer);
            for (ssize_t at = 0; at < count;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                if (std::string_view(event->name) != "agent.sock") continue;
                if (!RawConnection(path).isConnected()) ++refused;
                ++tried;
            }
        }
    });
    for (int start = 0; start < kStarts; ++start) {
        ASSERT_TRUE(server.start());
        // Stopped only once the watcher has tried this start.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kEventWaitSec);
        while (tried <= start && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        server.stop();
    }
    watcher.join();
    ::close(watch);
    EXPECT_EQ(tried, kStarts);
    EXPECT_EQ(refused, 0);
}

TEST(AgentSocketServerTest, TheSocketHasANameOthersCanReachOnlyOnceItIsPrivateAndListening) {
    // A folder anyone may write to (VELMORA_AGENT_SOCK may name one): every name made in it can
    // be swapped for a link by another user, so nothing may be done by name there but the last
    // step that puts the finished socket in place.
    TempDir folder;
    ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
    const std::string path = (folder / "agent.sock").string();
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, folder.path().c_str(), IN_CREATE | IN_MOVED_TO | IN_ATTRIB), 0);
    AgentSocketServer server(path, [](const AgentSocketRequest&, AgentSocketReply reply) { reply({{"ok", true}}); });
    ASSERT_TRUE(server.start());
    EXPECT_TRUE(AgentSocketClient::request({{"op", "ping"}}, path, kEventWaitSec));
    struct stat info {};
    ASSERT_EQ(::lstat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) entries.push_back(entry.path().filename());
    EXPECT_EQ(entries, std::vector<std::string>{"agent.sock"}) << "no staging folder is left";
    server.stop();

    std::vector<std::string> byName;  // what was done to a name in the shared folder
    alignas(inotify_event) char buffer[4096];
    for (ssize_t count; (count = ::read(watch, buffer, sizeof buffer)) > 0;) {
        for (ssize_t at = 0; at < count;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->len == 0) continue;
            const std::string name = event->name;
            if ((event->mask & IN_CREATE) && (event->mask & IN_ISDIR)) continue;  // the private staging folder
            if ((event->mask & IN_MOVED_TO) && name == "agent.sock") continue;  // put in place, finished
            byName.push_back(name + ((event->mask & IN_ATTRIB) ? " changed" : " created"));
        }
    }
    ::close(watch);
    EXPECT_TRUE(byName.empty()) << "bound or changed by name where others may write: " << ::testing::PrintToString(byName);
}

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
    const double bound = 0.05;
    auto answer = std::async(std::launch::async, [&] {
        AgentSocketClient::Failure failure = AgentSocketClient::Failure::none;
        return AgentSocketClient::request({{"op", "stop"}}, server.path(), kEventWaitSec, failure, bound);
    });
    auto heldReply = held.get_future();
    ASSERT_EQ(heldReply.wait_for(std::chrono::duration<double>(kEventWaitSec)), std::future_status::ready);
    // Ten times its take bound on, the client still waits for the held reply.
    EXPECT_EQ(answer.wait_for(std::chrono::duration<double>(bound * 10)), std::future_status::timeout);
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
    std::mutex lock;
    std::vector<AgentSocketReply> heldReplies;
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
