#pragma once

#include "preview/preview_screens.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

/// The capsule's layout rules that need no window system: the committed head, the tail that
/// fits in two lines, sizes, the anchor with its fallbacks, the utterance's screen and the
/// placement. Text measurement is passed in, so the rules run the same under any renderer.
/// Queue: any (pure), except where a function says it reads the environment.
namespace PreviewOverlayLayout {

enum class Anchor { caret, window, screen, screenTop };
std::string_view rawValue(Anchor anchor);

/// What follows the committed text in a partial, comparing both without spacing and
/// punctuation; the whole partial when the committed text is not its head.
std::string tailAfterCommitted(const std::string& partial, const std::string& committed);
/// The last `maxChars` characters, moved to the next word start when a blank lies within the
/// nine characters after the cut; the text unchanged when `maxChars` ≤ 0 or ≥ its length.
std::string trimTail(const std::string& text, int maxChars);
/// What the last `fitTail` found: the text it fitted and where its tail started (a character
/// index; 0 when the whole text fitted).
struct FitHint {
    std::string text;
    std::size_t start = 0;
};
/// The longest tail whose laid-out height stays within `maxLines` lines (binary search on
/// the character count; at least one character). With a hint from the previous fit of a text
/// this one extends, the tail is looked for from where that one started first, which spares
/// most of the layouts; the hint is updated for the next call.
std::string fitTail(const std::string& text, const std::function<double(const std::string&)>& heightOf,
                    double lineHeight, int maxLines, FitHint* hint = nullptr);
/// Capsule width and height for a measured text: 16 points of horizontal and 10 of vertical
/// inner margin on each side, never narrower than `minWidth`.
PreviewSize panelSize(double measuredWidth, double measuredHeight, double textWidth, double minWidth);

/// A caret that is present, more than 0.5 points high, finite and on one of the screens
/// (tested at least 1 point wide).
bool caretUsable(const std::optional<PreviewRect>& caret, const std::vector<PreviewRect>& screenFrames);
/// The anchor of an utterance for the position, with the chain caret → window → screen.
Anchor chooseAnchor(PreviewPosition position, const std::optional<PreviewRect>& caret,
                    const std::optional<PreviewRect>& window, const std::vector<PreviewRect>& screenFrames);

/// The index in `screens` of the utterance's screen: the screen holding the anchor point, then
/// the screen index of `hudScreen` (when valid), then the configured choice under the mouse,
/// then the main or first screen; absent without screens.
std::optional<std::size_t> resolveScreen(Anchor anchor, const std::optional<PreviewRect>& caret,
                                         const std::optional<PreviewRect>& window,
                                         const std::vector<platform::DisplayScreen>& screens,
                                         const std::optional<std::string>& hudScreen,
                                         const PreviewDisplayConfig& config, PreviewPoint mouse,
                                         std::optional<std::size_t> mainScreenIndex);
/// The utterance's visible frame: the screen holding the anchor point, then the screen index
/// of `hudScreen` (when valid), then the configured choice under the mouse, then the main or
/// first screen, and without screens (0, 0, 1440, 900).
PreviewRect resolveVisibleFrame(Anchor anchor, const std::optional<PreviewRect>& caret,
                                const std::optional<PreviewRect>& window,
                                const std::vector<platform::DisplayScreen>& screens,
                                const std::optional<std::string>& hudScreen, const PreviewDisplayConfig& config,
                                PreviewPoint mouse, std::optional<std::size_t> mainScreenIndex);

/// The capsule's frame (without the panel inset) for its anchor, clamped into `visible` with
/// an 8-point margin (the upper bounds last, so an oversized capsule keeps its top/right).
PreviewRect capsuleFrame(Anchor anchor, PreviewSize capsule, const PreviewRect& visible,
                         const std::optional<PreviewRect>& caret, const std::optional<PreviewRect>& window);

/// The panel's frame: the capsule grown by `inset` on every side.
PreviewRect panelFrame(const PreviewRect& capsule, double inset);

/// Parses a decimal integer with an optional sign; nothing for anything else.
std::optional<long long> parseInteger(std::string_view text);
/// Parses a whole decimal number; nothing for anything else (blanks, trailing text, empty).
std::optional<double> parseNumber(std::string_view text);

}  // namespace PreviewOverlayLayout

/// The developer switches of the overlay, read from the process environment at each use.
/// Queue: any.
namespace PreviewEnvironment {
std::optional<std::string> value(const char* name);
/// `VELMORA_HUD_TRACE` set to anything.
bool traceEnabled();
/// `VELMORA_HUD_TEXT` = "plain".
bool plainText();
/// `VELMORA_HUD_LUMA` when numeric.
std::optional<double> fixedLuma();
}  // namespace PreviewEnvironment

}  // namespace qor
