/*
 * Checks push-to-talk over the desktop portal, first as plain conversions of a hotkey and then as
 * a running shell with a real dictation core. In the fixture a command to the private portal comes
 * back as a signal to the shortcuts object, which was given the key monitors; the shell hears the
 * key there and the core starts or stops listening. launchWith() builds the core, the delegate and
 * the shortcuts in that order, and the helpers shortcut() and listening() need it to have run.
 * Each hotkey enters through the saved settings, as it would at a normal start.
 */
#include "app/ptt_key_handling.h"
#include "app/ptt_portal_shortcut.h"
#include "dictation/coordinator.h"
#include "platform/desktop/portal_global_shortcuts.h"
#include "settings/settings.h"
#include "shell_test_support.h"
#include "support/private_portal.h"
#include "support/real_servers.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qor {
namespace {

using testing::pumpUntil;

// An upper limit for each wait on the portal, not a pause: the waits end as soon as their
// condition holds.
constexpr double kWaitSec = 60.0;

TEST(PTTPortalShortcutTest, NamesTheKeyAsTheDesktopPortalTakesIt) {
    struct Case {
        const char* name;
        PTTHotkey hotkey;
        const char* trigger;
    };
    // A hotkey is written as key code, modifiers, modifier only. A modifier alone gives the key's
    // own name with its side, while a combination gives side-less modifier names and then the key.
    // The flags are ORed together, so the order of the names comes from trigger() itself: Command
    // with Shift gives SHIFT before LOGO.
    const Case cases[] = {
        {"the default right Super alone", {54, 0, true}, "Super_R"},
        {"left Control alone", {59, 0, true}, "Control_L"},
        {"Control and Alt with Space", {49, PTTHotkey::kControlFlag | PTTHotkey::kOptionFlag, false}, "CTRL+ALT+space"},
        {"Super with Shift and a letter", {40, PTTHotkey::kCommandFlag | PTTHotkey::kShiftFlag, false}, "SHIFT+LOGO+k"},
        {"a function key", {96, PTTHotkey::kOptionFlag, false}, "ALT+F5"},
        {"Fn has no name there", {63, 0, true}, ""},
        {"a code of no key", {200, PTTHotkey::kControlFlag, false}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PTTPortalShortcut::trigger(c.hotkey), c.trigger);
    }
}

TEST(PTTPortalShortcutTest, ItsPressAndReleaseAreTheKeysOwnEdgesForPushToTalk) {
    struct Case {
        const char* name;
        PTTHotkey hotkey;
    };
    const Case cases[] = {
        {"right Super alone", {54, 0, true}},
        {"left Shift alone", {56, 0, true}},
        {"right Control alone", {62, 0, true}},
        {"Fn alone", {63, 0, true}},
        {"Control-Alt-Space", {49, PTTHotkey::kControlFlag | PTTHotkey::kOptionFlag, false}},
        {"Super-K", {40, PTTHotkey::kCommandFlag, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The shortcut carries a made-up press and release event for its hotkey. Feeding both back
        // to PTTKeys::edge() for the same hotkey must give down and up, also for Fn, which has no
        // trigger name.
        const platform::PortalShortcut shortcut = PTTPortalShortcut::forHotkey(c.hotkey);
        EXPECT_EQ(PTTKeys::edge(c.hotkey, shortcut.press), PTTEdge::down);
        EXPECT_EQ(PTTKeys::edge(c.hotkey, shortcut.release), PTTEdge::up);
        // The id is the same for every hotkey, and the fixture's portal commands address the
        // shortcut by this very text.
        EXPECT_EQ(shortcut.id, "push-to-talk");
        EXPECT_FALSE(shortcut.description.empty());
    }
}

/// The shell's own push-to-talk wiring over a real dictation core, fed by the desktop's global
/// shortcut through the real portal frontend and our test backend.
class PortalPushToTalkTest : public testing::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        QOR_REQUIRE_SERVER(portal);
        // The microphone stays unasked, so the core never opens a device: the key alone counts.
        mic.setStatus(platform::MicAuthorizationStatus::denied);
    }

    // Takes things down in the reverse order of launchWith(): the delegate was built on *realCore,
    // so it goes first, and pump() runs what is still queued before the core is released.
    // Resetting an empty pointer does nothing, so this also works after a test that has already
    // cleared them.
    void TearDown() override {
        shortcuts.reset();
        delegate.reset();
        pump();
        realCore.reset();
        pump();
        ShellTest::TearDown();
    }

    // The settings must be saved before the core is created, since the hotkey bound below is the
    // one the core then reports.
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
        // Has to follow applicationDidFinishLaunching(), because it wraps the status handler that
        // is set by then.
        countListenings();
        // As the application wires it: the saved key is bound, and bound anew when it changes.
        platform::PortalGlobalShortcuts::Options portalOptions;
        portalOptions.busAddress = portal.address();
        shortcuts = platform::PortalGlobalShortcuts::start(keys, PTTPortalShortcut::forHotkey(realCore->pttHotkey()),
                                                           portalOptions);
        // Registered after start(), since the callback dereferences shortcuts.
        realCore->setOnPTTHotkeyChanged([this](const PTTHotkey& key) {
            shortcuts->rebind(PTTPortalShortcut::forHotkey(key));
        });
        ASSERT_EQ(shortcuts->waitUntilSettled(kWaitSec), platform::PortalGlobalShortcuts::State::bound);
        pump();
    }

    /// The desktop's Activated or Deactivated for our shortcut, once the shell has it.
    void shortcut(bool activated) {
        // Read before the command is sent, so that a signal arriving at once still raises the
        // count above it.
        const std::size_t before = shortcuts->signalsRead();
        const std::string verb = activated ? "activate" : "deactivate";
        // The reply is the verb with a d added: "activate push-to-talk" must be answered by
        // "activated".
        ASSERT_TRUE(portal.command(verb + " push-to-talk", verb + "d"));
        ASSERT_TRUE(pumpUntil([&] { return shortcuts->signalsRead() > before; }, kWaitSec));
        pump();
    }
    // Reads the ear animation of the delegate, so a true result covers the whole way from the
    // portal signal to what the user sees.
    bool listening() const { return delegate->isEarAnimating(); }
    /// How many times the core has started listening (each key press that reached it).
    long takesStarted() const { return *listenings; }

    testing::PrivatePortal portal;
    /// Counts the core's turns to listening, then shows them as the delegate would.
    void countListenings() {
        Coordinator& coordinator = *realCore;
        // The capture initialisers run before the assignment, so shown keeps the earlier handler
        // and the wrapper can pass each status on to it. The counter is captured as a shared
        // pointer by value, so it stays alive as long as the handler does.
        coordinator.onStatus = [shown = coordinator.onStatus.get(), count = listenings](AppStatus status) {
            if (status == AppStatus::listening) ++*count;
            if (shown) shown(status);
        };
    }

    std::shared_ptr<Coordinator> realCore;
    std::shared_ptr<long> listenings = std::make_shared<long>(0);
    std::unique_ptr<platform::PortalGlobalShortcuts> shortcuts;
};

TEST_F(PortalPushToTalkTest, TheDesktopsShortcutStartsAndStopsATake) {
    struct Case {
        const char* name;
        PTTHotkey hotkey;
        const char* bound;
    };
    const Case cases[] = {
        {"the right Super key alone", {54, 0, true}, "gs-bind push-to-talk Super_R"},
        {"Control-Alt-Space", {49, PTTHotkey::kControlFlag | PTTHotkey::kOptionFlag, false},
         "gs-bind push-to-talk CTRL+ALT+space"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        launchWith("button", c.hotkey);
        const auto bound = portal.waitForLine("gs-bind");
        ASSERT_TRUE(bound);
        EXPECT_EQ(*bound, c.bound);
        // The counter goes on across launches in the same test, so each case compares with its own
        // starting value: the second case begins at 1 and ends at 2.
        const long before = takesStarted();
        ASSERT_FALSE(listening());
        shortcut(true);
        EXPECT_TRUE(listening());
        EXPECT_EQ(takesStarted(), before + 1);
        shortcut(false);
        EXPECT_FALSE(listening());
        // The same order as in TearDown, so that the next case launches with nothing left of this
        // one.
        shortcuts.reset();
        delegate.reset();
        pump();
        realCore.reset();
        pump();
    }
}

TEST_F(PortalPushToTalkTest, AnotherTriggerIgnoresTheShortcut) {
    // The key is bound at the desktop even with this trigger, as launchWith() waits for the bound
    // state. It is therefore the shell that must drop the press, not the portal.
    launchWith("always", PTTHotkey{54, 0, true});
    shortcut(true);
    EXPECT_FALSE(listening());
    EXPECT_EQ(takesStarted(), 0);
    shortcut(false);
}

TEST_F(PortalPushToTalkTest, ARecordedKeyIsBoundAtTheDesktop) {
    launchWith("button", PTTHotkey{54, 0, true});
    ASSERT_TRUE(portal.waitForLine("gs-bind push-to-talk Super_R"));
    // Runs the callback set in launchWith(), which rebinds. The portal must first report the old
    // session closed and then a new bind.
    realCore->setPTTHotkey(PTTHotkey{40, PTTHotkey::kControlFlag | PTTHotkey::kOptionFlag, false});
    ASSERT_TRUE(portal.waitForLine("session-closed"));
    // waitForLine() moves past lines it has already returned; otherwise this would yield the first
    // bind to Super_R again.
    const auto bound = portal.waitForLine("gs-bind");
    ASSERT_TRUE(bound);
    EXPECT_EQ(*bound, "gs-bind push-to-talk CTRL+ALT+k");
    // The new bind must have settled before the desktop's signal can be tried with it.
    ASSERT_EQ(shortcuts->waitUntilSettled(kWaitSec), platform::PortalGlobalShortcuts::State::bound);
    shortcut(true);
    EXPECT_TRUE(listening());
    shortcut(false);
    EXPECT_FALSE(listening());
}

}  // namespace
}  // namespace qor
