// AnswerCard: the new-messages pill of the live reply section.
#include "cards_ui/answer_card.h"

#include "cards/card_live_section.h"
#include "cards_ui/answer_card_web_view.h"
#include "cards_ui/card_new_pill.h"

#include <cmath>

namespace qor {

void AnswerCard::setupLive() {
    newPill = new CardNewPill(root);
    std::weak_ptr<int> alive = lifetime;
    newPill->onClick = [this, alive] {
        if (!alive.expired()) liveSection->pillClicked();
    };
}

void AnswerCard::showNewPill(bool shown) {
    if (newPillShown == shown) return;
    newPillShown = shown;
    layoutNewPill();
}

void AnswerCard::layoutNewPill() {
    if (!newPill) return;  // laid out before the live section is built
    if (!newPillShown || collapsed || web->isHidden()) {
        newPill->hide();
        return;
    }
    const QSizeF size = newPill->fit();
    const QRect body = web->geometry();
    const int pillWidth = static_cast<int>(std::ceil(size.width()));
    const int x = static_cast<int>(std::lround((width - size.width()) * 0.5));
    const int y = body.y() + body.height() - 8 - static_cast<int>(CardNewPill::kHeight);
    newPill->setGeometry(x, y, pillWidth, static_cast<int>(CardNewPill::kHeight));
    // Above the page and the grip's overlay, so the click reaches the pill.
    newPill->show();
    newPill->raise();
}

}  // namespace qor
