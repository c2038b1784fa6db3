// The front application on a Wayland compositor without foreign toplevels (GNOME's mutter):
// the window the accessibility bus marks active, followed by the front-application tracker and
// read by the identity tables.
#include "output/excluded_app_gate.h"
#include "output/frontmost_app.h"
#include "output/target_policy.h"

#include "platform/desktop/atspi_caret.h"
#include "platform/desktop/simulated_desktop.h"
#include "platform/desktop/wayland_desktop.h"
#include "support/desktop_session.h"
#include "support/real_servers.h"
#include "support/test_platform.h"
#include "support/wayland_servers.h"
#include "support/x11_real_clients.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace qor {
namespace {

using testing::pumpUntil;

class WaylandFrontApplicationTest : public testing::PlatformTest {
protected:
    platform::SimulatedDesktop fallback;
    testing::TempDir files;
};

TEST_F(WaylandFrontApplicationTest, WithoutForeignToplevelsTheActiveWindowOnTheAccessibilityBusIsInFront) {
    testing::PrivateAccessibilityBus bus;
    QOR_REQUIRE_SERVER(bus);
    testing::PrivateMutterServer mutter(bus.sessionAddress());
    QOR_REQUIRE_SERVER(mutter);
    std::unique_ptr<platform::WaylandDesktop> desktop =
        platform::WaylandDesktop::open(fallback, mutter.socket().c_str(), nullptr, platform::AtspiCaret::connect());
    ASSERT_NE(desktop, nullptr);
    ASSERT_FALSE(desktop->offers().foreignToplevels);
    // The base desktop names an application of its own: the bus's answer must win over it.
    fallback.launch("org.example.XwaylandWindow");

    FrontmostApp tracker(desktop.get());
    tracker.start();
    const std::vector<std::string> excluded = {"org.gnome.TextEditor"};
    const std::map<std::string, bool> overrides = {{"org.xfce.mousepad", true}};
    auto inFront = [&](const std::string& id, pid_t pid) {
        return pumpUntil([&] {
            const auto front = desktop->frontmostApplication();
            return front && front->bundleID == id && front->pid == pid && tracker.bundleID() == id;
        }, 120.0);
    };

    std::vector<std::string> env = mutter.clientEnvironment();
    env.push_back("HOME=" + files.path().string());
    testing::X11RealClient editor({"gnome-text-editor", "--standalone"}, env);
    ASSERT_TRUE(editor.running());
    ASSERT_TRUE(inFront("org.gnome.TextEditor", editor.pid())) << "the editor's window never became active";
    EXPECT_EQ(desktop->frontmostApplication()->localizedName, "Text Editor");
    EXPECT_TRUE(ExcludedAppGate::isDictationBlocked(tracker.bundleID(), excluded));
    EXPECT_EQ(TargetPolicy::effectiveDelay(1.0, tracker.bundleID(), overrides).reason, TargetPolicy::Reason::document);

    {
        // A second application takes the focus, and gives it back when it closes.
        testing::X11RealClient mousepad({"mousepad", "--disable-server"}, env);
        ASSERT_TRUE(mousepad.running());
        ASSERT_TRUE(inFront("org.xfce.mousepad", mousepad.pid())) << "mousepad's window never became active";
        EXPECT_FALSE(ExcludedAppGate::isDictationBlocked(tracker.bundleID(), excluded));
        const auto delay = TargetPolicy::effectiveDelay(1.0, tracker.bundleID(), overrides);
        EXPECT_EQ(delay.reason, TargetPolicy::Reason::userOn);
        EXPECT_EQ(delay.delay, 1.0);
    }
    EXPECT_TRUE(inFront("org.gnome.TextEditor", editor.pid())) << "the editor did not come back to the front";
    EXPECT_TRUE(ExcludedAppGate::isDictationBlocked(tracker.bundleID(), excluded));
}

}  // namespace
}  // namespace qor
