#pragma once

#include "platform/desktop/screen_list.h"

namespace qor::platform {

/// Screen geometry in points, y growing upwards: the screen list's rectangle and point serve
/// the cards too, so one pair of types crosses between the areas.
using Rect = ScreenRect;
using Point = ScreenPoint;

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

/// Half-open containment: the left and bottom edges are inside, the right and top edges not.
inline bool containsHalfOpen(const Rect& rect, Point p) {
    return p.x >= rect.minX() && p.x < rect.maxX() && p.y >= rect.minY() && p.y < rect.maxY();
}

}  // namespace qor::platform
