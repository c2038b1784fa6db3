#pragma once

#include "agent/agent_card_center.h"
#include "agent/agent_socket_io.h"
#include "agent/agent_socket_server.h"
#include "support/process_handle.h"
#include "support/test_platform.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor::testing {

/// Bound on every wait for a real event (a child's answer, a socket worker); a test that hits
/// it has failed, so it is generous for a loaded machine and never reached when all is well.
constexpr double kEventWaitSec = 60;
/// Bound on a wait for the whole desktop application (its start, a card's web engine and GL
/// driver): at load 40 on eight cores these take a share of a minute.
constexpr double kApplicationWaitSec = 180;

/// A real agent socket server in a temporary folder that records every request and answers
/// with `script` (by default {"ok": true} at once); `holds` names the requests held from the
/// moment they are read.
class RecordingSocketServer final {
public:
    using Script = std::function<void(const AgentSocketRequest&, AgentSocketReply)>;

    explicit RecordingSocketServer(Script script = nullptr, AgentSocketServer::Holds holds = nullptr);
    ~RecordingSocketServer();

    const std::string& path() const { return socketPath; }
    AgentSocketServer& server() { return *listener; }

    /// Blocks until `count` requests arrived (false after `kEventWaitSec`).
    bool waitForRequests(std::size_t count);
    std::vector<nlohmann::json> requests();
    void setScript(Script newScript);

private:
    // Shared with the server's connection workers, which outlive `stop()`: a worker still
    // reading a large request when the test ends calls in after this object is gone.
    struct State {
        std::mutex lock;
        std::condition_variable arrived;
        std::vector<nlohmann::json> received;
        int handling = 0;     // handler calls still running
        bool closed = false;  // the server object is gone: later requests get no reply
        Script script;
    };
    TempDir folder;
    std::string socketPath;
    std::shared_ptr<State> state = std::make_shared<State>();
    std::unique_ptr<AgentSocketServer> listener;
};

/// The real application executable run as a child with piped standard input, output and error.
class ChildProcess final {
public:
    /// Starts `executable` (`testing::appExecutable()` when empty) with `arguments`; `environment`
    /// entries are added to (or replace) the inherited ones, (an empty value sets the variable
    /// empty).
    ChildProcess(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment,
                 const std::string& executable = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid > 0; }
    void write(const std::string& bytes);
    void closeInput();
    /// The next line of standard output without its line feed; nullopt at end of output or
    /// after `kEventWaitSec`.
    std::optional<std::string> readLine();
    /// Closes input, reads the rest of standard output and error and reaps the child; returns
    /// its exit status (-1 when it did not exit normally).
    int finish();
    /// Ends the child at once (SIGKILL) and reaps it: a client that vanishes mid-request.
    void kill();
    /// Waits up to `seconds` for the child to close its standard output (it ends), keeping
    /// what it writes meanwhile for `readLine` and `finish`; false when it is still open.
    bool closesOutputWithin(double seconds);
    /// Its id, to read /proc by; never to signal (the id may be another's once it is reaped).
    pid_t processID() const { return pid; }
    /// SIGSTOP through the child's pidfd, returning once it stands stopped (bounded); false
    /// when it has been reaped. Nothing else resumes it: a signal by id (kill(-1, …) once a
    /// child was reaped) no longer reaches every process.
    bool stop();
    /// SIGCONT to this child, and to no other; false when it has been reaped.
    bool resume();
    /// Whether it stands stopped now.
    bool stopped() const;
    /// Sends `number` to this child; false when it has been reaped.
    bool signal(int number);
    const std::string& remainingOutput() const { return outputRest; }
    const std::string& errorOutput() const { return errorText; }

private:
    void reaped();

    pid_t pid = -1;
    std::unique_ptr<ProcessHandle> handle;
    int inputFD = -1;
    int outputFD = -1;
    int errorFD = -1;
    std::string buffered;
    std::string outputRest;
    std::string errorText;
};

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
    /// Ends the sending side; what the server writes can still be read.
    void endSending() { ::shutdown(fd, SHUT_WR); }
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

/// An application's socket server in a process of its own (this test binary, running the test
/// AgentSocketServeHelper.ServesUntilKilled): it answers pings and holds every other request,
/// until the test stops it (SIGSTOP) or it is killed with this object.
class StoppableApplication final {
public:
    explicit StoppableApplication(const std::string& socketPath);
    ~StoppableApplication();
    StoppableApplication(const StoppableApplication&) = delete;
    StoppableApplication& operator=(const StoppableApplication&) = delete;
    /// Waits (bounded) until the server answers a ping.
    bool answers();
    /// kill -STOP: its socket still completes connections; nothing reads them. Returns once
    /// the process stands stopped (bounded).
    bool stop() { return child.stop(); }
    /// Whether it still stands stopped (nothing but this object resumes it).
    bool stillStopped() const { return child.stopped(); }

private:
    std::string path;
    ChildProcess child;
};

/// A gate that callers wait at until it opens, and how many of them have arrived there.
/// Queue: any (guarded by lock).
class Gate final {
public:
    void pass() {
        std::unique_lock guard(lock);
        ++arrived;
        changed.notify_all();
        changed.wait(guard, [&] { return open; });
    }
    bool waitForArrivals(int count) {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, std::chrono::duration<double>(kEventWaitSec), [&] { return arrived >= count; });
    }
    int arrivals() {
        std::lock_guard guard(lock);
        return arrived;
    }
    void openUp() {
        std::lock_guard guard(lock);
        open = true;
        changed.notify_all();
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    int arrived = 0;
    bool open = false;
};

/// Answer cards that record what the bridge asks of them.
class FakeCards final : public AgentCardCenter {
public:
    void post(const std::optional<std::string>& sessionID, const std::optional<std::string>&, const std::string& markdown,
              const std::optional<std::string>&) override {
        posts.push_back(sessionID.value_or("-") + "|" + markdown);
    }
    void terminalPrompt(const std::string& key, const std::optional<std::string>&, const std::string& text,
                        const std::optional<std::string>&, bool) override {
        terminalPrompts.push_back(key + "|" + text);
    }
    void voiceText(const std::string& text) override { liveWords.push_back(text); }
    AgentScrapRequest matchScrap(const std::string& text) override {
        const std::string phrase = "send the scrap";
        if (text.rfind(phrase, 0) != 0) return {};
        return {true, text.size() > phrase.size() ? text.substr(phrase.size() + 1) : ""};
    }
    bool hasLastScrap() override { return hasScrap; }
    bool sendLastScrap(const std::string& extra) override {
        if (!hasScrap) return false;
        scrapsSent.push_back(extra);
        return true;
    }
    bool fieldFocused() override { return focused; }
    std::string focusedProject() override { return "web"; }
    void insertDictation(const std::string& text) override { inserted.push_back(text); }
    std::optional<std::string> composeReply(std::string_view text, const std::vector<std::string>&) override {
        return std::string(text);
    }

    bool focused = false;
    bool hasScrap = false;
    std::vector<std::string> posts, terminalPrompts, liveWords, scrapsSent, inserted;
};

/// Runs the executable once with `input` on standard input and returns (exit status, stdout,
/// stderr).
struct ChildRun {
    int status = -1;
    std::string output;
    std::string error;
};
ChildRun runChild(const std::vector<std::string>& arguments, const std::string& input,
                  const std::map<std::string, std::string>& environment);

}  // namespace qor::testing
