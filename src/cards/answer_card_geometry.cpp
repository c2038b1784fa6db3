/*
 * Turns pointer positions into grab zones and converts a card's frame to and from a placement
 * stored as fractions of the screen's visible frame. `placement` records those fractions
 * unclamped, and `resolve` applies the limits only when the card is put on a screen, so a detour
 * over a small screen need not alter the stored values. The functions share no state, only the
 * constants of the header.
 */
#include "cards/answer_card_geometry.h"

#include <algorithm>

namespace qor::AnswerCardGeometry {

CardGrabZone zone(platform::Point p, platform::Size size, double header, bool resizable,
                  const std::vector<platform::Rect>& blocked) {
    const double w = size.width, h = size.height;
    if (p.x < 0 || p.y < 0 || p.x > w || p.y > h) return CardGrabZone::none();
    if (resizable) {
        // The handle reaches 19 points in from the corner and needs its own test: on a card 400
        // wide, (385, 15) lies outside both 8-point edge bands, so the corner rule below would
        // miss it.
        const double handleRight = w - kHandleInset, handleLeft = handleRight - kHandleSize;
        if (p.x >= handleLeft && p.x < handleRight && p.y >= kHandleInset && p.y < kHandleInset + kHandleSize) {
            return CardGrabZone::resize({CardEdges::right | CardEdges::bottom});
        }
        const bool nearLeft = p.x <= kEdgeBand, nearRight = p.x >= w - kEdgeBand;
        const bool nearBottom = p.y <= kEdgeBand, nearTop = p.y >= h - kEdgeBand;
        int edges = 0;
        // Within 18 points of a corner, touching one edge band is enough to grab both edges: (5,
        // 15) is near the left edge only, yet gives left and bottom.
        if (nearLeft || (p.x <= kCornerBand && (nearBottom || nearTop))) edges |= CardEdges::left;
        if (nearRight || (p.x >= w - kCornerBand && (nearBottom || nearTop))) edges |= CardEdges::right;
        if (nearTop || (p.y >= h - kCornerBand && (nearLeft || nearRight))) edges |= CardEdges::top;
        if (nearBottom || (p.y <= kCornerBand && (nearLeft || nearRight))) edges |= CardEdges::bottom;
        if (edges != 0) return CardGrabZone::resize({edges});
    }
    // Resizing was tested first, so a blocked rectangle that reaches into an edge band yields to
    // it there.
    for (const auto& rect : blocked) {
        if (platform::containsHalfOpen(rect, p)) return CardGrabZone::none();
    }
    return p.y >= h - header ? CardGrabZone::move() : CardGrabZone::none();
}

std::vector<std::pair<platform::Point, platform::Point>> handleLines(platform::Size size) {
    const double right = size.width - kHandleInset, bottom = kHandleInset;
    std::vector<std::pair<platform::Point, platform::Point>> lines;
    for (const double reach : {12.0, 8.0, 4.0}) {
        lines.push_back({{right - reach, bottom + 1.5}, {right - 1.5, bottom + reach}});
    }
    return lines;
}

platform::Size clampSize(platform::Size size, const platform::Rect& v) {
    // The upper limit is itself raised to the minimum: a screen 350 wide would allow 280, so the
    // card gets 300.
    return {std::min(std::max(size.width, kMinWidth), std::max(v.width * kMaxScreenFraction, kMinWidth)),
            std::min(std::max(size.height, kMinHeight), std::max(v.height * kMaxScreenFraction, kMinHeight))};
}

AnswerCardPlacement placement(platform::Point topLeft, platform::Size size, const platform::Rect& v) {
    AnswerCardPlacement p;
    p.relX = v.width > 0 ? (topLeft.x - v.minX()) / v.width : 0;
    // A frame without height gives 1, which `resolve` reads as the top of the screen, since y
    // grows upwards.
    p.relY = v.height > 0 ? (topLeft.y - v.minY()) / v.height : 1;
    p.width = size.width;
    p.height = size.height;
    return p;
}

std::pair<platform::Point, platform::Size> resolve(const AnswerCardPlacement& placement, const platform::Rect& v) {
    const platform::Size size = clampSize({placement.width, placement.height}, v);
    // Raise first, then lower: a card wider than the screen keeps its left edge at maxX − width.
    double x = v.minX() + placement.relX * v.width;
    x = std::min(std::max(x, v.minX()), v.maxX() - size.width);
    double y = v.minY() + placement.relY * v.height;
    // The lower limit keeps the bottom edge on the screen: a top at 80 with a height of 300 rises
    // to 300 when minY is 0. A card taller than the screen gets its top at maxY.
    y = std::min(std::max(y, v.minY() + std::min(v.height, size.height)), v.maxY());
    return {{x, y}, size};
}

}  // namespace qor::AnswerCardGeometry
