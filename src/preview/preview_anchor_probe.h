#pragma once

#include "preview/preview_screens.h"

#include <optional>

namespace qor {

namespace platform {
struct AXRect;
class FocusGeometry;
}

/// The caret and focused-window probe of the accessibility API. Both rectangles come back in
/// global points with the origin at the bottom left of the primary screen.
/// Queue: any but the main and audio queues (reads may block up to the messaging time-out).
namespace PreviewAnchorProbe {

constexpr double kMessagingTimeoutSec = 0.25;

struct Anchors {
    std::optional<PreviewRect> caret;
    std::optional<PreviewRect> window;
};

/// Nothing without accessibility trust or without a usable primary screen.
Anchors probe();
/// The selected range's bounds when they are more than 0.5 points high, converted.
std::optional<PreviewRect> caretRect(platform::FocusGeometry& geometry, double primaryHeight);
/// The front application's focused window when wider and higher than 1 point, converted.
std::optional<PreviewRect> frontmostWindowRect(platform::FocusGeometry& geometry, double primaryHeight);
/// Top-left accessibility coordinates to bottom-left screen coordinates.
PreviewRect convert(const platform::AXRect& rect, double primaryHeight);

}  // namespace PreviewAnchorProbe

}  // namespace qor
