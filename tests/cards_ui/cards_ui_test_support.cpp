#include "cards_ui/cards_ui_test_support.h"

#include "cards_ui/answer_card_web_view.h"

#include <QImage>

namespace qor::testing {

bool pageDrawn(AnswerCard& card) {
    // The view alone: the panel's own widgets (the resize grip, a pill) lie over the page.
    const QImage image = card.webView().grab().toImage();
    for (int y = 0; y < image.height(); ++y) {
        const QRgb first = image.pixel(0, y);
        for (int x = 1; x < image.width(); ++x) {
            if (image.pixel(x, y) != first) return true;
        }
    }
    return false;
}

bool runUntilPageDrawn(AnswerCard& card) {
    return runUntil([&] { return pageDrawn(card); });
}

bool runUntilPageAnswers(AnswerCard& card) {
    bool answered = false;
    card.webView().evaluate("0", [&](const QVariant&) { answered = true; });
    return runUntil([&] { return answered; });
}

}  // namespace qor::testing
