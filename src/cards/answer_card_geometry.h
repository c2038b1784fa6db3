#pragma once

#include "agent/answer_card_placement.h"
#include "platform/geometry/geometry.h"

#include <utility>
#include <vector>

namespace qor {

/// A set of card edges.
struct CardEdges {
    static constexpr int left = 1;
    static constexpr int right = 2;
    static constexpr int top = 4;
    static constexpr int bottom = 8;
    int rawValue = 0;

    bool contains(int edge) const { return (rawValue & edge) != 0; }
    bool isEmpty() const { return rawValue == 0; }
    bool operator==(const CardEdges&) const = default;
};

/// The part of a card under the pointer.
struct CardGrabZone {
    enum class Kind { resize, none, move };
    Kind kind = Kind::none;
    CardEdges edges;  // for `resize`

    static CardGrabZone resize(CardEdges e) { return {Kind::resize, e}; }
    static CardGrabZone none() { return {}; }
    static CardGrabZone move() { return {Kind::move, {}}; }
    bool operator==(const CardGrabZone&) const = default;
};

/// The pure geometry of answer cards: grab zones, the resize handle's marks, size limits and
/// the saved frame on a screen. Points inside a card have their origin at its bottom-left
/// corner with y growing upwards, like screen coordinates.
/// Queue: any (pure functions).
namespace AnswerCardGeometry {

inline constexpr double kEdgeBand = 8;
inline constexpr double kCornerBand = 18;
inline constexpr double kHandleSize = 16;
inline constexpr double kHandleInset = 3;
inline constexpr double kMinWidth = 300;
inline constexpr double kMinHeight = 160;
inline constexpr double kMaxScreenFraction = 0.8;

/// What a press at `point` grabs on a card of `size`: a resize edge set (only when
/// `resizable`), nothing over a `blocked` rectangle (header buttons), the header band moves.
CardGrabZone zone(platform::Point point, platform::Size size, double header, bool resizable,
                  const std::vector<platform::Rect>& blocked);
/// The three strokes of the resize handle, bottom-right corner.
std::vector<std::pair<platform::Point, platform::Point>> handleLines(platform::Size size);
/// At least 300 × 160, at most 0.8 of the visible frame (never below the minimum).
platform::Size clampSize(platform::Size size, const platform::Rect& visibleFrame);

/// The placement of a card whose top-left corner is at `topLeft` on a screen whose visible
/// frame is `visibleFrame` (stored unclamped).
AnswerCardPlacement placement(platform::Point topLeft, platform::Size size, const platform::Rect& visibleFrame);
/// The top-left corner and size of a placement on a (possibly other) screen, kept inside it
/// whenever the card fits.
std::pair<platform::Point, platform::Size> resolve(const AnswerCardPlacement& placement,
                                                   const platform::Rect& visibleFrame);

}  // namespace AnswerCardGeometry

}  // namespace qor
