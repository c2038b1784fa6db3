/*
 * Feeds QMimeData through QtCardPasteboard into CardDropPayload and CardAttachPasteboard and
 * checks which paths come out. Source pictures are encoded or drawn in memory, and stored ones are
 * read back from disk with QImage, so a result has to decode and not merely exist. The fixture
 * supplies the Qt application and a cache path under the test's home.
 */
#include "cards_ui/qt_card_pasteboard.h"

#include "cards_ui/cards_ui_test_support.h"
#include "support/test_platform.h"

#include <QBuffer>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

namespace qor {
namespace {

class QtCardPasteboardTest : public testing::PlatformTest {
protected:
    void SetUp() override { testing::cardsApplication(); }

    static QByteArray encoded(const char* format) {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::green);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    }
    std::filesystem::path cache() const { return home() / "cache"; }
};

TEST_F(QtCardPasteboardTest, ReadsFilesWebAddressesTextAndPictures) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tmp/a b.txt"), QUrl("https://example.com/x")});
    data.setText(QStringLiteral("caption"));
    data.setData(QStringLiteral("image/jpeg"), encoded("JPEG"));
    const QtCardPasteboard pasteboard(data);
    const std::vector<std::string> types = pasteboard.types();
    for (std::string_view type : {CardPasteboardType::fileURL, CardPasteboardType::url, CardPasteboardType::plainText,
                                  CardPasteboardType::jpeg}) {
        EXPECT_TRUE(pasteboard.hasType(type)) << type;
    }
    // The https address sits in the same URL list but must not appear as a path.
    EXPECT_EQ(pasteboard.fileURLs(), std::vector<std::filesystem::path>{"/tmp/a b.txt"});
    EXPECT_EQ(pasteboard.firstURL(), "file:///tmp/a b.txt");
    // A dropped JPEG becomes a PNG file in the cache; files win when both are there.
    QMimeData picture;
    picture.setData(QStringLiteral("image/jpeg"), encoded("JPEG"));
    const auto stored = CardDropPayload::attachments(QtCardPasteboard(picture), cache());
    ASSERT_TRUE(stored && stored->size() == 1);
    const QImage back(QString::fromStdString(stored->front().string()), "PNG");
    EXPECT_EQ(back.size(), QSize(4, 4));
    // This pasteboard also offers a JPEG, so getting the dropped path in front shows that the file
    // was preferred.
    EXPECT_EQ(CardDropPayload::attachments(pasteboard, cache())->front(), "/tmp/a b.txt");
}

TEST_F(QtCardPasteboardTest, AClipboardPictureIsStoredAndBrokenDataIsNot) {
    QMimeData copied;
    // Width and height differ, so a picture stored with its sides swapped would not pass.
    QImage image(6, 3, QImage::Format_ARGB32);
    image.fill(Qt::red);
    copied.setImageData(image);
    const auto stored = CardAttachPasteboard::attachments(QtCardPasteboard(copied), cache());
    ASSERT_TRUE(stored && stored->size() == 1);
    EXPECT_EQ(QImage(QString::fromStdString(stored->front().string())).size(), QSize(6, 3));

    // The type is announced but its bytes do not decode. Both builders must then return no value
    // at all, not an empty list.
    QMimeData broken;
    broken.setData(QStringLiteral("image/tiff"), QByteArray("not a picture"));
    EXPECT_FALSE(CardAttachPasteboard::attachments(QtCardPasteboard(broken), cache()).has_value());
    EXPECT_FALSE(CardDropPayload::attachments(QtCardPasteboard(broken), cache()).has_value());
}

}  // namespace
}  // namespace qor
