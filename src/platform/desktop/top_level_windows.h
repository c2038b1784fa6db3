#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qor::platform {

/// One top-level window of another application, as the window system shows it.
/// Queue: a plain value.
struct TopLevelWindow {
    std::uint64_t id = 0;  // the X11 window, or the desktop's own number for a Wayland toplevel
    int pid = 0;           // its process on this machine; 0 where the window system does not say
    std::string appID;     // the Wayland app_id, or the X11 WM_CLASS class
    std::string title;

    bool operator==(const TopLevelWindow&) const = default;
};

/// The top-level windows of the desktop, one of which can be brought to the front and given
/// the keyboard: X11's client list with each window's _NET_WM_PID, a Wayland compositor's
/// foreign toplevels (which name no process), or KWin's windows as its scripts see them.
/// Queue: any but the main queue (implementations are thread-safe; KWin's answers come over the
/// session bus); calls are made from the calling thread.
class TopLevelWindows {
public:
    virtual ~TopLevelWindows() = default;

    /// Every top-level window now; empty where the desktop cannot list them.
    virtual std::vector<TopLevelWindow> list() = 0;
    /// The top-level window that holds `window` (an X11 child window, as a terminal names its
    /// own in WINDOWID), or nullopt when it is none of the listed ones.
    virtual std::optional<std::uint64_t> topLevelOf(std::uint64_t window) = 0;
    /// Asks the window manager or compositor to activate the window; false when it cannot be
    /// asked (the window is gone, nobody to ask).
    virtual bool activateWindow(std::uint64_t id) = 0;
    /// The window that has the keyboard now, or nullopt when none of the listed ones has it.
    virtual std::optional<std::uint64_t> activeWindow() = 0;
};

}  // namespace qor::platform
