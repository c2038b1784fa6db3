#include "cards_ui/answer_card_panel.h"

namespace qor {

AnswerCardPanel::AnswerCardPanel() : ui::Panel(QSize(400, 36)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setWindowFlag(Qt::NoDropShadowWindowHint);
    // Closing only hides the panel: the card owns it and drops it with itself.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void AnswerCardPanel::setAllowsKey(bool allows) {
    if (keyAllowed == allows) return;
    keyAllowed = allows;
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowDoesNotAcceptFocus, !allows);
    setAttribute(Qt::WA_ShowWithoutActivating, !allows);
    setFocusPolicy(allows ? Qt::StrongFocus : Qt::NoFocus);
    // Changing window flags hides a shown window; bring it back where it was.
    if (visible) show();
}

}  // namespace qor
