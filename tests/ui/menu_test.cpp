#include "ui/menu.h"
#include "ui/menu_view.h"

#include "support/qt_test_app.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

namespace qor::ui {
namespace {

TEST(MenuTest, AnActionMayRebuildTheMenuThatHeldItsItem) {
    Menu menu;
    std::string seen;
    MenuItem& item = menu.addItem("rebuild", [&](const MenuClick& click) {
        menu.removeAllItems();  // destroys the clicked item while its action runs
        menu.addItem("fresh");
        seen = std::get<std::string>(click.representedObject);
    });
    item.representedObject = std::string("uid-1");
    EXPECT_TRUE(item.perform());
    EXPECT_EQ(seen, "uid-1");
    EXPECT_EQ(menu.visibleLines(), std::vector<std::string>({"fresh"}));
}

TEST(MenuTest, OnlyEnabledVisibleItemsWithAnActionAreClicked) {
    struct Case {
        const char* name;
        bool enabled;
        bool hidden;
        bool hasAction;
        bool performs;
    };
    const Case cases[] = {
        {"enabled and shown", true, false, true, true},
        {"disabled", false, false, true, false},
        {"hidden", true, true, true, false},
        {"no action", true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int clicks = 0;
        MenuItem item("x", c.hasAction ? MenuAction([&](const MenuClick&) { ++clicks; }) : nullptr);
        item.enabled = c.enabled;
        item.hidden = c.hidden;
        EXPECT_EQ(item.perform(), c.performs);
        EXPECT_EQ(clicks, c.performs ? 1 : 0);
    }
    EXPECT_FALSE(MenuItem::separator()->perform());
}

TEST(MenuTest, ClickReportsWhetherTheItemShowedACheckMark) {
    Menu menu;
    bool wasChecked = false;
    MenuItem& item = menu.addItem("toggle", [&](const MenuClick& click) { wasChecked = click.wasChecked; });
    item.checked = true;
    item.perform();
    EXPECT_TRUE(wasChecked);
}

TEST(MenuTest, VisibleLinesShowChecksIndentationDisabledAndSubmenus) {
    Menu menu;
    menu.addItem("Header").enabled = false;
    MenuItem& checked = menu.addItem("Mic A");
    checked.checked = true;
    checked.indentationLevel = 1;
    menu.addSeparator();
    menu.addItem("Gone").hidden = true;
    menu.addItem("Engine").setSubmenu(std::make_unique<Menu>());
    EXPECT_EQ(menu.visibleLines(), std::vector<std::string>({"(Header)", "  ✓ Mic A", "---", "Engine ▸"}));
}

class MenuViewTest : public ::testing::Test {
protected:
    void SetUp() override { testing::ensureQtApplication(); }
};

TEST_F(MenuViewTest, OpeningRefreshesTheModelAndDrawsItsState) {
    Menu model;
    int refreshes = 0;
    int clicks = 0;
    model.onNeedsUpdate = [&](Menu& menu) {
        ++refreshes;
        menu.removeAllItems();
        MenuItem& item = menu.addItem("Quit", [&](const MenuClick&) { ++clicks; }, "q");
        item.checked = true;
        menu.addSeparator().hidden = true;
        menu.addItem("Hidden").hidden = true;
        menu.addItem("Sub").setSubmenu(std::make_unique<Menu>("Sub"));
    };
    QMenu view;
    MenuView::attach(view, model);
    Q_EMIT view.aboutToShow();
    EXPECT_EQ(refreshes, 1);
    const auto actions = view.actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0]->text().toStdString(), "Quit");
    EXPECT_TRUE(actions[0]->isChecked());
    EXPECT_EQ(actions[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    EXPECT_FALSE(actions[1]->isVisible());
    EXPECT_FALSE(actions[2]->isVisible());
    ASSERT_NE(actions[3]->menu(), nullptr);
    actions[0]->trigger();
    EXPECT_EQ(clicks, 1);
}

TEST_F(MenuViewTest, AnOpenMenuFollowsItsModelInPlace) {
    Menu model;
    MenuItem& line = model.addItem("Loading model…");
    line.enabled = false;
    auto sub = std::make_unique<Menu>("Engine");
    MenuItem& engine = sub->addItem("Whisper turbo");
    model.addItem("Engine").setSubmenu(std::move(sub));
    QMenu view;
    MenuView::populate(view, model);
    QAction* lineAction = view.actions().at(0);
    QAction* engineAction = view.actions().at(1)->menu()->actions().at(0);
    line.title = "Idle";
    engine.checked = true;
    MenuView::refresh(view, model);
    EXPECT_EQ(view.actions().at(0), lineAction);  // the same action, changed in place
    EXPECT_EQ(lineAction->text().toStdString(), "Idle");
    EXPECT_TRUE(engineAction->isChecked());
    model.addSeparator();
    MenuView::refresh(view, model);  // a new shape rebuilds
    EXPECT_EQ(view.actions().size(), 3);
}

TEST_F(MenuViewTest, AStaleActionOfARebuiltModelClicksNothing) {
    Menu model;
    int clicks = 0;
    model.addItem("Old", [&](const MenuClick&) { ++clicks; });
    QMenu view;
    MenuView::populate(view, model);
    QAction* stale = view.actions().at(0);
    model.removeAllItems();
    stale->trigger();
    EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace qor::ui
