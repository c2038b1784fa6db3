#pragma once

#include <string>
#include <vector>

namespace qor {

/// A rectangle in global screen coordinates (points).
struct ScreenRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

/// One connected screen, as the live-preview rows list it.
/// Queue: a plain value.
struct PreviewScreenInfo {
    std::string uuid;
    std::string name;
    ScreenRect frame;
    ScreenRect visibleFrame;
    bool isPrimary = false;
};

/// Menu titles of screens.
/// Queue: any.
namespace PreviewScreens {

/// One title per screen, in the given order: its name, repeated names made unique with a
/// number in parentheses (" (2)", " (3)" …).
std::vector<std::string> displayTitles(const std::vector<PreviewScreenInfo>& screens);

}  // namespace PreviewScreens

}  // namespace qor
