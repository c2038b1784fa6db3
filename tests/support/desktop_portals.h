#pragma once

#include "support/desktop_session.h"
#include "support/wayland_servers.h"

#include <memory>
#include <string>
#include <vector>

struct wl_display;
struct wl_proxy;

namespace qor::testing {

/// Which desktop's own portal backend a session runs.
enum class PortalDesktop { gnome, kde };

/// A desktop session as GNOME or KDE run one, on servers of the test's own: a session bus that
/// starts nothing on demand, with the accessibility bus on it; the desktop's compositor (a
/// headless mutter with a virtual monitor and Xwayland, or a headless KWin with its global
/// shortcuts); the desktop's own portal backend (xdg-desktop-portal-gnome or
/// xdg-desktop-portal-kde) as a Wayland client of it; and the real xdg-desktop-portal frontend,
/// which finds that backend alone (a portals folder with only its .portal file). The process
/// points DBUS_SESSION_BUS_ADDRESS at the bus while the object lives; each program is stopped
/// by its process id at the end, the bus with whatever it started.
class PrivateDesktopSession final {
public:
    explicit PrivateDesktopSession(PortalDesktop desktop);
    ~PrivateDesktopSession();
    PrivateDesktopSession(const PrivateDesktopSession&) = delete;
    PrivateDesktopSession& operator=(const PrivateDesktopSession&) = delete;

    bool running() const { return ready; }
    const std::string& failure() const { return why; }
    const std::string& busAddress() const { return bus.sessionAddress(); }
    /// The compositor's Wayland socket (a WAYLAND_DISPLAY value).
    const std::string& socket() const;
    /// Xwayland's display, "" where the compositor runs none.
    std::string xDisplay() const;
    /// What puts a client on the compositor (Wayland mode, accessibility on the bus, and
    /// Xwayland's display and authority where there is one).
    std::vector<std::string> clientEnvironment() const;
    /// The backend's name on the accessibility bus (where its consent dialog shows).
    const char* backendName() const;
    /// On KWin: whether it has a window whose title holds `title`, as its launcher lists them.
    bool hasKwinWindow(const std::string& title) const;
    /// On KWin: activates its window whose title holds `title`, as the user choosing it in the
    /// launcher does (it gets the keyboard); false when there is none.
    bool activateKwinWindow(const std::string& title) const;

private:
    PortalDesktop kind;
    PrivateAccessibilityBus bus;
    TempDir dir;
    std::unique_ptr<PrivateMutterServer> mutter;
    std::unique_ptr<PrivateKwinServer> kwin;
    std::unique_ptr<ChildProgram> backend;
    std::unique_ptr<ChildProgram> frontend;
    bool ready = false;
    std::string why;
};

/// A keyboard of the session's KWin pressed as a keyboard of the seat would be: through KWin's
/// own fake-input protocol, which the session's KWin offers to any client (its permission
/// checks off), so the keys go through KWin's global shortcuts as the user's do.
class KwinFakeKeyboard final {
public:
    explicit KwinFakeKeyboard(const PrivateDesktopSession& session);
    ~KwinFakeKeyboard();
    KwinFakeKeyboard(const KwinFakeKeyboard&) = delete;
    KwinFakeKeyboard& operator=(const KwinFakeKeyboard&) = delete;

    /// Whether KWin offers the input.
    bool running() const { return input != nullptr; }
    /// Presses or lets go of the key of Linux key code `key`; false when KWin did not get it.
    bool press(unsigned key, bool down);

private:
    ::wl_display* display = nullptr;
    ::wl_proxy* input = nullptr;
};

/// Does what a user's click does to the first sensitive control of `application` (its
/// name on the accessibility bus) whose role is `role` ("push button", "check box") and whose
/// name or label is `label`: a button is pressed, a box not yet checked is checked. Waits up to
/// `timeoutSec` for such a control to show; false when none did.
bool clickAccessibleControl(const std::string& application, const std::string& role, const std::string& label,
                            double timeoutSec);

}  // namespace qor::testing
