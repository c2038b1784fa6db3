/*
 * Drives the capsule overlay and the pieces it is built from (text layout, backdrop, contrast
 * mask, route chip) through real Qt widgets on a simulated screen list and a clock the tests
 * advance. An utterance runs as prepare, then update for the growing text, then dismiss;
 * configuration and route chip are set before prepare. The tests read back the state this leaves
 * behind: label text, capsule size, panel frame, anchor and window visibility. Qt geometry counts
 * y downwards, while panel, caret and chip frames count it upwards, so several expectations
 * convert between the two.
 */
#include "preview_ui/preview_overlay.h"

#include "platform/desktop/screen_list.h"
#include "preview_ui/preview_backdrop.h"
#include "preview_ui/preview_contrast_field.h"
#include "preview_ui/preview_overlay_preview.h"
#include "preview_ui/preview_route_chip_view.h"
#include "preview_ui/preview_text_label.h"
#include "preview_ui/preview_text_layout.h"
#include "support/log_capture.h"
#include "support/qt_test_app.h"
#include "support/test_platform.h"
#include "ui/png_render.h"
#include "ui/window.h"

#include <QFontMetricsF>
#include <QImage>

#include <gtest/gtest.h>

namespace qor {
namespace {

QFont bodyFont(double points = 15) {
    QFont font;
    font.setPointSizeF(points);
    font.setWeight(QFont::DemiBold);
    return font;
}

// Installs its own screen list for the length of one test. The list is a member and is installed
// by address, so TearDown has to uninstall it before the fixture is destroyed. The Qt application
// is ensured first because the tests create fonts and widgets.
class PreviewOverlayTest : public testing::PlatformTest {
protected:
    void SetUp() override {
        testing::ensureQtApplication();
        platform::ScreenList::install(&screens);
    }
    void TearDown() override { platform::ScreenList::install(nullptr); }
    platform::SimulatedScreenList screens;
};

TEST_F(PreviewOverlayTest, ChipAnchorSitsAfterTheLastGlyph) {
    const QFont font = bodyFont();
    const double width = 400;
    const auto one = PreviewTextLayout::anchor("hello", font, width, 50);
    // The measured width includes the 50 of trailing room. The block is centred in 400, so it ends
    // at (400 - textWidth) / 2 + textWidth, and the word itself ends 50 before that.
    const double textWidth = PreviewTextLayout::measuredWidth("hello", font, width, 50);
    EXPECT_EQ(one.lineCount, 1);
    EXPECT_EQ(one.lastLine, 0);
    // Centred: the placeholder starts where the word ends.
    EXPECT_NEAR(one.lastGlyphX, (width - textWidth) / 2 + textWidth - 50, 2.0);
    // Empty text still counts as one line, so a caller gets a usable line index and an x of 0.
    const auto empty = PreviewTextLayout::anchor("", font, width, 0);
    EXPECT_EQ(empty.lineCount, 1);
    EXPECT_EQ(empty.lastGlyphX, 0);
    const std::string longText = "오늘 날씨가 꽤 좋네요 그래서 점심 먹고 잠깐 산책이라도 다녀올까 하는데 혹시";
    const auto two = PreviewTextLayout::anchor(longText, font, 300, 60);
    EXPECT_GE(two.lineCount, 2);
    EXPECT_EQ(two.lastLine, two.lineCount - 1);
}

TEST_F(PreviewOverlayTest, TextWidthWithTheChipsRoomIsTheWidthWithoutIt) {
    // The contrast band takes the text's own width from the layout made with the chip's room;
    // it must be what laying the text out without the room gives.
    struct Case { const char* name; const char* text; double width; double trailing; };
    const Case cases[] = {
        {"one line", "hello there", 400, 90},
        {"room wraps alone", "The quick brown fox jumps over the lazy dog", 330, 120},
        {"two lines of Korean", "오늘 날씨가 꽤 좋네요 그래서 점심 먹고 잠깐 산책이라도 다녀올까 하는데 혹시", 300, 80},
        {"a word longer than the line", "Supercalifragilisticexpialidociouslyextraordinary", 200, 60},
        {"right to left", "مرحبا بكم في المعاينة المباشرة للكلام", 260, 70},
        {"no room", "just the words", 300, 0},
    };
    const QFont font = bodyFont();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The left side lays the text out with the chip's room but reports the words alone; the
        // right side never had the room. They must agree even where the room changes the wrapping.
        EXPECT_NEAR(PreviewTextLayout::measure(c.text, font, c.width, c.trailing).textWidth,
                    PreviewTextLayout::measuredWidth(c.text, font, c.width, 0), 0.01);
    }
}

TEST_F(PreviewOverlayTest, CapsuleNeverShrinksWithinAnUtterance) {
    PreviewOverlay overlay;
    overlay.prepare(std::nullopt, std::nullopt);
    overlay.update("오늘 날씨가 꽤 좋네요 그래서 점심 먹고 잠깐 산책이라도", false);
    const PreviewSize grown = overlay.currentSize();
    // A later partial may be shorter than the one before it. The label takes the new text, but the
    // capsule keeps the size it grew to, so it does not jump while someone speaks.
    overlay.update("오늘", false);
    EXPECT_EQ(overlay.currentSize(), grown);
    EXPECT_TRUE(overlay.isShown());
    overlay.update("  \n ", false);  // white space changes nothing
    EXPECT_EQ(overlay.label()->text(), "오늘");
    overlay.dismiss();
    // Dismissing and preparing again starts a new utterance and drops the size kept from the last
    // one, so the same short word now gives a narrower capsule.
    overlay.prepare(std::nullopt, std::nullopt);
    overlay.update("오늘", false);
    EXPECT_LT(overlay.currentSize().width, grown.width);
    EXPECT_EQ(overlay.currentSize().width, 240);  // the minimum width of the medium size
}

TEST_F(PreviewOverlayTest, OverflowKeepsTwoLinesOfTheTail) {
    PreviewOverlay overlay;
    overlay.prepare(std::nullopt, std::nullopt);
    const std::string head = "여기부터는 화면에 남으면 안 되는 앞부분입니다 ";
    std::string text = head;
    // Six repeats are far more than two lines hold, so the head has to be dropped and the final
    // character kept.
    for (int i = 0; i < 6; ++i) text += "오늘 날씨가 꽤 좋네요 그래서 점심 먹고 잠깐 산책이라도 ";
    text += "끝";
    overlay.update(text, false);
    const std::string shown = overlay.label()->text();
    EXPECT_EQ(shown.find("여기부터는"), std::string::npos);
    // The last character takes three bytes in UTF-8, hence the cut three bytes from the end.
    EXPECT_EQ(shown.substr(shown.size() - 3), "끝");
    const double line = PreviewTextLayout::lineHeight(overlay.label()->labelFont());
    // The text is measured again at 528, which is 32 less than the 560 limit on the whole capsule;
    // the half point allows for rounding in the font metrics.
    EXPECT_LE(PreviewTextLayout::height(shown, overlay.label()->labelFont(), 528, 0), line * 2 + 0.5);
    EXPECT_LE(overlay.currentSize().width, 560);
}

TEST_F(PreviewOverlayTest, PlacementAtTheCaretAndOnTheSecondScreen) {
    platform::DisplayScreen main;
    main.displayNumber = 1;
    main.frame = {0, 0, 1440, 900};
    main.visibleFrame = {0, 0, 1440, 875};
    platform::DisplayScreen side;
    side.displayNumber = 2;
    side.frame = {1440, 0, 1920, 1080};
    side.visibleFrame = {1440, 0, 1920, 1080};
    screens.setScreens({main, side});
    PreviewOverlay overlay;
    PreviewDisplayConfig config;
    config.position = PreviewPosition::caret;
    overlay.setConfig(config);
    // The caret stands 2 points inside the second screen, closer than the 8 point margin allows,
    // so the capsule moves right to 1440 + 8 = 1448.
    overlay.prepare(PreviewRect{1442, 500, 1, 18}, std::nullopt);
    overlay.update("hello", false);
    EXPECT_EQ(overlay.anchor(), PreviewOverlayLayout::Anchor::caret);
    // The panel is larger than the capsule by this inset on its sides, so adding it to the panel's
    // origin gives the capsule's. With y counted upwards, the capsule's top lies 8 below the
    // caret's bottom edge, at 492.
    const double inset = PreviewGlassStyles::panelInset(overlay.glassStyle());
    EXPECT_EQ(overlay.panelFrame().x + inset, 1448);  // 8 points inside the second screen
    EXPECT_EQ(overlay.panelFrame().y + inset + overlay.currentSize().height, 500 - 8);

    overlay.dismiss();
    overlay.prepare(PreviewRect{0, 0, 1, 0}, std::nullopt);  // no caret, no window: screen under the mouse
    screens.setMouseLocation({2000, 300});
    overlay.update("hello", false);
    EXPECT_EQ(overlay.anchor(), PreviewOverlayLayout::Anchor::screen);
}

TEST_F(PreviewOverlayTest, SampleShowsThenFadesAndAnUtteranceTakesOver) {
    PreviewOverlay overlay;
    overlay.showSample("This is how it looks", std::nullopt, 1.5);
    EXPECT_TRUE(overlay.isShowingSample());
    advance(1.0);
    overlay.showSample("This is how it looks", std::nullopt, 1.5);  // restarts the hold
    // The second call came at 1.0, so the hold now ends at 2.5 instead of 1.5: at 2.0 the sample
    // is still up, at 2.6 it is not.
    advance(1.0);
    EXPECT_TRUE(overlay.isShown());
    advance(0.6);
    EXPECT_FALSE(overlay.isShown());
    // isShown turns false when the hold ends, but the window stays up for the fade, so its
    // visibility is checked a little later.
    advance(0.3);
    EXPECT_FALSE(overlay.debugWindow()->isVisible());

    overlay.update("words", false);
    overlay.dismiss();
    advance(0.1);
    overlay.update("again", false);  // before the fade ended
    // By now 0.4 has passed since the dismissal, long enough for the interrupted fade to have
    // ended. Its end must not hide the window that the new text has claimed.
    advance(0.3);
    EXPECT_TRUE(overlay.debugWindow()->isVisible());
    overlay.showSample("sample", std::nullopt, 1.5);  // an utterance is on screen
    EXPECT_FALSE(overlay.isShowingSample());
}

TEST_F(PreviewOverlayTest, BackdropFallsBackToThinWithOneLogLine) {
    // Capturing starts before the backdrop is built because the fallback is logged during
    // construction.
    testing::LogCapture log;
    auto* host = new QWidget();  // the backdrop's view takes it over
    host->setGeometry(0, 0, 240, 40);
    PreviewBackdrop backdrop(host, PreviewGlassStyle::backdrop);
    EXPECT_EQ(backdrop.resolvedStyle(), PreviewGlassStyle::thin);
    EXPECT_NE(backdrop.thinCapsule(), nullptr);
    EXPECT_EQ(log.count("preview-glass backdrop 사용 불가(CABackdropLayer,"), 1);
    EXPECT_TRUE(log.contains(") — thin 으로 폴백"));
    delete backdrop.view();

    auto* ringHost = new QWidget();  // the backdrop's view takes it over
    ringHost->setGeometry(0, 0, 240, 40);
    // The ring style needs none of the private layer classes, so it resolves to itself; it uses
    // the thin capsule with the lens turned off.
    PreviewBackdrop ring(ringHost, PreviewGlassStyle::ring);
    EXPECT_EQ(ring.resolvedStyle(), PreviewGlassStyle::ring);
    EXPECT_FALSE(ring.thinCapsule()->lens());
    delete ring.view();

    const auto registry = GlassClassRegistry::complete();
    auto* glassHost = new QWidget();  // the backdrop's view takes it over
    glassHost->setGeometry(0, 0, 240, 40);
    PreviewBackdrop glass(glassHost, PreviewGlassStyle::backdrop, *registry);
    EXPECT_EQ(glass.resolvedStyle(), PreviewGlassStyle::backdrop);
    ASSERT_NE(glass.lumaTracker(), nullptr);
    // Starts outside the valid range, so the check below also proves that the callback ran.
    double delivered = -1;
    glass.lumaTracker()->onLuma = [&](double luma) { delivered = luma; };
    // A luminance above 1 is clamped to 1 before it is stored and delivered; the queue is pumped
    // before the delivered value is read.
    glass.lumaTracker()->backdropLayerDidChangeLuma(1.4);
    pump();
    EXPECT_EQ(delivered, 1.0);
    EXPECT_EQ(glass.lumaTracker()->lastLuma, 1.0);
    delete glass.view();
}

TEST_F(PreviewOverlayTest, ContrastMaskFollowsModeAndKey) {
    QWidget host;
    host.resize(224, 40);
    PreviewTextLabel label(&host);
    label.setLabelFont(bodyFont());
    label.setTextColor(Qt::white);
    label.setText("Hello", 0);
    label.setGeometry(12, 10, 200, 20);
    PreviewContrastField field(QRect(0, 0, 224, 40), &host);

    field.update(PreviewTextContrastMode::outline, label, QSizeF(40, 20));
    ASSERT_TRUE(field.mask());
    EXPECT_EQ(field.mask()->size(), QSize(448, 80));  // no window: scale 2
    EXPECT_EQ(field.maskBuilds(), 1);
    field.update(PreviewTextContrastMode::outline, label, QSizeF(40, 20));
    EXPECT_EQ(field.maskBuilds(), 1);  // same key, same mask
    // Glyph pixels are covered, the corners of the field are not.
    int covered = 0;
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 448; ++x) covered += qAlpha(field.mask()->pixel(x, y)) > 128 ? 1 : 0;
    }
    EXPECT_GT(covered, 200);
    EXPECT_EQ(qAlpha(field.mask()->pixel(0, 0)), 0);

    // Plain mode hides the fill and clears the key. The next outline update therefore finds no
    // matching key and builds a second mask, although the text is the same as before.
    field.update(PreviewTextContrastMode::plain, label, QSizeF(40, 20));
    EXPECT_TRUE(field.fillHidden());
    EXPECT_EQ(field.lastKey(), "");
    field.update(PreviewTextContrastMode::outline, label, QSizeF(40, 20));
    EXPECT_EQ(field.maskBuilds(), 2);

    field.update(PreviewTextContrastMode::band, label, QSizeF(120, 20));
    // Band (44, 8, 136, 24) bottom-up: inside at half alpha, outside clear.
    EXPECT_NEAR(qAlpha(field.mask()->pixel(2 * 100, 80 - 2 * 20)), 128, 2);
    EXPECT_EQ(qAlpha(field.mask()->pixel(2 * 20, 80 - 2 * 20)), 0);
}

TEST(PreviewContrastFieldTest, BandAndSnappedOffsets) {
    // The text is centred in the label: the middle is 12 + 100 = 112, so 120 of text spans 52 to
    // 172, and 8 more on each side gives 44 to 180. The height comes from the label, 20 plus 2
    // above and below.
    EXPECT_EQ(PreviewContrastField::bandRect(QRectF(12, 10, 200, 20), QSizeF(120, 20), QSizeF(224, 40)),
              QRectF(44, 8, 136, 24));
    // Unclipped, this band would be 316 wide and 44 high; it is cut to the field's bounds.
    EXPECT_EQ(PreviewContrastField::bandRect(QRectF(0, 0, 224, 40), QSizeF(300, 20), QSizeF(224, 40)),
              QRectF(0, 0, 224, 40));
    // Eight directions and the centre, snapped to the pixel grid of scale 2, that is to half
    // points. Straight: 1.6 * 2 = 3.2, rounds to 3, gives 1.5. Diagonal: 1.6 * 0.707 = 1.13,
    // doubled 2.26, rounds to 2, gives 1.0.
    const auto offsets = PreviewContrastField::dilationOffsets(1.6, 2);
    ASSERT_EQ(offsets.size(), 9u);
    EXPECT_DOUBLE_EQ(offsets[0].x(), 1.5);
    EXPECT_DOUBLE_EQ(offsets[1].x(), 1.0);
    EXPECT_DOUBLE_EQ(offsets[1].y(), 1.0);
    EXPECT_EQ(offsets[8], QPointF(0, 0));
}

TEST_F(PreviewOverlayTest, RouteChipNamesAreShortenedToTheirRoom) {
    const QFont font = PreviewRouteChipLayout::nameFont(15);
    EXPECT_EQ(font.pointSizeF(), 13);
    EXPECT_EQ(PreviewRouteChipLayout::nameFont(22).pointSizeF(), 18);
    EXPECT_EQ(PreviewRouteChipLayout::nameFont(20).pointSizeF(), 17);
    EXPECT_EQ(PreviewRouteChipLayout::truncatedName(" ok ", font, 140), " ok ");
    const std::string cut = PreviewRouteChipLayout::truncatedName("→ a-very-long-project-name-for-the-agent", font, 140);
    // The ellipsis is three bytes long in UTF-8.
    EXPECT_EQ(cut.substr(cut.size() - 3), "…");
    EXPECT_LE(PreviewRouteChipLayout::textWidth(cut, font), 140);
    // Blanks left before the cut are dropped, so a name made of blanks shrinks to the bare
    // ellipsis.
    EXPECT_EQ(PreviewRouteChipLayout::truncatedName(std::string(200, ' '), font, 10), "…");

    PreviewOverlay overlay;
    // A chip with an empty name takes no room and has no frame.
    overlay.setRouteChip(PreviewRouteChip{"", PreviewRouteState::named, 0});
    overlay.prepare(std::nullopt, std::nullopt);
    overlay.update("hello", false);
    EXPECT_FALSE(overlay.debugRouteChipFrame());
    overlay.dismiss();
    overlay.setRouteChip(PreviewRouteChip{"→ velmora", PreviewRouteState::named, 0});
    overlay.prepare(std::nullopt, std::nullopt);
    overlay.update("hello", false);
    const auto frame = overlay.debugRouteChipFrame();
    ASSERT_TRUE(frame);
    // The label's y runs downwards and the chip's upwards, so the label's middle is subtracted
    // from the capsule height. QRect::center works in whole pixels and falls up to one pixel short
    // of the true middle, which the 0.5 and the tolerance cover.
    const QRect label = overlay.label()->geometry();
    // One line: the chip is centred on the label and starts past the word.
    EXPECT_NEAR(frame->center().y(), overlay.currentSize().height - label.center().y() - 0.5, 1.5);
    EXPECT_GE(frame->x(), 16 + 8 + 30);  // past the word "hello"
    EXPECT_LE(frame->right(), overlay.currentSize().width);
}

}  // namespace
}  // namespace qor
