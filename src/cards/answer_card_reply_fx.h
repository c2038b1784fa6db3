#pragma once

#include "agent/card_reply_state.h"
#include "agent/card_sent_item.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qor {

class CardLiveSection;
class CardSurface;

/// The state chip in a card's header.
struct CardChipLook {
    bool visible = false;
    std::string symbol;  // a symbol name of the icon set ("mic.fill" …)
    std::string text;
    bool accent = false;

    friend bool operator==(const CardChipLook&, const CardChipLook&) = default;
};

/// Everything the card window draws for the reply state, recomputed by `AnswerCardReplyFX`.
struct ReplyVisuals {
    CardChipLook chip;
    std::string toolTip;      // of the card's background; empty for none
    bool selected = false;    // the selected border, the ring and the glow
    double ringOpacity = 0;   // animated over `transitionSeconds`
    double glowOpacity = 0;
    bool sweepRunning = false;  // the progress sweep along the bottom edge
    bool desaturated = false;   // colour controls at saturation 0.2
    double panelAlpha = 1;      // the card's resting alpha
    bool restTipShown = false;
    std::string restTipText;

    friend bool operator==(const ReplyVisuals&, const ReplyVisuals&) = default;
};

/// The reply-state visuals of one card: which chip, ring, glow, sweep, desaturation and voice
/// band its agent session's state calls for, the "Sent" flash of a turn's first reply, the
/// replies sent during the turn (and the text for the next answer's quote line), and the rest
/// tip. The card window draws `visuals()` whenever `relayout` is asked for. Owned by the card;
/// the card outlives it.
/// Queue: main (the flash restore is posted to the main queue).
class AnswerCardReplyFX final {
public:
    static constexpr double kBandOpenHeight = 44;
    static constexpr double kTransitionSeconds = 0.35;
    static constexpr double kSentFlashSeconds = 0.65;

    AnswerCardReplyFX(CardSurface& card, CardLiveSection& live);
    ~AnswerCardReplyFX();
    AnswerCardReplyFX(const AnswerCardReplyFX&) = delete;
    AnswerCardReplyFX& operator=(const AnswerCardReplyFX&) = delete;

    /// The reply hub reported a change for the card's session. `hookOnly`: a reply to the held
    /// Stop can go back through the hook only, which the live section says while listening.
    void set(std::optional<CardReplyState> state, bool selected, const std::vector<CardSentItem>& items,
             bool hookOnly = false);
    void setHover(bool hovering);
    /// Forwarded to the voice band only while the card is selected.
    void voiceLevel(float level);
    void voiceText(const std::string& text);

    const ReplyVisuals& visuals() const { return look; }
    /// Seconds the ring, glow and alpha changes take (0 under Reduce Motion).
    double transitionSeconds() const { return reduceMotion ? 0 : kTransitionSeconds; }
    std::optional<CardReplyState> state() const { return current; }
    bool isSelected() const { return look.selected; }
    const std::vector<CardSentItem>& items() const { return sent; }
    double bandTarget() const { return band; }

    /// The replies of the turn, for the next answer's quote line; the card reads and clears it.
    std::optional<std::string> lastSent;

    /// The system's Reduce Motion setting.
    bool reduceMotion = false;

    /// The voice band: animate its height to the target (0.35 s tween, a jump under Reduce
    /// Motion), reset it with a hint, show a level or live text.
    std::function<void(double target)> onBandTarget;
    std::function<void(const std::string& hint)> onBandReset;
    std::function<void(float level)> onBandLevel;
    std::function<void(const std::string& text)> onBandText;

private:
    void setChip(CardChipLook chip);
    void retargetBand();

    CardSurface& card;
    CardLiveSection& live;
    ReplyVisuals look;
    std::optional<CardReplyState> current;
    std::vector<CardSentItem> sent;
    double band = 0;
    std::shared_ptr<char> alive;  // reset first in the destructor; the flash restore holds it weakly
};

/// A rectangle in the card window's coordinates.
struct CardRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    friend bool operator==(const CardRect&, const CardRect&) = default;
};

/// Where the card window puts the pieces of the reply visuals and the new-messages pill.
/// Queue: any (pure functions).
namespace ReplyFXLayout {

inline constexpr double kHeaderHeight = 36;
inline constexpr double kChipHeight = 20;
inline constexpr double kChipMaxWidth = 140;
inline constexpr double kRestTipHeight = 22;
inline constexpr double kPillHeight = 22;

/// The chip right-aligned to `rightEdge` and centred in the header row starting at `headerY`:
/// the label's width + 35, at most `maxWidth`, rounded up; 20 high.
CardRect chipFrame(double labelWidth, double rightEdge, double headerY, double maxWidth = kChipMaxWidth);
/// The rest tip 6 points beyond the chip's bottom edge, right-aligned to it and at least 8 from
/// the left; its label sits at (8, (22 − label height) / 2) inside it.
CardRect restTipFrame(double labelWidth, const CardRect& chip);
CardRect restTipLabelFrame(double labelWidth, double labelHeight);
/// The voice band above the reply field (hidden while `height` < 0.5).
CardRect bandFrame(double width, double height, double baseY);
/// The selection ring: the background frame grown by 3 points (corner radius 15).
CardRect ringFrame(const CardRect& background);
/// The 2-point strip along the bottom edge that clips the progress sweep, and the sweep itself.
CardRect sweepClipFrame(const CardRect& background);
CardRect sweepBounds(double clipWidth);

/// One keyframe of the arrival ripple.
struct RippleKeyframe {
    double keyTime = 0;
    CardRect bounds;
    double borderWidth = 0;
    double cornerRadius = 0;
    double opacity = 0;
};
/// The three keyframes (grow 0, 6, 0 at key times 0, 0.4, 1; opacity 1, 1, 0).
std::array<RippleKeyframe, 3> ripple(const CardRect& background);

/// The new-messages pill: its label text, and its frame centred under the web view.
std::string pillLabel();
CardRect pillFrame(double cardWidth, double labelWidth, double webBottom);

}  // namespace ReplyFXLayout

/// The countdown bar of the quick-reply window inside the voice band.
/// Queue: main.
class QuickCountdown final {
public:
    struct Action {
        enum class Kind { none, hide, show } kind = Kind::none;
        double fraction = 0;         // the bar's starting horizontal scale
        double animateSeconds = 0;   // shrink to empty over this time; 0 stands still
    };

    /// `remaining` seconds of `total`: nothing when unchanged; hide for none or ≤ 0; otherwise
    /// show from min(remaining / total, 1), shrinking over `remaining` unless Reduce Motion.
    Action run(std::optional<double> remaining, double total, bool reduceMotion);

private:
    std::optional<double> stored;
};

}  // namespace qor
