#include "platform/desktop/x11_key_tap.h"

#include "platform/desktop/simulated_desktop.h"
#include "platform/desktop/x11_desktop.h"
#include "platform/desktop/x11_synthetic_keys.h"
#include "platform/log/log_sink.h"
#include "support/desktop_session.h"
#include "support/real_servers.h"
#include "support/test_platform.h"
#include "support/x11_test_peers.h"

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <unistd.h>

#include <mutex>

#include <X11/keysym.h>

namespace qor::platform {
namespace {

using Kind = MonitoredKeyEvent::Kind;
using testing::pumpUntil;

std::mutex sunkLock;
std::vector<std::string> sunk;  // the tap logs from its own thread
void recordingSink(std::string_view message) {
    std::lock_guard guard(sunkLock);
    sunk.emplace_back(message);
}
bool logged(std::string_view fragment) {
    std::lock_guard guard(sunkLock);
    for (const std::string& line : sunk)
        if (line.find(fragment) != std::string::npos) return true;
    return false;
}

std::string describe(const MonitoredKeyEvent& e) {
    const char* kind = e.kind == Kind::keyDown ? "down" : e.kind == Kind::keyUp ? "up" : "flags";
    return std::string(kind) + " " + std::to_string(e.keyCode) + " 0x" + fmt::format("{:x}", e.modifierFlags) +
           (e.isARepeat ? " repeat" : "");
}

/// A private Xvfb, the key tap on it feeding a global monitor, and another application's
/// window with the focus.
class X11DesktopKeyTapTest : public testing::PlatformTest {
protected:
    void SetUp() override {
        QOR_REQUIRE_SERVER(xserver);
        constexpr std::uint64_t all = KeyEventMask::keyDown | KeyEventMask::keyUp | KeyEventMask::flagsChanged;
        monitors.addGlobalMonitor(all, [this](const MonitoredKeyEvent& event) { seen.push_back(describe(event)); });
        tap = X11KeyTap::start(monitors, xserver.displayName().c_str());
        ASSERT_NE(tap, nullptr);
        editor = std::make_unique<testing::X11TextWindow>(xserver.displayName(), "gedit", "Gedit", 4242);
        ASSERT_TRUE(editor->ok());
        editor->activate();
    }

    void key(unsigned long keysym, bool down) { ASSERT_TRUE(testing::pressKey(xserver.displayName(), keysym, down)); }
    bool seenCount(std::size_t n) {
        return pumpUntil([&] { return seen.size() >= n; });
    }

    testing::PrivateXServer xserver;
    SimulatedKeyEventMonitors monitors;
    std::vector<std::string> seen;
    std::unique_ptr<testing::X11TextWindow> editor;
    std::unique_ptr<X11KeyTap> tap;  // last: stops first
};

TEST_F(X11DesktopKeyTapTest, KeysPressedInAnotherApplicationReachTheGlobalMonitors) {
    struct Press {
        unsigned long keysym;
        bool down;
    };
    const std::vector<Press> presses = {
        {XK_Super_R, true}, {XK_Super_R, false},                     // the right Command key alone
        {XK_Super_L, true}, {XK_Super_L, false},                     // its left twin
        {XK_Alt_L, true},   {XK_space, true}, {XK_space, true},      // Option+Space, held
        {XK_Alt_L, false},  {XK_space, false},                       // Option let go first
    };
    const std::vector<std::string> expected = {
        "flags 54 0x100010", "flags 54 0x0", "flags 55 0x100008", "flags 55 0x0", "flags 58 0x80020",
        "down 49 0x80020",   "down 49 0x80020 repeat", "flags 58 0x0", "up 49 0x0",
    };
    for (const Press& p : presses) key(p.keysym, p.down);
    ASSERT_TRUE(seenCount(expected.size())) << ::testing::PrintToString(seen);
    EXPECT_EQ(seen, expected);
}

TEST_F(X11DesktopKeyTapTest, NothingIsGrabbedSoTheFocusedApplicationStillGetsItsKeys) {
    key(XK_x, true);
    key(XK_x, false);
    ASSERT_TRUE(seenCount(2));
    EXPECT_EQ(seen, (std::vector<std::string>{"down 7 0x0", "up 7 0x0"}));
    EXPECT_TRUE(pumpUntil([&] { return editor->text() == "x"; })) << editor->text();
}

TEST_F(X11DesktopKeyTapTest, AKeymapChangedByAnotherClientIsFollowed) {
    // Another layout puts q where x was.
    ASSERT_TRUE(testing::remapKey(xserver.displayName(), XK_x, XK_q));
    const std::size_t before = tap->keysRead();
    key(XK_q, true);
    key(XK_q, false);
    ASSERT_TRUE(pumpUntil([&] { return tap->keysRead() == before + 2; }));
    ASSERT_TRUE(seenCount(2));
    EXPECT_EQ(seen, (std::vector<std::string>{"down 12 0x0", "up 12 0x0"}));
}

TEST_F(X11DesktopKeyTapTest, KeysInThisProcesssOwnWindowsAreLeftToItsLocalMonitors) {
    testing::X11TextWindow own(xserver.displayName(), "velmora-qor", "Velmora-qor", static_cast<int>(getpid()));
    ASSERT_TRUE(own.ok());
    own.activate();
    key(XK_Super_R, true);
    ASSERT_TRUE(pumpUntil([&] { return tap->keysRead() == 1; }));
    // The release goes where the press went, though the focus moved on in between.
    editor->activate();
    key(XK_Super_R, false);
    key(XK_Super_L, true);
    key(XK_Super_L, false);
    ASSERT_TRUE(pumpUntil([&] { return tap->keysRead() == 4; }));
    pump();
    EXPECT_EQ(seen, (std::vector<std::string>{"flags 55 0x100008", "flags 55 0x0"}));
}

// A card of ours is the active window, but it takes no focus: the window manager keeps the
// keyboard's focus in a window of its own, so our toolkit never sees the keys and the global
// monitors must.
TEST_F(X11DesktopKeyTapTest, KeysWhileTheWindowManagerHoldsTheFocusForOurActiveCardReachTheMonitors) {
    testing::PrivateWindowManager windowManager(xserver.displayName());
    QOR_REQUIRE_SERVER(windowManager);
    testing::X11TextWindow card(xserver.displayName(), "velmora-qor", "Velmora-qor", static_cast<int>(getpid()));
    ASSERT_TRUE(card.ok());
    ASSERT_TRUE(pumpUntil([&] {
        // The window manager settles its own focus first; then ours is put on top of it.
        testing::setInputFocus(xserver.displayName(), windowManager.checkWindow());
        testing::setActiveWindow(xserver.displayName(), card.id());
        return testing::inputFocus(xserver.displayName()) == windowManager.checkWindow() &&
               testing::activeWindow(xserver.displayName()) == card.id();
    }));
    key(XK_Super_R, true);
    key(XK_Super_R, false);
    ASSERT_TRUE(seenCount(2)) << ::testing::PrintToString(seen);
    EXPECT_EQ(seen, (std::vector<std::string>{"flags 54 0x100010", "flags 54 0x0"}));

    // With the focus in the card itself, its keys stay ours.
    seen.clear();
    const std::size_t before = tap->keysRead();
    // The window manager maps the card when it gets to it: until then it cannot take the focus.
    ASSERT_TRUE(pumpUntil([&] {
        card.activate();
        return testing::inputFocus(xserver.displayName()) == card.id();
    }));
    key(XK_Super_L, true);
    key(XK_Super_L, false);
    ASSERT_TRUE(pumpUntil([&] { return tap->keysRead() == before + 2; }));
    pump();
    EXPECT_EQ(seen, std::vector<std::string>{});
}

TEST_F(X11DesktopKeyTapTest, KeysThisProcessFakesReachNoMonitorButHoldTheirModifiersForOthers) {
    SimulatedDesktop fallback;
    const auto desktop = X11Desktop::open(fallback, xserver.displayName().c_str());
    ASSERT_NE(desktop, nullptr);
    auto vDown = desktop->createKeyEvent(KeyCode::v, true);
    auto vUp = desktop->createKeyEvent(KeyCode::v, false);
    auto text = desktop->createKeyEvent(KeyCode::unicodeCarrier, true);
    ASSERT_TRUE(vDown && vUp && text);
    vDown->flags = KeyFlags::command;
    text->unicodeString = u"Hi";

    desktop->post(*vDown);  // our Control held until the V's key-up
    key(XK_x, true);        // another client's keys, from the same XTEST device
    key(XK_x, false);
    desktop->post(*vUp);
    desktop->post(*text);   // a capital: our Shift around the h
    key(XK_Shift_L, true);
    key(XK_Shift_L, false);
    // Control↓ V↓ x↓ x↑ V↑ Control↑, Shift↓ h↓ h↑ Shift↑ i↓ i↑, Shift↓ Shift↑.
    ASSERT_TRUE(pumpUntil([&] { return tap->keysRead() >= 14; })) << tap->keysRead();
    pump();
    EXPECT_EQ(seen, (std::vector<std::string>{"down 7 0x40001", "up 7 0x40001", "flags 56 0x20002", "flags 56 0x0"}));
    EXPECT_TRUE(pumpUntil([&] { return editor->text() == "Hi"; })) << editor->text();
}

TEST(X11SyntheticKeysTest, EachListenerClaimsOnlyWhatWasSentToItsDisplaySinceItListened) {
    X11SyntheticKeys keys;
    keys.noteSent(":5", 50, true);  // before anyone listened: its event was never selected
    const auto first = keys.listen(":5");
    const auto other = keys.listen(":6");
    keys.noteSent(":5", 50, true);
    keys.noteSent(":5", 55, true);
    keys.noteSent(":5", 55, false);
    keys.noteSent(":5", 50, false);
    const auto late = keys.listen(":5");
    keys.noteSent(":5", 37, true);

    struct Claim {
        X11SyntheticKeys::ListenerId listener;
        unsigned keycode;
        bool pressed;
        bool ours;
    };
    const Claim claims[] = {
        {other, 50, true, false},  // another display's
        {first, 50, true, true},   {first, 55, true, true},
        {first, 50, true, false},   // the same key again is the user's
        // A note whose event the server dropped goes with the next one claimed.
        {first, 50, false, true},   {first, 55, false, false},
        {late, 50, false, false},   {late, 37, true, true}, {first, 37, true, true},
        {first, 37, true, false},
    };
    for (const Claim& c : claims)
        EXPECT_EQ(keys.claim(c.listener, c.keycode, c.pressed), c.ours)
            << "listener " << c.listener << " key " << c.keycode << (c.pressed ? " down" : " up");
    keys.stopListening(first);
    keys.noteSent(":5", 40, true);
    EXPECT_FALSE(keys.claim(first, 40, true));
    EXPECT_TRUE(keys.claim(late, 40, true));
}

TEST_F(X11DesktopKeyTapTest, AServerThatGoesAwayEndsTheTapWithALogLine) {
    (void)setLogSink(&recordingSink);
    editor.reset();
    xserver.stop();
    EXPECT_TRUE(pumpUntil([] { return logged("X11 키 탭: 디스플레이 연결이 닫혀"); }));
    tap.reset();  // joins its thread without hanging in Xlib
    (void)setLogSink(nullptr);
}

}  // namespace
}  // namespace qor::platform
