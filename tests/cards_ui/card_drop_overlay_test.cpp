/*
 * Drives the drop overlay through its states over a 400 by 300 parent and checks the label,
 * tooltip, opacity and visibility. A call to show() picks the state; the fade then moves only as
 * the test advances its clock, so a case can stop partway through it.
 */
#include "cards_ui/card_drop_overlay.h"

#include "cards_ui/cards_ui_test_support.h"
#include "settings/ui_strings.h"
#include "support/test_platform.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace qor {
namespace {

class CardDropOverlayTest : public testing::PlatformTest {
protected:
    void SetUp() override {
        testing::cardsApplication();
        parent = std::make_unique<QWidget>();
        parent->resize(400, 300);
        overlay = new CardDropOverlay(parent.get());
        overlay->setGeometry(parent->rect());
        // isVisible() on a child is true only while its parent is shown as well, so the visibility
        // checks depend on this.
        parent->show();
    }
    std::unique_ptr<QWidget> parent;
    // Owned by `parent` through Qt, which deletes it; it must not be deleted here.
    CardDropOverlay* overlay = nullptr;
};

TEST_F(CardDropOverlayTest, EachStateSaysWhatADropWouldDo) {
    struct Case {
        CardDropState state;
        LKey key;
        bool tip;
    };
    // Only the blocked state adds a tooltip to its label.
    const Case cases[] = {
        {CardDropState::ready, LKey::cardDropToAttach, false},
        {CardDropState::readyText, LKey::cardDropToInsert, false},
        {CardDropState::blocked, LKey::cardRestingCantSend, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(UIStrings::t(c.key));
        overlay->show(c.state);
        EXPECT_TRUE(overlay->isVisible());
        // Trimmed because the label may pad its text with spaces; the words themselves must match
        // exactly.
        EXPECT_EQ(overlay->label().text().trimmed().toStdString(), UIStrings::t(c.key));
        EXPECT_EQ(overlay->toolTip().isEmpty(), !c.tip);
        EXPECT_LE(overlay->label().width(), 400 - 24);
        EXPECT_EQ(overlay->label().height(), 26);
    }
    EXPECT_TRUE(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(CardDropOverlayTest, FadesInAndOutOnTheClockAndIgnoresRepeats) {
    overlay->show(CardDropState::ready);
    EXPECT_EQ(overlay->opacity(), 0);
    advance(0.06);
    const double halfway = overlay->opacity();
    EXPECT_GT(halfway, 0);
    overlay->show(CardDropState::ready);  // the same state does not restart the fade
    advance(0.1);
    // 0.06 + 0.1 = 0.16 s have passed since the first show(), enough for the whole fade in.
    EXPECT_EQ(overlay->opacity(), 1);
    overlay->show(CardDropState::hidden);
    // Hiding starts a fade out, so the widget stays visible until the clock has moved on.
    EXPECT_TRUE(overlay->isVisible());
    advance(0.2);
    EXPECT_FALSE(overlay->isVisible());
}

TEST_F(CardDropOverlayTest, ReduceMotionShowsAndHidesAtOnce) {
    // Set before show(). The clock is never advanced in this test, so both changes must be
    // complete when show() returns.
    overlay->reduceMotion = true;
    overlay->show(CardDropState::blocked);
    EXPECT_EQ(overlay->opacity(), 1);
    overlay->show(CardDropState::hidden);
    EXPECT_FALSE(overlay->isVisible());
}

}  // namespace
}  // namespace qor
