#pragma once

#include "platform/desktop/focus_geometry.h"

#include <memory>

namespace qor::platform {

class AtspiCaret;

/// The preview anchor's reads on an X11 desktop: the focused window is the window manager's
/// active window (_NET_ACTIVE_WINDOW) with its frame (the client area in root coordinates
/// grown by _NET_FRAME_EXTENTS, so the title bar counts as it does for a window's frame
/// elsewhere); the focused element and its caret come from the accessibility bus when it
/// answers, and are never found otherwise.
/// Queue: any (the display connection is guarded by a lock; the caret reader serves one call
/// at a time).
class X11FocusGeometry final : public FocusGeometry {
public:
    /// Opens `displayName` (nullptr: $DISPLAY); nullptr when no display answers. `caret` may be
    /// null (no accessibility bus).
    static std::unique_ptr<X11FocusGeometry> open(std::unique_ptr<AtspiCaret> caret, const char* displayName = nullptr);
    ~X11FocusGeometry() override;
    X11FocusGeometry(const X11FocusGeometry&) = delete;
    X11FocusGeometry& operator=(const X11FocusGeometry&) = delete;

    bool hasFocusedElement(double messagingTimeoutSec) override;
    std::optional<AXRect> selectedTextBounds(double messagingTimeoutSec) override;
    /// The active window's frame when it belongs to `pid` (or either process is unknown).
    std::optional<AXRect> focusedWindowFrame(int pid, double messagingTimeoutSec) override;

    bool readsCaret() const { return caret != nullptr; }

    struct Impl;

private:
    X11FocusGeometry(std::unique_ptr<Impl> impl, std::unique_ptr<AtspiCaret> caret);
    std::unique_ptr<Impl> impl;
    std::unique_ptr<AtspiCaret> caret;
};

}  // namespace qor::platform
