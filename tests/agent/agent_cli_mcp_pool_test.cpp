// The tool server under load: a bounded pool of calls, the application's absence remembered
// for a moment, and a machine that has no thread left to give.
#include "agent/agent_cli.h"
#include "agent_test_support.h"
#include "support/thread_starvation.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

namespace qor {
namespace {

using nlohmann::json;
using testing::ChildProcess;
using testing::kEventWaitSec;
using testing::RecordingSocketServer;

// One JSON-RPC request on one line. The newline ends the message; a newline inside `text` is
// escaped by `dump`, so it cannot split the call in two.
std::string speakCall(int id, const std::string& text) {
    return json{{"jsonrpc", "2.0"}, {"id", id}, {"method", "tools/call"},
                {"params", {{"name", "speak"}, {"arguments", {{"text", text}}}}}}
               .dump() +
           "\n";
}

int threadsOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        // The label is 8 characters long, and `stoi` skips the blanks after it: "Threads:\t17"
        // gives 17.
        if (line.starts_with("Threads:")) return std::stoi(line.substr(8));
    }
    return -1;
}

/// Replies the test holds back and lets go one at a time.
class HeldReplies final {
public:
    // Keeps the reply unanswered, so the call behind it stays open in the tool server until
    // `releaseOne`.
    void hold(AgentSocketReply reply) {
        std::lock_guard guard(lock);
        held.push_back(std::move(reply));
        ++arrived;
        changed.notify_all();
    }
    /// Waits until `outstanding` replies are held or `total` requests have arrived.
    bool waitFor(std::size_t outstanding, std::size_t total) {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, std::chrono::duration<double>(kEventWaitSec),
                                [&] { return held.size() >= outstanding || arrived >= total; });
    }
    std::size_t heldCount() {
        std::lock_guard guard(lock);
        return held.size();
    }
    void releaseOne() {
        AgentSocketReply reply;
        {
            std::lock_guard guard(lock);
            if (held.empty()) return;
            reply = std::move(held.front());
            held.pop_front();
        }
        // Called after the lock is given up: an answer lets the next call through, which comes
        // back into `hold` and needs the same lock.
        reply({{"ok", true}});
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    std::deque<AgentSocketReply> held;
    // Counts all requests so far and never falls, unlike the size of `held`, which shrinks with
    // each release.
    std::size_t arrived = 0;
};

// 48 calls and a ping are written at once while no reply is given, so the pool fills to 16 and
// stays full. Each release then makes room for one more call.
TEST(AgentCLIMCPPoolTest, AFloodOfCallsHoldsAFewThreadsAndStopsTheInputUntilOneEnds) {
    constexpr std::size_t kCalls = 48;
    constexpr std::size_t kBound = 16;
    auto replies = std::make_shared<HeldReplies>();
    RecordingSocketServer app([replies](const AgentSocketRequest&, AgentSocketReply reply) { replies->hold(std::move(reply)); });
    ChildProcess child({"--mcp"}, {{"VELMORA_AGENT_SOCK", app.path()}});
    ASSERT_TRUE(child.started());
    std::string flood;
    for (std::size_t i = 1; i <= kCalls; ++i) flood += speakCall(static_cast<int>(i), "line " + std::to_string(i));
    // The id lies outside 1 to 48, so the ping's answer can be told from those of the calls.
    flood += json{{"jsonrpc", "2.0"}, {"id", 1000}, {"method", "ping"}}.dump() + "\n";
    child.write(flood);

    // However the calls come in, the application never holds more than the bound at once.
    ASSERT_TRUE(replies->waitFor(kBound, kCalls));
    EXPECT_EQ(replies->heldCount(), kBound);
    // At most 1 + 16 = 17 threads while the other calls are still waiting.
    EXPECT_LE(threadsOf(child.processID()), static_cast<int>(1 + kBound)) << "one reading thread and the pool";
    for (std::size_t released = 0; released < kCalls; ++released) {
        // Waits for the pool to fill again: 16 held for as long as at least 16 calls are
        // unanswered, then 15 after 33 releases, down to 1 after 47. The total of 49 is out of
        // reach, as only 48 requests go to the application, so the number held alone ends the
        // wait.
        ASSERT_TRUE(replies->waitFor(std::min(kBound, kCalls - released), kCalls + 1));
        EXPECT_LE(replies->heldCount(), kBound);
        replies->releaseOne();
    }
    // Every call and the ping behind them were answered, each once.
    std::set<int> ids;
    for (std::size_t i = 0; i <= kCalls; ++i) {
        const auto line = child.readLine();
        ASSERT_TRUE(line) << "response " << i;
        const json response = json::parse(*line);
        ids.insert(response["id"].get<int>());
        if (response["id"] != 1000) {
            EXPECT_EQ(response["result"]["content"][0]["text"], "Spoken.");
        }
    }
    // 49 lines were read, so 49 different ids mean no answer came twice. The set also leaves their
    // order open.
    EXPECT_EQ(ids.size(), kCalls + 1);
    EXPECT_EQ(child.finish(), 0);
    // The ping is answered by the tool server itself and never reaches the application.
    EXPECT_EQ(app.requests().size(), kCalls);
}

/// The tool server in this process over pipes, on a clock the test moves.
class InProcessToolServer final {
public:
    // The server's thread owns its two pipe ends and closes them when `mcpMain` returns; the test
    // keeps the other two.
    explicit InProcessToolServer(const std::string& socketPath) {
        int in[2], out[2];
        EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
        toServer = in[1];
        fromServer = out[0];
        // The async policy is needed: a deferred task would not start before `finish`, and `call`
        // would wait forever for an answer.
        server = std::async(std::launch::async, [this, readEnd = in[0], writeEnd = out[1], socketPath] {
            const int status = AgentCLI::mcpMain(readEnd, writeEnd, socketPath, [this] { return now.load(); });
            ::close(readEnd);
            ::close(writeEnd);
            return status;
        });
    }
    ~InProcessToolServer() {
        // Closing the input comes first, since its end is what lets `mcpMain` return; waiting
        // before that would hang. After `finish`, both conditions are false.
        if (toServer >= 0) ::close(toServer);
        if (server.valid()) server.wait();
        ::close(fromServer);
    }
    // One call at a time: it blocks until the answer's newline, reading byte by byte so that
    // nothing of a later answer is taken.
    json call(int id, const std::string& text) {
        const std::string line = speakCall(id, text);
        EXPECT_EQ(::write(toServer, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        std::string answer;
        char c = 0;
        while (::read(fromServer, &c, 1) == 1 && c != '\n') answer.push_back(c);
        return json::parse(answer, nullptr, false);
    }
    int finish() {
        ::close(toServer);
        // Keeps the destructor from closing the same number again, which might by then belong to
        // another file.
        toServer = -1;
        return server.get();
    }

    // In seconds; atomic because the test sets it while the server's thread reads it.
    std::atomic<double> now{100.0};

private:
    int toServer = -1;
    int fromServer = -1;
    std::future<int> server;
};

// The absence noticed at 100.0 still holds at 100.9 and is over at 101.2. The calls answered from
// memory do not prolong it: had the one at 100.9 started it anew, the call at 101.2 would have
// failed too.
TEST(AgentCLIMCPPoolTest, AnAbsentApplicationIsRememberedForAMomentThenTriedAgain) {
    RecordingSocketServer app;
    testing::TempDir folder;
    // Nothing exists here at first. A symbolic link to the real socket later makes the application
    // appear, and removing it makes it vanish, while the server runs on.
    const std::string path = (folder / "agent.sock").string();
    InProcessToolServer server(path);
    const json notRunning = {{"content", {{{"type", "text"}, {"text", "Velmora is not running (벨모라이 실행 중이 아님)."}}}},
                             {"isError", true}};
    EXPECT_EQ(server.call(1, "first")["result"], notRunning) << "nothing at the address";
    // The application comes up at that address; for a moment the calls do not look again.
    std::filesystem::create_symlink(app.path(), path);
    EXPECT_EQ(server.call(2, "soon after")["result"], notRunning);
    server.now = 100.9;
    EXPECT_EQ(server.call(3, "still within the moment")["result"], notRunning);
    EXPECT_TRUE(app.requests().empty()) << "no connection while the absence is remembered";
    server.now = 101.2;
    EXPECT_EQ(server.call(4, "after it")["result"]["content"][0]["text"], "Spoken.");
    // A reply forgets the absence at once: the application going away is noticed on the next call.
    std::filesystem::remove(path);
    EXPECT_EQ(server.call(5, "gone")["result"], notRunning);
    std::filesystem::create_symlink(app.path(), path);
    // 1.1 seconds after call 5 noticed the absence at 101.2.
    server.now = 102.3;
    EXPECT_EQ(server.call(6, "back")["result"]["content"][0]["text"], "Spoken.");
    EXPECT_EQ(server.finish(), 0);
    ASSERT_EQ(app.requests().size(), 2u);
    EXPECT_EQ(app.requests()[0]["text"], "after it");
    EXPECT_EQ(app.requests()[1]["text"], "back");
}

/// 20 calls with no application and no thread to be had; 0 when each got its answer.
int serveWithoutThreads() {
            int in[2], out[2];
            if (::pipe(in) != 0 || ::pipe(out) != 0) return (10);
            std::string lines;
            for (int id = 1; id <= 20; ++id) lines += speakCall(id, "x");
            // All input is written before anything reads it, which works because 20 short lines
            // fit in a pipe's buffer.
            if (::write(in[1], lines.data(), lines.size()) != static_cast<ssize_t>(lines.size())) return (11);
            ::close(in[1]);
            if (!testing::loseEveryThread()) return (12);
            if (AgentCLI::mcpMain(in[0], out[1], "/nonexistent/agent.sock") != 0) return (13);
            ::close(out[1]);
            std::string output;
            char chunk[4096];
            for (ssize_t n; (n = ::read(out[0], chunk, sizeof chunk)) > 0;) output.append(chunk, static_cast<std::size_t>(n));
            std::istringstream responses(output);
            int answered = 0;
            for (std::string line; std::getline(responses, line);) {
                const json response = json::parse(line, nullptr, false);
                // Counts an answer only in its turn, so the order matters as well: 1, 3, 2 would
                // count two and end in 14.
                if (response["id"] == answered + 1 && response["result"]["isError"] == true) ++answered;
            }
            return (answered == 20 ? 0 : 14);
        }

TEST(AgentCLIMCPPoolDeathTest, WithoutThreadsTheCallsRunOnTheReadingThreadAndAllAreAnswered) {
    // This style runs the test binary anew for the child instead of only forking, so the loss of
    // threads stays in a process of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        std::_Exit(serveWithoutThreads()),
        ::testing::ExitedWithCode(0), "작업 스레드를 만들지 못함");
}

}  // namespace
}  // namespace qor
