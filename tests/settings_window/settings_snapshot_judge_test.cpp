/*
 * Tests the judge that decides whether a picture of the settings window is fit to use. Painted
 * pictures with a known defect check the reasons it gives, the pixel counting is checked at its
 * exact thresholds, and real renders of the panes then have to pass. The fixture shows a live
 * window first, because the judge takes regions and the content width from the controller as well
 * as looking at the image. The render tests choose appearance and section, redisplay, render, and
 * then judge.
 */
#include "settings_window/settings_preview.h"

#include "settings/ui_strings.h"
#include "settings_window/settings_form_rows.h"
#include "settings_window/settings_sidebar_views.h"
#include "settings_window/settings_views.h"
#include "settings_window_test_support.h"
#include "ui/png_render.h"
#include "ui/window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace qor {
namespace {

namespace P = SettingsPreview;

class SettingsSnapshotJudgeTest : public testing::SettingsWindowTest {
protected:
    void SetUp() override {
        makeController();
        controller->show();
        pump();
    }

    /// Where the current pane's body lies in a picture of the window (one pixel per point).
    QRect bodyRect() const { return P::sectionSampleRect(*controller, 1.0).value_or(QRectF()).toRect(); }

    /// A synthetic window picture: sidebar and right side in their colours, lines of "text" in
    /// the sidebar, the title and the pane body as asked, the selected entry in the accent.
    QImage picture(bool sidebarAccent, bool paneInk, int width = 720) const {
        QImage image(width, 540, QImage::Format_RGBA8888);
        image.fill(QColor(0xEC, 0xEC, 0xEC));
        QPainter painter(&image);
        painter.fillRect(0, 0, 190, 540, QColor(0xE8, 0xE8, 0xED));
        // Nine bars, one for each section, give the sidebar its ink even when the accent is left
        // out, so the test without the accent yields a single reason.
        for (int row = 0; row < 9; ++row) painter.fillRect(40, 60 + row * 32, 90, 8, QColor(0x1D, 0x1D, 0x1F));
        if (sidebarAccent) painter.fillRect(8, 14, 174, 28, QColor(0x7C, 0x5C, 0xFF));
        painter.fillRect(221, 30, 120, 14, QColor(0x1D, 0x1D, 0x1F));  // the title
        if (paneInk) {
            // The rectangle is empty when the pane has no sample area; its bottom is then -1 and
            // the loop draws nothing. Otherwise the bars take 8 of every 30 rows over half the
            // width, about 13% of the body.
            const QRect body = bodyRect();
            for (int y = body.top() + 10; y + 8 < body.bottom(); y += 30) {
                painter.fillRect(body.left() + 10, y, body.width() / 2, 8, QColor(0x1D, 0x1D, 0x1F));
            }
        }
        return image;
    }
};

TEST_F(SettingsSnapshotJudgeTest, GoodPicturePasses) {
    const P::Verdict verdict = P::judge(picture(true, true), *controller);
    EXPECT_TRUE(verdict.ok) << (verdict.reasons.empty() ? "" : verdict.reasons.front());
    EXPECT_TRUE(verdict.reasons.empty());
    EXPECT_GE(verdict.accentPixels, 50);
    EXPECT_GT(verdict.sectionInk, 0.003);
}

// The title is still painted, so the right side as a whole has ink and only the pane body is
// reported.
TEST_F(SettingsSnapshotJudgeTest, BlankPaneFails) {
    const P::Verdict verdict = P::judge(picture(true, false), *controller);
    EXPECT_FALSE(verdict.ok);
    ASSERT_EQ(verdict.reasons.size(), 1u);
    EXPECT_EQ(verdict.reasons.front(), "섹션 본문이 비어 있음(내용 0.00%)");
}

TEST_F(SettingsSnapshotJudgeTest, SidebarWithoutTheAccentFails) {
    const P::Verdict verdict = P::judge(picture(false, true), *controller);
    EXPECT_FALSE(verdict.ok);
    ASSERT_EQ(verdict.reasons.size(), 1u);
    EXPECT_EQ(verdict.reasons.front(), "선택 항목 액센트 없음(0px)");
}

// One flat colour has no ink in any region and no accent, so each of these checks adds its reason.
// The whole vector is compared, which fixes the order too: sidebar, right side, pane body, accent.
TEST_F(SettingsSnapshotJudgeTest, WhitePictureFailsEveryRegionInOrder) {
    QImage white(720, 540, QImage::Format_RGBA8888);
    white.fill(Qt::white);
    const P::Verdict verdict = P::judge(white, *controller);
    EXPECT_FALSE(verdict.ok);
    EXPECT_EQ(verdict.reasons, (std::vector<std::string>{"사이드바가 비어 있음(내용 0.00%)", "우측 영역이 비어 있음(내용 0.00%)",
                                                         "섹션 본문이 비어 있음(내용 0.00%)", "선택 항목 액센트 없음(0px)"}));
    EXPECT_EQ(verdict.sidebarInk, 0);
    EXPECT_EQ(verdict.contentInk, 0);
    EXPECT_EQ(verdict.accentPixels, 0);
}

TEST_F(SettingsSnapshotJudgeTest, WidthWithinFivePixelsOfTheContentIsAccepted) {
    const auto widthReason = [&](int width) {
        for (const std::string& reason : P::judge(picture(true, true, width), *controller).reasons) {
            if (reason.starts_with("이미지 폭")) return reason;
        }
        return std::string();
    };
    // 724 is 4 pixels over the content width of 720 and passes; 726 is 6 over and is reported.
    EXPECT_EQ(widthReason(724), "");
    EXPECT_EQ(widthReason(726), "이미지 폭 726 ≠ 창 콘텐츠 폭 720");
}

// The format reason has to stand alone: an all-white picture in 8 bits collects four reasons for
// blank regions and the missing accent, and none of them may appear here.
TEST_F(SettingsSnapshotJudgeTest, SixteenBitPicturesAreUnjudgeable) {
    QImage deep(720, 540, QImage::Format_RGBA64);
    deep.fill(Qt::white);
    const P::Verdict verdict = P::judge(deep, *controller);
    EXPECT_FALSE(verdict.ok);
    EXPECT_EQ(verdict.reasons, (std::vector<std::string>{"판정 불가 비트맵(bps=16 spp=4)"}));
}

// Ink needs a difference of at least 25 from the background: 120 - 96 = 24 does not count, 121 -
// 96 = 25 does. The block covers 8 of 40 columns, hence a share of 0.2.
TEST(SettingsSnapshotStatsTest, InkStartsAtTwentyFiveAndAccentEndsAtTwentyEight) {
    testing::ensureQtApplication();
    const auto withBlock = [](QColor block) {
        QImage image(40, 40, QImage::Format_RGBA8888);
        image.fill(QColor(96, 96, 96));  // a colour key that maps back onto itself
        QPainter painter(&image);
        painter.fillRect(0, 0, 8, 40, block);
        return image;
    };
    const QRectF all(0, 0, 40, 40);
    EXPECT_EQ(P::stats(withBlock(QColor(120, 96, 96)), all).ink, 0);
    EXPECT_DOUBLE_EQ(P::stats(withBlock(QColor(121, 96, 96)), all).ink, 0.2);
    // The light accent is 124, 92, 255, so a green of 120 is 28 away and matches while 121 is 29
    // away. The dark accent is 155, 130, 255, and a green of 158 is again 28 off.
    EXPECT_EQ(P::stats(withBlock(QColor(124, 120, 255)), all).accentMatches, 80);  // within 28 of the light accent
    EXPECT_EQ(P::stats(withBlock(QColor(124, 121, 255)), all).accentMatches, 0);   // 29 off both accents
    EXPECT_EQ(P::stats(withBlock(QColor(155, 158, 255)), all).accentMatches, 80);  // within 28 of the dark accent
    // One pixel in four is sampled, 400 of 1600, which is also why the block of 320 pixels gives
    // 80 matches above.
    EXPECT_EQ(P::stats(withBlock(QColor(0, 0, 0)), all).samples, 400);
    EXPECT_EQ(P::stats(withBlock(QColor(0, 0, 0)), QRectF(39, 0, 5, 40)).samples, 0);  // clipped to one column
}

TEST_F(SettingsSnapshotJudgeTest, RealRendersOfEveryPanePassInLightAndDarkInEveryLanguage) {
    // Every language in light (its texts must fit); three scripts in dark as well.
    for (const std::string_view code : UIStrings::supported) {
        const std::string lang(code);
        ASSERT_TRUE(UIStrings::setUILanguage(lang));
        // Titles are made when the window is built, so each language gets its own window.
        controller.reset();
        panes.clear();
        makeController();
        controller->show();
        pump();
        const bool bothAppearances = lang == "ko" || lang == "en" || lang == "ar";
        std::vector<std::pair<const char*, SettingsAppearance>> passes = {{"light", SettingsAppearance::light}};
        if (bothAppearances) passes.emplace_back("dark", SettingsAppearance::dark);
        for (const auto& [label, appearance] : passes) {
            SettingsTheme::setAppearance(controller->window(), appearance);
            for (const SettingsSection section : kAllSettingsSections) {
                const std::string name = lang + "-" + std::string(SettingsSections::caseName(section)) + "-" + label;
                SCOPED_TRACE(name);
                controller->showSection(section);
                P::redisplay(*controller);
                const auto image = P::render(*controller);
                ASSERT_TRUE(image);
                EXPECT_EQ(image->format(), QImage::Format_RGBA8888);
                // The picture is written before it is judged, so a pane that fails still leaves
                // one to look at.
                if (bothAppearances) {
                    EXPECT_TRUE(ui::PNGRender::write(*image, testing::picturePath("settings-frame-" + name + ".png")));
                }
                const P::Verdict verdict = P::judge(*image, *controller);
                std::string reasons;
                for (const std::string& reason : verdict.reasons) reasons += reason + "\n";
                EXPECT_TRUE(verdict.ok) << reasons;
                EXPECT_TRUE(controller->chromeIssues().problems.empty());
            }
        }
    }
    // The language outlives the controller and this test, so it goes back to English for whatever
    // runs next.
    ASSERT_TRUE(UIStrings::setUILanguage("en"));
}

// Each case puts one widget into a real pane; apart from the exempt one, it must give exactly one
// finding, which judge has to repeat as a reason. The make functions delay creation until the case
// runs, so no two probes are on screen together.
TEST_F(SettingsSnapshotJudgeTest, EveryCutOrBadlyWrappedTextOnScreenFailsThePicture) {
    controller->showSection(SettingsSection::general);
    P::redisplay(*controller);
    QWidget* body = controller->sectionViews().at(SettingsSection::general);
    const QString sidebarTitle = QStringLiteral("Vocabulary & Replacements");
    struct Case {
        const char* name;
        std::function<QWidget*()> make;
        QSize size;          // each too narrow for its text on one line
        const char* reason;  // the start of the reason; nullptr: passes
    };
    const Case cases[] = {
        {"a one-line label narrower than its text", [&] { return new QLabel(sidebarTitle); }, QSize(60, 20), "잘린 글자"},
        {"an elided label", [&] { return new SettingsElidedLabel(sidebarTitle); }, QSize(60, 20), "잘린 글자"},
        {"an elided window title the user gave",
         [&] {
             auto* label = new SettingsElidedLabel(sidebarTitle);
             label->setTruncationExpected(true);
             return label;
         },
         QSize(60, 20), nullptr},
        {"a wrapped label lower than its lines",
         [&] {
             auto* label = new QLabel(QStringLiteral("Saved key is kept — type a new one to replace it"));
             label->setWordWrap(true);
             return label;
         },
         QSize(60, 16), "잘린 줄"},
        {"a word longer than the wrapped label's line",
         [&] {
             // The box is tall enough for several lines, so what is wrong is the width alone:
             // wrapping at spaces cannot help a word wider than 40 pixels.
             auto* label = new QLabel(QStringLiteral("Déclenchement de la saisie"));
             label->setWordWrap(true);
             return label;
         },
         QSize(40, 200), "잘린 낱말"},
        {"a short status wrapped although its cap holds one line",
         [&] {
             // 260 is the cap on the label's width. The text fits on one line there, so wrapping
             // it at 60 is needless.
             QLabel* label = SettingsForm::settingsValueLabel(true, 260);
             label->setText(QStringLiteral("Cloud engine in use"));
             return label;
         },
         QSize(60, 200), "불필요한 줄바꿈"},
        {"a cut placeholder",
         [&] {
             auto* field = new QLineEdit;
             field->setPlaceholderText(QStringLiteral("Saved key is kept — type a new one to replace it (sk-...)"));
             return field;
         },
         QSize(120, 24), "잘린 안내 글자"},
        {"a cut button", [&] { return new QPushButton(QStringLiteral("Delete Key · Turn Off")); }, QSize(60, 24), "잘린 버튼"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* probe = c.make();
        // setParent hides a widget, so show has to come after it; a hidden probe would not appear
        // in the render.
        probe->setParent(body);
        probe->setGeometry(QRect(QPoint(0, 0), c.size));
        probe->show();
        const std::vector<std::string> found = P::clippedTexts(*controller);
        const auto image = P::render(*controller);
        ASSERT_TRUE(image);
        const P::Verdict verdict = P::judge(*image, *controller);
        if (!c.reason) {
            EXPECT_TRUE(found.empty()) << found.front();
            EXPECT_TRUE(verdict.ok);
        } else {
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(found[0].rfind(c.reason, 0), 0u) << found[0];
            EXPECT_FALSE(verdict.ok);
            EXPECT_NE(std::find(verdict.reasons.begin(), verdict.reasons.end(), found[0]), verdict.reasons.end());
        }
        // Deleting the probe also takes it off the pane, so the next case cannot pick up this
        // one's finding.
        delete probe;
    }
}

TEST_F(SettingsSnapshotJudgeTest, DarkCardsDrawTheirColoursOnTheDarkBackground) {
    SettingsTheme::setAppearance(controller->window(), SettingsAppearance::dark);
    controller->showSection(SettingsSection::general);
    P::redisplay(*controller);
    const auto image = P::render(*controller);
    ASSERT_TRUE(image);
    const auto cards = testing::childrenOfType<SettingsCardView>(controller->sectionViews().at(SettingsSection::general));
    ASSERT_FALSE(cards.empty());
    const SettingsCardView* card = cards.front();
    const QPoint origin = card->mapTo(controller->hostView(), QPoint(0, 0));
    // Six pixels in from the left at mid-height lies on the card's fill; the middle of its top row
    // lies on the border line.
    EXPECT_EQ(image->pixelColor(origin + QPoint(6, card->height() / 2)).rgb(), QColor(0x2E, 0x2E, 0x33).rgb());
    EXPECT_EQ(image->pixelColor(origin + QPoint(card->width() / 2, 0)).rgb(), QColor(0x3D, 0x3D, 0x44).rgb());
    EXPECT_EQ(image->pixelColor(200, 300).rgb(), QColor(0x28, 0x28, 0x2C).rgb());
    // The point stays near the entry's left edge, where the accent shows with no icon or text over
    // it.
    const QPoint selected = controller->sidebarItems().at(SettingsSection::general)->mapTo(controller->hostView(), QPoint(4, 15));
    EXPECT_EQ(image->pixelColor(selected).rgb(), QColor(0x9B, 0x82, 0xFF).rgb());

    SettingsTheme::setAppearance(controller->window(), SettingsAppearance::light);
    P::redisplay(*controller);
    const auto light = P::render(*controller);
    ASSERT_TRUE(light);
    // origin and selected are reused from the dark pass, so this also relies on the appearance
    // changing the colours and not the layout.
    EXPECT_EQ(light->pixelColor(origin + QPoint(6, card->height() / 2)).rgb(), QColor(0xFF, 0xFF, 0xFF).rgb());
    EXPECT_EQ(light->pixelColor(200, 300).rgb(), QColor(0xEC, 0xEC, 0xEC).rgb());
    EXPECT_EQ(light->pixelColor(selected).rgb(), QColor(0x7C, 0x5C, 0xFF).rgb());
}

TEST_F(SettingsSnapshotJudgeTest, SelfTestCatchesAHiddenPaneAndRestoresTheWindow) {
    // Agent is not the section a window opens on, so a self-test that ended on the default section
    // would be noticed.
    controller->showSection(SettingsSection::agent);
    EXPECT_TRUE(P::blankControlPasses(*controller));
    EXPECT_EQ(controller->currentSection(), SettingsSection::agent);
    EXPECT_FALSE(controller->sectionContainers().at(SettingsSection::general)->isHidden() &&
                 controller->currentSection() == SettingsSection::general);
    EXPECT_FALSE(controller->sectionContainers().at(SettingsSection::agent)->isHidden());
}

TEST(SettingsThemeTest, ColoursSplitTheirChannels) {
    testing::ensureQtApplication();
    // 0x7C, 0x5C and 0xFF are 124, 92 and 255, red in the high byte and blue in the low one. The
    // number carries no alpha, and the colour comes out opaque.
    const QColor accent = SettingsTheme::rgb(0x7C5CFF);
    EXPECT_EQ(accent.red(), 124);
    EXPECT_EQ(accent.green(), 92);
    EXPECT_EQ(accent.blue(), 255);
    EXPECT_EQ(accent.alpha(), 255);
    EXPECT_EQ(SettingsTheme::accent.resolve(SettingsAppearance::dark), QColor(0x9B, 0x82, 0xFF));
    EXPECT_EQ(SettingsTheme::windowBG.resolve(SettingsAppearance::light), QColor(0xEC, 0xEC, 0xEC));
}

}  // namespace
}  // namespace qor
