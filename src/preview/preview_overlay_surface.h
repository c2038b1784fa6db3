#pragma once

#include "preview/preview_route_chip.h"
#include "preview/preview_screens.h"

#include <optional>
#include <string>

namespace qor {

struct PreviewDisplayConfig;

/// What the preview controller asks of the floating capsule. The overlay window of the
/// user-interface layer implements it; tests record the calls.
/// Queue: main (every call).
class PreviewOverlaySurface {
public:
    virtual ~PreviewOverlaySurface() = default;

    virtual void setConfig(const PreviewDisplayConfig& config) = 0;
    /// Kept only when present and visible; absent removes the chip of a previous utterance.
    virtual void setRouteChip(const std::optional<PreviewRouteChip>& chip) = 0;
    /// The start of an utterance, with the anchors the accessibility probe found.
    virtual void prepare(const std::optional<PreviewRect>& caret, const std::optional<PreviewRect>& window) = 0;
    virtual void update(const std::string& text, bool sample) = 0;
    /// The end of an utterance: the capsule fades out.
    virtual void dismiss() = 0;
    /// Hides at once, without a fade.
    virtual void hideNow() = 0;
    virtual void showSample(const std::string& text, const std::optional<PreviewRect>& window, double holdSec) = 0;
};

}  // namespace qor
