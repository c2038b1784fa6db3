/*
 * Drives real answer cards in the web engine and checks what a user would meet: measured height,
 * script posts, blocked navigation, link clicks, folding, auto-close, drawn pictures and the place
 * in the stack. Page scripts, posts and painting finish through the event loop, so the tests start
 * an action and then spin runUntil until a callback, counter or picture shows its result. The card
 * tests work on one card directly, with its callbacks replaced by local counters. The last two go
 * through AnswerCardCenter, whose factory builds AnswerCard objects, and compare the resulting
 * positions with the screen's visible frame or the floating status button.
 */
#include "cards_ui/answer_card.h"

#include "agent/card_reply_hub.h"
#include "cards/answer_card_center.h"
#include "cards/answer_markdown.h"
#include "cards_ui/answer_card_panel.h"
#include "cards_ui/answer_card_web_view.h"
#include "cards_ui/cards_ui_test_support.h"
#include "cards_ui/qt_card_screens.h"
#include "support/qt_test_app.h"
#include "support/test_platform.h"
#include "ui/menu.h"
#include "ui/png_render.h"
#include "ui/status_item.h"

#include <QDesktopServices>
#include <QImage>
#include <QUrl>
#include <QLabel>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace qor {
namespace {

using testing::entryWithHTML;

class AnswerCardTest : public testing::PlatformTest {
protected:
    // Brings the application up before the test body, because Qt needs its application object
    // before the first widget is constructed.
    void SetUp() override { testing::cardsApplication(); }

    // The card comes back already loaded, so callbacks a test attaches afterwards miss that first
    // load; a test that counts loads has to build its card by hand.
    std::unique_ptr<AnswerCard> loadedCard(AnswerEntry entry, double width = 400) {
        return testing::loadedCard(std::move(entry), width);
    }

    /// Evaluates a script and waits for its value.
    QVariant evaluated(AnswerCard& card, const std::string& script) {
        // The optional tells "no answer yet" from an answer that is itself an empty QVariant,
        // which a script without a usable value can give.
        std::optional<QVariant> result;
        card.webView().evaluate(script, [&](const QVariant& v) { result = v; });
        EXPECT_TRUE(testing::runUntil([&] { return result.has_value(); }));
        // After a timeout the failure is already recorded and the caller gets an empty value.
        // EXPECT is used above because ASSERT cannot be used in a function that returns a value.
        return result.value_or(QVariant());
    }

    // A loaded page may not have its channel object yet, so this asks again until it does. Each
    // round sends a new script and spins an inner wait for that script's answer; a round without
    // an answer counts as not ready.
    void waitForBridge(AnswerCard& card) {
        ASSERT_TRUE(testing::runUntil([&] {
            std::optional<bool> ready;
            // The double negation turns the object into a plain boolean, which is what toBool()
            // reads on this side.
            card.webView().evaluate("!!(window.qorBridge && window.qorBridge.thread)",
                                    [&](const QVariant& v) { ready = v.toBool(); });
            testing::runUntil([&] { return ready.has_value(); });
            return ready.value_or(false);
        }));
    }
};

// The first card is built by hand so that onLoaded is in place before the event loop runs and can
// deliver the load. One load must give exactly one call.
TEST_F(AnswerCardTest, MeasuresTheLoadedPageAndClampsTheBody) {
    int loads = 0;
    auto card = std::make_unique<AnswerCard>(entryWithHTML("<p>short</p>"), 400, AnswerCardStyle{});
    card->onLoaded = [&](AnswerCard&) { ++loads; };
    ASSERT_TRUE(testing::runUntil([&] { return card->pageLoaded(); }));
    EXPECT_EQ(loads, 1);
    // A range rather than a fixed height, since font metrics decide how tall one line of text is.
    EXPECT_GT(card->bodyHeight(), 9);
    EXPECT_LT(card->bodyHeight(), 120);

    // Eighty paragraphs are taller than the body limit, so the body stops at kDefaultMaxBody, and
    // the natural height is the header plus that limited body, not the full page.
    std::string tall;
    for (int i = 0; i < 80; ++i) tall += "<p>line " + std::to_string(i) + "</p>";
    auto big = loadedCard(entryWithHTML(tall));
    EXPECT_EQ(big->bodyHeight(), AnswerCard::kDefaultMaxBody);
    EXPECT_EQ(big->naturalHeight(), AnswerCard::kHeader + AnswerCard::kDefaultMaxBody);
}

TEST_F(AnswerCardTest, ScriptPostsReachTheApplicationThroughTheChannel) {
    auto card = loadedCard(entryWithHTML("<p>hello</p>"));
    std::vector<std::pair<std::string, std::string>> posts;
    // Takes the place of any handler set here before, so the posts end up in this vector in their
    // order of arrival.
    card->webView().bridge().onPost = [&](const std::string& handler, const QVariant& body) {
        posts.emplace_back(handler, body.toString().toStdString());
    };
    waitForBridge(*card);
    // Both posts go out in one script, which lets the test check their order. The closing 1 gives
    // the script a simple value to answer with.
    evaluated(*card, "qorPost('thread','top'); qorPost('hl','{\"msg\":\"add\"}'); 1");
    // The script's answer does not prove that the posts have arrived: they travel through the
    // channel separately, so the test waits for both.
    ASSERT_TRUE(testing::runUntil([&] { return posts.size() == 2; }));
    EXPECT_EQ(posts[0], (std::pair<std::string, std::string>{"thread", "top"}));
    EXPECT_EQ(posts[1].first, "hl");
}

// The markup tries two routes, an event handler on a broken image and a script element. Either
// would set the title to "ran", so the title is the witness.
TEST_F(AnswerCardTest, ThePagesOwnScriptsNeverRun) {
    auto card = loadedCard(entryWithHTML("<p id=\"t\">x</p><img src=x onerror=\"document.title='ran'\">"
                                         "<script>document.title='ran'</script>"));
    EXPECT_EQ(evaluated(*card, "document.title").toString().toStdString(), "");
    // The page's policy stays in force for our world's requests too: no script element loads.
    EXPECT_EQ(evaluated(*card, "typeof window.qorPost").toString().toStdString(), "function");
}

TEST_F(AnswerCardTest, EveryNavigationInsideTheCardIsCancelled) {
    struct Case {
        const char* name;
        const char* script;
    };
    const Case cases[] = {
        {"scripted location change", "location.href='https://example.com/'; 1"},
        {"form submit", "document.getElementById('f').submit(); 1"},
        {"link click without a gesture", "document.getElementById('a').click(); 1"},
    };
    const std::string body =
        "<p><a id=\"a\" href=\"https://example.com/\">web</a> <a id=\"b\" target=\"_blank\" "
        "href=\"https://example.org/\">new</a> <a id=\"p\" href=\"velmora-path:/etc/hosts\">path</a></p>"
        "<form id=\"f\" action=\"https://example.com/submit\" method=\"post\"><input name=\"q\" value=\"1\"></form>";
    // A new card for each case keeps one navigation attempt from affecting the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto card = loadedCard(entryWithHTML(body));
        std::vector<std::string> opened;
        card->onLink = [&](const std::string& href) { opened.push_back(href); };
        const int before = card->webView().cardPage().cancelledNavigations();
        // This sink is shared across cards and tests and its count carries over, so only growth
        // from the value taken here means anything.
        const int refusedBefore = CardExternalLinkSink::shared().refused();
        evaluated(*card, c.script);
        // An attempt may be stopped in the page or end at the external link sink, so growth in
        // either counter ends the wait.
        ASSERT_TRUE(testing::runUntil([&] {
            return card->webView().cardPage().cancelledNavigations() > before ||
                   CardExternalLinkSink::shared().refused() > refusedBefore;
        }));
        // The card still shows its own page, and nothing was handed to the browser.
        EXPECT_EQ(card->webView().url().scheme().toStdString(), "data");
        EXPECT_EQ(evaluated(*card, "document.querySelectorAll('main').length").toInt(), 1);
        EXPECT_TRUE(opened.empty());
    }
}

TEST_F(AnswerCardTest, PathLinksHandedToTheDesktopAreRefused) {
    auto card = loadedCard(entryWithHTML("<p>x</p>"));
    const int before = CardExternalLinkSink::shared().refused();
    // True means that a handler registered for the scheme took the address, not that anything was
    // opened; the refusal shows in the counter.
    EXPECT_TRUE(QDesktopServices::openUrl(QUrl("velmora-path:/bin/sh")));
    EXPECT_EQ(CardExternalLinkSink::shared().refused(), before + 1);
}

TEST_F(AnswerCardTest, AUserClickOnALinkGoesToTheLinkRulesNotTheView) {
    // The link is a block 40 pixels high, so the click point below does not depend on the width or
    // height of its text.
    auto card = loadedCard(entryWithHTML("<p><a href=\"https://example.com/x\" style=\"display:block;height:40px\">"
                                         "go</a></p>"));
    std::vector<std::string> opened;
    int plain = 0;
    card->onLink = [&](const std::string& href) { opened.push_back(href); };
    card->onClick = [&](AnswerCard&) { ++plain; };
    // A point over the link: page coordinates 20, 20 (the page has 10 px of padding on top).
    const QRect web = card->webView().geometry();
    // clicked() counts y upwards from the card's bottom edge, while widget geometry counts down
    // from the top. With a card 200 high and the web view at y 40, the point 20 pixels into the
    // page becomes 200 - 60 = 140.
    card->clicked({double(web.x() + 20), card->height() - double(web.y() + 20)});
    // Waiting for either callback lets a click that took the wrong route fail at the next check
    // instead of running into the timeout.
    ASSERT_TRUE(testing::runUntil([&] { return !opened.empty() || plain > 0; }));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://example.com/x");
    EXPECT_EQ(card->webView().cardPage().cancelledNavigations(), 0);

    // A click in the header is a plain click.
    card->clicked({30, card->height() - 10});
    // The counter has run since before the link click, so 1 also proves that the link click did
    // not count as a plain one.
    EXPECT_EQ(plain, 1);
}

TEST_F(AnswerCardTest, FoldingShowsTheHeaderOnly) {
    auto card = loadedCard(entryWithHTML("<p>body</p>"));
    int resizes = 0;
    card->onResize = [&](AnswerCard&) { ++resizes; };
    card->toggleFold();
    EXPECT_TRUE(card->collapsed);
    EXPECT_TRUE(card->userCollapsed);
    EXPECT_EQ(card->targetHeight(), AnswerCard::kHeader);
    card->applyFrame({100, 800});
    EXPECT_FALSE(card->webView().isVisible());
    EXPECT_TRUE(card->previewLabel().isVisible());
    // The card is already folded, so this call must change nothing: the single resize counted is
    // the one from toggleFold().
    card->setCollapsed(true);
    EXPECT_EQ(resizes, 1);
}

// Six of the ten seconds pass, then hovering holds the card open for 20 more. Leaving starts a
// full ten seconds: after 9 it is still open, after 10.5 it has closed once. Had the timer resumed
// with its remaining 4 seconds, the check at 9 would fail.
TEST_F(AnswerCardTest, AutoCloseWaitsWhileHoveredAndRestartsInFull) {
    auto card = loadedCard(entryWithHTML("<p>body</p>"));
    int closes = 0;
    card->onClose = [&](AnswerCard&) { ++closes; };
    card->autoCloseSeconds = 10;
    card->restartAutoClose();
    advance(6);
    card->setHovered(true);
    advance(20);
    EXPECT_EQ(closes, 0);
    card->setHovered(false);
    advance(9);
    EXPECT_EQ(closes, 0);
    advance(1.5);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(card->panel().isVisible());
}

TEST_F(AnswerCardTest, RendersALongKoreanAnswerWithCodeToPNG) {
    const std::string markdown =
        "## 빌드 오류 정리\n\n"
        "요청하신 대로 `src/cards` 폴더의 빌드 오류를 모두 고쳤습니다. 원인은 헤더 두 곳에서 같은 "
        "이름의 함수를 서로 다르게 선언한 것이었고, 선언을 하나로 합친 뒤 호출하는 쪽을 모두 새 "
        "이름으로 바꾸었습니다. 테스트는 전부 통과했고, 경고도 더 이상 나오지 않습니다.\n\n"
        "- 카드 창은 이제 화면 오른쪽 위에 차례로 쌓입니다.\n"
        "- 긴 답변은 본문 높이 한도에서 잘리고 스크롤됩니다.\n\n"
        "```cpp\nint main() {\n    std::puts(\"안녕하세요\");\n    return 0;\n}\n```\n\n"
        "다음 단계로는 대화 연결과 터미널 프롬프트 표시를 붙일 예정입니다. 더 필요한 것이 있으면 "
        "말씀해 주세요.";
    AnswerEntry entry = entryWithHTML(AnswerMarkdown::render(markdown), "velmora-qor");
    entry.markdown = markdown;
    auto card = loadedCard(std::move(entry), 420);
    card->applyFrame({100, 900});
    // A loaded page is not yet a painted one; without this wait the picture could show an empty
    // body.
    ASSERT_TRUE(testing::runUntilPageDrawn(*card)) << "the page was never drawn";
    const auto path = home() / "answer_card_korean.png";
    ASSERT_TRUE(ui::PNGRender::write(card->panel(), path));
    const QImage image = ui::PNGRender::grab(card->panel());
    // The grabbed panel is 52 pixels wider than the card, so a card of 420 gives 472.
    EXPECT_EQ(image.width(), 420 + 52);
    // The variable holds a full file path, not a folder, as it is passed to write() unchanged.
    if (const char* keep = std::getenv("QOR_CARD_PNG")) {
        ASSERT_TRUE(ui::PNGRender::write(card->panel(), keep));
    }
}

// An Arabic paragraph reads from the right; Japanese and Chinese paragraphs break between any
// two characters, Korean ones between words: the page's own computed styles, and a picture.
TEST_F(AnswerCardTest, RightToLeftAndCJKParagraphsLayOutByTheirScript) {
    const std::string markdown =
        "مرحبا، هذه فقرة عربية طويلة بما يكفي لتلتف على أكثر من سطر واحد داخل البطاقة.\n\n"
        "これは日本語の段落です。句読点まで改行されないと、カードの半分が空いたまま不揃いな三行になってしまいます。\n\n"
        "这是一个中文段落，它应该在任意两个字符之间换行，而不是只在句号处换行，这样卡片才不会空出一半。\n\n"
        "한국어 문단은 단어 사이에서만 줄을 바꿉니다. 그래야 낱말이 중간에 끊기지 않습니다.";
    AnswerEntry entry = entryWithHTML(AnswerMarkdown::render(markdown), "velmora-qor");
    entry.markdown = markdown;
    auto card = loadedCard(std::move(entry), 420);
    card->applyFrame({100, 900});
    ASSERT_TRUE(testing::runUntilPageDrawn(*card));
    const QVariant styles = evaluated(*card,
        "[...document.querySelectorAll('main > p')].map(p => { const s = getComputedStyle(p); "
        "return s.direction + '/' + s.wordBreak; }).join(',')");
    // In paragraph order: Arabic, Japanese, Chinese, Korean. keep-all holds Korean words together,
    // while normal allows a break between any two Japanese or Chinese characters.
    EXPECT_EQ(styles.toString().toStdString(), "rtl/keep-all,ltr/normal,ltr/normal,ltr/keep-all");
    ASSERT_TRUE(ui::PNGRender::write(card->panel(), testing::picturePath("answer_card_rtl_cjk.png")));
}

/// Whether the card's body shows drawn text: enough dark pixels below its header strip.
bool bodyIsDrawn(const QImage& image) {
    // Stays 0 for an image too small for the loops below, so an empty grab counts as not drawn.
    int dark = 0;
    // Inside the card's frame, clear of its header, edges and resize grip.
    for (int y = 72; y < image.height() - 48; y += 2) {
        for (int x = 40; x < image.width() - 40; x += 2) {
            // Assumes a light card: on a dark one the background itself would be counted.
            if (qGray(image.pixel(x, y)) < 80) ++dark;
        }
    }
    // The grid takes every second pixel both ways, a quarter of them, so 400 hits stand for
    // roughly 1600 dark pixels.
    return dark > 400;
}

// GitHub tables with empty cells keep their columns, task items show their glyphs, and a long
// answer scrolls inside the body: look at the picture (QOR_CARD_TABLE_PNG keeps a copy).
TEST_F(AnswerCardTest, RendersAWideTableWithEmptyCellsTasksAndALongAnswerToPNG) {
    // The doubled bar in the parse row is an empty Before cell, which keeps 11.2 s under After.
    // The escaped bar in the next row belongs to the command and must not start a new column.
    std::string markdown =
        "## Benchmark results\n\n"
        "| Case | Before | After | Change | Notes | Owner |\n"
        "|------|-------:|------:|:------:|-------|-------|\n"
        "| parse || 11.2 s | faster | bracket lines in one paragraph | cards |\n"
        "| `ls \\| wc -l` | 3 ms | | | copied command keeps its pipe | |\n"
        "| tables | 37/49 | 48/49 | +11 | GitHub's own parser | cards |\n\n"
        "- [x] Move the renderer to cmark-gfm\n"
        "- [ ] Render cards to PNG\n"
        "  - [x] nested task\n\n";
    for (int k = 1; k <= 12; ++k) {
        markdown += std::to_string(k) + ". Step " + std::to_string(k) +
                    ": the answer goes on long enough that the body must scroll, with **bold**, `code` and "
                    "https://example.com/docs/" + std::to_string(k) + " in it.\n";
    }
    AnswerEntry entry = entryWithHTML(AnswerMarkdown::render(markdown), "velmora-qor");
    entry.markdown = markdown;
    auto card = loadedCard(std::move(entry), 460);
    card->applyFrame({100, 900});
    // Grabs a new picture on each try and looks at its pixels. A failure here does not stop the
    // test, so the picture is still written for inspection.
    EXPECT_TRUE(testing::runUntil([&] { return bodyIsDrawn(ui::PNGRender::grab(card->panel())); }));
    const auto path = home() / "answer_card_table.png";
    ASSERT_TRUE(ui::PNGRender::write(card->panel(), path));
    EXPECT_EQ(ui::PNGRender::grab(card->panel()).width(), 460 + 52);
    if (const char* keep = std::getenv("QOR_CARD_TABLE_PNG")) {
        ASSERT_TRUE(ui::PNGRender::write(card->panel(), keep));
    }
}

}  // namespace
}  // namespace qor

namespace qor {
namespace {

TEST_F(AnswerCardTest, TheCentreStacksRealCardsAtTheTopRight) {
    // Declared before the center that is created with it, and so destroyed after it.
    QtCardScreens screens;
    screens.reduceMotionOn = true;
    auto center = AnswerCardCenter::create(
        [](AnswerEntry entry, double width, AnswerCardStyle style) -> std::unique_ptr<StackCard> {
            auto card = std::make_unique<AnswerCard>(std::move(entry), width, style);
            card->reduceMotion = true;
            return card;
        },
        screens, CardReplyHub::create(), AnswerCardCenterSettings{});
    center->post(std::string("s1"), std::string("/work/velmora"), "**첫** 답변입니다.", std::nullopt);
    center->post(std::string("s2"), std::string("/work/other"), "둘째 답변", std::nullopt);
    // The size check comes first and guards the two index accesses while cards are still missing.
    ASSERT_TRUE(testing::runUntil([&] {
        return center->openCards().size() == 2 && center->openCards()[0]->isDisplayed() &&
               center->openCards()[1]->isDisplayed();
    }));
    // The cast holds because the factory above makes nothing but AnswerCard objects. Index 0 is
    // the newest card, here the one posted for s2.
    auto& top = static_cast<AnswerCard&>(*center->openCards()[0]);
    auto& below = static_cast<AnswerCard&>(*center->openCards()[1]);
    const auto vf = *screens.pointerScreenVisibleFrame();
    EXPECT_EQ(top.stackEntry().key, "s2");
    // Positions count y upwards, so the top edge is maxY. For a frame ending at 1920 by 1080 the
    // first card sits at x 1920 - 12 - 400 = 1508 and y 1068; if it is 200 high, the next starts
    // at 1068 - 200 - 10 = 858.
    EXPECT_EQ(top.lastTopLeft->x, vf.maxX() - 12 - 400);
    EXPECT_EQ(top.lastTopLeft->y, vf.maxY() - 12);
    EXPECT_EQ(below.lastTopLeft->y, top.lastTopLeft->y - top.height() - 10);
    below.close();
    // The center may drop a closed card some time after close() returns, so the count is awaited.
    ASSERT_TRUE(testing::runUntil([&] { return center->openCards().size() == 1; }));
}


TEST_F(AnswerCardTest, CardsStackBelowTheFloatingStatusButton) {
    // The status button of a display without a tray, floating at the top right.
    ui::Menu menu;
    // Declared after the menu, so the menu whose address it is given outlives it.
    ui::StatusItem status;
    status.setTitle("Velmora");
    status.setMenu(&menu);
    status.showOnScreen();
    ASSERT_NE(status.screenButton(), nullptr);
    QtCardScreens screens;
    screens.reduceMotionOn = true;
    // Reads the button's frame at the time of the call instead of storing a rectangle. The
    // captured status item is declared before the screens and outlives them.
    screens.keepClearOf = [&status]() -> std::optional<QRect> { return status.screenButton()->frameGeometry(); };
    auto center = AnswerCardCenter::create(
        [](AnswerEntry entry, double width, AnswerCardStyle style) -> std::unique_ptr<StackCard> {
            auto card = std::make_unique<AnswerCard>(std::move(entry), width, style);
            card->reduceMotion = true;
            return card;
        },
        screens, CardReplyHub::create(), AnswerCardCenterSettings{});
    center->post(std::string("s1"), std::string("/work/velmora"), "답변", std::nullopt);
    ASSERT_TRUE(testing::runUntil([&] { return center->openCards().size() == 1 && center->openCards()[0]->isDisplayed(); }));
    auto& card = static_cast<AnswerCard&>(*center->openCards()[0]);
    const QRect button = status.screenButton()->frameGeometry();
    // This frame includes the transparent shadow margin, which may overlap the button without
    // harm; the margin is taken off before comparing.
    const QRect shown = card.panel().frameGeometry();
    // The card's own rectangle (the panel less its shadow margin) stays below the button.
    const QRect cardRect = shown.adjusted(int(AnswerCard::kMargin), int(AnswerCard::kMargin), -int(AnswerCard::kMargin),
                                          -int(AnswerCard::kMargin));
    EXPECT_FALSE(cardRect.intersects(button)) << "card " << cardRect.y() << "+" << cardRect.height() << ", button "
                                              << button.y() << "+" << button.height();
    // QRect::bottom() is the last row inside the rectangle: a button at y 10 with height 30 ends
    // at 39, so the card may start at 40. This also rules out a card that merely sits beside the
    // button, which the intersection check would accept.
    EXPECT_GE(cardRect.top(), button.bottom() + 1);
    card.close();
    ASSERT_TRUE(testing::runUntil([&] { return center->openCards().empty(); }));
}

}  // namespace
}  // namespace qor
