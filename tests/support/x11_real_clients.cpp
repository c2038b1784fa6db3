/*
 * Starts real programs as child processes and gives tests ways to wait for what they do. A client
 * is spawned with its standard streams on /dev/null, then found on the display by the process id
 * its window announces. The window found can be handed to the focus helper, which sets the root
 * window's properties itself, and typed results can be awaited through a file's content. Each
 * display helper opens and closes a connection of its own, so no X state is shared between calls.
 */
#include "support/x11_real_clients.h"

#include "support/real_servers.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qor::testing {

namespace {

// Puts the given entries first, then the inherited ones whose names are not among them, so no
// variable is there twice with two values.
std::vector<std::string> environmentWith(const std::vector<std::string>& extra) {
    std::vector<std::string> out = extra;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        // Keeps the "=" in the name, so "PATH=" does not match an entry such as "PATHS=x".
        const std::string name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const std::string& own : extra) replaced = replaced || own.rfind(name, 0) == 0;
        if (!replaced) out.push_back(entry);
    }
    return out;
}

// The result points into `strings`, which must outlive it and stay unchanged. The null at the end
// is how the spawn call finds the end of the list.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// True only for a window that names `pid` in _NET_WM_PID and is viewable, meaning that it and its
// ancestors are mapped.
bool windowOf(Display* d, Window w, pid_t pid) {
    Atom actual = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    bool mine = false;
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &actual, &format, &n,
                           &after, &data) == Success &&
        data && n == 1 && format == 32) {
        // Xlib returns items of format 32 as an array of longs, even where a long has 64 bits, so
        // the value is read as one.
        mine = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
    }
    if (data) XFree(data);
    if (!mine) return false;
    XWindowAttributes attributes;
    return XGetWindowAttributes(d, w, &attributes) && attributes.map_state == IsViewable;
}

/// The first mapped window of `pid` among the children of `parent`, looking `depth` levels
/// down: a window manager puts each top level into a frame of its own.
Window clientWindowUnder(Display* d, Window parent, pid_t pid, int depth) {
    Window root = 0, above = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, parent, &root, &above, &children, &count)) return 0;
    Window found = 0;
    // All windows of this level are tried before any is searched deeper, so a top level is
    // preferred to a window inside it.
    for (unsigned int i = 0; i < count && !found; ++i)
        if (windowOf(d, children[i], pid)) found = children[i];
    for (unsigned int i = 0; i < count && !found && depth > 1; ++i)
        found = clientWindowUnder(d, children[i], pid, depth - 1);
    if (children) XFree(children);
    return found;
}

}  // namespace

X11RealClient::X11RealClient(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment) {
    // The copies live until the constructor ends, as the pointer arrays passed to the spawn call
    // refer to their characters. `argv` needs at least one entry, the program, which is looked up
    // in PATH.
    std::vector<std::string> args = argv;
    std::vector<std::string> env = environmentWith(extraEnvironment);
    std::vector<char*> argp = pointers(args);
    std::vector<char*> envp = pointers(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    if (posix_spawnp(&child, argp[0], &actions, nullptr, argp.data(), envp.data()) == 0) processId = child;
    posix_spawn_file_actions_destroy(&actions);
}

X11RealClient::~X11RealClient() {
    // Once the child has been reaped its id may belong to another process, so it must not be ended
    // by that number.
    if (processId <= 0 || reaped) return;
    endChild(processId);
}

bool X11RealClient::exited() {
    if (processId <= 0 || reaped) return true;
    // Does not block: `waitpid` gives 0 while the child runs and its id once it has ended. That
    // works only once per child, so the outcome is kept in `reaped`.
    reaped = ::waitpid(processId, nullptr, WNOHANG) == processId;
    return reaped;
}

unsigned long X11RealClient::waitForWindow(const std::string& display, double timeoutSec) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d || processId <= 0) {
        if (d) XCloseDisplay(d);
        return 0;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSec);
    Window found = 0;
    while (!found && std::chrono::steady_clock::now() < deadline) {
        // Two levels cover both cases: without a window manager the client is a child of the root,
        // with one it is inside a frame.
        found = clientWindowUnder(d, DefaultRootWindow(d), processId, 2);
        if (!found) ::poll(nullptr, 0, 20);
    }
    XCloseDisplay(d);
    return found;
}

// The window should be viewable already, as the server refuses the focus to one that is not. The
// client list is replaced by this one window.
void focusClientWindow(const std::string& display, unsigned long window) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return;
    // Property data of format 32 is passed to Xlib as longs, whatever their size.
    const long value = static_cast<long>(window);
    for (const char* name : {"_NET_CLIENT_LIST", "_NET_ACTIVE_WINDOW"}) {
        XChangeProperty(d, DefaultRootWindow(d), XInternAtom(d, name, False), XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&value), 1);
    }
    XSetInputFocus(d, window, RevertToPointerRoot, CurrentTime);
    XSync(d, False);
    XCloseDisplay(d);
}

bool waitForFileText(const std::string& path, const std::string& expected, double timeoutSec,
                     const std::function<void()>& step, std::string* last) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSec);
    std::string text;
    bool there = false;
    while (true) {
        // A file not there yet holds nothing, not the empty text: a wait for a note that a
        // program writes empty (a shell's ": > ready") waits for the note.
        std::ifstream in(path, std::ios::binary);
        there = in.is_open();
        std::ostringstream content;
        if (there) content << in.rdbuf();
        text = content.str();
        // Checked after the read, so even a timeout of 0 looks at the file once, and a match on
        // the last read still counts.
        if ((there && text == expected) || std::chrono::steady_clock::now() > deadline) break;
        if (step) step();
        ::poll(nullptr, 0, 5);
    }
    // Filled on failure too, so the caller can show what the file held at the end.
    if (last) *last = text;
    return there && text == expected;
}

}  // namespace qor::testing
