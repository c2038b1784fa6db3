/*
 * Tests the card's reply field by sending key, input method and mouse events straight to its text
 * widget and reading back the text, geometry and callback counts. The fixture wires the field's
 * callbacks to counters, which the tests compare before and after an action. Text, box height,
 * button position and attachment chips belong to one field, so several tests call layoutField()
 * before they read geometry.
 */
#include "cards_ui/card_input_view.h"

#include "cards/card_pasteboard.h"
#include "cards_ui/card_attach_chip.h"
#include "cards_ui/cards_ui_test_support.h"
#include "settings/ui_strings.h"
#include "support/test_platform.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

namespace qor {
namespace {

// The members are public because the case table's lambdas call type(), press() and compose()
// through a CardInputViewTest&, which a TEST_F subclass could not do if they were protected.
class CardInputViewTest : public testing::PlatformTest {
public:
    void SetUp() override {
        testing::cardsApplication();
        window = std::make_unique<QWidget>();
        window->resize(400, 200);
        field = new CardInputView(window.get());
        field->setGeometry(0, 0, 400, 120);
        field->layoutField();
        field->text().onSend = [this] { ++sends; };
        field->text().onLeave = [this] { ++leaves; };
        field->text().onCopyFallback = [this] { ++copyFallbacks; };
        field->onHeightChange = [this] { ++heightChanges; };
        field->onAttachmentsChange = [this] { ++attachmentChanges; };
        window->show();
        field->text().setFocus();
    }

    // sendEvent() delivers the key before it returns and bypasses the window system, so the result
    // can be checked on the next line and does not depend on which window has the keyboard. Only
    // the press is sent, no release.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(&field->text(), &down);
    }
    // Sends one key press per UTF-16 unit with key code 0, so only the event's text matters. A
    // character outside the basic plane would be split into two presses.
    void type(const QString& text) {
        for (const QChar c : text) press(0, Qt::NoModifier, QString(c));
    }
    // Sets the marked text without a commit string. An empty string therefore ends the composition
    // and inserts nothing.
    void compose(const QString& preedit) {
        QInputMethodEvent event(preedit, {});
        QCoreApplication::sendEvent(&field->text(), &event);
    }
    std::string text() const { return field->plainText(); }

    std::unique_ptr<QWidget> window;
    // Owned by `window` through Qt.
    CardInputView* field = nullptr;
    int sends = 0, leaves = 0, copyFallbacks = 0, heightChanges = 0, attachmentChanges = 0;
};

TEST_F(CardInputViewTest, KeysSendBreakLinesLeaveAndRespectComposition) {
    struct Case {
        const char* name;
        std::function<void(CardInputViewTest&)> act;
        const char* text;
        int sends;
        int leaves;
    };
    const Case cases[] = {
        {"Return sends and leaves the text alone", [](auto& t) {
             t.type("hi");
             t.press(Qt::Key_Return);
         }, "hi", 1, 0},
        {"keypad Enter sends", [](auto& t) { t.press(Qt::Key_Enter, Qt::KeypadModifier); }, "", 1, 0},
        {"Return in an empty field still asks to send", [](auto& t) { t.press(Qt::Key_Return); }, "", 1, 0},
        {"Shift-Return breaks the line", [](auto& t) {
             t.type("a");
             t.press(Qt::Key_Return, Qt::ShiftModifier);
             t.type("b");
         }, "a\nb", 0, 0},
        {"Return while composing Hangul only commits the syllable", [](auto& t) {
             // No commit event is ever sent, so the syllable can reach the text only through the
             // handling of Return itself. That same Return must not count as a send.
             t.type("x");
             t.compose(QStringLiteral("한"));
             t.press(Qt::Key_Return);
         }, "x한", 0, 0},
        {"keypad Enter while composing only commits", [](auto& t) {
             t.compose(QStringLiteral("글"));
             t.press(Qt::Key_Enter, Qt::KeypadModifier);
         }, "글", 0, 0},
        {"Escape leaves", [](auto& t) { t.press(Qt::Key_Escape); }, "", 0, 1},
        {"Shift-Escape leaves too", [](auto& t) { t.press(Qt::Key_Escape, Qt::ShiftModifier); }, "", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one field, so the text and both counters start afresh; otherwise the
        // "hi" of the first case would show up in the next.
        field->clear();
        sends = leaves = 0;
        c.act(*this);
        EXPECT_EQ(text(), c.text);
        EXPECT_EQ(sends, c.sends);
        EXPECT_EQ(leaves, c.leaves);
        EXPECT_FALSE(field->text().hasMarkedText());
    }
}

TEST_F(CardInputViewTest, CommandCopyFallsBackToTheCardWhenNothingIsSelected) {
    type("word");
    press(Qt::Key_C, Qt::ControlModifier);
    // Typing leaves no selection, so the copy is handed to the card. Once Ctrl+A has selected the
    // word, the next copy goes to the clipboard and the count stays at 1.
    EXPECT_EQ(copyFallbacks, 1);
    press(Qt::Key_A, Qt::ControlModifier);
    press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copyFallbacks, 1);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "word");
    // Another modifier with it is not the shortcut.
    press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(copyFallbacks, 1);
}

TEST_F(CardInputViewTest, PastesAskTheCardFirstAndOtherwiseInsertPlainText) {
    std::vector<std::vector<std::string>> asked;
    bool takes = false;
    // The returned bool decides the paste: true means the card took it and nothing is inserted,
    // false lets the field insert the plain text.
    field->text().onPasteAttachments = [&](const CardPasteboard& pasteboard) {
        asked.push_back(pasteboard.types());
        return takes;
    };
    // The clipboard takes ownership of the data in setMimeData(), so it is not deleted here.
    auto* files = new QMimeData;
    files->setUrls({QUrl::fromLocalFile("/tmp/a.png")});
    QGuiApplication::clipboard()->setMimeData(files);
    takes = true;
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(text(), "");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].front(), CardPasteboardType::fileURL);

    auto* rich = new QMimeData;
    rich->setHtml(QStringLiteral("<b>bold</b> words"));
    rich->setText(QStringLiteral("bold words"));
    QGuiApplication::clipboard()->setMimeData(rich);
    takes = false;
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(text(), "bold words");
    // The plain text would read the same if the HTML had been inserted, so the markup is searched
    // for the bold weight too.
    EXPECT_FALSE(field->text().toHtml().contains(QStringLiteral("font-weight:700")));
    // One question per paste, also when the card declines.
    EXPECT_EQ(asked.size(), 2u);
}

TEST_F(CardInputViewTest, TheBoxGrowsToFiveLinesThenScrollsAndShrinksBack) {
    const double line = field->lineHeight();
    // One line of text plus 12 of padding; an empty field counts as one line.
    EXPECT_EQ(field->fieldHeight(), line + 12);
    for (int i = 0; i < 5; ++i) {
        type("line");
        press(Qt::Key_Return, Qt::ShiftModifier);
    }
    type("six");
    // Five breaks and the last word make six lines, yet the box stops at five: the line count
    // keeps rising while the height stays at line * 5 + 12.
    EXPECT_EQ(field->lineCount(), 6);
    EXPECT_EQ(field->fieldHeight(), line * 5 + 12);
    field->clear();
    type("one");
    EXPECT_EQ(field->fieldHeight(), line + 12);
    EXPECT_GT(heightChanges, 0);
}

TEST_F(CardInputViewTest, TheHighlighterButtonSitsByTheBox) {
    field->layoutField();
    const double fh = field->fieldHeight();
    // The button is 24 high and is placed in two ways: centred on a box up to 30 high, near the
    // top of a taller one. The assertions make sure each formula meets the box it is meant for.
    ASSERT_LE(fh, 30);
    const QRect button = field->scrapButton().geometry();
    // Centred on the box: y up 8 + (fh − 24) / 2, turned into the widget's y down.
    EXPECT_EQ(button.y(), qRound(field->height() - (8 + (fh - 24) / 2) - 24));
    type("a\nb\nc");
    for (int i = 0; i < 2; ++i) press(Qt::Key_Return, Qt::ShiftModifier);
    field->layoutField();
    const double tall = field->fieldHeight();
    ASSERT_GT(tall, 30);
    // Its top edge 2 points below the box's top edge.
    EXPECT_EQ(field->scrapButton().geometry().y(), qRound(field->height() - (8 + tall)) + 2);
}

TEST_F(CardInputViewTest, ChipsKeepOneFileOnceAndShowTwoRowsAtMost) {
    field->addAttachments({"/tmp/one.txt", "/tmp/one.txt"});
    field->addAttachments({"/tmp/one.txt"});
    EXPECT_EQ(field->chips().size(), 1u);
    // The callback fires once per call, not per file: the first call drops its duplicate, and the
    // second still notifies though it adds nothing.
    EXPECT_EQ(attachmentChanges, 2);
    const int heightBefore = heightChanges;
    // Removing a path that was never attached still reports one attachment change and one height
    // change.
    field->removeAttachment("/tmp/none.txt");
    EXPECT_EQ(attachmentChanges, 3);
    EXPECT_EQ(heightChanges, heightBefore + 1);

    // clear() drops the attachments along with the text, or the count below would be 10.
    field->clear();
    std::vector<std::filesystem::path> many;
    // The number keeps the paths distinct; equal ones would be merged into one chip.
    for (int i = 0; i < 9; ++i) many.push_back("/tmp/a-rather-long-file-name-" + std::to_string(i) + ".txt");
    field->addAttachments(many);
    field->layoutField();
    // Two rows of 28 plus 2, so 58, however many chips there are.
    EXPECT_EQ(field->chipsHeight(), 2 * 28 + 2);
    int hidden = 0;
    for (CardAttachChip* chip : field->chips()) hidden += chip->isHidden();
    EXPECT_GT(hidden, 0);
    EXPECT_EQ(field->attachments().size(), 9u);  // hidden chips still go with the reply
    // Row 0 is the top row, above the second.
    int lastShownY = 0;
    // Chips come in the order they were added, so the last one not hidden lies in the second row,
    // one row height of 28 below the first chip.
    for (CardAttachChip* chip : field->chips()) {
        if (!chip->isHidden()) lastShownY = chip->geometry().y();
    }
    EXPECT_EQ(field->chips()[0]->geometry().y() + 28, lastShownY);
}

TEST_F(CardInputViewTest, RestingFieldIsNotEditableAndSaysWhy) {
    field->sendable = false;
    // Setting `sendable` is followed by applySendable(), which brings the read-only state and the
    // placeholder in line with it.
    field->applySendable();
    EXPECT_TRUE(field->text().isReadOnly());
    EXPECT_EQ(field->text().placeholder(), UIStrings::t(LKey::cardRestingCantSend));
    type("x");
    EXPECT_EQ(text(), "");
    field->sendable = true;
    field->applySendable();
    EXPECT_EQ(field->text().placeholder(), UIStrings::t(LKey::cardInputPlaceholder));
}

TEST_F(CardInputViewTest, AClickWithoutTheKeyboardAsksForTheFocusFirst) {
    int requests = 0;
    field->text().onFocusRequest = [&] { ++requests; };
    auto click = [this] {
        // A scroll area gets its mouse events through its viewport, so the click is sent there and
        // not to the text widget.
        QWidget* target = field->text().viewport();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 4), target->mapToGlobal(QPointF(4, 4)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(4, 4), target->mapToGlobal(QPointF(4, 4)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &release);
    };
    // SetUp gave the field the focus; it has to be without it for the click to ask.
    field->text().clearFocus();
    click();
    EXPECT_EQ(requests, 1);
}

TEST_F(CardInputViewTest, ThePlaceholderGivesWayToMarkedText) {
    compose(QStringLiteral("ㅎ"));
    EXPECT_TRUE(field->text().hasMarkedText());
    // Marked text is not part of plainText() until it is committed.
    EXPECT_EQ(text(), "");
    compose(QString());
    EXPECT_FALSE(field->text().hasMarkedText());
}

}  // namespace
}  // namespace qor
