/*
 * Lists the desktop's top-level windows, maps any window to the one that contains it, and reads or
 * changes which is active. The public methods take callLock and give up once lost is set, before
 * they touch the connection. They share topLevelWindowsLocked as the definition of a top-level
 * window, so the ids from list are those activateWindow accepts as long as the window stays
 * listed.
 */
#include "platform/desktop/x11_desktop.h"

#include "platform/desktop/x11_desktop_impl.h"

#include <algorithm>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace qor::platform {

namespace {

/// The parent of `w`, or 0 at the root or when the server does not know it.
Window parentOf(Display* d, Window w) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    // A direct child of the root also yields 0, so a walk upwards ends there and never tests the
    // root itself.
    return parent == root ? 0 : parent;
}

}  // namespace

// The caller holds callLock. The message names w but goes to the root, where the substructure
// masks deliver it to the window manager; no answer comes back.
void X11Desktop::Impl::requestActivationLocked(Window w) {
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = w;
    message.xclient.message_type = atom(calls, "_NET_ACTIVE_WINDOW");
    message.xclient.format = 32;
    message.xclient.data.l[0] = 2;  // from a pager: the window manager obeys without focus-stealing checks
    message.xclient.data.l[1] = CurrentTime;
    XSendEvent(calls, DefaultRootWindow(calls), False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
    XFlush(calls);
}

std::vector<TopLevelWindow> X11Desktop::list() {
    std::lock_guard guard(impl->callLock);
    if (impl->lost.load()) return {};
    std::vector<TopLevelWindow> out;
    for (const Window w : impl->topLevelWindowsLocked()) {
        TopLevelWindow window;
        window.id = w;
        // A remote client's process number names a process of another machine.
        if (impl->isLocalClientLocked(w)) {
            if (const auto pid = impl->cardinals(w, "_NET_WM_PID", XA_CARDINAL); pid && !pid->empty())
                window.pid = static_cast<int>(pid->front());
        }
        // The second half of the pair is the class; the first is the instance name.
        window.appID = impl->classOf(w).second;
        if (auto title = impl->utf8Property(w, "_NET_WM_NAME")) {
            window.title = std::move(*title);
        } else if (char* name = nullptr; XFetchName(impl->calls, w, &name) && name) {
            window.title = name;
            XFree(name);
        }
        out.push_back(std::move(window));
    }
    return out;
}

std::optional<std::uint64_t> X11Desktop::topLevelOf(std::uint64_t window) {
    std::lock_guard guard(impl->callLock);
    if (impl->lost.load() || window == 0) return std::nullopt;
    const std::vector<Window> tops = impl->topLevelWindowsLocked();
    // A window manager's frame holds the client window, which holds the terminal's own.
    for (Window w = static_cast<Window>(window); w != 0; w = parentOf(impl->calls, w)) {
        // With root > 0x10 (frame) > 0x20 (client) > 0x30 and a client list of 0x20, a start at
        // 0x30 misses, then matches at 0x20. Without a client list the walk goes on to 0x10.
        if (std::find(tops.begin(), tops.end(), w) != tops.end()) return static_cast<std::uint64_t>(w);
    }
    return std::nullopt;
}

bool X11Desktop::activateWindow(std::uint64_t id) {
    std::lock_guard guard(impl->callLock);
    if (impl->lost.load()) return false;
    Display* d = impl->calls;
    const Window w = static_cast<Window>(id);
    const std::vector<Window> tops = impl->topLevelWindowsLocked();
    if (std::find(tops.begin(), tops.end(), w) == tops.end()) return false;
    // With no window manager announced on the root, nobody would act on the message, so the window
    // is raised and focused directly.
    const auto check = impl->cardinals(DefaultRootWindow(d), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    if (check && !check->empty()) {
        impl->requestActivationLocked(w);
    } else {
        XRaiseWindow(d, w);
        XSetInputFocus(d, w, RevertToParent, CurrentTime);
    }
    XSync(d, False);
    impl->dropPendingEvents();
    // True means the request was made, not that the window became active.
    return true;
}

std::optional<std::uint64_t> X11Desktop::activeWindow() {
    Window focus = 0;
    {
        std::lock_guard guard(impl->callLock);
        if (impl->lost.load()) return std::nullopt;
        if (const Window active = impl->activeWindowLocked()) return static_cast<std::uint64_t>(active);
        int revert = 0;
        XGetInputFocus(impl->calls, &focus, &revert);
    }
    if (focus == None || focus == PointerRoot) return std::nullopt;
    // The focus may sit on an inner window, hence the walk up. topLevelOf takes callLock itself,
    // so the guard above must have been released by now.
    return topLevelOf(focus);
}

}  // namespace qor::platform
