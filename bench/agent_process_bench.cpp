// The agent modes on the coding agent's critical path, as real processes: a tools/list round
// trip through a running "--mcp" server (and the part of it that is our own work, without the
// pipes), and an "--agent-hook" process from start to exit against a live socket.
#include "agent/agent_cli.h"
#include "agent/agent_socket_server.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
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

    explicit Child(const char* mode) {
        int input[2], output[2];
        if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        std::string exe = QOR_APP_EXECUTABLE;
        std::string arg = mode;
        char* argv[] = {exe.data(), arg.data(), nullptr};
        if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(output[1]);
        in = input[1];
        out = output[0];
    }
    ~Child() {
        if (in >= 0) ::close(in);
        if (pid > 0) ::waitpid(pid, nullptr, 0);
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
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
        return status;
    }
};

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

void BM_AgentHookProcess(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / ("qor-bench-hook-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "agent.sock").string();
    AgentSocketServer app(path, [](const AgentSocketRequest&, AgentSocketReply reply) { reply({{"ok", true}}); });
    if (!app.start()) {
        state.SkipWithError("socket server did not start");
        return;
    }
    ::setenv("VELMORA_AGENT_SOCK", path.c_str(), 1);
    const std::string event = R"({"hook_event_name":"Notification","session_id":"bench","cwd":"/w"})";
    for (auto _ : state) {
        Child hook("--agent-hook");
        hook.writeAll(event);
        hook.finish();
    }
    app.stop();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    state.SetLabel("Notification event, spawn to exit");
}
BENCHMARK(BM_AgentHookProcess)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
