#pragma once

#include "platform/desktop/top_level_windows.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qor {

class TextTyper;

/// One process of a chain from a program in a terminal up to the terminal itself.
/// Queue: a plain value.
struct TerminalProcess {
    int pid = 0;
    std::string program;  // its executable's file name
    int children = 0;     // how many processes it has started that still run
};

/// Types a line into the terminal window a program runs in, as the user at that terminal
/// would: the window is found from the program's process ancestry (the first ancestor that
/// owns a top-level window, by _NET_WM_PID on X11, by the app_id its program names on Wayland,
/// where toplevels name no process), brought to the front, and once it has the keyboard the
/// draft on the prompt line is cleared (Control-E, Control-U), the line typed by the
/// application's typer under its rules (pasted, or typed keys where the terminal binds no key
/// to the clipboard), and Return pressed. A terminal that runs several sessions (tabs, or a
/// server with several windows) gives no window: the line could reach another session.
/// Queue: any; the focus wait runs on a global queue, the keys on the typer's queue.
class TerminalWindowTyper final {
public:
    /// The keyboard must reach the window within this long after it was activated.
    static constexpr double focusBoundSec = 3.0;
    static constexpr double focusPollSec = 0.05;

    explicit TerminalWindowTyper(std::shared_ptr<TextTyper> typer);

    /// The terminal's window among `windows` for the chain (the program's parent first);
    /// `hint`: the top-level window of the terminal's WINDOWID. Nullopt when no ancestor owns a
    /// window, or the first one that does runs several sessions, is no terminal (neither its
    /// program nor its window's class or app_id is one of the terminals `PasteKeys` knows: an
    /// editor's terminal panel), or has several windows none of which the hint names.
    static std::optional<platform::TopLevelWindow> windowFor(const std::vector<TerminalProcess>& chain,
                                                             const std::vector<platform::TopLevelWindow>& windows,
                                                             std::optional<std::uint64_t> hint);
    /// The chain of `ancestors` (the program's parent first) as /proc shows it now, cut where
    /// a process is gone or its parent is no longer the next one.
    static std::vector<TerminalProcess> readChain(const std::vector<int>& ancestors);

    /// The window of the terminal on the current desktop now, for the log ("창 0x…" style is
    /// the caller's); nullopt when none can be reached.
    std::optional<platform::TopLevelWindow> find(const std::vector<int>& ancestors,
                                                 std::optional<std::uint64_t> windowHint) const;
    /// Types `line` into that window and presses Return; `done(true)` once Return was pressed,
    /// `done(false)` (logged) when the window was not found, did not get the keyboard within
    /// `focusBoundSec`, or the typer sent nothing. Runs `done` on the typer's or a global queue.
    void type(const std::vector<int>& ancestors, std::optional<std::uint64_t> windowHint, const std::string& line,
              std::function<void(bool typed)> done) const;

private:
    void typeWhenFocused(std::uint64_t window, std::string line, double deadline,
                         std::function<void(bool typed)> done) const;

    std::shared_ptr<TextTyper> typer;
};

}  // namespace qor
