#pragma once

#include "platform/desktop/screen_list.h"
#include "settings/preview_display_config.h"

#include <optional>
#include <string>
#include <vector>

namespace qor {

using PreviewRect = platform::ScreenRect;
using PreviewPoint = platform::ScreenPoint;

/// A size in points.
struct PreviewSize {
    double width = 0;
    double height = 0;
    bool operator==(const PreviewSize&) const = default;
};

/// Values derived from the display settings.
/// Queue: any (pure).
namespace PreviewDisplay {
/// The label's point size: 13, 15, 18, 22.
double points(PreviewFontSize size);
/// The user's plate alpha: 0, 0.15, 0.3, 0.5.
double plateAlpha(PreviewOpacity opacity);
/// True for the two positions that probe the focused element (`windowBottom`, `caret`).
bool needsAXProbe(PreviewPosition position);
/// `auto` for the window and caret positions (never pinned to a chosen screen), else `screen`.
PreviewScreenChoice effectiveScreenChoice(const PreviewDisplayConfig& config);
}  // namespace PreviewDisplay

/// One connected screen. Frames in global points, origin bottom left.
/// Queue: a plain value.
struct PreviewScreenInfo {
    std::string uuid;  // empty when the screen has none
    std::string name;
    PreviewRect frame;
    PreviewRect visibleFrame;
    bool isPrimary = false;
    bool operator==(const PreviewScreenInfo&) const = default;
};

/// The capsule's maximum width rule.
namespace PreviewSizing {
/// The smallest of the visible width less 48, 800 and `points` × 560 / 15; without room (a
/// visible frame 48 points wide or less) the smaller of the last two.
double maxWidth(double points, double visibleWidth);
}  // namespace PreviewSizing

/// The connected screens and the resolution of a screen choice.
/// Queue: main for `current` and `uuid` (they read the window system); the rest is pure.
namespace PreviewScreens {
std::vector<PreviewScreenInfo> current();
/// The same entries for a given list of the window system's screens.
std::vector<PreviewScreenInfo> infos(const std::vector<platform::DisplayScreen>& screens);
/// The display UUID of a listed screen, or absent (no display number, failed conversion).
std::optional<std::string> uuid(const platform::DisplayScreen& screen);
/// The screen a choice names: `primary` and an unknown display fall back to the first
/// primary screen (else the first); `auto` is the screen under `mouse` (half-open, then
/// closed containment), else that fallback. Absent without screens.
std::optional<PreviewScreenInfo> resolve(const PreviewScreenChoice& choice,
                                         const std::vector<PreviewScreenInfo>& screens, PreviewPoint mouse);
/// One menu title per screen: system numbering " (n)" removed, duplicates numbered anew.
std::vector<std::string> displayTitles(const std::vector<PreviewScreenInfo>& screens);
}  // namespace PreviewScreens

/// Whether `rect` contains `point` the way the window system does (maximum edges excluded).
bool rectContainsHalfOpen(const PreviewRect& rect, PreviewPoint point);
/// The same with all four edges included.
bool rectContainsClosed(const PreviewRect& rect, PreviewPoint point);

}  // namespace qor
