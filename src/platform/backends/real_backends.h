#pragma once

#include <memory>

namespace qor::platform {

class PortalRemoteDesktop;
class SimulatedKeyEventMonitors;

/// Which services run on the host's real backends after `installRealBackendsIfAvailable`.
/// Queue: a plain value.
struct RealBackendChoice {
    bool audio = false;    // PulseAudio: the audio HAL and the sound system
    bool desktop = false;  // X11 or Wayland: key events, clipboard, front application, accessibility trust
    bool wayland = false;  // the desktop is the Wayland compositor's (Xwayland's X11 desktop behind it)
};

/// Connects to the PulseAudio server and installs it as `AudioHAL::current()` and
/// `SoundSystem::current()` when it answers; otherwise the simulated ones stay. Writes one log
/// line saying which. The backend lives for the rest of the process; a second call answers the
/// first call's choice.
bool installPulseAudioIfAvailable();
/// Installs the session's desktop as `Desktop::current()`: the Wayland compositor's when
/// $WAYLAND_DISPLAY answers (also with Xwayland there: the compositor routes its input to
/// Xwayland's windows too), else the X11 display's ($DISPLAY) when it answers, else the
/// simulated desktop stays. The desktop chosen keeps the one behind it for what it cannot do
/// itself (opening applications, window reading, scripts): Xwayland's X11 desktop behind the
/// Wayland one, the simulated desktop behind either. With an X11 display (Xwayland's too) the
/// preview anchor's focus geometry reads it (the caret only when the accessibility bus
/// answers). One log line saying which for each; once per process. The answer: whether a real
/// desktop was installed, and whether it is the Wayland one.
RealBackendChoice installDesktopIfAvailable();
/// The X11 desktop alone, as above, for callers that want nothing else; false in a Wayland
/// session, whose desktop is the compositor's.
bool installX11DesktopIfAvailable();
/// The keyboard the Wayland desktop types through where the compositor has no virtual keyboard
/// (GNOME and KDE): a session of the RemoteDesktop portal, started now. Where the portal is
/// missing or the user refuses, it makes no event source, so nothing is typed, and it says so.
std::unique_ptr<PortalRemoteDesktop> connectWaylandFallbackKeyboard();
/// Feeds the global monitors of `monitors` (which must live as long as the process) with the
/// session's system-wide keys: on X11 the display's raw keys through XInput 2; in a Wayland
/// session never the X11 tap (it hears only Xwayland's windows), but the global shortcuts the
/// session offers, when it offers them (`startWaylandShortcutsIfAvailable`). Without either
/// only the application's own windows feed the local ones. One log line saying which; once per
/// process.
bool startX11KeyTapIfAvailable(SimulatedKeyEventMonitors& monitors);
/// The Wayland session's global shortcuts (the GlobalShortcuts portal) will feed `monitors`:
/// the push-to-talk key is bound when the application names it (`PortalBackends::bindPushToTalk`),
/// and how the desktop answered is logged then and told to the settings window.
bool startWaylandShortcutsIfAvailable(SimulatedKeyEventMonitors& monitors);
/// PulseAudio and the desktop, as above. The application calls it once at start, before it
/// starts the capture or reads the front application.
RealBackendChoice installRealBackendsIfAvailable();

}  // namespace qor::platform
