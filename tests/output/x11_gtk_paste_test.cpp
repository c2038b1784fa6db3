#include "output/text_typer.h"

#include "platform/desktop/atspi_caret.h"
#include "platform/desktop/linux_system_controls.h"
#include "platform/desktop/simulated_desktop.h"
#include "platform/desktop/x11_desktop.h"
#include "support/process_handle.h"
#include "support/caret_reader.h"
#include "support/desktop_session.h"
#include "support/fake_desktop_programs.h"
#include "support/real_servers.h"
#include "support/test_platform.h"
#include "support/x11_late_key_up.h"
#include "support/x11_real_clients.h"
#include "support/x11_test_peers.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/process/process_runner.h"

#include <signal.h>

#include <functional>

#include <X11/keysym.h>

namespace qor {
namespace {

constexpr double kDeadlineSec = 120.0;
constexpr double kMessagingTimeoutSec = 1.0;

/// Skips the running test when `program` is not installed, unless QOR_REAL_SERVERS=required.
#define QOR_REQUIRE_PROGRAM(program)                                                          \
    do {                                                                                      \
        if (platform::findExecutable(program).empty()) {                                      \
            if (testing::realServersRequired()) FAIL() << program << " is not installed";     \
            GTEST_SKIP() << program << " is not installed";                                   \
        }                                                                                     \
    } while (0)

struct EditorCase {
    const char* name;
    std::vector<std::string> argv;
};

const EditorCase kEditors[] = {
    {"mousepad (GTK 3)", {"mousepad", "--disable-server"}},
    {"gnome-text-editor (GTK 4)", {"gnome-text-editor", "--standalone", "--ignore-session"}},
};

/// Real GTK editors of the distribution on a private X display with a window manager and the
/// accessibility bus on, as a desktop has them; what reached the document is read back over
/// the accessibility bus.
class X11GtkPasteTest : public testing::PlatformTest {
protected:
    // The accessibility reader is one per process and keeps to the bus it first met: the
    // servers live as long as the suite.
    static void SetUpTestSuite() {
        servers = new Servers();
        if (servers->xserver.running()) servers->windowManager = std::make_unique<testing::PrivateWindowManager>(servers->xserver.displayName());
    }
    static void TearDownTestSuite() {
        delete servers;
        servers = nullptr;
    }

    void SetUp() override {
        QOR_REQUIRE_SERVER(servers->xserver);
        QOR_REQUIRE_SERVER(servers->bus);
        QOR_REQUIRE_SERVER(*servers->windowManager);
        desktop = platform::X11Desktop::open(fallback, servers->xserver.displayName().c_str());
        ASSERT_NE(desktop, nullptr);
        platform::Desktop::install(desktop.get());
        caret = testing::connectedCaretReader();
        ASSERT_NE(caret, nullptr);
    }

    void TearDown() override {
        typer.reset();
        pump();
        platform::Desktop::install(nullptr);
    }

    const std::string& display() const { return servers->xserver.displayName(); }

    /// Starts `argv` on the display and the bus and waits until its text field is focused and
    /// readable over the accessibility bus.
    std::unique_ptr<testing::X11RealClient> startEditor(const std::vector<std::string>& argv) {
        auto editor = std::make_unique<testing::X11RealClient>(
            argv, std::vector<std::string>{"DISPLAY=" + display(),
                                           "DBUS_SESSION_BUS_ADDRESS=" + servers->bus.sessionAddress(),
                                           "GSETTINGS_BACKEND=memory",
                                           "XDG_CONFIG_HOME=" + (home() / ".config").string(),
                                           "XDG_DATA_HOME=" + (home() / ".local/share").string()});
        if (!editor->running()) return nullptr;
        if (editor->waitForWindow(display(), kDeadlineSec) == 0) return nullptr;
        if (!testing::pumpUntil([&] { return documentOf(editor->pid()).has_value(); }, kDeadlineSec)) return nullptr;
        return editor;
    }

    /// Runs `body` with each GTK editor started and in front, and the user's own text on the
    /// clipboard, as a user has it before dictating.
    void withEachEditor(const std::function<void(testing::X11RealClient& editor)>& body) {
        for (const EditorCase& c : kEditors) {
            SCOPED_TRACE(c.name);
            std::unique_ptr<testing::X11RealClient> editor = startEditor(c.argv);
            ASSERT_NE(editor, nullptr) << c.name << " showed no readable text field";
            testing::X11ClipboardOwner user(display(), {{"UTF8_STRING", "XCLIP-TEST"}});
            ASSERT_TRUE(user.ownsSelection());
            body(*editor);
            if (HasFatalFailure()) return;
        }
    }

    /// Whether the editor's document comes to read `expected`, with what it read last.
    ::testing::AssertionResult documentReads(const testing::X11RealClient& editor, const std::string& expected) {
        std::optional<std::string> got;
        if (testing::pumpUntil([&] { return (got = documentOf(editor.pid())) == expected; }, kDeadlineSec))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the document reads " << got.value_or("(unreadable)");
    }

    std::optional<std::string> documentOf(pid_t pid) {
        return caret->textBeforeCaret(pid, 1 << 16, kMessagingTimeoutSec);
    }

    /// Pastes `text` as the application does, moving the test clock on as real time passes.
    PasteResult paste(const std::string& text) {
        std::optional<PasteResult> result;
        typer->type(text, [&](PasteResult r) { result = r; });
        EXPECT_TRUE(testing::pumpAdvancingUntil(platform, [&] { return result.has_value(); }, kDeadlineSec));
        return result.value_or(PasteResult::notSent);
    }

    struct Servers {
        testing::PrivateXServer xserver;
        testing::PrivateAccessibilityBus bus;
        std::unique_ptr<testing::PrivateWindowManager> windowManager;
    };
    static Servers* servers;

    platform::SimulatedDesktop fallback;
    std::unique_ptr<platform::X11Desktop> desktop;
    std::unique_ptr<platform::AtspiCaret> caret;
    std::shared_ptr<TextTyper> typer = TextTyper::create();
};

X11GtkPasteTest::Servers* X11GtkPasteTest::servers = nullptr;

TEST_F(X11GtkPasteTest, FiftyPastedTakesEachReachTheEditorOnce) {
    for (const EditorCase& c : kEditors) QOR_REQUIRE_PROGRAM(c.argv.front());
    // The first take takes the clipboard over from the user's program, every take after it
    // gives it back.
    withEachEditor([&](testing::X11RealClient& editor) {
        std::string expected;
        for (int i = 0; i < 50; ++i) {
            const std::string take = fmt::format("w{0}a w{0}b. ", i);
            ASSERT_EQ(paste(take), PasteResult::sent);
            expected += take;
        }
        EXPECT_TRUE(documentReads(editor, expected));
        EXPECT_EQ(testing::readClipboard(display(), "UTF8_STRING"), "XCLIP-TEST");
    });
}

// The push-to-talk key (right Super) still held when the take is pasted: the paste shortcut
// goes out as Control-V alone, which GTK's bindings take; with Super it would be another
// shortcut, and nothing would be pasted.
TEST_F(X11GtkPasteTest, ATakePastedWhileThePushToTalkKeyIsHeldReachesTheEditor) {
    for (const EditorCase& c : kEditors) QOR_REQUIRE_PROGRAM(c.argv.front());
    int n = 0;
    withEachEditor([&](testing::X11RealClient& editor) {
        std::string expected;
        for (int i = 0; i < 3; ++i) {
            const std::string take = fmt::format("held{0}a held{0}b. ", n++);
            ASSERT_TRUE(testing::pressKeyOnKeyboard(display(), XK_Super_R, true));
            ASSERT_EQ(paste(take), PasteResult::sent);
            ASSERT_TRUE(testing::pressKeyOnKeyboard(display(), XK_Super_R, false));
            expected += take;
            EXPECT_TRUE(documentReads(editor, expected));
        }
    });
}

// A server that handles the paste key's release late (its process starved of time, or
// yielding to other clients between the two requests) would repeat the key by then: the key
// goes down with its repeat off, so the take is pasted once, never again after the user's
// clipboard is back. The application's connection here reaches a server that gets each key-up
// of V only once its clock has passed the key-down by many repeat delays.
TEST_F(X11GtkPasteTest, APasteKeyTheServerWouldRepeatPastesEachTakeOnce) {
    for (const EditorCase& c : kEditors) QOR_REQUIRE_PROGRAM(c.argv.front());
    const testing::ScopedKeyRepeat repeat(display(), 1, 50);
    ASSERT_TRUE(repeat.ok());
    const testing::X11LateKeyUp late(display(), XK_v, 200);
    ASSERT_TRUE(late.running()) << late.failure();
    platform::Desktop::install(nullptr);
    desktop = platform::X11Desktop::open(fallback, late.displayName().c_str());
    ASSERT_NE(desktop, nullptr);
    platform::Desktop::install(desktop.get());
    int n = 0;
    withEachEditor([&](testing::X11RealClient& editor) {
        std::string expected;
        for (int i = 0; i < 3; ++i) {
            const std::string take = fmt::format("once{0}a once{0}b. ", n++);
            const int heldBefore = late.heldKeyUps();
            ASSERT_EQ(paste(take), PasteResult::sent);
            EXPECT_GT(late.heldKeyUps(), heldBefore) << "the paste key's release was not held back";
            expected += take;
            EXPECT_TRUE(documentReads(editor, expected));
            EXPECT_EQ(testing::readClipboard(display(), "UTF8_STRING"), "XCLIP-TEST");
            // A repeat the server ran would have pasted by now: the editor has read the clipboard
            // and the user's is back.
            EXPECT_EQ(testing::firstAnswer([&] { return documentOf(editor.pid()); }), expected);
            advance(TextTyper::dedupWindow);
        }
    });
    // The connection goes before the proxy it runs through.
    platform::Desktop::install(nullptr);
    desktop.reset();
}

// "switch to mousepad" and "switch to text editor" open the application's desktop entry; a GTK
// editor that is running already (its windows name it by _GTK_APPLICATION_ID) is raised, and no
// second one is started (the PATH here has neither editor, so a start would fail).
TEST_F(X11GtkPasteTest, OpeningTheEntryOfARunningGtkEditorRaisesItsWindowAndStartsNoOther) {
    struct Case {
        const char* name;
        std::vector<std::string> argv;
        std::filesystem::path entry;
    };
    const Case cases[] = {
        {"mousepad (GTK 3)", {"mousepad", "--disable-server"}, "/usr/share/applications/org.xfce.mousepad.desktop"},
        {"gnome-text-editor (GTK 4)", {"gnome-text-editor", "--standalone", "--ignore-session"},
         "/usr/share/applications/org.gnome.TextEditor.desktop"},
    };
    std::vector<std::unique_ptr<testing::X11RealClient>> editors;
    for (const Case& c : cases) {
        QOR_REQUIRE_PROGRAM(c.argv.front());
        ASSERT_TRUE(std::filesystem::exists(c.entry)) << c.entry;
        editors.push_back(startEditor(c.argv));
        ASSERT_NE(editors.back(), nullptr) << c.name << " showed no readable text field";
    }
    const testing::FakeDesktopPrograms noEditors({"recorder"});
    platform::LinuxSystemControls controls;
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(cases[i].name);
            const pid_t pid = editors[i]->pid();
            EXPECT_TRUE(controls.openApplication(cases[i].entry));
            EXPECT_TRUE(testing::pumpUntil([&] {
                const auto front = desktop->frontmostApplication();
                return front && front->pid == pid;
            }, kDeadlineSec));
            const auto front = desktop->frontmostApplication();
            ASSERT_TRUE(front.has_value());
            EXPECT_EQ(front->bundleURL, cases[i].entry);
        }
    }
    for (const auto& editor : editors) EXPECT_FALSE(editor->exited());
}

// A program that is busy (stopped here) reads the clipboard when it comes back: the user's
// clipboard returns only after it fetched the text, and one that stays away past the bound
// finds the text still there, never the old clipboard. The typer's clock moves only while the
// editor is stopped and once the take is in its document: however long the editor takes to
// come back and paste, the typer sees the same times.
TEST_F(X11GtkPasteTest, AStoppedEditorPastesTheTakeWhenItComesBackAndNeverTheOldClipboard) {
    QOR_REQUIRE_PROGRAM("mousepad");
    std::unique_ptr<testing::X11RealClient> editor = startEditor({"mousepad", "--disable-server"});
    ASSERT_NE(editor, nullptr) << "mousepad showed no readable text field";
    const std::string display = this->display();
    std::string expected;
    struct Case {
        const char* name;
        double stoppedForSec;  // of the typer's clock
        const char* clipboardAfter;  // nullptr: the take
    };
    const Case cases[] = {
        {"back after the fixed second", TextTyper::restoreDelay + 0.5, "XCLIP-TEST"},
        {"back after the bound", TextTyper::readBound + 0.5, nullptr},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::X11ClipboardOwner user(display, {{"UTF8_STRING", "XCLIP-TEST"}});
        ASSERT_TRUE(user.ownsSelection());
        const std::string take = fmt::format("stopped{0}a stopped{0}b. ", n++);
        const testing::ProcessHandle held(editor->pid());
        ASSERT_TRUE(held.stop());
        std::optional<PasteResult> result;
        typer->type(take, [&](PasteResult r) { result = r; });
        for (double t = 0; t < c.stoppedForSec; t += TextTyper::readPollInterval) advance(TextTyper::readPollInterval);
        EXPECT_EQ(testing::readClipboard(display, "UTF8_STRING"), take) << "the clipboard came back before the paste";
        ASSERT_TRUE(held.resume());
        expected += take;
        EXPECT_TRUE(documentReads(*editor, expected));
        // The editor has fetched the take: the typer's next looks find that out, long before its bound.
        for (int look = 0; look < 10 && !result; ++look) advance(TextTyper::readPollInterval);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result, PasteResult::sent);
        const std::string after = c.clipboardAfter ? c.clipboardAfter : take;
        EXPECT_EQ(testing::readClipboard(display, "UTF8_STRING"), after);
        advance(TextTyper::dedupWindow);
    }
}

}  // namespace
}  // namespace qor
