/*
 * Runs real desktop programs as child processes for tests and drives an X display from outside.
 * The child processes here start through one spawn helper, with an environment rebuilt from this
 * process's own plus overrides. The service classes start their program in the constructor, wait
 * until it answers and otherwise keep a reason, so running() has to be checked before use; their
 * destructors stop what was started. The free functions that take a display name share no
 * connection: they open one, act and close it, so their effects live in the X server alone.
 */
#include "support/desktop_session.h"

#include "support/private_bus.h"
#include "support/private_portal.h"
#include "support/real_servers.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>

extern char** environ;

namespace qor::testing {

namespace {

// The pointers borrow the strings' own buffers, so `strings` must outlive the result and stay
// unchanged while it is in use. The null at the end is how exec-style calls find the end of the
// array.
std::vector<char*> pointersOf(const std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (const std::string& s : strings) out.push_back(const_cast<char*>(s.c_str()));
    out.push_back(nullptr);
    return out;
}

// Overrides win by name: with "HOME=/tmp/x" in `extra`, the inherited HOME entry is dropped and
// the new one appended. Appending alone would leave two HOME entries, and which one a program
// reads would depend on its lookup.
std::vector<std::string> environmentWith(const std::vector<std::string>& extra) {
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& x : extra) replaced = replaced || x.substr(0, x.find('=')) == name;
        if (!replaced) out.push_back(entry);
    }
    out.insert(out.end(), extra.begin(), extra.end());
    return out;
}

/// Starts `argv` with `stdoutFd` as its standard output (or /dev/null), optionally `stdinFd`,
/// in a process group of its own when `ownGroup`; -1 when it did not start.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment, int stdoutFd,
            int stdinFd, bool ownGroup, const std::vector<int>& closeInChild) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions run in the child in the order they are added, so these descriptors are closed
    // before the standard streams are set up. The parent's copies stay open.
    for (const int fd : closeInChild) posix_spawn_file_actions_addclose(&actions, fd);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    else posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (stdinFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdinFd, STDIN_FILENO);
    else posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (ownGroup) {
        // Group 0 means a group numbered after the child's own process id, so a signal sent to the
        // negated id reaches the child and whatever it started within that group.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    std::vector<char*> args = pointersOf(argv);
    std::vector<char*> env = pointersOf(environment);
    pid_t child = -1;
    // posix_spawnp returns the error number itself instead of setting errno, and 0 on success. On
    // failure `child` has no meaning, hence the -1 below.
    const int spawned = posix_spawnp(&child, args[0], &actions, &attributes, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return spawned == 0 ? child : -1;
}



}  // namespace

// ---- The window manager ----

namespace {

unsigned long supportingWindow(Display* d) {
    Atom actual = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    unsigned long window = 0;
    // Asks for a single 32-bit item. A root without the property still answers Success, but with
    // no items and format 0, so the checks on `n` and `format` are what turn "not set" into 0.
    if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False,
                           XA_WINDOW, &actual, &format, &n, &after, &data) == Success &&
        data && n == 1 && format == 32)
        window = *reinterpret_cast<unsigned long*>(data);
    if (data) XFree(data);
    return window;
}

}  // namespace

PrivateWindowManager::PrivateWindowManager(const std::string& display) {
    // Its own configuration folders: the real home's openbox settings never apply.
    const std::string folder = dir.path().string();
    pid = spawn({"openbox", "--sm-disable"},
                environmentWith({"DISPLAY=" + display, "HOME=" + folder, "XDG_CONFIG_HOME=" + folder,
                                 "XDG_CACHE_HOME=" + folder}),
                -1, -1, false, {});
    if (pid <= 0) {
        pid = -1;
        why = "openbox did not start (is it installed?)";
        return;
    }
    Display* d = XOpenDisplay(display.c_str());
    if (!d) {
        endChild(pid);
        pid = -1;
        why = "no connection to the display";
        return;
    }
    // The announcement on the root is the sign of readiness; a started process alone says nothing
    // about it. The wait looks about every 20 ms and ends on the announcement, on openbox's exit
    // or after two minutes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!(check = supportingWindow(d)) && std::chrono::steady_clock::now() < deadline) {
        // An openbox that has exited can no longer announce itself, so the wait ends here instead
        // of running to the deadline.
        if (::waitpid(pid, nullptr, WNOHANG) == pid) break;
        ::poll(nullptr, 0, 20);
    }
    XCloseDisplay(d);
    if (!check) {
        endChild(pid);
        pid = -1;
        why = "openbox did not take the display";
    }
}

PrivateWindowManager::~PrivateWindowManager() { endChild(pid); }

unsigned long inputFocus(const std::string& name) {
    Display* d = XOpenDisplay(name.c_str());
    if (!d) return 0;
    Window focus = None;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    XCloseDisplay(d);
    // None is already 0; PointerRoot is 1 and would otherwise look like a window id to the caller.
    return focus == PointerRoot ? 0 : focus;
}

void setInputFocus(const std::string& name, unsigned long window) {
    Display* d = XOpenDisplay(name.c_str());
    if (!d) return;
    // Should the window stop being viewable, the server moves the focus to PointerRoot, which
    // inputFocus reports as 0.
    XSetInputFocus(d, window, RevertToPointerRoot, CurrentTime);
    // Xlib only queues the request above. XSync waits until the server has handled it, so a later
    // query over another connection sees the new focus.
    XSync(d, False);
    XCloseDisplay(d);
}

unsigned long activeWindow(const std::string& name) {
    Display* d = XOpenDisplay(name.c_str());
    if (!d) return 0;
    Atom actual = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    unsigned long window = 0;
    if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_ACTIVE_WINDOW", False), 0, 1, False,
                           XA_WINDOW, &actual, &format, &n, &after, &data) == Success &&
        data && n == 1 && format == 32)
        window = *reinterpret_cast<unsigned long*>(data);
    if (data) XFree(data);
    XCloseDisplay(d);
    return window;
}

std::vector<X11WindowPlace> mappedWindowsTitled(const std::string& name, const std::string& title) {
    std::vector<X11WindowPlace> found;
    Display* d = XOpenDisplay(name.c_str());
    if (!d) return found;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // XQueryTree lists direct children from bottom to top, which gives the result its order. A
    // client window that a window manager has put inside a frame is no direct child of the root
    // and is not found by its own title.
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            // A window can vanish between the tree query and this one, and a failed query just
            // skips it. IsViewable also leaves out windows that are not mapped.
            if (!XGetWindowAttributes(d, children[i], &attributes) || attributes.map_state != IsViewable) continue;
            char* named = nullptr;
            const bool matches = XFetchName(d, children[i], &named) && named && title == named;
            if (named) XFree(named);
            if (!matches) continue;
            // Positions are relative to the parent, which is the root here, so x and y are screen
            // coordinates.
            found.push_back({children[i], attributes.x, attributes.y, attributes.width, attributes.height,
                             attributes.override_redirect != 0});
        }
        if (children) XFree(children);
    }
    XCloseDisplay(d);
    return found;
}

int screenWidth(const std::string& name) {
    Display* d = XOpenDisplay(name.c_str());
    if (!d) return 0;
    const int width = DisplayWidth(d, DefaultScreen(d));
    XCloseDisplay(d);
    return width;
}

// ---- The accessibility bus ----

PrivateAccessibilityBus::PrivateAccessibilityBus() {
    // The launcher keeps its bus socket and settings under these folders: never the real home.
    const std::string folder = dir.path().string();
    const std::vector<std::string> own{"HOME=" + folder, "XDG_RUNTIME_DIR=" + folder, "XDG_CACHE_HOME=" + folder,
                                       "XDG_CONFIG_HOME=" + folder, "GSETTINGS_BACKEND=memory"};
    // Nothing starts on demand on the session bus (the accessibility bus starts its registry).
    const BusDaemon daemon = startSessionBus(dir.path());
    if (daemon.pid <= 0) {
        why = daemon.why;
        return;
    }
    session = daemon.pid;
    address = daemon.address;
    // Read before setenv replaces it, and copied into a string because the pointer from getenv may
    // not survive the change. An unset variable leaves the optional empty, which differs from one
    // set to "".
    if (const char* previous = std::getenv("DBUS_SESSION_BUS_ADDRESS")) previousAddress = previous;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    launcher = spawn(endingWithThisProcess({"/usr/libexec/at-spi-bus-launcher", "--launch-immediately", "--a11y=1"}),
                     environmentWith([&] {
                         std::vector<std::string> env = own;
                         env.push_back("DBUS_SESSION_BUS_ADDRESS=" + address);
                         return env;
                     }()),
                     -1, -1, true, {});
    // The launcher answers for the accessibility bus once that bus is up.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    bool answered = false;
    // With --session, dbus-send finds its bus through DBUS_SESSION_BUS_ADDRESS, so the variable
    // has to point at the private bus before the first try. A launcher that did not start skips
    // the loop altogether.
    while (launcher > 0 && !answered && std::chrono::steady_clock::now() < deadline) {
        answered = runProgram({"dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                               "org.a11y.Bus.GetAddress"})
                       .has_value();
        if (!answered) ::poll(nullptr, 0, 50);
    }
    if (!answered) {
        // The guard matters because of the negated id: with launcher at -1, kill would be aimed at
        // process 1.
        if (launcher > 0) {
            ::kill(-launcher, SIGKILL);
            ::waitpid(launcher, nullptr, 0);
        }
        // Makes running() false, while `session` keeps its id: the destructor still ends the bus
        // daemon and puts the environment back.
        launcher = -1;
        why = "the accessibility bus launcher did not answer (is at-spi2-core installed?)";
    }
}

PrivateAccessibilityBus::~PrivateAccessibilityBus() {
    if (launcher > 0) {
        // The launcher, its bus daemon and the registry the daemon started share its group.
        endGroup(launcher);
    }
    endBusDaemon(session);
    // A positive session id also records that the constructor changed the variable. If the bus
    // daemon never started, the environment was left alone and must not be touched here.
    if (session > 0) {
        if (previousAddress) ::setenv("DBUS_SESSION_BUS_ADDRESS", previousAddress->c_str(), 1);
        else ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
}

// ---- A Secret Service ----

namespace {

/// Starts `argv` with all of `input` on its standard input, then its end; -1 when it did not
/// start or did not take the input.
pid_t spawnFed(const std::vector<std::string>& argv, const std::vector<std::string>& environment, const std::string& input) {
    int in[2];
    if (::pipe(in) != 0) return -1;
    // The child has to close its copy of the write end. A pipe reports its end only when no writer
    // is left, so a child holding one itself would wait for more input forever.
    const pid_t child = spawn(argv, environment, -1, in[0], false, {in[1]});
    ::close(in[0]);
    // One write must take the whole input; a partial one counts as failure. Input larger than the
    // pipe's buffer makes this call wait until the child reads.
    const bool written = child > 0 && ::write(in[1], input.data(), input.size()) == static_cast<ssize_t>(input.size());
    ::close(in[1]);
    // The caller gets only -1 and no id to stop, so a child that started but was not fed has to be
    // ended here.
    if (child > 0 && !written) endChild(child, SIGKILL);
    return written ? child : -1;
}

}  // namespace

PrivateSecretService::PrivateSecretService(const std::string& sessionBus) : bus(sessionBus) {
    const std::string folder = dir.path().string();
    const std::vector<std::string> env = environmentWith(
        {"HOME=" + folder, "XDG_RUNTIME_DIR=" + folder, "XDG_DATA_HOME=" + folder + "/data",
         "XDG_CONFIG_HOME=" + folder, "DBUS_SESSION_BUS_ADDRESS=" + bus, "GSETTINGS_BACKEND=memory"});
    // The login keyring's password, then the end of its input.
    pid = spawnFed({"gnome-keyring-daemon", "--foreground", "--components=secrets", "--unlock"}, env, "qor-test-login");
    if (pid <= 0) {
        why = "gnome-keyring-daemon did not start (is gnome-keyring installed?)";
        return;
    }
    if (!waitForBusName(bus, "org.freedesktop.secrets", 60.0)) {
        endChild(pid, SIGKILL);
        pid = -1;
        why = "gnome-keyring-daemon did not take org.freedesktop.secrets on the bus";
    }
}

PrivateSecretService::~PrivateSecretService() { endChild(pid, SIGTERM); }

bool PrivateSecretService::store(const std::vector<std::pair<std::string, std::string>>& attributes,
                                 const std::string& secret) const {
    std::vector<std::string> argv = {"secret-tool", "store", "--label=qor test item"};
    // Pairs become alternating arguments: {"service", "mail"} and {"user", "ann"} end the command
    // line as service mail user ann.
    for (const auto& [name, value] : attributes) argv.insert(argv.end(), {name, value});
    // secret-tool reads the secret from its standard input up to the end, so no line break is
    // added to it. The bus is passed explicitly, whatever bus this process itself points at.
    const pid_t child = spawnFed(argv, environmentWith({"DBUS_SESSION_BUS_ADDRESS=" + bus}), secret);
    if (child <= 0) return false;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal has no exit status, so it counts as not stored.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// ---- A child program ----

ChildProgram::ChildProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment) {
    int out[2], in[2];
    // A failed pipe leaves pid and both descriptors at -1, which the other methods and the
    // destructor check for.
    if (::pipe(out) != 0) return;
    if (::pipe(in) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return;
    }
    // The child drops the ends that belong to this process. Without closing in[1] there, closing
    // `input` later would not give it the end of its input.
    pid = spawn(argv, environmentWith(extraEnvironment), out[1], in[0], false, {out[0], in[1]});
    ::close(out[1]);
    ::close(in[0]);
    // Both ends are kept even if the program did not start, and the destructor closes them.
    // running() tells the two cases apart.
    output = out[0];
    input = in[1];
}

ChildProgram::~ChildProgram() {
    // Has to come before the wait, since the end of its input is what asks the program to finish.
    if (input >= 0) ::close(input);
    if (pid > 0) {
        // Closing its input ends it; one that lingers goes by its id.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        // With WNOHANG, 0 means the child is still running. Once it has exited, this same call
        // collects it, so no zombie remains.
        while (::waitpid(pid, nullptr, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                endChild(pid, SIGKILL);
                break;
            }
            ::poll(nullptr, 0, 20);
        }
    }
    // Closed last, so a program that still prints while finishing does not hit a pipe without a
    // reader.
    if (output >= 0) ::close(output);
}

std::optional<std::string> ChildProgram::readLine(double timeoutSec) {
    if (output < 0) return std::nullopt;
    // `pending` belongs to the object, so what one call leaves in it is there for the next.
    return lineFrom(output, pending, timeoutSec);
}

bool ChildProgram::writeLine(const std::string& line) {
    if (input < 0) return false;
    const std::string out = line + "\n";
    std::size_t written = 0;
    while (written < out.size()) {
        // A pipe may take only part of the data, so each round goes on after the bytes already
        // written. Interrupted writes are repeated; other errors end the loop, possibly with part
        // of the line sent.
        const ssize_t n = ::write(input, out.data() + written, out.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// ---- X11 ----

bool pressKey(const std::string& name, unsigned long keysym, bool down) {
    Display* d = XOpenDisplay(name.c_str());
    if (!d) return false;
    // Yields the key, not the shift level: the symbols A and a usually share a key, so asking for
    // A types a unless Shift is pressed too. 0 means that no key carries the symbol.
    const KeyCode code = XKeysymToKeycode(d, static_cast<KeySym>(keysym));
    int event = 0, error = 0, major = 0, minor = 0;
    const bool ok = code != 0 && XTestQueryExtension(d, &event, &error, &major, &minor);
    // Sends one half of a keystroke; the release takes a second call with `down` false.
    if (ok) XTestFakeKeyEvent(d, code, down ? True : False, CurrentTime);
    XSync(d, False);
    XCloseDisplay(d);
    return ok;
}

bool pressKeyOnKeyboard(const std::string& name, unsigned long keysym, bool down) {
    Display* d = XOpenDisplay(name.c_str());
    if (!d) return false;
    int major = 2, minor = 0, count = 0;
    int keyboard = -1;
    if (XIQueryVersion(d, &major, &minor) == Success) {
        XIDeviceInfo* devices = XIQueryDevice(d, XIAllDevices, &count);
        // Takes the first slave keyboard whose name lacks "XTEST". Master keyboards do not match,
        // as their `use` is a different value.
        for (int i = 0; devices && i < count && keyboard < 0; ++i)
            if (devices[i].use == XISlaveKeyboard && devices[i].name && !std::strstr(devices[i].name, "XTEST"))
                keyboard = devices[i].deviceid;
        if (devices) XIFreeDeviceInfo(devices);
    }
    const KeyCode code = XKeysymToKeycode(d, static_cast<KeySym>(keysym));
    // Device ids are shared between XInput 1 and 2, so the id found by the XInput 2 query opens
    // here. The XTest call below needs this older XDevice handle.
    XDevice* device = keyboard >= 0 && code != 0 ? XOpenDevice(d, static_cast<XID>(keyboard)) : nullptr;
    if (device) {
        XTestFakeDeviceKeyEvent(d, device, code, down ? True : False, nullptr, 0, CurrentTime);
        XCloseDevice(d, device);
    }
    XSync(d, False);
    XCloseDisplay(d);
    return device != nullptr;
}

ScopedKeyRepeat::ScopedKeyRepeat(const std::string& name, unsigned delayMs, unsigned intervalMs) : display(name) {
    Display* d = XOpenDisplay(name.c_str());
    if (!d) return;
    // The old rate is read first, and && keeps the new one from being set if that failed.
    // `changed` is therefore true only when there is a saved rate to put back.
    changed = XkbGetAutoRepeatRate(d, XkbUseCoreKbd, &delay, &interval) &&
              XkbSetAutoRepeatRate(d, XkbUseCoreKbd, delayMs, intervalMs);
    XSync(d, False);
    XCloseDisplay(d);
}

ScopedKeyRepeat::~ScopedKeyRepeat() {
    if (!changed) return;
    // The repeat rate belongs to the server and not to a connection, so a fresh connection can
    // restore it.
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return;
    XkbSetAutoRepeatRate(d, XkbUseCoreKbd, delay, interval);
    XSync(d, False);
    XCloseDisplay(d);
}

bool clickButton(const std::string& name, unsigned button) {
    Display* d = XOpenDisplay(name.c_str());
    if (!d) return false;
    int event = 0, error = 0, major = 0, minor = 0;
    const bool ok = XTestQueryExtension(d, &event, &error, &major, &minor);
    if (ok) {
        XTestFakeButtonEvent(d, button, True, CurrentTime);
        XTestFakeButtonEvent(d, button, False, CurrentTime);
    }
    XSync(d, False);
    XCloseDisplay(d);
    return ok;
}

std::vector<unsigned long> keyboardMapping(const std::string& name) {
    Display* d = XOpenDisplay(name.c_str());
    if (!d) return {};
    int minCode = 0, maxCode = 0, perKeycode = 0;
    XDisplayKeycodes(d, &minCode, &maxCode);
    // Asks for every keycode in one block. With codes 8 to 255 and 7 symbols each, that is 248
    // rows and 1736 entries, where code c starts at (c - 8) * 7.
    KeySym* map = XGetKeyboardMapping(d, static_cast<KeyCode>(minCode), maxCode - minCode + 1, &perKeycode);
    std::vector<unsigned long> out;
    if (map) out.assign(map, map + (maxCode - minCode + 1) * perKeycode);
    if (map) XFree(map);
    XCloseDisplay(d);
    return out;
}

bool remapKey(const std::string& name, unsigned long from, unsigned long to) {
    Display* d = XOpenDisplay(name.c_str());
    if (!d) return false;
    const KeyCode code = XKeysymToKeycode(d, static_cast<KeySym>(from));
    int perKeycode = 0;
    KeySym* row = code ? XGetKeyboardMapping(d, code, 1, &perKeycode) : nullptr;
    if (row) {
        // Fills every column of the key's row, so it types `to` whatever Shift or the layout group
        // would have selected.
        for (int i = 0; i < perKeycode; ++i) row[i] = static_cast<KeySym>(to);
        XChangeKeyboardMapping(d, code, perKeycode, row, 1);
        XFree(row);
    }
    XSync(d, False);
    XCloseDisplay(d);
    // The row is already freed; only whether there was one matters here. It is null when no key
    // types `from`.
    return row != nullptr;
}

void placeWindow(const std::string& name, unsigned long window, int x, int y, int width, int height,
                 const std::vector<long>& frameExtents) {
    Display* d = XOpenDisplay(name.c_str());
    if (!d) return;
    XMoveResizeWindow(d, window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
    // Format 32 makes Xlib read the data as C longs, which is why the extents are a vector of
    // long. The count is in items and not in bytes: 4 for left, right, top and bottom.
    XChangeProperty(d, window, XInternAtom(d, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(frameExtents.data()), static_cast<int>(frameExtents.size()));
    XSync(d, False);
    XCloseDisplay(d);
}

void setActiveWindow(const std::string& name, unsigned long window) {
    Display* d = XOpenDisplay(name.c_str());
    if (!d) return;
    const long active = static_cast<long>(window);
    // Changes only the property that activeWindow reads. The input focus stays where it is;
    // setInputFocus moves that.
    XChangeProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_ACTIVE_WINDOW", False), XA_WINDOW, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&active), 1);
    XSync(d, False);
    XCloseDisplay(d);
}

}  // namespace qor::testing
