// The card's half of hover to listen: its hover view takes the card centre's hooks.
#include "cards_ui/answer_card.h"

#include "cards/answer_card_reply_fx.h"
#include "cards_ui/answer_card_hover_view.h"

namespace qor {

void AnswerCard::setHoverHooks(StackCardHoverHooks hooks) {
    hoverView->eligible = hooks.eligible ? std::move(hooks.eligible) : [] { return false; };
    hoverView->onListen = std::move(hooks.onListen);
    hoverView->onRelease = std::move(hooks.onRelease);
}

void AnswerCard::syncHover(bool selected, bool delivered) { hoverView->sync(selected, delivered); }

std::optional<CardReplyState> AnswerCard::shownReplyState() const { return fx->state(); }

}  // namespace qor
