/*
 * Launches the application delegate on the fakes of ShellTest and checks how it ties the core, the
 * agent bridge, permissions, warnings, the settings window and the updater together. The fakes
 * write their calls into one shared trace, which is how order across the core and the bridge is
 * checked; log lines cover the steps that leave no trace entry. Timed behaviour is reached with
 * advance() and queued work with pump(). Tests that launch more than once destroy the delegate
 * between rounds, while the fakes and their counters live on.
 */
#include "app/app_delegate.h"

#include "app/open_source_components.h"
#include "app/permission_onboarding_controller.h"
#include "shell_test_support.h"
#include "support/log_capture.h"
#include "support/qt_test_app.h"
#include "ui/png_render.h"
#include "ui/status_item.h"
#include "ui/window.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qor {
namespace {

using platform::MicAuthorizationStatus;
using testing::ShellTest;

// Reduces a log to the prefixes that its lines start with, in log order, so order can be compared
// without the varying rest of each line. Lines matching nothing are dropped and repeated matches
// are kept. For example, a line made of "경고 표시: " and some detail yields just "경고 표시: ".
std::vector<std::string> withPrefixes(const std::vector<std::string>& lines, const std::vector<std::string>& prefixes) {
    std::vector<std::string> found;
    for (const auto& line : lines) {
        for (const auto& prefix : prefixes) {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // starts-with test.
            if (line.rfind(prefix, 0) == 0) {
                found.push_back(prefix);
                // A line counts once, for the first prefix in the list that fits.
                break;
            }
        }
    }
    return found;
}

TEST_F(ShellTest, StartUpRunsInItsFixedOrder) {
    testing::LogCapture log;
    launch();
    // The whole trace is compared, so an extra call fails this as surely as a swapped one.
    EXPECT_EQ(*trace, std::vector<std::string>({
                          "bridge.attachGate",
                          "bridge.announcerBusy",
                          "bridge.quickReplyBusy",
                          "bridge.onWaitingChanged",
                          "bridge.start",
                          "core.installCallbacks",
                          "history.setOnChange",
                          "core.start",
                      }));
    // Menu, launch at login, permissions: the log shows where each step ran.
    const std::vector<std::string> steps = {
        "앱 시작: 메뉴바 구성",
        "표준 편집 메뉴 설치(붙여넣기 ⌘V 라우팅) — 항목 7개",
        "Updater: 업데이터 시작 (자동 확인 켜짐, 피드=미설정)",
        "시스템 트레이 없음",
        "로그인 시 자동 실행: 등록 성공",
        "권한 상태(시작): 마이크=3, 손쉬운사용=true",
        "마이크 권한 허용 → 엔진 시작",
    };
    // The expected result is the list itself: each step must be logged exactly once and in this
    // order.
    EXPECT_EQ(withPrefixes(log.lines(), steps), steps);
    EXPECT_EQ(keys.monitorCount(), 2u);
    // The coding agent is checked six seconds after launch, and its prompt shown when needed.
    bridge.promptOnCheck = true;
    // 5.9 s and then 6.1 s lie on either side of the check.
    advance(5.9);
    EXPECT_TRUE(core.calls("bridge.startupCheck").empty());
    advance(0.2);
    EXPECT_EQ(core.calls("bridge.startupCheck").size(), 1u);
    EXPECT_EQ(core.calls("bridge.showConnectPrompt").size(), 1u);
}

TEST_F(ShellTest, BusyTestsAndTheWaitingHintGoThroughTheCore) {
    launch();
    core.pipelineIdle = false;
    core.utteranceOpen = true;
    EXPECT_TRUE(bridge.announcerBusy());
    EXPECT_TRUE(bridge.quickReplyBusy());
    bridge.onWaitingChanged(true);
    pump();
    // Asserted before the optional is dereferenced below.
    ASSERT_TRUE(delegate->statusItem()->toolTip());
    EXPECT_EQ(*delegate->statusItem()->toolTip(), "Waiting for your spoken answer");
    bridge.onWaitingChanged(false);
    pump();
    EXPECT_FALSE(delegate->statusItem()->toolTip());
    // The bridge still holds the callbacks after the delegate is gone. The core's flags still say
    // busy, so the false answers below show that the callbacks notice the missing delegate.
    delegate.reset();
    EXPECT_FALSE(bridge.announcerBusy());  // without a delegate: not busy
    EXPECT_FALSE(bridge.quickReplyBusy());
}

TEST_F(ShellTest, PermissionsAtLaunchDecideCoreWindowAndWatchdog) {
    struct Case {
        const char* name;
        MicAuthorizationStatus mic;
        bool trusted;
        bool started;
        bool window;
        bool watchdog;
    };
    // The microphone alone decides whether the core starts, and the watchdog runs exactly where it
    // does not. The window appears when either permission is missing, so the "microphone only" row
    // has a started core and a window together.
    const Case cases[] = {
        {"both granted", MicAuthorizationStatus::authorized, true, true, false, false},
        {"microphone only", MicAuthorizationStatus::authorized, false, true, true, false},
        {"not decided", MicAuthorizationStatus::notDetermined, true, false, true, true},
        {"denied", MicAuthorizationStatus::denied, true, false, true, true},
        {"restricted, untrusted", MicAuthorizationStatus::restricted, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mic.setStatus(c.mic);
        desktop.setTrusted(c.trusted);
        // The fake core is shared by all rows, so its count is cleared before each launch.
        core.starts = 0;
        launch();
        EXPECT_EQ(core.starts, c.started ? 1 : 0);
        // No window at all counts the same as a hidden one, as the controller may not have made
        // one.
        ui::Window* window = delegate->permissionController().window();
        EXPECT_EQ(window != nullptr && window->isVisible(), c.window);
        EXPECT_EQ(delegate->hasMicWatchdog(), c.watchdog);
        if (window) window->close();
        // The old delegate must be gone, with its queued work run, before the next row launches
        // another.
        delegate.reset();
        pump();
    }
}

TEST_F(ShellTest, GrantingInTheWindowStartsTheCoreOnceAndTheWatchdogStops) {
    mic.setStatus(MicAuthorizationStatus::notDetermined);
    launch();
    delegate->permissionController().handleMicAllow();
    mic.answerRequests(true);
    pump();
    // The grant itself starts the core. The watchdog is still running at this point and stops at
    // its next look, two seconds on, without starting the core again.
    EXPECT_EQ(core.starts, 1);
    EXPECT_TRUE(delegate->hasMicWatchdog());
    advance(2.0);
    EXPECT_FALSE(delegate->hasMicWatchdog());
    advance(10.0);
    EXPECT_EQ(core.starts, 1);
}

TEST_F(ShellTest, AllowingInSystemSettingsIsPickedUpByTheWatchdogWithTheWindowClosed) {
    mic.setStatus(MicAuthorizationStatus::denied);
    launch();
    delegate->permissionController().continueClicked();
    // The first look still finds the microphone denied and changes nothing. The second, after the
    // status changes, starts the core and ends the watchdog.
    advance(2.0);
    EXPECT_EQ(core.starts, 0);
    mic.setStatus(MicAuthorizationStatus::authorized);
    advance(2.0);
    EXPECT_EQ(core.starts, 1);
    EXPECT_FALSE(delegate->hasMicWatchdog());
}

TEST_F(ShellTest, TheSettingsWindowOpensOnlyForTheExactValueOne) {
    struct Case {
        const char* value;
        bool opens;
    };
    const Case cases[] = {{"1", true}, {"true", false}, {"01", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        int made = 0;
        int shown = 0;
        // Counts through a pointer into the test, so the number can still be read whatever the
        // delegate does with the window it owns.
        struct Window final : SettingsWindowLink {
            int* shown;
            explicit Window(int* shown) : shown(shown) {}
            void setCallbacks(SettingsWindowCallbacks) override {}
            void show() override { ++*shown; }
            void showCloudPane() override { ++*shown; }
            bool isWindowVisible() const override { return *shown > 0; }
            void reloadEngineControls() override {}
            void reloadWakeWordControl() override {}
            void reloadInputModeControl() override {}
        };
        // Captures this row's counters by reference, which holds because the delegate is reset
        // before the row ends.
        options.links.makeSettingsWindow = [&](DictationCore&) {
            ++made;
            return std::make_unique<Window>(&shown);
        };
        ::setenv("VELMORA_AUTO_OPEN_SETTINGS", c.value, 1);
        // The variable is removed right after launch, yet the window opens two seconds later, so
        // its value has to be read during launch.
        launch();
        ::unsetenv("VELMORA_AUTO_OPEN_SETTINGS");
        advance(1.9);
        EXPECT_EQ(shown, 0);
        advance(0.2);
        EXPECT_EQ(shown, c.opens ? 1 : 0);
        // Two more calls must reuse the window. For "1" it was already made by the timer, for the
        // other values the first call makes it; the count is one either way.
        delegate->showSettingsWindow();
        delegate->showSettingsWindow();
        EXPECT_EQ(made, 1);  // made once, kept
        delegate.reset();
        pump();
    }
}

TEST_F(ShellTest, SettingsWindowCallbacksReachTheCore) {
    SettingsWindowCallbacks installed;
    // Hands the callbacks it is given to the test, which can then fire them as a real window
    // would.
    struct Window final : SettingsWindowLink {
        SettingsWindowCallbacks* target;
        explicit Window(SettingsWindowCallbacks* target) : target(target) {}
        void setCallbacks(SettingsWindowCallbacks callbacks) override { *target = std::move(callbacks); }
        void show() override {}
        void showCloudPane() override {}
        bool isWindowVisible() const override { return true; }
        void reloadEngineControls() override {}
        void reloadWakeWordControl() override {}
        void reloadInputModeControl() override {}
    };
    options.links.makeSettingsWindow = [&](DictationCore&) { return std::make_unique<Window>(&installed); };
    launch();
    delegate->showSettingsWindow();
    // Drops the entries from launch, so only the effects of the callbacks are compared.
    trace->clear();
    installed.onSelectEngine(static_cast<int>(EngineType::velmoraFast));
    installed.onSelectEngine(99);  // names no engine
    installed.onSelectLanguage("en");
    // Three entries from two valid calls: choosing an engine first marks it as chosen by hand and
    // then switches. The value 99 must add neither entry.
    EXPECT_EQ(*trace, std::vector<std::string>({"markEngineManuallyChosen", "switchEngine velmoraFast", "setLanguage en"}));
}

TEST_F(ShellTest, ShutDownStopsTheCoreThenTheBridge) {
    testing::LogCapture log;
    launch();
    delegate->quit();
    delegate->applicationWillTerminate();
    // Only the end of the trace matters here. Launch alone leaves more than three entries, so
    // stepping back three is within range.
    const std::vector<std::string> tail(trace->end() - 3, trace->end());
    EXPECT_EQ(tail, std::vector<std::string>({"terminate", "core.stop", "bridge.stop"}));
    EXPECT_NE(std::find(log.lines().begin(), log.lines().end(), "앱 종료"), log.lines().end());
}

TEST_F(ShellTest, AutomaticHelpRunsOncePerWarningKind) {
    launch();
    desktop.setTrusted(false);
    testing::LogCapture log;
    // Raising the same warning again shows it again but gives no second help, hence one trust
    // prompt and one opened page for the whole test. The silence and audio failure warnings open
    // nothing.
    delegate->setWarning(MicWarning::accessibility, true);
    delegate->setWarning(MicWarning::accessibility, false);
    delegate->setWarning(MicWarning::accessibility, true);
    delegate->setWarning(MicWarning::silence, true);
    delegate->setWarning(MicWarning::audioFailure, true);
    EXPECT_EQ(desktop.trustPrompts(), 1);
    EXPECT_EQ(opener.opened(), std::vector<std::string>(
                                   {"x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility"}));
    // The order follows the calls: help and warning for the first raise, the clearing, the warning
    // alone for the second raise, the silence note with its warning, then the audio failure's
    // warning.
    EXPECT_EQ(withPrefixes(log.lines(), {"손쉬운 사용 권한 자동 안내", "무음 경고 표시(자동 열기 없음)", "경고 표시: ",
                                         "경고 해제: "}),
              std::vector<std::string>({"손쉬운 사용 권한 자동 안내", "경고 표시: ", "경고 해제: ", "경고 표시: ",
                                        "무음 경고 표시(자동 열기 없음)", "경고 표시: ", "경고 표시: "}));
}

TEST_F(ShellTest, TheAboutBoxPromisesOnDeviceOnlyWithoutCloudAndPolish) {
    struct Case {
        const char* name;
        std::string engine;
        bool cloudEnabled;
        bool polish;
        bool onDevice;
    };
    // The promise needs both a local engine and polish off. The last row keeps a local engine, so
    // polish alone is enough to withdraw it.
    const Case cases[] = {
        {"local engine, no polish", "qwen3", false, false, true},
        {"cloud engine chosen", "cloud", true, false, false},
        {"polish on", "whisper", false, true, false},
    };
    launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Changed after launch on the same delegate, so aboutText() must read the settings anew at
        // each call.
        core.current.engineType = c.engine;
        core.current.cloudEngineEnabled = c.cloudEnabled;
        core.current.polishEnabled = c.polish;
        const std::string text = delegate->aboutText();
        EXPECT_EQ(text.find("100% 온디바이스") != std::string::npos, c.onDevice);
        EXPECT_EQ(text.find("음성은 이 컴퓨터 밖으로 나가지 않습니다.") != std::string::npos, c.onDevice);
    }
    // Every component the build is linked with is acknowledged with its licence, and the box
    // still fits on a small screen.
    QImage picture;
    std::string body;
    // Stands in for the user: the alert is rendered and its text copied while it is at hand, since
    // the checks run after showAbout() has returned.
    answer = [&](ui::Alert& alert) {
        picture = alert.render();
        body = alert.informativeText;
        return 0;
    };
    delegate->showAbout();
    EXPECT_EQ(alerts, std::vector<std::string>({"Velmora (벨모라) v0.1.0"}));
    for (const OpenSourceComponent& component : OpenSourceComponents::all()) {
        const std::string acknowledged = std::string(component.name) + " (" + std::string(component.licence) + ")";
        EXPECT_NE(body.find(acknowledged), std::string::npos) << acknowledged;
    }
    // Also catches an alert that never reached the handler, before the empty picture would be
    // written.
    ASSERT_FALSE(picture.isNull());
    ASSERT_TRUE(ui::PNGRender::write(picture, testing::picturePath("about_box.png")));
    EXPECT_LE(picture.height(), 720);
    EXPECT_LE(picture.width(), 1024);
}

TEST_F(ShellTest, TheUpdateBadgeFollowsTheFoundBuildAndTheSkippedOne) {
    launch();
    UpdaterLoggerDelegate& logger = delegate->updaterLogger();
    // The item carries a version to show and a build to compare: the menu title uses "1.2.0",
    // while the skipped version below is "120".
    logger.didFindValidUpdate(UpdateItem{"1.2.0", "120"});
    pump();
    EXPECT_TRUE(delegate->isUpdateBadgeVisible());
    EXPECT_FALSE(delegate->updateHighlightItem()->hidden);
    EXPECT_EQ(delegate->updateHighlightItem()->title, "⬆️ New version 1.2.0 — Update Now");
    EXPECT_TRUE(delegate->updateHighlightItem()->boldTitle);
    EXPECT_EQ(delegate->statusItem()->image(), delegate->logoWithBadge());
    // The user skips that build in the component's prompt: the badge goes at once.
    delegate->updaterController()->skippedVersion = "120";
    // The skipped build is stored before the choice is reported, so the badge is judged against it
    // when the choice arrives.
    logger.userDidMakeChoice(UpdateChoice::skip, UpdateItem{"1.2.0", "120"});
    pump();
    EXPECT_FALSE(delegate->isUpdateBadgeVisible());
    EXPECT_TRUE(delegate->updateHighlightItem()->hidden);
    EXPECT_EQ(delegate->statusItem()->image(), delegate->logo());
    logger.didFindValidUpdate(UpdateItem{"1.3.0", "130"});
    pump();
    EXPECT_TRUE(delegate->isUpdateBadgeVisible());
    // An item without a build raises no badge, even with a higher version, and it takes down the
    // one that build 130 had put up.
    logger.didFindValidUpdate(UpdateItem{"1.4.0", ""});
    pump();
    EXPECT_FALSE(delegate->isUpdateBadgeVisible());
}

TEST_F(ShellTest, AStagedUpdateInstallsOnlyAfterTenQuietMinutes) {
    launch();
    UpdaterLoggerDelegate& logger = delegate->updaterLogger();
    std::vector<std::string> installed;
    logger.willInstallUpdateOnQuit(UpdateItem{"1.2.0", "120"}, [&] { installed.push_back("first"); });
    // A later staged update replaces the earlier one, so only "second" may be installed.
    logger.willInstallUpdateOnQuit(UpdateItem{"1.2.1", "121"}, [&] { installed.push_back("second"); });
    pump();
    EXPECT_TRUE(delegate->hasIdleInstallTimer());
    // The timer looks every 120 s: nothing is asked at 119 s, and at 120 s the core is asked once
    // whether it has been quiet for 600 s.
    advance(119.0);
    EXPECT_TRUE(core.quiescentAsked.empty());
    advance(1.0);
    EXPECT_EQ(core.quiescentAsked, std::vector<double>({600.0}));  // one timer, not two
    // Three more looks find the core still busy, so the update stays staged.
    advance(120.0 * 3);
    EXPECT_TRUE(installed.empty());
    core.quiescent = true;
    advance(120.0);
    EXPECT_EQ(installed, std::vector<std::string>({"second"}));
    EXPECT_FALSE(delegate->hasIdleInstallTimer());
    // The block is cleared once it has run, and the timer is gone, so the same update cannot be
    // installed twice.
    EXPECT_FALSE(logger.pendingInstallBlock);
}

TEST_F(ShellTest, TheUpdaterStandInFindsOnlyWhatItsFeedHolds) {
    // With build 100 running, only the second item is newer, so the log and the install below name
    // 110.
    options.updater.readFeed = [] { return std::optional<std::vector<UpdateItem>>({{"1.0.0", "100"}, {"1.1.0", "110"}}); };
    options.updater.currentVersion = "100";
    options.updater.askUser = [](const UpdateItem&) { return UpdateChoice::install; };
    std::vector<std::string> installs;
    options.updater.install = [&](const UpdateItem& item) { installs.push_back(item.version); };
    launch();
    testing::LogCapture log;
    delegate->updaterController()->checkForUpdates();
    pump();
    // Choosing to install only stages the update. It then goes through the same idle timer as
    // above and runs at the first look that finds the core quiet.
    EXPECT_TRUE(installs.empty());  // staged, not installed
    EXPECT_TRUE(delegate->hasIdleInstallTimer());
    const std::vector<std::string> lines = {
        "Updater: feed 로드 완료 (항목 2개)",
        "Updater: 업데이트 발견 — v1.1.0 (build 110)",
        "Updater: 사용자 선택 — 설치",
        "Updater: 업데이트 스테이징 완료 — v1.1.0",
    };
    EXPECT_EQ(withPrefixes(log.lines(), lines), lines);
    core.quiescent = true;
    advance(120.0);
    EXPECT_EQ(installs, std::vector<std::string>({"110"}));
}

}  // namespace
}  // namespace qor
