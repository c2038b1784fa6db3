/*
 * Drags real cards by their header, edges and corner handle and checks where the window ends up,
 * what size it takes and what the stack learns of it. The helpers turn one press, a row of moves
 * and a release into mouse events at global positions, while the fixture records the card's
 * callbacks. Two coordinate systems meet here: Qt's points run downwards, the card's screen
 * rectangles upwards, so a drag of 20 down lowers the top edge by 20. Later tests change palette
 * and style, and the last one follows a dragged card through the centre that saves its place.
 */
#include "cards_ui/answer_card_grip.h"

#include "agent/card_reply_hub.h"
#include "cards/answer_card_center.h"
#include "cards/answer_markdown.h"
#include "cards/card_input_focus.h"
#include "cards_ui/answer_card.h"
#include "cards_ui/answer_card_panel.h"
#include "cards_ui/answer_card_web_view.h"
#include "cards_ui/cards_ui_test_support.h"
#include "cards_ui/qt_card_screens.h"
#include "support/test_platform.h"

#include <QApplication>
#include <QColor>
#include <QMouseEvent>
#include <QPalette>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace qor {
namespace {

// Forty paragraphs make the page taller than the body limit the tests set, so the card's height
// comes from that limit and not from the fonts.
AnswerEntry tallEntry() {
    AnswerEntry entry;
    entry.id = "e1";
    entry.key = "session-1";
    entry.project = "velmora";
    std::string html;
    for (int i = 0; i < 40; ++i) html += "<p>줄 " + std::to_string(i) + "</p>";
    entry.markdown = "answer";
    entry.html = html;
    return entry;
}

/// Sends one mouse event to the grip the way the window system would: the grip's own position
/// and the global one.
void send(AnswerCardGrip& grip, QEvent::Type type, QPointF global, Qt::MouseButtons buttons) {
    // The local point is worked out anew for each event, because the grip moves with its window
    // during a drag and the same global point then lies elsewhere in it.
    const QPointF local = grip.mapFromGlobal(global);
    // A move names no button of its own and only reports those held, as Qt does; press and release
    // name the left one.
    QMouseEvent event(type, local, local, global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(&grip, &event);
}

// Makes cards of a known size and place and counts what they report.
class AnswerCardGripTest : public testing::PlatformTest {
protected:
    void SetUp() override { testing::cardsApplication(); }

    /// A card of body 250 standing well inside the screen, 286 points high.
    std::unique_ptr<AnswerCard> card() {
        // The height of 286 is the body limit of 250 and 36 for the header. Screen coordinates run
        // upwards, so maxY() - 60 puts the card's top 60 points below the top of the usable
        // screen.
        const platform::Rect vf = visible();
        auto entry = tallEntry();
        auto made = std::make_unique<AnswerCard>(std::move(entry), 400, AnswerCardStyle{});
        made->reduceMotion = true;
        made->maxBodyHeight = 250;
        const platform::Point at{vf.x + 120, vf.maxY() - 60};
        made->applyFrame(at);
        made->panel().show();
        EXPECT_TRUE(testing::runUntil([&] { return made->pageLoaded(); }));
        // The page's height is known only now, so the card is laid out a second time at the same
        // place.
        made->applyFrame(at);
        // The callbacks are set last, so that nothing reported while the card is built counts as
        // part of a test's drag.
        made->onPlaced = [this](AnswerCard&, const CardGrabZone& zone) { placed.push_back(zone); };
        made->onResize = [this](AnswerCard&) { ++resizes; };
        made->onClick = [this](AnswerCard&) { ++clicks; };
        return made;
    }

    // Asks a card that is never shown for the usable screen area, so the tests use the same bounds
    // as the cards.
    platform::Rect visible() {
        AnswerCard probe(tallEntry(), 400, AnswerCardStyle{});
        return probe.visibleFrame();
    }

    /// Presses at `local` (grip coordinates, y down), moves by each offset (window-system
    /// points, y down) from the press and releases at the last one.
    void drag(AnswerCard& c, QPointF local, const std::vector<QPointF>& offsets) {
        AnswerCardGrip& grip = c.gripView();
        // The start is fixed once in global coordinates. Each offset counts from there and not
        // from the move before, however far the window has travelled in between.
        const QPointF start = grip.mapToGlobal(local);
        send(grip, QEvent::MouseButtonPress, start, Qt::LeftButton);
        QPointF at = start;
        for (const QPointF& offset : offsets) {
            at = start + offset;
            send(grip, QEvent::MouseMove, at, Qt::LeftButton);
        }
        send(grip, QEvent::MouseButtonRelease, at, Qt::NoButton);
    }

    // These add up over all cards of one test; a test with several cases has to clear those it
    // compares.
    std::vector<CardGrabZone> placed;
    int resizes = 0;
    int clicks = 0;
};

TEST_F(AnswerCardGripTest, AHeaderPressIsAClickUntilItTravelsFourPoints) {
    auto c = card();
    const platform::Rect before = c->screenRect();
    const QPoint windowBefore = c->panel().geometry().topLeft();
    // Three points stay under the limit, so the release counts as a click and the window has not
    // moved at all.
    drag(*c, {60, 12}, {{3, 0}});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(c->pinned);
    EXPECT_EQ(c->screenRect(), before);
    EXPECT_TRUE(placed.empty());

    // The move to 2 is still nothing, the one to 4 starts the drag. The card then follows from the
    // press, so it ends 30 to the right and not 26.
    drag(*c, {60, 12}, {{2, 0}, {4, 0}, {30, 20}});
    // A press that became a drag must not end as a click too: the count is still the one from
    // before.
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(c->pinned);
    EXPECT_TRUE(c->excludedFromStack());
    // The window follows the pointer: 30 to the right and 20 down (y up on screen).
    EXPECT_EQ(c->lastTopLeft->x, before.x + 30);
    EXPECT_EQ(c->lastTopLeft->y, before.maxY() - 20);
    // The window's geometry is Qt's and runs downwards, so the same movement adds 20 here.
    EXPECT_EQ(c->panel().geometry().topLeft(), windowBefore + QPoint(30, 20));
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0], CardGrabZone::move());
    EXPECT_EQ(resizes, 0);  // a pinned card stays out of the stack
    EXPECT_FALSE(c->gripView().isPressed());
}

TEST_F(AnswerCardGripTest, AHeaderClickGivesTheReplyFieldTheKeyboardBeforeTheCardsOwnClick) {
    auto c = card();
    c->setInputVisible(true);
    c->setSendable(true);
    std::optional<bool> focusedAtClick;
    // Reads the focus at the moment of the click, as a look afterwards could not tell which came
    // first. The optional stays empty if the click never arrives.
    c->onClick = [&](AnswerCard&) { focusedAtClick = CardInputFocus::shared().isActive(); };
    ASSERT_FALSE(CardInputFocus::shared().isActive());
    drag(*c, {60, 12}, {{1, 0}});
    ASSERT_TRUE(focusedAtClick.has_value());
    EXPECT_TRUE(*focusedAtClick);
    EXPECT_EQ(CardInputFocus::shared().card(), static_cast<CardFocusTarget*>(c.get()));
    EXPECT_TRUE(c->panel().allowsKey());
}

TEST_F(AnswerCardGripTest, ResizingKeepsTheOppositeEdgesWhereTheyWere) {
    // A drag by an edge or the handle, the size it should give and the edges that must not move.
    struct Case {
        const char* name;
        QPointF press;   // grip coordinates (y down) as fractions of the card: -1 means the far edge
        QPointF offset;  // y down
        double width, height;
        const char* fixed;  // which edges stay
    };
    // Widths start at 400 and heights at 286. Pulling the left edge 50 outwards gives 450; pushing
    // it 300 inwards would leave 100, so the minimum of 300 holds. The top edge stops likewise at
    // 160 instead of 86, and the handle adds 20 and 30.
    const Case cases[] = {
        {"left edge, wider", {3, 150}, {-50, 0}, 450, 286, "right+top+bottom"},
        {"top edge, taller", {200, 2}, {0, -40}, 400, 326, "left+right+bottom"},
        {"left edge below the minimum width", {3, 150}, {300, 0}, 300, 286, "right+top+bottom"},
        {"top edge below the minimum height", {200, 2}, {0, 200}, 400, 160, "left+right+bottom"},
        {"the handle", {-10, -10}, {20, 30}, 420, 316, "left+top"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        placed.clear();
        resizes = 0;
        auto made = card();
        const platform::Rect s = made->screenRect();
        ASSERT_EQ(s.height, 286);
        // A negative press counts back from the far side: -10 means 390 across and 276 down on
        // this card.
        const QPointF press(c.press.x() < 0 ? s.width + c.press.x() : c.press.x(),
                            c.press.y() < 0 ? s.height + c.press.y() : c.press.y());
        // The drag goes halfway first, then all the way. Were each move added to the size reached
        // before, the handle would give 430 instead of 420.
        drag(*made, press, {{c.offset.x() / 2, c.offset.y() / 2}, c.offset});
        const platform::Rect r = made->screenRect();
        EXPECT_EQ(r.width, c.width);
        EXPECT_EQ(r.height, c.height);
        const std::string fixed = c.fixed;
        const auto keeps = [&fixed](const char* edge) { return fixed.find(edge) != std::string::npos; };
        if (keeps("left")) {
            EXPECT_EQ(r.minX(), s.minX());
        }
        if (keeps("right")) {
            EXPECT_EQ(r.maxX(), s.maxX());
        }
        if (keeps("top")) {
            EXPECT_EQ(r.maxY(), s.maxY());
        }
        if (keeps("bottom")) {
            EXPECT_EQ(r.minY(), s.minY());
        }
        // The page follows the new size; the card keeps its height and goes back into the stack.
        EXPECT_EQ(made->webView().width(), int(c.width - 16));
        // The height is kept as the card's own, so the next layout does not go back to the height
        // of the body.
        EXPECT_EQ(made->customHeight, c.height);
        EXPECT_FALSE(made->resizing);
        EXPECT_FALSE(made->pinned);
        ASSERT_EQ(placed.size(), 1u);
        EXPECT_EQ(placed[0].kind, CardGrabZone::Kind::resize);
        // The stack hears of the new size once for the whole drag, not for each of the two moves.
        EXPECT_EQ(resizes, 1);
    }
}

TEST_F(AnswerCardGripTest, AMovedCardKeepsSixtyPointsAndItsHeaderOnTheScreen) {
    struct Case {
        const char* name;
        QPointF offset;  // y down
        // The card's left edge and its top edge, the latter in screen coordinates that run
        // upwards.
        double x, top;   // NAN: unchanged
    };
    const platform::Rect vf = visible();
    const double w = 400;
    // To the left, 60 of the 400 points stay on the screen, hence minX - 400 + 60. Upwards the top
    // stops at the screen's own top, and downwards it stops 36 above the bottom, the height of the
    // header.
    const Case cases[] = {
        {"far left", {-5000, 0}, vf.minX() - w + 60, NAN},
        {"far right", {5000, 0}, vf.maxX() - 60, NAN},
        {"far up", {0, -5000}, NAN, vf.maxY()},
        {"far down", {0, 5000}, NAN, vf.minY() + 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto made = card();
        const platform::Rect s = made->screenRect();
        // The first step only gets the drag past the click limit. As offsets count from the press,
        // its 10 points down are gone again in the sideways cases.
        drag(*made, {60, 12}, {{0, 10}, c.offset});
        // NAN is not equal even to itself, so "unchanged" has to be asked with isnan.
        EXPECT_EQ(made->lastTopLeft->x, std::isnan(c.x) ? s.minX() : c.x);
        EXPECT_EQ(made->lastTopLeft->y, std::isnan(c.top) ? s.maxY() : c.top);
    }
}

TEST_F(AnswerCardGripTest, GrabbingASqueezedCardKeepsItsSqueezedHeight) {
    auto c = card();
    // Stands for the stack giving the card less room than its 286 points.
    c->assigned = 150;
    c->applyFrame(*c->lastTopLeft);
    ASSERT_EQ(c->height(), 150);
    // Taking hold must not let the card spring back to full height under the pointer: the 150
    // becomes its own height and the stack's share is dropped.
    drag(*c, {60, 12}, {{0, 10}});
    EXPECT_EQ(c->customHeight, 150);
    EXPECT_EQ(c->height(), 150);
    EXPECT_FALSE(c->assigned.has_value());
}

TEST_F(AnswerCardGripTest, ACollapsedCardMovesButDoesNotResize) {
    auto c = card();
    c->setCollapsed(true);
    c->applyFrame(*c->lastTopLeft);
    AnswerCardGrip& grip = c->gripView();
    EXPECT_FALSE(grip.isResizable());
    EXPECT_FALSE(grip.showsHandle());
    // The header's left end moves the card instead of resizing it.
    EXPECT_EQ(grip.zone({2, 18}), CardGrabZone::move());
    EXPECT_EQ(AnswerCardGripModel::cursor(grip.zone({2, 18}), false), CardCursor::openHand);
    const platform::Rect s = c->screenRect();
    // On an open card a pull at the left edge changes the width; here the same width moves 40 to
    // the left.
    drag(*c, {2, 18}, {{-40, 0}});
    EXPECT_TRUE(c->pinned);
    EXPECT_EQ(c->screenRect().width, s.width);
    EXPECT_EQ(c->screenRect().minX(), s.minX() - 40);
}

TEST_F(AnswerCardGripTest, TheGripTakesThePointerOnlyWhereItGrabsSomething) {
    auto c = card();
    QWidget& root = c->background();
    AnswerCardGrip* grip = &c->gripView();
    // The close button is the last of the header's buttons.
    const QToolButton* close = c->headerButtons().back();
    // childAt gives the topmost widget that takes the pointer at a point. The grip lies over the
    // card, so it has to leave out the buttons and the text or they could not be clicked.
    EXPECT_EQ(root.childAt(close->geometry().center()), close);
    EXPECT_EQ(root.childAt(QPoint(60, 12)), grip);                      // the header
    EXPECT_EQ(root.childAt(QPoint(3, 150)), grip);                      // the left edge
    EXPECT_EQ(root.childAt(QPoint(int(c->width) - 10, 286 - 10)), grip);  // the handle
    QWidget* body = root.childAt(QPoint(200, 150));
    EXPECT_NE(body, grip);
    // The web view may have a widget of its own inside that takes the pointer, so a descendant
    // counts as well.
    EXPECT_TRUE(body == &c->webView() || c->webView().isAncestorOf(body));
}

TEST_F(AnswerCardGripTest, TheHandleLightsUpUnderThePointerAndHidesOnANarrowGrip) {
    // A grip without a card, so only its own size decides about the handle.
    AnswerCardGrip grip(nullptr);
    grip.resize(300, 200);
    EXPECT_TRUE(grip.showsHandle());
    EXPECT_EQ(grip.handleOpacity(), 0.28);
    // The pointer is 10 points from both far edges and no button is held, so this is hovering and
    // not a drag.
    QMouseEvent over(QEvent::MouseMove, QPointF(290, 190), QPointF(290, 190), QPointF(290, 190), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&grip, &over);
    EXPECT_TRUE(grip.isHandleHot());
    EXPECT_EQ(grip.handleOpacity(), 0.75);
    EXPECT_EQ(grip.cursor().shape(), Qt::SizeFDiagCursor);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&grip, &leave);
    EXPECT_FALSE(grip.isHandleHot());
    // A width of 30 leaves no room for the handle, whatever the height.
    grip.resize(30, 200);
    EXPECT_FALSE(grip.showsHandle());
}

TEST_F(AnswerCardGripTest, UnpinningTakesTheCardBackAtTheDefaultWidth) {
    auto c = card();
    drag(*c, {60, 12}, {{40, 0}});
    // The first drag pins the card; this one takes the right edge, 3 points inside it, and widens
    // 400 to 500. A card pinned before a resize stays pinned after it.
    drag(*c, {c->width - 3, 150}, {{100, 0}});
    ASSERT_TRUE(c->pinned);
    ASSERT_EQ(c->width, 500);
    c->unpin(400);
    EXPECT_FALSE(c->pinned);
    EXPECT_FALSE(c->customHeight.has_value());
    EXPECT_EQ(c->width, 400);
    // The page is 16 points narrower than its card, so it has to shrink along with it.
    EXPECT_EQ(c->webView().width(), 384);
    // A card already at the default width keeps its page as it is.
    const double body = c->bodyHeight();
    // No wait comes before the checks: if the page were loaded again, it would not be ready here.
    c->unpin(400);
    EXPECT_TRUE(c->pageLoaded());
    EXPECT_EQ(c->bodyHeight(), body);
}

TEST_F(AnswerCardGripTest, TheAutomaticThemesChromeFollowsTheSystemAppearance) {
    auto c = card();
    ASSERT_EQ(c->cardStyle().theme, AnswerCardTheme::automatic);
    EXPECT_FALSE(c->background().dark);
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x1e, 0x1e, 0x20));
    dark.setColor(QPalette::WindowText, QColor(0xf2, 0xf2, 0xf4));
    QApplication::setPalette(dark);
    // Lets the change of palette reach the widgets before they are asked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(c->background().dark);
    EXPECT_TRUE(c->gripView().dark);
    // The page's text takes the dark palette with it, whatever the web engine itself prefers.
    const auto textColour = [&] {
        // Each call asks the page afresh, because the colour changes some time after the palette
        // and one early answer would be the old one.
        std::optional<QVariant> colour;
        c->webView().evaluate("getComputedStyle(document.body).color", [&](const QVariant& v) { colour = v; });
        EXPECT_TRUE(testing::runUntil([&] { return colour.has_value(); }));
        return colour.value_or(QVariant()).toString().toStdString();
    };
    // The numbers 242, 242 and 244 are 0xf2, 0xf2 and 0xf4, the same as the window text colour set
    // above.
    ASSERT_TRUE(testing::runUntil([&] { return textColour() == "rgb(242, 242, 244)"; }));

    // A theme of its own stays as it is whatever the system shows.
    AnswerCardStyle lightTheme;
    lightTheme.theme = AnswerCardTheme::light;
    c->applyStyle(lightTheme, false);
    EXPECT_FALSE(c->background().dark);

    c->applyStyle(AnswerCardStyle{}, false);
    EXPECT_TRUE(c->background().dark);
    // The palette belongs to the whole application, so putting the light one back checks the way
    // back and also keeps the dark one from later tests.
    QApplication::setPalette(light);
    QCoreApplication::processEvents();
    EXPECT_FALSE(c->background().dark);
    EXPECT_TRUE(testing::runUntil([&] { return textColour() == "rgb(29, 29, 31)"; }));
}

TEST_F(AnswerCardGripTest, AppliedStyleRemeasuresTheLoadedPage) {
    AnswerEntry entry = tallEntry();
    // A long unbroken word and a sentence that wraps: at a larger size the text needs more lines,
    // which makes the body taller.
    entry.html = "<p>" + std::string(40, 'x') + " 한국어 문장이 여러 줄로 이어집니다 한국어 문장이 여러 줄로 "
                 "이어집니다</p>";
    auto c = testing::loadedCard(std::move(entry));
    int resized = 0;
    // Set once the card has loaded, so only the size change caused by the style is counted.
    c->onResize = [&](AnswerCard&) { ++resized; };
    const double before = c->bodyHeight();
    AnswerCardStyle big;
    big.fontSize = 20;
    big.theme = AnswerCardTheme::dark;
    big.opacity = 0.8;
    c->applyStyle(big, true);
    // The page is measured again in the event loop, so the new height may be read only after the
    // card has reported it.
    ASSERT_TRUE(testing::runUntil([&] { return resized > 0; }));
    EXPECT_GT(c->bodyHeight(), before);
    EXPECT_TRUE(c->background().dark);
    EXPECT_EQ(c->background().fillAlpha, 0.8);
}

TEST_F(AnswerCardGripTest, AMovedCardLeavesTheStackAndItsPlaceIsSavedUntilTheReset) {
    QtCardScreens screens;
    screens.reduceMotionOn = true;
    // Plays the part of the stored setting: the centre reads it through one function, writes it
    // through the other, and an empty value means that no place is saved.
    std::optional<AnswerCardPlacement> saved;
    AnswerCardCenterSettings settings;
    settings.placement = [&] { return saved; };
    settings.savePlacement = [&](std::optional<AnswerCardPlacement> p) { saved = p; };
    auto center = AnswerCardCenter::create(
        [](AnswerEntry e, double width, AnswerCardStyle style) -> std::unique_ptr<StackCard> {
            auto made = std::make_unique<AnswerCard>(std::move(e), width, style);
            made->reduceMotion = true;
            return made;
        },
        screens, CardReplyHub::create(), settings);
    center->post(std::string("s1"), std::string("/work/one"), "첫 답변", std::nullopt);
    center->post(std::string("s2"), std::string("/work/two"), "둘째 답변", std::nullopt);
    // Both cards must be on the screen first, since the casts and positions below rely on there
    // being two.
    ASSERT_TRUE(testing::runUntil([&] {
        return center->openCards().size() == 2 && center->openCards()[0]->isDisplayed() &&
               center->openCards()[1]->isDisplayed();
    }));
    auto& top = static_cast<AnswerCard&>(*center->openCards()[0]);
    auto& below = static_cast<AnswerCard&>(*center->openCards()[1]);
    const platform::Rect vf = *screens.pointerScreenVisibleFrame();
    // The stack starts 12 points below the top of the usable area, and the same margin is kept on
    // the right.
    const double stackTop = vf.maxY() - 12;
    ASSERT_EQ(top.lastTopLeft->y, stackTop);

    // The card ends 100 to the left and 50 down from where it was; the first move only starts the
    // drag.
    drag(top, {60, 12}, {{-40, 0}, {-100, 50}});
    EXPECT_TRUE(top.pinned);
    ASSERT_TRUE(saved.has_value());
    const platform::Rect r = top.screenRect();
    // The place is saved as fractions of the usable area, the height measured up from its bottom
    // to the card's top edge. In an area of 1440 by 800 starting at zero, the left edge at 928
    // gives about 0.644 and the top at 738 gives 0.9225.
    EXPECT_DOUBLE_EQ(saved->relX, (r.minX() - vf.minX()) / vf.width);
    EXPECT_DOUBLE_EQ(saved->relY, (r.maxY() - vf.minY()) / vf.height);
    EXPECT_EQ(saved->width, 400);
    // The stack is anchored at the saved place now; the pinned card keeps its own.
    center->relayout();
    // A pinned card takes no room in the stack, so the other one starts at the very same corner.
    EXPECT_EQ(below.lastTopLeft->x, r.minX());
    EXPECT_EQ(below.lastTopLeft->y, r.maxY());
    EXPECT_EQ(top.lastTopLeft->y, r.maxY());

    // Forgets the saved place, unpins the card and lays the stack out again by itself, back in the
    // top right corner with its 12 points of margin.
    center->resetPlacement();
    EXPECT_FALSE(saved.has_value());
    EXPECT_FALSE(top.pinned);
    EXPECT_EQ(top.lastTopLeft->x, vf.maxX() - 12 - 400);
    EXPECT_EQ(top.lastTopLeft->y, stackTop);
}

}  // namespace
}  // namespace qor
