#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace qor {

/// The terminal an agent session runs in, as its hook process found it: a tmux pane.
struct AgentTerminal {
    std::string tmuxSocket;  // the tmux server's socket (absolute path)
    std::string pane;        // "%3"
};

/// The terminal route of a card reply: the reply is typed into the session's terminal as the
/// user's next prompt, which the agent takes as the user's own words (a Stop hook's "block"
/// reason reaches it as hook feedback, not from the user).
/// Queue: any (stateless); `type` runs tmux and blocks its caller briefly.
namespace AgentTerminalRoute {

/// The payload field the hook process adds: "velmora_terminal".
inline constexpr const char* kPayloadKey = "velmora_terminal";

/// The terminal a hook payload names, when its socket is an absolute path and its pane a tmux
/// pane id ("%" and digits).
std::optional<AgentTerminal> of(const nlohmann::json& payload);
/// Clears a draft on the pane's prompt line (Ctrl-E, Ctrl-U), types `text` (line breaks as
/// blanks) and presses Return; false, logged, when tmux does not take it.
bool type(const AgentTerminal& terminal, const std::string& text);

}  // namespace AgentTerminalRoute

}  // namespace qor
