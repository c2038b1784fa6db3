#include "platform/desktop/x11_focus_geometry.h"

#include "platform/desktop/atspi_caret.h"
#include "platform/desktop/x11_connection.h"

#include <atomic>
#include <mutex>
#include <vector>

// Xlib's macros (None, Status, True …) come last so no other header sees them.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace qor::platform {

struct X11FocusGeometry::Impl {
    std::mutex lock;
    Display* display = nullptr;
    // Set when the server went away: Xlib may then hang in any further call on the connection.
    std::atomic<bool> lost{false};

    std::vector<unsigned long> cardinals(Window w, const char* name, Atom type, long count) {
        Atom actual = None;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<unsigned long> out;
        if (XGetWindowProperty(display, w, XInternAtom(display, name, False), 0, count, False, type, &actual, &format,
                               &n, &after, &data) == Success &&
            actual == type && format == 32)
            out.assign(reinterpret_cast<unsigned long*>(data), reinterpret_cast<unsigned long*>(data) + n);
        if (data) XFree(data);
        return out;
    }

    Window activeWindow() {
        const auto active = cardinals(DefaultRootWindow(display), "_NET_ACTIVE_WINDOW", XA_WINDOW, 1);
        return active.empty() ? None : static_cast<Window>(active.front());
    }

    /// The process of the active window, 0 when it names none.
    int activePid() {
        const Window w = activeWindow();
        if (w == None) return 0;
        const auto pid = cardinals(w, "_NET_WM_PID", XA_CARDINAL, 1);
        return pid.empty() ? 0 : static_cast<int>(pid.front());
    }

    std::optional<AXRect> activeFrame(int pid) {
        const Window w = activeWindow();
        if (w == None) return std::nullopt;
        if (const auto owner = cardinals(w, "_NET_WM_PID", XA_CARDINAL, 1);
            pid > 0 && !owner.empty() && owner.front() != 0 && static_cast<int>(owner.front()) != pid)
            return std::nullopt;  // the focus moved on since the front application was read
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, w, &attributes) || attributes.map_state != IsViewable) return std::nullopt;
        int x = 0, y = 0;
        Window child = None;
        if (!XTranslateCoordinates(display, w, DefaultRootWindow(display), 0, 0, &x, &y, &child)) return std::nullopt;
        AXRect frame{double(x), double(y), double(attributes.width), double(attributes.height)};
        // left, right, top, bottom: the window manager's decorations around the client area.
        if (const auto extents = cardinals(w, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4); extents.size() == 4) {
            frame.x -= double(extents[0]);
            frame.y -= double(extents[2]);
            frame.width += double(extents[0] + extents[1]);
            frame.height += double(extents[2] + extents[3]);
        }
        return frame;
    }
};

X11FocusGeometry::X11FocusGeometry(std::unique_ptr<Impl> impl, std::unique_ptr<AtspiCaret> caret)
    : impl(std::move(impl)), caret(std::move(caret)) {}

std::unique_ptr<X11FocusGeometry> X11FocusGeometry::open(std::unique_ptr<AtspiCaret> caret, const char* displayName) {
    if (!prepareXlib()) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->display = XOpenDisplay(displayName);
    if (!impl->display) return nullptr;
    XSetIOErrorExitHandler(
        impl->display, [](Display*, void* user) { static_cast<Impl*>(user)->lost.store(true); }, impl.get());
    return std::unique_ptr<X11FocusGeometry>(new X11FocusGeometry(std::move(impl), std::move(caret)));
}

X11FocusGeometry::~X11FocusGeometry() {
    // Closing a connection whose server went away can hang inside Xlib: leave it.
    if (impl->display && !impl->lost.load()) XCloseDisplay(impl->display);
}

bool X11FocusGeometry::hasFocusedElement(double messagingTimeoutSec) {
    if (!caret) return false;
    int pid = 0;
    {
        std::lock_guard guard(impl->lock);
        if (impl->lost.load()) return false;
        pid = impl->activePid();
    }
    return caret->hasFocusedElement(pid, messagingTimeoutSec);
}

std::optional<AXRect> X11FocusGeometry::selectedTextBounds(double messagingTimeoutSec) {
    if (!caret) return std::nullopt;
    int pid = 0;
    {
        std::lock_guard guard(impl->lock);
        if (impl->lost.load()) return std::nullopt;
        pid = impl->activePid();
    }
    return caret->selectedTextBounds(pid, messagingTimeoutSec);
}

std::optional<AXRect> X11FocusGeometry::focusedWindowFrame(int pid, double) {
    // The window manager's properties are answered by the server itself: no peer to wait on.
    std::lock_guard guard(impl->lock);
    if (impl->lost.load()) return std::nullopt;
    return impl->activeFrame(pid);
}

}  // namespace qor::platform
