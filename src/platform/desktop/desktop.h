#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace qor::platform {

class Accessibility;
class AppleScriptHost;
class KeyboardEvents;
class Pasteboard;
class TopLevelWindows;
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
    /// The top-level windows and their activation; a desktop without them lists none.
    virtual TopLevelWindows& topLevelWindows();
    /// The text before the caret in the focused element of the front application, at most its
    /// last `maxCharacters` characters (code points); nullopt when it cannot be read (no focused
    /// element, one without text, or no way to ask). May wait up to about a second for another
    /// application: never on the main queue. A desktop without the reads cannot read any.
    virtual std::optional<std::string> focusedTextBeforeCaret(std::size_t maxCharacters);
    /// Called just before one of our windows that must not take the keyboard maps, where the
    /// compositor gives every new window the keyboard (sway): once it has, the keyboard goes back
    /// to the window that had it. A desktop that lets a window map without the keyboard does
    /// nothing.
    virtual void keepKeyboardFromNextWindow() {}

    /// The desktop in use; never null.
    static Desktop& current();
    /// Installs `desktop` (not owned; it must outlive its use). nullptr restores the default.
    static void install(Desktop* desktop);
};

}  // namespace qor::platform
