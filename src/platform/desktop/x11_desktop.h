#pragma once

#include "platform/desktop/accessibility.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/keyboard_events.h"
#include "platform/desktop/pasteboard.h"
#include "platform/desktop/top_level_windows.h"
#include "platform/desktop/workspace.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qor::platform {

class AtspiCaret;

/// The desktop on an X11 display: key events through XTest (text by remapping a spare keycode
/// per character, so any script and emoji types; Backspace, Return, and the paste shortcut as
/// the front window's class pastes: Control-V, Shift-Control-V in terminals, none at all in the
/// terminals that bind no key to the clipboard), the CLIPBOARD
/// selection as the pasteboard (owned while we hold items, every target of another owner read
/// on demand), the front application from the window manager's _NET_ACTIVE_WINDOW with its
/// WM_CLASS, _NET_WM_PID and desktop-file id as the bundle id, and accessibility trust (XTest
/// needs no grant). Applications open from their desktop entries (a running one is brought
/// forward), quit by a polite close of their windows (SIGTERM only for a process without one
/// that takes it), and are found and named by their entries in the XDG application folders.
/// The focused element's text is read over the accessibility bus when a reader was given, and
/// cannot be read otherwise. Other windows and the script host are the fallback desktop's.
/// Queue: any (Xlib calls are guarded by a lock; clipboard requests, selection changes and
/// activations are handled on the desktop's own event thread; activation observers run on the
/// main queue).
class X11Desktop final : public Desktop,
                         public Workspace,
                         public Pasteboard,
                         public KeyboardEvents,
                         public Accessibility,
                         public TopLevelWindows {
public:
    /// Opens `displayName` (nullptr: $DISPLAY); nullptr when no display answers. `fallback`
    /// (not owned) must outlive the desktop. `fieldText` (may be null) reads the focused text.
    static std::unique_ptr<X11Desktop> open(Desktop& fallback, const char* displayName = nullptr);
    static std::unique_ptr<X11Desktop> open(Desktop& fallback, const char* displayName,
                                            std::unique_ptr<AtspiCaret> fieldText);
    ~X11Desktop() override;
    X11Desktop(const X11Desktop&) = delete;
    X11Desktop& operator=(const X11Desktop&) = delete;

    // Desktop
    Workspace& workspace() override { return *this; }
    Pasteboard& pasteboard() override { return *this; }
    KeyboardEvents& keyboard() override { return *this; }
    Accessibility& accessibility() override { return *this; }
    AppleScriptHost& appleScript() override;
    WindowAccess& windows() override;
    TopLevelWindows& topLevelWindows() override { return *this; }
    /// The front application's focused element over the accessibility bus, each call waiting
    /// at most a second.
    std::optional<std::string> focusedTextBeforeCaret(std::size_t maxCharacters) override;

    // Workspace
    std::vector<RunningApplication> runningApplications() const override;
    std::optional<RunningApplication> frontmostApplication() const override;
    ObserverId addActivationObserver(ActivationObserver observer) override;
    void removeActivationObserver(ObserverId id) override;
    bool activate(int pid) override;
    /// A desktop entry: brings its running application forward, else starts it; reports on a
    /// global queue. Any other location goes to the fallback desktop.
    void openApplication(const std::filesystem::path& url, bool activates, OpenCompletion completion) override;
    /// Asks every top-level window of `pid` (by _NET_WM_PID) to close, through the window
    /// manager when it offers _NET_CLOSE_WINDOW, else by WM_DELETE_WINDOW to the windows that
    /// take it; when none takes it, SIGTERM to a process of this machine. False for our own
    /// process, a process without a window here, or nothing reached.
    bool terminate(int pid) override;
    /// The desktop entry of a desktop id, GTK application id or WM_CLASS.
    std::optional<std::filesystem::path> urlForApplication(const std::string& bundleID) const override;
    std::string displayName(const std::filesystem::path& path) const override;

    // Pasteboard: plain text travels as UTF8_STRING (read also from text/plain and STRING),
    // "public.png" as image/png, "public.html" as text/html and so on; any other type is the
    // target's own name.
    std::int64_t changeCount() const override;
    /// Reading another owner's item waits up to a second for it.
    std::optional<std::string> stringForType(std::string_view type = plainTextType) const override;
    std::vector<std::string> types() const override;
    std::int64_t clearContents() override;
    bool setString(std::string_view value, std::string_view type = plainTextType) override;
    /// Item reads count only requests from the client of the front window (_NET_ACTIVE_WINDOW),
    /// so a clipboard manager that copies every new selection is not taken for the paste.
    std::optional<PasteboardReads> readsSince(std::int64_t change) const override;

    // KeyboardEvents
    bool createEventSource() override;
    std::optional<KeyEvent> createKeyEvent(std::uint16_t keyCode, bool keyDown) override;
    /// Unicode strings type on key-down (their key-up does nothing; control characters other
    /// than Tab and line breaks are never typed); other keys press and release as posted, a
    /// Command flag held as Control (Shift-Control for a terminal's paste) from the key-down to
    /// its key-up. The paste shortcut is not sent to a window that binds no key to it.
    void post(const KeyEvent& event) override;
    /// From the front window's WM_CLASS (`PasteKeys::forX11Window`).
    PasteKey frontPasteKey() override;

    // TopLevelWindows: the client list (without a window manager, the root's mapped children);
    // a process is named only for a window of a client on this machine. Activation asks the
    // window manager (_NET_ACTIVE_WINDOW), or without one raises the window and gives it the
    // input focus; the active window is _NET_ACTIVE_WINDOW, else the input focus's top level.
    std::vector<TopLevelWindow> list() override;
    std::optional<std::uint64_t> topLevelOf(std::uint64_t window) override;
    bool activateWindow(std::uint64_t id) override;
    std::optional<std::uint64_t> activeWindow() override;

    // Accessibility: trusted while the display answers and has XTest.
    bool isProcessTrusted() const override;
    bool isProcessTrustedWithPrompt(bool prompt) override;

    /// The X11 target a pasteboard type travels as, and back.
    static std::string targetForType(std::string_view type);
    static std::string typeForTarget(std::string_view target);

    struct Impl;

private:
    explicit X11Desktop(Desktop& fallback);
    Desktop& fallback;
    std::unique_ptr<Impl> impl;
    std::unique_ptr<AtspiCaret> fieldText;
};

}  // namespace qor::platform
