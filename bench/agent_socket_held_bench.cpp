// How soon the application's socket says that it holds a Stop, as the hook waits for that line
// (it gives the application 5 s): from the request sent to its held line, with every worker busy
// in a handler that does not return, alone and right behind large Stops (an answer of a megabyte
// each, timed from their first byte) that the reading thread reads and parses first.
#include "agent/agent_socket_io.h"
#include "agent/agent_socket_server.h"
#include "agent/untrusted_json.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace qor;

/// A client connection that sends one request.
class Client final {
public:
    explicit Client(const std::string& path) {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const auto address = AgentSocketIO::makeUnixAddr(path);
        if (!address || ::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ~Client() {
        if (fd >= 0) ::close(fd);
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
    bool send(const std::string& line) { return fd >= 0 && AgentSocketIO::writeAll(fd, line); }
    /// The first line the server writes.
    std::optional<std::string> firstLine() { return AgentSocketIO::readLine(fd, 64, 60.0); }

private:
    int fd = -1;
};

/// The socket server with the application's rule for what it may hold (a Stop) and handlers
/// that wait until the server ends: every worker stays busy.
class BusyServer final {
public:
    BusyServer()
        : path((std::filesystem::temp_directory_path() / ("qor-held-bench-" + std::to_string(::getpid()))).string()),
          server(
              path,
              [gate = gate](const AgentSocketRequest&, AgentSocketReply reply) {
                  std::unique_lock guard(gate->lock);
                  gate->changed.wait(guard, [&] { return gate->open; });
                  reply({{"ok", true}});
              },
              [](const nlohmann::json& message) { return message.value("op", "") == "stop"; }) {
        started = server.start();
        for (std::size_t i = 0; started && i < AgentSocketServer::kWorkerThreads; ++i) {
            busy.push_back(std::make_unique<Client>(path));
            busy.back()->send("{\"op\":\"hook\"}\n");
        }
    }
    ~BusyServer() {
        {
            std::lock_guard guard(gate->lock);
            gate->open = true;
        }
        gate->changed.notify_all();
        server.stop();
    }

    struct Gate {
        std::mutex lock;
        std::condition_variable changed;
        bool open = false;
    };
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    std::string path;
    AgentSocketServer server;
    bool started = false;
    std::vector<std::unique_ptr<Client>> busy;
};

std::string stopLine(std::size_t answerBytes) {
    const nlohmann::json stop = {{"op", "stop"},
                                 {"payload",
                                  {{"hook_event_name", "Stop"},
                                   {"session_id", "s1"},
                                   {"cwd", "/w/api"},
                                   {"last_assistant_message", std::string(answerBytes, 'a')}}}};
    return stop.dump() + "\n";
}

// Arg: how many Stops of a megabyte come just before the timed one.
void BM_HeldLineWhileEveryWorkerIsBusy(benchmark::State& state) {
    BusyServer busy;
    if (!busy.started) {
        state.SkipWithError("the socket server did not start");
        return;
    }
    const std::string small = stopLine(64);
    const std::string large = stopLine(1'000'000);
    const auto before = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<Client>> ahead;
        for (std::size_t i = 0; i < before; ++i) ahead.push_back(std::make_unique<Client>(busy.path));
        Client timed(busy.path);
        state.ResumeTiming();
        // Timed from the first byte of the requests ahead: the whole of their reading and
        // parsing is what the timed one can wait behind.
        const auto sent = std::chrono::steady_clock::now();
        for (auto& client : ahead) client->send(large);
        timed.send(small);
        const std::optional<std::string> held = timed.firstLine();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count());
        if (held != AgentSocketServer::kHeldLine) {
            state.SkipWithError("no held line");
            break;
        }
    }
}
// Every request timed waits for a worker until the server ends, and the server reads at most
// 128 such at once: few iterations per run.
BENCHMARK(BM_HeldLineWhileEveryWorkerIsBusy)
    ->Arg(0)
    ->Arg(8)
    ->Iterations(10)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ReportAggregatesOnly(true);

// The reading thread's share of a large Stop ahead: the parse of its line.
void BM_ParseOfAMegabyteStop(benchmark::State& state) {
    const std::string line = stopLine(1'000'000);
    for (auto _ : state) benchmark::DoNotOptimize(UntrustedJSON::parse(line));
}
BENCHMARK(BM_ParseOfAMegabyteStop)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
