/*
 * Puts real cards through changes of reply state and checks what the user would see: the chip, the
 * voice band, the arrival, the quoted reply, the note in the page and finally whole pictures. A
 * state goes in through showReplyState and reaches the effects view, the panel and the page;
 * applyFrame then lays the card out at its new height. Two kinds of time are at work: animations
 * follow the test clock, which advance moves, while the page lives in the web engine and has to be
 * waited for with the runUntil helpers. Most tests keep Reduce Motion on, so that a new state
 * stands at once.
 */
#include "cards_ui/card_reply_fx_view.h"

#include "cards/answer_card_reply_fx.h"
#include "cards/answer_markdown.h"
#include "cards_ui/answer_card.h"
#include "cards_ui/answer_card_grip.h"
#include "cards_ui/answer_card_panel.h"
#include "cards_ui/answer_card_web_view.h"
#include "cards_ui/cards_ui_test_support.h"
#include "settings/ui_strings.h"
#include "support/test_platform.h"
#include "ui/png_render.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QStringList>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

namespace qor {
namespace {

// The id and key are the same on each call, so an entry passed to update later belongs to the same
// session as the card's first one.
AnswerEntry entry(std::string project = "velmora") {
    AnswerEntry e;
    e.id = "e1";
    e.key = "session-1";
    e.project = std::move(project);
    e.markdown = "answer";
    e.html = "<p>어제 고친 빌드 오류를 다시 확인했습니다.</p>";
    return e;
}

class CardReplyFXViewTest : public testing::PlatformTest {
protected:
    // Qt widgets need an application object before the first of them is made; later calls return
    // the same one.
    void SetUp() override { testing::cardsApplication(); }

    // With Reduce Motion on, the default here, a test can check the end state straight after a
    // change, without moving the clock. The displayed flag is set by hand because loadedCard shows
    // the panel but leaves the flag alone.
    std::unique_ptr<AnswerCard> shown(bool reduceMotion = true, std::string project = "velmora") {
        auto c = testing::loadedCard(entry(std::move(project)), 400, {100, 800}, reduceMotion);
        c->displayed = true;
        return c;
    }
};

TEST_F(CardReplyFXViewTest, TheChipFollowsTheReplyStateTable) {
    struct Case {
        const char* name;
        std::optional<CardReplyState> state;
        bool selected;
        const char* symbol;  // nullptr: no chip
        LKey text;
        bool accent;
        bool selectedBorder;
        double alpha;
    };
    // Selection changes both the symbol and the text of a listening or working card. The resting
    // row asks for selection and expects neither accent nor selected border, so a resting card
    // must ignore the request.
    const Case cases[] = {
        {"listening", CardReplyState::listening, false, "checkmark.circle", LKey::cardStateDone, false, false, 1},
        {"listening, selected", CardReplyState::listening, true, "mic.fill", LKey::cardStateListening, true, true, 1},
        {"working", CardReplyState::working, false, "ellipsis.circle", LKey::cardReplyWorking, true, false, 1},
        {"working, selected", CardReplyState::working, true, "plus.bubble", LKey::cardStateAppend, true, true, 1},
        {"resting, asked to be selected", CardReplyState::resting, true, "moon", LKey::cardReplyResting, false, false,
         0.9},
        {"no state", std::nullopt, false, nullptr, LKey::cardStateDone, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto card = shown();
        card->showReplyState(c.state, c.selected, {}, false);
        CardReplyFXView& fx = card->effectsView();
        if (!c.symbol) {
            // Without a state there is no chip frame, and the checks below would dereference an
            // empty optional.
            EXPECT_FALSE(fx.chipFrame().has_value());
            continue;
        }
        ASSERT_TRUE(fx.chipFrame().has_value());
        EXPECT_EQ(fx.chip().symbol(), c.symbol);
        EXPECT_EQ(fx.chip().text().toStdString(), UIStrings::t(c.text));
        EXPECT_EQ(fx.chip().isAccent(), c.accent);
        EXPECT_EQ(card->background().selected, c.selectedBorder);
        EXPECT_EQ(fx.host().ringOpacity, c.selectedBorder ? 1 : 0);
        // In 8 bits 0.9 falls between 229/255 (0.898) and 230/255 (0.902), so an exact comparison
        // could fail; the tolerance covers both.
        EXPECT_NEAR(card->panel().windowOpacity(), c.alpha, 0.01);  // the window keeps 8 bits
        // The chip stands 4 points left of the mute button, centred in the header.
        const QRect mute = card->headerButtons().front()->geometry();
        const QRect chip = fx.chip().geometry();
        // QRect::right() is the last column inside the rectangle, so one is added to get the edge:
        // a mute button starting at 300 needs a chip whose right() is 295.
        EXPECT_EQ(chip.right() + 1, mute.left() - 4);
        EXPECT_EQ(chip.height(), 20);
        EXPECT_EQ(chip.top(), 8);
        // The grip leaves the chip to the card.
        const auto blocked = card->gripView().blocked();
        EXPECT_NE(std::find(blocked.begin(), blocked.end(), *fx.chipFrame()), blocked.end());
        // A point 2 in from the chip's corner must belong to no grab zone, or pressing the chip
        // there would start a move or resize.
        EXPECT_EQ(card->gripView().zone({fx.chipFrame()->x + 2, fx.chipFrame()->y + 2}), CardGrabZone::none());
    }
}

TEST_F(CardReplyFXViewTest, SelectingOpensTheVoiceBandAboveTheReplyFieldAndFeedsIt) {
    auto card = shown();
    const double before = card->naturalHeight();
    const QRect webBefore = card->webView().geometry();
    card->showReplyState(CardReplyState::listening, true, {}, false);
    // Same corner, new height: the geometry checks below need the card laid out with the band's 44
    // points included.
    card->applyFrame(*card->lastTopLeft);
    CardReplyFXView& fx = card->effectsView();
    EXPECT_EQ(fx.bandHeight(), 44);
    EXPECT_EQ(card->naturalHeight(), before + 44);
    CardVoiceBand& band = fx.voiceBand();
    ASSERT_TRUE(band.isVisibleTo(&card->background()));
    // (1, baseY + 1, w − 2, 44) with no reply field: the band's bottom is 1 point above the card's.
    EXPECT_EQ(band.geometry(), QRect(1, int(card->height()) - 1 - 44, 398, 44));
    // The page now ends on the band instead of 8 points above the card's edge, and the card
    // grew by the band: the page is 7 points taller.
    EXPECT_EQ(card->webView().geometry().bottom() + 1, band.geometry().top());
    // For a card that was h high, the page's bottom moves from h − 8 to (h + 44) − 1 − 44 = h − 1,
    // hence 7 more.
    EXPECT_EQ(card->webView().geometry().height(), webBefore.height() + 7);
    EXPECT_EQ(band.labelText().toStdString(), UIStrings::t(LKey::cardReplySpeak));
    EXPECT_TRUE(band.showsHint());

    advance(0.1);
    card->voiceLevel(0.5f);
    for (double h : band.barHeights()) EXPECT_GT(h, 4);
    // White space at both ends is trimmed before the text is shown. Text made of nothing else
    // counts as no text, so the hint comes back below.
    card->voiceText("  네, 그렇게 해 주세요 \n");
    EXPECT_EQ(band.labelText().toStdString(), "네, 그렇게 해 주세요");
    EXPECT_FALSE(band.showsHint());
    card->voiceText(" \n ");
    EXPECT_TRUE(band.showsHint());

    card->runQuickCountdown(4, 8);
    EXPECT_TRUE(band.countdownShown());
    // With 4 of 8 left the bar covers half the band: 199 of its 398 points.
    EXPECT_DOUBLE_EQ(band.countdownWidth(), 0.5 * band.width());  // still under Reduce Motion
    // An empty remaining time takes the countdown away, whatever the total says.
    card->runQuickCountdown(std::nullopt, 8);
    EXPECT_FALSE(band.countdownShown());

    // Deselected: the band closes and levels no longer reach it.
    card->showReplyState(CardReplyState::listening, false, {}, false);
    EXPECT_EQ(fx.bandHeight(), 0);
    // A copy taken after deselecting, so the comparison below is with the bars as they stood
    // before the next level came in.
    const auto bars = band.barHeights();
    // The clock moves on here as it did before the first level, so bars that stay still are due to
    // the deselection and not to time standing still.
    advance(0.1);
    card->voiceLevel(1.0f);
    EXPECT_EQ(band.barHeights(), bars);
}

TEST_F(CardReplyFXViewTest, TheBandAndTheArrivalAnimateOnTheClock) {
    auto card = shown(/*reduceMotion=*/false);
    CardReplyFXView& fx = card->effectsView();
    card->showReplyState(CardReplyState::working, true, {}, false);
    // No time has passed on the clock yet, so the band is still closed; it is partly open after
    // 0.1 s and fully open by 0.5 s.
    EXPECT_EQ(fx.bandHeight(), 0);
    advance(0.1);
    EXPECT_GT(fx.bandHeight(), 0);
    EXPECT_LT(fx.bandHeight(), 44);
    advance(0.4);
    EXPECT_EQ(fx.bandHeight(), 44);
    EXPECT_TRUE(fx.sweepStrip().isVisibleTo(&card->background()));

    card->applyFrame(*card->lastTopLeft);  // the centre lays the taller card out
    const QRect rest = card->panel().geometry();
    card->arrive();
    // The card starts 8 points high and settles into place; the ripple runs and ends.
    EXPECT_EQ(fx.dropOffset(), 8);
    // Qt's y grows downwards, so a card standing 8 points high has a top that is 8 less than at
    // rest.
    EXPECT_EQ(card->panel().geometry().top(), rest.top() - 8);
    EXPECT_TRUE(fx.host().ripple.has_value());
    advance(0.5);
    EXPECT_EQ(fx.dropOffset(), 0);
    EXPECT_EQ(card->panel().geometry(), rest);
    // The drop has to be over 0.5 s after the arrival, the ripple only after a full second.
    advance(0.5);
    EXPECT_FALSE(fx.host().ripple.has_value());

    card->showReplyState(CardReplyState::listening, false, {}, false);
    EXPECT_FALSE(fx.sweepStrip().isVisibleTo(&card->background()));
}

TEST_F(CardReplyFXViewTest, ARestingCardsPageLosesMostOfItsColour) {
    auto card = shown();
    // Asks the page itself for the computed style of its root element. The answer comes back
    // asynchronously, so the lambda runs the engine until it is there and gives an empty string if
    // it never comes.
    auto filter = [&] {
        std::optional<std::string> value;
        card->webView().evaluate("getComputedStyle(document.documentElement).filter",
                                 [&](const QVariant& v) { value = v.toString().toStdString(); });
        EXPECT_TRUE(testing::runUntil([&] { return value.has_value(); }));
        return value.value_or("");
    };
    card->showReplyState(CardReplyState::resting, false, {}, false);
    EXPECT_EQ(filter(), "saturate(0.2)");
    // A newer answer's page is muted too.
    card->update(entry());
    // The question must go to the new document: only once that has loaded does the answer tell
    // whether the muting was carried over from the old page.
    ASSERT_TRUE(testing::runUntil([&] { return card->pageLoaded(); }));
    EXPECT_EQ(filter(), "saturate(0.2)");
    card->showReplyState(CardReplyState::listening, false, {}, false);
    EXPECT_EQ(filter(), "none");
}

TEST_F(CardReplyFXViewTest, TheRepliesOfATurnQuoteTheNextAnswerAndAClickOnTheQuoteUnfoldsIt) {
    auto card = shown();
    const std::string reply = "테스트도 같이 돌려 주세요. 그리고 실패한 것이 있으면 원인을 찾아서 고친 다음 "
                              "다시 한 번 전부 돌려 보고, 결과를 짧게 정리해서 알려 주세요.";
    // The reply is handed over before the update, since it is the next answer to arrive that
    // quotes the replies sent before it.
    card->showReplyState(CardReplyState::working, false, {{reply, true, CardSentSource::voice}}, false);
    card->update(entry());
    ASSERT_TRUE(testing::runUntil([&] { return card->pageLoaded(); }));
    card->applyFrame(*card->lastTopLeft);
    QLabel& quote = card->quoteLabel();
    ASSERT_TRUE(quote.isVisible());
    EXPECT_NE(quote.text().indexOf(QStringLiteral("테스트도 같이 돌려 주세요")), -1);
    EXPECT_FALSE(quote.wordWrap());
    // The click lands on the label, which leaves it to the card's background.
    const QPointF at(10, quote.height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, quote.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, quote.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    // Measured while the quote is still folded; sendEvent delivers at once, so the height has
    // changed by the time the two calls below return.
    const double oneLine = card->naturalHeight();
    QApplication::sendEvent(&quote, &press);
    QApplication::sendEvent(&quote, &release);
    EXPECT_TRUE(quote.wordWrap());
    EXPECT_GT(card->quoteHeight(), 40);  // two lines or more
    // The folded quote counts for 26 in the card's height, and the unfolded one replaces it: a
    // quote 60 high would make the card 34 taller.
    EXPECT_EQ(card->naturalHeight(), oneLine - 26 + card->quoteHeight());
    if (const char* dir = std::getenv("QOR_CARD_PNG_DIR")) {
        card->applyFrame(*card->lastTopLeft);
        ASSERT_TRUE(ui::PNGRender::write(card->panel(), std::filesystem::path(dir) / "card_quote_expanded.png"));
    }
}

TEST_F(CardReplyFXViewTest, ALongTitleGivesWayToTheTimeAndTheChip) {
    auto card = shown(true, "a-very-long-project-name-that-would-run-under-the-buttons-of-the-card");
    card->showReplyState(CardReplyState::listening, false, {}, false);
    card->applyFrame(*card->lastTopLeft);
    const QRect title = card->titleLabel().geometry();
    const QRect time = card->timeLabel().geometry();
    const QRect chip = card->effectsView().chip().geometry();
    EXPECT_GE(title.width(), 40);
    EXPECT_TRUE(card->titleLabel().text().endsWith(QChar(0x2026)));  // cut with an ellipsis
    EXPECT_LE(time.right(), chip.left() - 8);
    // A title whose last column is 99 ends at 100, and the gap of 8 puts the time at 108.
    EXPECT_EQ(time.left(), title.right() + 1 + 8);
}

TEST_F(CardReplyFXViewTest, AStopOnlyTheHookCanAnswerSaysSoUnderTheAnswerWhileItListens) {
    // The note as the page lays it out: "top|bottom|view height|text", or "" without a note.
    const std::string noteScript =
        "(function(){var n=document.querySelector('#live .rn');if(!n)return '';var r=n.getBoundingClientRect();"
        "return Math.floor(r.top)+'|'+Math.ceil(r.bottom)+'|'+window.innerHeight+'|'+n.textContent})()";
    struct Note {
        int top = 0, bottom = 0, view = 0;
        std::string text;
    };
    // The script rounds the top down and the bottom up, so a note cut off by a fraction still
    // counts as cut off. An empty reply splits into one part and gives no note. The text comes
    // last and is joined again from the fourth part on, so a bar inside it survives.
    const auto noteOf = [&](AnswerCard& card) -> std::optional<Note> {
        const QStringList parts = testing::evaluatedIn(card.webView(), noteScript).toString().split('|');
        if (parts.size() < 4) return std::nullopt;
        return Note{parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts.mid(3).join('|').toStdString()};
    };
    // The view's picture shows the note's last line: a row of the lowest third of the note's band
    // holds more than one colour (a frame drawn before the view grew ends above it).
    const auto drawn = [](AnswerCard& card, const Note& note) {
        const QImage image = card.webView().grab().toImage();
        // For a note from 300 to 330 this looks at rows 320 to 329. Stopping at the picture's
        // height keeps pixel() within bounds while the grabbed view is still too short.
        for (int y = note.bottom - (note.bottom - note.top) / 3; y < std::min(note.bottom, image.height()); ++y) {
            for (int x = 1; x < image.width(); ++x) {
                if (image.pixel(x, y) != image.pixel(0, y)) return true;
            }
        }
        return false;
    };
    struct Case {
        const char* language;
        std::optional<CardReplyState> state;
        bool hookOnly;
        bool noted;
    };
    const std::string language(UIStrings::uiLanguage());
    // The note needs both a listening card and a stop that only the hook can answer. Each of the
    // last three rows takes away one of the two and expects no note.
    const Case cases[] = {
        {"en", CardReplyState::listening, true, true},   {"ko", CardReplyState::listening, true, true},
        {"ja", CardReplyState::listening, true, true},   {"ar", CardReplyState::listening, true, true},
        {"de", CardReplyState::listening, true, true},   {"zh", CardReplyState::listening, true, true},
        {"en", CardReplyState::listening, false, false},
        {"en", CardReplyState::working, true, false},    {"en", CardReplyState::resting, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.hookOnly ? " hook only" : "") + " state " +
                     std::to_string(c.state ? static_cast<int>(*c.state) : -1));
        // Set before the card is built, so that the note and the expected text further down are
        // looked up in the same language.
        ASSERT_TRUE(UIStrings::setUILanguage(c.language));
        AnswerEntry e = entry("velmora-qor");
        e.markdown = "The parser tests pass. Shall I add the fuzz target next?";
        e.html = AnswerMarkdown::render(e.markdown);
        auto card = testing::loadedCard(std::move(e), 420, {100, 900}, true);
        card->displayed = true;
        card->showReplyState(c.state, false, {}, c.hookOnly);
        ASSERT_TRUE(testing::runUntilPageAnswers(*card));  // the live section settled, the page re-measured
        card->applyFrame({100, 900});                      // as the centre lays the card out again
        if (!c.noted) {
            // Absence proves something only after the wait above: scripts are answered in order,
            // so by now the live section's update has been handled.
            EXPECT_FALSE(noteOf(*card).has_value());
            continue;
        }
        // The view takes its new height in the engine's own time.
        std::optional<Note> note;
        // The note is measured afresh on each round and kept outside the lambda, so the failure
        // message can print the last measurement. noteOf runs its own wait inside, so the 60 s
        // bound is checked only between its calls.
        EXPECT_TRUE(testing::runUntil(
            [&] {
                note = noteOf(*card);
                return note && note->top >= 0 && note->bottom <= note->view;
            },
            60000))
            << "the note is cut off: " << (note ? std::to_string(note->bottom) + " of " + std::to_string(note->view) : "");
        ASSERT_TRUE(note.has_value());
        EXPECT_EQ(note->text, UIStrings::t(LKey::cardReplyHookOnly));
        EXPECT_TRUE(testing::runUntil([&] { return drawn(*card, *note); }, 60000)) << "the note was never drawn";
        const std::string file = std::string("card_hook_only_") + c.language + ".png";
        const QImage image = ui::PNGRender::grab(card->panel());
        // The picture is written to the test's home directory on each run; the environment
        // variable asks for a second copy in a folder of choice.
        ASSERT_TRUE(ui::PNGRender::write(image, home() / file));
        if (const char* dir = std::getenv("QOR_CARD_PNG_DIR")) {
            ASSERT_TRUE(ui::PNGRender::write(image, std::filesystem::path(dir) / file));
        }
    }
    (void)UIStrings::setUILanguage(language);
}

TEST_F(CardReplyFXViewTest, RendersCardsWithTheirChipBandAndGripToPNG) {
    const std::string markdown =
        "## 음성 답장 흐름 점검\n\n"
        "카드에서 말로 답장하는 흐름을 처음부터 끝까지 다시 확인했습니다. 카드를 누르면 음성 띠가 열리고, "
        "말하는 동안 막대가 소리 크기를 따라 움직이며, 말한 내용이 띠 안에 바로 보입니다. 빠른 답장 창이 "
        "열려 있으면 띠 위쪽 가장자리에 남은 시간이 줄어드는 막대로 표시됩니다.\n\n"
        "1. 카드 머리의 상태 칩이 `듣는 중`으로 바뀝니다.\n"
        "2. 손잡이로 카드를 끌어 옮기거나 모서리로 크기를 바꿀 수 있습니다.\n\n"
        "```cpp\nvoid AnswerCard::voiceLevel(float level) {\n    fx->voiceLevel(level);  // 선택된 카드만\n}\n```\n\n"
        "남은 일은 대화 연결과 강조 표시입니다. 필요한 것이 더 있으면 말씀해 주세요.";
    struct Case {
        const char* file;
        AnswerCardTheme theme;
        CardReplyState state;
        bool selected;
        bool collapsed;
    };
    const Case cases[] = {
        {"card_listening_light.png", AnswerCardTheme::light, CardReplyState::listening, true, false},
        {"card_working_terminal.png", AnswerCardTheme::terminal, CardReplyState::working, false, false},
        {"card_resting_collapsed_dark.png", AnswerCardTheme::dark, CardReplyState::resting, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        AnswerEntry e = entry("velmora-qor");
        e.markdown = markdown;
        e.html = AnswerMarkdown::render(markdown);
        AnswerCardStyle style;
        style.theme = c.theme;
        auto card = testing::loadedCard(std::move(e), 420, {100, 900}, true, style);
        card->displayed = true;
        card->showReplyState(c.state, c.selected, {}, false);
        // Folding comes before applyFrame, so that the layout checked below is already that of the
        // folded card.
        card->setCollapsed(c.collapsed);
        card->applyFrame({100, 900});
        if (c.collapsed) {
            EXPECT_TRUE(card->previewLabel().isVisible());
            EXPECT_LE(card->previewLabel().geometry().right(), card->effectsView().chip().geometry().left() - 8);
        }
        advance(0.1);
        // Each row gets the level, text and countdown, though only the first card is selected and
        // has its voice band open to show them.
        card->voiceLevel(0.02f);
        card->voiceText("네, 그 방향으로 계속 진행해 주세요");
        card->runQuickCountdown(5, 8);
        ASSERT_TRUE(testing::runUntilPageAnswers(*card));  // the live section settled, the page re-measured
        card->applyFrame({100, 900});                      // as the centre lays the card out again
        // The wait ends when a row of the page holds more than one colour, which is worth asking
        // only of a view that is showing.
        if (card->webView().isVisible()) {
            ASSERT_TRUE(testing::runUntilPageDrawn(*card)) << "the page was never drawn";
        }
        const QImage image = ui::PNGRender::grab(card->panel());
        // The grabbed panel is 52 larger than the card both ways: a card 420 wide gives a picture
        // 472 wide. The card's height may have a fraction, which the cast below drops.
        EXPECT_EQ(image.width(), 420 + 52);
        EXPECT_EQ(image.height(), int(card->height()) + 52);
        ASSERT_TRUE(ui::PNGRender::write(image, home() / c.file));
        if (const char* dir = std::getenv("QOR_CARD_PNG_DIR")) {
            ASSERT_TRUE(ui::PNGRender::write(image, std::filesystem::path(dir) / c.file));
        }
    }
}

}  // namespace
}  // namespace qor
