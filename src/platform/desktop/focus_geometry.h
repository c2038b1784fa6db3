#pragma once

#include "platform/desktop/screen_list.h"

#include <mutex>
#include <optional>

namespace qor::platform {

/// A rectangle as the accessibility API reports it: global points with the origin at the top
/// left of the primary screen, y down.
/// Queue: a plain value.
struct AXRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool operator==(const AXRect&) const = default;
};

/// The geometry reads of the accessibility API that the preview's anchor probe makes: the
/// bounds of the focused element's selected range ("AXFocusedUIElement", "AXSelectedTextRange",
/// "AXBoundsForRange") and the position and size of an application's focused window
/// ("AXFocusedWindow", "AXPosition", "AXSize"). Each read carries the per-element messaging
/// time-out; a read that fails or has the wrong type answers nothing.
/// Queue: any (implementations are thread-safe); reads may block up to the time-out.
class FocusGeometry {
public:
    virtual ~FocusGeometry() = default;

    /// Whether the system-wide element has a focused element at all.
    virtual bool hasFocusedElement(double messagingTimeoutSec) = 0;
    /// The selected range's bounds of the focused element.
    virtual std::optional<AXRect> selectedTextBounds(double messagingTimeoutSec) = 0;
    /// The focused window's frame of the application with `pid`.
    virtual std::optional<AXRect> focusedWindowFrame(int pid, double messagingTimeoutSec) = 0;

    /// The reads in use; never null. Without an installed one (no X11 display) nothing is ever
    /// found.
    static FocusGeometry& current();
    /// Installs `geometry` (not owned; it must outlive its use). nullptr restores the default.
    static void install(FocusGeometry* geometry);
};

/// Geometry that tests set by hand; records the time-outs it was asked with.
/// Queue: any (guarded by lock).
class SimulatedFocusGeometry final : public FocusGeometry {
public:
    bool hasFocusedElement(double messagingTimeoutSec) override;
    std::optional<AXRect> selectedTextBounds(double messagingTimeoutSec) override;
    std::optional<AXRect> focusedWindowFrame(int pid, double messagingTimeoutSec) override;

    void setFocusedElement(bool present);
    void setSelectedTextBounds(std::optional<AXRect> bounds);
    /// The focused window of every application (the pid is recorded, not matched).
    void setFocusedWindowFrame(std::optional<AXRect> frame);
    double lastTimeout() const;
    std::optional<int> lastWindowPid() const;

private:
    mutable std::mutex lock;
    bool focused = false;
    std::optional<AXRect> caret;
    std::optional<AXRect> window;
    double timeout = 0;
    std::optional<int> windowPid;
};

}  // namespace qor::platform
