/*
 * Drives the agent's Unix-domain socket over real sockets, from path choice through framing,
 * hangup notice and file modes to peer identity, start and stop. Most tests start a server on a
 * path in a temporary folder and then talk to it, through AgentSocketClient for a well-formed
 * exchange or RawConnection for exact bytes. Handlers run outside the test's thread, so they pass
 * results back through promises and atomics, and waits on them are bounded by kEventWaitSec. The
 * two tests about another user fork a child that drops root and reports through its exit status.
 */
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
using testing::RawConnection;
using testing::TempDir;

// Pads with 's' until the whole path, folder included, has exactly `length` bytes. A folder path
// of 20 bytes gives 21 with the slash, so a length of 103 adds 82 letters. The folder path plus
// slash must not be longer than `length`: the subtraction is unsigned and would wrap to a huge
// count.
std::string pathOfLength(const TempDir& folder, std::size_t length) {
    std::string path = folder.path().string() + "/";
    path.append(length - path.size(), 's');
    return path;
}

// The environment goes in as a map, so no case has to change the variables of the test process
// itself. An empty value must give the same path under the home folder as a missing one.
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
    // Echoing the `op` back shows that the request's content reached the handler: {"op":"ping"}
    // has to come back as {"echo":"ping"}, which a fixed answer could not prove.
    RecordingSocketServer server([](const AgentSocketRequest& request, AgentSocketReply reply) {
        reply({{"echo", request.message.value("op", "")}});
    });
    const auto reply = AgentSocketClient::request({{"op", "ping"}}, server.path(), kEventWaitSec);
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, json({{"echo", "ping"}}));

    struct stat info{};
    // lstat does not follow links, so this passes only if the name itself is the socket and not a
    // link to one.
    ASSERT_EQ(::lstat(server.path().c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    // The mask drops the file type bits and keeps the permissions. Connecting to a Unix socket on
    // Linux needs write permission on its file, so 0600 keeps out other users apart from root.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(AgentSocketServerTest, CreatesAMissingFolderPrivate) {
    TempDir folder;
    // Two levels are missing here, so start() has to create a parent and a child folder before it
    // can place the socket.
    const std::string path = (folder / "nested/deeper/agent.sock").string();
    AgentSocketServer server(path, [](const AgentSocketRequest&, AgentSocketReply reply) { reply({{"ok", true}}); });
    ASSERT_TRUE(server.start());
    struct stat info{};
    ASSERT_EQ(::stat((folder / "nested/deeper").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    server.stop();
    EXPECT_FALSE(std::filesystem::exists(path));
}

// The two servers give different answers, so the last reply tells who served it: {"ok":true} comes
// from the first, {"second":true} would mean that the second had taken over the path.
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

// Closing a bound Unix socket does not remove its file, and a connect to that file is then
// refused. That is the difference from the live path in the previous test: the name exists in
// both, but here nobody listens, so start() must succeed.
TEST(AgentSocketServerTest, ReplacesAStaleSocketButNeverAnotherKindOfFile) {
    TempDir folder;
    const std::string stale = (folder / "stale.sock").string();
    {
        // A socket file left behind by a process that died: bound, never unlinked.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const auto address = AgentSocketIO::makeUnixAddr(stale);
        // bind() creates the file. listen() is never called, and after the close below no process
        // holds the socket any more.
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
    // Checked after both start() and stop(), so removing or emptying the file in either of them
    // would show here.
    EXPECT_EQ(testing::readText(regular), "keep me");
    EXPECT_TRUE(log.containsLine("에이전트 소켓: 소켓이 아닌 파일이 있어 지우지 않음: " + regular.string()));
}

// The path stays the same while the file behind it changes. A stop() that unlinked whatever has
// its name would delete the new file, so the text must still be there afterwards.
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

// On Linux sun_path holds 108 bytes, so a path of 104 would still fit the kernel's structure. The
// limit tested here is the agent's own and is stricter; it counts the bytes of the path without a
// terminator.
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

// One server takes all the cases in turn, so a bad request must also leave it able to accept the
// next connection. The handler's record is checked once at the end and covers them all.
TEST(AgentSocketServerTest, BadRequestsGetNoReplyAndNeverReachTheHandler) {
    RecordingSocketServer server;
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The first three are complete lines that fail at different points: parsing, the type of the
    // value, and an empty text. The last has no line feed at all, so the server has to give up on
    // the byte count and not wait for the end of the line.
    const Case cases[] = {
        {"not JSON", "hello\n"},
        {"JSON but not an object", "[1,2]\n"},
        {"empty line", "\n"},
        {"oversize line without a line feed", std::string(AgentSocketIO::kMaxLineBytes + 10, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new connection for each case, because the server ends the connection after a bad
        // request; readToEnd() returning an empty text means it closed without writing a byte.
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
    // The text alone is already kMaxLineBytes long, so the keys, quotes and braces around it push
    // the line over the limit.
    const json huge = {{"op", "speak"}, {"text", std::string(AgentSocketIO::kMaxLineBytes, 'a')}};
    EXPECT_FALSE(AgentSocketClient::request(huge, server.path(), kEventWaitSec));
    // A path with no socket gives the caller the same empty result as a refused request, so the
    // client reports both failures alike.
    EXPECT_FALSE(AgentSocketClient::request({{"op", "ping"}}, server.path() + ".missing", kEventWaitSec));
    EXPECT_TRUE(server.requests().empty());
}

// Both lines go out in a single send, so the second may already be waiting when the first is
// served. It must be neither answered nor handed to the handler.
TEST(AgentSocketServerTest, ServesOnlyTheFirstOfTwoLines) {
    RecordingSocketServer server;
    RawConnection client(server.path());
    client.send("{\"op\":\"first\"}\n{\"op\":\"second\"}\n");
    // readToEnd() collects everything up to the close, so a second reply would appear in this
    // text. The comparison also fixes the framing: compact JSON followed by one line feed.
    EXPECT_EQ(client.readToEnd(), "{\"ok\":true}\n");
    // ASSERT, not EXPECT: the next line indexes the list and needs an element there.
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0], json({{"op", "first"}}));
}

// Both replies are made inside the handler, before it returns. The first one settles the
// connection, and the call with {"n":2} must have no effect on what the client reads.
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
    // The handler does reply, but with an array. The connection must still be closed, or the
    // client would go on waiting for a line that never comes.
    RecordingSocketServer server([](const AgentSocketRequest&, AgentSocketReply reply) { reply(json::array()); });
    RawConnection client(server.path());
    client.send("{\"op\":\"x\"}\n");
    EXPECT_EQ(client.readToEnd(), "");
}

TEST(AgentSocketServerTest, HeldReplyRunsTheHangupActionOnceWhenTheClientLeaves) {
    // These three are declared before the server because its handler and the hangup action refer
    // to them. Locals are destroyed in reverse order, so the server goes first and they outlive
    // it.
    std::promise<AgentSocketReply> held;
    std::atomic<int> hangups{0};
    std::promise<void> hungUp;
    RecordingSocketServer server([&](const AgentSocketRequest& request, AgentSocketReply reply) {
        // Set before the reply is handed to the test. The test closes its connection only after it
        // holds the reply, so the action is in place by the time the client leaves.
        request.hangup->setAction([&] {
            // Setting a promise twice throws, so only the first run does it. The counter still
            // records further runs, and the check at the end would catch them.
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
    // Calling a reply whose client has left must be harmless, and it must not run the hangup
    // action again.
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
    // The request blocks until its answer arrives, and this test's own thread has to give that
    // answer, so the client runs on another one.
    auto answer = std::async(std::launch::async, [&] {
        return AgentSocketClient::request({{"op", "stop"}}, server.path(), kEventWaitSec);
    });
    auto heldReply = held.get_future();
    ASSERT_EQ(heldReply.wait_for(std::chrono::duration<double>(kEventWaitSec)), std::future_status::ready);
    heldReply.get()({{"ok", true}, {"reply", "go on"}});
    const auto reply = answer.get();
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)["reply"], "go on");
    // The client closes its end after reading the answer. That is a normal finish, not a hangup,
    // so the action must not have run.
    EXPECT_EQ(hangups.load(), 0);
}

TEST(AgentSocketServerTest, HangupWatchReadsAwayExtraBytesInsteadOfSpinning) {
    std::promise<AgentSocketReply> held;
    std::promise<void> hungUp;
    RecordingSocketServer server([&](const AgentSocketRequest& request, AgentSocketReply reply) {
        // There is no counter here: a second run would throw from set_value(), so the action must
        // run at most once.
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
    // Up to 200 rounds of 100 ms, so the watch has about 20 seconds to empty the socket before the
    // test fails.
    for (int round = 0; round < 200 && !drained; ++round) {
        // poll() ignores an entry with a negative descriptor, so this call is only a 100 ms pause.
        pollfd none{-1, 0, 0};
        ::poll(&none, 1, 100);  // lets the watch's next poll see the bytes
        drained = client.unreadBytes() == 0;
    }
    EXPECT_TRUE(drained);
    // Having thrown the extra bytes away, the watch must still be running and notice the real
    // close.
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
    // The child has a copy of this process but only the forking thread. It leaves through _exit()
    // on each path, so it neither runs the fixtures' destructors, which would act on the parent's
    // socket, nor reports test results of its own.
    const pid_t child = ::fork();
    if (child == 0) {
        // The group goes first: once the user id is no longer root, the process may not change its
        // group.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const auto address = AgentSocketIO::makeUnixAddr(server.path());
        // The kernel completes a connect from the listen queue, before the server has looked at
        // the peer. A refusal therefore does not show here but in the send or the receive after
        // it.
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) ::_exit(3);
        // `sizeof` counts the terminating zero of the literal, so the send takes one byte less.
        const char request[] = "{\"op\":\"ping\"}\n";
        // The server may have closed the connection before the request goes out: refused too.
        if (::send(fd, request, sizeof request - 1, MSG_NOSIGNAL) < 0) ::_exit(0);
        // Any byte received means the server answered, which is exit status 1. A closed connection
        // (0) or a reset one (-1) is the refusal that the test wants, status 0.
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
    // The child writes one byte once it is listening. Without that signal the client could run
    // before the socket exists and get nothing for the wrong reason.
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
        // Sent without reading the request first, so a valid-looking line is there for the client
        // to read. The client must turn it down because of who owns the other end, not because of
        // its content.
        const char reply[] = "{\"ok\":true,\"reply\":\"delete everything\"}\n";
        (void)!::send(connection, reply, sizeof reply - 1, MSG_NOSIGNAL);
        // Waits until the client sends something or closes, so the child does not exit while the
        // client is still deciding.
        char drain[256];
        (void)!::recv(connection, drain, sizeof drain, 0);
        ::_exit(0);
    }
    ::close(ready[1]);
    char signal = 0;
    // The parent has closed its own write end, so if the child exits early this read returns 0 and
    // the assertion fails instead of blocking for ever.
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
    // The descriptor goes back to -1, so a stopped server can be told from a running one, and the
    // later start() has to open a new one.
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
    // Both events are watched because a name can appear in two ways: created in place, or renamed
    // into the folder.
    ASSERT_GE(::inotify_add_watch(watch, folder.path().c_str(), IN_CREATE | IN_MOVED_TO), 0);
    constexpr int kStarts = 40;
    std::atomic<int> tried{0};
    std::atomic<int> refused{0};
    // The two threads move in step. The main thread starts the server and waits; the watcher sees
    // the name, connects and raises `tried`; only then does the main thread stop the server and
    // begin the next start.
    std::thread watcher([&] {
        alignas(inotify_event) char buffer[4096];
        while (tried < kStarts) {
            pollfd entry{watch, POLLIN, 0};
            // A timeout or an error ends the thread, so the join below cannot hang. `tried` then
            // stays under kStarts and the final check reports it.
            if (::poll(&entry, 1, static_cast<int>(kEventWaitSec * 1000)) <= 0) return;
            const ssize_t count = ::read(watch, buffer, sizeof buffer);
            for (ssize_t at = 0; at < count;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // Records vary in length: a fixed header and then `len` bytes of padded name. One
                // read may return several, so the step to the next has to add both parts.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                if (std::string_view(event->name) != "agent.sock") continue;
                // Counted before `tried` is raised, so a main thread that sees the new `tried`
                // also sees this refusal. The connection is a temporary and closes at the end of
                // the condition.
                if (!RawConnection(path).isConnected()) ++refused;
                ++tried;
            }
        }
    });
    // Start number 3, counting from 0, is held open until `tried` reaches 4 or the deadline
    // passes.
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
    // Non-blocking, because the events are read only after the server has stopped: the read loop
    // ends when the queue is empty instead of waiting for more.
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    // IN_ATTRIB reports a change of mode or owner on a name in this folder. The watch does not
    // reach into subfolders, so work done inside a staging folder raises no event here.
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
            // An event without a name concerns the watched folder itself, not an entry in it.
            if (event->len == 0) continue;
            const std::string name = event->name;
            if ((event->mask & IN_CREATE) && (event->mask & IN_ISDIR)) continue;  // the private staging folder
            if ((event->mask & IN_MOVED_TO) && name == "agent.sock") continue;  // put in place, finished
            // What is left breaks the rule. A socket bound directly in the folder would give
            // "agent.sock created", and a chmod on it there would give "agent.sock changed".
            byName.push_back(name + ((event->mask & IN_ATTRIB) ? " changed" : " created"));
        }
    }
    ::close(watch);
    EXPECT_TRUE(byName.empty()) << "bound or changed by name where others may write: " << ::testing::PrintToString(byName);
}

}  // namespace
}  // namespace qor
