#pragma once

#include <sys/types.h>

#include "support/real_servers.h"
#include "support/x11_real_clients.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qor::testing {

/// Whether the compositor should run an X server for X11 clients beside it.
enum class Xwayland { on, off };

/// A private sway (headless, software rendering, no input devices) for the tests. sway refuses
/// to run as root, so a run as root starts it as the unprivileged test user "qor-wayland-test"
/// (created here when missing) in a runtime folder of its own (0700, that user's); the test
/// process connects to its socket by absolute path, and with Xwayland on, root may use the X
/// server too (xhost +si:localuser:root). Stopped by its process id at the end, its folder
/// removed. Nothing in this process's environment changes.
class PrivateSwayServer final {
public:
    explicit PrivateSwayServer(Xwayland xwayland = Xwayland::on);
    ~PrivateSwayServer();
    PrivateSwayServer(const PrivateSwayServer&) = delete;
    PrivateSwayServer& operator=(const PrivateSwayServer&) = delete;

    bool running() const { return pid > 0; }
    const std::string& failure() const { return why; }
    /// The absolute path of its Wayland socket (a WAYLAND_DISPLAY value).
    const std::string& socket() const { return socketPath; }
    /// Xwayland's display (":N"); "" with Xwayland off.
    const std::string& xDisplay() const { return xName; }
    /// Runs a sway command over its IPC socket ("[app_id=foot] focus"); false when it failed.
    bool command(const std::string& text) const;
    /// The app_id of the focused window, from the tree sway reports; "" when none is focused.
    std::string focusedAppId() const;
    /// How the windows of process `pid` reach the compositor ("xdg_shell" for a Wayland client,
    /// "xwayland" for an X11 one); "" while it has none.
    std::string shellOfWindowsOf(pid_t pid) const;
    /// How many windows process `pid` has mapped.
    int windowCountOf(pid_t pid) const;
    /// Environment entries ("NAME=value") that put a client on this compositor: its socket,
    /// Xwayland's display, a runtime folder of the test's own and the Wayland toolkit backends.
    std::vector<std::string> clientEnvironment() const;

private:
    std::filesystem::path dir;        // the compositor's runtime folder
    std::filesystem::path clientDir;  // the clients' runtime folder (this process's user)
    pid_t pid = -1;
    std::string why;
    std::string socketPath;
    std::string ipcPath;
    std::string xName;
};

/// A private headless weston: a compositor that, as GNOME's and KDE's, offers none of the
/// wlroots protocols (no virtual keyboard, no data control, no foreign toplevels). It runs as
/// the test's own user in a runtime folder of its own, stopped by its process id at the end.
class PrivateWestonServer final {
public:
    PrivateWestonServer();
    ~PrivateWestonServer();
    PrivateWestonServer(const PrivateWestonServer&) = delete;
    PrivateWestonServer& operator=(const PrivateWestonServer&) = delete;

    bool running() const { return pid > 0; }
    const std::string& failure() const { return why; }
    /// The absolute path of its Wayland socket (a WAYLAND_DISPLAY value).
    const std::string& socket() const { return socketPath; }

private:
    std::filesystem::path dir;
    pid_t pid = -1;
    std::string why;
    std::string socketPath;
};

/// How a private mutter shows its screen.
enum class MutterScreen {
    /// Nested in a private Xvfb of its own, without Xwayland: the X server's core keyboard is
    /// its seat's keyboard, so the window it focuses gets the keyboard focus, as on a desktop
    /// with a keyboard (a headless mutter has no keyboard on its seat until a remote desktop
    /// session gives it one, and toolkits mark no window active before).
    nested,
    /// Headless with a virtual monitor, and Xwayland beside it, as GNOME runs it.
    headless,
};

/// A private mutter, GNOME's compositor (no wlroots protocols). It runs as the test's own user
/// on the session bus `sessionBus` (its remote-desktop and display services are there), in a
/// runtime folder of its own; stopped by its process id at the end.
class PrivateMutterServer final {
public:
    explicit PrivateMutterServer(const std::string& sessionBus, MutterScreen screen = MutterScreen::nested);
    ~PrivateMutterServer();
    PrivateMutterServer(const PrivateMutterServer&) = delete;
    PrivateMutterServer& operator=(const PrivateMutterServer&) = delete;

    bool running() const { return pid > 0; }
    const std::string& failure() const { return why; }
    /// The absolute path of its Wayland socket (a WAYLAND_DISPLAY value).
    const std::string& socket() const { return socketPath; }
    /// Xwayland's display (":N") of a headless mutter; "" nested.
    const std::string& xDisplay() const { return xName; }
    /// The X authority file Xwayland admits clients with ("" nested).
    const std::string& xAuthority() const { return xAuthorityPath; }
    /// Environment entries that put a GTK or Qt client on it, in Wayland mode, with its
    /// accessibility on the session bus (and Xwayland's display for X11 clients).
    std::vector<std::string> clientEnvironment() const;

private:
    std::unique_ptr<PrivateXServer> x;
    std::filesystem::path dir;
    pid_t pid = -1;
    std::string why;
    std::string socketPath;
    std::string xName;
    std::string xAuthorityPath;
    std::string bus;
};

/// Whether a private KWin serves global shortcuts (its kglobalaccel on the session bus).
enum class KwinShortcuts { off, on };

/// A private headless KWin, KDE's compositor (`kwin_wayland --virtual`): no virtual keyboard
/// and no foreign toplevels, but wlroots' data control, and a keyboard on its seat (so the
/// window it activates has the keyboard focus). Without Xwayland. It runs as the test's own
/// user on the session bus `sessionBus`, in a runtime folder of its own, from a copy of the
/// program there; stopped by its process id at the end.
class PrivateKwinServer final {
public:
    explicit PrivateKwinServer(const std::string& sessionBus, KwinShortcuts shortcuts = KwinShortcuts::off);
    ~PrivateKwinServer();
    PrivateKwinServer(const PrivateKwinServer&) = delete;
    PrivateKwinServer& operator=(const PrivateKwinServer&) = delete;

    bool running() const { return pid > 0; }
    const std::string& failure() const { return why; }
    /// The absolute path of its Wayland socket (a WAYLAND_DISPLAY value).
    const std::string& socket() const { return socketPath; }
    /// Environment entries that put a GTK or Qt client on it, in Wayland mode, with its
    /// accessibility on the session bus.
    std::vector<std::string> clientEnvironment() const;

private:
    std::filesystem::path dir;
    pid_t pid = -1;
    std::string why;
    std::string socketPath;
    std::string bus;
};

/// foot (a native Wayland terminal) on a private sway, running a program that turns its tty raw
/// and writes every byte the terminal sends into `received()`; stopped by its process id.
class FootTerminal final {
public:
    FootTerminal(const PrivateSwayServer& sway, const std::filesystem::path& folder, const std::string& appId = "foot");
    /// Whether its program runs (the terminal is up and focused by the compositor).
    bool waitUntilReady(double timeoutSec);
    const std::string& received() const { return receivedPath; }
    /// The terminal's process (to hold it still: SIGSTOP, SIGCONT).
    pid_t pid() const { return client->pid(); }

private:
    std::string readyPath;
    std::string receivedPath;
    std::unique_ptr<X11RealClient> client;
};

}  // namespace qor::testing
