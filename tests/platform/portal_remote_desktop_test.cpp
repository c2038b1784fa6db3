/*
 * Drives PortalRemoteDesktop against a private session bus with a portal on it and compares the
 * key lines its backend prints with the text that was posted. A test starts the portal, then the
 * keyboard, waits until it settles, and then posts events, which come back through readKeys.
 * waitForLine consumes the lines it returns, so the order of the waits matters. Log lines can
 * arrive from the portal's thread and are gathered by PlatformLog under a mutex.
 */
#include "platform/desktop/portal_remote_desktop.h"

#include "platform/desktop/keysyms.h"
#include "platform/log/log_sink.h"
#include "platform/text/text.h"
#include "support/private_portal.h"
#include "support/real_servers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace qor::platform {
namespace {

using testing::PrivatePortal;
using State = PortalRemoteDesktop::State;

// Seconds, used both for the test's own waits and, as consentWaitSec, for the keyboard's wait for
// the user's answer.
constexpr double kWaitSec = 60.0;

/// The platform lines written while it lives (from any thread: the portal's writes them).
class PlatformLog final {
public:
    // The list is static and outlives each instance, so it is emptied here first. The guard's
    // scope ends before setLogSink, so the mutex is not held while calling into the log. Only one
    // instance may live at a time, since they share the list and the one sink.
    PlatformLog() {
        {
            std::lock_guard guard(lock());
            kept().clear();
        }
        (void)setLogSink(&keep);
    }
    ~PlatformLog() { (void)setLogSink(nullptr); }
    std::vector<std::string> lines() const {
        std::lock_guard guard(lock());
        return kept();
    }

private:
    static std::mutex& lock() {
        static std::mutex m;
        return m;
    }
    static std::vector<std::string>& kept() {
        static std::vector<std::string> v;
        return v;
    }
    static void keep(std::string_view line) {
        std::lock_guard guard(lock());
        kept().emplace_back(line);
    }
};

/// What the backend was asked to press, as text: characters for their keysyms, and named keys
/// in angle brackets ("<Control_L>" down, "</Control_L>" up); character releases are dropped
/// after checking each follows its press.
struct Recorded {
    std::string text;
    // Turns false for good at the first character release that does not match the press before it,
    // or has none.
    bool releasesFollowPresses = true;
};

std::string keyName(std::uint32_t sym) {
    switch (sym) {
        case Keysyms::kBackSpace: return "BackSpace";
        case Keysyms::kReturn: return "Return";
        case Keysyms::kControlL: return "Control_L";
        case Keysyms::kShiftL: return "Shift_L";
        default: return {};
    }
}

/// Reads `count` key lines from the backend.
Recorded readKeys(PrivatePortal& portal, std::size_t count) {
    Recorded recorded;
    std::u32string characters;
    std::optional<std::uint32_t> pressedCharacter;
    // Moves the pending characters into the text as UTF-8; it must run before a named key is
    // appended, or the key would land ahead of characters pressed earlier.
    auto flush = [&] {
        recorded.text += Text::fromUtf32(characters);
        characters.clear();
    };
    for (std::size_t i = 0; i < count; ++i) {
        const std::optional<std::string> line = portal.waitForLine("key ", kWaitSec);
        // On a timeout what has arrived so far is returned, so the caller's comparison fails with
        // the partial text.
        if (!line) break;
        // For "key 97 1" the keysym starts at index 4 and the blank is found at 6, giving 97, and
        // the 1 after it means pressed.
        const auto space = line->find(' ', 4);
        const std::uint32_t sym = static_cast<std::uint32_t>(std::stoul(line->substr(4, space - 4)));
        const bool down = line->substr(space + 1) == "1";
        const std::string named = keyName(sym);
        // Return falls through, so that it is checked and recorded as a newline like a character.
        // The other named keys leave pressedCharacter alone, so a modifier does not disturb the
        // pairing.
        if (!named.empty() && sym != Keysyms::kReturn) {
            flush();
            recorded.text += down ? "<" + named + ">" : "</" + named + ">";
            continue;
        }
        if (!down) {
            // An empty pressedCharacter equals no keysym, so a second release after one press
            // fails as well.
            recorded.releasesFollowPresses = recorded.releasesFollowPresses && pressedCharacter == sym;
            pressedCharacter.reset();
            continue;
        }
        pressedCharacter = sym;
        if (sym == Keysyms::kReturn) characters.push_back(U'\n');
        else if (sym >= 0x01000000) characters.push_back(static_cast<char32_t>(sym - 0x01000000));
        else if (sym < 0x100) characters.push_back(static_cast<char32_t>(sym));
        else if (sym == 'v') characters.push_back(U'v');
    }
    flush();
    return recorded;
}

// A failing ASSERT_TRUE returns from this helper alone; the test goes on, marked as failed.
void post(PortalRemoteDesktop& keyboard, std::uint16_t code, bool down, std::uint64_t flags = 0) {
    std::optional<KeyEvent> event = keyboard.createKeyEvent(code, down);
    ASSERT_TRUE(event);
    event->flags = flags;
    keyboard.post(*event);
}

// Both the press and the release carry the whole text, yet it must be typed once: the tests expect
// two keys for each character, not four.
void typeText(PortalRemoteDesktop& keyboard, const std::string& text) {
    for (const bool down : {true, false}) {
        std::optional<KeyEvent> event = keyboard.createKeyEvent(KeyCode::unicodeCarrier, down);
        ASSERT_TRUE(event);
        event->unicodeString = Text::toUtf16(text);
        keyboard.post(*event);
    }
}

class PortalRemoteDesktopTest : public ::testing::Test {
protected:
    testing::TestPlatform platform;
    testing::TempDir config;

    std::unique_ptr<PortalRemoteDesktop> start(const PrivatePortal& portal) {
        PortalRemoteDesktop::Options options;
        options.busAddress = portal.address();
        options.tokenFile = config / "velmora-qor" / "remote-desktop-token";
        options.consentWaitSec = kWaitSec;
        return PortalRemoteDesktop::start(options);
    }
};

TEST_F(PortalRemoteDesktopTest, TypesEveryScriptAndTheShortcutKeysThroughTheRealFrontend) {
    PrivatePortal portal;
    QOR_REQUIRE_SERVER(portal);
    // Declared before the keyboard and so destroyed after it, which keeps the sink in place for
    // lines written while the keyboard goes away.
    PlatformLog log;
    std::unique_ptr<PortalRemoteDesktop> keyboard = start(portal);
    ASSERT_EQ(keyboard->waitUntilSettled(kWaitSec), State::ready);
    ASSERT_TRUE(portal.waitForLine("rd-create"));
    const std::optional<std::string> select = portal.waitForLine("rd-select");
    ASSERT_TRUE(select);
    EXPECT_EQ(*select, "rd-select types=1 restore=-");  // the keyboard alone; 1.16 keeps no sessions
    EXPECT_TRUE(portal.waitForLine("consent"));
    EXPECT_TRUE(keyboard->createEventSource());

    // Covers ASCII, Latin-1, Cyrillic, Hangul, Han, an emoji that takes two UTF-16 units, and a
    // newline that must arrive as Return.
    const std::string text = "Hello é ß ж 한글 漢字 🎉\nok";
    typeText(*keyboard, text);
    post(*keyboard, KeyCode::deleteKey, true);
    post(*keyboard, KeyCode::deleteKey, false);
    post(*keyboard, KeyCode::returnKey, true);
    post(*keyboard, KeyCode::returnKey, false);
    // The paste shortcut as the application in front takes it: Control-V, then a terminal's
    // Shift-Control-V, then one that binds no key (nothing is sent at all).
    PasteKey front = PasteKey::controlV;
    // The source reads front by reference, so each paste press below is meant to follow the value
    // assigned just before it.
    keyboard->frontPasteKeySource = [&front] { return front; };
    // The press carries the command flag and the release does not; the backend must still see a
    // complete chord, with the modifiers released after v in reverse order.
    post(*keyboard, KeyCode::v, true, KeyFlags::command);
    post(*keyboard, KeyCode::v, false);
    front = PasteKey::controlShiftV;
    post(*keyboard, KeyCode::v, true, KeyFlags::command);
    post(*keyboard, KeyCode::v, false);
    front = PasteKey::none;
    post(*keyboard, KeyCode::v, true, KeyFlags::command);
    post(*keyboard, KeyCode::v, false);

    // Every character pressed and released (two keys each), Backspace and Return, 4 + 6 keys of
    // the two shortcuts.
    const std::size_t characters = Text::toUtf32(text).size();
    // The text has 22 code points, so 44 + 4 + 4 + 6 = 58 keys. Counting UTF-16 units would give
    // 23 for it, and readKeys would wait for two keys that never come.
    const std::size_t keys = 2 * characters + 4 + 4 + 6;
    const Recorded recorded = readKeys(portal, keys);
    EXPECT_EQ(recorded.text, text + "<BackSpace></BackSpace>\n<Control_L>v</Control_L><Control_L><Shift_L>v</Shift_L></Control_L>");
    EXPECT_TRUE(recorded.releasesFollowPresses);
    // Each answered before the next went out: the backend may see the last before we hear back.
    EXPECT_TRUE(testing::pumpUntil([&] { return keyboard->keysSent() == keys; }, kWaitSec));
    const auto lines = log.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "키 입력: 원격 데스크톱 포털 키보드 세션 시작"), 1);
}

// KDE's portal answers AvailableDeviceTypes = 0 and grants the keyboard to a client that asks
// for it: the start asks all the same, and the grant decides.
TEST_F(PortalRemoteDesktopTest, AsksForTheKeyboardWhereThePortalAdvertisesNoDevices) {
    PrivatePortal portal({.backendArguments = {"--available-device-types", "0"}});
    QOR_REQUIRE_SERVER(portal);
    PlatformLog log;
    std::unique_ptr<PortalRemoteDesktop> keyboard = start(portal);
    EXPECT_EQ(portal.waitForLine("rd-select "), "rd-select types=1 restore=-");
    ASSERT_EQ(keyboard->waitUntilSettled(kWaitSec), State::ready);
    typeText(*keyboard, "Straße 한글 🎉");
    EXPECT_EQ(readKeys(portal, 2 * Text::toUtf32("Straße 한글 🎉").size()).text, "Straße 한글 🎉");
    const auto lines = log.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "키 입력: 원격 데스크톱 포털 키보드 세션 시작"), 1);
}

TEST_F(PortalRemoteDesktopTest, TypesNothingWhereThePortalIsMissingOrRefused) {
    struct Case {
        const char* name;
        PrivatePortal::Options portal;
        bool refuse;
        State expected;
        const char* logLine;
    };
    // Offering a keyboard and granting none counts as refused; neither offering nor granting one
    // counts as unavailable, and that decides whether asking again is possible.
    const Case cases[] = {
        {"a session bus without portals", {.frontend = false, .backendArguments = {}}, false, State::unavailable,
         "Wayland 키 입력 불가: 컴포지터에 가상 키보드가 없고 원격 데스크톱 포털도 없음 — 받아쓴 글을 입력하지 않음"},
        {"a desktop whose portal has no remote desktop", {.remoteDesktop = false, .backendArguments = {}}, false, State::unavailable,
         "Wayland 키 입력 불가: 컴포지터에 가상 키보드가 없고 원격 데스크톱 포털도 없음 — 받아쓴 글을 입력하지 않음"},
        {"the user refuses the keyboard", {}, true, State::refused,
         "Wayland 키 입력 불가: 원격 데스크톱 포털에서 키보드 사용이 거부됨 — 받아쓴 글을 입력하지 않음"},
        {"the desktop grants none of the keyboard it offered", {.backendArguments = {"--granted-devices", "0"}}, false,
         State::refused, "Wayland 키 입력 불가: 원격 데스크톱 포털에서 키보드 사용이 거부됨 — 받아쓴 글을 입력하지 않음"},
        {"a portal that neither offers nor grants a keyboard",
         {.backendArguments = {"--available-device-types", "0", "--granted-devices", "0"}}, false, State::unavailable,
         "Wayland 키 입력 불가: 원격 데스크톱 포털에 키보드 장치가 없음 — 받아쓴 글을 입력하지 않음"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrivatePortal portal(c.portal);
        QOR_REQUIRE_SERVER(portal);
        if (c.refuse) {
            // Has to be acknowledged before start(), which sends the request that is to be
            // refused.
            ASSERT_TRUE(portal.command("refuse", "will-refuse"));
        }
        PlatformLog log;
        std::unique_ptr<PortalRemoteDesktop> keyboard = start(portal);
        EXPECT_EQ(keyboard->waitUntilSettled(kWaitSec), c.expected);
        EXPECT_FALSE(keyboard->mayCreateEventSource());
        EXPECT_FALSE(keyboard->createEventSource());
        EXPECT_FALSE(keyboard->createKeyEvent(KeyCode::returnKey, true));
        // Built by hand, since createKeyEvent yields nothing here; post() itself must drop it.
        KeyEvent typed;
        typed.unicodeString = u"x";
        keyboard->post(typed);
        EXPECT_EQ(keyboard->keysSent(), 0u);
        // Taken before askAgain(), which may write a line of its own, so that exactly one line can
        // be expected.
        const auto lines = log.lines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), c.logLine), 1);
        EXPECT_EQ(lines.size(), 1u) << "one line says why";
        // A refusal is the user's answer in the desktop's dialog, which can be asked again;
        // without a portal or a keyboard to give there is nobody to ask.
        EXPECT_EQ(keyboard->asksForConsent(), c.expected == State::refused);
        EXPECT_EQ(keyboard->askAgain(), c.expected == State::refused);
        // Asked again, the user allows what they refused; a desktop that grants nothing refuses again.
        if (c.expected == State::refused)
            EXPECT_EQ(keyboard->waitUntilSettled(kWaitSec), c.refuse ? State::ready : State::refused);
    }
}

// A refusal (GNOME's Cancel) or a session the desktop closed is not final: asked again, the
// desktop shows its dialog again, and a keyboard allowed then types. A start under way or a
// session started asks nothing.
TEST_F(PortalRemoteDesktopTest, AsksAgainAfterARefusalOrAClosedSession) {
    PrivatePortal portal;
    QOR_REQUIRE_SERVER(portal);
    // Covers one request only: the one made by askAgain() is allowed.
    ASSERT_TRUE(portal.command("refuse", "will-refuse"));
    PlatformLog log;
    std::unique_ptr<PortalRemoteDesktop> keyboard = start(portal);
    ASSERT_EQ(keyboard->waitUntilSettled(kWaitSec), State::refused);
    // Takes the line of the refused request, so that the wait after askAgain() can be met only by
    // a second dialog.
    ASSERT_TRUE(portal.waitForLine("consent"));

    ASSERT_TRUE(keyboard->askAgain());
    EXPECT_FALSE(keyboard->askAgain()) << "a start under way is not asked twice";
    EXPECT_TRUE(keyboard->mayCreateEventSource());
    EXPECT_TRUE(portal.waitForLine("consent")) << "the desktop asked the user again";
    ASSERT_EQ(keyboard->waitUntilSettled(kWaitSec), State::ready);
    EXPECT_FALSE(keyboard->askAgain());
    typeText(*keyboard, "ж");
    EXPECT_EQ(readKeys(portal, 2).text, "ж");

    ASSERT_TRUE(portal.command("close-rd", "rd-closed"));
    // The backend's answer can come before the keyboard has handled the closing, so the state is
    // pumped for.
    ASSERT_TRUE(testing::pumpUntil([&] { return keyboard->state() == State::closed; }, kWaitSec));
    ASSERT_TRUE(keyboard->askAgain());
    EXPECT_TRUE(portal.waitForLine("consent"));
    ASSERT_EQ(keyboard->waitUntilSettled(kWaitSec), State::ready);
    typeText(*keyboard, "é");
    EXPECT_EQ(readKeys(portal, 2).text, "é");
    const auto lines = log.lines();
    // Two of the calls to askAgain() were accepted, after the refusal and after the closing; the
    // two turned down write no such line. The first start was refused, so two sessions began as
    // well.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "키 입력: 원격 데스크톱 포털에 키보드 사용을 다시 요청"), 2);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "키 입력: 원격 데스크톱 포털 키보드 세션 시작"), 2);
}

TEST_F(PortalRemoteDesktopTest, AClosedSessionStopsTyping) {
    PrivatePortal portal;
    QOR_REQUIRE_SERVER(portal);
    std::unique_ptr<PortalRemoteDesktop> keyboard = start(portal);
    ASSERT_EQ(keyboard->waitUntilSettled(kWaitSec), State::ready);
    EXPECT_TRUE(keyboard->mayCreateEventSource());
    PlatformLog log;
    ASSERT_TRUE(portal.command("close-rd", "rd-closed"));
    ASSERT_TRUE(testing::pumpUntil([&] { return keyboard->state() == State::closed; }, kWaitSec));
    EXPECT_FALSE(keyboard->mayCreateEventSource());
    EXPECT_FALSE(keyboard->createEventSource());
    const auto lines = log.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Wayland 키 입력 불가: 원격 데스크톱 포털 세션이 닫힘 — 받아쓴 글을 입력하지 않음"), 1);
}

TEST_F(PortalRemoteDesktopTest, APersistingPortalAsksOnceAndTheNextStartOffersItsToken) {
    PrivatePortal portal({.persistingFrontend = true, .backendArguments = {}});
    QOR_REQUIRE_SERVER(portal);
    const std::filesystem::path tokenFile = config / "velmora-qor" / "remote-desktop-token";
    {
        // The block ends this keyboard before the next start, as a program's exit would, while the
        // portal and the token file stay.
        std::unique_ptr<PortalRemoteDesktop> keyboard = start(portal);
        ASSERT_EQ(keyboard->waitUntilSettled(kWaitSec), State::ready);
        const auto select = portal.waitForLine("rd-select");
        ASSERT_TRUE(select);
        EXPECT_EQ(*select, "rd-select types=1 persist=2 restore=-");
        EXPECT_TRUE(portal.waitForLine("consent"));
        EXPECT_EQ(testing::readText(tokenFile), "qortoken-1\n");
        struct stat info {};
        ASSERT_EQ(::stat(tokenFile.c_str(), &info), 0);
        // The mask drops the file type bits. The token spares the user the question, so only the
        // owner may read it, and the directory is closed to others too.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        EXPECT_EQ(::stat(tokenFile.parent_path().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        typeText(*keyboard, "ж");
        EXPECT_EQ(readKeys(portal, 2).text, "ж") << "the keyboard works through the newer portal too";
    }
    // The next run: the token is offered, nobody is asked, and the new token replaces the spent one.
    {
        std::unique_ptr<PortalRemoteDesktop> keyboard = start(portal);
        ASSERT_EQ(keyboard->waitUntilSettled(kWaitSec), State::ready);
        const auto select = portal.waitForLine("rd-select");
        ASSERT_TRUE(select);
        EXPECT_EQ(*select, "rd-select types=1 persist=2 restore=qortoken-1");
        const auto started = portal.waitForLine("");
        ASSERT_TRUE(started);
        EXPECT_EQ(*started, "rd-start restored");
        EXPECT_EQ(testing::readText(tokenFile), "qortoken-2\n");
    }
    // A token the portal does not know (revoked, another machine's): it asks again.
    testing::writeText(tokenFile, "someone-elses\n");
    {
        std::unique_ptr<PortalRemoteDesktop> keyboard = start(portal);
        ASSERT_EQ(keyboard->waitUntilSettled(kWaitSec), State::ready);
        ASSERT_TRUE(portal.waitForLine("rd-select"));
        const auto started = portal.waitForLine("");
        ASSERT_TRUE(started);
        EXPECT_EQ(*started, "consent");
        // Each start stores a new token, the third included, so the unknown one is overwritten.
        EXPECT_EQ(testing::readText(tokenFile), "qortoken-3\n");
    }
    // seen() keeps the lines that waitForLine has taken, so all three starts are counted: asked,
    // restored, asked.
    const std::vector<std::string>& seen = portal.seen();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "consent"), 2) << "asked at the first start and for the unknown token";
}

}  // namespace
}  // namespace qor::platform
