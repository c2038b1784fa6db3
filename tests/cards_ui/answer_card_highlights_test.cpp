/*
 * Drives answer cards in a live web view and checks the round trip of a highlight: a text
 * selection in the page becomes a scrap, the scrap goes into a store, and a store change repaints
 * the page's marks. The fixture supplies the wiring between card and store, and the tests act
 * through injected scripts, synthetic pointer events or direct store calls. Page and card talk
 * asynchronously, so results are polled with runUntil before they are asserted. Blocks are
 * identified by a hash of their text, and offsets within them count UTF-16 units.
 */
#include "cards_ui/answer_card.h"

#include "cards/answer_card_page.h"
#include "cards/card_highlight_math.h"
#include "cards/card_scrap_store.h"
#include "cards/scrap_voice.h"
#include "cards_ui/answer_card_panel.h"
#include "cards_ui/answer_card_web_view.h"
#include "cards_ui/card_menu_item.h"
#include "cards_ui/cards_ui_test_support.h"
#include "support/log_capture.h"
#include "support/test_platform.h"
#include "ui/png_render.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qor {
namespace {

/// The block fingerprint the page computes: FNV-1a over the text's UTF-16 units.
std::string fingerprint(const std::string& text) {
    // 32-bit unsigned arithmetic matters: the multiplication has to wrap modulo 2^32 to agree with
    // the page's value.
    std::uint32_t h = 2166136261u;
    for (char16_t unit : QString::fromStdString(text).toStdU16String()) {
        // Mixes in a whole 16-bit unit at once, not its two bytes, so the result differs from
        // bytewise FNV-1a. A character outside the basic plane, such as an emoji, takes two
        // rounds.
        h ^= unit;
        h *= 16777619u;
    }
    // Lowercase hex without zero padding, the same form as JavaScript's toString(16).
    return fmt::format("{:x}", h);
}

/// Selects from the first occurrence of `from` to the end of the first later occurrence of
/// `to` (text nodes of `main`), then releases the mouse as a user would.
std::string selectAndRelease(const std::string& from, const std::string& to) {
    // The walker keeps the first node holding `a`, then looks for `b` from that node onward. In
    // the start node the search begins at `a` itself, so passing the same word twice selects just
    // that word. Each argument is embedded as a JSON array indexed with [0], which leaves the
    // quoting to jsonStringArray. If either text is absent, s or e stays null and the script
    // throws before the mouseup.
    return "(function(a,b){var w=document.createTreeWalker(document.querySelector('main'),NodeFilter.SHOW_TEXT,null),"
           "n,s=null,e=null;while((n=w.nextNode())){if(!s&&n.data.indexOf(a)>=0)s=[n,n.data.indexOf(a)];"
           "if(s&&!e){var k=n.data.indexOf(b,n===s[0]?s[1]:0);if(k>=0)e=[n,k+b.length];}}"
           "var r=document.createRange();r.setStart(s[0],s[1]);r.setEnd(e[0],e[1]);var g=getSelection();"
           "g.removeAllRanges();g.addRange(r);document.dispatchEvent(new MouseEvent('mouseup',{bubbles:true}));"
           "return 1;})(" +
           AnswerCardPage::jsonStringArray(from) + "[0]," + AnswerCardPage::jsonStringArray(to) + "[0])";
}

using testing::entryWithHTML;

/// A card wired to a real scrap store the way the card centre wires it: the store holds the
/// highlights, and every change clears and re-paints the page.
class AnswerCardHighlightsTest : public testing::PlatformTest {
protected:
    void SetUp() override {
        testing::cardsApplication();
        store = std::make_unique<CardScrapStore>(home() / "scraps.json", [] { return true; });
    }

    // The store has one onChange slot, so wiring a card takes repainting away from the card wired
    // before it. The callbacks hold raw pointers: the card must be alive whenever the store
    // reports a change.
    std::unique_ptr<AnswerCard> wiredCard(AnswerEntry entry) {
        auto card = testing::loadedCard(std::move(entry));
        AnswerCard* raw = card.get();
        // Reads the key and the store at call time, so the highlights of the card's current entry
        // are returned after any change.
        card->highlightSource = [this, raw] { return store->file().highlights(raw->entry().key); };
        card->onScrap = [this](const CardScrap& scrap) {
            ++scrapsMade;
            store->add(scrap);
        };
        card->onScrapRemove = [this](const std::string& id) { store->remove(id); };
        // Clearing comes first so that marks of removed scraps disappear; repainting alone would
        // only add. The `window.__shl &&` guard covers a page whose highlighter is not there yet.
        store->onChange = [raw] {
            raw->evalHL("window.__shl && window.__shl.clear()");
            raw->reapplyHighlights();
        };
        // Without this wait a test could release the mouse before the page has the highlighter and
        // the bridge that posts the selection.
        waitForHighlighter(*card);
        return card;
    }

    // Separate from wiredCard because ASSERT_TRUE needs a function returning void. A failure here
    // leaves only this helper; the calling test goes on.
    void waitForHighlighter(AnswerCard& card) {
        ASSERT_TRUE(testing::runUntil([&] {
            return evaluated(card, "!!(window.__shl && window.qorBridge && window.qorBridge.hl)").toBool();
        }));
    }

    QVariant evaluated(AnswerCard& card, const std::string& script) {
        return testing::evaluatedIn(card.webView(), script);
    }

    // Counts mark elements, not scraps: one scrap across three text nodes gives 3.
    int marks(AnswerCard& card) { return evaluated(card, "window.__shl.count()").toInt(); }

    /// Selects, releases and waits until the card has made one more scrap.
    void highlight(AnswerCard& card, const std::string& from, const std::string& to) {
        // Read before the script runs, so a scrap that arrives during the evaluation still counts
        // as new.
        const int before = scrapsMade;
        evaluated(card, selectAndRelease(from, to));
        ASSERT_TRUE(testing::runUntil([&] { return scrapsMade > before; }));
        // The painting and the cleared selection are evaluated right after the post.
        ASSERT_TRUE(testing::runUntil([&] { return evaluated(card, "getSelection().isCollapsed").toBool(); }));
    }

    std::unique_ptr<CardScrapStore> store;
    // Counts the scraps reported by the card, not those still stored, so it does not drop when a
    // scrap is replaced or removed.
    int scrapsMade = 0;
};

// One user turn and one answer turn. The strong element splits the answer's paragraph into three
// text nodes, which lets a selection cross node borders.
constexpr const char* kThread =
    "<div class=\"tu\"><div class=\"tb\">빌드 오류를 고쳐 줘</div></div>"
    "<div class=\"ta\"><p>Hello <strong>bold</strong> world, the build passes.</p></div>";

TEST_F(AnswerCardHighlightsTest, ASelectionBecomesAScrapThatIsCopiedPaintedAndSentByVoice) {
    testing::LogCapture log;
    auto card = wiredCard(entryWithHTML(kThread));
    highlight(*card, "lo ", "wor");

    ASSERT_TRUE(store->last().has_value());
    const CardScrap scrap = *store->last();
    EXPECT_EQ(scrap.session, "session-1");
    EXPECT_EQ(scrap.project, "velmora");
    EXPECT_EQ(scrap.msg, fingerprint("Hello bold world, the build passes."));
    // "lo " begins after "Hel", at 3. "Hello bold " is 11 units long and "wor" adds 3, so the
    // exclusive end is 14; 14 - 3 gives the 11 characters in the log line.
    EXPECT_EQ(scrap.start, 3);
    EXPECT_EQ(scrap.end, 14);
    EXPECT_EQ(scrap.text, "lo bold wor");
    EXPECT_EQ(scrap.id.size(), 36u);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "lo bold wor");
    EXPECT_TRUE(card->toastLabel().isVisible());
    EXPECT_EQ(card->toastLabel().text().trimmed().toStdString(), "Copied");
    EXPECT_TRUE(log.containsLine("카드 형광펜·복사: 11자"));

    // Painted as one mark per text-node slice ("lo ", "bold", " wor"), all with the scrap's id.
    EXPECT_EQ(marks(*card), 3);
    EXPECT_EQ(evaluated(*card, "Array.prototype.every.call(document.querySelectorAll('mark.hl'),function(m){"
                               "return m.getAttribute('data-id')===" +
                                   AnswerCardPage::jsonStringArray(scrap.id) + "[0]})")
                  .toBool(),
              true);
    // Wrapping text in marks must leave the block's text as it was, or its fingerprint and the
    // stored offsets would no longer fit.
    EXPECT_EQ(evaluated(*card, "document.querySelector('.ta').textContent").toString().toStdString(),
              "Hello bold world, the build passes.");

    // Said aloud, the scrap-sending phrase sends the newest scrap as a quote.
    const ScrapVoice::Match said = ScrapVoice::match("send the scrap, please check this");
    ASSERT_TRUE(said.matched);
    // The scrap becomes a quoted line, then a blank line, then the words spoken after the phrase.
    EXPECT_EQ(ScrapVoice::message(*store->last(), said.extra), "> lo bold wor\n\nplease check this");
}

/// A left-button pointer event on the widget that draws the page.
void sendMouse(QWidget& target, QEvent::Type type, QPointF at) {
    // Qt separates the button that caused an event from the buttons held during it. A move is
    // caused by none but holds the left one, which makes it a drag; a release is caused by the
    // left one and holds none.
    const bool moving = type == QEvent::MouseMove;
    QMouseEvent event(type, at, target.mapToGlobal(at), moving ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &event);
}

TEST_F(AnswerCardHighlightsTest, DraggingOverTheTextWithThePointerMakesAHighlightNotAClick) {
    auto card = wiredCard(entryWithHTML("<p style=\"font-size:20px\">Hello bold world again</p>"));
    int plainClicks = 0;
    card->onClick = [&](AnswerCard&) { ++plainClicks; };
    ASSERT_TRUE(testing::runUntilPageDrawn(*card)) << "the page was never drawn, so it takes no input";
    // The web view's focus proxy is the inner widget that takes the pointer input; events sent to
    // the outer view would not reach the page.
    QWidget* page = card->webView().focusProxy();
    ASSERT_NE(page, nullptr);
    sendMouse(*page, QEvent::MouseButtonPress, {12, 20});
    // Steps of 8 from 14 end exactly on 150, the release point. Events are processed between moves
    // so the page can follow the drag as it grows.
    for (int x = 14; x <= 150; x += 8) {
        sendMouse(*page, QEvent::MouseMove, {double(x), 20});
        QCoreApplication::processEvents();
    }
    sendMouse(*page, QEvent::MouseButtonRelease, {150, 20});
    ASSERT_TRUE(testing::runUntil([&] { return scrapsMade == 1; }));
    ASSERT_TRUE(store->last().has_value());
    EXPECT_EQ(store->last()->start, 0);
    // rfind with position 0 is a prefix test. The exact end of the selection depends on the font's
    // glyph widths, so only the beginning is fixed.
    EXPECT_EQ(store->last()->text.rfind("Hello bold", 0), 0u) << store->last()->text;
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), store->last()->text);
    ASSERT_TRUE(testing::runUntil([&] { return marks(*card) > 0; }));
    EXPECT_EQ(plainClicks, 0);
    EXPECT_EQ(card->highlightMenu(), nullptr);
}

TEST_F(AnswerCardHighlightsTest, AReloadedPageGetsItsHighlightsBackAndClearingRemovesThem) {
    auto card = wiredCard(entryWithHTML(kThread));
    highlight(*card, "bold", "bold");
    ASSERT_EQ(marks(*card), 1);

    // A newer answer of the session reloads the page: the marks go, the load paints them again.
    card->update(entryWithHTML(kThread));
    ASSERT_TRUE(testing::runUntil([&] { return card->pageLoaded(); }));
    // The script yields -1 while the reloaded page has no highlighter yet, so polling continues
    // instead of failing on a missing object.
    ASSERT_TRUE(testing::runUntil([&] { return evaluated(*card, "window.__shl ? window.__shl.count() : -1").toInt() == 1; }));

    // A block whose text changed keeps its scrap in the store but is not painted.
    card->update(entryWithHTML("<div class=\"ta\"><p>Hello bolder world</p></div>"));
    ASSERT_TRUE(testing::runUntil([&] { return card->pageLoaded(); }));
    waitForHighlighter(*card);
    // Asks for a paint explicitly, so the zero below comes from the changed fingerprint and not
    // from a paint that was never requested.
    card->reapplyHighlights();
    EXPECT_EQ(marks(*card), 0);
    EXPECT_EQ(store->file().scraps.size(), 1u);

    card->update(entryWithHTML(kThread));
    ASSERT_TRUE(testing::runUntil([&] { return card->pageLoaded(); }));
    ASSERT_TRUE(testing::runUntil([&] { return evaluated(*card, "window.__shl ? window.__shl.count() : -1").toInt() == 1; }));
    EXPECT_EQ(evaluated(*card, "window.__shl.clear()").toInt(), 1);
    EXPECT_EQ(marks(*card), 0);
    // Unwrapping merged the text nodes again: the paragraph is as it was rendered.
    EXPECT_EQ(evaluated(*card, "document.querySelector('.ta p').childNodes.length").toInt(), 3);
}

TEST_F(AnswerCardHighlightsTest, SelectionsAreMeasuredInTheBlockWhereTheyStart) {
    struct Case {
        const char* name;
        const char* html;
        const char* from;
        const char* to;
        const char* blockText;  // the block the scrap belongs to
        // Offsets into blockText in UTF-16 units; `end` is exclusive.
        int start;
        int end;
        const char* text;
        // The copied selection runs from the first to the last (it may span blocks).
        const char* copiedStart;
        const char* copiedEnd;
    };
    // In the plain answer the paragraphs join without a separator: "first" fills [0, 5), so "st"
    // starts at 3 and "sec" ends at 8. In the emoji case each emoji takes two units, which puts
    // "b" at 1 + 2 = 3 and the end of "ok" at 10.
    const Case cases[] = {
        {"a selection into the next turn is cut at the end of the first", kThread, "오류를", "Hello",
         "빌드 오류를 고쳐 줘", 3, 11, "오류를 고쳐 줘", "오류를", "Hello"},
        {"a plain answer is one block", "<p>first</p><p>second line</p>", "st", "sec", "firstsecond line", 3, 8,
         "stsec", "st", "sec"},
        {"offsets count UTF-16 units", "<p>a😀b 🎉 ok</p>", "b", "ok", "a😀b 🎉 ok", 3, 10, "b 🎉 ok", "b 🎉", "ok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must precede clearAll: the callback holds a raw pointer to a card destroyed at the end
        // of the previous pass.
        store->onChange = nullptr;  // the previous case's card is gone
        store->clearAll();
        auto card = wiredCard(entryWithHTML(c.html));
        highlight(*card, c.from, c.to);
        ASSERT_TRUE(store->last().has_value());
        EXPECT_EQ(store->last()->msg, fingerprint(c.blockText));
        EXPECT_EQ(store->last()->start, c.start);
        EXPECT_EQ(store->last()->end, c.end);
        EXPECT_EQ(store->last()->text, c.text);
        // Only the two ends are compared, because the copied text may contain line breaks between
        // blocks that the scrap's text does not have.
        const std::string copied = QGuiApplication::clipboard()->text().toStdString();
        EXPECT_TRUE(copied.starts_with(c.copiedStart)) << copied;
        EXPECT_TRUE(copied.ends_with(c.copiedEnd)) << copied;
    }
}

TEST_F(AnswerCardHighlightsTest, BlankSelectionsAndMalformedPostsMakeNothing) {
    auto card = wiredCard(entryWithHTML("<p>x&nbsp;&nbsp;&nbsp;y</p><p>real words</p>"));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // The search for the three no-break spaces starts at the first one, so the whole gap between x
    // and y is selected and nothing else.
    evaluated(*card, selectAndRelease("\u00a0", "\u00a0\u00a0\u00a0"));
    // Four bad posts: a body that is no object, a numeric msg, a start given as a string, and a
    // missing text. The trailing 1 gives the evaluation a plain result.
    evaluated(*card, "qorPost('hl','text'); qorPost('hl',{msg:1,start:0,end:1,text:'x'});"
                     "qorPost('hl',{msg:'a',start:'0',end:1,text:'x'}); qorPost('hl',{msg:'a',start:0,end:1}); 1");
    // A real selection afterwards is the first and only scrap: nothing before it got through.
    EXPECT_TRUE(card->toastLabel().isHidden());
    highlight(*card, "real", "words");
    EXPECT_EQ(scrapsMade, 1);
    EXPECT_EQ(store->last()->text, "real words");

    // `sel` that is not a string: the block text is what is copied.
    evaluated(*card, "qorPost('hl',{msg:'abc',start:0,end:4,text:'real',sel:7}); 1");
    ASSERT_TRUE(testing::runUntil([&] { return scrapsMade == 2; }));
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "real");
}

/// A transcript with one older turn to give.
class OneOlderTurn final : public CardThreadSource {
public:
    // Refuses further loads once the turn has been handed out, so a repeated report of the top
    // cannot prepend it twice.
    bool beginLoad() override { return !given; }
    std::string loadOlderMarkup(int) override {
        given = true;
        return "<div class=\"ta\"><p>an older turn of the thread</p></div>";
    }
    void endLoad() override { ++ended; }
    bool given = false;
    int ended = 0;
};

TEST_F(AnswerCardHighlightsTest, OlderTurnsPrependedToTheThreadGetTheirHighlights) {
    CardScrap older;
    older.id = "OLD";
    older.session = "session-1";
    older.msg = fingerprint("an older turn of the thread");
    older.start = 3;
    older.end = 8;
    older.text = "older";
    // Added before the card is wired, so no change callback fires for it; the mark can only come
    // from the card's own painting.
    store->add(older);
    AnswerEntry entry = entryWithHTML("");
    // Shared ownership lets the test read `ended` after the entry has been moved into the card.
    auto thread = std::make_shared<OneOlderTurn>();
    entry.thread = thread;
    entry.threadHTML = "<div class=\"ta\"><p>the newest answer</p></div>";
    auto card = wiredCard(std::move(entry));
    // The stored scrap matches no block yet, since its turn has not been loaded.
    EXPECT_EQ(marks(*card), 0);
    // The scroll watcher reports the top of the thread.
    evaluated(*card, "qorPost('thread','top'); 1");
    ASSERT_TRUE(testing::runUntil([&] { return thread->ended == 1; }));
    ASSERT_TRUE(testing::runUntil([&] { return marks(*card) == 1; }));
    EXPECT_EQ(evaluated(*card, "document.querySelector('mark.hl').textContent").toString().toStdString(), "older");
    // The older turn joined the newest one and did not replace it.
    EXPECT_EQ(evaluated(*card, "document.querySelectorAll('.ta').length").toInt(), 2);
}

TEST_F(AnswerCardHighlightsTest, AScrapOfAnAnswerWithoutAProjectBelongsToClaude) {
    // Passes an empty project instead of the helper's default. The scrap then gets a fallback
    // name, while its session stays that of the entry.
    auto card = wiredCard(entryWithHTML("<p>no project here</p>", ""));
    highlight(*card, "project", "here");
    ASSERT_TRUE(store->last().has_value());
    EXPECT_EQ(store->last()->project, "Claude");
    EXPECT_EQ(store->last()->session, "session-1");
}

TEST_F(AnswerCardHighlightsTest, OverlappingHighlightsReplaceTouchingOnesStay) {
    auto card = wiredCard(entryWithHTML("<p>alpha beta gamma delta</p>"));
    highlight(*card, "alpha", "beta");  // [0, 10)
    highlight(*card, "gamma", "gamma");  // [11, 16): touches nothing
    ASSERT_EQ(store->file().scraps.size(), 2u);
    // Ranges are half-open: 6 < 10 overlaps the first and 11 < 16 the second, so both are dropped
    // for the new one.
    highlight(*card, "beta", "gamma");  // [6, 16): overlaps both
    ASSERT_EQ(store->file().scraps.size(), 1u);
    EXPECT_EQ(store->last()->text, "beta gamma");
    // Joining with '|' would expose several marks. A single piece shows that the text nodes split
    // by the old marks were merged before the new one was painted.
    EXPECT_EQ(evaluated(*card, "Array.prototype.map.call(document.querySelectorAll('mark.hl'),function(m){"
                               "return m.textContent}).join('|')")
                  .toString()
                  .toStdString(),
              "beta gamma");
    // The leading space makes the start 16, equal to the previous end. Equal borders share no
    // unit, so both scraps stay.
    highlight(*card, " delta", "delta");  // [16, 22): only touches the last one
    EXPECT_EQ(store->file().scraps.size(), 2u);
    EXPECT_EQ(marks(*card), 2);
}

TEST_F(AnswerCardHighlightsTest, ApplyingPaintsOnceAndOnlyInTheFirstOfTwoEqualTurns) {
    auto card = wiredCard(entryWithHTML("<div class=\"ta\"><p>same text</p></div><div class=\"ta\"><p>same text</p></div>"));
    CardScrap scrap;
    scrap.id = "A1";
    scrap.msg = fingerprint("same text");
    scrap.start = 0;
    scrap.end = 4;
    scrap.text = "same";
    // Same block and range as the good scrap, but the text at [0, 4) is "same", not "diff", so
    // apply must leave it out.
    CardScrap stale = scrap;
    stale.id = "B2";
    stale.text = "diff";
    const std::string list = CardHighlightMath::applyJSON({scrap, stale});
    EXPECT_EQ(evaluated(*card, "window.__shl.apply(" + list + ").join(',')").toString().toStdString(), "A1");
    // A second apply reports the id again yet adds no mark, so repainting without clearing first
    // does no harm to the count.
    EXPECT_EQ(evaluated(*card, "window.__shl.apply(" + list + ").join(',')").toString().toStdString(), "A1");
    EXPECT_EQ(marks(*card), 1);
    EXPECT_EQ(evaluated(*card, "document.querySelectorAll('.ta')[0].querySelectorAll('mark').length").toInt(), 1);
    EXPECT_EQ(evaluated(*card, "window.__shl.remove(\"A1\")").toInt(), 1);
    EXPECT_EQ(marks(*card), 0);
}

TEST_F(AnswerCardHighlightsTest, AClickOnAHighlightOpensItsMenu) {
    auto card = wiredCard(entryWithHTML("<p style=\"font-size:30px\">mark me please</p>"));
    highlight(*card, "mark", "me");
    const std::string id = store->last()->id;
    int plainClicks = 0;
    card->onClick = [&](AnswerCard&) { ++plainClicks; };

    // Two layers tell two cases apart: an empty outer value means no answer yet, an empty inner
    // one means there is no highlight at that point.
    std::optional<std::optional<std::string>> hit;
    card->highlightID({20, 25}, [&](std::optional<std::string> found) { hit = found; });
    ASSERT_TRUE(testing::runUntil([&] { return hit.has_value(); }));
    EXPECT_EQ(*hit, id);
    // Without the reset the next wait would end at once on the earlier answer.
    hit.reset();
    card->highlightID({370, 25}, [&](std::optional<std::string> found) { hit = found; });
    ASSERT_TRUE(testing::runUntil([&] { return hit.has_value(); }));
    EXPECT_FALSE(hit->has_value());

    // A click on the mark opens the menu instead of counting as a plain click. The reply field
    // is hidden here, so the quote item is shown but disabled.
    const QRect web = card->webView().geometry();
    // highlightID takes points with y down from the top of the page, while clicked takes y up from
    // the bottom of the card. With a card 300 high and the web view at y = 36, the click lands at
    // 300 - (36 + 25) = 239.
    card->clicked({double(web.x() + 20), card->height() - double(web.y() + 25)});
    ASSERT_TRUE(testing::runUntil([&] { return card->highlightMenu() != nullptr; }));
    QList<QAction*> items = card->highlightMenu()->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text().toStdString(), "Put in message box");
    EXPECT_FALSE(items[0]->isEnabled());
    EXPECT_EQ(items[1]->text().toStdString(), "Remove");
    EXPECT_TRUE(items[1]->isEnabled());
    EXPECT_EQ(plainClicks, 0);
    ASSERT_TRUE(ui::PNGRender::write(*card->highlightMenu(), home() / "highlight_menu.png"));
    // Setting the variable writes an extra copy of the picture to the given path; the check itself
    // does not depend on it.
    if (const char* keep = std::getenv("QOR_CARD_HL_MENU_PNG")) {
        ASSERT_TRUE(ui::PNGRender::write(*card->highlightMenu(), keep));
    }

    // With the reply field shown and sending allowed, the quote item becomes usable.
    card->setInputVisible(true);
    card->setSendable(true);
    card->showHighlightMenu(id, {20, 20});
    // Fetched again because the earlier list holds the actions of the menu opened before.
    items = card->highlightMenu()->actions();
    ASSERT_TRUE(items[0]->isEnabled());
    items[0]->trigger();
    EXPECT_EQ(card->inputText(), "> mark me\n");

    // Removal goes through the whole loop: onScrapRemove deletes from the store, whose change
    // callback clears and repaints the page.
    items[1]->trigger();
    ASSERT_TRUE(testing::runUntil([&] { return marks(*card) == 0; }));
    EXPECT_TRUE(store->file().scraps.empty());

    // An id the session does not hold shows no menu.
    QMenu* before = card->highlightMenu();
    card->showHighlightMenu("nope", {20, 20});
    EXPECT_EQ(card->highlightMenu(), before);
}

TEST_F(AnswerCardHighlightsTest, ScrollingBringsAHighlightToTheMiddle) {
    std::string html;
    // Enough paragraphs to make the page taller than the card, so the last one can only be reached
    // by scrolling.
    for (int i = 0; i < 60; ++i) html += "<p>line " + std::to_string(i) + "</p>";
    html += "<p>the end of it</p>";
    auto card = wiredCard(entryWithHTML(html));
    EXPECT_EQ(evaluated(*card, "window.scrollY").toInt(), 0);
    CardScrap scrap;
    scrap.id = "far";
    scrap.session = "session-1";
    // Hashes the text as the page holds it; without turns, all of `main` is the block. Math.imul
    // keeps the product to 32 bits, and `>>>0` makes it unsigned, since toString(16) would
    // otherwise print a minus sign for half the values.
    scrap.msg = evaluated(*card, "(function(){var t=document.querySelector('main').textContent,h=2166136261;"
                                 "for(var i=0;i<t.length;i++){h^=t.charCodeAt(i);h=Math.imul(h,16777619)>>>0;}"
                                 "return h.toString(16)})()")
                    .toString()
                    .toStdString();
    const int at = evaluated(*card, "document.querySelector('main').textContent.indexOf('end of')").toInt();
    scrap.start = at;
    // "end of" is 6 units long.
    scrap.end = at + 6;
    scrap.text = "end of";
    store->add(scrap);
    ASSERT_TRUE(testing::runUntil([&] { return marks(*card) == 1; }));
    card->scrollToHighlight("far");
    ASSERT_TRUE(testing::runUntil([&] { return evaluated(*card, "window.scrollY").toInt() > 0; }));
    // An unknown id gives 0 instead of an error.
    EXPECT_EQ(evaluated(*card, "window.__shl.scrollTo(\"none\")").toInt(), 0);
}

TEST_F(AnswerCardHighlightsTest, RendersACardWithHighlightsToPNG) {
    const std::string html =
        "<div class=\"tu\"><div class=\"tb\">카드에 형광펜 기능을 붙여 줘</div></div>"
        "<div class=\"ta\"><p>형광펜을 붙였습니다. 답변에서 <strong>글을 골라 마우스를 떼면</strong> 복사되고, "
        "카드에 칠해지고, 스크랩으로 남습니다.</p><p>칠한 곳을 누르면 입력창에 넣거나 지울 수 있습니다.</p></div>";
    auto card = wiredCard(entryWithHTML(html, "velmora-qor"));
    highlight(*card, "글을 골라", "복사되고");
    highlight(*card, "입력창에", "넣거나");
    // The first highlight starts inside the strong element and ends in the text after it, which
    // takes two marks; the second lies in one text node and takes one.
    EXPECT_EQ(marks(*card), 3);
    // A loaded page may not have been drawn yet, and the picture would then lack its content.
    ASSERT_TRUE(testing::runUntilPageDrawn(*card)) << "the page was never drawn";
    const auto path = home() / "answer_card_highlights.png";
    ASSERT_TRUE(ui::PNGRender::write(card->panel(), path));
    if (const char* keep = std::getenv("QOR_CARD_HL_PNG")) {
        ASSERT_TRUE(ui::PNGRender::write(card->panel(), keep));
    }
}

}  // namespace
}  // namespace qor
