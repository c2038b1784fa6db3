#pragma once

namespace qor::platform {

class Accessibility;
class AppleScriptHost;
class KeyboardEvents;
class Pasteboard;
class WindowAccess;
class Workspace;

/// The desktop this process runs on: the workspace, the general pasteboard, synthetic keyboard
/// events, accessibility trust, other applications' windows and the AppleScript host. This host has no window server, so the
/// process runs on a `SimulatedDesktop` whose AppleScript host is /usr/bin/osascript; tests
/// install their own simulated desktop.
/// Queue: any (the services are thread-safe).
class Desktop {
public:
    virtual ~Desktop() = default;

    virtual Workspace& workspace() = 0;
    virtual Pasteboard& pasteboard() = 0;
    virtual KeyboardEvents& keyboard() = 0;
    virtual Accessibility& accessibility() = 0;
    virtual AppleScriptHost& appleScript() = 0;
    /// Other applications' windows; a desktop without them answers every read with nothing.
    virtual WindowAccess& windows();

    /// The desktop in use; never null.
    static Desktop& current();
    /// Installs `desktop` (not owned; it must outlive its use). nullptr restores the default.
    static void install(Desktop* desktop);
};

}  // namespace qor::platform
