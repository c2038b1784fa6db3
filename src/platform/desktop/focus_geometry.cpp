/*
 * Gives callers one process-wide source of focus geometry, held in an atomic pointer that may be
 * swapped at run time. With nothing installed, a stateless fallback answers every read with false
 * or nothing. The simulated source returns values set beforehand and notes the arguments of the
 * latest read, all under one mutex, so setters and readers may run on different threads.
 */
#include "platform/desktop/focus_geometry.h"

#include <atomic>

namespace qor::platform {

namespace {

std::atomic<FocusGeometry*> installedGeometry{nullptr};

/// Geometry of a desktop that cannot see other applications' elements.
class NoFocusGeometry final : public FocusGeometry {
public:
    bool hasFocusedElement(double) override { return false; }
    std::optional<AXRect> selectedTextBounds(double) override { return std::nullopt; }
    std::optional<AXRect> focusedWindowFrame(int, double) override { return std::nullopt; }
};

}  // namespace

FocusGeometry& FocusGeometry::current() {
    if (FocusGeometry* geometry = installedGeometry.load()) return *geometry;
    // Never destroyed on purpose, like the default desktop.
    static NoFocusGeometry* const none = new NoFocusGeometry();
    return *none;
}

void FocusGeometry::install(FocusGeometry* geometry) { installedGeometry.store(geometry); }

bool SimulatedFocusGeometry::hasFocusedElement(double messagingTimeoutSec) {
    std::lock_guard guard(lock);
    // Noted on every read, even one that finds nothing; the three reads share this field, so it
    // holds the time-out of the latest one.
    timeout = messagingTimeoutSec;
    return focused;
}

std::optional<AXRect> SimulatedFocusGeometry::selectedTextBounds(double messagingTimeoutSec) {
    std::lock_guard guard(lock);
    timeout = messagingTimeoutSec;
    // Bounds set earlier are hidden, not erased, while no element has focus; they show again once
    // setFocusedElement(true) is called.
    return focused ? caret : std::nullopt;
}

std::optional<AXRect> SimulatedFocusGeometry::focusedWindowFrame(int pid, double messagingTimeoutSec) {
    std::lock_guard guard(lock);
    timeout = messagingTimeoutSec;
    windowPid = pid;
    // Does not depend on `focused`: a window frame can be returned while no element has focus.
    return window;
}

void SimulatedFocusGeometry::setFocusedElement(bool present) {
    std::lock_guard guard(lock);
    focused = present;
}

void SimulatedFocusGeometry::setSelectedTextBounds(std::optional<AXRect> bounds) {
    std::lock_guard guard(lock);
    caret = bounds;
}

void SimulatedFocusGeometry::setFocusedWindowFrame(std::optional<AXRect> frame) {
    std::lock_guard guard(lock);
    window = frame;
}

double SimulatedFocusGeometry::lastTimeout() const {
    std::lock_guard guard(lock);
    return timeout;
}

std::optional<int> SimulatedFocusGeometry::lastWindowPid() const {
    // Empty until focusedWindowFrame has been called; the other reads leave it alone.
    std::lock_guard guard(lock);
    return windowPid;
}

}  // namespace qor::platform
