/*
 * Drives an answer card center from post to close with a fake card, fake screens and a real reply
 * hub, and checks what reaches the cards, the history and the saved placement. The fixture hands
 * the center a factory and settings that read the fixture's own fields, so a test can change a
 * value midway and see it picked up. Posts, voice updates and reply state changes take effect when
 * the main queue is pumped, so expectations on them follow a pump(). The center owns the cards.
 * Tests look at them through raw pointers that hold only while a card is open; closed cards are
 * checked through the log of their keys.
 */
#include "cards/answer_card_center.h"

#include "agent/card_reply_hub.h"
#include "cards/fake_card_screens.h"
#include "support/log_capture.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace qor {
namespace {

/// A card that loads at once when told to and closes at once.
class FakeCard final : public StackCard {
public:
    // The log is the fixture's list, kept by reference, so the key of a closed card can still be
    // read when the card itself is gone.
    FakeCard(AnswerEntry e, double w, std::vector<std::string>& closedLog) : entry(std::move(e)), w(w), log(closedLog) {}

    const AnswerEntry& stackEntry() const override { return entry; }
    void setHandlers(StackCardHandlers h) override { handlers = std::move(h); }
    // Replaces only the resize member of the handlers given to setHandlers. The two setters write
    // the same field, so the later call wins.
    void setResizeHandler(std::function<void(StackCard&)> r) override { handlers.onResize = std::move(r); }
    std::function<void(StackCard&)> resizeHandler() const override { return handlers.onResize; }
    void setMaxBody(double points) override { maxBody = points; }
    void setAutoClose(double seconds) override { autoClose = seconds; }
    void updateEntry(AnswerEntry e) override {
        entry = std::move(e);
        ++updates;
    }
    // Logs first and calls the handler last: the card's owner may drop it in onClose, so nothing
    // of the card may be touched after that call.
    void closeCard() override {
        log.push_back(entry.key);
        if (handlers.onClose) handlers.onClose(*this);
    }
    void placeAt(platform::Point p) override { at = p; }
    // Reports the new size synchronously, after the flag is set, so a handler that asks for the
    // target height already gets the folded 36.
    void fold(bool c) override {
        collapsed = c;
        if (handlers.onResize) handlers.onResize(*this);
    }
    void bringToFront() override {}
    void arrive() override {}
    void restartCountdown() override {}
    // The list of sent items is not recorded here; tests that care about it ask the hub through
    // sentItems.
    void showReplyState(std::optional<CardReplyState> s, bool sel, const std::vector<CardSentItem>&,
                        bool hookOnly) override {
        state = s;
        selected = sel;
        repliesThroughHookOnly = hookOnly;
    }
    bool isCollapsed() const override { return collapsed; }
    bool isUserCollapsed() const override { return userCollapsed; }
    void setUserCollapsed(bool c) override { userCollapsed = c; }
    bool isLoaded() const override { return loaded; }
    bool isDisplayed() const override { return displayed; }
    void setDisplayed(bool d) override { displayed = d; }
    // Every fake takes part in the stack, so the position and the count of the cards can be
    // checked without exceptions.
    bool isExcludedFromStack() const override { return false; }
    void setAssigned(std::optional<double> h) override { assigned = h; }
    std::optional<double> laidHeight() const override { return laid; }
    void setLaidHeight(std::optional<double> h) override { laid = h; }
    // A header of 36 plus the body: 236 with the default body of 200.
    double cardNaturalHeight() const override { return 36 + body; }
    // Folded beats assigned, and an assigned height only ever shrinks the card: with a natural
    // 236, an assigned 100 gives 100 and an assigned 300 still gives 236.
    double cardTargetHeight() const override {
        if (collapsed) return 36;
        return assigned ? std::min(cardNaturalHeight(), *assigned) : cardNaturalHeight();
    }
    // A laid height wins over everything, the folded state included. Without one the card stands
    // at its target height.
    double cardHeight() const override { return laid.value_or(cardTargetHeight()); }
    double cardWidth() const override { return w; }
    std::optional<platform::Point> topLeft() const override { return at; }
    // Counts the calls as well as taking the width, so a test can tell a card that was unpinned
    // once from one that had the default width anyway.
    void unpin(double defaultWidth) override {
        pinned = false;
        w = defaultWidth;
        ++unpins;
    }
    void applyCardStyle(const AnswerCardStyle& s, bool reload) override { styles.emplace_back(s, reload); }
    // A card that has been given no state yet differs from resting too, so with the selected flag
    // set it counts as selected.
    bool isReplySelected() const override { return selected && state != CardReplyState::resting; }
    // An empty remaining time stands for no countdown. It overwrites the earlier value, which is
    // how a test sees a running countdown stop.
    void runQuickCountdown(std::optional<double> remaining, double total) override {
        countdown = remaining;
        countdownTotal = total;
    }
    void voiceLevel(float level) override { levels.push_back(level); }
    void voiceText(const std::string& text) override { texts.push_back(text); }
    platform::Rect cardScreenRect() const override { return rect; }
    platform::Rect cardVisibleFrame() const override { return visible; }

    // Loading ends only when a test says so. The flag is set before the handler runs, so code
    // called from it finds the card loaded.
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
    bool repliesThroughHookOnly = false;  // as the last reply state came
    std::optional<double> assigned, laid;
    std::optional<platform::Point> at;
    bool pinned = false;
    int unpins = 0;
    std::vector<std::pair<AnswerCardStyle, bool>> styles;
    std::optional<double> countdown;
    double countdownTotal = 0;
    std::vector<float> levels;
    std::vector<std::string> texts;
    platform::Rect rect, visible;
};

using FakeScreens = testing::FakeCardScreens;

// Wires a center to fakes for each test. The settings capture the fixture and read its fields on
// each call, not once at creation.
class AnswerCardCenterTest : public testing::PlatformTest {
protected:
    void SetUp() override {
        hub = CardReplyHub::create();
        AnswerCardCenterSettings settings;
        settings.autoCloseSeconds = [] { return 30.0; };
        settings.home = [this] { return home().string(); };
        // Placement is read from and saved to the same field, so a saved position is what the
        // center reads the next time it asks.
        settings.placement = [this] { return saved; };
        settings.savePlacement = [this](std::optional<AnswerCardPlacement> p) {
            saved = p;
            saves.push_back(p);
        };
        settings.style = [this] { return style; };
        // Only the session named in quickKey has time left; for any other key there is no
        // countdown to run.
        settings.quickRemaining = [this](const std::string& key) -> std::optional<double> {
            if (key == quickKey) return quickLeft;
            return std::nullopt;
        };
        center = AnswerCardCenter::create(
            [this](AnswerEntry entry, double width, AnswerCardStyle) {
                // The raw pointer is noted before ownership passes to the center. It does not keep
                // the card alive. The style argument is left unused, so the styles list of a card
                // holds only later applyCardStyle calls.
                auto card = std::make_unique<FakeCard>(std::move(entry), width, closedKeys);
                made.push_back(card.get());
                return card;
            },
            screens, hub, settings);
    }

    // Posts an answer and returns the card at the top of the stack. A new card needs two pumps,
    // one to create it and one after it reports that it has loaded; a refreshed card adds nothing
    // to made and skips the loading. The result is the posted session's card only if the center
    // really opened or refreshed one, so posts that may be turned away must call center->post
    // directly.
    FakeCard& postAndShow(const std::string& session, const std::string& text) {
        const std::size_t before = made.size();
        center->post(session, "/work/" + (session.empty() ? std::string("x") : session), text, std::nullopt);
        pump();
        if (made.size() > before) made.back()->finishLoading();
        pump();
        // The cast holds because every card comes from the factory in SetUp, which makes nothing
        // but FakeCard.
        return *static_cast<FakeCard*>(center->openCards().front().get());
    }

    /// A session transcript inside the folder the agent CLI keeps them in.
    std::string transcript(const std::string& name, const std::vector<std::string>& lines) {
        // One JSON object per line, each ended by a newline. Writing the same name again replaces
        // the content.
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        const auto path = home() / ".claude/projects/p" / name;
        testing::writeText(path, text);
        return path.string();
    }

    FakeScreens screens;
    std::optional<AnswerCardPlacement> saved;
    // Every save in order, with an empty entry for a reset, so a reset can be told from no save at
    // all.
    std::vector<std::optional<AnswerCardPlacement>> saves;
    AnswerCardStyle style;
    std::string quickKey;
    double quickLeft = 0;
    std::shared_ptr<CardReplyHub> hub;
    std::shared_ptr<AnswerCardCenter> center;
    // Every card ever made, closed ones included, in order of creation. It owns nothing, so
    // entries of closed cards must not be followed.
    std::vector<FakeCard*> made;
    std::vector<std::string> closedKeys;
};

// The blank answers all go to one session and are checked together: a single one let through would
// leave an entry in the history. In the literal with the ideographic space, the split before
// "done" matters, since a hex escape would otherwise take the d as one more digit.
TEST_F(AnswerCardCenterTest, BlankAnswersShowNothing) {
    // ASCII blanks, NBSP, U+3000, U+2028, U+0085 and a vertical tab: all white space; then
    // zero-width characters, and answers made only of spoken-summary lines.
    for (const char* blank : {" \n\r\t ", "\xC2\xA0", "\xE3\x80\x80 \xE2\x80\xA8", "\xC2\x85\v",
                              "\xE2\x80\x8B", "\xEF\xBB\xBF\xE2\x80\x8B \n\xE2\x81\xA0", "[voice] Done, tests pass.",
                              "\n[voice] first\n\n[voice] second\n", "\xE2\x80\x8B\n[voice] spoken\n\xEF\xBB\xBF"}) {
        center->post(std::string("s1"), std::nullopt, blank, std::nullopt);
    }
    pump();
    EXPECT_TRUE(center->history().empty());
    EXPECT_TRUE(center->openCards().empty());
    // Around real text the white space goes, the text stays.
    center->post(std::string("s1"), std::nullopt, "\xE3\x80\x80" "done\xC2\xA0", std::nullopt);
    pump();
    ASSERT_EQ(center->history().size(), 1u);
    EXPECT_EQ(center->history().front().markdown, "done");
    // A spoken line beside text: the card shows the text.
    center->post(std::string("s2"), std::nullopt, "Built.\n[voice] Built it.", std::nullopt);
    pump();
    ASSERT_EQ(center->history().size(), 2u);
    // The history is newest first, so front() is the answer just posted.
    EXPECT_EQ(center->history().front().markdown, "Built.");
}

// Follows two sessions through one stack, with s1's card refreshed in place and s2's closed under
// a waiting hook.
TEST_F(AnswerCardCenterTest, OpenReplyExpireAndCloseFollowTheSessionsCard) {
    // open: a new session gets a card on top, sized against the screen.
    FakeCard& first = postAndShow("s1", "first answer");
    EXPECT_EQ(first.maxBody, 450);
    EXPECT_EQ(first.autoClose, 30);
    EXPECT_TRUE(first.displayed);
    ASSERT_TRUE(first.at.has_value());
    // The default width is 400 and the margin 12, so on the 1440 by 1000 screen the top left
    // corner is at x 1028, y 988. The y axis points up: lower cards have smaller values.
    EXPECT_EQ(first.at->x, 1440 - 12 - 400);
    EXPECT_EQ(first.at->y, 1000 - 12);

    // reply: a newer answer of the same session refreshes that card and brings it to the top.
    FakeCard& other = postAndShow("s2", "other session");
    EXPECT_EQ(center->openCards().front().get(), &other);
    // Set by hand as if the user had folded the card; the next answer has to clear it so that new
    // text is not left hidden.
    first.userCollapsed = true;
    FakeCard& again = postAndShow("s1", "second answer");
    // The address is compared, not only the key: a refresh must keep the card object instead of
    // closing it and making another.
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
    // The outer optional tells whether the callback ran, the inner one whether it brought words.
    // Released without a reply is therefore a set outer value around an empty inner one.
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

// Five cards fit. No session waits for a reply here, so age alone decides and s1 goes.
TEST_F(AnswerCardCenterTest, ASixthSessionClosesTheOldestCard) {
    for (int i = 1; i <= 6; ++i) postAndShow("s" + std::to_string(i), "answer " + std::to_string(i));
    EXPECT_EQ(center->openCards().size(), 5u);
    EXPECT_EQ(closedKeys, (std::vector<std::string>{"s1"}));
}

TEST_F(AnswerCardCenterTest, CardsThatWaitForARepliesAreNeverPushedOutByOnesThatCannotTakeOne) {
    testing::LogCapture log;
    // Five interactive sessions wait for the user's words on their cards.
    std::vector<std::optional<std::optional<std::string>>> replies(5);
    for (int i = 0; i < 5; ++i) {
        const std::string key = "wait" + std::to_string(i);
        // The wait starts before the answer is posted, so the session already counts as waiting
        // when its card joins the stack.
        ASSERT_TRUE(hub->wait(key, 600, [&replies, i](std::optional<std::string> r) { replies[i] = r; }).has_value());
        postAndShow(key, "answer " + std::to_string(i));
    }
    // Four runs without a terminal (`claude -p`) finish meanwhile: their answers are kept, no
    // card of a waiting session goes.
    for (int i = 0; i < 4; ++i) {
        // Posted directly, since no card opens and postAndShow would return a card of another
        // session. These sessions never call wait, which is what makes them unable to take a
        // reply.
        center->post(std::string("print") + std::to_string(i), std::string("/work/p"), "printed " + std::to_string(i),
                     std::nullopt);
        pump();
    }
    EXPECT_EQ(center->openCards().size(), 5u);
    EXPECT_TRUE(closedKeys.empty());
    for (const auto& reply : replies) EXPECT_FALSE(reply.has_value()) << "a held reply was released";
    // Five waiting answers and four printed ones make nine: an answer enters the history even when
    // no card opens for it.
    EXPECT_EQ(center->history().size(), 9u) << "every answer stays readable in the recent answers";
    // The line ends with p, the last part of the working folder /work/p.
    EXPECT_TRUE(log.contains("답변 카드: 대답을 기다리는 카드 5장이 자리를 지켜 새 카드를 열지 않음: p"));

    // A sixth session that waits takes the place of the oldest waiting one, which is said, and
    // its held hook is answered with nothing; its answer stays in the history.
    ASSERT_TRUE(hub->wait("wait5", 600, [](std::optional<std::string>) {}).has_value());
    postAndShow("wait5", "answer 5");
    pump();
    EXPECT_EQ(closedKeys, (std::vector<std::string>{"wait0"}));
    ASSERT_TRUE(replies[0].has_value());
    EXPECT_FALSE(replies[0]->has_value());
    // Only the wait of the closed card is released; the other four callbacks must not have run.
    for (int i = 1; i < 5; ++i) EXPECT_FALSE(replies[i].has_value());
    EXPECT_TRUE(log.contains("답변 카드: 자리가 모자라 wait0 카드를 닫음 — 기다리던 대답을 풀어 줌"));
    const auto history = center->history();
    // Ten answers have been posted by now, fewer than the twenty the history keeps, so the first
    // one has to be there still.
    EXPECT_TRUE(std::any_of(history.begin(), history.end(), [](const AnswerEntry& e) { return e.markdown == "answer 0"; }));
}

// Read together, the rows give the order in which cards go: resting ones first, then those whose
// agent works, then waiting ones, and the oldest within each group. In the third row s5 is the
// newest but the only one at rest, so it goes before the working s4.
TEST_F(AnswerCardCenterTest, AFullStackClosesTheOldestCardThatCannotTakeAReplyFirst) {
    struct Case {
        const char* name;
        std::vector<std::string> waiting;  // of the sessions s1 (oldest) … s5
        std::vector<std::string> working;
        // Matters when no card rests: a newcomer that cannot take a reply does not push out a
        // waiting card, so a row with all five waiting needs a sixth that waits too.
        bool sixthWaits;
        const char* closed;
    };
    const Case cases[] = {
        {"none waits: the oldest", {}, {}, false, "s1"},
        {"the oldest waits: the next one", {"s1"}, {}, false, "s2"},
        {"only the newest rests", {"s1", "s2", "s3"}, {"s4"}, false, "s5"},
        {"one works, the others and the sixth wait", {"s1", "s2", "s4", "s5"}, {"s3"}, true, "s3"},
        {"all wait, and the sixth: the oldest", {"s1", "s2", "s3", "s4", "s5"}, {}, true, "s1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one center and one hub, so cards and waits of the previous row are
        // cleared first. The log is emptied last because closeAll writes the closed keys into it.
        center->closeAll();
        pump();
        for (const char* key : {"s1", "s2", "s3", "s4", "s5", "s6"}) hub->cancel(key);
        closedKeys.clear();
        for (int i = 1; i <= 5; ++i) {
            const std::string key = "s" + std::to_string(i);
            // Working sessions start with a wait as well, because submit needs a held hook to
            // answer.
            if (std::find(c.waiting.begin(), c.waiting.end(), key) != c.waiting.end() ||
                std::find(c.working.begin(), c.working.end(), key) != c.working.end()) {
                ASSERT_TRUE(hub->wait(key, 600, [](std::optional<std::string>) {}).has_value());
            }
            if (std::find(c.working.begin(), c.working.end(), key) != c.working.end()) {
                ASSERT_TRUE(hub->submit(key, "go on"));  // answered: its agent works again
            }
            postAndShow(key, "answer " + key);
        }
        if (c.sixthWaits) {
            ASSERT_TRUE(hub->wait("s6", 600, [](std::optional<std::string>) {}).has_value());
        }
        postAndShow("s6", "answer s6");
        pump();
        EXPECT_EQ(closedKeys, (std::vector<std::string>{c.closed}));
        EXPECT_EQ(center->openCards().size(), 5u);
    }
}

// Neither post names a session. If such answers shared a key, the second would refresh the first
// one's card and one card would be open instead of two.
TEST_F(AnswerCardCenterTest, CardsWithoutASessionAreNeverMerged) {
    center->post(std::string(""), std::string(""), "one", std::nullopt);
    center->post(std::nullopt, std::nullopt, "two", std::nullopt);
    pump();
    EXPECT_EQ(center->openCards().size(), 2u);
}

TEST_F(AnswerCardCenterTest, HistoryKeepsTwentyAndReshowRefreshesTheOpenCard) {
    // All 21 answers are queued before a single pump. They belong to one session, so they share
    // one card, while the history drops a0 and keeps a20 down to a1.
    for (int i = 0; i < 21; ++i) center->post(std::string("s"), std::nullopt, "a" + std::to_string(i), std::nullopt);
    pump();
    const auto history = center->history();
    ASSERT_EQ(history.size(), 20u);
    EXPECT_EQ(history.front().markdown, "a20");
    EXPECT_EQ(history.back().markdown, "a1");
    EXPECT_EQ(center->openCards().size(), 1u);
    // Takes effect without a pump and puts the older text into the open card of the same session;
    // no second card opens. An id that is not in the history changes nothing.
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
    // The rows fit 45 percent of the screen height held between 160 and 460: 1000 gives 450, 300
    // would give 135 and is raised to 160, 1200 would give 540 and is cut to 460.
    const Case cases[] = {{"1000 pt", 1000, 450}, {"300 pt", 300, 160}, {"1200 pt", 1200, 460}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the post, because the limit is worked out for the screen as it is when the
        // card is made. The session key contains the height, so each row gets a card of its own.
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
    EXPECT_FALSE(card.repliesThroughHookOnly);
    hub->select("s1");
    pump();
    EXPECT_TRUE(card.selected);
    // Calls the handler the center installed, as a click on the card would. On a selected card the
    // click takes the selection away.
    card.handlers.onClick(card);
    pump();
    EXPECT_FALSE(card.selected);
    // The session's next Stop is held where its terminal is not known: the card is told so.
    ASSERT_TRUE(hub->wait("s1", 600, [](std::optional<std::string>) {}, true).has_value());
    pump();
    EXPECT_EQ(card.state, CardReplyState::listening);
    EXPECT_TRUE(card.repliesThroughHookOnly);
}

// The content is a plain string here, while assistantLine wraps its text in a list of typed
// blocks. dump() without an indent escapes line breaks in the text, so an entry stays on one line
// of the transcript.
std::string userLine(const std::string& text) {
    return nlohmann::json{{"type", "user"}, {"message", {{"content", text}}}}.dump();
}

std::string assistantLine(const std::string& text) {
    return nlohmann::json{{"type", "assistant"},
                          {"message", {{"content", nlohmann::json::array({{{"type", "text"}, {"text", text}}})}}}}
        .dump();
}

// The transcript holds a different answer from the one on the card, and the prompt is sent with
// opening allowed. A reload would therefore show in the update count, and a second card or a new
// history entry in the sizes.
TEST_F(AnswerCardCenterTest, ATerminalPromptReleasesTheOpenCardsWaitWithoutReloadingIt) {
    FakeCard& card = postAndShow("s1", "answer");
    std::optional<std::optional<std::string>> reply;
    ASSERT_TRUE(hub->wait("s1", 600, [&](std::optional<std::string> r) { reply = r; }).has_value());
    hub->select("s1");
    pump();
    const std::string path = transcript("s1.jsonl", {userLine("q"), assistantLine("older answer")});
    center->terminalPrompt("s1", std::string("/work/s1"), "run the tests", path, true);
    pump();
    ASSERT_TRUE(reply.has_value());
    EXPECT_FALSE(reply->has_value());  // the Stop hook is released with no output
    EXPECT_EQ(card.state, CardReplyState::working);
    EXPECT_FALSE(card.selected);
    EXPECT_EQ(hub->sentItems("s1"),
              (std::vector<CardSentItem>{{"run the tests", true, CardSentSource::terminal}}));
    EXPECT_EQ(card.updates, 0);
    EXPECT_EQ(center->openCards().size(), 1u);
    EXPECT_EQ(center->history().size(), 1u);
}

TEST_F(AnswerCardCenterTest, ATerminalPromptOpensTheSessionsCardFromItsTranscriptOnlyWhenAsked) {
    struct Case {
        const char* name;
        bool openIfClosed;
        // One transcript line per element, oldest first.
        std::vector<std::string> lines;
        bool insideAllowedFolder;
        std::optional<std::string> shown;  // the markdown of the card that opens; none: no card
    };
    const Case cases[] = {
        {"the setting is off", false, {userLine("q"), assistantLine("the answer")}, true, std::nullopt},
        {"a fresh session without an answer", true, {userLine("run the tests")}, true, std::nullopt},
        {"a transcript outside the allowed folder", true, {userLine("q"), assistantLine("the answer")}, false,
         std::nullopt},
        {"the last answer, the typed prompt's echo left out", true,
         {userLine("q"), assistantLine("the answer\n\n[voice] Done."), userLine("run the tests")}, true,
         "the answer"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new key for each row, so neither hub state nor a transcript of an earlier row can
        // affect the next.
        const std::string key = "t" + std::to_string(++n);
        std::string path = transcript(key + ".jsonl", c.lines);
        if (!c.insideAllowedFolder) {
            path = (home() / "elsewhere" / (key + ".jsonl")).string();
            // The copy has the same content and does exist, so only its folder can be the reason
            // that no card opens.
            testing::writeText(path, testing::readText(transcript(key + ".jsonl", c.lines)));
        }
        center->terminalPrompt(key, std::string("/work/velmora"), "run the tests", path, c.openIfClosed);
        pump();
        if (!c.shown) {
            EXPECT_TRUE(center->openCards().empty());
            // Where no card opens, the prompt must leave no reply state behind in the hub either.
            EXPECT_FALSE(hub->state(key).has_value());
            continue;
        }
        ASSERT_EQ(center->openCards().size(), 1u);
        const AnswerEntry& entry = center->openCards().front()->stackEntry();
        EXPECT_EQ(entry.key, key);
        EXPECT_EQ(entry.project, "velmora");
        EXPECT_EQ(entry.markdown, *c.shown);  // without the spoken-summary line
        ASSERT_TRUE(entry.threadHTML.has_value());
        // The typed prompt is the transcript's last line, but the hub already lists it as a sent
        // item. Left in the thread, it would appear on the card twice.
        EXPECT_EQ(entry.threadHTML->find("run the tests"), std::string::npos);
        EXPECT_NE(entry.thread, nullptr);
        EXPECT_TRUE(entry.threadUserTail.empty());
        // Shown as a reply sent from the terminal, and not listed among the recent answers.
        EXPECT_EQ(hub->state(key), CardReplyState::working);
        EXPECT_EQ(hub->sentItems(key), (std::vector<CardSentItem>{{"run the tests", true, CardSentSource::terminal}}));
        EXPECT_TRUE(center->history().empty());
        center->closeAll();
        pump();
    }
}

TEST_F(AnswerCardCenterTest, LevelsAndLiveWordsReachEveryOpenCardOnTheMainQueue) {
    FakeCard& one = postAndShow("s1", "a");
    FakeCard& two = postAndShow("s2", "b");
    center->voiceLevel(0.25f);
    center->voiceText("hello");
    // The center may not touch the cards inside the call itself: both updates wait for the main
    // queue.
    EXPECT_TRUE(one.levels.empty());  // nothing before the main queue runs
    pump();
    EXPECT_EQ(one.levels, std::vector<float>{0.25f});
    EXPECT_EQ(two.levels, std::vector<float>{0.25f});
    EXPECT_EQ(two.texts, std::vector<std::string>{"hello"});
}

TEST_F(AnswerCardCenterTest, TheQuickReplyCountdownRunsOnlyOnTheSelectedCard) {
    quickKey = "s1";
    quickLeft = 5.5;
    FakeCard& card = postAndShow("s1", "answer");
    // There are 5.5 seconds left for this session already, but its card is not selected, so no
    // countdown may start.
    EXPECT_FALSE(card.countdown.has_value());
    ASSERT_TRUE(hub->wait("s1", 600, [](std::optional<std::string>) {}).has_value());
    hub->select("s1");
    pump();
    EXPECT_EQ(card.countdown, 5.5);
    // The total of 8 comes from the center; the fixture supplies only the remaining time.
    EXPECT_EQ(card.countdownTotal, 8);
    hub->deselect("s1");
    pump();
    // The field held 5.5 before, so it is empty only because the center passed an empty remaining
    // time on deselection.
    EXPECT_FALSE(card.countdown.has_value());
}

TEST_F(AnswerCardCenterTest, EndingAMoveOrAResizeSavesThePlacementRelativeToTheScreen) {
    struct Case {
        const char* name;
        bool move;
        std::optional<AnswerCardPlacement> before;
        AnswerCardPlacement after;
    };
    // Unlike the 1440 by 1000 of the fake screen, so the expected fractions come out only if the
    // card's own visible frame is used.
    const platform::Rect vf{0, 0, 1000, 800};
    const Case cases[] = {
        {"a move", true, std::nullopt, {0.2, 0.75, 420, 300}},
        {"a move over a saved placement", true, AnswerCardPlacement{0.9, 0.9, 300, 300}, {0.2, 0.75, 420, 300}},
        {"a resize without a saved placement: the default anchor", false, std::nullopt,
         {(1000 - 12 - 420) / 1000.0, (800 - 12) / 800.0, 420, 300}},
        {"a resize keeps the saved position", false, AnswerCardPlacement{0.1, 0.9, 300, 200}, {0.1, 0.9, 420, 300}},
    };
    FakeCard& card = postAndShow("s1", "answer");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The center reads this through the placement setting when the handler runs, so it has to
        // be set before onPlaced is called.
        saved = c.before;
        card.rect = {200, 300, 420, 300};
        card.visible = vf;
        card.handlers.onPlaced(card, c.move ? CardGrabZone::move() : CardGrabZone::resize({CardEdges::right}));
        ASSERT_TRUE(saved.has_value());
        // The fractions come from divisions and are compared with a tolerance for rounding; the
        // sizes are passed on unchanged and must match exactly.
        EXPECT_DOUBLE_EQ(saved->relX, c.after.relX);
        EXPECT_DOUBLE_EQ(saved->relY, c.after.relY);
        EXPECT_EQ(saved->width, c.after.width);
        EXPECT_EQ(saved->height, c.after.height);
    }
}

// Both calls act at once, without a pump, and must reach all open cards, not only the top one.
TEST_F(AnswerCardCenterTest, ResettingThePlacementUnpinsEveryCardAndStylesReachEveryCard) {
    saved = AnswerCardPlacement{0.1, 0.9, 500, 400};
    FakeCard& one = postAndShow("s1", "a");
    FakeCard& two = postAndShow("s2", "b");
    // The saved width is used when the card is made, so the later 400 can only come from the
    // reset.
    EXPECT_EQ(one.w, 500);
    center->resetPlacement();
    EXPECT_FALSE(saved.has_value());
    EXPECT_EQ(saves.back(), std::nullopt);
    EXPECT_EQ(one.unpins, 1);
    EXPECT_EQ(two.unpins, 1);
    EXPECT_EQ(one.w, 400);
    // Back at the right edge of the screen.
    EXPECT_EQ(one.at->x, 1440 - 12 - 400);

    style.fontSize = 17;
    center->applyStyle();
    // Exactly one entry: a card gets its first style through the factory, and applyCardStyle is
    // called only for the change. The flag beside the style asks the card to reload.
    ASSERT_EQ(one.styles.size(), 1u);
    EXPECT_EQ(one.styles[0].first.fontSize, 17);
    EXPECT_TRUE(one.styles[0].second);
    EXPECT_EQ(two.styles.size(), 1u);
}

}  // namespace
}  // namespace qor
