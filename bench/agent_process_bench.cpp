// The agent modes on the coding agent's critical path, as real processes: a tools/list round
// trip through a running "--mcp" server (and the part of it that is our own work, without the
// pipes), and an "--agent-hook" process from start to exit, with the application present and
// absent, beside the least client that does the same exchange (aim: at most 1.5 times its time
// and instructions, peak resident set at most 20 MB). The side-by-side case gives both ratios
// from one run: the two processes alternate in one loop, so a busy machine weighs on both alike,
// and each runs once under callgrind, whose instruction count no load can move.
#include "agent/agent_cli.h"
#include "agent/agent_socket_server.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

using namespace qor;

/// The executable as a child with piped standard input and output (standard error discarded).
struct Child {
    pid_t pid = -1;
    int in = -1;
    int out = -1;

    long peakKB = 0;  // the child's peak resident set, once reaped

    explicit Child(const char* mode, const char* executable = QOR_APP_EXECUTABLE)
        : Child(mode[0] ? std::vector<std::string>{executable, mode} : std::vector<std::string>{executable}) {}

    /// `command` is the program path (searched on PATH when it has no slash) and its arguments.
    explicit Child(std::vector<std::string> command) {
        int input[2], output[2];
        if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<char*> argv;
        for (std::string& word : command) argv.push_back(word.data());
        argv.push_back(nullptr);
        if (::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(output[1]);
        in = input[1];
        out = output[0];
    }
    ~Child() {
        if (in >= 0) ::close(in);
        if (pid > 0) reap();
        if (out >= 0) ::close(out);
    }
    bool writeAll(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = ::write(in, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }
    /// Reads until `line` ends with a line feed; false at end of output.
    bool readLine(std::string& line) {
        line.clear();
        char chunk[16384];
        while (line.empty() || line.back() != '\n') {
            const ssize_t n = ::read(out, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            line.append(chunk, static_cast<std::size_t>(n));
        }
        return true;
    }
    int finish() {
        ::close(in);
        in = -1;
        return reap();
    }
    int reap() {
        int status = 0;
        rusage usage{};
        ::wait4(pid, &status, 0, &usage);
        peakKB = usage.ru_maxrss;
        pid = -1;
        return status;
    }
};

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void BM_MCPToolsListRoundTrip(benchmark::State& state) {
    ::setenv("VELMORA_AGENT_SOCK", "/nonexistent/agent.sock", 1);
    Child server("--mcp");
    const std::string request = R"({"jsonrpc":"2.0","id":42,"method":"tools/list","params":{}})" "\n";
    std::string line;
    line.reserve(4096);
    for (auto _ : state) {
        if (!server.writeAll(request) || !server.readLine(line)) {
            state.SkipWithError("the --mcp process did not answer");
            break;
        }
    }
    state.SetLabel("through a real --mcp process");
}
BENCHMARK(BM_MCPToolsListRoundTrip)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_MCPToolsListHandling(benchmark::State& state) {
    // What the server does per request between reading the line and writing the answer.
    const std::string line = R"({"jsonrpc":"2.0","id":42,"method":"tools/list","params":{}})";
    for (auto _ : state) {
        const nlohmann::json message = nlohmann::json::parse(line, nullptr, false);
        auto response = AgentCLI::handleMCPLine(message, "/nonexistent/agent.sock");
        benchmark::DoNotOptimize(response);
    }
}
BENCHMARK(BM_MCPToolsListHandling)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

/// A tools/call with no application running, through a real "--mcp" process and through the
/// canned C responder, side by side: the requests alternate between the two in one loop, and
/// the counters are the median round trip of each and their ratio (aim: at most 2). The first
/// call finds no application; the server remembers that for a moment, so the calls after it
/// try no connection, and a call that does (one a second) is in the figures as it comes.
void BM_MCPToolCallAbsentSideBySide(benchmark::State& state) {
    ::setenv("VELMORA_AGENT_SOCK", "/nonexistent/agent.sock", 1);
    Child server("--mcp");
    Child canned(std::vector<std::string>{QOR_CANNED_RESPONDER});
    const std::string request =
        R"({"jsonrpc":"2.0","id":42,"method":"tools/call","params":{"name":"speak","arguments":{"text":"Build done."}}})"
        "\n";
    std::string line;
    line.reserve(4096);
    const auto timed = [&](Child& child) {
        const auto began = std::chrono::steady_clock::now();
        const bool answered = child.writeAll(request) && child.readLine(line);
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - began).count();
        return answered ? us : -1.0;
    };
    std::vector<double> serverUs, cannedUs;
    bool serverFirst = true;
    for (auto _ : state) {
        double a = 0, b = 0;
        if (serverFirst) a = timed(server);
        b = timed(canned);
        if (!serverFirst) a = timed(server);
        serverFirst = !serverFirst;
        if (a < 0 || b < 0) {
            state.SkipWithError("a responder did not answer");
            break;
        }
        serverUs.push_back(a);
        cannedUs.push_back(b);
    }
    const double ours = median(serverUs);
    const double least = median(cannedUs);
    state.counters["mcp_us"] = ours;
    state.counters["canned_us"] = least;
    state.counters["ratio"] = least > 0 ? ours / least : 0;
    state.SetLabel("tools/call speak, application absent, median of each");
}
BENCHMARK(BM_MCPToolCallAbsentSideBySide)->Iterations(20000)->Unit(benchmark::kMicrosecond);

/// One hook event from process start to exit: `velmora-qor --agent-hook` (client 0) or the
/// least client doing the same exchange (client 1), with the application present (a socket
/// server that answers at once) or absent (no socket). The counter is the children's peak
/// resident set as the kernel accounts it, which never reads below this benchmark's own (a
/// spawned child starts from its parent's memory): an upper bound, so equal figures for both
/// clients mean both are under it.
void BM_AgentHookProcess(benchmark::State& state) {
    const bool small = state.range(0) == 1;
    const bool stop = state.range(1) == 1;
    const bool present = state.range(2) == 1;
    const auto folder = std::filesystem::temp_directory_path() / ("qor-bench-hook-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "agent.sock").string();
    AgentSocketServer app(path, [](const AgentSocketRequest&, AgentSocketReply reply) { reply({{"ok", true}}); });
    if (present && !app.start()) {
        state.SkipWithError("socket server did not start");
        return;
    }
    ::setenv("VELMORA_AGENT_SOCK", path.c_str(), 1);
    const std::string event =
        stop ? R"({"hook_event_name":"Stop","session_id":"bench","cwd":"/w/api","last_assistant_message":"Done. Tests pass."})"
             : R"({"hook_event_name":"Notification","session_id":"bench","cwd":"/w/api","notification_type":"idle_prompt"})";
    long peakKB = 0;
    for (auto _ : state) {
        Child hook(small ? "" : "--agent-hook", small ? QOR_SMALL_CLIENT : QOR_APP_EXECUTABLE);
        hook.writeAll(event);
        hook.finish();
        peakKB = std::max(peakKB, hook.peakKB);
    }
    app.stop();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    state.counters["peak_rss_MB"] = static_cast<double>(peakKB) / 1024.0;
    state.SetLabel(std::string(small ? "small client" : "velmora-qor --agent-hook") + ", " +
                   (stop ? "Stop" : "Notification") + ", application " + (present ? "present" : "absent"));
}
BENCHMARK(BM_AgentHookProcess)
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->ArgNames({"small", "stop", "present"})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

/// Instructions one hook event costs `command` from exec to exit, as callgrind counts them (the
/// dynamic linker's work included); nothing when valgrind is missing or the run fails.
std::optional<double> callgrindInstructions(const std::vector<std::string>& command, const std::string& event,
                                            const std::filesystem::path& folder) {
    const std::filesystem::path out = folder / "callgrind.out";
    std::vector<std::string> wrapped = {"valgrind", "--tool=callgrind", "--callgrind-out-file=" + out.string()};
    wrapped.insert(wrapped.end(), command.begin(), command.end());
    Child run(wrapped);
    if (run.pid <= 0) return std::nullopt;
    run.writeAll(event);
    const int status = run.finish();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    std::ifstream file(out);
    std::optional<double> total;
    for (std::string line; std::getline(file, line);) {
        // "summary:" is the whole run's count; "totals:" repeats it in later versions.
        if (line.starts_with("summary: ") || (!total && line.starts_with("totals: "))) {
            total = std::strtod(line.c_str() + line.find(' ') + 1, nullptr);
        }
    }
    std::error_code ignored;
    std::filesystem::remove(out, ignored);
    return total;
}


/// `velmora-qor --agent-hook` and the least client side by side, application present: each
/// iteration runs one of each, in alternating order, and the counters are the median wall time
/// of each, their ratio, and callgrind's instruction counts and their ratio (the aim for both
/// ratios: at most 1.5). Pinned to busy cores, the wall ratio holds where each time alone does not.
void BM_AgentHookSideBySide(benchmark::State& state) {
    const bool stop = state.range(0) == 1;
    const auto folder = std::filesystem::temp_directory_path() / ("qor-bench-pair-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "agent.sock").string();
    AgentSocketServer app(path, [](const AgentSocketRequest&, AgentSocketReply reply) { reply({{"ok", true}}); });
    if (!app.start()) {
        state.SkipWithError("socket server did not start");
        return;
    }
    ::setenv("VELMORA_AGENT_SOCK", path.c_str(), 1);
    const std::string event =
        stop ? R"({"hook_event_name":"Stop","session_id":"bench","cwd":"/w/api","last_assistant_message":"Done. Tests pass."})"
             : R"({"hook_event_name":"Notification","session_id":"bench","cwd":"/w/api","notification_type":"idle_prompt"})";
    const std::vector<std::string> hookCommand = {QOR_APP_EXECUTABLE, "--agent-hook"};
    const std::vector<std::string> smallCommand = {QOR_SMALL_CLIENT};
    const auto timed = [&event](const std::vector<std::string>& command) {
        const auto began = std::chrono::steady_clock::now();
        Child child(command);
        child.writeAll(event);
        child.finish();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    };
    std::vector<double> hookMs, smallMs;
    bool hookFirst = true;
    for (auto _ : state) {
        if (hookFirst) hookMs.push_back(timed(hookCommand));
        smallMs.push_back(timed(smallCommand));
        if (!hookFirst) hookMs.push_back(timed(hookCommand));
        hookFirst = !hookFirst;
    }
    const std::optional<double> hookInstructions = callgrindInstructions(hookCommand, event, folder);
    const std::optional<double> smallInstructions = callgrindInstructions(smallCommand, event, folder);
    app.stop();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);

    const double hook = median(hookMs);
    const double small = median(smallMs);
    state.counters["hook_ms"] = hook;
    state.counters["small_ms"] = small;
    state.counters["wall_ratio"] = small > 0 ? hook / small : 0;
    std::string label = std::string(stop ? "Stop" : "Notification") + ", median of each";
    if (hookInstructions && smallInstructions && *smallInstructions > 0) {
        state.counters["hook_Minstr"] = *hookInstructions / 1e6;
        state.counters["small_Minstr"] = *smallInstructions / 1e6;
        state.counters["instr_ratio"] = *hookInstructions / *smallInstructions;
    } else {
        label += "; no instruction counts (valgrind missing or failed)";
    }
    state.SetLabel(label);
}
BENCHMARK(BM_AgentHookSideBySide)
    ->ArgNames({"stop"})
    ->Arg(0)
    ->Arg(1)
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);

}  // namespace
