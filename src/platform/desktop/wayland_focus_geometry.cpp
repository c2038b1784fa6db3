#include "platform/desktop/wayland_focus_geometry.h"

#include "platform/desktop/atspi_caret.h"
#include "platform/desktop/workspace.h"

namespace qor::platform {

WaylandFocusGeometry::WaylandFocusGeometry(std::unique_ptr<AtspiCaret> caret, std::unique_ptr<FocusGeometry> xwaylandFrames,
                                           const Workspace& session, const Workspace* xwayland)
    : caret(std::move(caret)), xwaylandFrames(std::move(xwaylandFrames)), session(session), xwayland(xwayland) {}

WaylandFocusGeometry::~WaylandFocusGeometry() = default;

bool WaylandFocusGeometry::hasFocusedElement(double messagingTimeoutSec) {
    return caret && caret->hasFocusedElement(0, messagingTimeoutSec);
}

std::optional<AXRect> WaylandFocusGeometry::selectedTextBounds(double messagingTimeoutSec) {
    if (!caret) return std::nullopt;
    return caret->selectedTextBounds(0, messagingTimeoutSec);
}

std::optional<AXRect> WaylandFocusGeometry::focusedWindowFrame(int pid, double messagingTimeoutSec) {
    if (!xwaylandFrames || !xwaylandWindowInFront()) return std::nullopt;
    return xwaylandFrames->focusedWindowFrame(pid, messagingTimeoutSec);
}

bool WaylandFocusGeometry::xwaylandWindowInFront() const {
    if (!xwayland) return false;
    const std::optional<RunningApplication> front = session.frontmostApplication();
    const std::optional<RunningApplication> active = xwayland->frontmostApplication();
    if (!front || !active) return false;
    // The compositor names no process for its windows; the identity then decides.
    if (front->pid > 0 && active->pid > 0) return front->pid == active->pid;
    return front->bundleID && front->bundleID == active->bundleID;
}

}  // namespace qor::platform
