#pragma once

#include "platform/desktop/key_event_monitors.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace qor::platform {

/// One shortcut bound at the desktop, and what the global monitors see when it goes down and up.
/// Queue: a plain value.
struct PortalShortcut {
    std::string id = "push-to-talk";
    std::string description;       // shown by the desktop where the user sets its keys
    std::string preferredTrigger;  // "CTRL+ALT+space", the form the desktop portal takes; empty: none
    MonitoredKeyEvent press;       // delivered on Activated
    MonitoredKeyEvent release;     // delivered on Deactivated
};

/// System-wide keys through the desktop portal's global shortcuts
/// ("org.freedesktop.portal.GlobalShortcuts"), for Wayland desktops, where no client sees the
/// keys of another: one session binding one shortcut with the user's key as its preferred
/// trigger (the desktop may ask the user, and may bind other keys). The shortcut's Activated
/// reaches the global monitors of `monitors` as its press, Deactivated as its release, on the
/// main queue, so push-to-talk hears it as it hears any other key source; a press is always
/// followed by one release, also when the shortcut is bound anew or this object goes.
/// A portal that answers the binding with our shortcut missing has bound nothing (KDE's 5.27):
/// where KDE's own global shortcut service runs, the key is bound there instead and its
/// pressed and released signals are the shortcut's edges.
/// Queue: any; bus work runs on the portal connection's own thread; deliveries after the object
/// is gone are dropped.
class PortalGlobalShortcuts final {
public:
    struct Options {
        std::string busAddress;  // empty: this process's session bus
        /// Told, on the portal's thread, how the start ended (`state()` after it).
        std::function<void(bool bound)> onSettled;
    };

    enum class State { starting, bound, refused, unavailable };

    /// Starts binding at once (in the background); never fails. `monitors` (not owned) must
    /// outlive the object and the main queue's work it leaves (the release of a held shortcut).
    static std::unique_ptr<PortalGlobalShortcuts> start(SimulatedKeyEventMonitors& monitors, PortalShortcut shortcut,
                                                        Options options = {});
    ~PortalGlobalShortcuts();
    PortalGlobalShortcuts(const PortalGlobalShortcuts&) = delete;
    PortalGlobalShortcuts& operator=(const PortalGlobalShortcuts&) = delete;

    State state() const;
    /// The state once a start or rebinding has ended (or `timeoutSec` passed); at once on the
    /// main queue.
    State waitUntilSettled(double timeoutSec);
    /// Binds `shortcut` in place of the bound one: a session binds once, so its session closes
    /// and a new one binds. Nothing happens where the portal is missing.
    void rebind(PortalShortcut shortcut);
    /// How the desktop says the bound shortcut is triggered; empty until bound.
    std::string triggerDescription() const;
    /// Activated and Deactivated signals of our shortcut read so far (tests wait on it).
    std::size_t signalsRead() const;

    struct Impl;

private:
    PortalGlobalShortcuts();
    std::shared_ptr<Impl> impl;
};

}  // namespace qor::platform
