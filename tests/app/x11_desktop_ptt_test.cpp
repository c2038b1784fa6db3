#include "dictation/coordinator.h"
#include "output/text_typer.h"
#include "platform/desktop/simulated_desktop.h"
#include "platform/desktop/x11_desktop.h"
#include "platform/desktop/x11_key_tap.h"
#include "settings/settings.h"
#include "shell_test_support.h"
#include "support/desktop_session.h"
#include "support/real_servers.h"
#include "support/x11_test_peers.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <X11/keysym.h>

namespace qor {
namespace {

using testing::pumpUntil;

/// The shell's own push-to-talk wiring over a real dictation core, fed by the key tap on a
/// private Xvfb while another application's window has the focus.
class X11DesktopPushToTalkTest : public testing::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        QOR_REQUIRE_SERVER(xserver);
        // The microphone stays unasked, so the core never opens a device: the key alone counts.
        mic.setStatus(platform::MicAuthorizationStatus::denied);
        editor = std::make_unique<testing::X11TextWindow>(xserver.displayName(), "gedit", "Gedit", 4242);
        ASSERT_TRUE(editor->ok());
        editor->activate();
        tap = platform::X11KeyTap::start(keys, xserver.displayName().c_str());
        ASSERT_NE(tap, nullptr);
    }

    void TearDown() override {
        tap.reset();
        delegate.reset();
        pump();
        realCore.reset();
        pump();
        ShellTest::TearDown();
    }

    void launchWith(const std::string& trigger, PTTHotkey hotkey) {
        Settings settings;
        settings.inputTrigger = trigger;
        settings.pttKeyCode = hotkey.keyCode;
        settings.pttModifiers = hotkey.modifiers;
        settings.pttModifierOnly = hotkey.isModifierOnly;
        ASSERT_TRUE(settings.save());
        Coordinator::Services services;
        services.dispatcher.frontmost = &front;
        services.ghostRingURL = home() / "ghost-ring.json";
        realCore = Coordinator::create(std::nullopt, services);
        delegate = std::make_unique<AppDelegate>(*realCore, options);
        delegate->setImagesForTesting(solidImage(QColor(0x7C, 0x5C, 0xFF)), animationFrames());
        delegate->applicationDidFinishLaunching();
        countListenings();
        pump();
    }

    void key(unsigned long keysym, bool down) {
        // The keys the typer faked may still be on their way to the tap: counted as read,
        // they would pass for this one.
        ASSERT_TRUE(pumpUntil([&] { return tap->ownKeysInFlight() == 0; })) << tap->ownKeysInFlight();
        const std::size_t before = tap->keysRead();
        ASSERT_TRUE(testing::pressKey(xserver.displayName(), keysym, down));
        ASSERT_TRUE(pumpUntil([&] { return tap->keysRead() > before; }));
        pump();
    }
    bool listening() const { return delegate->isEarAnimating(); }
    /// How many takes the dictation key has started so far.
    /// How many times the core has started listening (each key press that reached it).
    long takesStarted() const { return *listenings; }

    testing::PrivateXServer xserver;
    std::unique_ptr<testing::X11TextWindow> editor;
    /// Counts the core's turns to listening, then shows them as the delegate would.
    void countListenings() {
        Coordinator& coordinator = *realCore;
        coordinator.onStatus = [shown = coordinator.onStatus.get(), count = listenings](AppStatus status) {
            if (status == AppStatus::listening) ++*count;
            if (shown) shown(status);
        };
    }

    std::shared_ptr<Coordinator> realCore;
    std::shared_ptr<long> listenings = std::make_shared<long>(0);
    std::unique_ptr<platform::X11KeyTap> tap;
};

TEST_F(X11DesktopPushToTalkTest, TheRightSuperKeyInAnotherApplicationStartsAndStopsATake) {
    launchWith("button", PTTHotkey{54, 0, true});
    ASSERT_FALSE(listening());
    key(XK_Super_R, true);
    EXPECT_TRUE(listening());
    EXPECT_EQ(takesStarted(), 1);
    key(XK_Super_R, false);
    EXPECT_FALSE(listening());
    // Its left twin is another key.
    key(XK_Super_L, true);
    EXPECT_FALSE(listening());
    key(XK_Super_L, false);
}

TEST_F(X11DesktopPushToTalkTest, ACombinationStartsWithItsModifierAndEndsWithItsKey) {
    launchWith("button", PTTHotkey{49, PTTHotkey::kOptionFlag, false});
    key(XK_space, true);
    key(XK_space, false);
    EXPECT_FALSE(listening()) << "Space alone is typing";
    key(XK_Alt_L, true);
    key(XK_space, true);
    EXPECT_TRUE(listening());
    key(XK_Alt_L, false);
    EXPECT_TRUE(listening());
    key(XK_space, false);
    EXPECT_FALSE(listening());
}

TEST_F(X11DesktopPushToTalkTest, AnotherTriggerIgnoresTheKey) {
    launchWith("always", PTTHotkey{54, 0, true});
    key(XK_Super_R, true);
    EXPECT_FALSE(listening());
    key(XK_Super_R, false);
}

/// A dictation key, and the keys the user presses for it from another XTest client.
struct Binding {
    const char* name;
    PTTHotkey hotkey;
    std::vector<unsigned long> userKeys;
};
void PrintTo(const Binding& binding, std::ostream* out) { *out << binding.name; }

/// The application's own typer on the X11 desktop (which fakes Shift for capitals and Control
/// for the paste through XTest) while the dictation key is one of those keys.
class X11DesktopPushToTalkTypingTest : public X11DesktopPushToTalkTest,
                                       public ::testing::WithParamInterface<Binding> {
protected:
    void SetUp() override {
        X11DesktopPushToTalkTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        x11 = platform::X11Desktop::open(fallback, xserver.displayName().c_str());
        ASSERT_NE(x11, nullptr);
        platform::Desktop::install(x11.get());
    }

    void TearDown() override {
        typer.reset();
        pump();
        X11DesktopPushToTalkTest::TearDown();
    }

    platform::SimulatedDesktop fallback;
    std::unique_ptr<platform::X11Desktop> x11;
    std::shared_ptr<TextTyper> typer = TextTyper::create();
};

TEST_P(X11DesktopPushToTalkTypingTest, TheAppsOwnCapitalsAndPastesStartNoTakeButTheUsersKeyDoes) {
    launchWith("button", GetParam().hotkey);
    typer->typeIncremental("Hello World");
    for (int i = 0; i < 10; ++i) advance(TextTyper::keySpacing);
    ASSERT_TRUE(pumpUntil([&] { return editor->text() == "Hello World"; })) << editor->text();
    typer->type(" Pasted Text");
    pump();
    advance(TextTyper::pasteLeadIn + 0.001);
    advance(TextTyper::commandVHold);
    ASSERT_TRUE(pumpUntil([&] { return editor->text() == "Hello World Pasted Text"; })) << editor->text();
    EXPECT_EQ(editor->pastes(), std::vector<std::string>{"ctrl"});
    advance(TextTyper::restoreDelay + 0.01);

    const std::vector<unsigned long>& keys = GetParam().userKeys;
    for (const unsigned long k : keys) key(k, true);
    EXPECT_TRUE(listening());
    EXPECT_EQ(takesStarted(), 1) << "a faked key started a take of its own";
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) key(*it, false);
    EXPECT_FALSE(listening());
}

INSTANTIATE_TEST_SUITE_P(
    X11Desktop, X11DesktopPushToTalkTypingTest,
    ::testing::Values(Binding{"LeftShiftAlone", PTTHotkey{56, 0, true}, {XK_Shift_L}},
                      Binding{"LeftControlAlone", PTTHotkey{59, 0, true}, {XK_Control_L}},
                      Binding{"ControlV", PTTHotkey{9, PTTHotkey::kControlFlag, false}, {XK_Control_L, XK_v}}),
    [](const ::testing::TestParamInfo<Binding>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qor
