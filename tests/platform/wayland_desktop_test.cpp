// The Wayland desktop on a real compositor: a private headless sway run by the test user, with
// foot (a native Wayland terminal) in front.
#include "platform/desktop/wayland_desktop.h"

#include "platform/desktop/atspi_caret.h"
#include "platform/desktop/simulated_desktop.h"
#include "platform/desktop/wayland_keymap.h"
#include "platform/desktop/x11_desktop.h"
#include "platform/process/process_runner.h"
#include "platform/text/text.h"
#include "support/caret_reader.h"
#include "support/desktop_session.h"
#include "support/real_servers.h"
#include "support/scoped_env.h"
#include "support/test_platform.h"
#include "support/wayland_servers.h"
#include "support/x11_real_clients.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qor {
namespace {

using testing::pumpUntil;

/// One sway for the suite (starting a compositor is the costly part); each test opens its own
/// desktop on it and its own clients.
class WaylandDesktopTest : public testing::PlatformTest {
protected:
    static void SetUpTestSuite() { sway = new testing::PrivateSwayServer(testing::Xwayland::off); }
    static void TearDownTestSuite() {
        delete sway;
        sway = nullptr;
    }

    void SetUp() override {
        QOR_REQUIRE_SERVER(*sway);
        desktop = platform::WaylandDesktop::open(fallback, sway->socket().c_str(), nullptr, nullptr);
        ASSERT_NE(desktop, nullptr);
    }

    /// foot in front, known to the desktop as `appId`; false when it did not come up.
    bool startFoot(const std::string& appId = "foot") {
        foot = std::make_unique<testing::FootTerminal>(*sway, files.path(), appId);
        if (!foot->waitUntilReady(120.0)) return false;
        received = foot->received();
        return pumpUntil([&] {
            const auto front = desktop->frontmostApplication();
            return front && front->bundleID == appId;
        }, 120.0);
    }

    static testing::PrivateSwayServer* sway;
    platform::SimulatedDesktop fallback;
    std::unique_ptr<platform::WaylandDesktop> desktop;
    testing::TempDir files;
    std::string received;
    std::unique_ptr<testing::FootTerminal> foot;
};

testing::PrivateSwayServer* WaylandDesktopTest::sway = nullptr;

TEST_F(WaylandDesktopTest, FindsTheWlrootsProtocolsAndCanType) {
    const platform::WaylandOffers offers = desktop->offers();
    EXPECT_TRUE(offers.virtualKeyboard);
    EXPECT_TRUE(offers.dataControl);
    // sway 1.7 offers only wlroots' own data control.
    EXPECT_EQ(offers.dataControlManager, "zwlr_data_control_manager_v1");
    EXPECT_TRUE(offers.foreignToplevels);
    EXPECT_TRUE(desktop->createEventSource());
    EXPECT_TRUE(desktop->isProcessTrusted());
    EXPECT_EQ(desktop->keyboardDescription(), "가상 키보드");
}

TEST_F(WaylandDesktopTest, TypesEveryScriptIntoANativeTerminalThroughKeymapsMadeForTheText) {
    ASSERT_TRUE(startFoot());
    // More different characters than one keymap holds: the text goes in parts.
    std::u32string many;
    for (char32_t c = 0x4E00; c < 0x4E00 + 300; ++c) many.push_back(c);
    const std::string manyText = platform::Text::fromUtf32(many);
    const std::string text = "Hello é ß ж 한글 漢字 🎉 ~`!@#$%^&*()_+-={}[]|\\:;\"'<>,.?/ " + manyText + " end";
    platform::KeyEvent down{platform::KeyCode::unicodeCarrier, true, 0, platform::Text::toUtf16(text)};
    platform::KeyEvent up = down;
    up.keyDown = false;
    desktop->post(down);
    desktop->post(up);
    std::string got;
    EXPECT_TRUE(testing::waitForFileText(received, text, 120.0, [&] { pump(); }, &got)) << got;

    // Backspace and Return reach it as the keys themselves.
    for (const std::uint16_t key : {platform::KeyCode::deleteKey, platform::KeyCode::returnKey}) {
        desktop->post({key, true, 0, {}});
        desktop->post({key, false, 0, {}});
    }
    EXPECT_TRUE(testing::waitForFileText(received, text + "\x7f\r", 120.0, [&] { pump(); }, &got)) << got;

    // The keymap goes back to the fixed keys a second after the last text; typing goes on.
    advance(1.1);
    desktop->post({platform::KeyCode::unicodeCarrier, true, 0, u"ok"});
    EXPECT_TRUE(testing::waitForFileText(received, text + "\x7f\rok", 120.0, [&] { pump(); }, &got)) << got;
}

TEST_F(WaylandDesktopTest, AKeyItsCallerHoldsReachesTheTerminalOnce) {
    ASSERT_TRUE(startFoot());
    std::string got;
    // The caller's key-up comes only once the terminal has the key: a press sent alone would
    // repeat there meanwhile.
    desktop->post({platform::KeyCode::returnKey, true, 0, {}});
    ASSERT_TRUE(testing::waitForFileText(received, "\r", 120.0, [&] { pump(); }, &got)) << got;
    desktop->post({platform::KeyCode::returnKey, false, 0, {}});
    desktop->post({platform::KeyCode::unicodeCarrier, true, 0, u"x"});
    EXPECT_TRUE(testing::waitForFileText(received, "\rx", 120.0, [&] { pump(); }, &got)) << got;
}

TEST_F(WaylandDesktopTest, AModifierHeldOnTheUsersKeyboardDoesNotApplyToOurKeys) {
    ASSERT_TRUE(startFoot());
    // The user's keyboard: another virtual keyboard on the seat, holding Control (pressed with
    // its L, which reaches the terminal as ^L) while ours types.
    auto user = platform::WaylandDesktop::open(fallback, sway->socket().c_str(), nullptr, nullptr);
    ASSERT_NE(user, nullptr);
    std::string got;
    user->post({platform::KeyCode::l, true, platform::KeyFlags::command, {}});
    ASSERT_TRUE(testing::waitForFileText(received, "\x0c", 120.0, [&] { pump(); }, &got)) << got;
    desktop->post({platform::KeyCode::unicodeCarrier, true, 0, u"xv"});
    desktop->post({platform::KeyCode::returnKey, true, 0, {}});
    desktop->post({platform::KeyCode::returnKey, false, 0, {}});
    EXPECT_TRUE(testing::waitForFileText(received, "\x0cxv\r", 120.0, [&] { pump(); }, &got)) << got;
    user->post({platform::KeyCode::l, false, 0, {}});
    user->post({platform::KeyCode::unicodeCarrier, true, 0, u"y"});
    EXPECT_TRUE(testing::waitForFileText(received, "\x0cxv\ry", 120.0, [&] { pump(); }, &got)) << got;
}

TEST_F(WaylandDesktopTest, TheSelectionIsSavedSetReadAndTakenBackByAnotherClient) {
    const std::vector<std::string> env = sway->clientEnvironment();
    // Another client's selection, read through the data-control offer; it serves it for as
    // long as it runs.
    auto copy = [&] {
        return std::make_unique<testing::X11RealClient>(
            std::vector<std::string>{"wl-copy", "--foreground", "--type", "text/plain", "user clipboard"}, env);
    };
    auto owner = copy();
    ASSERT_TRUE(pumpUntil([&] { return desktop->stringForType() == "user clipboard"; }, 120.0));
    EXPECT_EQ(desktop->types(), std::vector<std::string>{std::string(platform::Pasteboard::plainTextType)});
    const std::int64_t before = desktop->changeCount();

    // Ours, held by a source of ours, read by another client.
    const std::int64_t cleared = desktop->clearContents();
    EXPECT_GT(cleared, before);
    ASSERT_TRUE(desktop->setString("dictated 한글 🎉"));
    ASSERT_TRUE(desktop->setString("<b>dictated</b>", "public.html"));
    std::vector<std::string> paste = {"env"};
    paste.insert(paste.end(), env.begin(), env.end());
    paste.insert(paste.end(), {"wl-paste", "--no-newline", "--type", "text/plain;charset=utf-8"});
    auto itemReads = [&] {
        const std::optional<platform::PasteboardReads> reads = desktop->readsSince(cleared);
        return reads ? reads->itemReads : -1;
    };
    EXPECT_EQ(itemReads(), 0);
    EXPECT_EQ(testing::runProgram(paste), "dictated 한글 🎉");
    // Each item handed over counts: a paste gives the user's clipboard back once it was read.
    EXPECT_TRUE(pumpUntil([&] { return itemReads() == 1; }, 120.0)) << itemReads();
    paste.back() = "text/html";
    EXPECT_EQ(testing::runProgram(paste), "<b>dictated</b>");
    EXPECT_TRUE(pumpUntil([&] { return itemReads() == 2; }, 120.0)) << itemReads();
    EXPECT_EQ(desktop->changeCount(), cleared) << "our own items do not count as a change";
    EXPECT_FALSE(desktop->readsSince(before).has_value()) << "the reads of contents gone are not seen";

    // Another client copying takes the selection from us.
    owner = copy();
    ASSERT_TRUE(pumpUntil([&] { return desktop->changeCount() != cleared; }, 120.0));
    EXPECT_FALSE(desktop->readsSince(cleared).has_value()) << "another client's contents have no reads of ours";
    // Our source is cancelled before the compositor announces the new offer: on a loaded
    // machine the first read may fall between the two and find no selection.
    EXPECT_TRUE(pumpUntil([&] { return desktop->stringForType() == "user clipboard"; }, 120.0))
        << desktop->stringForType().value_or("(none)");
}

TEST_F(WaylandDesktopTest, TheFrontApplicationIsTheActivatedToplevelWithItsDesktopEntry) {
    testing::TempDir data;
    testing::writeText(data.path() / "applications/org.example.Notes.desktop",
                       "[Desktop Entry]\nType=Application\nName=Example Notes\nExec=true\n");
    testing::ScopedEnv dataHome{"XDG_DATA_HOME", (data.path() / "none").string()};
    testing::ScopedEnv dataDirs{"XDG_DATA_DIRS", data.path().string()};
    // A desktop opened now reads the entries of these folders.
    desktop = platform::WaylandDesktop::open(fallback, sway->socket().c_str(), nullptr, nullptr);
    ASSERT_NE(desktop, nullptr);
    // Shared with the observer: the desktop outlives this body and tells it of the last changes.
    const auto activations = std::make_shared<std::vector<std::optional<platform::RunningApplication>>>();
    desktop->addActivationObserver([activations](const std::optional<platform::RunningApplication>& app) { activations->push_back(app); });

    ASSERT_TRUE(startFoot("org.example.Notes"));
    const auto front = desktop->frontmostApplication();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->localizedName, "Example Notes");
    EXPECT_EQ(front->bundleURL, data.path() / "applications/org.example.Notes.desktop");
    ASSERT_TRUE(pumpUntil([&] { return !activations->empty() && activations->back() && activations->back()->bundleID == "org.example.Notes"; }, 120.0));
    const auto running = desktop->runningApplications();
    EXPECT_TRUE(std::any_of(running.begin(), running.end(), [](const auto& a) { return a.bundleID == "org.example.Notes"; }));

    // The terminal's own app_id names its paste key; an application it does not know pastes with Control-V.
    EXPECT_EQ(desktop->frontPasteKey(), platform::PasteKey::controlV);
    foot.reset();
    ASSERT_TRUE(pumpUntil([&] { return !desktop->frontmostApplication(); }, 120.0));
    ASSERT_TRUE(startFoot("foot"));
    EXPECT_EQ(desktop->frontPasteKey(), platform::PasteKey::controlShiftV);
}

// A GTK 4 application in Wayland mode, its accessibility on: what it got is read back over the
// accessibility bus, through the desktop's own reader, up to its caret. (GTK 4 gives a Wayland
// caret no screen position: its bounds are not asked for.)
TEST_F(WaylandDesktopTest, TypesIntoAGtkEditorAndReadsTheFieldUpToTheCaretOverTheAccessibilityBus) {
    testing::PrivateAccessibilityBus bus;
    QOR_REQUIRE_SERVER(bus);
    std::unique_ptr<platform::AtspiCaret> caret = testing::connectedCaretReader();
    ASSERT_NE(caret, nullptr);
    desktop = platform::WaylandDesktop::open(fallback, sway->socket().c_str(), nullptr, testing::connectedCaretReader());
    ASSERT_NE(desktop, nullptr);
    std::vector<std::string> env = sway->clientEnvironment();
    env.insert(env.end(), {"DBUS_SESSION_BUS_ADDRESS=" + bus.sessionAddress(), "HOME=" + files.path().string(),
                           "GSETTINGS_BACKEND=memory", "GTK_A11Y=atspi", "LC_ALL=C.UTF-8", "NO_AT_BRIDGE=0"});
    testing::X11RealClient editor({"gnome-text-editor", "--standalone"}, env);
    ASSERT_TRUE(editor.running());
    ASSERT_TRUE(pumpUntil([&] {
        const auto front = desktop->frontmostApplication();
        return front && front->bundleID == "org.gnome.TextEditor";
    }, 120.0)) << "gnome-text-editor did not come to the front";
    const std::string text = "Hello é ß ж 한글 漢字 🎉";
    desktop->post({platform::KeyCode::unicodeCarrier, true, 0, platform::Text::toUtf16(text)});
    std::optional<std::string> got;
    EXPECT_TRUE(pumpUntil([&] {
        got = desktop->focusedTextBeforeCaret(200);
        return got == text;
    }, 120.0)) << got.value_or("(nothing)");
    // The caret moves back with a Backspace: the text before it loses its last character.
    desktop->post({platform::KeyCode::deleteKey, true, 0, {}});
    desktop->post({platform::KeyCode::deleteKey, false, 0, {}});
    const std::string shorter = "Hello é ß ж 한글 漢字 ";
    EXPECT_TRUE(pumpUntil([&] {
        got = caret->textBeforeCaret(0, 200, 0.5);
        return got == shorter;
    }, 120.0)) << got.value_or("(nothing)");
}

TEST(WaylandKeymapTest, EveryCharacterHasAKeyOfItsOwnAndTheKeymapCompiles) {
    const std::u32string text = U"Hello é ß ж 한글 漢字 🎉\t\n\x01";
    const std::optional<platform::WaylandKeymap> keymap = platform::WaylandKeymap::forCharacters(text);
    ASSERT_TRUE(keymap);
    EXPECT_TRUE(keymap->holdsAll(text));
    EXPECT_EQ(keymap->keyFor(U'\n'), keymap->keyFor(platform::WaylandKey::returnKey));
    EXPECT_EQ(keymap->keyFor(U'\t'), keymap->keyFor(platform::WaylandKey::tab));
    EXPECT_FALSE(keymap->keyFor(U'\x01')) << "a control character never types";
    EXPECT_FALSE(platform::WaylandKeymap().holdsAll(U"é"));
    EXPECT_NE(keymap->keyFor(U'H'), keymap->keyFor(U'e'));
    EXPECT_EQ(keymap->text().back(), '\0');

    // What the compositor and the client make of it: each key types its character.
    xkb_context* context = xkb_context_new(static_cast<xkb_context_flags>(XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
    ASSERT_NE(context, nullptr);
    xkb_keymap* compiled = xkb_keymap_new_from_string(context, keymap->text().c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                                       XKB_KEYMAP_COMPILE_NO_FLAGS);
    ASSERT_NE(compiled, nullptr) << keymap->text();
    xkb_state* state = xkb_state_new(compiled);
    for (const char32_t c : std::u32string(U"Hello é ß ж 한글 漢字 🎉")) {
        SCOPED_TRACE(static_cast<std::uint32_t>(c));
        const auto key = keymap->keyFor(c);
        ASSERT_TRUE(key);
        EXPECT_EQ(xkb_state_key_get_utf32(state, *key + 8), static_cast<std::uint32_t>(c));
    }
    // Control and Shift are the masks the desktop sends with its shortcuts.
    EXPECT_EQ(1u << xkb_keymap_mod_get_index(compiled, XKB_MOD_NAME_CTRL), platform::WaylandKeymap::kControlMask);
    EXPECT_EQ(1u << xkb_keymap_mod_get_index(compiled, XKB_MOD_NAME_SHIFT), platform::WaylandKeymap::kShiftMask);
    xkb_state_update_mask(state, platform::WaylandKeymap::kShiftMask, 0, 0, 0, 0, 0);
    EXPECT_EQ(xkb_state_key_get_one_sym(state, keymap->keyFor(platform::WaylandKey::v) + 8), XKB_KEY_V);
    xkb_state_unref(state);
    xkb_keymap_unref(compiled);
    xkb_context_unref(context);

    std::u32string tooMany;
    for (char32_t c = 0x4E00; c < 0x4E00 + platform::WaylandKeymap::kMaxCharacters + 1; ++c) tooMany.push_back(c);
    EXPECT_FALSE(platform::WaylandKeymap::forCharacters(tooMany));
    tooMany.pop_back();
    EXPECT_TRUE(platform::WaylandKeymap::forCharacters(tooMany));
}

// "Switch to terminal" on sway: a running lxterm (the terminal alternative, a script ending in
// xterm, on Xwayland) is raised through its toplevel, whose entry is xterm's, and reported as
// running; no second terminal is started.
TEST(WaylandDesktopApplicationsTest, TheTerminalAlternativeFindsTheRunningLxtermOnXwayland) {
    if (platform::findExecutable("lxterm").empty() || platform::findExecutable("xterm").empty()) {
        if (testing::realServersRequired()) FAIL() << "lxterm is not installed";
        GTEST_SKIP() << "lxterm is not installed";
    }
    testing::TempDir data;
    testing::writeText(data.path() / "applications/debian-xterm.desktop",
                       "[Desktop Entry]\nType=Application\nName=XTerm\nExec=xterm\nStartupWMClass=XTerm\n");
    testing::writeText(data.path() / "applications/debian-uxterm.desktop",
                       "[Desktop Entry]\nType=Application\nName=UXTerm\nExec=uxterm\nStartupWMClass=UXTerm\n");
    testing::ScopedEnv dataHome{"XDG_DATA_HOME", (data.path() / "none").string()};
    testing::ScopedEnv dataDirs{"XDG_DATA_DIRS", data.path().string()};
    const auto alternatives = data.path() / "etc/alternatives/x-terminal-emulator";
    const auto terminalLink = data.path() / "usr/bin/x-terminal-emulator";
    std::filesystem::create_directories(alternatives.parent_path());
    std::filesystem::create_directories(terminalLink.parent_path());
    std::filesystem::create_symlink(platform::findExecutable("lxterm"), alternatives);
    std::filesystem::create_symlink(alternatives, terminalLink);

    testing::PrivateSwayServer sway(testing::Xwayland::on);
    QOR_REQUIRE_SERVER(sway);
    platform::SimulatedDesktop fallback;
    std::unique_ptr<platform::X11Desktop> xwayland = platform::X11Desktop::open(fallback, sway.xDisplay().c_str());
    ASSERT_NE(xwayland, nullptr);
    std::unique_ptr<platform::WaylandDesktop> session =
        platform::WaylandDesktop::open(*xwayland, sway.socket().c_str(), nullptr, nullptr);
    ASSERT_NE(session, nullptr);
    std::vector<std::string> env = sway.clientEnvironment();
    env.push_back("LC_ALL=C.UTF-8");
    testing::X11RealClient terminal({"lxterm"}, env);
    ASSERT_TRUE(terminal.running());
    ASSERT_TRUE(pumpUntil([&] {
        const auto running = session->runningApplications();
        return std::any_of(running.begin(), running.end(), [](const auto& a) { return a.bundleID == "debian-uxterm"; });
    }, 120.0)) << "lxterm's window never came up as uxterm's";

    std::optional<platform::RunningApplication> opened;
    std::optional<std::string> failure;
    bool reported = false;
    session->openApplication(terminalLink, true, [&](const auto& app, const auto& error) {
        opened = app;
        failure = error;
        reported = true;
    });
    ASSERT_TRUE(pumpUntil([&] { return reported; }, 120.0));
    ASSERT_TRUE(opened.has_value()) << failure.value_or("");
    EXPECT_EQ(opened->bundleID, "debian-uxterm") << "a second terminal was started";
    const auto running = session->runningApplications();
    EXPECT_EQ(std::count_if(running.begin(), running.end(), [](const auto& a) { return a.bundleID == "debian-uxterm"; }), 1);
}

}  // namespace
}  // namespace qor
