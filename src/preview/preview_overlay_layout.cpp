/*
 * Holds the arithmetic of the preview capsule: which text it shows, how large it is and where it
 * sits. Text is first cut behind the committed part, then shortened from the front until it fits.
 * Placement runs from the choice of an anchor through the screen and its visible frame to the
 * capsule's rectangle and the panel around it. The functions keep no state of their own; `fitTail`
 * remembers its last result in a hint the caller holds. Number parsing and environment reads are
 * at the end.
 */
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

// Compares normalised forms, then maps the agreed length back to a position in the original
// characters. If the committed text is not wholly a prefix of the partial, the partial is returned
// uncut, so a disagreement shows too much and not too little. A cut at the very end gives an empty
// string.
std::string PreviewOverlayLayout::tailAfterCommitted(const std::string& partial, const std::string& committed) {
    if (partial.empty() || committed.empty()) return partial;
    const StreamingDictation::Normalized np = StreamingDictation::normalize(partial);
    const StreamingDictation::Normalized nc = StreamingDictation::normalize(committed);
    if (nc.count() == 0 || nc.count() > np.count()) return partial;
    if (StreamingDictation::normalizedAgreementLength(np, nc) != nc.count()) return partial;
    const int cut = StreamingDictation::originalCutIndex(np, nc.count());
    const std::vector<std::string> characters = platform::Text::graphemes(partial);
    // The cut counts graphemes, not bytes, so it is checked against the split text.
    if (cut < 0 || cut > static_cast<int>(characters.size())) return partial;
    std::size_t start = static_cast<std::size_t>(cut);
    while (start < characters.size() && platform::Text::trim(characters[start]).empty()) ++start;
    std::string rest;
    for (std::size_t i = start; i < characters.size(); ++i) rest += characters[i];
    return rest;
}

namespace {

bool isBlankCharacter(const std::string& character) { return platform::Text::trim(character).empty(); }

/// Where `trimTail(text, maxChars)` starts, for the text's characters and blank flags.
std::size_t tailStart(const std::vector<bool>& blank, int maxChars) {
    // Both arguments count graphemes. The result is an index into them and may equal the count,
    // which gives an empty tail.
    const int count = static_cast<int>(blank.size());
    if (maxChars <= 0 || maxChars >= count) return 0;
    int start = count - maxChars;
    // Prefers to start on a whole word by looking for a blank in the nine characters from the cut.
    // "one two three" has 13 characters: with a limit of 8 the cut falls on index 5, the blank at
    // 7 is found, and the tail is "three". With no blank in reach the word is cut.
    for (int i = start; i <= start + 8 && i < count; ++i) {
        if (blank[static_cast<std::size_t>(i)]) {
            start = i + 1;
            break;
        }
    }
    while (start < count && blank[static_cast<std::size_t>(start)]) ++start;
    return static_cast<std::size_t>(start);
}

std::string joined(const std::vector<std::string>& characters, std::size_t from) {
    std::string tail;
    for (std::size_t i = from; i < characters.size(); ++i) tail += characters[i];
    return tail;
}

}  // namespace

std::string PreviewOverlayLayout::trimTail(const std::string& text, int maxChars) {
    const std::vector<std::string> characters = platform::Text::graphemes(text);
    const int count = static_cast<int>(characters.size());
    // A limit of zero or less means no limit.
    if (maxChars <= 0 || maxChars >= count) return text;
    std::vector<bool> blank;
    blank.reserve(characters.size());
    for (const std::string& c : characters) blank.push_back(isBlankCharacter(c));
    return joined(characters, tailStart(blank, maxChars));
}

// Returns the longest tail whose height fits. The hint carries the last text and the grapheme
// index where its tail started, 0 meaning that the whole text fitted. It holds only for the same
// `heightOf`, `lineHeight` and `maxLines`; after a change of any of these the caller has to clear
// it, or a text that now fits may still be shortened. Null is allowed and costs only more
// measuring.
std::string PreviewOverlayLayout::fitTail(const std::string& text, const std::function<double(const std::string&)>& heightOf,
                                          double lineHeight, int maxLines, FitHint* hint) {
    // The half point absorbs fractions in the measured height: two lines of 20 allow 40.5.
    const double limit = lineHeight * maxLines + 0.5;
    const auto remember = [&](std::size_t start) {
        if (hint) *hint = FitHint{text, start};
    };
    // A text that continues one which did not fit does not fit either (heights only grow as
    // words are added), so the whole text, the longest layout of all, is not measured again.
    const bool continuesOverflow = hint && hint->start > 0 && text.size() > hint->text.size() &&
                                   text.compare(0, hint->text.size(), hint->text) == 0;
    if (!continuesOverflow && heightOf(text) <= limit) {
        remember(0);
        return text;
    }
    const std::vector<std::string> characters = platform::Text::graphemes(text);
    std::vector<bool> blank;
    blank.reserve(characters.size());
    for (const std::string& c : characters) blank.push_back(isBlankCharacter(c));
    const int count = static_cast<int>(characters.size());
    // Tails only grow as the character count does, and so does their height: the answer is
    // the longest tail that fits, whichever way it is searched for.
    const auto tailFor = [&](int m) { return m >= count ? text : joined(characters, tailStart(blank, m)); };
    // Each call lays out text through `heightOf`, which is why the code below tries to make few of
    // them.
    const auto fits = [&](int m) { return heightOf(tailFor(m)) <= limit; };
    const auto finish = [&](int m) {
        remember(m >= count ? 0 : tailStart(blank, m));
        return tailFor(m);
    };

    // The text usually grew by a word since the last fit: its tail then starts where the last
    // one did, or a word or two later. Check there before searching the whole range.
    if (hint && !hint->text.empty() && hint->start > 0 && text.size() > hint->text.size() &&
        text.compare(0, hint->text.size(), hint->text) == 0) {
        int at = 0;
        // Looks for a count that gives the old start again. A cut may lie up to nine characters
        // before the word it leads to, hence the upper end of the range; `at` stays 0 when none is
        // found.
        for (int m = std::max(1, count - static_cast<int>(hint->start) - 1); m <= count - static_cast<int>(hint->start) + 9 && m < count; ++m) {
            if (tailStart(blank, m) == hint->start) {
                at = m;
                break;
            }
        }
        // The largest count of each start, so one check covers all counts that give that tail.
        const auto lastOfStart = [&](int m) {
            const std::size_t s = tailStart(blank, m);
            while (m + 1 < count && tailStart(blank, m + 1) == s) ++m;
            return m;
        };
        if (at > 0) {
            // In "one two three" the counts 5 to 9 all start at index 8, so 9 is tested, and 10 is
            // the first to give the longer "two three".
            at = lastOfStart(at);
            if (fits(at)) {
                // The next longer tail must fail for this one to be the longest. If it would be
                // the whole text, that is already taken as too tall. If it fits, the full search
                // below decides.
                if (at + 1 >= count || !fits(at + 1)) return finish(at);
            } else {
                // Walk towards shorter tails, one start at a time, for a few words.
                for (int steps = 0; steps < 4; ++steps) {
                    int shorter = at - 1;
                    const std::size_t s = tailStart(blank, at);
                    while (shorter >= 1 && tailStart(blank, shorter) == s) --shorter;
                    if (shorter < 1) break;
                    // The first that fits is the longest, because the starts between it and the
                    // old one have just failed. After four failures the full search takes over.
                    if (fits(shorter)) return finish(shorter);
                    at = shorter;
                }
            }
        }
    }

    int lo = 1;
    int hi = count;
    // Also the answer when nothing fits: the tail for one character is then returned although it
    // is too tall.
    int best = 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (fits(mid)) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return finish(best);
}

PreviewSize PreviewOverlayLayout::panelSize(double measuredWidth, double measuredHeight, double textWidth,
                                            double minWidth) {
    // The text width is capped before the padding is added, and the minimum applies to the sum. A
    // measured 210.3 by 36.2 with a text width of 400 and a minimum of 120 gives 243 by 57.
    return {std::max(minWidth, std::min(std::ceil(measuredWidth), textWidth) + 32), std::ceil(measuredHeight) + 20};
}

bool PreviewOverlayLayout::caretUsable(const std::optional<PreviewRect>& caret,
                                       const std::vector<PreviewRect>& screenFrames) {
    // The negated height test and the finite checks also refuse NaN coordinates.
    if (!caret || !(caret->height > 0.5) || !std::isfinite(caret->x) || !std::isfinite(caret->y)) return false;
    PreviewRect probe = *caret;
    // The overlap test is strict, so a caret of no width exactly on a screen's left edge would
    // miss it; one point of width makes it count.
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
            // A caret that cannot be used falls through to the window, and a missing or tiny
            // window falls to the screen.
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
    // Tries in turn the screen holding the anchor's centre, the `hudScreen` index, the configured
    // choice, the main screen and the first one. An empty result means there are no screens.
    std::optional<PreviewPoint> point;
    if (anchor == Anchor::caret && caret) point = PreviewPoint{caret->midX(), caret->midY()};
    if (anchor == Anchor::window && window) point = PreviewPoint{window->midX(), window->midY()};
    if (point) {
        for (std::size_t i = 0; i < screens.size(); ++i) {
            // Half-open frames give a point on the edge between two adjoining screens to one of
            // them.
            if (rectContainsHalfOpen(screens[i].frame, *point)) return i;
        }
    }
    if (hudScreen && !hudScreen->empty()) {
        // Text that is not a number, or an index outside the list, is ignored and the configured
        // choice applies.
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
            // Y grows upwards, so the capsule's top edge lies 8 points below the caret: for a
            // caret at 780 and a height of 40, y is 732.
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
    // Keeps 8 points to each side: on a frame from 0 to 1440, a capsule 300 wide wanted at 1300
    // moves to 1132. The far limit is applied last, so a capsule too wide for the frame keeps its
    // right margin and runs over on the left.
    x = std::min(std::max(x, v.minX() + 8), v.maxX() - w - 8);
    y = std::min(std::max(y, v.minY() + 8), v.maxY() - h - 8);
    return {x, y, w, h};
}

PreviewRect PreviewOverlayLayout::panelFrame(const PreviewRect& capsule, double inset) {
    // The origin moves out by the inset and the size grows by twice that, so the capsule stays
    // where it was. A capsule at 100, 50 of 200 by 40 with an inset of 20 gives a panel at 80, 30
    // of 240 by 80.
    return {capsule.x - inset, capsule.y - inset, capsule.width + 2 * inset, capsule.height + 2 * inset};
}

std::optional<long long> PreviewOverlayLayout::parseInteger(std::string_view text) {
    // `from_chars` does not take a leading plus, so one is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return std::nullopt;
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be consumed: "2" is accepted, "2a" and "2 " are not. A value too large
    // for the type is an error as well.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> PreviewOverlayLayout::parseNumber(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double value = 0;
    // Reads a decimal point whatever the locale. Infinity and NaN are valid input here, so callers
    // that need a finite number test for it.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<std::string> PreviewEnvironment::value(const char* name) {
    const char* raw = std::getenv(name);
    // A variable that is set but empty yields an empty string, not nothing.
    if (!raw) return std::nullopt;
    return std::string(raw);
}

// Presence alone switches tracing on, whatever the value, so setting the variable to "0" does too.
bool PreviewEnvironment::traceEnabled() { return value("VELMORA_HUD_TRACE").has_value(); }

bool PreviewEnvironment::plainText() { return value("VELMORA_HUD_TEXT") == std::optional<std::string>("plain"); }

std::optional<double> PreviewEnvironment::fixedLuma() {
    const std::optional<std::string> raw = value("VELMORA_HUD_LUMA");
    if (!raw) return std::nullopt;
    // Not clamped: a number outside the expected range reaches the caller as it is.
    return PreviewOverlayLayout::parseNumber(*raw);
}

}  // namespace qor
