#include "cards/answer_card_center.h"

#include "agent/card_reply_hub.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qor {
namespace {

/// A card that loads at once when told to and closes at once.
class FakeCard final : public StackCard {
public:
    FakeCard(AnswerEntry e, double w, std::vector<std::string>& closedLog) : entry(std::move(e)), w(w), log(closedLog) {}

    const AnswerEntry& stackEntry() const override { return entry; }
    void setHandlers(StackCardHandlers h) override { handlers = std::move(h); }
    void setResizeHandler(std::function<void(StackCard&)> r) override { handlers.onResize = std::move(r); }
    std::function<void(StackCard&)> resizeHandler() const override { return handlers.onResize; }
    void setMaxBody(double points) override { maxBody = points; }
    void setAutoClose(double seconds) override { autoClose = seconds; }
    void updateEntry(AnswerEntry e) override {
        entry = std::move(e);
        ++updates;
    }
    void closeCard() override {
        log.push_back(entry.key);
        if (handlers.onClose) handlers.onClose(*this);
    }
    void placeAt(platform::Point p) override { at = p; }
    void fold(bool c) override {
        collapsed = c;
        if (handlers.onResize) handlers.onResize(*this);
    }
    void bringToFront() override {}
    void arrive() override {}
    void restartCountdown() override {}
    void showReplyState(std::optional<CardReplyState> s, bool sel, const std::vector<CardSentItem>&) override {
        state = s;
        selected = sel;
    }
    bool isCollapsed() const override { return collapsed; }
    bool isUserCollapsed() const override { return userCollapsed; }
    void setUserCollapsed(bool c) override { userCollapsed = c; }
    bool isLoaded() const override { return loaded; }
    bool isDisplayed() const override { return displayed; }
    void setDisplayed(bool d) override { displayed = d; }
    bool isExcludedFromStack() const override { return false; }
    void setAssigned(std::optional<double> h) override { assigned = h; }
    std::optional<double> laidHeight() const override { return laid; }
    void setLaidHeight(std::optional<double> h) override { laid = h; }
    double cardNaturalHeight() const override { return 36 + body; }
    double cardTargetHeight() const override {
        if (collapsed) return 36;
        return assigned ? std::min(cardNaturalHeight(), *assigned) : cardNaturalHeight();
    }
    double cardHeight() const override { return laid.value_or(cardTargetHeight()); }
    double cardWidth() const override { return w; }
    std::optional<platform::Point> topLeft() const override { return at; }

    void finishLoading() {
        loaded = true;
        if (handlers.onLoaded) handlers.onLoaded(*this);
    }

    AnswerEntry entry;
    double w;
    std::vector<std::string>& log;
    StackCardHandlers handlers;
    double maxBody = 0, autoClose = 0, body = 200;
    int updates = 0;
    bool collapsed = false, userCollapsed = false, loaded = false, displayed = false, selected = false;
    std::optional<CardReplyState> state;
    std::optional<double> assigned, laid;
    std::optional<platform::Point> at;
};

class FakeScreens final : public CardScreens {
public:
    std::optional<platform::Rect> pointerScreenVisibleFrame() const override { return frame; }
    bool reduceMotion() const override { return true; }
    std::optional<platform::Rect> frame = platform::Rect{0, 0, 1440, 1000};
};

class AnswerCardCenterTest : public testing::PlatformTest {
protected:
    void SetUp() override {
        hub = CardReplyHub::create();
        AnswerCardCenterSettings settings;
        settings.autoCloseSeconds = [] { return 30.0; };
        settings.home = [this] { return home().string(); };
        center = AnswerCardCenter::create(
            [this](AnswerEntry entry, double width, AnswerCardStyle) {
                auto card = std::make_unique<FakeCard>(std::move(entry), width, closedKeys);
                made.push_back(card.get());
                return card;
            },
            screens, hub, settings);
    }

    FakeCard& postAndShow(const std::string& session, const std::string& text) {
        const std::size_t before = made.size();
        center->post(session, "/work/" + (session.empty() ? std::string("x") : session), text, std::nullopt);
        pump();
        if (made.size() > before) made.back()->finishLoading();
        pump();
        return *static_cast<FakeCard*>(center->openCards().front().get());
    }

    FakeScreens screens;
    std::shared_ptr<CardReplyHub> hub;
    std::shared_ptr<AnswerCardCenter> center;
    std::vector<FakeCard*> made;
    std::vector<std::string> closedKeys;
};

TEST_F(AnswerCardCenterTest, BlankAnswersShowNothing) {
    center->post(std::string("s1"), std::nullopt, " \n\r\t ", std::nullopt);
    pump();
    EXPECT_TRUE(center->history().empty());
    EXPECT_TRUE(center->openCards().empty());
}

TEST_F(AnswerCardCenterTest, OpenReplyExpireAndCloseFollowTheSessionsCard) {
    // open: a new session gets a card on top, sized against the screen.
    FakeCard& first = postAndShow("s1", "first answer");
    EXPECT_EQ(first.maxBody, 450);
    EXPECT_EQ(first.autoClose, 30);
    EXPECT_TRUE(first.displayed);
    ASSERT_TRUE(first.at.has_value());
    EXPECT_EQ(first.at->x, 1440 - 12 - 400);
    EXPECT_EQ(first.at->y, 1000 - 12);

    // reply: a newer answer of the same session refreshes that card and brings it to the top.
    FakeCard& other = postAndShow("s2", "other session");
    EXPECT_EQ(center->openCards().front().get(), &other);
    first.userCollapsed = true;
    FakeCard& again = postAndShow("s1", "second answer");
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(first.updates, 1);
    EXPECT_FALSE(first.userCollapsed);
    EXPECT_EQ(first.entry.markdown, "second answer");
    EXPECT_EQ(center->openCards().size(), 2u);
    EXPECT_EQ(center->history().size(), 3u);
    // The second card stands under the first, 10 pt apart.
    EXPECT_EQ(other.at->y, first.at->y - first.cardHeight() - 10);

    // A waiting Stop hook of a session is answered with no reply when its card closes.
    std::optional<std::optional<std::string>> reply;
    ASSERT_TRUE(hub->wait("s2", 600, [&](std::optional<std::string> r) { reply = r; }).has_value());
    // expire: the auto-close (or the user) closes the card.
    other.closeCard();
    pump();
    ASSERT_TRUE(reply.has_value());
    EXPECT_FALSE(reply->has_value());
    EXPECT_EQ(center->openCards().size(), 1u);

    // close: closing every card leaves none, the history stays.
    center->closeAll();
    pump();
    EXPECT_TRUE(center->openCards().empty());
    EXPECT_EQ(center->history().size(), 3u);
}

TEST_F(AnswerCardCenterTest, ASixthSessionClosesTheOldestCard) {
    for (int i = 1; i <= 6; ++i) postAndShow("s" + std::to_string(i), "answer " + std::to_string(i));
    EXPECT_EQ(center->openCards().size(), 5u);
    EXPECT_EQ(closedKeys, (std::vector<std::string>{"s1"}));
}

TEST_F(AnswerCardCenterTest, CardsWithoutASessionAreNeverMerged) {
    center->post(std::string(""), std::string(""), "one", std::nullopt);
    center->post(std::nullopt, std::nullopt, "two", std::nullopt);
    pump();
    EXPECT_EQ(center->openCards().size(), 2u);
}

TEST_F(AnswerCardCenterTest, HistoryKeepsTwentyAndReshowRefreshesTheOpenCard) {
    for (int i = 0; i < 21; ++i) center->post(std::string("s"), std::nullopt, "a" + std::to_string(i), std::nullopt);
    pump();
    const auto history = center->history();
    ASSERT_EQ(history.size(), 20u);
    EXPECT_EQ(history.front().markdown, "a20");
    EXPECT_EQ(history.back().markdown, "a1");
    EXPECT_EQ(center->openCards().size(), 1u);
    center->reshow(history.back().id);
    EXPECT_EQ(center->openCards().front()->stackEntry().markdown, "a1");
    center->reshow("unknown");
    EXPECT_EQ(center->openCards().size(), 1u);
}

TEST_F(AnswerCardCenterTest, ScreenHeightSetsTheBodyLimit) {
    struct Case {
        const char* name;
        double height;
        double maxBody;
    };
    const Case cases[] = {{"1000 pt", 1000, 450}, {"300 pt", 300, 160}, {"1200 pt", 1200, 460}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screens.frame = platform::Rect{0, 0, 1440, c.height};
        FakeCard& card = postAndShow("h" + std::to_string(c.height), "x");
        EXPECT_EQ(card.maxBody, c.maxBody);
    }
}

TEST_F(AnswerCardCenterTest, ReplyStateChangesReachTheSessionsCard) {
    FakeCard& card = postAndShow("s1", "answer");
    ASSERT_TRUE(hub->wait("s1", 600, [](std::optional<std::string>) {}).has_value());
    pump();
    EXPECT_EQ(card.state, CardReplyState::listening);
    hub->select("s1");
    pump();
    EXPECT_TRUE(card.selected);
    card.handlers.onClick(card);
    pump();
    EXPECT_FALSE(card.selected);
}

}  // namespace
}  // namespace qor
