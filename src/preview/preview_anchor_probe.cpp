/*
 * Asks the accessibility API where the text caret and the front window are and turns the answers
 * into bottom-left coordinates. `probe` checks for trust, finds the screen height needed for the
 * flip, then makes two lookups, either of which may come back empty without affecting the other.
 */
#include "preview/preview_anchor_probe.h"

#include "platform/desktop/accessibility.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/focus_geometry.h"
#include "platform/desktop/workspace.h"

namespace qor {

PreviewRect PreviewAnchorProbe::convert(const platform::AXRect& rect, double primaryHeight) {
    // The new y is that of the rectangle's bottom edge. On a primary screen 900 high, a caret at y
    // 100 and 20 high lands at 900 - 120 = 780.
    return {rect.x, primaryHeight - (rect.y + rect.height), rect.width, rect.height};
}

std::optional<PreviewRect> PreviewAnchorProbe::caretRect(platform::FocusGeometry& geometry, double primaryHeight) {
    const std::optional<platform::AXRect> bounds = geometry.selectedTextBounds(kMessagingTimeoutSec);
    // The negated comparison refuses NaN too. Width is not tested, as a bare caret may have none.
    if (!bounds || !(bounds->height > 0.5)) return std::nullopt;
    return convert(*bounds, primaryHeight);
}

std::optional<PreviewRect> PreviewAnchorProbe::frontmostWindowRect(platform::FocusGeometry& geometry,
                                                                   double primaryHeight) {
    const auto front = platform::Desktop::current().workspace().frontmostApplication();
    if (!front) return std::nullopt;
    const std::optional<platform::AXRect> frame = geometry.focusedWindowFrame(front->pid, kMessagingTimeoutSec);
    if (!frame || !(frame->width > 1) || !(frame->height > 1)) return std::nullopt;
    return convert(*frame, primaryHeight);
}

PreviewAnchorProbe::Anchors PreviewAnchorProbe::probe() {
    if (!platform::Desktop::current().accessibility().isProcessTrusted()) return {};
    const platform::ScreenList& list = platform::ScreenList::current();
    const std::vector<platform::DisplayScreen> screens = list.screens();
    std::optional<platform::ScreenRect> primary;
    for (const auto& screen : screens) {
        // The flip needs the height of the screen at the origin, whichever screen the caret is on.
        if (screen.frame.x == 0 && screen.frame.y == 0) {
            primary = screen.frame;
            break;
        }
    }
    // With no screen at the origin, the main screen's height is used, provided its index is within
    // the list.
    if (!primary) {
        const std::optional<std::size_t> main = list.mainScreenIndex();
        if (main && *main < screens.size()) primary = screens[*main].frame;
    }
    if (!primary || !(primary->height > 0)) return {};
    platform::FocusGeometry& geometry = platform::FocusGeometry::current();
    Anchors anchors;
    if (geometry.hasFocusedElement(kMessagingTimeoutSec)) anchors.caret = caretRect(geometry, primary->height);
    anchors.window = frontmostWindowRect(geometry, primary->height);
    return anchors;
}

}  // namespace qor
