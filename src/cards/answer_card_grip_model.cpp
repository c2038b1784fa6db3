/*
 * Follows one pointer press through to a drag or a click and computes the frame a dragged card
 * takes. `press` stores the zone and the starting point, `drag` reports the whole offset from that
 * point, and `release` ends the gesture and clears the press. The `AnswerCardDrag` functions take
 * the frame from the start of the drag plus that whole offset; feeding them the current frame
 * would add the same movement again at each event.
 */
#include "cards/answer_card_grip_model.h"

#include "settings/log_line.h"

#include <algorithm>
#include <cmath>

namespace qor {

CardCursor AnswerCardGripModel::cursor(const CardGrabZone& zone, bool pressed) {
    switch (zone.kind) {
    case CardGrabZone::Kind::none: return CardCursor::none;
    case CardGrabZone::Kind::move: return pressed ? CardCursor::closedHand : CardCursor::openHand;
    case CardGrabZone::Kind::resize: break;
    }
    const CardEdges e = zone.edges;
    const bool left = e.contains(CardEdges::left), right = e.contains(CardEdges::right);
    const bool top = e.contains(CardEdges::top), bottom = e.contains(CardEdges::bottom);
    // Both top corners are settled first, so the left and right tests below only have to tell a
    // bottom corner from a plain side.
    if (top && left) return CardCursor::resizeTopLeft;
    if (top && right) return CardCursor::resizeTopRight;
    if (left) return bottom ? CardCursor::resizeBottomLeft : CardCursor::resizeLeft;
    if (right) return bottom ? CardCursor::resizeBottomRight : CardCursor::resizeRight;
    if (top) return CardCursor::resizeTop;
    if (bottom) return CardCursor::resizeBottom;
    return CardCursor::none;
}

std::string AnswerCardGripModel::describe(const CardGrabZone& zone) {
    switch (zone.kind) {
    case CardGrabZone::Kind::none: return "none";
    case CardGrabZone::Kind::move: return "move";
    case CardGrabZone::Kind::resize: break;
    }
    std::string edges;
    const std::pair<int, const char*> names[] = {
        {CardEdges::left, "left"}, {CardEdges::right, "right"}, {CardEdges::top, "top"}, {CardEdges::bottom, "bottom"}};
    for (const auto& [edge, name] : names) {
        if (!zone.edges.contains(edge)) continue;
        if (!edges.empty()) edges += '+';
        edges += name;
    }
    return "resize(" + edges + ")";
}

void AnswerCardGripModel::press(const CardGrabZone& zone, platform::Point screen) {
    downZone = zone;
    downScreen = screen;
    dragging = false;
    logLine("답변 카드 손잡이 눌림: " + describe(zone));
}

CardCursor AnswerCardGripModel::drag(platform::Point screen) {
    if (!downScreen || downZone.kind == CardGrabZone::Kind::none) return CardCursor::none;
    const platform::Point offset{screen.x - downScreen->x, screen.y - downScreen->y};
    // The threshold counts for the start only: (2, 3) is 3.6 points and stays a possible click,
    // (3, 3) is 4.2 and begins the move. After that, coming back near the press point still
    // reports offsets. The first `onDrag` follows `onBegin` in the same call and carries the full
    // travel, threshold included.
    if (!dragging) {
        if (downZone.kind == CardGrabZone::Kind::move && std::hypot(offset.x, offset.y) < kMoveThreshold) {
            return cursor(downZone, true);
        }
        dragging = true;
        logLine("답변 카드 끌기 시작: " + describe(downZone));
        if (onBegin) onBegin(downZone);
    }
    if (onDrag) onDrag(downZone, offset);
    return cursor(downZone, true);
}

void AnswerCardGripModel::release() {
    // A resize press released without movement reports nothing, and neither does a release without
    // a press. The state is cleared after the callbacks, so `isPressed` is still true inside them.
    if (dragging) {
        if (onEnd) onEnd(downZone);
    } else if (downScreen && downZone.kind == CardGrabZone::Kind::move) {
        if (onClick) onClick();
    }
    downScreen.reset();
    dragging = false;
}

namespace AnswerCardDrag {

platform::Rect resized(const platform::Rect& s, CardEdges e, platform::Point d, const platform::Rect& v) {
    double w = s.width, h = s.height;
    if (e.contains(CardEdges::right)) w += d.x;
    if (e.contains(CardEdges::left)) w -= d.x;
    if (e.contains(CardEdges::top)) h += d.y;
    if (e.contains(CardEdges::bottom)) h -= d.y;
    const platform::Size size = AnswerCardGeometry::clampSize({w, h}, v);
    // The position comes from the clamped size, not from the offset, so the opposite edge holds
    // still at a limit. A card from x 100 to 500 whose left edge is dragged by 150 would be 250
    // wide; it gets 300 and x becomes 200.
    const double x = e.contains(CardEdges::left) ? s.maxX() - size.width : s.minX();
    const double bottom = e.contains(CardEdges::bottom) ? s.maxY() - size.height : s.minY();
    return {x, bottom, size.width, size.height};
}

platform::Point moved(const platform::Rect& s, platform::Point d, const platform::Rect& v) {
    // A card 400 wide on a screen from 0 to 1000 may have its left edge anywhere from -340 to 940.
    // `std::clamp` needs ordered limits: card and screen widths must add up to at least 120, and
    // the screen must be at least 36 high.
    const double x = std::clamp(s.minX() + d.x, v.minX() - s.width + kKeepVisible, v.maxX() - kKeepVisible);
    const double top = std::clamp(s.maxY() + d.y, v.minY() + kHeader, v.maxY());
    return {x, top};
}

}  // namespace AnswerCardDrag

}  // namespace qor
