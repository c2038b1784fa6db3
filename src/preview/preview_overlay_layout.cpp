#include "preview/preview_overlay_layout.h"

#include "dictation/streaming_dictation.h"
#include "platform/text/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace qor {

std::string_view PreviewOverlayLayout::rawValue(Anchor anchor) {
    switch (anchor) {
        case Anchor::caret: return "caret";
        case Anchor::window: return "window";
        case Anchor::screen: return "screen";
        case Anchor::screenTop: return "screenTop";
    }
    return "screen";
}

std::string PreviewOverlayLayout::tailAfterCommitted(const std::string& partial, const std::string& committed) {
    if (partial.empty() || committed.empty()) return partial;
    const StreamingDictation::Normalized np = StreamingDictation::normalize(partial);
    const StreamingDictation::Normalized nc = StreamingDictation::normalize(committed);
    if (nc.count() == 0 || nc.count() > np.count()) return partial;
    if (StreamingDictation::normalizedAgreementLength(np, nc) != nc.count()) return partial;
    const int cut = StreamingDictation::originalCutIndex(np, nc.count());
    const std::vector<std::string> characters = platform::Text::graphemes(partial);
    if (cut < 0 || cut > static_cast<int>(characters.size())) return partial;
    std::size_t start = static_cast<std::size_t>(cut);
    while (start < characters.size() && platform::Text::trim(characters[start]).empty()) ++start;
    std::string rest;
    for (std::size_t i = start; i < characters.size(); ++i) rest += characters[i];
    return rest;
}

std::string PreviewOverlayLayout::trimTail(const std::string& text, int maxChars) {
    const std::vector<std::string> characters = platform::Text::graphemes(text);
    const int count = static_cast<int>(characters.size());
    if (maxChars <= 0 || maxChars >= count) return text;
    const auto isBlank = [&](int i) { return platform::Text::trim(characters[static_cast<std::size_t>(i)]).empty(); };
    int start = count - maxChars;
    for (int i = start; i <= start + 8 && i < count; ++i) {
        if (isBlank(i)) {
            start = i + 1;
            break;
        }
    }
    while (start < count && isBlank(start)) ++start;
    std::string tail;
    for (int i = start; i < count; ++i) tail += characters[static_cast<std::size_t>(i)];
    return tail;
}

std::string PreviewOverlayLayout::fitTail(const std::string& text, const std::function<double(const std::string&)>& heightOf,
                                          double lineHeight, int maxLines) {
    const double limit = lineHeight * maxLines + 0.5;
    if (heightOf(text) <= limit) return text;
    int lo = 1;
    int hi = static_cast<int>(platform::Text::graphemeCount(text));
    int best = 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (heightOf(trimTail(text, mid)) <= limit) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return trimTail(text, best);
}

PreviewSize PreviewOverlayLayout::panelSize(double measuredWidth, double measuredHeight, double textWidth,
                                            double minWidth) {
    return {std::max(minWidth, std::min(std::ceil(measuredWidth), textWidth) + 32), std::ceil(measuredHeight) + 20};
}

bool PreviewOverlayLayout::caretUsable(const std::optional<PreviewRect>& caret,
                                       const std::vector<PreviewRect>& screenFrames) {
    if (!caret || !(caret->height > 0.5) || !std::isfinite(caret->x) || !std::isfinite(caret->y)) return false;
    PreviewRect probe = *caret;
    if (probe.width <= 1) probe.width = 1;
    return std::any_of(screenFrames.begin(), screenFrames.end(), [&](const PreviewRect& frame) {
        return probe.minX() < frame.maxX() && frame.minX() < probe.maxX() && probe.minY() < frame.maxY() &&
               frame.minY() < probe.maxY();
    });
}

PreviewOverlayLayout::Anchor PreviewOverlayLayout::chooseAnchor(PreviewPosition position,
                                                                const std::optional<PreviewRect>& caret,
                                                                const std::optional<PreviewRect>& window,
                                                                const std::vector<PreviewRect>& screenFrames) {
    switch (position) {
        case PreviewPosition::caret:
            if (caretUsable(caret, screenFrames)) return Anchor::caret;
            [[fallthrough]];
        case PreviewPosition::windowBottom:
            if (window && window->width > 1 && window->height > 1) return Anchor::window;
            return Anchor::screen;
        case PreviewPosition::screenBottom: return Anchor::screen;
        case PreviewPosition::screenTop: return Anchor::screenTop;
    }
    return Anchor::screen;
}

std::optional<std::size_t> PreviewOverlayLayout::resolveScreen(Anchor anchor, const std::optional<PreviewRect>& caret,
                                                               const std::optional<PreviewRect>& window,
                                                               const std::vector<platform::DisplayScreen>& screens,
                                                               const std::optional<std::string>& hudScreen,
                                                               const PreviewDisplayConfig& config, PreviewPoint mouse,
                                                               std::optional<std::size_t> mainScreenIndex) {
    std::optional<PreviewPoint> point;
    if (anchor == Anchor::caret && caret) point = PreviewPoint{caret->midX(), caret->midY()};
    if (anchor == Anchor::window && window) point = PreviewPoint{window->midX(), window->midY()};
    if (point) {
        for (std::size_t i = 0; i < screens.size(); ++i) {
            if (rectContainsHalfOpen(screens[i].frame, *point)) return i;
        }
    }
    if (hudScreen && !hudScreen->empty()) {
        if (const std::optional<long long> index = parseInteger(*hudScreen);
            index && *index >= 0 && *index < static_cast<long long>(screens.size())) {
            return static_cast<std::size_t>(*index);
        }
    }
    const std::vector<PreviewScreenInfo> infos = PreviewScreens::infos(screens);
    if (auto found = PreviewScreens::resolve(PreviewDisplay::effectiveScreenChoice(config), infos, mouse)) {
        // The first listed screen equal in every field, identity included, is the one resolved.
        const auto at = std::find(infos.begin(), infos.end(), *found);
        if (at != infos.end()) return static_cast<std::size_t>(at - infos.begin());
    }
    if (mainScreenIndex && *mainScreenIndex < screens.size()) return mainScreenIndex;
    if (!screens.empty()) return 0;
    return std::nullopt;
}

PreviewRect PreviewOverlayLayout::resolveVisibleFrame(Anchor anchor, const std::optional<PreviewRect>& caret,
                                                      const std::optional<PreviewRect>& window,
                                                      const std::vector<platform::DisplayScreen>& screens,
                                                      const std::optional<std::string>& hudScreen,
                                                      const PreviewDisplayConfig& config, PreviewPoint mouse,
                                                      std::optional<std::size_t> mainScreenIndex) {
    const std::optional<std::size_t> index =
        resolveScreen(anchor, caret, window, screens, hudScreen, config, mouse, mainScreenIndex);
    if (!index) return {0, 0, 1440, 900};
    return screens[*index].visibleFrame;
}

PreviewRect PreviewOverlayLayout::capsuleFrame(Anchor anchor, PreviewSize capsule, const PreviewRect& v,
                                               const std::optional<PreviewRect>& caret,
                                               const std::optional<PreviewRect>& window) {
    const double w = capsule.width;
    const double h = capsule.height;
    double x = 0;
    double y = 0;
    switch (anchor) {
        case Anchor::caret: {
            const PreviewRect c = caret.value_or(v);
            x = c.minX();
            y = c.minY() - 8 - h;
            break;
        }
        case Anchor::window: {
            const PreviewRect r = window.value_or(v);
            x = r.midX() - w / 2;
            y = r.minY() + 24;
            break;
        }
        case Anchor::screen:
            x = v.midX() - w / 2;
            y = v.minY() + 24;
            break;
        case Anchor::screenTop:
            x = v.midX() - w / 2;
            y = v.maxY() - 24 - h;
            break;
    }
    x = std::min(std::max(x, v.minX() + 8), v.maxX() - w - 8);
    y = std::min(std::max(y, v.minY() + 8), v.maxY() - h - 8);
    return {x, y, w, h};
}

PreviewRect PreviewOverlayLayout::panelFrame(const PreviewRect& capsule, double inset) {
    return {capsule.x - inset, capsule.y - inset, capsule.width + 2 * inset, capsule.height + 2 * inset};
}

std::optional<long long> PreviewOverlayLayout::parseInteger(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return std::nullopt;
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> PreviewOverlayLayout::parseNumber(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<std::string> PreviewEnvironment::value(const char* name) {
    const char* raw = std::getenv(name);
    if (!raw) return std::nullopt;
    return std::string(raw);
}

bool PreviewEnvironment::traceEnabled() { return value("VELMORA_HUD_TRACE").has_value(); }

bool PreviewEnvironment::plainText() { return value("VELMORA_HUD_TEXT") == std::optional<std::string>("plain"); }

std::optional<double> PreviewEnvironment::fixedLuma() {
    const std::optional<std::string> raw = value("VELMORA_HUD_LUMA");
    if (!raw) return std::nullopt;
    return PreviewOverlayLayout::parseNumber(*raw);
}

}  // namespace qor
