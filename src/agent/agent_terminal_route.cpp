#include "agent/agent_terminal_route.h"

#include "platform/process/process_runner.h"
#include "settings/log_line.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace qor::AgentTerminalRoute {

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

}  // namespace

std::optional<AgentTerminal> of(const nlohmann::json& payload) {
    if (!payload.is_object()) return std::nullopt;
    const auto field = payload.find(kPayloadKey);
    if (field == payload.end() || !field->is_object()) return std::nullopt;
    const auto socket = field->find("tmux");
    const auto pane = field->find("pane");
    if (socket == field->end() || !socket->is_string() || pane == field->end() || !pane->is_string()) return std::nullopt;
    AgentTerminal terminal{socket->get<std::string>(), pane->get<std::string>()};
    if (terminal.tmuxSocket.empty() || terminal.tmuxSocket.front() != '/' || !isPaneID(terminal.pane)) return std::nullopt;
    return terminal;
}

bool type(const AgentTerminal& terminal, const std::string& text) {
    std::string line = text;
    // Return would send what came before it as a prompt of its own.
    std::replace_if(line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    // A draft the user left at the prompt would be joined to the reply ("and also Please …"):
    // it is cleared first as the user would clear it, the cursor to the end of the line, then
    // the line killed back to its start.
    return tmux(terminal, {"C-e", "C-u"}) && tmux(terminal, {"-l", "--", line}) && tmux(terminal, {"Enter"});
}

}  // namespace qor::AgentTerminalRoute
