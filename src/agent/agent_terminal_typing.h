#pragma once

#include "agent/agent_terminal_route.h"

#include <memory>

namespace qor {

class TextTyper;

/// The terminal windows of sessions outside tmux as the application reaches them: found from
/// the hook's ancestry on the current desktop and typed into by `typer` (`TerminalWindowTyper`).
/// Queue: any (stateless).
namespace AgentTerminalTyping {

AgentTerminalWindows windowsTypedBy(std::shared_ptr<TextTyper> typer);

}  // namespace AgentTerminalTyping

}  // namespace qor
