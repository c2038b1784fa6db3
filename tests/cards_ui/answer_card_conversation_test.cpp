/*
 * Drives real answer cards through synthetic drag, key and mouse events and checks what the reply
 * field, its attachment chips, the drop hint, the toast and the keyboard focus do. Most tests take
 * a card whose page has loaded from the fixture; one runs the whole path from a posted answer
 * through the centre to the reply the hub hands back. Loading, scripts and clipboard copies finish
 * in the event loop, so the tests wait for a condition instead of reading at once. The keyboard
 * focus is one shared object, which the fixture ends after each test.
 */
#include "cards_ui/answer_card.h"

#include "agent/card_reply_hub.h"
#include "cards/answer_card_center.h"
#include "cards/answer_markdown.h"
#include "cards/card_input_focus.h"
#include "cards_ui/answer_card_panel.h"
#include "cards_ui/answer_card_web_view.h"
#include "cards_ui/card_attach_chip.h"
#include "cards_ui/card_drop_overlay.h"
#include "cards_ui/card_input_view.h"
#include "cards_ui/cards_ui_test_support.h"
#include "cards_ui/qt_card_screens.h"
#include "settings/ui_strings.h"
#include "support/log_capture.h"
#include "support/test_platform.h"
#include "ui/png_render.h"

#include <QClipboard>
#include <QDragEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

#include <gtest/gtest.h>

namespace qor {
namespace {

// The page is rendered from the same markdown, so the text selected in it can be compared with the
// plain sentence.
AnswerEntry entry(std::string key = "session-1") {
    AnswerEntry e;
    // The id must be built before the key is moved out on the next line; after that the parameter
    // no longer has a known value.
    e.id = "e-" + key;
    e.key = std::move(key);
    e.project = "velmora";
    e.markdown = "Done. The build is green.";
    e.html = AnswerMarkdown::render(e.markdown);
    return e;
}

// Holds what the conversation tests share: the application, a drop cache under the test's home,
// and helpers that send events straight to the widgets.
class AnswerCardConversationTest : public testing::PlatformTest {
protected:
    void SetUp() override {
        testing::cardsApplication();
        AnswerCard::dropCacheOverride() = home() / "attachments";
    }
    void TearDown() override {
        // The focus outlives a test's card because it is shared by the whole process. Ending it
        // here keeps a test that finishes with a focused card from changing what the next one
        // sees.
        CardInputFocus::shared().end(CardFocusRestore::none);
        AnswerCard::dropCacheOverride().reset();
    }

    // Builds a card and waits until its page has loaded, then turns the reply field on and makes
    // it sendable. The frame is applied twice: once so the panel has a place when it is shown, and
    // again because the loaded page and the field change the card's height.
    std::unique_ptr<AnswerCard> loadedCard(AnswerEntry e = entry()) {
        auto card = std::make_unique<AnswerCard>(std::move(e), 420, AnswerCardStyle{});
        card->reduceMotion = true;
        card->dropOverlay().reduceMotion = true;
        card->applyFrame({100, 800});
        card->panel().show();
        EXPECT_TRUE(testing::runUntil([&] { return card->pageLoaded(); }));
        card->setInputVisible(true);
        card->setSendable(true);
        card->applyFrame({100, 800});
        return card;
    }

    /// Drags `data` over `view` and drops it; answers whether the drop was taken.
    static std::pair<Qt::DropAction, bool> dragAndDrop(QWidget& view, QMimeData& data, CardDropState* shown,
                                                       AnswerCard& card) {
        // Enter, move and drop all use this one point, in the coordinates of the view that gets
        // them, so the same helper serves the background and the text field.
        const QPointF at(20, 20);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &move);
        // The hint has to be read between the move and the drop, since the drop hides it again.
        if (shown) *shown = card.dropOverlay().state();
        // The event can name a drop action even when nobody accepted the move, so the action
        // counts only together with the acceptance.
        const Qt::DropAction offered = move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &drop);
        return {offered, drop.isAccepted()};
    }

    // Sends the key directly to the reply's text widget, so the window needs no real keyboard
    // focus. Typing a character takes key 0 and the character as text.
    void press(AnswerCard& card, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(&card.input().text(), &down);
    }

    // Runs a script in the page and turns its later answer into a return value. The optional tells
    // "no answer yet" from an answer that is itself an empty QVariant; when the wait runs out, the
    // check fails and an empty QVariant comes back.
    QVariant evaluated(AnswerCard& card, const std::string& script) {
        std::optional<QVariant> result;
        card.webView().evaluate(script, [&](const QVariant& v) { result = v; });
        EXPECT_TRUE(testing::runUntil([&] { return result.has_value(); }));
        return result.value_or(QVariant());
    }
};

TEST_F(AnswerCardConversationTest, DropsOnTheCardFollowItsState) {
    const auto notes = home() / "docs" / "notes.txt";
    testing::writeText(notes, "content");
    const auto huge = home() / "docs" / "huge.bin";
    testing::writeText(huge, "");
    // Sets the length to 1,073,741,824 bytes without writing them, twice the 512 MB the toast
    // names as the limit.
    std::filesystem::resize_file(huge, 1ull << 30);
    // One drop: the card's state and field text before it, the dragged data, the hint during the
    // drag, and what is left afterwards.
    struct Case {
        const char* name;
        std::function<void(AnswerCard&)> prepare;
        std::function<void(QMimeData&)> fill;
        std::string fieldBefore;
        CardDropState shown;
        bool taken;
        std::string fieldAfter;
        std::vector<std::filesystem::path> chips;
        const char* toast = nullptr;  // what the card says about the drop, if anything
    };
    auto fileDrag = [&](QMimeData& d) { d.setUrls({QUrl::fromLocalFile(QString::fromStdString(notes.string()))}); };
    auto textDrag = [](QMimeData& d) { d.setText(QStringLiteral("dropped")); };
    // A blank is put in only where the field ends in a word: "word" becomes "word dropped", while
    // "word\n" already separates the two.
    const Case cases[] = {
        {"a file attaches by its own path", nullptr, fileDrag, "", CardDropState::ready, true, "", {notes}},
        {"text after a word gets a blank", nullptr, textDrag, "word", CardDropState::readyText, true, "word dropped", {}},
        {"text after a line break gets none", nullptr, textDrag, "word\n", CardDropState::readyText, true, "word\ndropped", {}},
        {"a resting card refuses", [](AnswerCard& c) { c.setSendable(false); }, fileDrag, "keep", CardDropState::blocked,
         false, "keep", {}},
        {"a collapsed card shows nothing", [](AnswerCard& c) { c.setCollapsed(true); }, textDrag, "", CardDropState::hidden,
         false, "", {}},
        {"a card without a field shows nothing", [](AnswerCard& c) { c.setInputVisible(false); }, fileDrag, "",
         CardDropState::hidden, false, "", {}},
        {"a 1 GB file is refused", nullptr, [&](QMimeData& d) {
             // The size is judged at the drop, not during the drag: the hint still says ready and
             // copy is offered, then the drop is refused. This case stays last because its toast
             // could still be up when a following case checks that none shows.
             d.setUrls({QUrl::fromLocalFile(QString::fromStdString(huge.string()))});
         }, "", CardDropState::ready, false, "", {}, "“huge.bin” is too large to attach (up to 512 MB)."},
    };
    // All cases share one card, as loading a page is slow, so each round first undoes what the
    // earlier cases changed.
    auto card = loadedCard();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        card->setCollapsed(false);
        card->setInputVisible(true);
        card->setSendable(true);
        card->clearInput();
        card->insertInput(c.fieldBefore);
        // The card's state changes after the field is filled; that way the refused drop can be
        // seen to leave "keep" alone.
        if (c.prepare) c.prepare(*card);
        // Capturing starts only now, so lines logged while the field was being prepared are not
        // taken for the drop's.
        testing::LogCapture log;
        QMimeData data;
        c.fill(data);
        CardDropState shown = CardDropState::hidden;
        const auto [offered, taken] = dragAndDrop(card->background(), data, &shown, *card);
        EXPECT_EQ(shown, c.shown);
        // Copy is offered exactly when the hint invites a drop; a blocked or hidden hint offers
        // nothing.
        EXPECT_EQ(offered == Qt::CopyAction, c.shown == CardDropState::ready || c.shown == CardDropState::readyText);
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(card->dropOverlay().state(), CardDropState::hidden);
        EXPECT_EQ(card->inputText(), c.fieldAfter);
        EXPECT_EQ(card->input().attachments(), c.chips);
        EXPECT_EQ(log.containsLine("카드 첨부(드롭): 1개"), !c.chips.empty());
        // The logged count is that of the dropped text alone: "dropped" has 7 letters, although
        // the field after "word" grows by 8 with the blank.
        EXPECT_EQ(log.containsLine("카드 입력칸 글(드롭): 7자"), c.fieldAfter != c.fieldBefore);
        EXPECT_EQ(!card->toastLabel().isHidden(), c.toast != nullptr);
        if (c.toast) {
            EXPECT_EQ(card->toastLabel().text().trimmed().toStdString(), c.toast);
        }
    }
    EXPECT_EQ(testing::readText(notes), "content");  // never copied, opened or changed
}

TEST_F(AnswerCardConversationTest, TheBlockedHintCarriesItsToolTipAndLeavingHidesIt) {
    auto card = loadedCard();
    card->setSendable(false);
    QMimeData data;
    data.setText(QStringLiteral("x"));
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The drag enters over the web view, which fills most of the card, and still has to reach the
    // card's own hint. The enter alone is enough to show it, without a move.
    QCoreApplication::sendEvent(&card->webView(), &enter);
    EXPECT_EQ(card->dropOverlay().state(), CardDropState::blocked);
    EXPECT_FALSE(card->dropOverlay().toolTip().isEmpty());
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(&card->webView(), &leave);
    EXPECT_EQ(card->dropOverlay().state(), CardDropState::hidden);
}

TEST_F(AnswerCardConversationTest, ADropOnTheReplyTextGoesToTheCard) {
    auto card = loadedCard();
    const auto photo = home() / "photo.png";
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(QString::fromStdString(photo.string())));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(photo.string()))});
    // A text widget can take drops by itself, so the path must turn up as a chip, which shows that
    // the card handled the drop.
    const auto [offered, taken] = dragAndDrop(card->input().text(), data, nullptr, *card);
    EXPECT_EQ(offered, Qt::CopyAction);
    EXPECT_TRUE(taken);
    EXPECT_EQ(card->input().attachments(), std::vector<std::filesystem::path>{photo});
}

TEST_F(AnswerCardConversationTest, ToastsHalfASecondApartHideOnlyTheNewerOnesTime) {
    auto card = loadedCard();
    // The fade exists only with motion on, and the fixture turns it off.
    card->reduceMotion = false;
    QLabel& toast = card->toastLabel();
    // The cast holds only while the label's graphics effect is an opacity effect.
    auto opacity = [&] { return static_cast<QGraphicsOpacityEffect*>(toast.graphicsEffect())->opacity(); };
    card->showToast("first");
    EXPECT_TRUE(toast.isVisible());
    // The label pads its text with two blanks on each side, which is why other tests trim it
    // before comparing.
    EXPECT_EQ(toast.text().toStdString(), "  first  ");
    EXPECT_EQ(toast.height(), 22);
    EXPECT_EQ(toast.x(), (420 - toast.width()) / 2);
    // Counted from the first toast, the second comes at 0.5 s and the checks at 1.25, 1.75 and
    // 2.05 s. A hide that did not ask which toast it belonged to would already be taking the
    // second one away at the first check.
    advance(0.5);
    card->showToast("second");
    advance(0.75);  // the first one's hide came and did nothing
    EXPECT_TRUE(toast.isVisible());
    EXPECT_EQ(opacity(), 1);
    advance(0.5);  // 1.25 s after the second: fading
    EXPECT_TRUE(toast.isVisible());
    EXPECT_LT(opacity(), 1);
    advance(0.3);
    EXPECT_FALSE(toast.isVisible());
}

TEST_F(AnswerCardConversationTest, CommandCopyWithAnEmptyFieldCopiesTheBodySelection) {
    auto card = loadedCard();
    card->input().text().setFocus();
    // Selects the whole answer inside the page. The returned 1 gives the helper a value to wait
    // for, so the selection is in place before the key is pressed.
    evaluated(*card, "(function(){var r=document.createRange();r.selectNodeContents(document.querySelector('main'));"
                     "var s=getSelection();s.removeAllRanges();s.addRange(r);return 1})()");
    // Starting from an empty clipboard, any text that appears later must come from this key press.
    QGuiApplication::clipboard()->clear();
    testing::LogCapture log;
    // Qt reports the Command key as ControlModifier on macOS.
    press(*card, Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(testing::runUntil([] { return !QGuiApplication::clipboard()->text().isEmpty(); }));
    EXPECT_EQ(QGuiApplication::clipboard()->text().trimmed().toStdString(), "Done. The build is green.");
    EXPECT_EQ(log.linesStartingWith("카드 본문 선택 복사(⌘C): ").size(), 1u);
}

TEST_F(AnswerCardConversationTest, TheFieldAddsToTheCardsHeightAndItsChipRows) {
    auto card = loadedCard();
    const double fieldOnly = card->inputHeight();
    EXPECT_EQ(fieldOnly, card->input().fieldHeight() + 15);
    int resizes = 0;
    card->onResize = [&](AnswerCard&) { ++resizes; };
    // No such file is created here: the path alone makes a chip, one row of chips adds 30 points,
    // and the card reports the change once.
    card->addAttachmentPaths({"/tmp/one.txt"});
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(card->inputHeight(), fieldOnly + 30);
    // A collapsed card reports no input height even though the chip is still attached.
    card->setCollapsed(true);
    EXPECT_EQ(card->inputHeight(), 0);
}

TEST_F(AnswerCardConversationTest, TypedRepliesAndEscapeRunThroughTheCentre) {
    QtCardScreens screens;
    screens.reduceMotionOn = true;
    auto hub = CardReplyHub::create();
    std::vector<std::string> quickCancelled;
    AnswerCardCenterSettings settings;
    settings.scrapsURL = home() / "scraps.json";
    settings.cancelQuickReply = [&](const std::string& key, const std::string& reason) {
        quickCancelled.push_back(key + " " + reason);
    };
    // The centre knows its cards only as StackCard and gets them from this function. As it makes
    // nothing but AnswerCard, the cast below is valid.
    auto center = AnswerCardCenter::create(
        [](AnswerEntry e, double width, AnswerCardStyle style) -> std::unique_ptr<StackCard> {
            auto card = std::make_unique<AnswerCard>(std::move(e), width, style);
            card->reduceMotion = true;
            return card;
        },
        screens, hub, settings);
    std::vector<std::optional<std::string>> replies;
    // The session must be waiting for a reply before the answer is posted, since that is what
    // makes the new card's field sendable.
    ASSERT_TRUE(hub->wait("s1", 600, [&](std::optional<std::string> r) { replies.push_back(r); }));
    center->post(std::string("s1"), std::string("/work/velmora"), "Which file?", std::nullopt);
    ASSERT_TRUE(testing::runUntil([&] { return !center->openCards().empty() && center->openCards()[0]->isDisplayed(); }));
    auto& card = static_cast<AnswerCard&>(*center->openCards()[0]);
    EXPECT_TRUE(card.input().isVisible());
    EXPECT_TRUE(card.input().sendable);

    card.focusFromCardClick();
    EXPECT_TRUE(CardInputFocus::shared().isActive());
    // The project name is the last part of the posted path, "/work/velmora".
    EXPECT_EQ(CardInputFocus::shared().projectName(), "velmora");
    // Escape cancels the quick reply under the session's key and gives up the focus, but answers
    // nothing: the list of replies holds only the later one.
    press(card, Qt::Key_Escape);
    EXPECT_EQ(quickCancelled, std::vector<std::string>{"s1 Esc"});
    EXPECT_FALSE(CardInputFocus::shared().isActive());

    card.focusFromCardClick();
    for (const QChar c : QStringLiteral("the second")) press(card, 0, Qt::NoModifier, QString(c));
    // The same path twice makes one attachment, so the reply below ends in a single line for it.
    card.addAttachmentPaths({"/tmp/a.png", "/tmp/a.png"});
    press(card, Qt::Key_Return);
    // The reply reaches the waiting callback through the event loop, not inside the key press.
    pump();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0], "the second\n첨부: /tmp/a.png");
    // Sending empties the field and its chips and gives the keyboard back.
    EXPECT_EQ(card.inputText(), "");
    EXPECT_TRUE(card.input().attachments().empty());
    EXPECT_FALSE(CardInputFocus::shared().isActive());

    // The highlighter button opens the scrap menu the centre builds: no scraps yet, and the file
    // just sent among the recent attachments.
    card.input().scrapButton().click();
    // The menu is found as a child of the button, and the click returns while it is still open.
    QMenu* menu = card.input().scrapButton().findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> items = menu->actions();
    // The four entries are the disabled "no scraps" line, a separator, the heading of the recent
    // attachments and the one file.
    ASSERT_EQ(items.size(), 4);
    EXPECT_FALSE(items[0]->isEnabled());
    EXPECT_EQ(items[0]->text().toStdString(), UIStrings::t(LKey::cardNoScraps));
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[2]->text().toStdString(), UIStrings::t(LKey::cardRecentAttachments));
    EXPECT_EQ(items[3]->toolTip().toStdString(), "/tmp/a.png");
    // Choosing a recent file attaches it again, by the full path its tool tip shows.
    items[3]->trigger();
    EXPECT_EQ(card.input().attachments(), std::vector<std::filesystem::path>{"/tmp/a.png"});
    card.clearInput();
    menu->close();

    // The agent works on it now: the field still takes additions.
    pump();
    EXPECT_EQ(hub->state("s1"), CardReplyState::working);
    EXPECT_TRUE(card.input().sendable);
}

TEST_F(AnswerCardConversationTest, LosingTheRightToSendEndsTheFocus) {
    auto card = loadedCard();
    card->focusFromCardClick();
    ASSERT_TRUE(CardInputFocus::shared().isActive());
    // The panel may take the keyboard only while its card holds the focus, so the two have to
    // change together.
    EXPECT_TRUE(card->panel().allowsKey());
    card->setSendable(false);
    EXPECT_FALSE(CardInputFocus::shared().isActive());
    EXPECT_FALSE(card->panel().allowsKey());
}

TEST_F(AnswerCardConversationTest, AClickOnAnotherCardEndsTheFocusButAClickInsideKeepsIt) {
    auto first = loadedCard(entry("s1"));
    auto second = loadedCard(entry("s2"));
    first->focusFromCardClick();
    ASSERT_EQ(CardInputFocus::shared().card(), static_cast<CardFocusTarget*>(first.get()));
    // Only the press is sent; the focus is decided there, without waiting for a release.
    auto click = [](QWidget& target) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), target.mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &press);
    };
    click(first->background());
    EXPECT_TRUE(CardInputFocus::shared().isActive());
    click(second->background());
    EXPECT_FALSE(CardInputFocus::shared().isActive());
    // Ending the focus must also take the right to the keyboard from the first panel, not only
    // clear the shared state.
    EXPECT_FALSE(first->panel().allowsKey());
}

TEST_F(AnswerCardConversationTest, RendersACardWithItsReplyFieldTwoChipRowsAndAToastToPNG) {
    auto card = loadedCard();
    const auto picture = home() / "screenshot-2026.png";
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(QColor(0x2F, 0x6F, 0xEA));
    ASSERT_TRUE(image.save(QString::fromStdString(picture.string())));
    // Eight chips are too many for two rows at this width, so the last ones have to be left out.
    card->addAttachmentPaths({picture.string(), "/tmp/build-log.txt", "/tmp/design-notes-final-v2.pdf",
                              "/tmp/src", "/tmp/answer_card_conversation_test.cpp", "/tmp/hidden-third-row-a.txt",
                              "/tmp/hidden-third-row-b.txt", "/tmp/hidden-third-row-c.txt"});
    card->insertInput("이 두 파일 보고 고쳐 줘");
    card->input().setFieldFocused(true);
    // The chips and the text have made the card taller, so it is laid out again before the picture
    // is taken.
    card->applyFrame({100, 900});
    card->showToast("Copied");
    // A loaded page may not be painted yet, and a grab made too early would show the card without
    // its text.
    ASSERT_TRUE(testing::runUntilPageDrawn(*card)) << "the page was never drawn";
    const QImage shot = ui::PNGRender::grab(card->panel());
    // The panel is 52 points wider than the card, so the picture is 472 wide and not 420.
    EXPECT_EQ(shot.width(), 420 + 52);
    const auto path = home() / "answer_card_conversation.png";
    ASSERT_TRUE(ui::PNGRender::write(card->panel(), path));
    // The variable names a path for a second copy that can be looked at after the run.
    if (const char* keep = std::getenv("QOR_CARD_CHAT_PNG")) {
        ASSERT_TRUE(ui::PNGRender::write(card->panel(), keep));
    }
    // Chips past the second row stay in the list and are only hidden, so the height remains that
    // of two rows.
    int hidden = 0;
    for (CardAttachChip* chip : card->input().chips()) hidden += chip->isHidden();
    EXPECT_GT(hidden, 0);
    EXPECT_EQ(card->input().chipsHeight(), 58);
}

TEST_F(AnswerCardConversationTest, RendersTheDropHintOverADarkRestingCardToPNG) {
    AnswerCardStyle dark;
    dark.theme = AnswerCardTheme::dark;
    // Built by hand because the helper takes no style and leaves the field sendable, while the
    // blocked hint needs it resting.
    auto card = std::make_unique<AnswerCard>(entry(), 420, dark);
    card->reduceMotion = true;
    card->dropOverlay().reduceMotion = true;
    card->applyFrame({100, 800});
    card->panel().show();
    ASSERT_TRUE(testing::runUntil([&] { return card->pageLoaded(); }));
    card->setInputVisible(true);
    card->setSendable(false);
    card->applyFrame({100, 800});
    QMimeData data;
    data.setText(QStringLiteral("x"));
    // No leave or drop follows, so the hint is still up when the picture is taken.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&card->background(), &enter);
    ASSERT_EQ(card->dropOverlay().state(), CardDropState::blocked);
    ASSERT_TRUE(testing::runUntilPageDrawn(*card)) << "the page was never drawn";
    const auto path = home() / "answer_card_drop_hint.png";
    ASSERT_TRUE(ui::PNGRender::write(card->panel(), path));
    if (const char* keep = std::getenv("QOR_CARD_DROP_PNG")) {
        ASSERT_TRUE(ui::PNGRender::write(card->panel(), keep));
    }
    EXPECT_TRUE(card->dropOverlay().isVisible());
    EXPECT_EQ(card->dropOverlay().geometry(), card->background().rect());
}

}  // namespace
}  // namespace qor
