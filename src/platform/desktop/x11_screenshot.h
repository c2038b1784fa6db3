#pragma once

#include <filesystem>
#include <string>

namespace qor::platform {

/// How a screenshot ended.
enum class ScreenshotOutcome { saved, cancelled, failed };

/// Screenshots through the X server: the whole screen, or a region the user drags out with the
/// pointer (Escape or the right button cancels; the pick ends after `pickTimeoutSec`).
/// Queue: any; each call blocks its caller (a region for as long as the user takes).
class X11Screenshot final {
public:
    /// `display` empty: $DISPLAY.
    explicit X11Screenshot(std::string display = {}, double pickTimeoutSec = 120.0)
        : displayName(std::move(display)), pickTimeoutSec(pickTimeoutSec) {}

    ScreenshotOutcome captureScreen(const std::filesystem::path& file) const;
    ScreenshotOutcome captureRegion(const std::filesystem::path& file) const;

private:
    std::string displayName;
    double pickTimeoutSec;
};

}  // namespace qor::platform
