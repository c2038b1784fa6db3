#pragma once

#include "support/test_platform.h"

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace qor::testing {

/// A private session bus with the accessibility bus launched on it (at-spi-bus-launcher, its
/// own bus daemon and the registry, which the bus starts on demand) for the X display in
/// DISPLAY, with accessibility announced as on. The process points DBUS_SESSION_BUS_ADDRESS
/// at it while the object lives; the launcher's process group and the session bus are stopped
/// by their ids at the end.
class PrivateAccessibilityBus final {
public:
    PrivateAccessibilityBus();
    ~PrivateAccessibilityBus();
    PrivateAccessibilityBus(const PrivateAccessibilityBus&) = delete;
    PrivateAccessibilityBus& operator=(const PrivateAccessibilityBus&) = delete;

    bool running() const { return launcher > 0; }
    const std::string& failure() const { return why; }
    const std::string& sessionAddress() const { return address; }

private:
    TempDir dir;
    pid_t session = -1;
    pid_t launcher = -1;  // also its process group
    std::string why;
    std::string address;
    std::optional<std::string> previousAddress;
};

/// A real Secret Service (gnome-keyring-daemon, its secrets component alone) on the session bus
/// `sessionBus`, its login keyring made and unlocked with a password given on its standard
/// input, as a desktop's login does. Its keyrings live in a folder of its own; stopped by its
/// process id at the end.
class PrivateSecretService final {
public:
    explicit PrivateSecretService(const std::string& sessionBus);
    ~PrivateSecretService();
    PrivateSecretService(const PrivateSecretService&) = delete;
    PrivateSecretService& operator=(const PrivateSecretService&) = delete;

    bool running() const { return pid > 0; }
    const std::string& failure() const { return why; }
    /// Stores `secret` as another client of the service does (secret-tool), in the default
    /// collection, with these attributes (name, value pairs; "xdg:schema" names the schema).
    bool store(const std::vector<std::pair<std::string, std::string>>& attributes, const std::string& secret) const;

private:
    TempDir dir;
    pid_t pid = -1;
    std::string why;
    std::string bus;
};

/// A real window manager (openbox) on `display`, as a desktop has one: it decorates, focuses
/// and activates the windows that map and keeps _NET_ACTIVE_WINDOW. Ready once it announces
/// itself on the root (_NET_SUPPORTING_WM_CHECK); stopped by its process id at the end.
class PrivateWindowManager final {
public:
    explicit PrivateWindowManager(const std::string& display);
    ~PrivateWindowManager();
    PrivateWindowManager(const PrivateWindowManager&) = delete;
    PrivateWindowManager& operator=(const PrivateWindowManager&) = delete;

    bool running() const { return pid > 0; }
    const std::string& failure() const { return why; }
    /// The window manager's own check window (_NET_SUPPORTING_WM_CHECK).
    unsigned long checkWindow() const { return check; }

private:
    TempDir dir;
    pid_t pid = -1;
    unsigned long check = 0;
    std::string why;
};

/// The window `display`'s server gives the input focus now (0 for none or PointerRoot).
unsigned long inputFocus(const std::string& display);
/// Gives the input focus to `window`, as a window manager does.
void setInputFocus(const std::string& display, unsigned long window);
/// The root's _NET_ACTIVE_WINDOW on `display` (0 when unset).
unsigned long activeWindow(const std::string& display);

/// A window of the root of `display`, where the X server has it.
struct X11WindowPlace {
    unsigned long window = 0;
    int x = 0, y = 0, width = 0, height = 0;
    bool overrideRedirect = false;  // left alone by the window manager
};
/// The root's mapped children titled `title` (WM_NAME), the topmost last.
std::vector<X11WindowPlace> mappedWindowsTitled(const std::string& display, const std::string& title);
/// The width of `display`'s first screen (0 without the display).
int screenWidth(const std::string& display);

/// A program of another application run as a child with extra environment, whose standard
/// output is read line by line; its standard input stays open until the object goes, which
/// ends it (then killed by its id if it lingers).
class ChildProgram final {
public:
    ChildProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment);
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    bool running() const { return pid > 0; }
    pid_t processId() const { return pid; }
    /// The next line of its output; nothing when it ended or `timeoutSec` passed first.
    std::optional<std::string> readLine(double timeoutSec);
    /// Writes `line` and a line break to its standard input; false when it could not.
    bool writeLine(const std::string& line);

private:
    pid_t pid = -1;
    int output = -1;
    int input = -1;
    std::string pending;
};

/// XTest key presses on `display` as a keyboard would make them, by keysym; false when the
/// display has no key for it or no XTest.
bool pressKey(const std::string& display, unsigned long keysym, bool down);
/// A key pressed or released on `display`'s own keyboard (the server's keyboard device, not the
/// XTEST one every client's fake keys come from), as a person's hand holds it; false when the
/// display has no key for it or no such keyboard.
bool pressKeyOnKeyboard(const std::string& display, unsigned long keysym, bool down);
/// The X server of `display` repeats a key held down after `delayMs`, every `intervalMs`, while
/// the object lives (as a busy server does once it reads a key's release late); the server's
/// own rate comes back at the end.
class ScopedKeyRepeat final {
public:
    ScopedKeyRepeat(const std::string& display, unsigned delayMs, unsigned intervalMs);
    ~ScopedKeyRepeat();
    ScopedKeyRepeat(const ScopedKeyRepeat&) = delete;
    ScopedKeyRepeat& operator=(const ScopedKeyRepeat&) = delete;

    bool ok() const { return changed; }

private:
    std::string display;
    unsigned delay = 0, interval = 0;
    bool changed = false;
};
/// An XTest press and release of pointer button `button` on `display`, wherever the pointer is;
/// false when the display has no XTest.
bool clickButton(const std::string& display, unsigned button);
/// The keyboard mapping of `display`: every keycode's symbols, row after row.
std::vector<unsigned long> keyboardMapping(const std::string& display);
/// Remaps the key that types `from` to type `to` alone, as a layout switch would.
bool remapKey(const std::string& display, unsigned long from, unsigned long to);
/// Places a top-level window as a window manager would, with its decorations'
/// _NET_FRAME_EXTENTS (left, right, top, bottom).
void placeWindow(const std::string& display, unsigned long window, int x, int y, int width, int height,
                 const std::vector<long>& frameExtents);
/// Plays the window manager's part of an activation: `window` becomes _NET_ACTIVE_WINDOW.
void setActiveWindow(const std::string& display, unsigned long window);

}  // namespace qor::testing
