/*
 * Checks the settings sidebar at three levels: the section table, the row model built on it, and
 * the real widgets driven by a controller. Sections are looked up by number or name, the model
 * lays them out in rows around one caption, and the widget tests send mouse and key events and
 * read back the current section. Row indexes run one ahead of the section numbers after the
 * caption, so a change of section order touches both tables of expectations here.
 */
#include "settings_window/settings_panel_model.h"
#include "settings_window/settings_section.h"
#include "settings_window/settings_sidebar_views.h"
#include "settings_window_test_support.h"
#include "settings/ui_strings.h"
#include "ui/window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace qor {
namespace {

namespace M = SettingsPanelModel;

TEST(SettingsSectionTest, SectionTableInSidebarOrder) {
    testing::ensureQtApplication();  // the symbols are drawn into pixmaps
    struct Case {
        SettingsSection section;
        int raw;
        const char* name;
        LKey key;
        const char* symbol;
        bool fills;
    };
    const Case cases[] = {
        {SettingsSection::general, 0, "general", LKey::tabGeneral, "gearshape", false},
        {SettingsSection::input, 1, "input", LKey::tabInput, "mic", false},
        {SettingsSection::vocab, 2, "vocab", LKey::tabVocab, "book.closed", true},
        {SettingsSection::permissions, 3, "permissions", LKey::tabPermissions, "lock.shield", false},
        {SettingsSection::cloud, 4, "cloud", LKey::tabCloud, "cloud", false},
        {SettingsSection::polish, 5, "polish", LKey::tabPolish, "wand.and.stars", false},
        {SettingsSection::excluded, 6, "excluded", LKey::tabExcluded, "nosign", true},
        {SettingsSection::nav, 7, "nav", LKey::tabNav, "arrow.triangle.turn.up.right.diamond", true},
        {SettingsSection::agent, 8, "agent", LKey::tabAgent, "waveform", false},
    };
    // ASSERT rather than EXPECT, because the loop indexes both arrays by i and a shorter section
    // list would be read past its end.
    ASSERT_EQ(std::size(cases), kAllSettingsSections.size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kAllSettingsSections[i], c.section);
        EXPECT_EQ(SettingsSections::rawValue(c.section), c.raw);
        EXPECT_EQ(SettingsSections::fromRawValue(c.raw), c.section);
        EXPECT_EQ(SettingsSections::caseName(c.section), c.name);
        EXPECT_EQ(SettingsSections::fromCaseName(c.name), c.section);
        EXPECT_EQ(SettingsSections::labelKey(c.section), c.key);
        EXPECT_EQ(SettingsSections::symbol(c.section), c.symbol);
        EXPECT_EQ(SettingsSections::fillsHeight(c.section), c.fills);
        EXPECT_FALSE(settingsSymbolImage(c.symbol, Qt::black).isNull());
    }
    // Nine sections use the raw values 0 to 8, so 9 is the first number past the end. Input out of
    // range gives an empty result, not the nearest section.
    EXPECT_FALSE(SettingsSections::fromRawValue(9));
    EXPECT_FALSE(SettingsSections::fromRawValue(-1));
    EXPECT_FALSE(SettingsSections::fromCaseName("General"));
    EXPECT_TRUE(settingsSymbolImage("no.such.symbol", Qt::black).isNull());
}

// Nine sections and one caption make ten rows. The caption sits at row 4, so up to row 3 the row
// equals the raw value and after it the row is one higher: cloud is section 4 but row 5, agent is
// section 8 but row 9.
TEST(SettingsSidebarRowsTest, TenRowsWithTheLabsCaptionBeforeCloud) {
    const auto& rows = M::sidebarRows();
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[4], SettingsSidebarRow::makeCaption(LKey::menuLabs));
    EXPECT_EQ(rows[3], SettingsSidebarRow::item(SettingsSection::permissions));
    EXPECT_EQ(rows[5], SettingsSidebarRow::item(SettingsSection::cloud));
    EXPECT_EQ(rows[9], SettingsSidebarRow::item(SettingsSection::agent));
    EXPECT_EQ(M::sidebarRowIndex(SettingsSection::cloud), 5);
    EXPECT_EQ(M::sidebarRowIndex(SettingsSection::general), 0);
    EXPECT_FALSE(M::section(4));
    EXPECT_FALSE(M::section(10));
    EXPECT_FALSE(M::section(-1));
    EXPECT_EQ(M::section(9), SettingsSection::agent);
}

// from is the row asked for and current the row selected now; comparing them gives the direction.
// With from 4 and current 3 the move goes down, so the caption at 4 is passed over to 5; with
// current 5 it goes up to 3.
TEST(SettingsSidebarRowsTest, SelectableRowSkipsTheCaptionInTheDirectionOfTravel) {
    struct Case {
        const char* name;
        int from;
        int current;
        std::optional<int> expected;
    };
    const Case cases[] = {
        {"down from permissions lands on cloud", 4, 3, 5},
        {"up from cloud lands on permissions", 4, 5, 3},
        {"an item row is itself", 2, 1, 2},
        {"above the first row", -1, 0, std::nullopt},
        {"below the last row", 10, 9, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(M::selectableRow(c.from, c.current), c.expected);
    }
}

class SettingsSidebarTest : public testing::SettingsWindowTest {};

TEST_F(SettingsSidebarTest, ShowingASectionSelectsExactlyItsEntry) {
    makeController();
    controller->buildWindow();
    ASSERT_EQ(controller->sidebarItems().size(), 9u);
    controller->showSection(SettingsSection::nav);
    // Counting over all the entries catches an earlier selection left on, which looking at the nav
    // entry alone would miss.
    int selected = 0;
    for (const auto& [section, entry] : controller->sidebarItems()) {
        if (!entry->isSelected()) continue;
        ++selected;
        EXPECT_EQ(section, SettingsSection::nav);
        EXPECT_EQ(entry->label()->foregroundRole(), QPalette::HighlightedText);
    }
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(controller->sectionTitleLabel()->text().toStdString(), UIStrings::t(LKey::tabNav));
    // isHidden reads the widget's own flag and not whether it is on screen, so it can tell the
    // panes apart although this window was built but not shown.
    EXPECT_EQ(controller->sectionContainers().at(SettingsSection::nav)->isHidden(), false);
    EXPECT_EQ(controller->sectionContainers().at(SettingsSection::general)->isHidden(), true);
}

TEST_F(SettingsSidebarTest, ArrowKeysMoveThroughTheEntriesAndStopAtTheEnds) {
    makeController();
    controller->show();
    pump();
    SettingsSidebarView* sidebar = controller->sidebarView();
    const auto press = [&](int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(sidebar, &event);
    };
    // A click selects on mouse down and gives the sidebar the keyboard.
    SettingsSidebarItemView* permissions = controller->sidebarItems().at(SettingsSection::permissions);
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(20, 10), QPointF(20, 10), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(permissions, &down);
    EXPECT_EQ(controller->currentSection(), SettingsSection::permissions);
    // The focus must land on the sidebar and not on the clicked entry, since the sidebar is what
    // handles the arrow keys.
    EXPECT_EQ(controller->window()->focusWidget(), sidebar);
    // Permissions is row 3 and cloud row 5, so both of these moves have to cross the caption at
    // row 4.
    press(Qt::Key_Down);
    EXPECT_EQ(controller->currentSection(), SettingsSection::cloud);
    press(Qt::Key_Up);
    EXPECT_EQ(controller->currentSection(), SettingsSection::permissions);
    // Agent is the last row and general the first: a further step finds no selectable row and
    // leaves the selection where it is, without wrapping round.
    controller->showSection(SettingsSection::agent);
    press(Qt::Key_Down);
    EXPECT_EQ(controller->currentSection(), SettingsSection::agent);
    controller->showSection(SettingsSection::general);
    press(Qt::Key_Up);
    EXPECT_EQ(controller->currentSection(), SettingsSection::general);
}

TEST_F(SettingsSidebarTest, EntriesShowTheirWholeTitleAsTooltipAndTheLabsCaptionItsNotice) {
    // The expected strings are English and the titles are made when the window is built, so the
    // language has to be set first.
    ASSERT_TRUE(UIStrings::setUILanguage("en"));
    makeController();
    controller->buildWindow();
    SettingsSidebarItemView* vocab = controller->sidebarItems().at(SettingsSection::vocab);
    EXPECT_EQ(vocab->toolTip().toStdString(), "Vocabulary & Replacements");
    EXPECT_TRUE(vocab->hasIcon());
    const auto captions = testing::childrenOfType<SettingsSidebarCaptionView>(controller->sidebarView());
    ASSERT_EQ(captions.size(), 1u);
    EXPECT_EQ(captions[0]->label()->text().toStdString(), "Labs");
    EXPECT_EQ(captions[0]->toolTip().toStdString(), UIStrings::t(LKey::menuLabsNotice));
}

}  // namespace
}  // namespace qor
