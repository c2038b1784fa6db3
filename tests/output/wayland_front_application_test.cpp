// The front application on a Wayland compositor without foreign toplevels (GNOME's mutter,
// KDE's KWin): the window the accessibility bus marks active, followed by the front-application
// tracker and read by the identity tables.
#include "output/excluded_app_gate.h"
#include "output/frontmost_app.h"
#include "output/target_policy.h"

#include "platform/desktop/atspi_caret.h"
#include "platform/desktop/simulated_desktop.h"
#include "platform/desktop/wayland_desktop.h"
#include "platform/log/log_sink.h"
#include "support/caret_reader.h"
#include "support/desktop_session.h"
#include "support/process_handle.h"
#include "support/real_servers.h"
#include "support/test_platform.h"
#include "support/wayland_servers.h"
#include "support/x11_real_clients.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor {
namespace {

using testing::pumpUntil;

class WaylandFrontApplicationTest : public testing::PlatformTest {
protected:
    /// Follows the active window of GTK applications on `compositor` (bus `bus`): the
    /// desktop's front application and the tracker's. Returns the desktop, for what the
    /// compositor offers besides.
    template <class Compositor>
    std::unique_ptr<platform::WaylandDesktop> expectTheActiveWindowInFront(const Compositor& compositor) {
        std::unique_ptr<platform::WaylandDesktop> desktop =
            platform::WaylandDesktop::open(fallback, compositor.socket().c_str(), nullptr, testing::connectedCaretReader());
        EXPECT_NE(desktop, nullptr);
        if (!desktop) return nullptr;
        EXPECT_FALSE(desktop->offers().foreignToplevels);
        // Its own reader follows the bus from its first answer on.
        EXPECT_TRUE(pumpUntil([&] { return desktop->frontFromAccessibilityBus(); }, 120.0));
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

        std::vector<std::string> env = compositor.clientEnvironment();
        env.push_back("HOME=" + files.path().string());
        testing::X11RealClient editor({"gnome-text-editor", "--standalone"}, env);
        EXPECT_TRUE(editor.running());
        EXPECT_TRUE(inFront("org.gnome.TextEditor", editor.pid())) << "the editor's window never became active";
        if (const auto front = desktop->frontmostApplication()) EXPECT_EQ(front->localizedName, "Text Editor");
        EXPECT_TRUE(ExcludedAppGate::isDictationBlocked(tracker.bundleID(), excluded));
        EXPECT_EQ(TargetPolicy::effectiveDelay(1.0, tracker.bundleID(), overrides).reason, TargetPolicy::Reason::document);

        {
            // A second application takes the focus, and gives it back when it closes.
            testing::X11RealClient mousepad({"mousepad", "--disable-server"}, env);
            EXPECT_TRUE(mousepad.running());
            EXPECT_TRUE(inFront("org.xfce.mousepad", mousepad.pid())) << "mousepad's window never became active";
            EXPECT_FALSE(ExcludedAppGate::isDictationBlocked(tracker.bundleID(), excluded));
            const auto delay = TargetPolicy::effectiveDelay(1.0, tracker.bundleID(), overrides);
            EXPECT_EQ(delay.reason, TargetPolicy::Reason::userOn);
            EXPECT_EQ(delay.delay, 1.0);
        }
        EXPECT_TRUE(inFront("org.gnome.TextEditor", editor.pid())) << "the editor did not come back to the front";
        EXPECT_TRUE(ExcludedAppGate::isDictationBlocked(tracker.bundleID(), excluded));
        return desktop;
    }

    platform::SimulatedDesktop fallback;
    testing::TempDir files;
};

TEST_F(WaylandFrontApplicationTest, OnGnomeTheActiveWindowOnTheAccessibilityBusIsInFront) {
    testing::PrivateAccessibilityBus bus;
    QOR_REQUIRE_SERVER(bus);
    testing::PrivateMutterServer mutter(bus.sessionAddress());
    QOR_REQUIRE_SERVER(mutter);
    expectTheActiveWindowInFront(mutter);
}

TEST_F(WaylandFrontApplicationTest, OnKdeTheActiveWindowOnTheAccessibilityBusIsInFrontAndTheClipboardIsDataControls) {
    testing::PrivateAccessibilityBus bus;
    QOR_REQUIRE_SERVER(bus);
    testing::PrivateKwinServer kwin(bus.sessionAddress());
    QOR_REQUIRE_SERVER(kwin);
    const std::unique_ptr<platform::WaylandDesktop> desktop = expectTheActiveWindowInFront(kwin);
    ASSERT_NE(desktop, nullptr);
    // KWin types through the remote-desktop portal only, and offers wlroots' data control.
    const platform::WaylandOffers offers = desktop->offers();
    EXPECT_FALSE(offers.virtualKeyboard);
    EXPECT_EQ(offers.dataControlManager, "zwlr_data_control_manager_v1");
    EXPECT_EQ(desktop->keyboardDescription(), "없음");
    EXPECT_FALSE(desktop->canType());
    ASSERT_TRUE(desktop->setString("dictated 한글"));
    std::vector<std::string> paste = {"env"};
    const std::vector<std::string> env = kwin.clientEnvironment();
    paste.insert(paste.end(), env.begin(), env.end());
    paste.insert(paste.end(), {"wl-paste", "--no-newline", "--type", "text/plain;charset=utf-8"});
    EXPECT_EQ(testing::runProgram(paste), "dictated 한글");
    // Applications paste from it: the text goes with Control-V, not as typed keys.
    EXPECT_EQ(desktop->frontPasteKey(), platform::PasteKey::controlV);
}

// The bus's reader starts beside the desktop's opening and is not waited for. Until it answers,
// and for good when it never does, the base desktop tells the front application: a session
// whose bus is silent must not lose its front application to the bus.
std::mutex loggedLock;
std::string loggedLines;
void keepLine(std::string_view line) {
    std::lock_guard guard(loggedLock);
    loggedLines.append(line).push_back('\n');
}
bool logged(const std::string& text) {
    std::lock_guard guard(loggedLock);
    return loggedLines.find(text) != std::string::npos;
}

TEST(WaylandFrontBeforeTheBusAnswersTest, TheBaseDesktopTellsTheFrontApplicationUntilTheBusAnswersAndWhenItNeverDoes) {
    testing::PrivateWestonServer weston;  // no foreign toplevels
    QOR_REQUIRE_SERVER(weston);
    testing::TempDir scratch;
    testing::SilentAccessibilityBus bus(scratch.path() / "silent-bus");
    ASSERT_TRUE(bus.listening());
    (void)platform::setLogSink(&keepLine);
    platform::SimulatedDesktop base;
    std::unique_ptr<platform::WaylandDesktop> desktop =
        platform::WaylandDesktop::open(base, weston.socket().c_str(), nullptr, platform::AtspiCaret::connect());
    ASSERT_NE(desktop, nullptr);
    EXPECT_FALSE(desktop->offers().foreignToplevels);
    EXPECT_FALSE(desktop->frontFromAccessibilityBus()) << "the bus was taken for the front before it answered";

    std::vector<std::string> told;
    const auto observer = desktop->addActivationObserver([&told](const std::optional<platform::RunningApplication>& app) {
        told.push_back(app && app->bundleID ? *app->bundleID : "");
    });
    auto inFront = [&](const std::string& id) {
        return pumpUntil([&] {
            const auto front = desktop->frontmostApplication();
            return front && front->bundleID == id && !told.empty() && told.back() == id;
        }, 120.0);
    };
    base.launch("org.example.Before");
    EXPECT_TRUE(inFront("org.example.Before")) << "the base's front application did not stand while the bus was awaited";
    EXPECT_TRUE(pumpUntil([] { return logged("AT-SPI: 접근성 버스가 제때 답하지 않음"); }, 120.0));
    base.launch("org.example.After");
    EXPECT_TRUE(inFront("org.example.After")) << "the base's front application did not stand once the bus had not answered";
    EXPECT_FALSE(desktop->frontFromAccessibilityBus());
    EXPECT_FALSE(logged("Wayland 앞 앱 — 접근성 버스"));
    desktop->removeActivationObserver(observer);
    desktop.reset();
    (void)platform::setLogSink(nullptr);
}

// On a busy machine an application may not answer the bus within the reader's bound. That is
// no change of the front: the application that was active stays in front, and no activation
// is told (each one would count as the user going elsewhere, and the next take would not go on
// from the last one with its blank). Here the editor is held stopped, as a starved one is,
// until the reader has looked at it and found no answer.
TEST_F(WaylandFrontApplicationTest, OnGnomeAnApplicationTooBusyToAnswerTheBusStaysInFront) {
    testing::PrivateAccessibilityBus bus;
    QOR_REQUIRE_SERVER(bus);
    testing::PrivateMutterServer mutter(bus.sessionAddress());
    QOR_REQUIRE_SERVER(mutter);
    (void)platform::setLogSink(&keepLine);
    std::unique_ptr<platform::WaylandDesktop> desktop =
        platform::WaylandDesktop::open(fallback, mutter.socket().c_str(), nullptr, testing::connectedCaretReader());
    ASSERT_NE(desktop, nullptr);
    std::vector<std::string> told;
    const auto observer = desktop->addActivationObserver([&told](const std::optional<platform::RunningApplication>& app) {
        told.push_back(app && app->bundleID ? *app->bundleID : "(none)");
    });
    std::vector<std::string> env = mutter.clientEnvironment();
    env.push_back("HOME=" + files.path().string());
    testing::X11RealClient editor({"gnome-text-editor", "--standalone"}, env);
    ASSERT_TRUE(editor.running());
    auto editorInFront = [&] {
        return pumpUntil([&] { return !told.empty() && told.back() == "org.gnome.TextEditor"; }, 120.0);
    };
    ASSERT_TRUE(editorInFront()) << "the editor's window never became active";

    // A starting editor's window may still lose and regain its active state on its own on a busy
    // machine, which the watch rightly tells; such a try is taken again once the editor is back
    // in front. Where a stopped editor reads as no window, every try tells it.
    constexpr int kTries = 3;
    bool stayedInFront = false;
    std::string lastTry;
    for (int attempt = 0; attempt < kTries && !stayedInFront; ++attempt) {
        if (attempt > 0) ASSERT_TRUE(editorInFront()) << "the editor did not come back in front";
        told.clear();
        {
            std::lock_guard guard(loggedLock);
            loggedLines.clear();
        }
        const testing::ProcessHandle held(editor.pid());
        ASSERT_TRUE(held.stop());
        // The reader looks again at its wait's end (or at any window's event) and finds no answer.
        const bool lookedAtAndUnanswered = pumpUntil(
            [&] { return !told.empty() || logged("AT-SPI: 접근성 버스의 앱이 제때 답하지 않아 활성 창을 모름"); }, 120.0);
        EXPECT_TRUE(held.resume());
        ASSERT_TRUE(lookedAtAndUnanswered) << "the reader never looked while the editor was stopped";
        stayedInFront = told.empty();
        std::lock_guard guard(loggedLock);
        lastTry = loggedLines;
        for (const std::string& app : told) lastTry += "told: " + app + "\n";
    }
    EXPECT_TRUE(stayedInFront) << "a busy editor was taken for one that left the front, in every try\n" << lastTry;
    const auto front = desktop->frontmostApplication();
    EXPECT_TRUE(front && front->bundleID == "org.gnome.TextEditor" && front->pid == editor.pid());
    desktop->removeActivationObserver(observer);
    desktop.reset();
    (void)platform::setLogSink(nullptr);
    std::lock_guard guard(loggedLock);
    loggedLines.clear();
}

}  // namespace
}  // namespace qor
