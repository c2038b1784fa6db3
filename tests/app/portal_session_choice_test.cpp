// The application itself, run as a child in the sessions of a desktop that offers the portals:
// which of its keys go through them is decided by the session, not by the portals being there.
#include "app_process.h"
#include "dictation/ptt_hotkey.h"
#include "settings/settings.h"
#include "support/private_portal.h"
#include "support/real_servers.h"
#include "support/wayland_servers.h"

#include <gtest/gtest.h>

#include <csignal>

namespace qor {
namespace {

using testing::AppProcess;

// Judges the child process from outside, by two traces: the lines the portal reports and the
// application's own log. Each test sets up its servers first and passes their addresses in the
// child's environment.
class PortalSessionChoiceTest : public testing::PlatformTest {
protected:
    // Looks for the text anywhere in the log written so far, so a false result holds only for the
    // moment of the call.
    static bool logHas(AppProcess& app, const std::string& line) { return app.logText().find(line) != std::string::npos; }

    void quit(AppProcess& app) {
        app.signal(SIGTERM);
        // Waits for the process to be gone, not just for the signal to be sent. If it does not
        // end, its log goes into the failure message.
        EXPECT_TRUE(testing::waitFor([&] { return !app.isRunning(); }, &app)) << app.logText();
    }

    /// The application in a session of `sway` whose session bus is the portal's.
    static std::map<std::string, std::optional<std::string>> waylandSession(const testing::PrivateSwayServer& sway,
                                                                            const testing::PrivatePortal& portal) {
        std::map<std::string, std::optional<std::string>> environment;
        for (const std::string& entry : sway.clientEnvironment()) {
            // Splits at the first equals sign only, so a value that contains one stays whole:
            // A=b=c gives A with the value b=c.
            const auto equals = entry.find('=');
            environment[entry.substr(0, equals)] = entry.substr(equals + 1);
        }
        // These entries are written after those of the compositor and so win over any of the same
        // name.
        environment["QT_QPA_PLATFORM"] = "offscreen";
        environment["DBUS_SESSION_BUS_ADDRESS"] = portal.address();
        environment["XDG_CURRENT_DESKTOP"] = "GNOME";
        // DISPLAY is given no value, which leaves the compositor's Wayland display as the one on
        // offer.
        environment["DISPLAY"] = std::nullopt;
        return environment;
    }
};

TEST_F(PortalSessionChoiceTest, AWaylandSessionBindsTheSavedPushToTalkKeyAtTheDesktop) {
    testing::PrivateSwayServer sway(testing::Xwayland::off);
    QOR_REQUIRE_SERVER(sway);
    testing::PrivatePortal portal;
    QOR_REQUIRE_SERVER(portal);
    Settings settings;
    settings.language = "en";
    settings.inputTrigger = "button";
    settings.pttKeyCode = 49;
    settings.pttModifiers = PTTHotkey::kControlFlag | PTTHotkey::kOptionFlag;
    settings.pttModifierOnly = false;
    // The child reads its settings from disk at its start, so they have to be saved before it is
    // launched.
    ASSERT_TRUE(settings.save());
    AppProcess app(home(), "app", {}, waylandSession(sway, portal));
    // The bind is checked at both ends: here as the request that reached the portal, and below as
    // the line the application logs about it.
    const auto bound = portal.waitForLine("gs-bind", testing::kEventDeadlineSec);
    ASSERT_TRUE(bound) << app.logText();
    EXPECT_EQ(*bound, "gs-bind push-to-talk CTRL+ALT+space");
    // The condition also holds once the application has ended, so an early exit does not use up
    // the whole deadline.
    EXPECT_TRUE(testing::waitFor(
        [&] { return !app.isRunning() || logHas(app, "키 모니터: 전역 단축키 포털 — 푸시투토크 CTRL+ALT+space"); }, &app))
        << app.logText();
    // The compositor has its own virtual keyboard: the remote-desktop portal is never asked.
    EXPECT_TRUE(logHas(app, "데스크톱 백엔드: Wayland")) << app.logText();
    EXPECT_FALSE(logHas(app, "원격 데스크톱 포털")) << app.logText();
    quit(app);
}

TEST_F(PortalSessionChoiceTest, AWaylandDesktopWithoutGlobalShortcutsSaysPushToTalkIsDeafElsewhere) {
    testing::PrivateSwayServer sway(testing::Xwayland::off);
    QOR_REQUIRE_SERVER(sway);
    // The session is built as in the test above, except that this portal is started without global
    // shortcuts.
    testing::PrivatePortal noShortcuts({.shortcuts = false, .backendArguments = {}});
    QOR_REQUIRE_SERVER(noShortcuts);
    AppProcess app(home(), "app", {}, waylandSession(sway, noShortcuts));
    EXPECT_TRUE(testing::waitFor(
        [&] {
            return !app.isRunning() ||
                   logHas(app, "푸시투토크: 전역 단축키 포털 없음 (org.freedesktop.portal.GlobalShortcuts) — 다른 앱 창에서 누른 키를 받지 못함");
        },
        &app))
        << app.logText();
    // The wait above also ends when the application has exited; this check tells the two outcomes
    // apart.
    ASSERT_TRUE(app.isRunning()) << app.logText();
    quit(app);
}

TEST_F(PortalSessionChoiceTest, AnX11SessionOfAPortalDesktopKeepsXTestAndTheKeyTap) {
    testing::PrivateXServer xserver;
    QOR_REQUIRE_SERVER(xserver);
    testing::PrivatePortal portal;
    QOR_REQUIRE_SERVER(portal);
    Settings settings;
    settings.language = "en";
    settings.inputTrigger = "button";
    ASSERT_TRUE(settings.save());
    // The portal and the desktop name are the same as in the Wayland sessions. What differs is the
    // X display and the session type, and these must decide the choice.
    AppProcess app(home(), "app", {},
                   {{"DISPLAY", xserver.displayName()},
                    {"DBUS_SESSION_BUS_ADDRESS", portal.address()},
                    {"XDG_CURRENT_DESKTOP", "GNOME"},
                    {"XDG_SESSION_TYPE", "x11"}});
    // The two checks that follow do not wait, so they rely on their lines being in the log by the
    // time this one is.
    ASSERT_TRUE(testing::waitFor([&] { return !app.isRunning() || logHas(app, "앱 시작: 메뉴바 구성"); }, &app))
        << app.logText();
    EXPECT_TRUE(logHas(app, "데스크톱 백엔드: X11 — 디스플레이 " + xserver.displayName())) << app.logText();
    EXPECT_TRUE(logHas(app, "키 모니터: X11 XInput 2 원시 키 이벤트")) << app.logText();
    // The process is ended before the log is searched for lines that must be absent, so that one
    // written late would still be found.
    quit(app);
    // Neither a portal keyboard nor a global shortcut was made: neither wrote its line.
    EXPECT_FALSE(logHas(app, "원격 데스크톱 포털")) << app.logText();
    EXPECT_FALSE(logHas(app, "전역 단축키")) << app.logText();
}

}  // namespace
}  // namespace qor
