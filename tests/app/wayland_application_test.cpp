// The application itself, run as a child in a Wayland session: a private headless sway run by
// the test user, with and without Xwayland; weston and KWin, which have no virtual keyboard.
#include "app_process.h"

#include "agent/agent_socket_client.h"
#include "support/desktop_session.h"
#include "support/real_servers.h"
#include "support/test_platform.h"
#include "support/wayland_servers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sys/stat.h>

namespace qor {
namespace {

using testing::AppProcess;

class WaylandApplicationTest : public ::testing::Test {
protected:
    /// The environment of a session on `sway`: its socket, Xwayland's display when it has one,
    /// a runtime folder of our own, and Qt left to choose its platform as for a user.
    std::map<std::string, std::optional<std::string>> session(const testing::PrivateSwayServer& sway) {
        std::filesystem::create_directories(runtime.path());
        ::chmod(runtime.path().c_str(), 0700);
        std::map<std::string, std::optional<std::string>> env = {
            {"WAYLAND_DISPLAY", sway.socket()}, {"XDG_RUNTIME_DIR", runtime.path().string()},
            {"XDG_SESSION_TYPE", "wayland"}, {"QT_QPA_PLATFORM", std::nullopt}};
        if (!sway.xDisplay().empty()) env["DISPLAY"] = sway.xDisplay();
        return env;
    }
    /// The application in a session on the compositor at `socket`, which has no virtual
    /// keyboard, without a bus to reach the portal keyboard: it logs the desktop it chose as
    /// `backends`, says once that it cannot type, and keeps running.
    void expectItCannotTypeAndKeepsRunning(const std::string& socket, const std::string& backends) {
        std::filesystem::create_directories(runtime.path());
        ::chmod(runtime.path().c_str(), 0700);
        AppProcess app(home.path(), "app", {},
                       {{"WAYLAND_DISPLAY", socket}, {"XDG_RUNTIME_DIR", runtime.path().string()},
                        {"XDG_SESSION_TYPE", "wayland"}, {"QT_QPA_PLATFORM", std::nullopt}});
        const std::string cannot = "Wayland 키 입력 불가";
        // The portal keyboard is tried (GNOME's and KDE's way); this session has no bus to reach
        // it. It says so while it is made, before the desktop's own line: both are waited for.
        ASSERT_TRUE(testing::waitFor([&] { return !app.isRunning() || (logHas(app, cannot) && logHas(app, backends)); }, &app))
            << app.logText();
        EXPECT_TRUE(logHas(app, backends)) << app.logText();
        ASSERT_TRUE(testing::waitFor([&] { return !app.isRunning() || logHas(app, "키 모니터: Wayland 세션"); }, &app))
            << app.logText();
        const std::string log = app.logText();
        EXPECT_EQ(log.find(cannot), log.rfind(cannot)) << "said once: " << log;
        EXPECT_TRUE(app.isRunning()) << log;
    }
    /// The agent bridge on, so the application listens on its agent socket.
    void enableAgent() {
        const auto config = home.path() / ".config/velmora-qor";
        std::filesystem::create_directories(config);
        std::ofstream(config / "agent.json") << R"({"enabled":true,"announce":false,"answerCard":false,"cardReply":false})";
    }
    bool answersAgentSocket() const {
        const auto ping = AgentSocketClient::request({{"op", "ping"}}, (home.path() / "agent.sock").string(), 5.0);
        return ping && (*ping)["ok"] == true;
    }
    static bool logHas(AppProcess& app, const std::string& line) { return app.logText().find(line) != std::string::npos; }

    testing::TempDir home;
    testing::TempDir runtime;
};

TEST_F(WaylandApplicationTest, WithoutAnXServerItRunsAsAWaylandClientAndAnswersTheAgentSocket) {
    testing::PrivateSwayServer sway(testing::Xwayland::off);
    QOR_REQUIRE_SERVER(sway);
    enableAgent();
    AppProcess app(home.path(), "app", {}, session(sway));
    ASSERT_TRUE(testing::waitFor([&] { return !app.isRunning() || logHas(app, "데스크톱 백엔드: Wayland — 컴포지터 " + sway.socket()); }, &app))
        << app.logText();
    EXPECT_TRUE(logHas(app, "(키 입력: 가상 키보드, 클립보드: 데이터 제어, 앞 앱: 창 목록)")) << app.logText();
    EXPECT_TRUE(testing::waitFor([&] { return !app.isRunning() || logHas(app, "키 모니터: Wayland 세션"); }, &app)) << app.logText();
    EXPECT_TRUE(testing::waitFor([&] { return !app.isRunning() || answersAgentSocket(); }, &app)) << app.logText();
    // Its own windows are the compositor's to place: a Wayland client's.
    EXPECT_TRUE(testing::waitFor([&] { return !app.isRunning() || sway.shellOfWindowsOf(app.processId()) == "xdg_shell"; }, &app))
        << app.logText();
    ASSERT_TRUE(app.isRunning()) << app.logText();
    app.signal(SIGTERM);
    EXPECT_TRUE(testing::waitFor([&] { return !app.isRunning(); }, &app)) << app.logText();
    EXPECT_EQ(app.exitStatus(), 0) << app.logText();
}

TEST_F(WaylandApplicationTest, WithXwaylandTheDesktopIsTheCompositorsAndItsOwnWindowsAreX11s) {
    testing::PrivateSwayServer sway(testing::Xwayland::on);
    QOR_REQUIRE_SERVER(sway);
    AppProcess app(home.path(), "app", {}, session(sway));
    ASSERT_TRUE(testing::waitFor([&] { return !app.isRunning() || logHas(app, "데스크톱 백엔드: Wayland — 컴포지터 " + sway.socket()); }, &app))
        << app.logText();
    EXPECT_TRUE(logHas(app, ", Xwayland " + sway.xDisplay() + ")")) << app.logText();
    // The X11 key tap hears only Xwayland's windows: it is not what push-to-talk listens to.
    EXPECT_TRUE(testing::waitFor([&] { return !app.isRunning() || logHas(app, "키 모니터: Wayland 세션"); }, &app)) << app.logText();
    EXPECT_FALSE(logHas(app, "키 모니터: X11 XInput 2")) << app.logText();
    // Its own windows are X11 windows on Xwayland, which place themselves: the status button
    // (no tray here) stands at the top right, where it says, left alone by the compositor
    // (which would centre it and give it the keyboard).
    // The button sizes itself to its title, which changes as the application starts, and moves
    // so its right edge keeps its place: its size and its place are two requests, so a look
    // between them finds it half moved. It is looked at until it stands in its place.
    const int screen = testing::screenWidth(sway.xDisplay());
    std::vector<testing::X11WindowPlace> buttons;
    const auto placed = [&] {
        return buttons.size() == 1 && buttons[0].y == 0 && buttons[0].x + buttons[0].width <= screen &&
               buttons[0].x + buttons[0].width >= screen - 16;
    };
    EXPECT_TRUE(testing::waitFor([&] {
        buttons = testing::mappedWindowsTitled(sway.xDisplay(), "Velmora");
        return !app.isRunning() || placed();
    }, &app)) << app.logText();
    ASSERT_EQ(buttons.size(), 1u) << app.logText();
    EXPECT_TRUE(logHas(app, "시스템 트레이 없음: 상태 버튼을 화면 오른쪽 위 창으로 표시 (플랫폼 xcb)")) << app.logText();
    EXPECT_TRUE(buttons[0].overrideRedirect);
    // A few pixels from the screen's right edge (not in its middle, where sway would put it).
    EXPECT_TRUE(placed()) << "x " << buttons[0].x << " y " << buttons[0].y << " width " << buttons[0].width;
    EXPECT_EQ(sway.shellOfWindowsOf(app.processId()), "") << "no window of it is the compositor's to place";
    EXPECT_TRUE(app.isRunning()) << app.logText();
}

// A compositor without the virtual keyboard and no portal keyboard beside it: the application
// says once that it cannot type, and keeps running.
TEST_F(WaylandApplicationTest, WithNoWayToTypeItSaysSoOnceAndKeepsRunning) {
    // weston: no data control or foreign toplevels either.
    testing::PrivateWestonServer weston;
    QOR_REQUIRE_SERVER(weston);
    expectItCannotTypeAndKeepsRunning(weston.socket(), "(키 입력: 포털, 클립보드: 없음, 앞 앱: 없음)");
}

TEST_F(WaylandApplicationTest, OnKdeWithoutThePortalItSaysOnceItCannotTypeAndTheClipboardIsDataControls) {
    testing::PrivateAccessibilityBus bus;
    QOR_REQUIRE_SERVER(bus);
    testing::PrivateKwinServer kwin(bus.sessionAddress());
    QOR_REQUIRE_SERVER(kwin);
    expectItCannotTypeAndKeepsRunning(kwin.socket(), "(키 입력: 포털, 클립보드: 데이터 제어, 앞 앱: 없음)");
}

}  // namespace
}  // namespace qor
