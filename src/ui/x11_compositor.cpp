/*
 * Detects compositing through a selection ownership lookup.
 */
#include "ui/x11_compositor.h"

#include "ui/x11_selections.h"

namespace qor::ui {

// An empty lookup result counts as compositing.
bool X11Compositor::isCompositing(QWidget& window) {
    return X11Selections::isOwned("_NET_WM_CM_S", &window).value_or(true);
}

}  // namespace qor::ui
