#include "platform/desktop/portal_global_shortcuts.h"

#include "platform/desktop/kde_global_accel.h"

#include "support/private_portal.h"
#include "support/real_servers.h"

#include <gtest/gtest.h>

#include <gio/gio.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace qor::platform {
namespace {

using testing::PrivatePortal;
using State = PortalGlobalShortcuts::State;
using Kind = MonitoredKeyEvent::Kind;

constexpr double kWaitSec = 60.0;

PortalShortcut combination(const char* trigger, std::uint16_t keyCode) {
    PortalShortcut shortcut;
    shortcut.description = "Push-to-Talk";
    shortcut.preferredTrigger = trigger;
    shortcut.press = {Kind::keyDown, keyCode, 0x40000 | 0x80000, false};
    shortcut.release = {Kind::keyUp, keyCode, 0, false};
    return shortcut;
}

class PortalGlobalShortcutsTest : public ::testing::Test {
protected:
    PortalGlobalShortcutsTest() {
        keys.addGlobalMonitor(KeyEventMask::keyDown | KeyEventMask::keyUp | KeyEventMask::flagsChanged,
                              [this](const MonitoredKeyEvent& event) { seen.push_back(event); });
    }

    /// Sends the backend's signal and waits until the monitors have it.
    void signal(PrivatePortal& portal, PortalGlobalShortcuts& shortcuts, const std::string& command) {
        const std::size_t before = shortcuts.signalsRead();
        ASSERT_TRUE(portal.command(command, command.substr(0, command.find(' ')) + "d"));
        ASSERT_TRUE(testing::pumpUntil([&] { return shortcuts.signalsRead() > before; }, kWaitSec));
        platform.pump();
    }

    // Before the platform: its last pump may still deliver a release to them.
    SimulatedKeyEventMonitors keys;
    std::vector<MonitoredKeyEvent> seen;
    testing::TestPlatform platform;
};

TEST_F(PortalGlobalShortcutsTest, TheBoundShortcutPressesAndReleasesForTheMonitors) {
    PrivatePortal portal;
    QOR_REQUIRE_SERVER(portal);
    std::atomic<int> settled{0};
    PortalGlobalShortcuts::Options options;
    options.busAddress = portal.address();
    options.onSettled = [&settled](bool bound) { settled = bound ? 1 : -1; };
    auto shortcuts = PortalGlobalShortcuts::start(keys, combination("CTRL+ALT+space", 49), options);
    ASSERT_EQ(shortcuts->waitUntilSettled(kWaitSec), State::bound);
    EXPECT_EQ(settled.load(), 1);
    ASSERT_TRUE(portal.waitForLine("gs-create"));
    const auto bound = portal.waitForLine("gs-bind");
    ASSERT_TRUE(bound);
    EXPECT_EQ(*bound, "gs-bind push-to-talk CTRL+ALT+space");
    EXPECT_EQ(shortcuts->triggerDescription(), "CTRL+ALT+space");

    signal(portal, *shortcuts, "activate push-to-talk");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, Kind::keyDown);
    EXPECT_EQ(seen[0].keyCode, 49);
    EXPECT_EQ(seen[0].modifierFlags, 0x40000u | 0x80000u);
    // Another shortcut of the session is not ours, and a second activation adds no press.
    ASSERT_TRUE(portal.command("activate something-else", "activated"));
    signal(portal, *shortcuts, "activate push-to-talk");
    signal(portal, *shortcuts, "deactivate push-to-talk");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].kind, Kind::keyUp);
    EXPECT_EQ(seen[1].keyCode, 49);
}

TEST_F(PortalGlobalShortcutsTest, ANewKeyBindsInANewSessionAndLetsAHeldShortcutGo) {
    PrivatePortal portal;
    QOR_REQUIRE_SERVER(portal);
    PortalGlobalShortcuts::Options options;
    options.busAddress = portal.address();
    auto shortcuts = PortalGlobalShortcuts::start(keys, combination("CTRL+ALT+space", 49), options);
    ASSERT_EQ(shortcuts->waitUntilSettled(kWaitSec), State::bound);
    signal(portal, *shortcuts, "activate push-to-talk");
    ASSERT_EQ(seen.size(), 1u);

    shortcuts->rebind(combination("CTRL+ALT+k", 40));
    ASSERT_TRUE(portal.waitForLine("session-closed"));
    const auto bound = portal.waitForLine("gs-bind");
    ASSERT_TRUE(bound);
    EXPECT_EQ(*bound, "gs-bind push-to-talk CTRL+ALT+k");
    ASSERT_EQ(shortcuts->waitUntilSettled(kWaitSec), State::bound);
    platform.pump();
    ASSERT_EQ(seen.size(), 2u) << "the held shortcut is let go";
    EXPECT_EQ(seen[1].kind, Kind::keyUp);
    EXPECT_EQ(seen[1].keyCode, 49);

    signal(portal, *shortcuts, "activate push-to-talk");
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].keyCode, 40);
    shortcuts.reset();
    platform.pump();
    ASSERT_EQ(seen.size(), 4u) << "going away lets the held shortcut go";
    EXPECT_EQ(seen[3].kind, Kind::keyUp);
}

// The desktop ends the session (the user took the shortcut away) while the key is held: the key
// is let go, so no take stays open, and the shortcut is no longer bound.
TEST_F(PortalGlobalShortcutsTest, ASessionTheDesktopEndsLetsAHeldShortcutGo) {
    PrivatePortal portal;
    QOR_REQUIRE_SERVER(portal);
    PortalGlobalShortcuts::Options options;
    options.busAddress = portal.address();
    auto shortcuts = PortalGlobalShortcuts::start(keys, combination("CTRL+ALT+space", 49), options);
    ASSERT_EQ(shortcuts->waitUntilSettled(kWaitSec), State::bound);
    signal(portal, *shortcuts, "activate push-to-talk");
    ASSERT_EQ(seen.size(), 1u);

    ASSERT_TRUE(portal.command("close-gs", "gs-closed"));
    ASSERT_TRUE(testing::pumpUntil([&] { return shortcuts->state() == State::unavailable; }, kWaitSec));
    platform.pump();
    ASSERT_EQ(seen.size(), 2u) << "the held shortcut is let go";
    EXPECT_EQ(seen[1].kind, Kind::keyUp);
    EXPECT_EQ(seen[1].keyCode, 49);
}

/// Another client of the session bus that sends the portal's Activated signal itself.
void impersonatePortal(const std::string& address, const std::string& session) {
    GDBusConnection* impostor = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    ASSERT_NE(impostor, nullptr);
    // The session's path names its owner: ".../session/1_7/qor2" belongs to ":1.7".
    const std::string prefix = "/org/freedesktop/portal/desktop/session/";
    std::string owner = session.substr(prefix.size(), session.find('/', prefix.size()) - prefix.size());
    std::replace(owner.begin(), owner.end(), '_', '.');
    owner = ":" + owner;
    for (const char* to : {static_cast<const char*>(nullptr), owner.c_str()}) {
        g_dbus_connection_emit_signal(impostor, to, "/org/freedesktop/portal/desktop", "org.freedesktop.portal.GlobalShortcuts",
                                      "Activated",
                                      g_variant_new("(ost@a{sv})", session.c_str(), "push-to-talk", guint64{1},
                                                    g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)),
                                      nullptr);
    }
    g_dbus_connection_flush_sync(impostor, nullptr, nullptr);
    g_dbus_connection_close_sync(impostor, nullptr, nullptr);
    g_object_unref(impostor);
}

TEST_F(PortalGlobalShortcutsTest, OnlyThePortalItselfActivatesTheShortcut) {
    PrivatePortal portal;
    QOR_REQUIRE_SERVER(portal);
    PortalGlobalShortcuts::Options options;
    options.busAddress = portal.address();
    auto shortcuts = PortalGlobalShortcuts::start(keys, combination("CTRL+ALT+space", 49), options);
    ASSERT_EQ(shortcuts->waitUntilSettled(kWaitSec), State::bound);
    const auto created = portal.waitForLine("gs-create ");
    ASSERT_TRUE(created);
    // Sent, and taken by the bus, before the portal's own: had ours heard them, they would come
    // first, since one bus hands a client its messages in order.
    impersonatePortal(portal.address(), created->substr(std::string("gs-create ").size()));
    signal(portal, *shortcuts, "activate push-to-talk");
    EXPECT_EQ(shortcuts->signalsRead(), 1u);
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(PortalGlobalShortcutsTest, WithoutTheShortcutsPortalNothingIsBound) {
    PrivatePortal portal({.shortcuts = false, .backendArguments = {}});
    QOR_REQUIRE_SERVER(portal);
    std::atomic<int> settled{0};
    PortalGlobalShortcuts::Options options;
    options.busAddress = portal.address();
    options.onSettled = [&settled](bool bound) { settled = bound ? 1 : -1; };
    auto shortcuts = PortalGlobalShortcuts::start(keys, combination("CTRL+ALT+space", 49), options);
    EXPECT_EQ(shortcuts->waitUntilSettled(kWaitSec), State::unavailable);
    EXPECT_EQ(settled.load(), -1);
    EXPECT_TRUE(shortcuts->triggerDescription().empty());
}

// KDE's own service names keys by Qt's key codes: the portal's trigger, turned into one, is
// the key KWin matches; a lone modifier (the default right Super) is no shortcut there, and a
// name not known binds nothing rather than another key.
TEST(KdeGlobalAccelTest, NamesTheTriggerAsKdeMatchesTheKey) {
    const struct {
        const char* trigger;
        int code;
    } cases[] = {
        {"F9", 0x01000038},
        {"CTRL+SHIFT+F9", 0x04000000 | 0x02000000 | 0x01000038},
        {"LOGO+a", 0x10000000 | 'A'},
        {"ALT+space", 0x08000000 | ' '},
        {"CTRL+ALT+Return", 0x04000000 | 0x08000000 | 0x01000004},
        {"SHIFT+bracketleft", 0x02000000 | '['},
        {"CTRL+7", 0x04000000 | '7'},
        {"Super_R", 0},
        {"Control_L", 0},
        {"HYPER+a", 0},
        {"CTRL+", 0},
        {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(KdeGlobalAccel::keyCode(c.trigger), c.code) << c.trigger;
}

}  // namespace
}  // namespace qor::platform
