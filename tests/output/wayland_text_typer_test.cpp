#include "output/text_typer.h"

#include "platform/desktop/simulated_desktop.h"
#include "platform/desktop/wayland_desktop.h"
#include "support/process_handle.h"
#include "support/data_control_compositor.h"
#include "support/log_capture.h"
#include "support/real_servers.h"
#include "support/test_platform.h"
#include "support/wayland_servers.h"

#include <gtest/gtest.h>

#include <csignal>

namespace qor {
namespace {

using testing::pumpUntil;

/// The typer on a real Wayland desktop (a private headless sway run by the test user) with a
/// native Wayland terminal in front.
class WaylandTextTyperTest : public testing::PlatformTest {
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
        platform::Desktop::install(desktop.get());
        foot = std::make_unique<testing::FootTerminal>(*sway, files.path());
        ASSERT_TRUE(foot->waitUntilReady(60.0)) << "foot did not come up";
        ASSERT_TRUE(pumpUntil([&] { return desktop->frontPasteKey() == platform::PasteKey::controlShiftV; }, 60.0));
    }

    void TearDown() override {
        typer.reset();
        pump();
        platform::Desktop::install(nullptr);
    }

    /// The user's clipboard as another client holds it; it serves it while it runs.
    std::unique_ptr<testing::X11RealClient> copyAsTheUser(const std::string& text) {
        return std::make_unique<testing::X11RealClient>(
            std::vector<std::string>{"wl-copy", "--foreground", "--type", "text/plain", text}, sway->clientEnvironment());
    }
    std::optional<std::string> clipboardOfOthers() {
        std::vector<std::string> paste = {"env"};
        const std::vector<std::string> env = sway->clientEnvironment();
        paste.insert(paste.end(), env.begin(), env.end());
        paste.insert(paste.end(), {"wl-paste", "--no-newline", "--type", "text/plain"});
        return testing::runProgram(paste);
    }

    static testing::PrivateSwayServer* sway;
    platform::SimulatedDesktop fallback;
    std::unique_ptr<platform::WaylandDesktop> desktop;
    testing::TempDir files;
    std::unique_ptr<testing::FootTerminal> foot;
    std::shared_ptr<TextTyper> typer = TextTyper::create();
};

testing::PrivateSwayServer* WaylandTextTyperTest::sway = nullptr;

TEST_F(WaylandTextTyperTest, APasteReachesTheTerminalWithShiftControlVAndTheUserClipboardComesBack) {
    auto user = copyAsTheUser("user clipboard");
    ASSERT_TRUE(pumpUntil([&] { return desktop->stringForType() == "user clipboard"; }, 60.0));

    const std::string take = "Hello from the Wayland test. é ß ж 한글 漢字 🎉";
    std::optional<PasteResult> result;
    typer->type(take, [&](PasteResult r) { result = r; });
    std::string got;
    EXPECT_TRUE(testing::waitForFileText(foot->received(), take, 60.0, [&] { advance(0.01); }, &got)) << got;
    EXPECT_TRUE(pumpUntil([&] {
        advance(0.05);
        return result.has_value();
    }, 60.0));
    EXPECT_EQ(result, PasteResult::sent);
    // Every client sees the user's clipboard again, served by us now.
    EXPECT_EQ(clipboardOfOthers(), "user clipboard");
}

TEST_F(WaylandTextTyperTest, ATerminalThatReadsLateStillGetsTheTextAndTheUserClipboardComesBackAfterIt) {
    auto user = copyAsTheUser("user clipboard");
    ASSERT_TRUE(pumpUntil([&] { return desktop->stringForType() == "user clipboard"; }, 60.0));

    // The terminal stands still (a busy machine) well past the second a paste once waited
    // before the user's clipboard came back: a restore then would leave it nothing to read.
    const testing::ProcessHandle held(foot->pid());
    struct Resume {
        const testing::ProcessHandle& process;
        ~Resume() { (void)process.resume(); }
    } resume{held};
    ASSERT_TRUE(held.stop());
    const std::string take = "Read late: é ß ж 한글 漢字 🎉";
    std::optional<PasteResult> result;
    typer->type(take, [&](PasteResult r) { result = r; });
    for (double waited = 0; waited < 2 * TextTyper::restoreDelay; waited += 0.05) advance(0.05);
    EXPECT_FALSE(result.has_value()) << "the paste ended before the terminal read it";
    EXPECT_EQ(desktop->stringForType(), take) << "the text stays on the clipboard until it is read";

    // Once it runs again it pastes the text, and only then is the user's clipboard back. The
    // clock stands meanwhile: the read, not a delay, lets the restore go.
    ASSERT_TRUE(held.resume());
    std::string got;
    EXPECT_TRUE(testing::waitForFileText(foot->received(), take, 60.0, [&] { pump(); }, &got)) << got;
    EXPECT_TRUE(pumpUntil([&] {
        advance(TextTyper::readPollInterval);
        return result.has_value();
    }, 60.0));
    EXPECT_EQ(result, PasteResult::sent);
    EXPECT_EQ(clipboardOfOthers(), "user clipboard");
}

TEST_F(WaylandTextTyperTest, IncrementalTypingBackspaceAndReturnReachTheTerminal) {
    typer->typeIncremental("Hello é ß ж 한글 漢字 🎉 and a long tail past twenty units");
    std::string got;
    const std::string typed = "Hello é ß ж 한글 漢字 🎉 and a long tail past twenty units";
    EXPECT_TRUE(testing::waitForFileText(foot->received(), typed, 60.0, [&] { advance(TextTyper::keySpacing); }, &got))
        << got;
    typer->deleteBackward(2);
    bool entered = false;
    typer->pressEnter([&] { entered = true; });
    EXPECT_TRUE(testing::waitForFileText(foot->received(), typed + "\x7f\x7f\r", 60.0, [&] { advance(0.01); }, &got))
        << got;
    EXPECT_TRUE(pumpUntil([&] {
        advance(0.01);
        return entered;
    }, 60.0));
}

/// Keys a test records, standing in for the keyboard a session offers beside the compositor
/// (the RemoteDesktop portal on GNOME and KDE).
class RecordingKeyboard final : public platform::KeyboardEvents {
public:
    explicit RecordingKeyboard(std::vector<platform::KeyEvent>& posted) : posted(posted) {}
    bool createEventSource() override { return true; }
    std::optional<platform::KeyEvent> createKeyEvent(std::uint16_t keyCode, bool keyDown) override {
        return platform::KeyEvent{keyCode, keyDown, 0, {}};
    }
    void post(const platform::KeyEvent& event) override { posted.push_back(event); }

private:
    std::vector<platform::KeyEvent>& posted;
};

/// A compositor that offers none of the wlroots protocols, as GNOME's and KDE's: a private
/// headless weston.
class WaylandTextTyperWithoutProtocolsTest : public testing::PlatformTest {
protected:
    void SetUp() override { QOR_REQUIRE_SERVER(weston); }
    void TearDown() override {
        typer.reset();
        pump();
        platform::Desktop::install(nullptr);
    }
    std::optional<PasteResult> paste(const std::string& text) {
        std::optional<PasteResult> result;
        typer->type(text, [&](PasteResult r) { result = r; });
        EXPECT_TRUE(pumpUntil([&] {
            advance(0.05);
            return result.has_value();
        }, 60.0));
        return result;
    }

    testing::PrivateWestonServer weston;
    platform::SimulatedDesktop fallback;
    std::shared_ptr<TextTyper> typer = TextTyper::create();
};

TEST_F(WaylandTextTyperWithoutProtocolsTest, WithNoWayToTypeNothingIsSentAndTheTyperSaysNotTrusted) {
    auto desktop = platform::WaylandDesktop::open(fallback, weston.socket().c_str(), nullptr, nullptr);
    ASSERT_NE(desktop, nullptr);
    platform::Desktop::install(desktop.get());
    const platform::WaylandOffers offers = desktop->offers();
    EXPECT_FALSE(offers.virtualKeyboard || offers.dataControl || offers.foreignToplevels);
    EXPECT_EQ(desktop->keyboardDescription(), "없음");
    EXPECT_FALSE(desktop->createEventSource());
    EXPECT_FALSE(desktop->createKeyEvent(platform::KeyCode::returnKey, true));
    std::vector<bool> trust;
    typer->onAccessibilityStatus = [&](bool trusted) { trust.push_back(trusted); };

    EXPECT_EQ(paste("Hello from the Wayland test."), PasteResult::notSent);
    EXPECT_EQ(trust, std::vector<bool>{false}) << "the menu's warning learns of it";
    // The simulated clipboard behind it was not used for a paste no application would read.
    EXPECT_EQ(fallback.pasteboard().stringForType(), std::nullopt);
}

TEST_F(WaylandTextTyperWithoutProtocolsTest, TheSessionsOwnKeyboardTypesTheTextInsteadOfAPaste) {
    std::vector<platform::KeyEvent> posted;
    auto desktop = platform::WaylandDesktop::open(fallback, weston.socket().c_str(),
                                                  std::make_unique<RecordingKeyboard>(posted), nullptr);
    ASSERT_NE(desktop, nullptr);
    platform::Desktop::install(desktop.get());
    EXPECT_EQ(desktop->keyboardDescription(), "포털");
    EXPECT_TRUE(desktop->isProcessTrusted());
    // Without data control no application pastes from our clipboard: the text goes as keys.
    EXPECT_EQ(desktop->frontPasteKey(), platform::PasteKey::none);

    EXPECT_EQ(paste("é ß ж 한글 漢字 🎉"), PasteResult::sent);
    std::u16string typed;
    for (const platform::KeyEvent& event : posted)
        if (event.keyDown) typed += event.unicodeString;
    EXPECT_EQ(typed, u"é ß ж 한글 漢字 🎉");
}

/// A compositor with the standard data-control protocol and no virtual keyboard (the tests'
/// own: none installed here offers it); the session's keyboard (a recording one) sends the
/// paste shortcut, and the compositor stands in for the application that pastes and for the
/// user copying.
class WaylandTextTyperOnStandardDataControlTest : public testing::PlatformTest {
protected:
    void SetUp() override {
        QOR_REQUIRE_SERVER(compositor);
        desktop = platform::WaylandDesktop::open(fallback, compositor.socket().c_str(),
                                                 std::make_unique<RecordingKeyboard>(posted), nullptr);
        ASSERT_NE(desktop, nullptr);
        ASSERT_EQ(desktop->offers().dataControlManager, "ext_data_control_manager_v1");
        platform::Desktop::install(desktop.get());
    }
    void TearDown() override {
        typer.reset();
        pump();
        platform::Desktop::install(nullptr);
    }

    /// The user's clipboard, as another client copied it (plain text first); true once the
    /// desktop sees it.
    bool userCopies(std::vector<std::pair<std::string, std::string>> items) {
        const std::string text = items.front().second;
        compositor.copy(std::move(items));
        return pumpUntil([&] { return desktop->stringForType() == text; });
    }
    /// Starts pasting `text`; true once the paste shortcut went down (the clipboard holds the
    /// text then, and the user's comes back a second after its release).
    bool pasteUntilTheShortcut(const std::string& text) {
        typer->type(text, [this](PasteResult r) { result = r; });
        return pumpUntil([&] {
            advance(0.01);
            return std::any_of(posted.begin(), posted.end(), [](const platform::KeyEvent& e) {
                return e.keyCode == platform::KeyCode::v && e.keyDown && (e.flags & platform::KeyFlags::command);
            });
        });
    }
    bool finished() {
        return pumpUntil([&] {
            advance(0.05);
            return result.has_value();
        });
    }

    testing::PrivateDataControlCompositor compositor;
    std::vector<platform::KeyEvent> posted;
    platform::SimulatedDesktop fallback;
    std::unique_ptr<platform::WaylandDesktop> desktop;
    std::shared_ptr<TextTyper> typer = TextTyper::create();
    std::optional<PasteResult> result;
};

TEST_F(WaylandTextTyperOnStandardDataControlTest, APasteSetsTheTextAndPutsBackEveryTypeOfTheUserClipboard) {
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    // A password manager's private type tells clipboard histories to keep the item out.
    ASSERT_TRUE(userCopies({{"text/plain;charset=utf-8", "user 한글"},
                            {"text/html", "<b>user</b>"},
                            {"image/png", png},
                            {"x-kde-passwordManagerHint", "secret"}}));

    const std::string take = "Hello from the standard protocol. é ß ж 한글 漢字 🎉";
    ASSERT_TRUE(pasteUntilTheShortcut(take));
    // The application in front pastes: the text is the clipboard, in every text type.
    EXPECT_EQ(compositor.paste("text/plain;charset=utf-8"), take);
    EXPECT_EQ(compositor.paste("UTF8_STRING"), take);
    EXPECT_EQ(compositor.paste("text/html"), std::nullopt) << "the text alone is on it";

    ASSERT_TRUE(finished());
    EXPECT_EQ(result, PasteResult::sent);
    // Every type of the user's clipboard is back, served by us.
    EXPECT_TRUE(compositor.clientHoldsSelection());
    EXPECT_EQ(compositor.paste("text/plain;charset=utf-8"), "user 한글");
    EXPECT_EQ(compositor.paste("text/html"), "<b>user</b>");
    EXPECT_EQ(compositor.paste("image/png"), png);
    EXPECT_EQ(compositor.paste("x-kde-passwordManagerHint"), "secret");
}

TEST_F(WaylandTextTyperOnStandardDataControlTest, AfterAPasteIntoAnEmptyClipboardTheTextStaysOnIt) {
    ASSERT_TRUE(desktop->types().empty());
    ASSERT_TRUE(pasteUntilTheShortcut("dictated"));
    EXPECT_EQ(compositor.paste("text/plain"), "dictated");
    ASSERT_TRUE(finished());
    EXPECT_EQ(result, PasteResult::sent);
    EXPECT_EQ(compositor.paste("text/plain;charset=utf-8"), "dictated");
}

TEST_F(WaylandTextTyperOnStandardDataControlTest, WhatTheUserDoesWithTheClipboardDuringThePasteIsKept) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> meanwhile;  // copied; none: cleared
    };
    const Case cases[] = {
        {"another client copies", {{"text/plain", "copied meanwhile"}}},
        {"another client clears the clipboard", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(userCopies({{"text/plain", "user"}}));
        result.reset();
        posted.clear();
        ASSERT_TRUE(pasteUntilTheShortcut(std::string("dictated while ") + c.name));
        // Our source is cancelled: the desktop hears of it before the restore is due.
        const std::int64_t pasted = desktop->changeCount();
        if (c.meanwhile.empty()) compositor.clear();
        else compositor.copy(c.meanwhile);
        ASSERT_TRUE(pumpUntil([&] { return desktop->changeCount() != pasted; }));

        ASSERT_TRUE(finished());
        EXPECT_EQ(result, PasteResult::sent);
        EXPECT_FALSE(compositor.clientHoldsSelection()) << "the user's clipboard was not put back over theirs";
        std::vector<std::string> mimes;
        for (const auto& [mime, contents] : c.meanwhile) mimes.push_back(mime);
        EXPECT_EQ(compositor.selectionMimeTypes(), mimes);
        if (!c.meanwhile.empty()) EXPECT_EQ(compositor.paste("text/plain"), "copied meanwhile");
    }
}

TEST_F(WaylandTextTyperOnStandardDataControlTest, OnceTheCompositorRemovesDataControlTheTextIsTypedInstead) {
    ASSERT_TRUE(userCopies({{"text/plain", "user"}}));
    testing::LogCapture log;
    compositor.removeDataControl();
    // The desktop lets go of everything it had of the protocol.
    ASSERT_TRUE(pumpUntil([&] { return compositor.dataControlObjects() == 0; })) << compositor.dataControlObjects();
    const std::string removed =
        "Wayland 클립보드: 컴포지터가 데이터 제어(ext_data_control_manager_v1)를 거둠 — 붙여넣기 대신 키 입력";
    EXPECT_TRUE(pumpUntil([&] {
        const std::vector<std::string> lines = log.lines();
        return std::find(lines.begin(), lines.end(), removed) != lines.end();
    })) << log.text();

    typer->type("é ß ж 한글 漢字 🎉", [this](PasteResult r) { result = r; });
    ASSERT_TRUE(finished());
    EXPECT_EQ(result, PasteResult::sent);
    std::u16string typed;
    for (const platform::KeyEvent& event : posted)
        if (event.keyDown) typed += event.unicodeString;
    EXPECT_EQ(typed, u"é ß ж 한글 漢字 🎉");
    EXPECT_EQ(fallback.pasteboard().stringForType(), std::nullopt) << "no clipboard was used for it";
    EXPECT_EQ(compositor.paste("text/plain"), "user");
}

}  // namespace
}  // namespace qor
