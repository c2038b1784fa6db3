/*
 * Drives the permission window over a simulated microphone, desktop and URL opener, and checks its
 * two rows, its poll timer, its log lines and its layout. A test changes one of the simulated
 * sources, lets time pass with advance() or drains the queue with pump(), then reads the result
 * back through the controller. The simulated services are installed before a test shows the window
 * and are taken out again in TearDown. The last two tests write the window out as pictures and
 * measure its rows.
 */
#include "app/permission_onboarding_controller.h"

#include "app/perm_row_view.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/simulated_desktop.h"
#include "platform/desktop/url_opener.h"
#include "platform/permissions/microphone_authorization.h"
#include "support/log_capture.h"
#include "support/qt_test_app.h"
#include "support/test_platform.h"
#include "settings/ui_strings.h"
#include "ui/png_render.h"
#include "ui/window.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace qor {
namespace {

using platform::MicAuthorizationStatus;

/// The permission window over a simulated desktop, microphone and URL opener.
class PermissionWindowTest : public testing::PlatformTest {
protected:
    // The fixture's members, the controller among them, are constructed before this runs. The
    // tests therefore call show() only afterwards, when Qt and the three simulated services are in
    // place.
    void SetUp() override {
        testing::ensureQtApplication();
        platform::Desktop::install(&desktop);
        platform::MicrophoneAuthorization::install(&mic);
        platform::URLOpener::install(&opener);
    }
    // The installed pointers refer to members of this fixture, which are destroyed right after
    // TearDown, so none of them may stay installed.
    void TearDown() override {
        platform::Desktop::install(nullptr);
        platform::MicrophoneAuthorization::install(nullptr);
        platform::URLOpener::install(nullptr);
    }

    // Granted means both signs at once: the label shown and the button hidden. A row that shows
    // both or neither counts as not granted. isVisibleTo(row) looks only as far up as the row, so
    // the result does not depend on the window being open.
    static bool showsGranted(const PermRowView* row) {
        return row->grantedLabel()->isVisibleTo(row) && !row->allowButton()->isVisibleTo(row);
    }

    platform::SimulatedDesktop desktop;
    platform::SimulatedMicrophoneAuthorization mic{MicAuthorizationStatus::notDetermined};
    platform::RecordingURLOpener opener;
    // Declared last and so destroyed first, while the simulated services above still exist.
    PermissionOnboardingController controller;
};

TEST_F(PermissionWindowTest, RowsFollowTheLiveStateOfBothPermissions) {
    struct Case {
        const char* name;
        MicAuthorizationStatus mic;
        bool trusted;
        bool micGranted;
        bool axGranted;
    };
    // The cases run in order on one open window, so the microphone row has to go both ways:
    // granted in the second case, not granted again in the third. Denied and restricted both count
    // as not granted.
    const Case cases[] = {
        {"nothing decided", MicAuthorizationStatus::notDetermined, false, false, false},
        {"microphone only", MicAuthorizationStatus::authorized, false, true, false},
        {"accessibility only", MicAuthorizationStatus::denied, true, false, true},
        {"restricted microphone", MicAuthorizationStatus::restricted, true, false, true},
        {"both", MicAuthorizationStatus::authorized, true, true, true},
    };
    controller.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mic.setStatus(c.mic);
        desktop.setTrusted(c.trusted);
        advance(1.0);  // the poll picks the change up within a second
        EXPECT_EQ(showsGranted(controller.micRow()), c.micGranted);
        EXPECT_EQ(showsGranted(controller.axRow()), c.axGranted);
    }
    EXPECT_TRUE(controller.window()->isVisible());  // both granted: it stays open
}

TEST_F(PermissionWindowTest, TheMicrophoneCallbackRunsOnceWhilePollingGoesOn) {
    int authorised = 0;
    controller.onMicBecameAuthorized = [&] { ++authorised; };
    controller.show();
    // The simulated microphone starts undecided, so merely showing the window must not report an
    // authorization.
    EXPECT_EQ(authorised, 0);
    controller.micRow()->allowButton()->click();
    EXPECT_EQ(mic.requestCount(), 1);
    mic.answerRequests(true);
    pump();  // the answer refreshes the rows on the main queue
    EXPECT_EQ(authorised, 1);
    EXPECT_TRUE(showsGranted(controller.micRow()));
    // Further polls keep finding the microphone authorized. The count staying at 1 shows that the
    // callback belongs to the change, not to each poll that sees the granted state.
    advance(3.0);
    EXPECT_EQ(authorised, 1);
    EXPECT_TRUE(controller.isPolling());
}

TEST_F(PermissionWindowTest, ShowingTwiceKeepsOneWindowAndOneTimer) {
    controller.show();
    ui::Window* first = controller.window();
    controller.show();
    EXPECT_EQ(controller.window(), first);
    // The first poll's timer was cancelled; once its deadline passes only one timer re-arms.
    advance(1.0);
    EXPECT_EQ(platform.clock().pendingTimers(), 1u);
}

// Both ways out are tried on the same controller, so the show() between them must also start the
// poll again after a close.
TEST_F(PermissionWindowTest, ClosingByAnyMeansStopsThePoll) {
    controller.show();
    controller.window()->close();  // the close button
    EXPECT_FALSE(controller.isPolling());
    controller.show();
    EXPECT_TRUE(controller.isPolling());
    // Capturing starts after the second show(), so the exact comparison below covers just the
    // lines written by Continue.
    testing::LogCapture log;
    controller.continueClicked();
    EXPECT_FALSE(controller.isPolling());
    EXPECT_FALSE(controller.window()->isVisible());
    EXPECT_EQ(log.lines(), std::vector<std::string>({"권한창: 계속(닫기)"}));
}

TEST_F(PermissionWindowTest, ButtonsOpenTheMatchingPanes) {
    mic.setStatus(MicAuthorizationStatus::denied);
    desktop.setTrusted(false);
    controller.show();
    testing::LogCapture log;
    controller.micRow()->allowButton()->click();
    controller.axRow()->allowButton()->click();
    controller.openPrivacy();
    EXPECT_EQ(mic.requestCount(), 0);  // denied: the system is not asked again
    // The accessibility button does two things at one click: it raises the trust prompt, counted
    // here, and opens its settings pane, which is the second URL below.
    EXPECT_EQ(desktop.trustPrompts(), 1);
    // The whole list is compared, so order and number count: one URL for each of the three actions
    // above and none from showing the window.
    EXPECT_EQ(opener.opened(), std::vector<std::string>({
                                   "x-apple.systempreferences:com.apple.preference.security?Privacy_Microphone",
                                   "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility",
                                   PermissionOnboardingController::kPrivacyURL,
                               }));
    EXPECT_EQ(log.lines(), std::vector<std::string>({"권한창: 마이크 거부 상태 → 시스템 설정 열기",
                                                     "권한창: 손쉬운 사용 프롬프트 + 시스템 설정 열기",
                                                     "권한창: 프라이버시 안내 열기"}));
}

TEST_F(PermissionWindowTest, RendersBothRowsInsideTheWindow) {
    mic.setStatus(MicAuthorizationStatus::authorized);
    desktop.setTrusted(false);
    controller.show();
    ui::Window& window = *controller.window();
    ASSERT_TRUE(ui::PNGRender::write(window, testing::picturePath("permission_window.png")));
    EXPECT_EQ(window.size(), QSize(520, 420));
    // Both rows and the Continue button lie inside the window and do not overlap.
    const QRect mic = controller.micRow()->geometry();
    // geometry() is relative to the row's parent, so the checks against window.rect() rest on that
    // parent starting at the window's top left corner.
    const QRect ax = controller.axRow()->geometry();
    EXPECT_TRUE(window.rect().contains(mic));
    EXPECT_TRUE(window.rect().contains(ax));
    EXPECT_FALSE(mic.intersects(ax));
    EXPECT_GE(mic.height(), 52);
    EXPECT_EQ(mic.left(), 32);
    // QRect::right() is left + width - 1. With margins of 32 in a width of 520 the last column is
    // 487, which makes the row 456 wide.
    EXPECT_EQ(mic.right(), 520 - 32 - 1);
}

TEST_F(PermissionWindowTest, RendersInKoreanAndThaiWithoutClipping) {
    struct Case {
        const char* language;
        const char* picture;
    };
    const Case cases[] = {{"ko", "permission_window_ko.png"}, {"th", "permission_window_th.png"}};
    const std::string previous(UIStrings::uiLanguage());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(UIStrings::setUILanguage(c.language));
        // A controller of its own for each language, constructed after the switch. The fixture's
        // controller is not shown in this test.
        PermissionOnboardingController localized;
        mic.setStatus(MicAuthorizationStatus::notDetermined);
        localized.show();
        ui::Window& window = *localized.window();
        ASSERT_TRUE(ui::PNGRender::write(window, testing::picturePath(c.picture)));
        // The rows' texts fit: each row is as tall as its wrapped description needs.
        for (const PermRowView* row : {localized.micRow(), localized.axRow()}) {
            EXPECT_GE(row->height(), row->sizeHint().height());
            EXPECT_TRUE(window.rect().contains(row->geometry()));
        }
        window.close();
    }
    // The language setting outlives the test, so the one found at the start is put back for the
    // tests that follow.
    ASSERT_TRUE(UIStrings::setUILanguage(previous));
}

}  // namespace
}  // namespace qor
