/*
 * Runs the thread part of a card without a page: reading the page's messages, building the script
 * that inserts older turns, and the pager that joins the two. A "top" message claims the
 * transcript with beginLoad, the loaded markup arrives in pump() and becomes a script for the
 * card, and the answer to that script ends the claim. Two later tests break this path midway and
 * check that the claim is still given up.
 */
#include "cards/card_thread_section.h"

#include "fake_card_surface.h"
#include "support/test_platform.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <mutex>

namespace qor {
namespace {

/// A transcript with a fixed number of older pages.
class FakeThread final : public CardThreadSource {
public:
    explicit FakeThread(int pages) : pages(pages) {}
    bool beginLoad() override {
        std::lock_guard guard(lock);
        // The claim is refused while a load runs and when no page is left.
        if (loading || pages == 0) return false;
        loading = true;
        return true;
    }
    std::string loadOlderMarkup(int turns) override {
        std::lock_guard guard(lock);
        lastTurns = turns;
        if (pages == 0) return "";
        // Counts down, so a thread of two pages gives "page 2" first, then "page 1", then nothing.
        return "<div class=\"ta\"><p>page " + std::to_string(pages--) + "</p></div>";
    }
    void endLoad() override {
        std::lock_guard guard(lock);
        loading = false;
        ++ends;
    }
    std::mutex lock;
    int pages;
    bool loading = false;
    int ends = 0;
    int lastTurns = 0;
};

TEST(CardThreadSectionTest, ReadsOnlyTheTwoStringMessages) {
    struct Case {
        const char* name;
        std::optional<std::string_view> body;
        CardThreadSection::Message expected;
    };
    const Case cases[] = {
        {"top loads older turns", "top", CardThreadSection::Message::loadOlder},
        {"bottom hides the pill", "bottom", CardThreadSection::Message::hideNewPill},
        {"another string", "middle", CardThreadSection::Message::ignore},
        {"not a string", std::nullopt, CardThreadSection::Message::ignore},
        {"case matters", "Top", CardThreadSection::Message::ignore},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CardThreadSection::read(c.body), c.expected);
    }
}

TEST(CardThreadSectionTest, PrependScriptCarriesTheMarkupAsJSON) {
    const std::string script = CardThreadSection::prependScript("<p>a'b\"c</p>");
    // Inserting above the reader pushes the text down, so the script scrolls by the growth in
    // height: if that goes from 1000 to 1400 it scrolls by 400, and the same lines stay in view.
    EXPECT_EQ(script.rfind("(function(h){var d=document.documentElement,b=d.scrollHeight;"
                           "document.querySelector('main').insertAdjacentHTML('afterbegin',h);"
                           "window.scrollBy(0,d.scrollHeight-b);return Math.round(window.scrollY)})(",
                           0),
              0u);
    const auto open = script.rfind(")(");
    // Takes what lies between the last ")(" and the four closing characters "[0])": a JSON array
    // of one string. This works because the markup here holds no ")(" itself.
    const std::string argument = script.substr(open + 2, script.size() - open - 2 - 4);
    EXPECT_EQ(nlohmann::json::parse(argument), nlohmann::json::array({"<p>a'b\"c</p>"}));
    EXPECT_EQ(script.substr(script.size() - 4), "[0])");
}

class CardThreadPagerTest : public testing::PlatformTest {
protected:
    testing::FakeCardSurface card;
    std::shared_ptr<FakeThread> thread = std::make_shared<FakeThread>(2);
    // Declared after card because it is built from it; members are constructed in this order and
    // destroyed in reverse.
    CardThreadPager pager{card};
    int pillHides = 0;
    void message(std::optional<std::string_view> body) { pager.handleMessage(body, [this] { ++pillHides; }); }
};

TEST_F(CardThreadPagerTest, LoadsOlderTurnsOnceAtATimeAndReleasesTheClaimAfterInsertion) {
    card.transcript = thread;
    message("top");
    message("top");  // a second scroll to the top while the first load runs
    pump();
    ASSERT_EQ(card.scripts.size(), 1u);
    EXPECT_NE(card.scripts[0].find("page 2"), std::string::npos);
    EXPECT_EQ(thread->lastTurns, 20);
    EXPECT_TRUE(thread->loading);  // held until the page has inserted the turns
    card.answer(std::vector<double>{0});
    EXPECT_FALSE(thread->loading);
    EXPECT_EQ(card.highlightPasses, 1);

    message("top");
    pump();
    card.answer(std::nullopt);  // no result still releases the claim
    EXPECT_EQ(thread->ends, 2);
    message("top");  // no more history
    pump();
    // Both pages are used up, so beginLoad refuses and the third message makes no script.
    EXPECT_EQ(card.scripts.size(), 2u);
}

TEST_F(CardThreadPagerTest, AResultForAReplacedEntryIsDroppedAndTheClaimReleased) {
    card.transcript = thread;
    message("top");
    // The entry changes after the load was asked for and before pump() delivers it.
    card.entry = "entry-2";
    pump();
    EXPECT_TRUE(card.scripts.empty());
    EXPECT_FALSE(thread->loading);
    message("top");
    pump();
    EXPECT_EQ(card.scripts.size(), 1u);
}

TEST_F(CardThreadPagerTest, OtherMessagesAndCardsWithoutAThread) {
    message("top");
    pump();
    EXPECT_TRUE(card.scripts.empty());
    message("bottom");
    EXPECT_EQ(pillHides, 1);
    message(std::nullopt);
    message("sideways");
    pump();
    EXPECT_EQ(pillHides, 1);
    EXPECT_TRUE(card.scripts.empty());
    pager.scrollToBottom();
    EXPECT_EQ(card.scripts.back(), std::string(CardThreadSection::kScrollToBottomScript));
}

TEST_F(CardThreadPagerTest, ACardGoneDuringTheLoadStillReleasesTheClaim) {
    auto owned = std::make_unique<CardThreadPager>(card);
    card.transcript = thread;
    owned->handleMessage("top", {});
    // The pager is gone before the load is delivered, so giving up the claim cannot depend on it;
    // otherwise loading would stay true and beginLoad would refuse from then on.
    owned.reset();
    pump();
    EXPECT_FALSE(thread->loading);
}

}  // namespace
}  // namespace qor
