/*
 * Checks the status item's button: how it is measured and drawn from image, title and badges, and
 * how it is shown when no tray exists. Drawing goes through `renderButton`, which gives an image
 * without anything being on screen. The offscreen platform has no tray, so `showOnScreen` supplies
 * a floating button whose click refreshes the menu model and opens it.
 */
#include "ui/status_item.h"

#include "ui/png_render.h"

#include "support/qt_test_app.h"

#include "ui/menu.h"

#include <QApplication>
#include <QColor>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

namespace qor::ui {
namespace {

class StatusItemTest : public ::testing::Test {
protected:
    void SetUp() override { testing::ensureQtApplication(); }

    // At a pixel ratio of 2 the 50 by 44 pixels count as 25 by 22 in logical units, as high as the
    // floating button.
    static QImage squareLogo(QColor color) {
        QImage logo(50, 44, QImage::Format_ARGB32_Premultiplied);
        logo.setDevicePixelRatio(2.0);
        logo.fill(color);
        return logo;
    }
};

TEST_F(StatusItemTest, ButtonGrowsWithTheTitleNextToTheImage) {
    StatusItem item;
    item.setImage(squareLogo(Qt::black));
    const double imageOnly = item.buttonSize().width();
    item.setTitle("⏳");
    EXPECT_GT(item.buttonSize().width(), imageOnly + 8);
    EXPECT_DOUBLE_EQ(item.buttonSize().height(), StatusItem::kButtonHeight);
    item.setImage(QImage());
    EXPECT_FALSE(item.hasImage());
    // With the image gone the title stands alone, so the width must not still include the image.
    EXPECT_LT(item.buttonSize().width(), imageOnly + 20);
}

TEST_F(StatusItemTest, SubviewsAreDrawnFromTheBottomLeftAndHiddenOnesAreNot) {
    StatusItem item;
    // A fully transparent image gives the button its size but paints nothing, so any opaque pixel
    // comes from the badge.
    item.setImage(squareLogo(QColor(255, 255, 255, 0)));
    QImage blue(8, 8, QImage::Format_ARGB32_Premultiplied);
    blue.fill(QColor(0, 0, 255));
    // The item owns the subview and hands out a reference, so later changes to `badge` show in the
    // next rendering.
    StatusImageView& badge = item.addSubview(QRectF(7, 0, 8, 8));
    badge.image = blue;
    const QImage drawn = item.renderButton(1.0);
    // Frame y = 0 is the bottom edge: the badge covers the bottom rows, not the top ones.
    const int x = 4 + 7 + 4;  // side padding, frame x, half the badge
    // Scale 1.0 makes frame units equal pixels; 4 up from the bottom is the middle of the 8-pixel
    // badge.
    EXPECT_EQ(QColor(drawn.pixel(x, drawn.height() - 4)).blue(), 255);
    EXPECT_EQ(qAlpha(drawn.pixel(x, 2)), 0);
    badge.hidden = true;
    EXPECT_EQ(qAlpha(item.renderButton(1.0).pixel(x, drawn.height() - 4)), 0);
}

TEST_F(StatusItemTest, TooltipAndTitleAreReadBack) {
    StatusItem item;
    item.setTitle("👂");
    item.setToolTip(std::string("Waiting"));
    EXPECT_EQ(item.title(), "👂");
    ASSERT_TRUE(item.toolTip());
    EXPECT_EQ(*item.toolTip(), "Waiting");
    item.setToolTip(std::nullopt);
    EXPECT_FALSE(item.toolTip());
}

TEST_F(StatusItemTest, OffscreenHasNoTray) {
    StatusItem item;
    EXPECT_FALSE(StatusItem::isTrayAvailable());
    EXPECT_FALSE(item.showInTray());
    EXPECT_FALSE(item.isInTray());
}

TEST_F(StatusItemTest, WithoutATrayTheButtonFloatsOnScreenAndAClickOpensTheMenu) {
    Menu model;
    int refreshes = 0;
    model.onNeedsUpdate = [&](Menu&) { ++refreshes; };
    model.addItem("Quit");
    StatusItem item;
    item.setTitle("🎙");
    // The item is given a pointer to the model. `model` is declared first and so is destroyed
    // after `item`.
    item.setMenu(&model);
    item.showOnScreen();
    QWidget* button = item.screenButton();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->height(), 22);
    // Set after the button appeared, so the text has to reach the live widget as well.
    item.setToolTip(std::string("Waiting"));
    EXPECT_EQ(button->toolTip().toStdString(), "Waiting");
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 4), QPointF(4, 4), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    QMenu* opened = nullptr;
    // The popup is searched for among the top-level widgets; the visibility test skips menus that
    // exist but are not open.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isVisible()) opened = menu;
    }
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(opened->actions().size(), 1);
    // Closes the popup before the model behind it goes out of scope.
    opened->close();
}

TEST_F(StatusItemTest, APictureIsWrittenAsPNG) {
    StatusItem item;
    item.setImage(squareLogo(QColor(0x7C, 0x5C, 0xFF)));
    item.setTitle("🎙");
    const auto path = testing::picturePath("status_item_plain.png");
    ASSERT_TRUE(PNGRender::write(item.renderButton(), path));
    QImage back(QString::fromStdString(path.string()));
    EXPECT_FALSE(back.isNull());
    // A button 22 units high comes out at 44 pixels, so the default rendering scale is 2.
    EXPECT_EQ(back.height(), 44);
}

}  // namespace
}  // namespace qor::ui
