// Loading a card's page in the real web engine: answers past the engine's in-memory limit come
// from a private page file, a page that does not load shows the failure text, and the two
// answers agents write most (steps holding code, very long output) render to PNG.
#include "agent/card_sent_item.h"
#include "cards/answer_markdown.h"
#include "cards_ui/answer_card_web_view.h"
#include "cards_ui/cards_ui_test_support.h"
#include "settings/ui_strings.h"
#include "support/test_platform.h"
#include "ui/png_render.h"

#include <QImage>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qor {
namespace {

using testing::entryWithHTML;

class AnswerCardPageLoadTest : public testing::PlatformTest {
protected:
    void SetUp() override {
        testing::cardsApplication();
        if (const char* previous = std::getenv("XDG_CACHE_HOME")) previousCache = previous;
        // A name with a blank and Hangul: the page's address holds escapes.
        cache = home() / "캐시 cache";
        ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    }
    void TearDown() override {
        if (previousCache) ::setenv("XDG_CACHE_HOME", previousCache->c_str(), 1);
        else ::unsetenv("XDG_CACHE_HOME");
    }

    std::string evaluatedText(AnswerCard& card, const std::string& script) {
        std::optional<QVariant> result;
        card.webView().evaluate(script, [&](const QVariant& v) { result = v; });
        EXPECT_TRUE(testing::runUntil([&] { return result.has_value(); }));
        return result.value_or(QVariant()).toString().toStdString();
    }

    /// Writes the card's PNG into the test's home and, with QOR_CARD_PNG_DIR, a copy to look at.
    QImage renderedPNG(AnswerCard& card, const std::string& name) {
        EXPECT_TRUE(testing::runUntilPageDrawn(card)) << "the page was never drawn";
        EXPECT_TRUE(ui::PNGRender::write(card.panel(), home() / name));
        if (const char* dir = std::getenv("QOR_CARD_PNG_DIR")) {
            EXPECT_TRUE(ui::PNGRender::write(card.panel(), std::filesystem::path(dir) / name));
        }
        return ui::PNGRender::grab(card.panel());
    }

    static unsigned mode(const std::filesystem::path& path) {
        struct stat info {};
        ::stat(path.c_str(), &info);
        return info.st_mode & 0777;
    }

    std::optional<std::string> previousCache;
    std::filesystem::path cache;
};

/// Rows of the image that hold more than one colour: the card's text, not an empty body.
int rowsWithInk(const QImage& image) {
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb first = image.pixel(image.width() / 2, y);
        for (int x = 40; x < image.width() - 40; x += 3) {
            if (image.pixel(x, y) != first) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

/// A transcript with nothing older to load.
class NoOlderTurns final : public CardThreadSource {
public:
    bool beginLoad() override { return false; }
    std::string loadOlderMarkup(int) override { return ""; }
    void endLoad() override {}
};

TEST_F(AnswerCardPageLoadTest, AThreadCardSqueezedInTheStackShowsItsNewestAnswer) {
    AnswerEntry entry = entryWithHTML("<p>The newest answer: the parser tests pass.</p>");
    std::string thread;
    for (int turn = 1; turn <= 6; ++turn) {
        thread += "<div class=\"tu\"><div class=\"tb\">question " + std::to_string(turn) + "</div></div>";
        thread += "<div class=\"ta\"><p>An older answer " + std::to_string(turn) +
                  ", long enough to take a few lines of the card on its own, and then some more words.</p></div>";
    }
    thread += "<div class=\"tu\"><div class=\"tb\">and the tests?</div></div>";
    thread += "<div class=\"ta\"><p>The newest answer: the parser tests pass.</p></div>";
    entry.threadHTML = thread;
    entry.thread = std::make_shared<NoOlderTurns>();
    auto made = std::make_unique<AnswerCard>(std::move(entry), 400, AnswerCardStyle{});
    made->reduceMotion = true;
    made->setMaxBody(160);  // a share of a stack of five on a small screen
    made->applyFrame({100, 800});
    made->panel().show();
    ASSERT_TRUE(testing::runUntil([&] { return made->pageLoaded(); }));
    made->applyFrame({100, 800});
    const std::string newestInView =
        "(function(){var a=document.querySelectorAll('main > .ta');var r=a[a.length-1].getBoundingClientRect();"
        "return String(window.scrollY>0&&r.top>=-1&&r.top<window.innerHeight)})()";
    EXPECT_TRUE(testing::runUntil([&] { return evaluatedText(*made, newestInView) == "true"; }))
        << "the card shows the top of its thread, not the answer just announced";
    const QImage image = renderedPNG(*made, "thread-card-newest.png");
    EXPECT_GT(rowsWithInk(image), 20);
}

// A card opens at the heading of its newest answer, and stays there while its reply state
// fills the live section below: an answer that nearly fits the card (the end within the live
// section's 48-pixel reach of the bottom) was scrolled to its end, its heading out of view, when
// the note of a session without a known terminal (or the typing indicator) came in. The user's
// own reply still scrolls to it.
TEST_F(AnswerCardPageLoadTest, ACardOpensAtItsNewestAnswersHeadingWhateverItsLiveSectionAdds) {
    struct Case {
        const char* name;
        bool thread;
        CardReplyState state;
        bool ownReply;
        bool hookOnly;
    };
    const Case cases[] = {
        {"the note of a session whose terminal is unknown", false, CardReplyState::listening, false, true},
        {"the agent's typing indicator", false, CardReplyState::working, false, false},
        {"a thread's note", true, CardReplyState::listening, false, true},
        {"the user's own reply", false, CardReplyState::working, true, false},
    };
    const std::string answer = "<h2 id=\"newest\">결과 요약</h2>"
                               "<p>The parser change keeps every test green and the build stays fast.</p>"
                               "<p>パーサーの変更ですべてのテストが通り、ビルドは速いままです。</p>"
                               "<p>Every test of the parser passes; nothing else changed in the build.</p>";
    // The heading's whole box within the view.
    const std::string headingInView =
        "(function(){var r=document.getElementById('newest').getBoundingClientRect();"
        "return String(r.top>=0&&r.bottom<=window.innerHeight)+' at '+Math.round(r.top)})()";
    const std::string overflow = "String(document.documentElement.scrollHeight-window.innerHeight)";
    const std::string atEnd =
        "String(window.scrollY+window.innerHeight>=document.documentElement.scrollHeight-2)";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnswerEntry entry = entryWithHTML(answer);
        if (c.thread) {
            entry.threadHTML = "<div class=\"tu\"><div class=\"tb\">and the tests?</div></div><div class=\"ta\">" +
                               answer + "</div>";
            entry.thread = std::make_shared<NoOlderTurns>();
        }
        auto card = std::make_unique<AnswerCard>(std::move(entry), 400, AnswerCardStyle{});
        card->reduceMotion = true;
        card->applyFrame({100, 800});
        card->panel().show();
        ASSERT_TRUE(testing::runUntil([&] { return card->pageLoaded(); }));
        // A little less than the page needs, as the stack's share gives it.
        card->setAssigned(card->height() - 24);
        card->applyFrame({100, 800});
        ASSERT_TRUE(testing::runUntil([&] {
            const int over = std::atoi(evaluatedText(*card, overflow).c_str());
            return over > 0 && over < 48;
        }, 20000)) << "the page does not nearly fit: " << evaluatedText(*card, overflow) << " body "
                   << card->bodyHeight() << " view " << card->webView().height();
        ASSERT_TRUE(testing::runUntilPageAnswers(*card));
        ASSERT_EQ(evaluatedText(*card, headingInView).substr(0, 4), "true") << "opened with its heading out of view";

        std::vector<CardSentItem> sent;
        if (c.ownReply) sent.push_back({"please run the tests", false, CardSentSource::typed});
        card->showReplyState(c.state, false, sent, c.hookOnly);
        // The section's push, the scroll it may post, and that scroll's script, in the page's order.
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(testing::runUntilPageAnswers(*card));
        if (c.ownReply) {
            EXPECT_TRUE(testing::runUntil([&] { return evaluatedText(*card, atEnd) == "true"; }));
            continue;
        }
        EXPECT_EQ(evaluatedText(*card, headingInView).substr(0, 4), "true")
            << "the heading was scrolled away: " << evaluatedText(*card, headingInView);
        // And it stays there as the stack lays the card out again.
        card->applyFrame({100, 780});
        ASSERT_TRUE(testing::runUntilPageAnswers(*card));
        EXPECT_EQ(evaluatedText(*card, headingInView).substr(0, 4), "true") << evaluatedText(*card, headingInView);
        if (!c.thread && c.hookOnly) renderedPNG(*card, "card-opening-heading.png");
    }
}

TEST_F(AnswerCardPageLoadTest, AnAnswerOfTwoMegabytesLoadsFromAPrivatePageFile) {
    std::string markdown = "## 긴 빌드 기록\n\n";
    for (int line = 0; markdown.size() < 2u * 1024 * 1024; ++line) {
        markdown += "- 단계 " + std::to_string(line) + ": `ninja` 빌드가 **성공**했습니다, 경고 없음\n";
    }
    AnswerEntry entry = entryWithHTML(AnswerMarkdown::render(markdown));
    entry.markdown = markdown;
    auto card = testing::loadedCard(std::move(entry), 420, {100, 900});
    ASSERT_TRUE(card->pageLoaded());
    EXPECT_FALSE(card->showsLoadFailure());

    const std::filesystem::path page = card->webView().pageFile();
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(page.parent_path(), cache / "Velmora" / "pages");
    EXPECT_EQ(mode(page), 0600u);
    EXPECT_EQ(mode(page.parent_path()), 0700u);
    // The whole answer is in the page, and the body is at its limit.
    EXPECT_EQ(card->bodyHeight(), AnswerCard::kDefaultMaxBody);
    EXPECT_EQ(evaluatedText(*card, "document.querySelectorAll('li').length.toString()"),
              std::to_string(std::count(markdown.begin(), markdown.end(), '\n') - 2));

    // Two megabytes take the engine a while to lay out and paint on a busy machine: the body
    // counts as shown once its text is drawn, not after a set time.
    EXPECT_TRUE(testing::runUntil([&] { return rowsWithInk(ui::PNGRender::grab(card->panel())) > 200; }))
        << "the body stayed empty";
    const QImage image = renderedPNG(*card, "answer_card_two_megabytes.png");
    EXPECT_GT(rowsWithInk(image), 200);

    // A small answer loads in memory again and the page file goes; so does the last one with the card.
    card->update(entryWithHTML("<p>short</p>"));
    ASSERT_TRUE(testing::runUntil([&] { return card->pageLoaded(); }));
    EXPECT_TRUE(card->webView().pageFile().empty());
    EXPECT_FALSE(std::filesystem::exists(page));
}

TEST_F(AnswerCardPageLoadTest, AStepHoldingACodeBlockKeepsItsCommandAsCode) {
    const std::string markdown =
        "## 설치 방법\n\n"
        "1. 저장소를 받습니다:\n\n"
        "   ```sh\n   git clone https://example.com/velmora.git\n   cd velmora && make test\n   ```\n\n"
        "2. 설정 파일을 엽니다 (`~/.config/velmora/agent.json`).\n"
        "   - 항목 `answerCardStyle`을 고칩니다.\n"
        "3. 앱을 다시 시작합니다.\n";
    AnswerEntry entry = entryWithHTML(AnswerMarkdown::render(markdown));
    entry.markdown = markdown;
    auto card = testing::loadedCard(std::move(entry), 420, {100, 900});
    EXPECT_TRUE(card->webView().pageFile().empty());
    EXPECT_EQ(evaluatedText(*card, "document.querySelector('ol > li pre code').textContent"),
              "git clone https://example.com/velmora.git\ncd velmora && make test\n");
    EXPECT_EQ(evaluatedText(*card, "document.querySelectorAll('ol > li').length.toString()"), "3");
    // On a busy machine the engine paints a loaded page a while later: its steps count as shown
    // once they are drawn.
    EXPECT_TRUE(testing::runUntil([&] { return rowsWithInk(ui::PNGRender::grab(card->panel())) > 100; }))
        << "the steps were never drawn";
    const QImage image = renderedPNG(*card, "answer_card_steps_with_code.png");
    EXPECT_GT(rowsWithInk(image), 100);
}

TEST_F(AnswerCardPageLoadTest, AWideTableOfNumbersKeepsItsWordsWholeAndScrollsSideways) {
    std::string markdown = "## 테스트 결과\n\n| 영역 | 통과 | 실패 | 시간 | 명령 | 메모리 | 바이트 | 비율 | 커밋 | 상태 |\n"
                           "|---|---:|---:|---:|---|---:|---:|---:|---|---|\n";
    for (int row = 0; row < 6; ++row) {
        markdown += "| cards | 48/49 | 1 | 11.2 s | `ls \\| wc -l` | 589 MB | 18,204,711 | 1.43x | 368082b | 통과 |\n";
    }
    markdown += "\n" + std::string(300, 'x') + "\n";
    AnswerEntry entry = entryWithHTML(AnswerMarkdown::render(markdown));
    entry.markdown = markdown;
    auto card = testing::loadedCard(std::move(entry), 420, {100, 900});
    // No cell without a blank runs over two lines (a narrow column does not split a number), nor
    // a command in a cell.
    const std::string splitCells = evaluatedText(*card,
        "(() => { const split = []; document.querySelectorAll('td, th, td code').forEach(cell => {"
        " if (cell.tagName !== 'CODE' && /\\s/.test(cell.textContent.trim())) return;"
        " const range = document.createRange(); range.selectNodeContents(cell);"
        " const tops = new Set(Array.from(range.getClientRects()).map(r => Math.round(r.top)));"
        " if (tops.size > 1) split.push(cell.textContent); }); return split.join(' | '); })()");
    EXPECT_EQ(splitCells, "");
    // The table is wider than the card: its wrapper scrolls sideways instead.
    EXPECT_EQ(evaluatedText(*card, "(() => { const w = document.querySelector('.tw'); return String(w.scrollWidth > w.clientWidth); })()"),
              "true");
    // Prose still breaks a long unbroken string to the card's width.
    EXPECT_EQ(evaluatedText(*card, "(() => { const p = document.querySelector('main > p'); return String(p.scrollWidth <= p.clientWidth); })()"),
              "true");
    EXPECT_TRUE(testing::runUntil([&] { return rowsWithInk(ui::PNGRender::grab(card->panel())) > 60; }))
        << "the table was never drawn";
    EXPECT_GT(rowsWithInk(renderedPNG(*card, "answer_card_wide_table.png")), 60);
}

TEST_F(AnswerCardPageLoadTest, APageThatDoesNotLoadShowsTheFailureText) {
    std::string big(AnswerCardWebView::kInMemoryPageLimit + 1, 'x');
    const std::string failure = UIStrings::t(LKey::cardPageLoadFailed);

    // The page file cannot be written: a file stands where the cache folder should be.
    {
        std::ofstream(cache) << "not a folder";
        auto card = testing::loadedCard(entryWithHTML("<p>" + big + "</p>"), 420, {100, 900});
        EXPECT_TRUE(card->showsLoadFailure());
        EXPECT_EQ(evaluatedText(*card, "document.body.innerText"), failure);
        EXPECT_GT(card->bodyHeight(), 9);
        EXPECT_GT(rowsWithInk(renderedPNG(*card, "answer_card_load_failure.png")), 10);
        // The text fits the body without a scroll bar.
        EXPECT_EQ(evaluatedText(*card, "String(document.documentElement.scrollHeight <= window.innerHeight)"), "true");
        std::filesystem::remove(cache);
    }
    // The page file is gone before the engine reads it.
    {
        auto card = std::make_unique<AnswerCard>(entryWithHTML("<p>" + big + "</p>"), 420, AnswerCardStyle{});
        const std::filesystem::path page = card->webView().pageFile();
        ASSERT_FALSE(page.empty());
        std::filesystem::remove(page);
        card->panel().show();
        ASSERT_TRUE(testing::runUntil([&] { return card->pageLoaded(); }));
        EXPECT_TRUE(card->showsLoadFailure());
        EXPECT_EQ(evaluatedText(*card, "document.body.innerText"), failure);
    }
}

}  // namespace
}  // namespace qor
