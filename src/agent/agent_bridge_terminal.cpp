// The bridge's way to the terminal windows of sessions outside tmux.
#include "agent/agent_bridge.h"

namespace qor {

void AgentBridge::setTerminalWindows(AgentTerminalWindows newWindows) {
    std::lock_guard guard(windowsLock);
    windows = std::move(newWindows);
}

AgentTerminalWindows AgentBridge::terminalWindows() const {
    std::lock_guard guard(windowsLock);
    return windows;
}

}  // namespace qor
