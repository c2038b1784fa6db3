/*
 * Serves window listing, lookup and activation from the toplevel records when the compositor's
 * toplevel manager is bound, and otherwise hands the call to a fallback source. The records are
 * read under the state's lock, and callers know a window by its record's number, never by its
 * protocol handle.
 */
#include "platform/desktop/wayland_desktop.h"

#include "platform/desktop/wayland_desktop_impl.h"

#include <wayland-client.h>

#include "wlr-foreign-toplevel-management-unstable-v1-client.h"

namespace qor::platform {

TopLevelWindows& WaylandDesktop::topLevelWindows() { return *this; }

// A null pointer is fine here and leaves the base desktop as the fallback. The object set before
// is destroyed, so no reference to it from otherWindows() may still be in use.
void WaylandDesktop::useKwinWindows(std::unique_ptr<KwinWindows> windows) { kwinWindows = std::move(windows); }

// Chosen anew at each call, so a KWin source that stops being available gives way to the base
// desktop at the next one.
TopLevelWindows& WaylandDesktop::otherWindows() {
    if (kwinWindows && kwinWindows->available()) return *kwinWindows;
    return base.topLevelWindows();
}

std::vector<TopLevelWindow> WaylandDesktop::list() {
    if (!impl->toplevelManager) return otherWindows().list();
    std::lock_guard guard(impl->lock);
    std::vector<TopLevelWindow> out;
    for (const auto& [handle, toplevel] : impl->toplevels) {
        TopLevelWindow window;
        window.id = toplevel.number;
        window.appID = toplevel.appId;
        window.title = toplevel.title;
        out.push_back(std::move(window));
    }
    return out;
}

std::optional<std::uint64_t> WaylandDesktop::topLevelOf(std::uint64_t window) {
    if (!impl->toplevelManager) return otherWindows().topLevelOf(window);
    std::lock_guard guard(impl->lock);
    // The records hold top-level windows only, so a known id maps to itself: 7 gives 7 while a
    // record has that number, and nothing otherwise.
    for (const auto& [handle, toplevel] : impl->toplevels) {
        if (toplevel.number == window) return window;
    }
    return std::nullopt;
}

bool WaylandDesktop::activateWindow(std::uint64_t id) {
    if (!impl->toplevelManager) return otherWindows().activateWindow(id);
    if (!impl->seat || impl->lost.load()) return false;
    std::lock_guard guard(impl->lock);
    for (const auto& [handle, toplevel] : impl->toplevels) {
        if (toplevel.number != id) continue;
        zwlr_foreign_toplevel_handle_v1_activate(handle, impl->seat);
        // The protocol sends no reply to an activation, so true does not mean the window came to
        // the front.
        return impl->flush();
    }
    return false;
}

std::optional<std::uint64_t> WaylandDesktop::activeWindow() {
    if (!impl->toplevelManager) return otherWindows().activeWindow();
    std::lock_guard guard(impl->lock);
    if (!impl->front) return std::nullopt;
    // The front handle serves only as a search key, so one without a record yields no window.
    const auto it = impl->toplevels.find(impl->front);
    if (it == impl->toplevels.end()) return std::nullopt;
    return it->second.number;
}

}  // namespace qor::platform
