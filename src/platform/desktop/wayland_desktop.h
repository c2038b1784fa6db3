#pragma once

#include "platform/desktop/accessibility.h"
#include "platform/desktop/atspi_caret.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/keyboard_events.h"
#include "platform/desktop/kwin_windows.h"
#include "platform/desktop/pasteboard.h"
#include "platform/desktop/top_level_windows.h"
#include "platform/desktop/workspace.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qor::platform {

/// What a Wayland compositor offers this desktop, as found when it connected.
/// Queue: a plain value.
struct WaylandOffers {
    bool virtualKeyboard = false;  // zwp_virtual_keyboard_manager_v1
    bool dataControl = false;      // ext_data_control_manager_v1 or zwlr_data_control_manager_v1
    bool foreignToplevels = false; // zwlr_foreign_toplevel_manager_v1
    // The data-control manager's interface bound ("" without data control): the standard one
    // where the compositor offers both.
    std::string dataControlManager;
};

/// The desktop of a Wayland session. Keys go through the compositor's virtual keyboard with a
/// keymap made for the text being typed (so any script and emoji types; the keymap goes back
/// to the fixed keys a second after the last text, and every key the application pressed is
/// released), else through the fallback keyboard given at construction (the RemoteDesktop
/// portal on GNOME and KDE), else not at all: then the desktop is not trusted, no event can be
/// created, and the typer reports that nothing was sent. The paste shortcut follows the front
/// application (`PasteKeys::forX11Window` of its app_id: Control-V, Shift-Control-V in
/// terminals, typed keys where none pastes). The clipboard is the seat's selection through the
/// data-control protocol (ext_data_control_manager_v1 where the compositor offers it, else
/// zwlr_data_control_manager_v1; held by a source of ours while we hold items, which counts the
/// items it hands to readers; another client's read on demand); without it, and once the
/// compositor removes it or ends our device, the pasteboard is the base desktop's, and no
/// application pastes (`frontPasteKey` answers none), so text goes as typed keys. The front
/// application is the activated toplevel of the foreign-toplevel protocol (its app_id, with the
/// desktop entry it names); without it (GNOME, KDE), the application whose window the
/// accessibility bus marks active (the one with the keyboard focus), known by the desktop entry
/// that runs its program, followed through a watch of its own; while the bus names none, and
/// where there is no bus, the base desktop's (Xwayland's active window, which names no Wayland
/// window).
/// Opening, quitting and other applications' windows are the base desktop's (the X11 desktop
/// of Xwayland when there is one, else the simulated one).
/// Queue: any (requests are sent from the calling thread under a lock; events are handled on
/// the desktop's own event thread; activation observers run on the main queue).
class WaylandDesktop final : public Desktop,
                             public Workspace,
                             public Pasteboard,
                             public KeyboardEvents,
                             public Accessibility,
                             public TopLevelWindows {
public:
    /// Connects to `displayName` (nullptr: $WAYLAND_DISPLAY; a name or an absolute socket
    /// path); nullptr when no compositor answers. `base` (not owned) must outlive the desktop.
    /// `fallbackKeyboard` (may be null) types where the compositor has no virtual keyboard;
    /// `fieldText` (may be null) reads the focused text; with it, a compositor without foreign
    /// toplevels has its front application read from the accessibility bus.
    static std::unique_ptr<WaylandDesktop> open(Desktop& base, const char* displayName,
                                                std::unique_ptr<KeyboardEvents> fallbackKeyboard,
                                                std::unique_ptr<AtspiCaret> fieldText);
    ~WaylandDesktop() override;
    WaylandDesktop(const WaylandDesktop&) = delete;
    WaylandDesktop& operator=(const WaylandDesktop&) = delete;

    /// What the compositor offers.
    WaylandOffers offers() const;
    /// Whether keys can be typed at all (virtual keyboard or fallback), answered without waiting:
    /// false once the fallback keyboard knows it was refused, missing or closed.
    bool canType() const;
    /// How keys are typed, for the log: "가상 키보드", "포털" or "없음".
    std::string keyboardDescription() const;
    /// Whether the front application is read from the accessibility bus: no foreign toplevels,
    /// and the bus has answered. Its reader starts beside the desktop's opening; until it
    /// answers (and for good when it never does) the base desktop tells the front application.
    bool frontFromAccessibilityBus() const;

    // Desktop
    Workspace& workspace() override { return *this; }
    Pasteboard& pasteboard() override { return *this; }
    KeyboardEvents& keyboard() override { return *this; }
    Accessibility& accessibility() override { return *this; }
    AppleScriptHost& appleScript() override;
    WindowAccess& windows() override;
    TopLevelWindows& topLevelWindows() override;
    std::optional<std::string> focusedTextBeforeCaret(std::size_t maxCharacters) override;

    // Workspace
    /// One entry per app_id of the open toplevels (without foreign toplevels: the base's).
    std::vector<RunningApplication> runningApplications() const override;
    std::optional<RunningApplication> frontmostApplication() const override;
    ObserverId addActivationObserver(ActivationObserver observer) override;
    void removeActivationObserver(ObserverId id) override;
    bool activate(int pid) override;
    /// With foreign toplevels: the next toplevel the compositor activates hands the keyboard back
    /// to the one in front now (activated again).
    void keepKeyboardFromNextWindow() override;
    /// A desktop entry whose application has a toplevel: that toplevel is activated; any other
    /// location opens on the base desktop.
    void openApplication(const std::filesystem::path& url, bool activates, OpenCompletion completion) override;
    bool terminate(int pid) override;
    std::optional<std::filesystem::path> urlForApplication(const std::string& bundleID) const override;
    std::string displayName(const std::filesystem::path& path) const override;

    // Pasteboard: plain text travels as "text/plain;charset=utf-8" (read also from
    // "text/plain", UTF8_STRING and STRING), other types as their mime types.
    std::int64_t changeCount() const override;
    /// Reading another client's item waits up to a second for it.
    std::optional<std::string> stringForType(std::string_view type = plainTextType) const override;
    std::vector<std::string> types() const override;
    std::int64_t clearContents() override;
    bool setString(std::string_view value, std::string_view type = plainTextType) override;
    /// Items of ours handed to a reader in full. The protocol names no reader: the focused
    /// client (the only ordinary client the compositor shows the selection to) and clipboard
    /// managers on data control count alike.
    std::optional<PasteboardReads> readsSince(std::int64_t change) const override;

    // KeyboardEvents
    /// False when neither the virtual keyboard nor a fallback is there.
    bool createEventSource() override;
    bool mayCreateEventSource() const override { return canType(); }
    /// False where the portal types and the seat's layout has no key for a character of `text`
    /// (the desktop would drop it); true with the virtual keyboard, or while no layout is known.
    bool typesEveryCharacter(const std::u16string& text) const override;
    std::optional<KeyEvent> createKeyEvent(std::uint16_t keyCode, bool keyDown) override;
    /// As the X11 desktop posts: Unicode strings type on key-down, other keys press and
    /// release as posted, a Command flag held as Control (Shift-Control for a terminal's paste).
    void post(const KeyEvent& event) override;
    PasteKey frontPasteKey() override;
    /// The base desktop's clipboard is X11's on the compositor's own Xwayland, which the
    /// compositor shares with Wayland windows: without data control, text is pasted through it.
    void shareBaseClipboard();

    /// Where the compositor offers no foreign toplevels, its windows as KWin's scripting lists
    /// them (with their processes) while KWin answers there. Set before the desktop is shared.
    void useKwinWindows(std::unique_ptr<KwinWindows> windows);

    // TopLevelWindows: the foreign toplevels (their app_id and title; the protocol names no
    // process), activated for the seat; without them KWin's when it is the compositor, else
    // the base desktop's windows. Never on the main queue with KWin (its answers come over the bus).
    std::vector<TopLevelWindow> list() override;
    std::optional<std::uint64_t> topLevelOf(std::uint64_t window) override;
    bool activateWindow(std::uint64_t id) override;
    std::optional<std::uint64_t> activeWindow() override;

    // Accessibility: trusted while keys can be typed.
    bool isProcessTrusted() const override;
    /// With `prompt`, a portal keyboard the user refused (or the desktop closed) is asked for
    /// again: the desktop shows its dialog anew.
    bool isProcessTrustedWithPrompt(bool prompt) override;
    /// The portal's consent dialog where a portal that answered types; the settings where the
    /// compositor's virtual keyboard does (or nothing can).
    TrustGrant trustGrant() const override;

    struct Impl;

private:
    explicit WaylandDesktop(Desktop& base);
    Desktop& base;
    std::unique_ptr<Impl> impl;
    /// Before the portal's first keys where the seat has no keyboard yet: brings the portal's
    /// keyboard onto the seat and waits (boundedly, never on the main queue) until it shows.
    void wakeSeatKeyboard();
    std::unique_ptr<KeyboardEvents> fallbackKeyboard;
    std::unique_ptr<AtspiCaret> fieldText;
    std::unique_ptr<KwinWindows> kwinWindows;
    /// The windows asked instead of foreign toplevels: KWin's, else the base desktop's.
    TopLevelWindows& otherWindows();
};

}  // namespace qor::platform
