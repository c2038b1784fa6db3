#include "preview_ui/alpha_rows.h"
#include "preview_ui/preview_contrast_field.h"
#include "preview_ui/preview_text_label.h"
#include "settings/preview_display_config.h"
#include "support/qt_test_app.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qor {
namespace {

QFont bodyFont(double points) {
    QFont font;
    font.setPointSizeF(points);
    font.setWeight(QFont::DemiBold);
    return font;
}

/// The first pixel where two alpha masks differ, as "x,y a≠b", or "" when they are the same.
std::string firstDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        return "size " + std::to_string(a.width()) + "x" + std::to_string(a.height()) + " vs " +
               std::to_string(b.width()) + "x" + std::to_string(b.height());
    }
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const int pa = a.constScanLine(y)[x];
            const int pb = b.constScanLine(y)[x];
            if (pa != pb) {
                return std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(pa) + "≠" + std::to_string(pb);
            }
        }
    }
    return "";
}

// The mask is composed on the alpha alone; the painter's drawing of the same nine copies is
// the reference, pixel for pixel, whatever the scale, the label's place (copies falling off
// the canvas's edges), the text (wide rows run the wide steps, short ones the narrow and
// scalar ends), the opacity and the band under it.
TEST(PreviewContrastMaskTest, ComposedMaskIsThePaintersMask) {
    testing::ensureQtApplication();
    struct Case {
        const char* name;
        const char* text;
        QRect label;
        QSize canvas;
        double scale;
        double width;
        double alpha;
        bool band;
    };
    const std::string korean = "오늘 날씨가 꽤 좋네요 그래서 점심 먹고 잠깐 산책이라도 다녀올까 하는데 혹시 같이 가실";
    const Case cases[] = {
        {"latin at scale 1", "Hello there, world", QRect(12, 10, 200, 24), QSize(224, 44), 1, 1.6, 0.85, false},
        {"latin at scale 2", "Hello there, world", QRect(12, 10, 200, 24), QSize(224, 44), 2, 1.6, 0.85, false},
        {"two Korean lines", korean.c_str(), QRect(20, 8, 420, 52), QSize(460, 68), 1, 1.6, 0.85, false},
        {"two Korean lines at scale 2", korean.c_str(), QRect(20, 8, 420, 52), QSize(460, 68), 2, 1.6, 0.85, false},
        {"label against every edge", "Edges all round", QRect(0, 0, 120, 22), QSize(120, 22), 2, 1.6, 0.85, false},
        {"label partly outside", "Cut off", QRect(-6, 3, 90, 22), QSize(70, 20), 1, 1.6, 0.85, false},
        {"full opacity", "Opaque copies", QRect(4, 4, 150, 24), QSize(160, 32), 1, 1.6, 1.0, false},
        {"wider outline", "Wide", QRect(10, 6, 80, 24), QSize(100, 36), 2, 3.1, 0.85, false},
        {"glyphs over a band", "Band too", QRect(10, 6, 120, 24), QSize(140, 36), 2, 1.6, 0.85, true},
        {"fractional scale", "Off the grid", QRect(7, 5, 133, 23), QSize(150, 33), 1.25, 1.6, 0.85, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget host;
        host.resize(c.canvas);
        PreviewTextLabel label(&host);
        label.setLabelFont(bodyFont(15));
        label.setTextColor(Qt::white);
        label.setText(c.text, 0);
        label.setGeometry(c.label);
        const QSizeF canvas(c.canvas);
        const std::optional<QRectF> band =
            c.band ? std::optional<QRectF>(QRectF(8, 4, canvas.width() - 16, canvas.height() - 8)) : std::nullopt;
        QRect inked;
        const auto composed = PreviewContrastField::textMask(&label, canvas, c.scale, c.width, c.alpha, band, &inked);
        const auto painted = PreviewContrastField::paintedMask(&label, canvas, c.scale, c.width, c.alpha, band);
        ASSERT_TRUE(composed && painted);
        EXPECT_EQ(composed->format(), QImage::Format_Alpha8);
        EXPECT_EQ(firstDifference(*composed, *painted), "");
        // Outside the inked part the mask is clear, and the part holds every covered pixel.
        int covered = 0;
        for (int y = 0; y < composed->height(); ++y) {
            for (int x = 0; x < composed->width(); ++x) {
                if (composed->constScanLine(y)[x] == 0) continue;
                ++covered;
                ASSERT_TRUE(inked.contains(x, y)) << x << "," << y;
            }
        }
        EXPECT_GT(covered, 50);
    }
}

// The fill shown through the mask is Qt's own keeping of a flat fill where the mask is: the
// colour at each alpha, with nothing of the text's colour in it (a black fill behind white
// text stays black).
TEST(PreviewContrastMaskTest, TintIsTheFillAtTheMasksAlpha) {
    testing::ensureQtApplication();
    std::vector<std::uint8_t> alphas;
    for (int a = 0; a < 256; ++a) alphas.push_back(static_cast<std::uint8_t>(a));
    for (int a = 0; a < 37; ++a) alphas.push_back(static_cast<std::uint8_t>((a * 97) % 256));  // an odd tail
    const int count = static_cast<int>(alphas.size());
    QImage mask(count, 1, QImage::Format_Alpha8);
    std::copy(alphas.begin(), alphas.end(), mask.scanLine(0));
    for (const QColor& fill : {QColor(Qt::black), QColor(Qt::white), QColor(30, 140, 200, 160)}) {
        SCOPED_TRACE(fill.name(QColor::HexArgb).toStdString());
        QImage reference(count, 1, QImage::Format_ARGB32_Premultiplied);
        reference.fill(fill);
        {
            QPainter compose(&reference);
            compose.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            compose.drawImage(0, 0, mask.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        }
        std::vector<QRgb> tinted(alphas.size(), 0xdeadbeef);
        AlphaRows::tint(alphas.data(), tinted.data(), count, qPremultiply(fill.rgba()));
        for (int x = 0; x < count; ++x) {
            ASSERT_EQ(tinted[static_cast<std::size_t>(x)], reinterpret_cast<const QRgb*>(reference.constScanLine(0))[x])
                << "alpha " << int(alphas[static_cast<std::size_t>(x)]);
        }
    }
}

// What the field paints is the fill through its whole mask, though it draws only the part
// the text inks.
TEST(PreviewContrastMaskTest, TheFieldPaintsItsFillThroughTheMask) {
    testing::ensureQtApplication();
    QWidget host;
    host.resize(300, 60);
    host.winId();  // a window, so the mask is made at the screen's scale, as the paint is
    PreviewTextLabel label(&host);
    label.setLabelFont(bodyFont(15));
    label.setTextColor(Qt::white);
    label.setText("Outlined and banded words", 0);
    label.setGeometry(30, 12, 240, 30);
    PreviewContrastField field(QRect(0, 0, 300, 60), &host);
    for (const auto mode : {PreviewTextContrastMode::outline, PreviewTextContrastMode::band}) {
        for (const QColor& fill : {QColor(Qt::black), QColor(Qt::white)}) {
            SCOPED_TRACE(std::string(PreviewTextContrastModes::rawValue(mode)) + " " + fill.name().toStdString());
            field.update(mode, label, QSizeF(200, 30));
            field.setColor(fill, false);
            const auto mask = field.mask();
            ASSERT_TRUE(mask);
            ASSERT_EQ(mask->size(), field.size());
            QImage reference(field.size(), QImage::Format_ARGB32_Premultiplied);
            reference.fill(fill);
            {
                QPainter compose(&reference);
                compose.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                compose.drawImage(0, 0, mask->convertToFormat(QImage::Format_ARGB32_Premultiplied));
            }
            QImage painted(field.size(), QImage::Format_ARGB32_Premultiplied);
            painted.fill(Qt::transparent);
            field.render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
            EXPECT_EQ(painted, reference);
        }
    }
}

}  // namespace
}  // namespace qor
