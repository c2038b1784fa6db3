// The new-messages pill on a real card: raised by the live section when the agent starts
// working while the user reads further up, drawn over the page, and scrolling to the end on a
// click.
#include "cards_ui/card_new_pill.h"

#include "cards/card_live_section.h"
#include "cards_ui/answer_card_web_view.h"
#include "cards_ui/card_reply_fx_view.h"
#include "cards_ui/cards_ui_test_support.h"
#include "settings/ui_strings.h"
#include "support/test_platform.h"
#include "ui/png_render.h"

#include <QImage>
#include <QLabel>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace qor {
namespace {

class CardNewPillTest : public testing::PlatformTest {
protected:
    void SetUp() override { testing::cardsApplication(); }

    double evaluatedNumber(AnswerCard& card, const std::string& script) {
        std::optional<QVariant> result;
        card.webView().evaluate(script, [&](const QVariant& v) { result = v; });
        EXPECT_TRUE(testing::runUntil([&] { return result.has_value(); }));
        return result.value_or(QVariant()).toDouble();
    }
};

TEST_F(CardNewPillTest, WorkBelowTheReadPartRaisesThePillAndItsClickScrollsToTheEnd) {
    std::string html;
    for (int i = 0; i < 60; ++i) html += "<p>줄 " + std::to_string(i) + "</p>";
    auto card = testing::loadedCard(testing::entryWithHTML(html), 400, {100, 900});
    CardNewPill& pill = card->newMessagesPill();
    EXPECT_TRUE(pill.isHidden());

    // The user reads the top; the agent starts working (the typing indicator is added below).
    evaluatedNumber(*card, "window.scrollTo(0, 0); 0");
    card->live().setLive({}, /*working=*/true);
    ASSERT_TRUE(testing::runUntil([&] { return card->live().isNewPillShown(); }));
    EXPECT_FALSE(pill.isHidden());
    EXPECT_EQ(pill.label().text().toStdString(), UIStrings::t(LKey::cardNewMessages) + " \xE2\x86\x93");
    // Centred, 22 points high, its bottom 8 points above the page's bottom edge.
    const QRect body = card->webView().geometry();
    EXPECT_EQ(pill.height(), 22);
    EXPECT_NEAR(pill.geometry().center().x(), card->background().width() / 2.0, 1);
    EXPECT_EQ(pill.geometry().bottom() + 1, body.y() + body.height() - 8);
    EXPECT_GT(pill.width(), pill.label().sizeHint().width());

    ASSERT_TRUE(testing::runUntilPageDrawn(*card)) << "the page was never drawn";
    const QImage image = ui::PNGRender::grab(card->panel());
    if (const char* dir = std::getenv("QOR_CARD_PNG_DIR")) {
        image.save(QString::fromStdString(std::string(dir) + "/card_new_pill.png"));
    }
    // The pill is drawn over the page in the accent colour.
    const QPoint inPanel = pill.mapTo(&card->panel(), QPoint(4, pill.height() / 2));
    EXPECT_EQ(image.pixelColor(inPanel * image.devicePixelRatio()).rgb(), CardFXColours::accent(false).rgb());

    // A click scrolls to the end and hides the pill.
    const QPointF at(pill.width() / 2.0, pill.height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, pill.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&pill, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, pill.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(&pill, &release);
    EXPECT_FALSE(card->live().isNewPillShown());
    EXPECT_TRUE(pill.isHidden());
    ASSERT_TRUE(testing::runUntil([&] {
        return evaluatedNumber(*card, "window.scrollY + window.innerHeight >= document.documentElement.scrollHeight - 2 ? 1 : 0") == 1;
    }));

    // Folded, the pill stays hidden even when asked for.
    card->setCollapsed(true);
    card->live().setNewPill(true);
    EXPECT_TRUE(pill.isHidden());
}

}  // namespace
}  // namespace qor
