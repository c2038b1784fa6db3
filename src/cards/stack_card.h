#pragma once

#include "agent/answer_card_style.h"
#include "agent/card_reply_state.h"
#include "agent/card_sent_item.h"
#include "cards/answer_card_geometry.h"
#include "cards/answer_entry.h"
#include "platform/geometry/geometry.h"

#include <functional>
#include <optional>
#include <vector>

namespace qor {

class CardConversation;
class StackCard;

/// The handlers the card centre gives each card it makes.
struct StackCardHandlers {
    std::function<void(StackCard&)> onClose;
    std::function<void(StackCard&)> onResize;
    std::function<void(StackCard&)> onLoaded;
    std::function<void(StackCard&)> onClick;
    std::function<void(StackCard&)> onUserExpand;
    /// The user ended a move or a resize in this zone.
    std::function<void(StackCard&, const CardGrabZone&)> onPlaced;
};

/// Hover to listen: what the card's hover view asks the card centre, and tells it.
struct StackCardHoverHooks {
    /// Whether the card may listen now.
    std::function<bool()> eligible;
    /// Listening started: the session becomes the voice target.
    std::function<void()> onListen;
    /// The pointer ended listening.
    std::function<void()> onRelease;
};

/// What the card centre needs of one card window: its entry, heights and stack state, placing,
/// folding, updating and closing, and its reply-state visuals. The card window implements it;
/// the centre's tests use a fake.
/// Queue: main.
class StackCard {
public:
    virtual ~StackCard() = default;

    virtual const AnswerEntry& stackEntry() const = 0;
    virtual void setHandlers(StackCardHandlers handlers) = 0;
    /// Takes or drops `onResize` only, so a fold made by the layout starts no new layout.
    virtual void setResizeHandler(std::function<void(StackCard&)> onResize) = 0;
    virtual std::function<void(StackCard&)> resizeHandler() const = 0;
    virtual void setMaxBody(double points) = 0;
    virtual void setAutoClose(double seconds) = 0;

    virtual void updateEntry(AnswerEntry entry) = 0;
    virtual void closeCard() = 0;
    virtual void placeAt(platform::Point topLeft) = 0;
    virtual void fold(bool collapsed) = 0;
    virtual void bringToFront() = 0;
    virtual void arrive() = 0;
    virtual void restartCountdown() = 0;
    /// `hookOnly`: a reply to the held Stop can go back through the hook only.
    virtual void showReplyState(std::optional<CardReplyState> state, bool selected,
                                const std::vector<CardSentItem>& items, bool hookOnly) = 0;

    virtual bool isCollapsed() const = 0;
    virtual bool isUserCollapsed() const = 0;
    virtual void setUserCollapsed(bool collapsed) = 0;
    virtual bool isLoaded() const = 0;
    virtual bool isDisplayed() const = 0;
    virtual void setDisplayed(bool displayed) = 0;
    virtual bool isExcludedFromStack() const = 0;
    virtual void setAssigned(std::optional<double> height) = 0;
    virtual std::optional<double> laidHeight() const = 0;
    virtual void setLaidHeight(std::optional<double> height) = 0;
    virtual double cardNaturalHeight() const = 0;
    virtual double cardTargetHeight() const = 0;
    virtual double cardHeight() const = 0;
    virtual double cardWidth() const = 0;
    virtual std::optional<platform::Point> topLeft() const = 0;
    /// The card's reply field and conversation; none for a card without one.
    virtual CardConversation* conversation() { return nullptr; }

    /// Takes the card back under the stack's control at `defaultWidth`.
    virtual void unpin(double defaultWidth) = 0;
    virtual void applyCardStyle(const AnswerCardStyle& style, bool reloadBody) = 0;
    /// The reply-state visuals show the card as the selected voice-reply target.
    virtual bool isReplySelected() const = 0;
    /// The quick-reply countdown in the voice band: seconds left of `total`; none hides it.
    virtual void runQuickCountdown(std::optional<double> remaining, double total) = 0;
    /// A microphone level and the live words of a spoken reply, for the voice band.
    virtual void voiceLevel(float level) = 0;
    virtual void voiceText(const std::string& text) = 0;
    /// The card's rectangle on screen (y up), and the visible frame of the screen it stands on.
    virtual platform::Rect cardScreenRect() const = 0;
    virtual platform::Rect cardVisibleFrame() const = 0;

    // Hover to listen; a card without a hover view ignores them.
    virtual void setHoverHooks(StackCardHoverHooks hooks) { (void)hooks; }
    /// The reply state changed for the card's session: `selected` it is the voice target,
    /// `delivered` the change delivered a reply.
    virtual void syncHover(bool selected, bool delivered) { (void)selected, (void)delivered; }
    /// The reply state the card shows (the last one given to `showReplyState`).
    virtual std::optional<CardReplyState> shownReplyState() const { return std::nullopt; }
};

}  // namespace qor
