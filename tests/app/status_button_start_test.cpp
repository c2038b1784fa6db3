// The status button of a real start on an X display where no session bus can answer: the X
// server alone says whether there is a tray, as Qt's own answer would after its bus failed.
#include "app_process.h"

#include "support/real_servers.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <memory>
#include <string>

namespace qor {
namespace {

using testing::AppProcess;
using testing::waitFor;

/// An X client that owns the display's tray selection while it lives, as an XEmbed tray does.
class TrayOwner final {
public:
    explicit TrayOwner(const std::string& display) : connection(XOpenDisplay(display.c_str())) {
        if (!connection) return;
        window = XCreateSimpleWindow(connection, DefaultRootWindow(connection), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(connection, XInternAtom(connection, "_NET_SYSTEM_TRAY_S0", False), window, CurrentTime);
        XSync(connection, False);
    }
    ~TrayOwner() {
        if (connection) XCloseDisplay(connection);
    }
    TrayOwner(const TrayOwner&) = delete;
    TrayOwner& operator=(const TrayOwner&) = delete;
    bool owns() const {
        return connection &&
               XGetSelectionOwner(connection, XInternAtom(connection, "_NET_SYSTEM_TRAY_S0", False)) == window;
    }

private:
    Display* connection;
    Window window = 0;
};

TEST(StatusButtonStartTest, WithoutASessionBusTheXServersTrayDecidesBetweenTheTrayAndTheFloatingButton) {
    testing::PrivateXServer xserver;
    QOR_REQUIRE_SERVER(xserver);
    struct Case {
        const char* name;
        bool tray;
        bool floats;
    };
    const Case cases[] = {{"no tray: the button floats", false, true}, {"an XEmbed tray: the button goes there", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempDir home;
        testing::TempDir runtime;  // no bus socket in it
        std::unique_ptr<TrayOwner> tray;
        if (c.tray) {
            tray = std::make_unique<TrayOwner>(xserver.displayName());
            ASSERT_TRUE(tray->owns());
        }
        AppProcess app(home.path(), "app", {},
                       {{"QT_QPA_PLATFORM", "xcb"},
                        {"DISPLAY", xserver.displayName()},
                        {"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
                        {"XDG_RUNTIME_DIR", runtime.path().string()}});
        ASSERT_TRUE(waitFor([&] {
            return !app.isRunning() || app.logText().find("권한 상태(시작)") != std::string::npos;
        }, &app)) << app.logText();
        ASSERT_TRUE(app.isRunning()) << app.logText();
        const std::string log = app.logText();
        const bool floated =
            log.find("시스템 트레이 없음: 상태 버튼을 화면 오른쪽 위 창으로 표시 (플랫폼 xcb)") != std::string::npos;
        EXPECT_EQ(floated, c.floats) << log;
        EXPECT_EQ(log.find("시스템 트레이 없음") != std::string::npos, c.floats) << log;
    }
}

}  // namespace
}  // namespace qor
