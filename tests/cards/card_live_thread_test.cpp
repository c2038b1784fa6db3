/*
 * Checks the replies a user has sent that the transcript does not show yet, from their markup up
 * to the section that keeps them on a card's page. The first tests compare generated HTML, script
 * text and shortened quotes exactly. The section tests use a fake surface: the section sends it a
 * script, the test answers with the numbers a page would return, and the section then resizes,
 * scrolls or raises the pill for new content.
 */
#include "cards/card_live_thread.h"

#include "cards/card_live_section.h"
#include "cards/card_thread_section.h"
#include "fake_card_surface.h"
#include "settings/ui_strings.h"
#include "support/test_platform.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace qor {
namespace {

// A typed reply is pending unless stated otherwise. The two helpers below fix the delivery state:
// spoken replies are pending, terminal ones delivered.
CardSentItem typed(std::string text, bool delivered = false) { return {std::move(text), delivered, CardSentSource::typed}; }
CardSentItem spoken(std::string text) { return {std::move(text), false, CardSentSource::voice}; }
CardSentItem terminal(std::string text) { return {std::move(text), true, CardSentSource::terminal}; }

// Gives "Spoken" for every source but the terminal. Typed rows carry no source mark in the
// expected markup, so that text does not show up on them.
std::string tip(CardSentSource source) { return source == CardSentSource::terminal ? "Typed in the terminal" : "Spoken"; }

TEST(CardLiveThreadTest, RowsCarrySourceAndDeliveryMarks) {
    struct Case {
        const char* name;
        std::vector<CardSentItem> items;
        bool working;
        bool animateLast;
        std::string expected;
    };
    // The source mark comes before the delivery mark, and the class "nw" goes only to the last
    // row, and only when animation is asked for. The pending label holds an ampersand to show that
    // labels are escaped as well as the reply text. An attachment line keeps just the file name:
    // "/tmp/x/shot.png" becomes "shot.png".
    const Case cases[] = {
        {"a pending typed reply slides in", {typed("hi")}, false, true,
         "<div class=\"tu lv nw\"><span class=\"lst\"><span class=\"lp\">Working &amp; waiting</span></span>"
         "<div class=\"tb\">hi</div></div>"},
        {"a delivered reply shows the check mark", {typed("hi", true)}, false, false,
         "<div class=\"tu lv\"><span class=\"lst\"><span class=\"ld\" title=\"Delivered\">\xE2\x9C\x93</span></span>"
         "<div class=\"tb\">hi</div></div>"},
        {"a spoken reply shows the microphone", {spoken("a")}, false, false,
         "<div class=\"tu lv\"><span class=\"lst\"><span class=\"ls\" title=\"Spoken\">\xF0\x9F\x8E\x99\xEF\xB8\x8E</span>"
         "<span class=\"lp\">Working &amp; waiting</span></span><div class=\"tb\">a</div></div>"},
        {"a terminal reply shows the keyboard", {terminal("a")}, false, false,
         "<div class=\"tu lv\"><span class=\"lst\"><span class=\"ls\" title=\"Typed in the terminal\">\xE2\x8C\xA8\xEF\xB8\x8E</span>"
         "<span class=\"ld\" title=\"Delivered\">\xE2\x9C\x93</span></span><div class=\"tb\">a</div></div>"},
        {"lines break, attachments show their file name, markup is escaped",
         {typed("<b>one</b>\ntwo\n\xEC\xB2\xA8\xEB\xB6\x80: /tmp/x/shot.png")}, false, false,
         "<div class=\"tu lv\"><span class=\"lst\"><span class=\"lp\">Working &amp; waiting</span></span>"
         "<div class=\"tb\">&lt;b&gt;one&lt;/b&gt;<br>two<br>\xEC\xB2\xA8\xEB\xB6\x80: shot.png</div></div>"},
        {"only the last row is animated, the typing indicator follows", {typed("a", true), typed("b", true)}, true, true,
         "<div class=\"tu lv\"><span class=\"lst\"><span class=\"ld\" title=\"Delivered\">\xE2\x9C\x93</span></span>"
         "<div class=\"tb\">a</div></div><div class=\"tu lv nw\"><span class=\"lst\"><span class=\"ld\" title=\"Delivered\">"
         "\xE2\x9C\x93</span></span><div class=\"tb\">b</div></div>"
         "<div class=\"tt\" aria-label=\"\xE2\x80\xA6\"><i></i><i></i><i></i></div>"},
        {"nothing but the indicator", {}, true, false, "<div class=\"tt\" aria-label=\"\xE2\x80\xA6\"><i></i><i></i><i></i></div>"},
        {"nothing at all", {}, false, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CardLiveThread::html(c.items, c.working, c.animateLast, "Working & waiting", "Delivered", tip), c.expected);
    }
}

TEST(CardLiveThreadTest, TheTranscriptHidesMatchingRepliesOneForOne) {
    // The first two replies are equal once white space is collapsed. The transcript holds that
    // text once, so it hides only the first of them and the second stays visible.
    const std::vector<CardSentItem> items = {typed("fix  the\nbug"), typed("fix the bug"), typed("other")};
    const auto shown = CardLiveThread::visible(items, {" fix the bug "});
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "fix the bug");
    EXPECT_EQ(shown[1].text, "other");
    EXPECT_EQ(CardLiveThread::visible(items, {}).size(), 3u);
}

TEST(CardLiveThreadTest, SectionAndUpdateScript) {
    // The markup appears twice: as content and, escaped, in an attribute. The quotes must be
    // escaped there or they would end the attribute early.
    EXPECT_EQ(CardLiveThread::section("<i>\"x\"</i>"),
              "<div id=\"live\" data-h=\"&lt;i&gt;&quot;x&quot;&lt;/i&gt;\"><i>\"x\"</i></div>");
    const std::string script = CardLiveThread::setScript("<b>'</b>");
    // A page without a main element answers [0,1,0], the same three-number form that the section
    // tests below feed back.
    EXPECT_EQ(script.rfind("(function(h){var d=document.documentElement,m=document.querySelector('main');if(!m)return [0,1,0];", 0), 0u);
    EXPECT_NE(script.find("var near=!window.__qorNewest&&window.scrollY+window.innerHeight>=d.scrollHeight-48;"),
              std::string::npos);
    // The markup travels as the only element of a JSON array, so JSON escaping keeps its
    // characters from ending the script's string.
    const std::string tail = ")([\"<b>'</b>\"][0])";
    EXPECT_EQ(script.substr(script.size() - tail.size()), tail);
}

TEST(CardSentTextTest, QuoteLines) {
    EXPECT_EQ(CardSentText::normalized("  a \n\t b  "), "a b");
    EXPECT_EQ(CardSentText::quoteLine("   \n "), std::nullopt);
    EXPECT_EQ(CardSentText::quoteLine("short"), "\xE2\x86\xB3 short");
    // Eighty characters still fit. With 81, the text is cut to 79 and an ellipsis brings it back
    // to 80; the arrow and its blank are not counted.
    EXPECT_EQ(CardSentText::quoteLine(std::string(80, 'x')), "\xE2\x86\xB3 " + std::string(80, 'x'));
    EXPECT_EQ(CardSentText::quoteLine(std::string(81, 'x')), "\xE2\x86\xB3 " + std::string(79, 'x') + "\xE2\x80\xA6");
    EXPECT_EQ(CardSentText::quoteFull(std::string(81, 'x') + "\n y"), "\xE2\x86\xB3 " + std::string(81, 'x') + " y");
}

class CardLiveSectionTest : public testing::PlatformTest {
protected:
    // Some tests look for English labels in the markup, so the language is set before each one.
    void SetUp() override { ASSERT_TRUE(UIStrings::setUILanguage("en")); }

    // Declared before the section, which is built on this surface and must be destroyed first.
    testing::FakeCardSurface card;
    CardLiveSection live{card};
};

TEST_F(CardLiveSectionTest, OwnReplyScrollsIntoViewAndResizes) {
    live.setLive({typed("hello")}, true);
    ASSERT_EQ(card.scripts.size(), 1u);
    EXPECT_NE(card.scripts[0].find("class=\\\"tu lv nw\\\""), std::string::npos);
    EXPECT_NE(card.scripts[0].find("Working \xE2\x80\x94 sends at next step"), std::string::npos) << card.scripts[0];
    // The first and last match being the same place means the typing indicator is not there twice.
    EXPECT_EQ(live.liveHTML().find("<div class=\"tt\""), live.liveHTML().rfind("<div class=\"tt\""));
    // The answer holds whether the markup changed, whether the page was near its bottom, and the
    // content height. The card adds 9 and rounds up: 300.2 + 9 = 309.2 becomes 310. The page was
    // not near the bottom, yet it scrolls without a pill because the news is the user's own reply.
    card.answer(std::vector<double>{1, 0, 300.2});
    EXPECT_EQ(card.height, 310);
    EXPECT_EQ(card.resizes, 1);
    pump();
    ASSERT_EQ(card.scripts.size(), 2u);
    EXPECT_EQ(card.scripts[1], std::string(CardThreadSection::kScrollToBottomScript));
    EXPECT_TRUE(card.pillEvents.empty());
}

TEST_F(CardLiveSectionTest, AgentSideNewsRaisesThePillWhenScrolledUp) {
    live.setLive({typed("a", true)}, false);
    card.answer(std::vector<double>{1, 1, 91});
    pump();
    card.scripts.clear();
    card.pending.clear();
    // The same reply is passed again, so the indicator is the only new thing. As it is not the
    // user's own doing and the next answer says the page is scrolled up, the pill is raised
    // instead of scrolling.
    live.setLive({typed("a", true)}, true);  // the agent starts working: the indicator appears
    card.answer(std::vector<double>{1, 0, 120});
    pump();
    EXPECT_EQ(card.pillEvents, std::vector<bool>{true});
    EXPECT_TRUE(live.isNewPillShown());
    live.pillClicked();
    EXPECT_EQ(card.pillEvents, (std::vector<bool>{true, false}));
    EXPECT_EQ(card.scripts.back(), std::string(CardThreadSection::kScrollToBottomScript));
}

TEST_F(CardLiveSectionTest, UnchangedMarkupNeitherScrollsNorRaisesThePill) {
    live.setLive({typed("a")}, true);
    // The leading 0 says that the page found nothing to change, which outweighs the second 0 for
    // being scrolled up.
    card.answer(std::vector<double>{0, 0, 91});
    pump();
    EXPECT_EQ(card.scripts.size(), 1u);
    EXPECT_TRUE(card.pillEvents.empty());
    EXPECT_EQ(card.resizes, 0);  // 91 + 9 is the height the card already has
}

TEST_F(CardLiveSectionTest, NothingIsSentBeforeTheLoadAndStaleOrOddResultsAreDropped) {
    card.loaded = false;
    // Before the load the markup is kept but not sent; pageDidLoad sends it afterwards.
    live.setLive({typed("a")}, false);
    EXPECT_TRUE(card.scripts.empty());
    EXPECT_NE(live.liveHTML().find(">a</div>"), std::string::npos);
    card.loaded = true;
    live.pageDidLoad();
    ASSERT_EQ(card.scripts.size(), 1u);
    // The card moves to another entry while the script is under way, so the answer belongs to the
    // old one and is dropped. Accepted, it would have made the height 509.
    card.entry = "entry-2";
    card.answer(std::vector<double>{1, 1, 500});
    live.pushLive("x", true, true);
    card.entry = "entry-2";
    // This answer has two numbers instead of three and is ignored, so the height stays at 100.
    card.answer(std::vector<double>{1, 1});
    pump();
    EXPECT_EQ(card.height, 100);
    EXPECT_EQ(card.scripts.size(), 2u);
}

TEST_F(CardLiveSectionTest, ARepliesShownInTheThreadDisappearButThePageKeepsWhatItShowed) {
    live.setLive({typed("done it")}, false);
    card.answer(std::vector<double>{1, 1, 50});
    pump();
    // The transcript now holds the reply with different spacing, which still matches. The
    // section's own markup becomes empty at once, while the last script sent still contains the
    // text and the shown list keeps its one item.
    card.userTail = {"done   it"};
    live.setLive({typed("done it")}, false);
    EXPECT_TRUE(live.liveHTML().empty());
    EXPECT_NE(card.scripts.back().find("done it"), std::string::npos);
    EXPECT_EQ(live.liveShown().size(), 1u);
}

TEST_F(CardLiveSectionTest, ReduceMotionDropsTheSlideIn) {
    live.reduceMotion = true;
    live.setLive({typed("a")}, false);
    EXPECT_EQ(live.liveHTML().find(" nw"), std::string::npos);
}

TEST_F(CardLiveSectionTest, QuoteLineExpandsAndCollapses) {
    live.setQuote(std::string(81, 'q'));
    // The second value tells whether the quote is expanded. The short form ends in an ellipsis
    // after 79 characters, and toggling swaps it for the full text.
    EXPECT_EQ(card.quote, std::make_pair("\xE2\x86\xB3 " + std::string(79, 'q') + "\xE2\x80\xA6", false));
    live.toggleQuote();
    EXPECT_EQ(card.quote, std::make_pair("\xE2\x86\xB3 " + std::string(81, 'q'), true));
    live.toggleQuote();
    EXPECT_FALSE(card.quote.second);
    EXPECT_EQ(card.resizes, 2);
    // Text of blanks alone gives no quote line, so the card gets an empty one.
    live.setQuote("   ");
    EXPECT_EQ(card.quote.first, "");
}

}  // namespace
}  // namespace qor
