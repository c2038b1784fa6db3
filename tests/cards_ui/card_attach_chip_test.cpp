/*
 * Checks the attachment chip from two sides: the static thumbnail made for a path, and a live
 * chip's width, name label, tooltip and remove button. The thumbnail cases write real files under
 * the fixture's home(), while the width cases use paths that are never created, since they depend
 * on the name alone.
 */
#include "cards_ui/card_attach_chip.h"

#include "cards_ui/cards_ui_test_support.h"
#include "support/test_platform.h"

#include <QImage>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

namespace qor {
namespace {

class CardAttachChipTest : public testing::PlatformTest {
protected:
    void SetUp() override { testing::cardsApplication(); }
};

TEST_F(CardAttachChipTest, PicturesShowThemselvesOtherFilesTheirIcon) {
    const auto picture = home() / "a.png";
    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(QString::fromStdString(picture.string())));
    // Named like a picture but holding text, so it has to end up with an icon, just as the notes
    // and the missing path do.
    const auto broken = home() / "b.png";
    testing::writeText(broken, "not a picture");
    const auto notes = home() / "notes.txt";
    testing::writeText(notes, "text");

    const QImage shown = CardAttachChip::thumbnail(picture).toImage();
    ASSERT_FALSE(shown.isNull());
    // The source is one solid colour, so its centre stays exactly red at whatever size the
    // thumbnail is drawn.
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::red));
    for (const auto& other : {broken, notes, home() / "missing.pdf"}) {
        SCOPED_TRACE(other.string());
        const QImage icon = CardAttachChip::thumbnail(other).toImage();
        ASSERT_FALSE(icon.isNull());
        EXPECT_NE(icon.pixelColor(icon.width() / 2, icon.height() / 2), QColor(Qt::red));
    }
}

TEST_F(CardAttachChipTest, WidthFollowsTheNameBetweenSixtyAndOneEighty) {
    QWidget parent;
    CardAttachChip tiny("/tmp/a", &parent);
    // A one-letter name would need less room, so this is the lower bound; the long name below
    // meets the upper one.
    EXPECT_EQ(tiny.preferredWidth(), 60);
    const std::string longName = "a-very-long-attachment-name-that-never-fits-in-one-chip-at-all.txt";
    CardAttachChip wide("/tmp/" + longName, &parent);
    EXPECT_EQ(wide.preferredWidth(), 180);
    parent.show();
    // Nothing lays the chip out in this bare parent, so it gets its preferred width by hand before
    // the label is read.
    wide.resize(180, CardAttachChip::kHeight);
    const QString shown = wide.nameLabel().text();
    EXPECT_TRUE(shown.contains(QChar(0x2026)));  // shortened in the middle
    EXPECT_TRUE(shown.startsWith(QStringLiteral("a-very")));
    EXPECT_TRUE(shown.endsWith(QStringLiteral(".txt")));
    EXPECT_EQ(wide.toolTip().toStdString(), "/tmp/" + longName);

    std::vector<std::filesystem::path> removed;
    wide.onRemove = [&](const std::filesystem::path& url) { removed.push_back(url); };
    wide.removeButton().click();
    // The callback carries the full path, not the shortened name on the label. click() runs its
    // handlers before it returns, so no event loop is needed here.
    EXPECT_EQ(removed, std::vector<std::filesystem::path>{"/tmp/" + longName});
}

}  // namespace
}  // namespace qor
