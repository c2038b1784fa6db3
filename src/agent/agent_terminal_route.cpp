#include "agent/agent_terminal_route.h"

#include "platform/process/process_runner.h"
#include "settings/log_line.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace qor {

std::string AgentTerminal::description() const { return isTmux() ? "tmux " + pane : "터미널 창"; }

namespace AgentTerminalRoute {

namespace {

constexpr double kTmuxTimeoutSec = 5;

bool isPaneID(const std::string& pane) {
    return pane.size() >= 2 && pane.front() == '%' &&
           std::all_of(pane.begin() + 1, pane.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool tmux(const AgentTerminal& terminal, std::vector<std::string> keys) {
    platform::ProcessRequest request;
    request.executable = "tmux";
    request.arguments = {"-S", terminal.tmuxSocket, "send-keys", "-t", terminal.pane};
    request.arguments.insert(request.arguments.end(), keys.begin(), keys.end());
    request.timeoutSec = kTmuxTimeoutSec;
    const platform::ProcessResult result = platform::ProcessRunner::shared().run(request);
    if (result.succeeded()) return true;
    logLine("카드 대답: tmux 입력 실패(" + terminal.pane + "): " +
            (result.launched ? result.standardError.substr(0, 200) : result.error));
    return false;
}

void readPane(const nlohmann::json& field, AgentTerminal& terminal) {
    const auto socket = field.find("tmux");
    const auto pane = field.find("pane");
    if (socket == field.end() || !socket->is_string() || pane == field.end() || !pane->is_string()) return;
    const std::string socketPath = socket->get<std::string>();
    const std::string paneID = pane->get<std::string>();
    if (socketPath.empty() || socketPath.front() != '/' || !isPaneID(paneID)) return;
    terminal.tmuxSocket = socketPath;
    terminal.pane = paneID;
}

void readProcesses(const nlohmann::json& field, AgentTerminal& terminal) {
    const auto processes = field.find("processes");
    if (processes == field.end() || !processes->is_array()) return;
    // A list with anything but process ids in it names no terminal at all.
    std::vector<int> pids;
    for (const nlohmann::json& pid : *processes) {
        if (!pid.is_number_integer() || pid.get<long long>() <= 1 || pid.get<long long>() > 0x3fffffff) return;
        if (pids.size() < kMaxProcesses) pids.push_back(static_cast<int>(pid.get<long long>()));
    }
    terminal.processes = std::move(pids);
    const auto window = field.find("window");
    if (window != field.end() && window->is_number_unsigned() && window->get<std::uint64_t>() > 0) {
        terminal.window = window->get<std::uint64_t>();
    }
}

}  // namespace

std::optional<AgentTerminal> of(const nlohmann::json& payload) {
    if (!payload.is_object()) return std::nullopt;
    const auto field = payload.find(kPayloadKey);
    if (field == payload.end() || !field->is_object()) return std::nullopt;
    AgentTerminal terminal;
    readPane(*field, terminal);
    readProcesses(*field, terminal);
    if (!terminal.isTmux() && terminal.processes.empty()) return std::nullopt;
    return terminal;
}

bool reachable(const AgentTerminal& terminal, const AgentTerminalWindows& windows, double boundSec) {
    if (terminal.isTmux()) return true;
    if (!windows.reachable || terminal.processes.empty()) return false;
    // The lookup asks the display server for its windows while a socket worker waits for the
    // answer: a server too busy to answer within the bound leaves the reply to the hook, rather
    // than keeping the worker from the requests behind it.
    auto answer = std::make_shared<std::promise<bool>>();
    std::future<bool> found = answer->get_future();
    std::thread([answer, terminal, lookup = windows.reachable] { answer->set_value(lookup(terminal)); }).detach();
    if (found.wait_for(std::chrono::duration<double>(boundSec)) != std::future_status::ready) {
        logLine("카드 대답: 터미널 창 찾기가 제때 끝나지 않음 — 대답은 훅으로");
        return false;
    }
    return found.get();
}

void type(const AgentTerminal& terminal, const std::string& text, const AgentTerminalWindows& windows,
          std::function<void(bool typed)> done) {
    std::string line = text;
    // Return would send what came before it as a prompt of its own.
    std::replace_if(line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    if (!terminal.isTmux()) {
        if (!windows.type) {
            done(false);
            return;
        }
        windows.type(terminal, line, std::move(done));
        return;
    }
    // A draft the user left at the prompt would be joined to the reply ("and also Please …"):
    // it is cleared first as the user would clear it, the cursor to the end of the line, then
    // the line killed back to its start.
    done(tmux(terminal, {"C-e", "C-u"}) && tmux(terminal, {"-l", "--", line}) && tmux(terminal, {"Enter"}));
}

}  // namespace AgentTerminalRoute

}  // namespace qor
