// The card centre's half of hover to listen: which card may listen, what listening selects,
// and telling each card's hover view when its session's selection changes.
#include "cards/answer_card_center.h"

#include "agent/card_reply_hub.h"
#include "cards/hover_listen_model.h"

namespace qor {

void AnswerCardCenter::wireHoverLock(const std::weak_ptr<AnswerCardCenter>& center) {
    HoverListenLock::shared().speaking = [center] {
        auto self = center.lock();
        return self && self->hub && self->hub->armedKey().has_value();
    };
}

bool AnswerCardCenter::hoverEligible(const StackCard& card) const {
    const std::string& key = card.stackEntry().key;
    if (!settings.hoverListen() || key.empty() || card.isCollapsed() || !hub) return false;
    const std::optional<CardReplyState> shown = card.shownReplyState();
    if (shown != hub->state(key)) return false;
    return shown == CardReplyState::listening || shown == CardReplyState::working;
}

void AnswerCardCenter::wireHover(StackCard& card) {
    std::weak_ptr<AnswerCardCenter> weak = weak_from_this();
    // The hooks live in the card's own hover view, so the card outlives every call of them.
    StackCard* target = &card;
    StackCardHoverHooks hooks;
    hooks.eligible = [weak, target] {
        auto self = weak.lock();
        return self && self->hoverEligible(*target);
    };
    hooks.onListen = [weak, target] {
        auto self = weak.lock();
        if (self && self->hub) self->hub->select(target->stackEntry().key);
    };
    hooks.onRelease = [weak, target] {
        auto self = weak.lock();
        if (self && self->hub) self->hub->deselect(target->stackEntry().key);
    };
    card.setHoverHooks(std::move(hooks));
}

void AnswerCardCenter::syncHover(const std::string& key, bool delivered) {
    StackCard* card = cardForKey(key);
    if (!card || !hub) return;
    card->syncHover(hub->selectedKey() == key, delivered);
}

}  // namespace qor
