// The application's capsule over real windows: the glass drawn by Qt reads the luminance of
// what lies around it from the screen, and its tone, plate opacity and text contrast decide
// what is shown. Each picture is the screen as composited (the backdrop window, then the
// capsule with its transparency) and is left for people to look at.
#include "platform/desktop/screen_list.h"
#include "preview_ui/preview_backdrop.h"
#include "preview_ui/preview_contrast_field.h"
#include "preview_ui/preview_overlay.h"
#include "preview_ui/preview_overlay_preview.h"
#include "preview_ui/preview_services.h"
#include "preview_ui/preview_text_label.h"
#include "preview_ui/qt_screen_list.h"
#include "support/qt_test_app.h"
#include "support/test_platform.h"
#include "ui/window.h"

#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace qor {
namespace {

double luminance(QRgb pixel) {
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(pixel)) + 0.7152 * linear(qGreen(pixel)) + 0.0722 * linear(qBlue(pixel));
}

/// The contrast ratio between the label's background and its strongest glyph pixels: the most
/// common tone in the label's box is the background; the text is the tone farthest from it.
double textContrast(const QImage& picture, const QRect& labelBox) {
    std::vector<double> tones;
    for (int y = labelBox.top(); y <= labelBox.bottom(); ++y) {
        for (int x = labelBox.left(); x <= labelBox.right(); ++x) {
            if (picture.rect().contains(x, y)) tones.push_back(luminance(picture.pixel(x, y)));
        }
    }
    if (tones.empty()) return 0;
    std::sort(tones.begin(), tones.end());
    const double background = tones[tones.size() / 2];
    // The glyph cores: the 2 % of pixels farthest from the background, on the side the text is on.
    const double low = tones[tones.size() / 50];
    const double high = tones[tones.size() - 1 - tones.size() / 50];
    const double text = (background - low) > (high - background) ? low : high;
    const double lighter = std::max(background, text);
    const double darker = std::min(background, text);
    return (lighter + 0.05) / (darker + 0.05);
}

class PreviewGlassTest : public testing::PlatformTest {
protected:
    void SetUp() override {
        testing::ensureQtApplication();
        QtScreenList::installShared();  // the application's screens, as the backdrop window needs them too
        PreviewBackdropTokens::reset();
        PreviewOverlayPreview::snapshotBackground.reset();
    }
    void TearDown() override {
        delete backdropWindow;
        platform::ScreenList::install(nullptr);
    }

    struct Shown {
        QImage picture;
        QRect labelBox;  // in the picture
        bool darkText = false;
        // The outline's own pixels in the picture: where the contrast fill is nearly opaque
        // and the text itself has no ink.
        std::vector<QPoint> outline;
    };

    /// The application's capsule with `text` over a solid backdrop window, as the screen shows it.
    Shown show(const char* backdrop, PreviewOpacity opacity, PreviewTextContrastMode contrast, const std::string& name) {
        delete backdropWindow;
        backdropWindow = PreviewBackdropFixture::presentSolid(backdrop, std::nullopt);
        EXPECT_NE(backdropWindow, nullptr);
        // Drawn before the capsule looks at the screen, as another application's window is.
        if (backdropWindow) backdropWindow->repaint();
        QCoreApplication::processEvents();
        std::unique_ptr<PreviewOverlay> overlay = PreviewServices::makeOverlay();
        PreviewDisplayConfig config;
        config.opacity = opacity;
        config.textContrast = contrast;
        overlay->setConfig(config);
        overlay->prepare(std::nullopt, std::nullopt);
        overlay->update("Legible over light and dark windows", false);
        pump();
        overlay->update("Legible over light and dark windows alike", false);
        pump();
        Shown shown;
        shown.darkText = overlay->tone().darkText;
        const auto path = PreviewOverlayPreview::screenShot(*overlay, testing::picturePath("preview-glass").string(), name);
        EXPECT_TRUE(path);
        if (!path) return shown;
        shown.picture = QImage(QString::fromStdString(*path));
        // The screen shot's area starts 40 points before the panel on each side.
        const QPoint inPanel = overlay->label()->mapTo(overlay->debugWindow(), QPoint(0, 0));
        shown.labelBox = QRect(inPanel + QPoint(40, 40), overlay->label()->size());
        const PreviewContrastField* field = overlay->contrastField();
        const auto mask = field && !field->fillHidden() ? field->mask() : std::nullopt;
        if (mask && std::abs(mask->width() - field->width()) <= 1) {  // one pixel a point, as the screen shot is
            const QImage& text = overlay->label()->textImage(1);
            const QPoint fieldAt = field->mapTo(overlay->debugWindow(), QPoint(0, 0)) + QPoint(40, 40);
            const QPoint labelInField = overlay->label()->pos() - field->pos();
            for (int y = 0; y < mask->height(); ++y) {
                for (int x = 0; x < mask->width(); ++x) {
                    if (mask->constScanLine(y)[x] < 200) continue;
                    const QPoint inText = QPoint(x, y) - labelInField;
                    if (text.rect().contains(inText) && qAlpha(text.pixel(inText)) != 0) continue;
                    shown.outline.push_back(fieldAt + QPoint(x, y));
                }
            }
        }
        return shown;
    }

    QWidget* backdropWindow = nullptr;
};

TEST_F(PreviewGlassTest, TheApplicationsCapsuleIsTheGlassDrawnByQt) {
    std::unique_ptr<PreviewOverlay> overlay = PreviewServices::makeOverlay();
    overlay->prepare(std::nullopt, std::nullopt);
    overlay->update("hello", false);
    EXPECT_EQ(overlay->debugResolvedStyle(), PreviewGlassStyle::backdrop);
    EXPECT_TRUE(overlay->usesTone());
    EXPECT_NE(overlay->contrastField(), nullptr);
}

TEST_F(PreviewGlassTest, TextToneFollowsTheWindowBehindAndStaysLegible) {
    struct Case { const char* backdrop; bool darkText; };
    const Case cases[] = {{"white", true}, {"dark", false}, {"mid", false}};
    for (const auto contrast : {PreviewTextContrastMode::outline, PreviewTextContrastMode::band, PreviewTextContrastMode::plain}) {
        for (const Case& c : cases) {
            const std::string name =
                std::string("tone-") + c.backdrop + "-" + std::string(PreviewTextContrastModes::rawValue(contrast));
            SCOPED_TRACE(name);
            const Shown shown = show(c.backdrop, PreviewOpacity::clear, contrast, name);
            EXPECT_EQ(shown.darkText, c.darkText);
            // WCAG's large-text floor; the capsule's text is 15-point semibold.
            EXPECT_GE(textContrast(shown.picture, shown.labelBox), 3.0);
        }
    }
}

TEST_F(PreviewGlassTest, TheOutlineIsTheFillsColourNotTheTexts) {
    // Light text gets a black outline and dark text a white one; an outline in the text's own
    // colour would only thicken the glyphs.
    struct Case { const char* backdrop; bool darkOutline; };
    const Case cases[] = {{"dark", true}, {"mid", true}, {"white", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.backdrop);
        const Shown shown = show(c.backdrop, PreviewOpacity::clear, PreviewTextContrastMode::outline,
                                 std::string("outline-") + c.backdrop);
        ASSERT_GT(shown.outline.size(), 100u);
        double sum = 0;
        for (const QPoint& at : shown.outline) sum += luminance(shown.picture.pixel(at));
        const double mean = sum / static_cast<double>(shown.outline.size());
        if (c.darkOutline) EXPECT_LT(mean, 0.1);
        else EXPECT_GT(mean, 0.6);
    }
}

TEST_F(PreviewGlassTest, EveryOpacityAndContrastSettingChangesWhatIsShown) {
    std::vector<QImage> opacities;
    for (const auto opacity : {PreviewOpacity::clear, PreviewOpacity::light, PreviewOpacity::medium, PreviewOpacity::strong}) {
        const std::string name = "opacity-" + std::string(PreviewOpacities::rawValue(opacity));
        opacities.push_back(show("white", opacity, PreviewTextContrastMode::plain, name).picture);
    }
    std::vector<QImage> contrasts;
    for (const auto contrast : {PreviewTextContrastMode::outline, PreviewTextContrastMode::band, PreviewTextContrastMode::plain}) {
        const std::string name = "contrast-" + std::string(PreviewTextContrastModes::rawValue(contrast));
        contrasts.push_back(show("dark", PreviewOpacity::clear, contrast, name).picture);
    }
    for (const auto* pictures : {&opacities, &contrasts}) {
        for (std::size_t i = 0; i < pictures->size(); ++i) {
            for (std::size_t j = i + 1; j < pictures->size(); ++j) {
                SCOPED_TRACE(std::to_string(i) + " against " + std::to_string(j));
                ASSERT_FALSE((*pictures)[i].isNull());
                EXPECT_NE((*pictures)[i], (*pictures)[j]);
            }
        }
    }
}

}  // namespace
}  // namespace qor
