#include "agent/agent_terminal_typing.h"

#include "output/terminal_window_typer.h"

namespace qor::AgentTerminalTyping {

AgentTerminalWindows windowsTypedBy(std::shared_ptr<TextTyper> typer) {
    auto windows = std::make_shared<TerminalWindowTyper>(std::move(typer));
    AgentTerminalWindows out;
    out.reachable = [windows](const AgentTerminal& terminal) {
        return windows->find(terminal.processes, terminal.window).has_value();
    };
    out.type = [windows](const AgentTerminal& terminal, const std::string& line, std::function<void(bool)> done) {
        windows->type(terminal.processes, terminal.window, line, std::move(done));
    };
    return out;
}

}  // namespace qor::AgentTerminalTyping
