#include "ui/x11_compositor.h"

#include <QGuiApplication>
#include <QWidget>

#include <string>

// Xlib after Qt: its macros (None, Bool, Status …) would rewrite Qt's names.
#include <X11/Xlib.h>

namespace qor::ui {

bool X11Compositor::isCompositing(QWidget& window) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display) return true;
    // The selection is per X screen; the window's own one when it has a native window (separate
    // X screens each have their own compositor, or none).
    int screen = DefaultScreen(display);
    XWindowAttributes attributes;
    if (const WId id = window.winId(); id && XGetWindowAttributes(display, id, &attributes) && attributes.screen) {
        screen = XScreenNumberOfScreen(attributes.screen);
    }
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    const Atom selection = XInternAtom(display, name.c_str(), False);
    return XGetSelectionOwner(display, selection) != 0;
}

}  // namespace qor::ui
