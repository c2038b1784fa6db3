/*
 * Derives the whole look of a card's reply state from one call, `set`, and computes the frames of
 * the decorations around it. `set` updates the chip, ring, glow, tip and sent messages, passes the
 * live section its content, and asks for a layout last, once `look` is complete. The voice band is
 * driven through callbacks, and level or text reaches it only while the card is shown as selected.
 * One delayed step, the return from the "sent" chip, outlives the call and has to check that the
 * object still exists. `QuickCountdown` stands apart and turns a remaining time into a show or
 * hide action.
 */
#include "cards/answer_card_reply_fx.h"

#include "cards/card_composer.h"
#include "cards/card_live_section.h"
#include "cards/card_surface.h"
#include "platform/dispatch/dispatch_queue.h"
#include "settings/ui_strings.h"

#include <algorithm>
#include <cmath>

namespace qor {

namespace {

// Selection changes the chip only while listening or working; a resting card looks the same either
// way.
CardChipLook chipFor(std::optional<CardReplyState> state, bool selected) {
    if (!state) return {};
    switch (*state) {
        case CardReplyState::listening:
            return selected ? CardChipLook{true, "mic.fill", UIStrings::t(LKey::cardStateListening), true}
                            : CardChipLook{true, "checkmark.circle", UIStrings::t(LKey::cardStateDone), false};
        case CardReplyState::working:
            return selected ? CardChipLook{true, "plus.bubble", UIStrings::t(LKey::cardStateAppend), true}
                            : CardChipLook{true, "ellipsis.circle", UIStrings::t(LKey::cardReplyWorking), true};
        case CardReplyState::resting:
            return CardChipLook{true, "moon", UIStrings::t(LKey::cardReplyResting), false};
    }
    return {};
}

}  // namespace

// `alive` carries no data: delayed blocks hold a weak reference to it and can tell from it whether
// this object still exists.
AnswerCardReplyFX::AnswerCardReplyFX(CardSurface& card, CardLiveSection& live)
    : card(card), live(live), alive(std::make_shared<char>()) {}

AnswerCardReplyFX::~AnswerCardReplyFX() { alive.reset(); }

void AnswerCardReplyFX::set(std::optional<CardReplyState> state, bool selected, const std::vector<CardSentItem>& items,
                            bool hookOnly) {
    const bool working = state == CardReplyState::working;
    // Has to be computed before `sent` is replaced below. Only the first message of a working
    // spell counts: going from none to one flashes the "sent" chip, going from one to two does
    // not.
    const bool justSent = working && items.size() > sent.size() && sent.empty();
    const bool wasSelected = look.selected;

    current = state;
    // A resting card, or one without a state, is not shown as selected even when the caller passes
    // true.
    look.selected = selected && (state == CardReplyState::listening || working);
    if (state) {
        setChip(chipFor(state, look.selected));
    } else {
        // Only the visibility is cleared; the chip keeps its icon and text.
        look.chip.visible = false;
    }
    look.toolTip = state == CardReplyState::listening && !look.selected ? UIStrings::t(LKey::cardReplyHint) : "";
    if (state != CardReplyState::resting && look.restTipShown) look.restTipShown = false;
    look.ringOpacity = look.selected ? 1 : 0;
    look.glowOpacity = look.selected ? 0.55 : 0;

    // Working with an empty list falls through both branches, so the messages already shown stay.
    // Leaving the working state clears `sent`, while `lastSent` keeps its text.
    if (working && !items.empty()) {
        sent = items;
        std::string texts;
        for (const CardSentItem& item : items) {
            if (!texts.empty()) texts += " / ";
            texts += CardComposer::displayText(item.text);
        }
        lastSent = texts;
        if (justSent && !look.selected) {
            setChip(CardChipLook{true, "paperplane.fill", UIStrings::t(LKey::cardStateSent), true});
            auto restore = [this, weak = std::weak_ptr<char>(alive)] {
                // The token is tested first, because reading any member after the object's end
                // would be invalid. The other tests leave the chip alone if the state or the
                // selection has changed since the flash began.
                if (weak.expired() || current != CardReplyState::working || look.selected) return;
                setChip(chipFor(current, false));
                card.relayout(false);
            };
            // Under Reduce Motion the working chip comes back on the next main-queue turn.
            if (reduceMotion) platform::DispatchQueue::main().async(std::move(restore));
            else platform::DispatchQueue::main().asyncAfter(kSentFlashSeconds, std::move(restore));
        }
    } else if (!working) {
        sent.clear();
    }
    const bool hookNote = hookOnly && state == CardReplyState::listening;
    live.setLive(sent, working, hookNote ? UIStrings::t(LKey::cardReplyHookOnly) : std::string());

    // Resets the band's text on the change to selected only, and before the band is told to open,
    // so repeated calls do not wipe words already shown there.
    if (look.selected && !wasSelected && onBandReset) onBandReset(UIStrings::t(LKey::cardReplySpeak));
    retargetBand();
    look.sweepRunning = working;
    look.panelAlpha = state == CardReplyState::resting ? 0.9 : 1;
    look.desaturated = state == CardReplyState::resting;
    card.relayout(false);
}

void AnswerCardReplyFX::setChip(CardChipLook chip) { look.chip = std::move(chip); }

void AnswerCardReplyFX::retargetBand() {
    const double target = look.selected ? kBandOpenHeight : 0;
    // `band` holds the last target handed out, so repeated calls with an unchanged selection do
    // not notify the callback again.
    if (std::abs(target - band) <= 0.5) return;
    band = target;
    if (onBandTarget) onBandTarget(target);
}

// The tip appears only over a visible chip of a resting card. Both early returns avoid a layout
// when nothing changes.
void AnswerCardReplyFX::setHover(bool hovering) {
    bool wanted = false;
    if (hovering && current == CardReplyState::resting) {
        wanted = look.chip.visible;
        if (wanted == look.restTipShown) return;
    } else {
        if (!look.restTipShown) return;
        wanted = false;
    }
    look.restTipShown = wanted;
    look.restTipText = UIStrings::t(LKey::cardRestingTip);
    card.relayout(false);
}

void AnswerCardReplyFX::voiceLevel(float level) {
    if (look.selected && onBandLevel) onBandLevel(level);
}

void AnswerCardReplyFX::voiceText(const std::string& text) {
    if (look.selected && onBandText) onBandText(text);
}

namespace ReplyFXLayout {

CardRect chipFrame(double labelWidth, double rightEdge, double headerY, double maxWidth) {
    // The right edge is fixed and the chip grows to the left: a label of 60.3 gives 95.3, rounded
    // up to 96.
    const double width = std::ceil(std::min(labelWidth + 35, maxWidth));
    return CardRect{rightEdge - width, headerY + (kHeaderHeight - kChipHeight) / 2, width, kChipHeight};
}

CardRect restTipFrame(double labelWidth, const CardRect& chip) {
    const double width = labelWidth + 16;
    const double chipRight = chip.x + chip.width;
    // Lines up with the chip's right edge but starts no further left than 8. With a label of 100
    // the tip is 116 wide: a chip ending at 300 puts it at 184, one ending at 100 would give -16
    // and so gets 8.
    return CardRect{std::max(chipRight - width, 8.0), chip.y - 6 - kRestTipHeight, width, kRestTipHeight};
}

CardRect restTipLabelFrame(double labelWidth, double labelHeight) {
    return CardRect{8, (kRestTipHeight - labelHeight) / 2, labelWidth, labelHeight};
}

CardRect bandFrame(double width, double height, double baseY) { return CardRect{1, baseY + 1, width - 2, height}; }

CardRect ringFrame(const CardRect& background) {
    return CardRect{background.x - 3, background.y - 3, background.width + 6, background.height + 6};
}

CardRect sweepClipFrame(const CardRect& background) {
    // Uses only the background's size, not its origin, so the result is relative to the
    // background. A width of 400 leaves 376 here, and the sweep itself is then 131.6 wide.
    return CardRect{12, background.height - 2, background.width - 24, 2};
}

CardRect sweepBounds(double clipWidth) { return CardRect{0, 0, 0.35 * clipWidth, 2}; }

std::array<RippleKeyframe, 3> ripple(const CardRect& background) {
    auto frame = [&background](double keyTime, double grow, double opacity) {
        return RippleKeyframe{keyTime, CardRect{0, 0, background.width + 2 * grow, background.height + 2 * grow}, grow,
                              grow + 12, opacity};
    };
    // For a 400 by 200 background the frame grows to 412 by 212 at 0.4 of the duration, then
    // shrinks back to its first size while fading out.
    return {frame(0, 0, 1), frame(0.4, 6, 1), frame(1, 0, 0)};
}

std::string pillLabel() { return UIStrings::t(LKey::cardNewMessages) + " \xE2\x86\x93"; }

CardRect pillFrame(double cardWidth, double labelWidth, double webBottom) {
    const double width = labelWidth + 20;
    return CardRect{(cardWidth - width) * 0.5, webBottom + 8, width, kPillHeight};
}

}  // namespace ReplyFXLayout

QuickCountdown::Action QuickCountdown::run(std::optional<double> remaining, double total, bool reduceMotion) {
    // An unchanged value returns a default action, so calling this on every refresh does not
    // restart a running countdown.
    if (remaining == stored) return {};
    stored = remaining;
    if (!remaining || *remaining <= 0) return Action{Action::Kind::hide, 0, 0};
    // 3 of 12 gives 0.25. The cap handles a remaining time above the total, and a total of zero or
    // less counts as full instead of dividing by it.
    const double fraction = total > 0 ? std::min(*remaining / total, 1.0) : 1.0;
    return Action{Action::Kind::show, fraction, reduceMotion ? 0 : *remaining};
}

}  // namespace qor
