#pragma once

class QWidget;

namespace qor::ui {

/// Whether a compositing manager draws `window`'s X screen, that is whether someone owns the
/// selection _NET_WM_CM_S<screen>: only then do a translucent window's transparent pixels show
/// what lies beneath; without one the X server shows them as they are stored, black.
/// True off X11 (offscreen, Wayland: the window system composes there).
/// Queue: main. One round trip to the X server per call.
namespace X11Compositor {

bool isCompositing(QWidget& window);

}  // namespace X11Compositor

}  // namespace qor::ui
