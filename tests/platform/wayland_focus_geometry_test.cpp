// The preview anchor's reads in a Wayland session: a private sway with an X11 terminal (xterm,
// on Xwayland) and a GTK 4 editor in Wayland mode.
#include "platform/desktop/wayland_focus_geometry.h"

#include "platform/desktop/atspi_caret.h"
#include "platform/desktop/simulated_desktop.h"
#include "platform/desktop/wayland_desktop.h"
#include "platform/desktop/x11_desktop.h"
#include "platform/desktop/x11_focus_geometry.h"
#include "support/caret_reader.h"
#include "support/desktop_session.h"
#include "support/real_servers.h"
#include "support/test_platform.h"
#include "support/wayland_servers.h"
#include "support/x11_real_clients.h"

#include <gtest/gtest.h>

#include <memory>

namespace qor {
namespace {

using testing::pumpUntil;

class WaylandDesktopFocusGeometryTest : public testing::PlatformTest {
protected:
    platform::SimulatedDesktop fallback;
    testing::TempDir files;
};

TEST_F(WaylandDesktopFocusGeometryTest, TheCaretIsTheActiveWaylandWindowsAndAFrameOnlyAnXwaylandWindowInFrontHas) {
    testing::PrivateAccessibilityBus bus;
    QOR_REQUIRE_SERVER(bus);
    testing::PrivateSwayServer sway(testing::Xwayland::on);
    QOR_REQUIRE_SERVER(sway);
    std::unique_ptr<platform::X11Desktop> xwayland = platform::X11Desktop::open(fallback, sway.xDisplay().c_str());
    ASSERT_NE(xwayland, nullptr);
    std::unique_ptr<platform::WaylandDesktop> session =
        platform::WaylandDesktop::open(*xwayland, sway.socket().c_str(), nullptr, nullptr);
    ASSERT_NE(session, nullptr);
    platform::WaylandFocusGeometry geometry(testing::connectedCaretReader(),
                                            platform::X11FocusGeometry::open(nullptr, sway.xDisplay().c_str()), *session,
                                            xwayland.get());
    ASSERT_TRUE(geometry.readsCaret());
    constexpr double kTimeoutSec = 0.5;

    std::vector<std::string> env = sway.clientEnvironment();
    env.insert(env.end(), {"DBUS_SESSION_BUS_ADDRESS=" + bus.sessionAddress(), "HOME=" + files.path().string(),
                           "GSETTINGS_BACKEND=memory", "GTK_A11Y=atspi", "LC_ALL=C.UTF-8", "NO_AT_BRIDGE=0"});
    testing::X11RealClient xterm({"xterm"}, env);
    ASSERT_TRUE(xterm.running());
    std::optional<platform::AXRect> frame;
    ASSERT_TRUE(pumpUntil([&] {
        const auto front = session->frontmostApplication();
        return front && front->bundleID == "debian-xterm" && (frame = geometry.focusedWindowFrame(0, kTimeoutSec));
    }, 120.0)) << "xterm in front gave no frame";
    EXPECT_GT(frame->width, 1);
    EXPECT_GT(frame->height, 1);

    testing::X11RealClient editor({"gnome-text-editor", "--standalone"}, env);
    ASSERT_TRUE(editor.running());
    ASSERT_TRUE(pumpUntil([&] {
        const auto front = session->frontmostApplication();
        return front && front->bundleID == "org.gnome.TextEditor";
    }, 120.0)) << "the editor did not come to the front";
    // The editor's field has the focus; Xwayland's window is not in front and gives no frame.
    EXPECT_TRUE(pumpUntil([&] { return geometry.hasFocusedElement(kTimeoutSec); }, 120.0));
    EXPECT_EQ(geometry.focusedWindowFrame(0, kTimeoutSec), std::nullopt) << "a frame of a window that is not in front";

    // A session without Xwayland reads the caret the same way, and never a frame.
    platform::WaylandFocusGeometry waylandOnly(testing::connectedCaretReader(), nullptr, *session, nullptr);
    // Each question waits only as long as the preview may: a starved reader may miss some.
    EXPECT_TRUE(pumpUntil([&] { return waylandOnly.hasFocusedElement(kTimeoutSec); }, 120.0));
    EXPECT_EQ(waylandOnly.focusedWindowFrame(0, kTimeoutSec), std::nullopt);
}

}  // namespace
}  // namespace qor
