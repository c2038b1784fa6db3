#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qor {

/// The terminal an agent session runs in, as its hook process found it: a tmux pane, or the
/// processes above the hook (its parent first) through which its terminal window is found.
struct AgentTerminal {
    std::string tmuxSocket;               // the tmux server's socket (absolute path)
    std::string pane;                     // "%3"; "" outside tmux
    std::vector<int> processes;           // the hook process's ancestors, its parent first
    std::optional<std::uint64_t> window;  // the terminal's own window (WINDOWID), when it says

    bool isTmux() const { return !pane.empty(); }
    /// For the log: "tmux %3", or "터미널 창".
    std::string description() const;
};

/// A card reply typed into the terminal window of a session outside tmux: the application
/// wires these to its typer (`TerminalWindowTyper`); unwired, no window is reached.
/// Queue: any (the functions are called from the socket workers and a global queue).
struct AgentTerminalWindows {
    /// Whether the session's terminal window can be found now.
    std::function<bool(const AgentTerminal& terminal)> reachable;
    /// Types `line` into it as the user's prompt and presses Return; `done(typed)` on any thread.
    std::function<void(const AgentTerminal& terminal, const std::string& line, std::function<void(bool typed)> done)> type;
};

/// The terminal route of a card reply: the reply is typed into the session's terminal as the
/// user's next prompt, which the agent takes as the user's own words (a Stop hook's "block"
/// reason reaches it as hook feedback, not from the user).
/// Queue: any (stateless); `type` runs tmux or waits for the window typer and blocks its caller
/// for at most a few seconds.
namespace AgentTerminalRoute {

/// The payload field the hook process adds: "velmora_terminal".
inline constexpr const char* kPayloadKey = "velmora_terminal";
/// At most this many ancestors are taken from a payload.
inline constexpr std::size_t kMaxProcesses = 64;

/// The terminal a hook payload names: its tmux pane when the socket is an absolute path and the
/// pane a tmux pane id ("%" and digits), and its ancestors when they are positive process ids.
std::optional<AgentTerminal> of(const nlohmann::json& payload);
/// How long the window lookup of `reachable` may take: a Stop's handler waits for it on one of
/// the socket's few workers (the hook has heard that its Stop is held before any of them runs).
/// A display server on a loaded machine takes seconds to list its windows; one that takes
/// longer than this is taken as unreachable.
inline constexpr double kWindowLookupBoundSec = 10.0;
/// Whether a reply can be typed there: a tmux pane, or a window `windows` finds within
/// `boundSec` (a lookup that takes longer counts as none found and is logged).
bool reachable(const AgentTerminal& terminal, const AgentTerminalWindows& windows,
               double boundSec = kWindowLookupBoundSec);
/// Clears a draft on the prompt line, types `text` (line breaks as blanks) and presses Return,
/// in the tmux pane or else the terminal window; `done(false)`, logged, when it could not.
void type(const AgentTerminal& terminal, const std::string& text, const AgentTerminalWindows& windows,
          std::function<void(bool typed)> done);

}  // namespace AgentTerminalRoute

}  // namespace qor
