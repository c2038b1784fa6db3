// The status button of a real start on an X display where no session bus can answer: the X
// server alone says whether there is a tray, as Qt's own answer would after its bus failed.
#include "app_process.h"

#include "support/private_bus.h"

#include "support/real_servers.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <sys/types.h>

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

/// Whether a window of process `pid` (its _NET_WM_PID) is mapped at the top right corner of
/// `display`, where the floating status button goes (the permission window is in the middle).
bool showsButtonOf(const std::string& display, pid_t pid) {
    Display* connection = XOpenDisplay(display.c_str());
    if (!connection) return false;
    const Atom pidAtom = XInternAtom(connection, "_NET_WM_PID", False);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    bool shown = false;
    if (XQueryTree(connection, DefaultRootWindow(connection), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !shown; ++i) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(connection, children[i], &attributes) || attributes.map_state != IsViewable) continue;
            const int screenWidth = DisplayWidth(connection, DefaultScreen(connection));
            if (attributes.y > 40 || attributes.x + attributes.width < screenWidth - 40) continue;
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, left = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(connection, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                                   &left, &data) == Success && data) {
                shown = items == 1 && format == 32 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
                XFree(data);
            }
        }
        if (children) XFree(children);
    }
    XCloseDisplay(connection);
    return shown;
}

// Without a session bus, or with one that has no tray on it (the application asks it beside the
// start), the X server's tray decides.
TEST(StatusButtonStartTest, WithoutATrayOnTheSessionBusTheXServersTrayDecidesBetweenTheTrayAndTheFloatingButton) {
    testing::PrivateXServer xserver;
    QOR_REQUIRE_SERVER(xserver);
    testing::TempDir busFolder;
    const testing::BusDaemon bus = testing::startSessionBus(busFolder.path());
    ASSERT_GT(bus.pid, 0) << bus.why;
    struct Case {
        const char* name;
        bool sessionBus;
        bool tray;
        bool floats;
    };
    const Case cases[] = {
        {"no bus, no tray: the button floats", false, false, true},
        {"no bus, an XEmbed tray: the button goes there", false, true, false},
        {"a bus without a tray, no tray: the button floats", true, false, true},
        {"a bus without a tray, an XEmbed tray: the button goes there", true, true, false},
    };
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
                        {"DBUS_SESSION_BUS_ADDRESS", c.sessionBus ? std::optional<std::string>(bus.address) : std::nullopt},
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
        // The floating button's steps run once the launch has handed the main queue back: it
        // comes up at the top right.
        if (c.floats) EXPECT_TRUE(waitFor([&] { return showsButtonOf(xserver.displayName(), app.processId()); }, &app)) << app.logText();
    }
    testing::endBusDaemon(bus.pid);
}

}  // namespace
}  // namespace qor
