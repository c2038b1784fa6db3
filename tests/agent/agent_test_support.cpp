/*
 * Gives the socket and agent tests a recording server inside the test process and real child
 * processes driven through pipes. The server's handler and the test thread meet in one
 * mutex-guarded state block: the handler stores each request and signals its arrival, then runs
 * the script with the lock released. A child is spawned with three pipes, may be written to and
 * read line by line, and is reaped either by `finish`, which also collects its remaining output,
 * or by `kill` or the destructor. Once `finish` or `kill` has reaped it, the process id and handle
 * are cleared together, so later signals report false.
 */
#include "agent_test_support.h"

#include "agent/agent_socket_client.h"
#include "support/test_paths.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace qor::testing {

namespace {

// `poll` takes whole milliseconds, so the 60 second bound becomes 60000.
constexpr int kEventWaitMs = static_cast<int>(kEventWaitSec * 1000);

/// Reads whatever is available until end of stream (bounded by the event wait per read).
void drain(int fd, std::string& into) {
    char chunk[65536];
    for (;;) {
        pollfd entry{fd, POLLIN, 0};
        // The bound restarts with each read, so a child that keeps writing can hold this loop
        // longer than one event wait.
        if (::poll(&entry, 1, kEventWaitMs) <= 0) return;
        const ssize_t count = ::read(fd, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return;
        into.append(chunk, static_cast<std::size_t>(count));
    }
}

}  // namespace

RecordingSocketServer::RecordingSocketServer(Script initial, AgentSocketServer::Holds holds)
    : socketPath((folder / "agent.sock").string()) {
    state->script = std::move(initial);
    // The handler captures a copy of the shared pointer and not `this`, so a worker that calls in
    // late still finds a live state block.
    listener = std::make_unique<AgentSocketServer>(socketPath, [state = state](const AgentSocketRequest& request,
                                                                               AgentSocketReply reply) {
        Script current;
        {
            std::lock_guard guard(state->lock);
            // Returning here drops `reply` uncalled, and the request is neither recorded nor
            // counted in `handling`.
            if (state->closed) return;
            ++state->handling;
            state->received.push_back(request.message);
            // The script is copied under the lock and run outside it: one that blocks, at a gate
            // for example, must not stop other workers from recording or the test from reading
            // requests. A later `setScript` therefore affects only requests that have not reached
            // this line.
            current = state->script;
        }
        // Signalled before the script runs, so `waitForRequests` can return while the reply is
        // still being held back.
        state->arrived.notify_all();
        if (current) {
            current(request, std::move(reply));
        } else {
            reply({{"ok", true}});
        }
        // The count drops only after the script has returned; the destructor waits for it to reach
        // zero.
        std::lock_guard guard(state->lock);
        --state->handling;
        state->arrived.notify_all();
    }, std::move(holds));
    EXPECT_TRUE(listener->start()) << socketPath;
}

RecordingSocketServer::~RecordingSocketServer() {
    listener->stop();
    // A worker may still be on its way out of the handler after its client saw the reply; one
    // still reading its request finds the server closed.
    std::unique_lock guard(state->lock);
    // Set under the same lock that handlers take on entry, so no new call can raise `handling`
    // while the wait below has the lock released.
    state->closed = true;
    state->arrived.wait_for(guard, std::chrono::duration<double>(kEventWaitSec), [this] { return state->handling == 0; });
}

// `count` is the total since the server was created, not the number of new requests: after two
// have arrived, waiting for 2 returns at once and the next one needs 3.
bool RecordingSocketServer::waitForRequests(std::size_t count) {
    std::unique_lock guard(state->lock);
    return state->arrived.wait_for(guard, std::chrono::duration<double>(kEventWaitSec),
                                   [&] { return state->received.size() >= count; });
}

std::vector<nlohmann::json> RecordingSocketServer::requests() {
    std::lock_guard guard(state->lock);
    return state->received;
}

void RecordingSocketServer::setScript(Script newScript) {
    std::lock_guard guard(state->lock);
    state->script = std::move(newScript);
}

ChildProcess::ChildProcess(const std::vector<std::string>& arguments,
                           const std::map<std::string, std::string>& environment, const std::string& executable) {
    ::signal(SIGPIPE, SIG_IGN);  // a child that exits early must fail our write, not kill the tests
    int input[2], output[2], error[2];
    // Close-on-exec keeps the parent's pipe ends out of the child. A child holding the write end
    // of its own input would never see that input end.
    if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0 || ::pipe2(error, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe failed";
        return;
    }
    std::map<std::string, std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        const char* equals = std::strchr(*entry, '=');
        // Splits at the first equals sign only, so `A=b=c` gives the key `A` and the value `b=c`.
        // An entry without one is skipped.
        if (equals) env[std::string(static_cast<const char*>(*entry), equals)] = equals + 1;
    }
    for (const auto& [key, value] : environment) env[key] = value;
    std::vector<std::string> envStrings;
    for (const auto& [key, value] : env) envStrings.push_back(key + "=" + value);
    // Pointers are taken only once `envStrings` is complete, since a further `push_back` could
    // move the strings and leave them dangling. `argv` is built in the same order for the same
    // reason.
    std::vector<char*> envp;
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStrings{executable.empty() ? std::string(testing::appExecutable()) : executable};
    argStrings.insert(argStrings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& s : argStrings) argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicates made here do not inherit close-on-exec, so descriptors 0, 1 and 2 survive the
    // exec while the original pipe ends close.
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, error[1], STDERR_FILENO);
    // `posix_spawn` returns the error number itself instead of setting `errno`, and it takes
    // `argv[0]` as a path without searching PATH.
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    ::close(error[1]);
    // The parent's copies of the child's ends are closed by now; an output write end left open
    // here would keep reads from ever reaching end of stream.
    inputFD = input[1];
    outputFD = output[0];
    errorFD = error[0];
    if (spawned != 0) {
        ADD_FAILURE() << "posix_spawn failed: " << std::strerror(spawned);
        pid = -1;
        return;
    }
    handle = std::make_unique<ProcessHandle>(pid);
}

ChildProcess::~ChildProcess() {
    // After `finish` or `kill` has reaped the child the id is -1, so it is not waited for twice.
    if (pid > 0) {
        (void)signal(SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    for (int fd : {inputFD, outputFD, errorFD}) {
        if (fd >= 0) ::close(fd);
    }
}

void ChildProcess::kill() {
    if (pid <= 0) return;
    (void)signal(SIGKILL);
    ::waitpid(pid, nullptr, 0);
    reaped();
}

void ChildProcess::reaped() {
    pid = -1;
    handle.reset();
}

bool ChildProcess::signal(int number) { return handle && handle->signal(number); }

bool ChildProcess::stop() { return handle && handle->stop(); }

bool ChildProcess::resume() { return signal(SIGCONT); }

bool ChildProcess::stopped() const { return handle && handle->stopped(); }

void ChildProcess::write(const std::string& bytes) {
    std::string_view rest = bytes;
    while (!rest.empty()) {
        // A pipe may accept only part of the bytes; the loop sends the remainder.
        const ssize_t written = ::write(inputFD, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            ADD_FAILURE() << "write to child failed";
            return;
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
}

void ChildProcess::closeInput() {
    if (inputFD >= 0) ::close(inputFD);
    // Resetting to -1 makes a second call, or the destructor after this one, harmless: the number
    // may by then belong to another descriptor.
    inputFD = -1;
}

std::optional<std::string> ChildProcess::readLine() {
    char chunk[65536];
    for (;;) {
        // Buffered text is searched before polling, because one read can bring several lines. With
        // `ab\ncd` buffered this returns `ab` and keeps `cd`; if the output then ends, the next
        // call gives nullopt and `cd` is left for `finish`.
        if (const auto newline = buffered.find('\n'); newline != std::string::npos) {
            std::string line = buffered.substr(0, newline);
            buffered.erase(0, newline + 1);
            return line;
        }
        pollfd entry{outputFD, POLLIN, 0};
        if (::poll(&entry, 1, kEventWaitMs) <= 0) return std::nullopt;
        const ssize_t count = ::read(outputFD, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return std::nullopt;
        buffered.append(chunk, static_cast<std::size_t>(count));
    }
}

bool ChildProcess::closesOutputWithin(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                                  std::chrono::duration<double>(seconds));
    char chunk[65536];
    for (;;) {
        // One deadline covers the whole call, however often the child writes. Rounding up turns a
        // remaining 0.4 ms into a 1 ms poll instead of ending the wait early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        pollfd entry{outputFD, POLLIN, 0};
        if (::poll(&entry, 1, static_cast<int>(left)) == 0) return false;
        const ssize_t count = ::read(outputFD, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return true;
        buffered.append(chunk, static_cast<std::size_t>(count));
    }
}

int ChildProcess::finish() {
    // Input closes first so that a child reading to end of file can finish. Its output is then
    // drained before the wait, since a child blocked on a full pipe would never exit.
    closeInput();
    outputRest = std::move(buffered);
    buffered.clear();
    drain(outputFD, outputRest);
    drain(errorFD, errorText);
    int status = 0;
    // A child that was never started or is already reaped gives -1, the same value as one ended by
    // a signal.
    if (pid <= 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    reaped();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

StoppableApplication::StoppableApplication(const std::string& socketPath)
    : path(socketPath),
      // One shard of its own: a child that inherited a sharded run's variables would leave its
      // one test to another shard and exit at once.
      child({"--gtest_filter=AgentSocketServeHelper.ServesUntilKilled"},
            {{"QOR_TEST_SERVE_SOCKET", socketPath}, {"GTEST_TOTAL_SHARDS", "1"}, {"GTEST_SHARD_INDEX", "0"}},
            std::filesystem::read_symlink("/proc/self/exe").string()) {}

StoppableApplication::~StoppableApplication() { (void)child.resume(); }

bool StoppableApplication::answers() {
    for (int attempt = 0; attempt < 600; ++attempt) {
        if (AgentSocketClient::request({{"op", "ping"}}, path, 1)) return true;
        // `poll` ignores a negative descriptor, so this is a plain 100 ms pause; over 600 attempts
        // the pauses alone add up to 60 seconds.
        pollfd none{-1, 0, 0};
        ::poll(&none, 1, 100);  // the child is still starting
    }
    return false;
}

ChildRun runChild(const std::vector<std::string>& arguments, const std::string& input,
                  const std::map<std::string, std::string>& environment) {
    ChildProcess child(arguments, environment);
    child.write(input);
    ChildRun run;
    // `finish` has to come before the two accessors, as it is what fills the strings they return.
    run.status = child.finish();
    run.output = child.remainingOutput();
    run.error = child.errorOutput();
    return run;
}

}  // namespace qor::testing
