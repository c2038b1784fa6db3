#include "cards_ui/answer_card_hover_view.h"

#include "agent/card_reply_hub.h"
#include "cards/answer_card_center.h"
#include "cards_ui/answer_card.h"
#include "cards_ui/answer_card_panel.h"
#include "cards_ui/cards_ui_test_support.h"
#include "cards_ui/qt_card_screens.h"
#include "support/test_platform.h"
#include "ui/png_render.h"

#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace qor {
namespace {

/// A card-sized window holding one hover view, with the pointer and the lock under the test's
/// control. Screen points are the window's offset plus the view point.
struct HoverCard {
    explicit HoverCard(double offsetX) : offset(offsetX) {
        host.resize(400, 300);
        view = new AnswerCardHoverView(&host);
        view->setGeometry(0, 0, 400, 300);
        view->eligible = [this] { return eligible; };
        view->onListen = [this] {
            ++listens;
            if (onListenAlso) onListenAlso();
        };
        view->onRelease = [this] { ++releases; };
        host.show();
    }
    platform::Point screen(platform::Point p) const { return {p.x + offset, p.y}; }

    QWidget host;
    AnswerCardHoverView* view = nullptr;
    double offset = 0;
    bool eligible = true;
    int listens = 0;
    int releases = 0;
    std::function<void()> onListenAlso;
};

class AnswerCardHoverViewTest : public testing::PlatformTest {
protected:
    void SetUp() override {
        testing::cardsApplication();
        HoverListenLock& lock = HoverListenLock::shared();
        lock.owner.reset();
        lock.anchor = {};
        lock.speaking = [this] { return speaking; };
        lock.mouseLocation = [this] { return pointer; };
    }
    void TearDown() override {
        HoverListenLock& lock = HoverListenLock::shared();
        lock.speaking = [] { return false; };
        lock.mouseLocation = nullptr;
    }

    /// The pointer moves to `p` inside `card`'s view.
    void moveTo(HoverCard& card, platform::Point p) {
        pointer = card.screen(p);
        card.view->pointerMoved(p);
    }
    /// The pointer leaves `card`'s window for a place far away.
    void leave(HoverCard& card) {
        pointer = {-500, -500};
        card.view->pointerLeft();
    }

    platform::Point pointer;
    bool speaking = false;
};

TEST_F(AnswerCardHoverViewTest, RestingInTheBodyListensAfterTheDwell) {
    HoverCard card(0);
    moveTo(card, {200, 150});
    EXPECT_TRUE(card.view->isLinkRunning());
    advance(0.42);
    EXPECT_EQ(card.listens, 0);
    EXPECT_GT(card.view->model().charge, 0.85);
    advance(0.05);
    EXPECT_EQ(card.listens, 1);
    EXPECT_TRUE(card.view->model().listening);
    EXPECT_TRUE(HoverListenLock::shared().hasOwner());
    advance(1);
    EXPECT_EQ(card.listens, 1);

    leave(card);
    EXPECT_EQ(card.releases, 1);
    EXPECT_FALSE(HoverListenLock::shared().hasOwner());
    // The dots drain back into the centre in 0.3 s; then the display link stops by itself.
    advance(0.35);
    EXPECT_EQ(card.view->model().charge, 0);
    EXPECT_FALSE(card.view->isLinkRunning());
}

TEST_F(AnswerCardHoverViewTest, LeavingBeforeTheDwellStartsNothing) {
    HoverCard card(0);
    moveTo(card, {200, 150});
    advance(0.3);
    leave(card);
    advance(0.1);
    EXPECT_GT(card.view->model().charge, 0);  // still draining
    advance(0.2);
    EXPECT_EQ(card.view->model().charge, 0);
    advance(1);
    EXPECT_EQ(card.listens, 0);
    EXPECT_EQ(card.releases, 0);
    EXPECT_FALSE(card.view->isLinkRunning());
}

TEST_F(AnswerCardHoverViewTest, TheHeaderTheReplyStripAndTheGripDoNotCharge) {
    struct Case {
        const char* name;
        platform::Point point;
    };
    const Case cases[] = {
        {"the 36-point header", {200, 300 - 20}},
        {"the reply field strip", {200, 40}},
        {"a resize edge of the grip", {396, 150}},
        {"outside the view", {200, -5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HoverCard card(0);
        card.view->excludeBottom = [] { return 60.0; };
        card.view->gripClaims = [](platform::Point p) { return p.x >= 392; };
        moveTo(card, c.point);
        advance(1);
        EXPECT_EQ(card.view->model().charge, 0);
        EXPECT_EQ(card.listens, 0);
        EXPECT_FALSE(card.view->isLinkRunning());
        // Just inside the body it charges.
        moveTo(card, {200, 61});
        advance(0.5);
        EXPECT_EQ(card.listens, 1);
        leave(card);
    }
}

TEST_F(AnswerCardHoverViewTest, ASmallWobbleOrAnUtteranceKeepsTheCardListening) {
    HoverCard card(0);
    moveTo(card, {200, 250});
    advance(0.5);
    ASSERT_EQ(card.listens, 1);

    // 20 points up, into the header: out of the body but within 24 points of the anchor.
    moveTo(card, {200, 270});
    advance(0.5);
    EXPECT_TRUE(card.view->isHeld());
    EXPECT_TRUE(card.view->model().listening);
    EXPECT_TRUE(card.view->isLinkRunning());
    EXPECT_EQ(card.releases, 0);
    // Farther: released.
    moveTo(card, {200, 290});
    EXPECT_EQ(card.releases, 1);
    EXPECT_FALSE(card.view->model().listening);

    // While the user speaks to the card it is not released by leaving at all.
    moveTo(card, {200, 150});
    advance(0.5);
    ASSERT_EQ(card.listens, 2);
    speaking = true;
    leave(card);
    advance(2);
    EXPECT_EQ(card.releases, 1);
    EXPECT_TRUE(card.view->isHeld());
    speaking = false;
    advance(0.05);
    EXPECT_EQ(card.releases, 2);
}

TEST_F(AnswerCardHoverViewTest, ASecondCardTakesOverOnlyAfterThePointerMoves) {
    HoverCard first(0), second(0);  // the second card comes up over the first
    moveTo(first, {200, 150});
    advance(0.5);
    ASSERT_EQ(first.listens, 1);
    // Selecting the second card's session deselects the first, as the card centre does.
    second.onListenAlso = [&] { first.view->sync(false, false); };

    // Under the still pointer the second card cannot take the lock; the first holds on.
    first.view->pointerLeft();
    second.view->pointerMoved({200, 150});
    advance(1);
    EXPECT_EQ(second.view->model().charge, 0);
    EXPECT_TRUE(first.view->isHeld());
    // While the user speaks, moving does not help either.
    speaking = true;
    moveTo(second, {210, 150});
    advance(1);
    EXPECT_EQ(second.listens, 0);
    speaking = false;
    moveTo(second, {211, 150});
    advance(0.5);
    EXPECT_EQ(second.listens, 1);
    EXPECT_FALSE(first.view->model().listening);
    EXPECT_TRUE(second.view->model().listening);
    EXPECT_EQ(first.releases, 0);
}

TEST_F(AnswerCardHoverViewTest, ReduceMotionListensAtOnceAndStopsTheLink) {
    HoverCard card(0);
    card.view->reduceMotion = [] { return true; };
    moveTo(card, {200, 150});
    EXPECT_EQ(card.listens, 1);
    EXPECT_EQ(card.view->model().cx, 200);
    // The pointer event starts the link; its first frame stops it again.
    advance(0.02);
    EXPECT_FALSE(card.view->isLinkRunning());
    card.view->voiceLevel(0.5f);
    EXPECT_FALSE(card.view->isLinkRunning());
    EXPECT_EQ(card.view->drawnLevel(), 0);
}

TEST_F(AnswerCardHoverViewTest, SelectionChangesFromTheCardCentre) {
    HoverCard card(0);
    moveTo(card, {200, 150});
    advance(0.5);
    ASSERT_EQ(card.listens, 1);

    // A reply went out: listening ends and comes back 0.3 s later under the resting pointer.
    card.view->sync(false, true);
    EXPECT_FALSE(card.view->model().listening);
    advance(0.25);
    EXPECT_EQ(card.listens, 1);
    advance(0.1);
    EXPECT_EQ(card.listens, 2);

    // Another card was clicked: suppressed until the pointer leaves and comes back.
    card.view->sync(false, false);
    advance(2);
    EXPECT_EQ(card.listens, 2);
    EXPECT_EQ(card.releases, 0);
    leave(card);
    moveTo(card, {200, 150});
    advance(0.5);
    EXPECT_EQ(card.listens, 3);
    leave(card);

    // A click selects the card under the pointer: it shows as listening without a dwell.
    moveTo(card, {200, 150});
    advance(0.1);
    card.view->sync(true, false);
    EXPECT_TRUE(card.view->model().listening);
    EXPECT_EQ(card.view->model().charge, 1);
    EXPECT_TRUE(HoverListenLock::shared().hasOwner());
}

TEST_F(AnswerCardHoverViewTest, TheMicrophoneLevelPulsesAndDiesDown) {
    HoverCard card(0);
    moveTo(card, {200, 150});
    advance(0.5);
    card.view->voiceLevel(0.01f);
    EXPECT_NEAR(card.view->levelGoal(), 0.4, 1e-6);
    card.view->voiceLevel(0.25f);
    EXPECT_EQ(card.view->levelGoal(), 1);
    advance(0.1);
    EXPECT_GT(card.view->drawnLevel(), 0.5);
    advance(0.1);  // no level for more than 0.15 s
    EXPECT_EQ(card.view->levelGoal(), 0);
    advance(1);
    EXPECT_LT(card.view->drawnLevel(), 0.01);
}

TEST_F(AnswerCardHoverViewTest, AnIneligibleCardNeverCharges) {
    HoverCard card(0);
    card.eligible = false;
    moveTo(card, {200, 150});
    advance(1);
    EXPECT_EQ(card.view->model().charge, 0);
    EXPECT_EQ(card.listens, 0);
}

TEST_F(AnswerCardHoverViewTest, PointerEventsOfTheCardWindowReachTheView) {
    HoverCard card(0);
    pointer = card.screen({100, 200});
    // A move over any widget of the window, in window-system coordinates (y down).
    QWidget child(&card.host);
    child.setGeometry(50, 50, 200, 200);
    child.show();
    QMouseEvent move(QEvent::MouseMove, QPointF(50, 50), child.mapToGlobal(QPointF(50, 50)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&child, &move);
    EXPECT_TRUE(card.view->model().inside);
    EXPECT_NEAR(card.view->model().tx, 100, 0.5);
    EXPECT_NEAR(card.view->model().ty, 300 - 100, 0.5);
    QEvent leaveEvent(QEvent::Leave);
    QCoreApplication::sendEvent(&card.host, &leaveEvent);
    EXPECT_FALSE(card.view->model().inside);
}

TEST_F(AnswerCardHoverViewTest, ListeningSelectsTheSessionAndLeavingDeselectsIt) {
    QtCardScreens screens;
    screens.reduceMotionOn = true;
    auto hub = CardReplyHub::create();
    bool hoverOn = true;
    AnswerCardCenterSettings settings;
    settings.hoverListen = [&] { return hoverOn; };
    auto center = AnswerCardCenter::create(
        [](AnswerEntry entry, double width, AnswerCardStyle style) -> std::unique_ptr<StackCard> {
            auto card = std::make_unique<AnswerCard>(std::move(entry), width, style);
            card->reduceMotion = true;
            return card;
        },
        screens, hub, settings);
    center->post(std::string("s1"), std::string("/work/velmora"), "답변입니다.", std::nullopt);
    ASSERT_TRUE(testing::runUntil([&] { return !center->openCards().empty() && center->openCards()[0]->isDisplayed(); }));
    auto& card = static_cast<AnswerCard&>(*center->openCards()[0]);
    card.hover().reduceMotion = [] { return false; };
    const double h = card.hover().height();
    const platform::Point body{150, h / 2};

    // A resting session cannot take a reply: the pointer does not charge its card.
    pointer = body;
    card.hover().pointerMoved(body);
    advance(1);
    EXPECT_EQ(card.hover().model().charge, 0);
    card.hover().pointerLeft();

    // The agent waits for a reply: resting on the card selects its session.
    std::optional<std::optional<std::string>> answered;
    ASSERT_TRUE(hub->wait("s1", 600, [&](std::optional<std::string> text) { answered = text; }));
    pump();
    ASSERT_EQ(card.shownReplyState(), CardReplyState::listening);
    card.hover().pointerMoved(body);
    advance(0.5);
    EXPECT_EQ(hub->selectedKey(), "s1");
    pump();
    EXPECT_TRUE(card.hover().model().listening);

    // While an utterance goes to the card, the lock reports the user speaking.
    EXPECT_FALSE(HoverListenLock::shared().speaking());
    ASSERT_EQ(hub->armForUtterance(), "s1");
    EXPECT_TRUE(HoverListenLock::shared().speaking());
    EXPECT_TRUE(hub->offer("네, 그렇게 해 주세요"));
    pump();
    EXPECT_EQ(answered, std::optional<std::string>("네, 그렇게 해 주세요"));
    EXPECT_FALSE(HoverListenLock::shared().speaking());

    // The reply went out: the session works now, and the card listens again under the pointer.
    advance(0.4);
    EXPECT_EQ(hub->selectedKey(), "s1");
    EXPECT_TRUE(card.hover().model().listening);
    pointer = {-500, -500};
    card.hover().pointerLeft();
    pump();
    EXPECT_EQ(hub->selectedKey(), std::nullopt);

    // With hover to listen off nothing charges.
    hoverOn = false;
    pointer = body;
    card.hover().pointerMoved(body);
    advance(1);
    EXPECT_EQ(card.hover().model().charge, 0);
    EXPECT_EQ(hub->selectedKey(), std::nullopt);
}

TEST_F(AnswerCardHoverViewTest, ACardsResizeEdgesAndReplyStripDoNotCharge) {
    AnswerEntry entry;
    entry.id = "e1";
    entry.key = "session-1";
    entry.html = "<p>body</p><p>more body</p><p>and more</p>";
    auto card = testing::loadedCard(entry);
    AnswerCardHoverView& view = card->hover();
    const double w = view.width(), h = view.height();
    ASSERT_GT(h, 60);
    EXPECT_FALSE(view.inBody({w - 1, h / 2}));  // the right resize edge
    EXPECT_FALSE(view.inBody({1, h / 2}));      // the left one
    EXPECT_FALSE(view.inBody({w / 2, h - 10}));  // the header
    EXPECT_TRUE(view.inBody({w / 2, h / 2}));
    card->setInputVisible(true);  // the reply strip's height comes from the card
    EXPECT_GT(card->inputHeight(), 0);
    EXPECT_EQ(view.excludeBottom(), card->inputHeight());
}

TEST_F(AnswerCardHoverViewTest, RendersTheChargingSpiralOverACard) {
    AnswerEntry entry;
    entry.id = "e1";
    entry.key = "session-1";
    entry.project = "velmora";
    entry.html = "<p>포인터를 카드 위에 잠시 두면 이 카드가 음성 답장을 받습니다.</p><p>Rest the pointer to listen.</p>";
    AnswerCard card(entry, 400, AnswerCardStyle{});
    card.reduceMotion = true;
    card.applyFrame({100, 800});
    card.panel().show();
    ASSERT_TRUE(testing::runUntil([&] { return card.pageLoaded(); }));
    card.applyFrame({100, 800});
    card.hover().eligible = [] { return true; };
    card.hover().reduceMotion = [] { return false; };
    const double h = card.hover().height();
    pointer = {150, h / 2};
    card.hover().pointerMoved({150, h / 2 - 10});
    advance(0.3);
    ASSERT_TRUE(testing::runUntilPageDrawn(card)) << "the page was never drawn";
    const auto path = home() / "answer_card_hover.png";
    ASSERT_TRUE(ui::PNGRender::write(card.panel(), path));
    if (const char* keep = std::getenv("QOR_CARD_HOVER_PNG")) {
        ASSERT_TRUE(ui::PNGRender::write(card.panel(), keep));
    }
}

}  // namespace
}  // namespace qor
