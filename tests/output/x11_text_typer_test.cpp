/*
 * Sends text through the typer to real X clients and checks what arrives there, by paste or by
 * single keys, and what is left on the clipboard afterwards. Two kinds of waiting alternate:
 * advance() moves the typer's own clock past its delays, while pumpUntil() and the file waits give
 * the X server and the other programs real time to react. A plain paste puts the text on the
 * clipboard, presses the paste keys and later gives back the earlier content. The terminal tests
 * use real programs and read the bytes that reached the tty.
 */
#include "output/text_typer.h"

#include "platform/desktop/simulated_desktop.h"
#include "platform/desktop/x11_desktop.h"
#include "support/desktop_session.h"
#include "support/real_servers.h"
#include "support/test_platform.h"
#include "support/x11_real_clients.h"
#include "support/x11_test_peers.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

using testing::pumpUntil;

/// The typer on a real X11 desktop (a private Xvfb) with a text window in front.
class X11TextTyperTest : public testing::PlatformTest {
protected:
    void SetUp() override {
        QOR_REQUIRE_SERVER(xserver);
        desktop = platform::X11Desktop::open(fallback, xserver.displayName().c_str());
        ASSERT_NE(desktop, nullptr);
        platform::Desktop::install(desktop.get());
        editor = std::make_unique<testing::X11TextWindow>(xserver.displayName(), "gedit", "Gedit", 4242);
        ASSERT_TRUE(editor->ok());
        // Makes the window the active one, which is where the typer's keys are meant to go.
        editor->activate();
    }

    // The typer is released and the queue pumped while the desktop is still installed, so work
    // left over from a test does not meet a missing desktop.
    void TearDown() override {
        typer.reset();
        pump();
        platform::Desktop::install(nullptr);
    }

    testing::PrivateXServer xserver;
    platform::SimulatedDesktop fallback;
    std::unique_ptr<platform::X11Desktop> desktop;
    std::unique_ptr<testing::X11TextWindow> editor;
    // Built together with the fixture, so before SetUp installs the desktop. Tests call it only
    // after that.
    std::shared_ptr<TextTyper> typer = TextTyper::create();
};

TEST_F(X11TextTyperTest, APasteLandsInTheWindowAndTheClipboardComesBackWithEveryTarget) {
    // The length is given because the data contains NUL bytes: built from the literal alone, the
    // string would end after 8 of its 20 bytes and the comparison below would prove little.
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20);
    auto owner = std::make_unique<testing::X11ClipboardOwner>(
        xserver.displayName(), std::map<std::string, std::string>{{"UTF8_STRING", "user clipboard"}, {"image/png", png}});
    // The content must be on the clipboard before the paste starts, or there would be nothing for
    // the typer to keep and give back.
    ASSERT_TRUE(owner->ownsSelection());

    std::optional<PasteResult> result;
    typer->type("안녕하세요 world 👋", [&](PasteResult r) { result = r; });
    pump();
    // Steps just past the pause before the keys, then through the time they are held. The extra
    // millisecond keeps the timer from falling exactly on the edge.
    advance(TextTyper::pasteLeadIn + 0.001);
    advance(TextTyper::commandVHold);
    // The window asks for the clipboard's content itself after the key press, so the text has to
    // be there before the clock moves on to the restore.
    ASSERT_TRUE(pumpUntil([&] { return editor->text() == "안녕하세요 world 👋"; })) << editor->text();
    EXPECT_EQ(editor->pastes(), std::vector<std::string>{"ctrl"});

    advance(TextTyper::restoreDelay + 0.01);
    ASSERT_EQ(result, PasteResult::sent);
    EXPECT_EQ(testing::readClipboard(xserver.displayName(), "UTF8_STRING"), "user clipboard");
    EXPECT_EQ(testing::readClipboard(xserver.displayName(), "image/png"), png);
    // A reader picks a format from this list, so the image must be offered there and not merely be
    // readable by name.
    const auto targets = testing::readClipboardTargets(xserver.displayName());
    EXPECT_NE(std::find(targets.begin(), targets.end(), "image/png"), targets.end());
}

TEST_F(X11TextTyperTest, APasswordComesBackWithTheHintThatKeepsItOutOfClipboardHistories) {
    // As a password manager offers it: the text, and the private target clipboard histories
    // (Klipper, CopyQ, GPaste) look for before they record an item.
    auto owner = std::make_unique<testing::X11ClipboardOwner>(
        xserver.displayName(), std::map<std::string, std::string>{{"UTF8_STRING", "hunter2"},
                                                                   {"text/plain", "hunter2"},
                                                                   {"x-kde-passwordManagerHint", "secret"}});
    ASSERT_TRUE(owner->ownsSelection());

    std::optional<PasteResult> result;
    typer->type("take", [&](PasteResult r) { result = r; });
    pump();
    advance(TextTyper::pasteLeadIn + 0.001);
    advance(TextTyper::commandVHold);
    ASSERT_TRUE(pumpUntil([&] { return editor->text() == "take"; })) << editor->text();
    advance(TextTyper::restoreDelay + 0.01);
    ASSERT_EQ(result, PasteResult::sent);
    owner.reset();  // the clipboard is ours now, holding what we gave back

    const auto targets = testing::readClipboardTargets(xserver.displayName());
    EXPECT_NE(std::find(targets.begin(), targets.end(), "x-kde-passwordManagerHint"), targets.end());
    // The value counts as well as the name, since a history reads it to decide whether to skip the
    // item.
    EXPECT_EQ(testing::readClipboard(xserver.displayName(), "x-kde-passwordManagerHint"), "secret");
    EXPECT_EQ(testing::readClipboard(xserver.displayName(), "UTF8_STRING"), "hunter2");
}

TEST_F(X11TextTyperTest, IncrementalTypingBackspaceAndReturnReachTheWindow) {
    typer->typeIncremental("Hello 안녕 👋 and a long tail past twenty units");
    // Typing goes out in pieces with a pause between them, so one step of the clock would not
    // deliver it all.
    for (int i = 0; i < 10; ++i) advance(TextTyper::keySpacing);
    ASSERT_TRUE(pumpUntil([&] { return editor->text() == "Hello 안녕 👋 and a long tail past twenty units"; }))
        << editor->text();
    // Six characters are " units": the space and five letters.
    typer->deleteBackward(6);
    for (int i = 0; i < 10; ++i) advance(TextTyper::keySpacing);
    ASSERT_TRUE(pumpUntil([&] { return editor->text() == "Hello 안녕 👋 and a long tail past twenty"; }))
        << editor->text();
    bool entered = false;
    typer->pressEnter([&] { entered = true; });
    pump();
    // The callback is due once Return has been held for its time and let go, not at the moment it
    // is pressed.
    advance(TextTyper::returnHold + 0.001);
    EXPECT_TRUE(entered);
    ASSERT_TRUE(pumpUntil([&] { return editor->submits().size() == 1; }));
    EXPECT_EQ(editor->submits().front(), "Hello 안녕 👋 and a long tail past twenty");
}

/// A real terminal from the distribution in front, running a program that turns the tty raw
/// and writes every byte the terminal sends into a file.
struct TerminalCase {
    const char* name;
    std::vector<std::string> command;  // the terminal and its option that runs a program
    platform::PasteKey pasteKey;
};

TEST_F(X11TextTyperTest, ATakeArrivesWholeInRealTerminalsWithAndWithoutAPasteKey) {
    // Mixes accents, Cyrillic, Hangul, an emoji and ASCII punctuation, so that many characters
    // have no key on the keyboard's current layout.
    const std::string take = "héllo ß жук 한글 👋 ~`!@#$%^&*()_+-={}[]|\\:;\"'<>,.?/ end";
    const TerminalCase cases[] = {
        // xterm binds no key to the clipboard: Control-V would reach the shell as ^V.
        {"xterm", {"xterm", "-u8", "-e"}, platform::PasteKey::none},
        {"lxterminal", {"lxterminal", "--no-remote", "-e"}, platform::PasteKey::controlShiftV},
    };
    for (const TerminalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each terminal, so files left by the one before cannot satisfy the
        // waits.
        testing::TempDir dir;
        const std::string ready = (dir / "ready").string(), received = (dir / "received").string();
        std::vector<std::string> argv = c.command;
        // The word "sh" after the script becomes $0, which makes the two paths $1 and $2. The
        // ready file is created only after stty has succeeded, so once it exists the tty no longer
        // echoes, edits lines or acts on control characters.
        argv.insert(argv.end(), {"sh", "-c", "stty raw -echo && : > \"$1\" && exec cat > \"$2\"", "sh", ready, received});
        testing::X11RealClient terminal(argv, {"LC_ALL=C.UTF-8"});
        ASSERT_TRUE(terminal.running());
        const unsigned long window = terminal.waitForWindow(xserver.displayName(), 120.0);
        ASSERT_NE(window, 0u) << c.name << " showed no window";
        ASSERT_TRUE(testing::waitForFileText(ready, "", 30.0, {}));
        testing::focusClientWindow(xserver.displayName(), window);
        // The typer chooses between pasting and typing by this value, so the text must not go out
        // while the desktop still reports the previous window's.
        ASSERT_TRUE(pumpUntil([&] { return desktop->frontPasteKey() == c.pasteKey; }, 120));
        // Taken before typing, as the state to which the keyboard must return. Characters without
        // a key borrow a spare keycode for a while.
        const std::vector<unsigned long> mappingBefore = testing::keyboardMapping(xserver.displayName());
        ASSERT_FALSE(mappingBefore.empty());

        // The same take again after the duplicate guard's window.
        advance(TextTyper::dedupWindow + 0.1);
        const std::string text = take;
        std::optional<PasteResult> result;
        typer->type(text, [&](PasteResult r) { result = r; });
        std::string got;
        // The clock moves in small steps during the wait, so the typer's timers and the terminal's
        // reading take turns.
        EXPECT_TRUE(testing::waitForFileText(received, text, 30.0, [&] { advance(0.01); }, &got)) << got;
        EXPECT_TRUE(pumpUntil([&] {
            advance(0.05);
            return result.has_value();
        }, 120));
        EXPECT_EQ(result, PasteResult::sent);
        // Every spare keycode the characters were typed through types nothing again.
        EXPECT_TRUE(pumpUntil([&] {
            advance(0.05);
            return testing::keyboardMapping(xserver.displayName()) == mappingBefore;
        }, 120)) << "a keycode stays remapped";
    }
}

TEST_F(X11TextTyperTest, ControlCharactersNeverReachATerminalWithoutAPasteKeyAsKeys) {
    testing::TempDir dir;
    const std::string ready = (dir / "ready").string(), received = (dir / "received").string();
    testing::X11RealClient terminal(
        {"xterm", "-u8", "-e", "sh", "-c", "stty raw -echo && : > \"$1\" && exec cat > \"$2\"", "sh", ready, received},
        {"LC_ALL=C.UTF-8"});
    const unsigned long window = terminal.waitForWindow(xserver.displayName(), 120.0);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(testing::waitForFileText(ready, "", 30.0, {}));
    testing::focusClientWindow(xserver.displayName(), window);
    // No paste key means that the text will go as single keys, the one path on which a control
    // character could act as a key.
    ASSERT_TRUE(pumpUntil([&] { return desktop->frontPasteKey() == platform::PasteKey::none; }, 120));

    // A Tab would complete and a Return run the half-typed line; ^C would end the program.
    typer->type("ls -l\tfoo\r\nbar\x03\x1b[Abaz\x7f.", {});
    std::string got;
    // Tab becomes a space and "\r\n" becomes one space, not two. The bytes 03, 1b and 7f are
    // dropped, so the escape sequence leaves only its printable "[A" between "bar" and "baz".
    EXPECT_TRUE(testing::waitForFileText(received, "ls -l foo bar[Abaz.", 30.0, [&] { advance(0.01); }, &got)) << got;
    // The clipboard was never taken: nothing of ours is on it.
    EXPECT_EQ(desktop->stringForType(), std::nullopt);
}

}  // namespace
}  // namespace qor
