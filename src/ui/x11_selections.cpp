/*
 * Appends the number of the X screen a window is on to a selection prefix and asks the X server
 * whether that selection has an owner.
 */
#include "ui/x11_selections.h"

#include <QGuiApplication>
#include <QWidget>

// Xlib after Qt: its macros (None, Bool, Status …) would rewrite Qt's names.
#include <X11/Xlib.h>

namespace qor::ui {

std::optional<bool> X11Selections::isOwned(const std::string& prefix, QWidget* window) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display) return std::nullopt;
    int screen = DefaultScreen(display);
    XWindowAttributes attributes;
    // A window id of 0 or a failed query keeps the default screen from above.
    if (const WId id = window ? window->winId() : 0; id && XGetWindowAttributes(display, id, &attributes) &&
                                                     attributes.screen) {
        screen = XScreenNumberOfScreen(attributes.screen);
    }
    const std::string name = prefix + std::to_string(screen);
    // False creates a missing atom, so a name nobody has used yet gives a valid atom without an
    // owner.
    const Atom selection = XInternAtom(display, name.c_str(), False);
    return XGetSelectionOwner(display, selection) != 0;
}

}  // namespace qor::ui
