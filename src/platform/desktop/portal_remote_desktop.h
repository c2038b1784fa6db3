#pragma once

#include "platform/desktop/keyboard_events.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace qor::platform {

/// Keys typed through the desktop portal's remote desktop ("org.freedesktop.portal.RemoteDesktop"),
/// for Wayland desktops whose compositor offers no virtual keyboard to clients (GNOME, KDE): one
/// keyboard session, created, given the keyboard and started when this object starts (the
/// desktop asks the user's consent at that start; a portal that can keep a session across runs
/// is asked to, and the restore token it answers is kept in `tokenFile` for the next start, so
/// the user is asked once). Every key is a keysym sent with NotifyKeyboardKeysym: a Unicode
/// string types character by character on its key-down, whatever the layout; Backspace, Return
/// and the shortcut letters press their keys, a Command flag held as Control (with Shift for a
/// terminal's paste) from the key-down to its key-up.
/// Without a portal, with the keyboard refused, or after the session closed, no event source
/// can be made (so nothing is typed, no Return is pressed and no paste reports success), and
/// one line says why.
/// Queue: any; bus work runs on the portal connection's own thread, so posting never waits for
/// the bus. `createEventSource` waits for a start still under way, except on the main queue and
/// on the thread that made the object (the application makes it at start-up, on its main thread).
class PortalRemoteDesktop final : public KeyboardEvents {
public:
    struct Options {
        std::string busAddress;              // empty: this process's session bus
        std::filesystem::path tokenFile;     // where the restore token is kept; empty: not kept
        double consentWaitSec = 60.0;        // how long typing waits for the user's answer
    };

    enum class State { starting, ready, refused, unavailable, closed };

    /// Starts the session at once (in the background); never fails.
    static std::unique_ptr<PortalRemoteDesktop> start(Options options);
    ~PortalRemoteDesktop() override;
    PortalRemoteDesktop(const PortalRemoteDesktop&) = delete;
    PortalRemoteDesktop& operator=(const PortalRemoteDesktop&) = delete;

    State state() const;
    /// The state once the start has ended (or `timeoutSec` passed). On the main queue it answers
    /// at once.
    State waitUntilSettled(double timeoutSec);
    /// After a refusal or a closed session: starts a new session, so the desktop asks the user
    /// again (in the background, as the first start). False, and nothing asked, in any other
    /// state (a start under way, a session started, or no portal to ask).
    bool askAgain() override;
    /// True unless no portal answered (or it has no keyboard to give).
    bool asksForConsent() const override;
    /// The key events sent to the portal so far (tests wait on it).
    std::size_t keysSent() const;

    // KeyboardEvents
    /// True while the session is started; waits up to `consentWaitSec` for one still starting
    /// (not on the main queue, nor on the thread that made the object).
    bool createEventSource() override;
    /// False once the start was refused or found no portal, or the session closed.
    bool mayCreateEventSource() const override;
    std::optional<KeyEvent> createKeyEvent(std::uint16_t keyCode, bool keyDown) override;
    void post(const KeyEvent& event) override;
    /// `frontPasteKeySource` when set; else `PasteKey::none`: the portal reaches no clipboard,
    /// so text must be typed.
    PasteKey frontPasteKey() override;

    /// Which key the application in front pastes with (the desktop that knows it sets it
    /// before the first key is posted).
    std::function<PasteKey()> frontPasteKeySource;

    struct Impl;

private:
    explicit PortalRemoteDesktop(Options options);
    std::shared_ptr<Impl> impl;
};

}  // namespace qor::platform
