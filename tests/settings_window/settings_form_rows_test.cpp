/*
 * Builds rows, cards and sections with the settings form builders, lays them out off screen and
 * compares the resulting positions and sizes with fixed distances. Most tests hand a finished
 * card, row or section to the fixture's host step, which puts it under one parent widget at a
 * chosen width and runs the layout; the numbers can be read after that. A few tests lay out a row
 * by hand or look at the labels and callbacks without any layout. Text heights come from the fonts
 * in use, so wrapped text is compared with what Qt says it needs, not with constants.
 */
#include "settings_window/settings_form_rows.h"

#include "settings/ui_strings.h"
#include "settings_window/settings_views.h"
#include "settings_window/settings_window_controller.h"
#include "settings_window_test_support.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

namespace qor {
namespace {

using namespace SettingsForm;

// One parent widget per test owns whatever is hosted in it, so hosted trees go away with the
// fixture. A widget takes one layout in Qt, which is why a test calls the host step at most once
// and the tests with several cases make their own parents.
class SettingsFormRowsTest : public ::testing::Test {
protected:
    SettingsFormRowsTest() {
        // Qt needs its application object before the first widget is constructed, so this has to
        // come before the holder is made.
        testing::ensureQtApplication();
        holder = std::make_unique<QWidget>();
    }

    /// Hosts `view` at `width` (and `height` when given) and lays it out.
    void host(QWidget* view, int width, int height = 0) {
        QWidget& parent = *holder;
        auto* column = new QVBoxLayout(&parent);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(view);
        // The stretch below the view soaks up the spare part of the 2000 points, so the view keeps
        // the height it asks for. With a given height there is no stretch and the view has to fill
        // the parent itself.
        if (height == 0) column->addStretch(1);
        parent.resize(width, height == 0 ? 2000 : height);
        SettingsWindowController::layoutSubtree(&parent);
    }
    /// The row widgets of a card, top to bottom (its lines left out).
    static std::vector<QWidget*> rowsOf(QWidget* card) {
        std::vector<QWidget*> rows;
        for (QObject* child : card->children()) {
            // A widget's children include its layout object, which is no widget: the cast gives
            // null for it and the next line skips it.
            auto* widget = qobject_cast<QWidget*>(child);
            if (widget && !dynamic_cast<SettingsLineView*>(widget)) rows.push_back(widget);
        }
        // Children come in the order they were added to the parent, which need not be the order on
        // screen, so they are sorted by their top edge. That edge means something after layout,
        // hence a card has to be hosted before its rows are asked for.
        std::sort(rows.begin(), rows.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
        return rows;
    }
    static QWidget* control(int width, int height) {
        // Made without a parent; the row it is given to takes it in. The fixed size keeps the
        // layout from stretching it, so a test can count on its exact width and height.
        auto* c = new QWidget;
        c->setFixedSize(width, height);
        return c;
    }

    std::unique_ptr<QWidget> holder;
};

TEST_F(SettingsFormRowsTest, CardSeparatesRowsWithOneLineEachAndTwoPointEdges) {
    QWidget* card = settingsCard({settingsRow("One", std::nullopt, nullptr, false, control(40, 20)),
                                  settingsRow("Two", std::nullopt, nullptr, false, control(40, 20)),
                                  settingsRow("Three", std::nullopt, nullptr, false, control(40, 20))});
    host(card, 469);
    const auto lines = testing::childrenOfType<SettingsLineView>(card, true);
    // Three rows have two gaps between them, so two lines; there is none above the first row or
    // below the last.
    ASSERT_EQ(lines.size(), 2u);
    const auto rows = rowsOf(card);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows.front()->y(), 2);
    EXPECT_EQ(card->height() - (rows.back()->y() + rows.back()->height()), 2);
    for (QWidget* row : rows) {
        EXPECT_EQ(row->x(), 16);
        // The card insets its rows by 16 on either side: 469 - 32 = 437. The tests that lay out a
        // single row use this 437 as their width for that reason.
        EXPECT_EQ(row->width(), 469 - 32);
    }
    for (SettingsLineView* line : lines) {
        EXPECT_EQ(line->height(), 1);
        EXPECT_EQ(line->x(), 16);
    }
    // A line starts at the bottom of the row above it, and the next row at the line's bottom.
    EXPECT_EQ(std::min(lines[0]->y(), lines[1]->y()), rows[0]->y() + rows[0]->height());

    // One row has no neighbour to be separated from, and the empty card below must not create a
    // stray child either. Neither check reads a position, so both cards stay without a layout.
    QWidget* single = settingsCard({settingsRow("Only", std::nullopt, nullptr, false, control(40, 20))});
    EXPECT_TRUE(testing::childrenOfType<SettingsLineView>(single).empty());
    QWidget* bare = settingsCard({});
    EXPECT_TRUE(bare->findChildren<QWidget*>().isEmpty());
}

TEST_F(SettingsFormRowsTest, RowIsTallerThanBothSidesByTheirMarginsAndCentresThem) {
    struct Case {
        const char* name;
        int controlHeight;
        std::optional<std::string> subtitle;
    };
    const Case cases[] = {
        {"a small switch: the title column decides", 22, std::nullopt},
        {"a tall control decides", 60, std::nullopt},
        {"a subtitle makes the column taller", 22, std::string("A second line that explains the row")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row becomes a child of this local widget, so the row and its control are destroyed
        // at the end of each case.
        QWidget row0;
        QWidget* ctl = control(50, c.controlHeight);
        QWidget* row = settingsRow("Title", c.subtitle, nullptr, false, ctl);
        row->setParent(&row0);
        // No outer layout sizes this row, so its height is set by hand to what it asks for at 437
        // before its own contents are laid out.
        row->resize(437, row->heightForWidth(437));
        SettingsWindowController::layoutSubtree(row);
        QWidget* column = nullptr;
        for (QObject* child : row->children()) {
            // The control is a direct child of the row, so the other child widget is the title
            // column.
            if (auto* w = qobject_cast<QWidget*>(child); w && w != ctl) column = w;
        }
        ASSERT_NE(column, nullptr);
        EXPECT_GE(row->height(), column->height() + 22);
        EXPECT_GE(row->height(), ctl->height() + 14);
        // The height is the larger of column + 22 and control + 14, with nothing on top. The
        // control of 60 gives 74 as long as the column is no taller than 52; the two checks above
        // rule out the smaller of the two sums.
        EXPECT_TRUE(row->height() == column->height() + 22 || row->height() == ctl->height() + 14);
        EXPECT_EQ(ctl->x() + ctl->width(), row->width());
        // Odd heights lose half a point in each integer division, so the centres may differ by
        // one.
        EXPECT_LE(std::abs((ctl->y() + ctl->height() / 2) - row->height() / 2), 1);
        EXPECT_LE(std::abs((column->y() + column->height() / 2) - row->height() / 2), 1);
        EXPECT_GE(ctl->x(), column->x() + column->width() + 16);
        EXPECT_EQ(column->x(), 0);
    }
}

TEST_F(SettingsFormRowsTest, ALongTitleWrapsOrGoesAboveTheControlButIsNeverCut) {
    struct Case {
        const char* name;
        int words;
        bool stacked;
        std::string word = "Wording";
    };
    const Case cases[] = {{"two lines beside the control", 5, false},
                          {"above the control", 30, true},
                          {"one word wider than the column goes above", 1, true, std::string(22, 'W')}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* popup = new QComboBox;
        popup->addItem(QStringLiteral("A fairly wide pop-up value"));
        // Taken before the layout runs, so the comparison further down shows that a long title
        // never squeezes the pop-up below its own preferred width.
        const int natural = popup->sizeHint().width();
        std::string title;
        for (int i = 0; i < c.words; ++i) title += (i ? " " : "") + c.word;
        QWidget parent;  // one host per case: a widget takes one layout
        auto* column = new QVBoxLayout(&parent);
        column->setContentsMargins(0, 0, 0, 0);
        QWidget* row = settingsRow(title, std::nullopt, nullptr, false, popup);
        column->addWidget(row);
        column->addStretch(1);
        parent.resize(437, 2000);
        SettingsWindowController::layoutSubtree(&parent);
        EXPECT_EQ(popup->width(), natural);
        QLabel* titleLabel = nullptr;
        // The row holds its labels at an unknown depth, so the title is found by its exact text,
        // and its edges are mapped to the row before they are compared with the pop-up.
        for (QLabel* label : row->findChildren<QLabel*>()) {
            if (label->text().toStdString() == title) titleLabel = label;
        }
        ASSERT_NE(titleLabel, nullptr);
        EXPECT_GE(titleLabel->height(), titleLabel->heightForWidth(titleLabel->width())) << "no line is cut";
        EXPECT_GE(row->height(), titleLabel->mapTo(row, QPoint(0, titleLabel->height())).y());
        const int titleRight = titleLabel->mapTo(row, QPoint(titleLabel->width(), 0)).x();
        if (c.stacked) {
            EXPECT_GE(popup->y(), titleLabel->mapTo(row, QPoint(0, titleLabel->height())).y());
            // A label breaks lines between words, so a single word of 22 letters has to fit on one
            // line. That is why the row goes to the stacked form even for a one-word title.
            const int wordWidth = QFontMetrics(titleLabel->font()).horizontalAdvance(QString::fromStdString(c.word));
            EXPECT_LE(wordWidth, titleLabel->width()) << "the longest word is whole";
        } else {
            EXPECT_LE(titleRight + 16, popup->x());
            EXPECT_GT(titleLabel->height(), QFontMetrics(titleLabel->font()).height());  // wrapped
        }
    }
}

TEST_F(SettingsFormRowsTest, LabsTagFollowsTheTitleInTheInterfaceLanguage) {
    // The language is switched before each row is built, so each tag is made in the language under
    // test. The second half also leaves the interface in English.
    ASSERT_TRUE(UIStrings::setUILanguage("ko"));
    QWidget* row = settingsRow("클라우드", std::nullopt, nullptr, true, control(40, 20));
    bool found = false;
    for (QLabel* label : row->findChildren<QLabel*>()) found = found || label->text() == QStringLiteral("[실험실]");
    EXPECT_TRUE(found);
    ASSERT_TRUE(UIStrings::setUILanguage("en"));
    QWidget* english = settingsRow("Cloud", std::nullopt, nullptr, true, control(40, 20));
    found = false;
    for (QLabel* label : english->findChildren<QLabel*>()) found = found || label->text() == QStringLiteral("[Labs]");
    EXPECT_TRUE(found);
}

TEST_F(SettingsFormRowsTest, EmptySubtitleShowsNoSubtitleLine) {
    QWidget* plain = settingsRow("Title", std::nullopt, nullptr, false, control(40, 20));
    QWidget* empty = settingsRow("Title", std::string(), nullptr, false, control(40, 20));
    QWidget* subtitled = settingsRow("Title", std::string("More"), nullptr, false, control(40, 20));
    // Counts are compared with those of a row without subtitle, so the test holds however many
    // labels a title uses. An empty string has to behave like no subtitle, while a real one adds
    // exactly one label.
    EXPECT_EQ(empty->findChildren<QLabel*>().size(), plain->findChildren<QLabel*>().size());
    EXPECT_EQ(subtitled->findChildren<QLabel*>().size(), plain->findChildren<QLabel*>().size() + 1);
}

TEST_F(SettingsFormRowsTest, SectionPutsGroupsTwentySixApartAndCaptionsEightAboveTheirCard) {
    QWidget* first = settingsCard({settingsRow("One", std::nullopt, nullptr, false, control(40, 20))});
    QWidget* second = settingsCard({settingsRow("Two", std::nullopt, nullptr, false, control(40, 20))});
    QWidget* body = settingsSection({{std::nullopt, first}, {std::string("App"), second}});
    host(body, 469);
    // The search stops at direct children because the cards below hold title labels of their own.
    // The first group has no caption, which leaves "App" as the single match.
    const auto labels = body->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(labels.size(), 1);
    QLabel* caption = labels.front();
    EXPECT_EQ(caption->text().toStdString(), "App");
    EXPECT_EQ(first->y(), 0);
    EXPECT_EQ(caption->y(), first->y() + first->height() + 26);
    EXPECT_EQ(second->y(), caption->y() + caption->height() + 8);
    EXPECT_EQ(first->width(), 469);
    EXPECT_EQ(second->width(), 469);
}

TEST_F(SettingsFormRowsTest, OnlyTheCardAtTheFillIndexStretches) {
    // Returns the section and hands its two cards out through the references, since the test
    // measures the cards and not just the section around them.
    const auto build = [](std::optional<int> fillIndex, QWidget*& a, QWidget*& b) {
        auto* editor = new QWidget;
        editor->setMinimumHeight(40);
        a = settingsCard({settingsFullRow(editor, 8, 8, true)});
        b = settingsCard({settingsNoteRow(std::string("A note"))});
        return settingsSection({{std::nullopt, a}, {std::nullopt, b}}, fillIndex);
    };
    QWidget* a = nullptr;
    QWidget* b = nullptr;
    QWidget* stretching = build(0, a, b);
    host(stretching, 469, 500);
    EXPECT_EQ(stretching->height(), 500);
    // The two cards and the gap of 26 use up the 500 exactly. If the note card took 40, the first
    // card would get 500 - 26 - 40 = 434.
    EXPECT_EQ(a->height() + 26 + b->height(), 500);
    EXPECT_EQ(b->height(), b->sizeHint().height());
}

TEST_F(SettingsFormRowsTest, WithoutFillIndexEveryCardKeepsItsFittingHeight) {
    auto* editor = new QWidget;
    editor->setMinimumHeight(40);
    QWidget* a = settingsCard({settingsFullRow(editor, 8, 8, true)});
    QWidget* body = settingsSection({{std::nullopt, a}});
    // The same fixed 500 as in the test above, but with no fill index: the card has to stay at its
    // preferred height and leave the rest empty.
    host(body, 469, 500);
    EXPECT_EQ(a->height(), a->sizeHint().height());
    EXPECT_LT(a->height(), 500);
}

TEST_F(SettingsFormRowsTest, ButtonsSitAtTheRightEdgeAndSwitchesKeepTheirSize) {
    int clicks = 0;
    QPushButton* button = settingsButton("Go", [&] { ++clicks; });
    button->click();
    EXPECT_EQ(clicks, 1);
    std::vector<bool> flips;
    SettingsSwitch* toggle = settingsSwitch([&](bool on) { flips.push_back(on); });
    toggle->click();
    toggle->setChecked(false);  // the window setting it runs no action
    // The click turns the switch on and records true; setting it back from code records nothing,
    // so the list keeps one entry. Without that rule, a reload of the window would store settings
    // again.
    EXPECT_EQ(flips, (std::vector<bool>{true}));
    QWidget* row = settingsButtonRow({button, toggle});
    host(row, 437);
    EXPECT_EQ(toggle->size(), QSize(SettingsSwitch::kWidth, SettingsSwitch::kHeight));
    EXPECT_EQ(toggle->mapTo(row, QPoint(toggle->width(), 0)).x(), row->width());
}

TEST_F(SettingsFormRowsTest, CardBorderLiesHalfAPointInsideItsBounds) {
    SettingsCardView card;
    card.resize(100, 40);
    // An inset of 0.5 on each side takes 1 off both dimensions: 100 by 40 becomes 99 by 39.
    EXPECT_EQ(card.borderRect(), QRectF(0.5, 0.5, 99, 39));
    EXPECT_EQ(SettingsCardView::kCornerRadius, 10);
}

TEST_F(SettingsFormRowsTest, CardsAreAsTallAsTheirWrappedTextAtTheirWidth) {
    // A note wraps into more lines at the card's width than at its own preferred width, and a
    // subtitle view wraps at its cap however wide its column is: neither is cut off, and the
    // row is no taller than its lines.
    const std::string note =
        "Turning this on sends your audio to the chosen provider (e.g. OpenAI, Groq). API costs are yours.\n\n"
        "Your API key is stored only in this Mac's Keychain and is never sent to anyone. Audio goes directly "
        "to the provider you choose.";
    QLabel* subtitle = settingsWrappingLabel("Off during real-time input (already typed live), a line that wraps");
    QWidget* card = settingsCard({settingsNoteRow(note),
                                  settingsRow("Use it", std::nullopt, subtitle, false, settingsSwitch(nullptr))});
    host(settingsSection({{std::nullopt, card}}), 437);
    for (QLabel* label : testing::childrenOfType<QLabel>(card)) {
        if (!label->wordWrap()) continue;
        SCOPED_TRACE(label->text().left(20).toStdString());
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    }
    EXPECT_EQ(subtitle->width(), kSubtitleMaxWidth);
    // Integer division drops the leftover below one line, so this counts whole lines. Two means
    // the text wrapped at the cap and got no spare third line.
    const int lines = subtitle->height() / QFontMetrics(subtitle->font()).lineSpacing();
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(card->height(), card->heightForWidth(card->width()));
}

}  // namespace
}  // namespace qor
