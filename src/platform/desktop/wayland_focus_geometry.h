#pragma once

#include "platform/desktop/focus_geometry.h"

#include <memory>

namespace qor::platform {

class AtspiCaret;
class Workspace;

/// The preview anchor's reads in a Wayland session. The focused element and its caret come
/// from the accessibility bus, in whichever application's window is active there (a Wayland
/// window names no process to ask for). A window's frame comes only from Xwayland (Wayland
/// tells no client where other windows are), and only while Xwayland's active window is the
/// application in front: `session`'s front application and `xwayland`'s are the same one.
/// Queue: any (the parts it asks are thread-safe).
class WaylandFocusGeometry final : public FocusGeometry {
public:
    /// `caret` may be null (no accessibility bus), `xwaylandFrames` and `xwayland` null together
    /// (no Xwayland); the workspaces are not owned and must outlive the geometry.
    WaylandFocusGeometry(std::unique_ptr<AtspiCaret> caret, std::unique_ptr<FocusGeometry> xwaylandFrames,
                         const Workspace& session, const Workspace* xwayland);
    ~WaylandFocusGeometry() override;

    bool hasFocusedElement(double messagingTimeoutSec) override;
    std::optional<AXRect> selectedTextBounds(double messagingTimeoutSec) override;
    std::optional<AXRect> focusedWindowFrame(int pid, double messagingTimeoutSec) override;

    bool readsCaret() const { return caret != nullptr; }

private:
    bool xwaylandWindowInFront() const;

    std::unique_ptr<AtspiCaret> caret;
    std::unique_ptr<FocusGeometry> xwaylandFrames;
    const Workspace& session;
    const Workspace* xwayland;
};

}  // namespace qor::platform
