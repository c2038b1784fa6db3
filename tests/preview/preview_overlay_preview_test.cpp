/*
 * Drives the preview harness inside the test process on simulated screens and a stepped clock,
 * then checks its printed lines, exit status and picture files. The fixture hands the harness a
 * host whose callbacks write into the fixture, so a test calls the run helper first and reads the
 * recorded lines and status afterwards. Both records outlast a run, so a test that runs more than
 * once has to clear them in between. The picture test at the end bypasses the harness's stages and
 * builds its capsules directly.
 */
#include "preview_ui/preview_overlay_preview.h"

#include "platform/desktop/screen_list.h"
#include "preview/private_glass_runtime.h"
#include "preview_ui/preview_overlay.h"
#include "preview_ui/preview_text_label.h"
#include "support/qt_test_app.h"
#include "support/test_platform.h"
#include "ui/png_render.h"
#include "ui/window.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qor {
namespace {

class PreviewOverlayPreviewTest : public testing::PlatformTest {
protected:
    void SetUp() override {
        testing::ensureQtApplication();
        platform::ScreenList::install(&screens);
        PreviewBackdropTokens::reset();
        PreviewOverlayPreview::snapshotBackground.reset();
    }
    void TearDown() override {
        platform::ScreenList::install(nullptr);
        // These settings are static and outlive the fixture: the picture test leaves a snapshot
        // background set, which would otherwise carry over into whatever runs next in the process.
        PreviewBackdropTokens::reset();
        PreviewOverlayPreview::snapshotBackground.reset();
    }
    /// Runs the harness until it exits (or `limitSec` of clock time passed).
    std::optional<int> run(std::vector<std::string> args, double limitSec = 40) {
        // The cases list only options, so the program name and the mode switch go in front here.
        args.insert(args.begin(), {"velmora-qor", "--preview-overlay"});
        PreviewOverlayPreview::Host host;
        // Both callbacks capture the fixture, and exit merely records the status, so the test
        // process carries on.
        host.print = [this](const std::string& line) { printed.push_back(line); };
        host.exit = [this](int status) { exitStatus = status; };
        PreviewOverlayPreview::start(args, host);
        // Steps of 0.05 s make the default limit about 800 steps. When the limit runs out the
        // result is an empty optional, which equals no status, so a hung run fails the comparison
        // with 0. A status left from an earlier run would end this loop at once.
        for (double t = 0; t < limitSec && !exitStatus; t += 0.05) advance(0.05);
        return exitStatus;
    }
    bool printedLine(const std::string& line) const {
        return std::find(printed.begin(), printed.end(), line) != printed.end();
    }
    // The unknown-screen case expects a message counting one screen, so it depends on this list's
    // default contents.
    platform::SimulatedScreenList screens;
    std::vector<std::string> printed;
    std::optional<int> exitStatus;
};

TEST_F(PreviewOverlayPreviewTest, RunNamesCarryStyleTokensAndSuffixes) {
    struct Case { const char* name; std::vector<std::string> args; const char* expected; };
    // The last case traces the suffix order: position, screen, contrast and opacity give
    // "-caret-s7-cband-olight", while the font size "huge" leaves no trace in the name.
    const Case cases[] = {
        {"defaults", {}, "light-default"},
        {"clear flag", {"--clear", "--dark"}, "dark-clear"},
        {"unknown style is no style", {"--style", "glossy"}, "light-default"},
        {"backdrop tokens", {"--style", "backdrop"}, "light-backdrop-r-70-t7-ov0.00-bl1.5-hl0.50"},
        {"ring", {"--style", "ring"}, "light-ring-w10-container"},
        {"suffixes", {"--position", "caret", "--screen", "7", "--font-size", "huge", "--contrast", "band", "--opacity", "light"},
         "light-default-caret-s7-cband-olight"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PreviewOverlayPreview::runName(c.args), c.expected);
    }
}

TEST_F(PreviewOverlayPreviewTest, SteppingRunSavesFourSnapshotsAndExitsZero) {
    testing::TempDir dir;
    const auto status = run({"--style", "backdrop", "--snapshot", dir.path().string()});
    ASSERT_EQ(status, 0);
    // The name is "preview-", the run name, then the stage's number and label. The run name holds
    // the backdrop's default token values, so changing a default breaks this path as well as the
    // run name case.
    const std::string first = (dir.path() / "preview-light-backdrop-r-70-t7-ov0.00-bl1.5-hl0.50-1-2자.png").string();
    EXPECT_TRUE(std::filesystem::exists(first));
    EXPECT_TRUE(printedLine("PNG 4/4장 저장 ✅"));
    EXPECT_TRUE(printedLine("  1단계 2자 · 창만 → " + first));
    // The harness shows the application's capsule: the glass drawn by Qt, with its tone.
    EXPECT_TRUE(printedLine("적응형 글자(차이 합성): 켜짐"));
    EXPECT_TRUE(printedLine("스타일: 요청=backdrop 실제=backdrop 비공개경로=OK"));
    EXPECT_EQ(std::count_if(printed.begin(), printed.end(),
                            [](const std::string& line) { return line.find("단계 캡슐=") != std::string::npos; }),
              4);
}

TEST_F(PreviewOverlayPreviewTest, ExitStatusesOfTheModes) {
    // A null line means that only the status is checked. Refused values such as "inf" or screen 7
    // are reported in print and still end with 0.
    struct Case { const char* name; std::vector<std::string> args; int status; const char* line; };
    const Case cases[] = {
        {"no capture ends when the stages are done", {}, 0, nullptr},
        {"grow with a snapshot folder attempts nothing", {"--grow", "--snapshot", "/tmp/qor-unused"}, 0, "PNG 0/0장 저장 실패 ❌"},
        {"grow with a hold", {"--grow", "--hold", "3"}, 0, "hold 종료"},
        {"non-finite hold is refused", {"--grow", "--hold", "inf"}, 0, "--hold inf: 유한한 수가 아님 — 무시"},
        {"sample disappears", {"--sample"}, 0, "예시 2.2초: 사라짐=true"},
        {"unknown screen index", {"--screen", "7"}, 0, "--screen 7: 그런 화면이 없다(화면 1대) — 설정 기본값(auto)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        printed.clear();
        exitStatus.reset();
        EXPECT_EQ(run(c.args), c.status);
        if (c.line) {
            EXPECT_TRUE(printedLine(c.line));
        }
    }
}

// The default limit of 40 s lies beyond those 35 s, so an exit by the watchdog would fall inside
// the run.
TEST_F(PreviewOverlayPreviewTest, HoldMovesTheWatchdog) {
    // A hold of 20 s ends by itself after the stages; the watchdog would have fired at 35 s.
    EXPECT_EQ(run({"--hold", "20"}), 0);
    EXPECT_TRUE(printedLine("hold 20.0초 — 10Hz 갱신 중(CPU 샘플링용)"));
}

TEST_F(PreviewOverlayPreviewTest, SolidBackdropNamesOnlyThreeColours) {
    EXPECT_TRUE(PreviewBackdropFixture::solidColor("dark"));
    EXPECT_TRUE(PreviewBackdropFixture::solidColor("mid"));
    EXPECT_FALSE(PreviewBackdropFixture::solidColor("black"));
}

/// Pictures of the capsule in three scripts and both appearances, for people to look at.
TEST_F(PreviewOverlayPreviewTest, CapsulePicturesInThreeScripts) {
    struct Case { const char* name; const char* text; };
    const Case cases[] = {
        {"ko", "오늘 날씨가 꽤 좋네요 그래서 점심 먹고 잠깐 산책이라도 다녀올까 하는데"},
        {"en", "The quick brown fox jumps over the lazy dog while the preview keeps up"},
        {"ar", "مرحبا بكم في المعاينة المباشرة للكلام أثناء الإملاء"},
    };
    for (const bool dark : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            PreviewOverlay overlay;
            overlay.setAppearance(dark ? "darkAqua" : "aqua");
            overlay.setRouteChip(PreviewRouteChip{"→ velmora", PreviewRouteState::named, 0});
            overlay.prepare(std::nullopt, std::nullopt);
            overlay.update(c.text, false);
            // Set anew for each picture, because the static value would otherwise remain from the
            // previous appearance.
            PreviewOverlayPreview::snapshotBackground = dark ? QColor(28, 28, 30) : QColor(250, 250, 250);
            // Script and appearance are both in the name, as in "capsule-ko-dark", so the six
            // pictures don't overwrite one another.
            const auto path = PreviewOverlayPreview::snapshot(
                overlay, testing::picturePath("preview").string(),
                std::string("capsule-") + c.name + (dark ? "-dark" : "-light"));
            ASSERT_TRUE(path);
            EXPECT_FALSE(overlay.label()->text().empty());
        }
    }
}

}  // namespace
}  // namespace qor
