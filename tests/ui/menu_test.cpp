/*
 * Checks the menu model by itself and then its mirror in a QMenu. `Menu` and `MenuItem` hold
 * titles, state and actions, and `perform` decides whether a click counts. `MenuView` builds
 * QActions from the model, updates them in place while the shape stays the same, rebuilds them
 * when it changes, and sends triggers back to the model's items. Since a model may be rebuilt at
 * any moment, even from inside a click, several tests are about items that die while something
 * still refers to them.
 */
#include "ui/menu.h"
#include "ui/menu_view.h"

#include "support/qt_test_app.h"
#include "ui/png_render.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QWidgetAction>

#include <gtest/gtest.h>

namespace qor::ui {
namespace {

TEST(MenuTest, AnActionMayRebuildTheMenuThatHeldItsItem) {
    Menu menu;
    std::string seen;
    // The running action belongs to the item it destroys, so `perform` has to keep the callable
    // alive until it returns, and the click data must not live in the item: `representedObject` is
    // read after the item is gone.
    MenuItem& item = menu.addItem("rebuild", [&](const MenuClick& click) {
        menu.removeAllItems();  // destroys the clicked item while its action runs
        menu.addItem("fresh");
        seen = std::get<std::string>(click.representedObject);
    });
    item.representedObject = std::string("uid-1");
    // After this call `item` is a dangling reference and must not be used again.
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
    // One row passes and each other row breaks a single condition, so a failure points to the
    // check that was lost. The return value and the click count are compared separately, because
    // `perform` could report one thing and do another.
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
    // The click carries the check state the item had when it was clicked, so an action can tell
    // whether it is switching something on or off.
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
    // Five entries give four lines, since the hidden one leaves no trace. A disabled title is put
    // in parentheses, each indentation level shown here adds two blanks before the check mark, and
    // a submenu is marked by its arrow without its content.
    EXPECT_EQ(menu.visibleLines(), std::vector<std::string>({"(Header)", "  ✓ Mic A", "---", "Engine ▸"}));
}

// Widgets need a QApplication; the `MenuTest` cases work on the plain model and do without one.
class MenuViewTest : public ::testing::Test {
protected:
    void SetUp() override { testing::ensureQtApplication(); }
};

TEST_F(MenuViewTest, OpeningRefreshesTheModelAndDrawsItsState) {
    Menu model;
    int refreshes = 0;
    int clicks = 0;
    // The model is rebuilt from scratch on opening, so the view has to read it after this callback
    // and not before.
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
    // Emitting the signal stands in for opening the menu, without showing a popup.
    Q_EMIT view.aboutToShow();
    EXPECT_EQ(refreshes, 1);
    const auto actions = view.actions();
    // Hidden entries still get an action, which is merely invisible, so positions in the view
    // match positions in the model.
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0]->text().toStdString(), "Quit");
    EXPECT_TRUE(actions[0]->isChecked());
    // The model gives a plain lowercase "q"; the view adds Ctrl to it.
    EXPECT_EQ(actions[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    EXPECT_FALSE(actions[1]->isVisible());
    EXPECT_FALSE(actions[2]->isVisible());
    ASSERT_NE(actions[3]->menu(), nullptr);
    actions[0]->trigger();
    EXPECT_EQ(clicks, 1);
}

TEST_F(MenuViewTest, AnOpenMenuFollowsItsModelInPlace) {
    Menu model;
    // `line` and `engine` are used after more items were added and after the submenu was moved
    // into the model, so items must keep their address. Moving the `unique_ptr` hands over the
    // submenu without relocating it.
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
    // Titles and check marks change while the actions stay the same objects, at the top level and
    // in the submenu, so a menu that is open does not lose its entries.
    MenuView::refresh(view, model);
    EXPECT_EQ(view.actions().at(0), lineAction);  // the same action, changed in place
    EXPECT_EQ(lineAction->text().toStdString(), "Idle");
    EXPECT_TRUE(engineAction->isChecked());
    // Two entries become three, so the shape differs. The action pointers taken earlier are not
    // used past this point.
    model.addSeparator();
    MenuView::refresh(view, model);  // a new shape rebuilds
    EXPECT_EQ(view.actions().size(), 3);
}

// A line that explains something at length (how to add a model by hand) wraps, so the menu
// stays inside the screen (the offscreen one is 800 px wide) and the line is read whole; short
// lines and clickable ones stay one-line actions. Changed in place, it wraps anew.
TEST_F(MenuViewTest, ALongLineWrapsInsideTheScreenAndShortOrClickableOnesDoNot) {
    const std::string longLine =
        "Engine not ready: No Whisper model: the model hub cannot be reached and none is stored. Copy "
        "ggml-large-v3-turbo-q5_0.bin into a new folder inside ~/.cache/huggingface/hub/models--ggerganov--whisper.cpp/"
        "snapshots, then choose Whisper again.";
    Menu model;
    MenuItem& status = model.addItem(longLine);
    // Being disabled is what lets this line wrap. The third item has the same long text but can be
    // clicked, and has to stay a plain action.
    status.enabled = false;
    model.addItem("Settings…", [](const MenuClick&) {});
    model.addItem("Open " + longLine, [](const MenuClick&) {});
    QMenu view;
    MenuView::populate(view, model);
    view.adjustSize();
    ASSERT_NE(view.screen(), nullptr);
    const int screenWidth = view.screen()->availableGeometry().width();

    const auto actions = view.actions();
    ASSERT_EQ(actions.size(), 3);
    // The kind of action tells the two forms apart: a wrapped line is a QWidgetAction holding a
    // QLabel, and for a one-line entry this cast gives null.
    auto* wrapped = qobject_cast<QWidgetAction*>(actions[0]);
    ASSERT_NE(wrapped, nullptr);
    auto* label = qobject_cast<QLabel*>(wrapped->defaultWidget());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text().toStdString(), longLine);
    EXPECT_FALSE(label->isEnabled());
    // Heights are measured in lines of the label's own font, so the checks do not depend on which
    // font the host has.
    const int lineHeight = label->fontMetrics().height();
    EXPECT_GE(label->height(), 3 * lineHeight) << "the line is wrapped, not cut";
    EXPECT_LT(label->width(), screenWidth);
    EXPECT_EQ(qobject_cast<QWidgetAction*>(actions[1]), nullptr);
    EXPECT_EQ(qobject_cast<QWidgetAction*>(actions[2]), nullptr) << "a clickable line stays an action";

    // Without the clickable long line, the menu fits the screen.
    model.removeAllItems();
    model.addItem(longLine).enabled = false;
    model.addItem("Settings…", [](const MenuClick&) {});
    MenuView::populate(view, model);
    view.adjustSize();
    EXPECT_LE(view.sizeHint().width(), screenWidth);
    ASSERT_TRUE(ui::PNGRender::write(view, testing::picturePath("menu_long_line.png")));

    // Doubling the text needs more than five lines where the first needed at least three, so a
    // label that kept its old height would fail.
    const std::string longer = longLine + " " + longLine;
    model.items()[0]->title = longer;
    MenuView::refresh(view, model);
    // The label is fetched again, and its text and height are compared, not its identity.
    auto* same = qobject_cast<QLabel*>(qobject_cast<QWidgetAction*>(view.actions().at(0))->defaultWidget());
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->text().toStdString(), longer);
    EXPECT_GT(same->height(), 5 * lineHeight);
    // A short title changes the kind of entry, so the action is looked up anew rather than through
    // an earlier pointer.
    model.items()[0]->title = "Idle";
    MenuView::refresh(view, model);
    EXPECT_EQ(qobject_cast<QWidgetAction*>(view.actions().at(0)), nullptr) << "a short line is an action again";
    EXPECT_EQ(view.actions().at(0)->text().toStdString(), "Idle");
}

TEST_F(MenuViewTest, AStaleActionOfARebuiltModelClicksNothing) {
    Menu model;
    int clicks = 0;
    model.addItem("Old", [&](const MenuClick&) { ++clicks; });
    QMenu view;
    MenuView::populate(view, model);
    QAction* stale = view.actions().at(0);
    // The item is destroyed while the view still holds its action, because nothing has refreshed
    // the view. Triggering that action must notice that the item is gone instead of reaching into
    // freed memory.
    model.removeAllItems();
    stale->trigger();
    EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace qor::ui
