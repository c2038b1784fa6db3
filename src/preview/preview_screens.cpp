/*
 * Turns the display settings into label size, plate alpha, maximum width and a screen. The window
 * system's screens first become plain PreviewScreenInfo values; resolving a choice and building
 * menu titles then work on that list alone. The resolver knows nothing of the capsule's position,
 * so a choice should go through effectiveScreenChoice before it gets there.
 */
#include "preview/preview_screens.h"

#include "platform/text/regex.h"

#include <algorithm>
#include <map>

namespace qor {

double PreviewDisplay::points(PreviewFontSize size) {
    switch (size) {
        case PreviewFontSize::small: return 13;
        case PreviewFontSize::medium: return 15;
        case PreviewFontSize::large: return 18;
        case PreviewFontSize::xlarge: return 22;
    }
    return 15;
}

double PreviewDisplay::plateAlpha(PreviewOpacity opacity) {
    switch (opacity) {
        case PreviewOpacity::clear: return 0;
        case PreviewOpacity::light: return 0.15;
        case PreviewOpacity::medium: return 0.3;
        case PreviewOpacity::strong: return 0.5;
    }
    return 0;
}

bool PreviewDisplay::needsAXProbe(PreviewPosition position) {
    return position == PreviewPosition::windowBottom || position == PreviewPosition::caret;
}

PreviewScreenChoice PreviewDisplay::effectiveScreenChoice(const PreviewDisplayConfig& config) {
    // A pinned screen could differ from the one that holds the window or caret, so the stored
    // choice is passed over here, not changed.
    if (needsAXProbe(config.position)) return PreviewScreenChoice::makeAuto();
    return config.screen;
}

double PreviewSizing::maxWidth(double points, double visibleWidth) {
    // The width grows with the font: 15 points give 560, 18 give 672, and 22 give about 821, which
    // the cap of 800 cuts.
    const double fontWidth = points * 560.0 / 15.0;
    const double room = visibleWidth - 48;
    // A visible width of 500 leaves 452, less than the 560 of a 15-point font, so 452 wins.
    if (room > 0) return std::min({room, 800.0, fontWidth});
    return std::min(800.0, fontWidth);
}

bool rectContainsHalfOpen(const PreviewRect& rect, PreviewPoint point) {
    return point.x >= rect.minX() && point.x < rect.maxX() && point.y >= rect.minY() && point.y < rect.maxY();
}

bool rectContainsClosed(const PreviewRect& rect, PreviewPoint point) {
    return point.x >= rect.minX() && point.x <= rect.maxX() && point.y >= rect.minY() && point.y <= rect.maxY();
}

std::optional<std::string> PreviewScreens::uuid(const platform::DisplayScreen& screen) {
    if (!screen.displayNumber) return std::nullopt;
    return platform::ScreenList::current().displayUUID(*screen.displayNumber);
}

std::vector<PreviewScreenInfo> PreviewScreens::current() { return infos(platform::ScreenList::current().screens()); }

std::vector<PreviewScreenInfo> PreviewScreens::infos(const std::vector<platform::DisplayScreen>& screens) {
    std::vector<PreviewScreenInfo> result;
    for (const platform::DisplayScreen& screen : screens) {
        PreviewScreenInfo info;
        // The lookup asks the current screen list even when `screens` was passed in. A screen
        // without a UUID still gets its entry.
        info.uuid = uuid(screen).value_or("");
        info.name = screen.localizedName;
        info.frame = screen.frame;
        info.visibleFrame = screen.visibleFrame;
        // The primary screen is the one whose frame starts at the global origin.
        info.isPrimary = screen.frame.x == 0 && screen.frame.y == 0;
        result.push_back(std::move(info));
    }
    return result;
}

std::optional<PreviewScreenInfo> PreviewScreens::resolve(const PreviewScreenChoice& choice,
                                                         const std::vector<PreviewScreenInfo>& screens,
                                                         PreviewPoint mouse) {
    std::optional<PreviewScreenInfo> fallback;
    const auto primary = std::find_if(screens.begin(), screens.end(), [](const auto& s) { return s.isPrimary; });
    if (primary != screens.end()) fallback = *primary;
    else if (!screens.empty()) fallback = screens.front();

    switch (choice.kind) {
        case PreviewScreenChoice::Kind::primary: return fallback;
        case PreviewScreenChoice::Kind::display: {
            for (const auto& screen : screens) {
                if (screen.uuid == choice.uuid) return screen;
            }
            return fallback;
        }
        case PreviewScreenChoice::Kind::automatic: break;
    }
    // Neighbouring screens share an edge, so the half-open pass comes first and gives such a point
    // one owner: with frames from 0 to 1440 and 1440 to 2880, x = 1440 belongs to the second.
    for (const auto& screen : screens) {
        if (rectContainsHalfOpen(screen.frame, mouse)) return screen;
    }
    // A pointer on the top or right edge still finds its screen.
    for (const auto& screen : screens) {
        if (rectContainsClosed(screen.frame, mouse)) return screen;
    }
    return fallback;
}

std::vector<std::string> PreviewScreens::displayTitles(const std::vector<PreviewScreenInfo>& screens) {
    static const std::optional<platform::Regex> numbering = platform::Regex::compile(R"(\s\(\d+\)$)");
    std::vector<std::string> bases;
    std::map<std::string, int> occurrences;
    for (const auto& screen : screens) {
        std::string base = numbering ? numbering->replaceAll(screen.name, "") : screen.name;
        // A name made of the numbering alone would end up empty, so it is kept whole.
        if (base.empty()) base = screen.name;
        ++occurrences[base];
        bases.push_back(std::move(base));
    }
    std::map<std::string, int> seen;
    std::vector<std::string> titles;
    for (const std::string& base : bases) {
        // The counts must be complete before this loop. "Panel (1)" and "Panel (2)" share the base
        // "Panel" and are numbered anew in list order, while a lone "Panel (2)" becomes "Panel".
        if (occurrences[base] == 1) {
            titles.push_back(base);
            continue;
        }
        titles.push_back(base + " (" + std::to_string(++seen[base]) + ")");
    }
    return titles;
}

}  // namespace qor
