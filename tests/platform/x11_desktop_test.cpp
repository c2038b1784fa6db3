#include "platform/desktop/x11_desktop.h"

#include "platform/desktop/simulated_desktop.h"
#include "platform/process/process_runner.h"
#include "platform/workspace/desktop_entry.h"
#include "support/fake_desktop_programs.h"
#include "support/real_servers.h"
#include "support/scoped_env.h"
#include "support/test_platform.h"
#include "support/x11_real_clients.h"
#include "support/x11_test_peers.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace qor::platform {
namespace {

using testing::PlatformTest;
using testing::pumpUntil;

/// A private Xvfb, the desktop on it, and one text window in front.
class X11DesktopTest : public PlatformTest {
protected:
    void SetUp() override {
        QOR_REQUIRE_SERVER(xserver);
        desktop = X11Desktop::open(fallback, xserver.displayName().c_str());
        ASSERT_NE(desktop, nullptr);
        editor = std::make_unique<testing::X11TextWindow>(xserver.displayName(), "gedit", "Gedit", 4242);
        ASSERT_TRUE(editor->ok());
        editor->activate();
    }

    void typeText(const std::u16string& text) {
        auto down = desktop->createKeyEvent(KeyCode::unicodeCarrier, true);
        auto up = desktop->createKeyEvent(KeyCode::unicodeCarrier, false);
        ASSERT_TRUE(down && up);
        down->unicodeString = text;
        up->unicodeString = text;
        desktop->post(*down);
        desktop->post(*up);
    }

    void press(std::uint16_t code, std::uint64_t flags = 0) {
        auto down = desktop->createKeyEvent(code, true);
        auto up = desktop->createKeyEvent(code, false);
        ASSERT_TRUE(down && up);
        down->flags = flags;
        desktop->post(*down);
        desktop->post(*up);
    }

    testing::PrivateXServer xserver;
    SimulatedDesktop fallback;
    std::unique_ptr<X11Desktop> desktop;
    std::unique_ptr<testing::X11TextWindow> editor;
};

TEST_F(X11DesktopTest, TypedTextReadsBackExactlyInEveryScript) {
    struct Case {
        const char* name;
        std::u16string text;
        const char* expected;
    };
    const Case cases[] = {
        {"English with capitals and punctuation", u"Hello, World! 42?", "Hello, World! 42?"},
        {"Korean syllables", u"안녕하세요 반갑습니다", "안녕하세요 반갑습니다"},
        {"an emoji beside Latin-1", u"café 👋🎉", "café 👋🎉"},
    };
    std::string all;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        typeText(c.text);
        all += c.expected;
        EXPECT_TRUE(pumpUntil([&] { return editor->text() == all; })) << editor->text();
    }
}

TEST_F(X11DesktopTest, BackspaceDeletesAndReturnSubmits) {
    typeText(u"abc한");
    press(KeyCode::deleteKey);
    press(KeyCode::deleteKey);
    ASSERT_TRUE(pumpUntil([&] { return editor->text() == "ab"; })) << editor->text();
    press(KeyCode::returnKey);
    ASSERT_TRUE(pumpUntil([&] { return editor->submits().size() == 1; }));
    EXPECT_EQ(editor->submits().front(), "ab");
}

TEST_F(X11DesktopTest, PastesWithControlVAndShiftControlVInTerminals) {
    ASSERT_GE(desktop->clearContents(), 1);
    ASSERT_TRUE(desktop->setString("붙여넣기 ✓"));
    press(KeyCode::v, KeyFlags::command);
    ASSERT_TRUE(pumpUntil([&] { return editor->text() == "붙여넣기 ✓"; })) << editor->text();

    testing::X11TextWindow terminal(xserver.displayName(), "gnome-terminal-server", "Gnome-terminal", 4343);
    ASSERT_TRUE(terminal.ok());
    terminal.activate();
    press(KeyCode::v, KeyFlags::command);
    ASSERT_TRUE(pumpUntil([&] { return terminal.text() == "붙여넣기 ✓"; })) << terminal.text();
    EXPECT_EQ(editor->pastes(), std::vector<std::string>{"ctrl"});
    EXPECT_EQ(terminal.pastes(), std::vector<std::string>{"ctrl+shift"});
}

TEST_F(X11DesktopTest, ReadsAnotherOwnersEveryTargetAndCountsOwnerChanges) {
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    const std::int64_t before = desktop->changeCount();
    testing::X11ClipboardOwner other(xserver.displayName(), {{"UTF8_STRING", "복사한 글"}, {"image/png", png}});
    ASSERT_TRUE(other.ownsSelection());
    ASSERT_TRUE(pumpUntil([&] { return desktop->changeCount() > before; }));
    EXPECT_EQ(desktop->types(), (std::vector<std::string>{std::string(Pasteboard::plainTextType), "public.png"}));
    EXPECT_EQ(desktop->stringForType(), "복사한 글");
    EXPECT_EQ(desktop->stringForType("public.png"), png);
    EXPECT_EQ(desktop->stringForType("public.html"), std::nullopt);

    // Taking the clipboard over serves our items to everyone else, under their own targets.
    const std::int64_t ours = desktop->clearContents();
    ASSERT_TRUE(desktop->setString("ours"));
    ASSERT_TRUE(desktop->setString(png, "public.png"));
    ASSERT_TRUE(pumpUntil([&] { return !other.ownsSelection(); }));
    EXPECT_EQ(desktop->changeCount(), ours);
    EXPECT_EQ(testing::readClipboard(xserver.displayName(), "UTF8_STRING"), "ours");
    EXPECT_EQ(testing::readClipboard(xserver.displayName(), "image/png"), png);
    const auto targets = testing::readClipboardTargets(xserver.displayName());
    EXPECT_NE(std::find(targets.begin(), targets.end(), "image/png"), targets.end());
}

TEST_F(X11DesktopTest, LargeItemsAreServedInIncrements) {
    std::string big(700 * 1024, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 % 251);
    desktop->clearContents();
    ASSERT_TRUE(desktop->setString(big, "public.png"));
    const auto read = testing::readClipboard(xserver.displayName(), "image/png");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size(), big.size());
    EXPECT_TRUE(*read == big);
}

TEST_F(X11DesktopTest, FrontApplicationComesFromTheActiveWindowWithItsDesktopFile) {
    testing::writeText(home() / ".local/share/applications/org.gnome.gedit.desktop",
                       "[Desktop Entry]\nName=Text Editor\nStartupWMClass=Gedit\n");
    std::vector<std::optional<RunningApplication>> activations;
    desktop->addActivationObserver([&](const std::optional<RunningApplication>& app) { activations.push_back(app); });

    auto front = desktop->frontmostApplication();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->pid, 4242);
    EXPECT_EQ(front->bundleID, "org.gnome.gedit");
    EXPECT_EQ(front->localizedName, "Text Editor") << "the name its desktop entry gives";
    EXPECT_EQ(front->bundleURL, home() / ".local/share/applications/org.gnome.gedit.desktop");

    testing::X11TextWindow other(xserver.displayName(), "unknownapp", "UnknownApp", 4343);
    other.activate();
    // The editor's own activation may still be on its way when the observer registers.
    ASSERT_TRUE(pumpUntil([&] { return !activations.empty() && activations.back() && activations.back()->pid == 4343; }));
    EXPECT_EQ(activations.back()->bundleID, "UnknownApp");  // no desktop file: the class stands in
    EXPECT_EQ(desktop->runningApplications().size(), 2u);
    EXPECT_TRUE(desktop->activate(4242));
    EXPECT_FALSE(desktop->activate(99999));
}

// A window manager may leave _NET_ACTIVE_WINDOW on a window that has closed, and the server
// hands its id to the next window: the front application is read again when the window behind
// the id is made anew or changes its class, not only when the id changes.
TEST_F(X11DesktopTest, AReusedWindowIdOrAChangedClassIsAnotherFrontApplication) {
    std::vector<std::optional<RunningApplication>> activations;
    desktop->addActivationObserver([&](const std::optional<RunningApplication>& app) { activations.push_back(app); });
    auto lastIs = [&](const char* bundleID) {
        return !activations.empty() && activations.back() && activations.back()->bundleID == std::string(bundleID);
    };
    auto lastPid = [&] { return !activations.empty() && activations.back() ? activations.back()->pid : 0; };
    unsigned long closedId = 0;
    {
        testing::X11TextWindow messenger(xserver.displayName(), "telegram-desktop", "TelegramDesktop", 5151);
        ASSERT_TRUE(messenger.ok());
        closedId = messenger.id();
        messenger.activate();
        ASSERT_TRUE(pumpUntil([&] { return lastIs("TelegramDesktop"); }));
    }
    // The server gives the next client the closed one's slot, so its first window the same id.
    testing::X11TextWindow terminal(xserver.displayName(), "xterm", "XTerm", 5252);
    ASSERT_TRUE(terminal.ok());
    ASSERT_EQ(terminal.id(), closedId) << "the server did not hand the id out again";
    terminal.activate();
    EXPECT_TRUE(pumpUntil([&] { return lastPid() == 5252; })) << "the closed window's identity stayed";
    auto front = desktop->frontmostApplication();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->pid, 5252);

    // The same window takes another class (a toolkit that names its windows late).
    Display* peer = XOpenDisplay(xserver.displayName().c_str());
    ASSERT_NE(peer, nullptr);
    XClassHint hint{const_cast<char*>("qorlatename"), const_cast<char*>("QorLateName")};
    XSetClassHint(peer, terminal.id(), &hint);
    XSync(peer, False);
    XCloseDisplay(peer);
    EXPECT_TRUE(pumpUntil([&] { return lastIs("QorLateName"); })) << "the class it had when it came to the front stayed";
}

TEST_F(X11DesktopTest, TrustsTheProcessAndKnowsEachTerminalsPasteKey) {
    EXPECT_TRUE(desktop->isProcessTrusted());
    EXPECT_TRUE(desktop->isProcessTrustedWithPrompt(true));
    EXPECT_TRUE(desktop->createEventSource());
    struct Case {
        const char* instance;
        const char* windowClass;
        PasteKey key;
    };
    const Case cases[] = {
        {"xterm", "XTerm", PasteKey::none},         {"urxvt", "URxvt", PasteKey::none},
        {"st-256color", "st-256color", PasteKey::none}, {"kitty", "kitty", PasteKey::controlShiftV},
        {"org.wezfurlong.wezterm", "", PasteKey::controlShiftV}, {"lxterminal", "Lxterminal", PasteKey::controlShiftV},
        {"gedit", "Gedit", PasteKey::controlV},     {"firefox", "firefox", PasteKey::controlV},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.instance);
        EXPECT_EQ(PasteKeys::forX11Window(c.instance, c.windowClass), c.key);
    }
    EXPECT_EQ(PasteKeys::forMacApplication("com.apple.Terminal"), PasteKey::commandV);
}

TEST_F(X11DesktopTest, ADisplayThatClosesLeavesCallsAnsweringNothing) {
    editor.reset();
    auto down = desktop->createKeyEvent(KeyCode::unicodeCarrier, true);
    ASSERT_TRUE(down);
    down->unicodeString = u"nobody hears this";
    xserver.stop();
    ASSERT_TRUE(pumpUntil([&] { return !desktop->isProcessTrusted(); }));
    desktop->post(*down);
    EXPECT_FALSE(desktop->createKeyEvent(KeyCode::v, true));
    EXPECT_EQ(desktop->frontmostApplication(), std::nullopt);
    EXPECT_TRUE(desktop->runningApplications().empty());
    desktop.reset();  // the event thread has ended; closing does not hang
}

TEST(X11DesktopOpenTest, NoDisplayAnswersNothing) {
    SimulatedDesktop fallback;
    EXPECT_EQ(X11Desktop::open(fallback, ":987"), nullptr);
}


/// Bound on each wait for a real client (the xterm starting, drawing, taking focus, closing):
/// on two cores beside a build these take seconds, and a test that reaches it has failed.
constexpr double kRealClientWaitSec = 120;

/// The kernel's word on a process that should have ended and on its children: its name, state
/// and parent (a number another process took since has another name), where it sleeps, and
/// the same for each child still there, for a failure message.
std::string processState(int pid) {
    const auto describe = [](const std::string& proc) {
        std::string out;
        std::ifstream status(proc + "/status");
        for (std::string line; std::getline(status, line);) {
            for (const char* key : {"Name:", "State:", "PPid:", "SigBlk:", "SigIgn:"})
                if (line.rfind(key, 0) == 0) out += " " + line;
        }
        std::ifstream wchan(proc + "/wchan");
        std::string where;
        if (std::getline(wchan, where)) out += " wchan: " + where;
        return out;
    };
    const std::string proc = "/proc/" + std::to_string(pid);
    if (!std::filesystem::exists(proc)) return "process " + std::to_string(pid) + " gone but not reaped here";
    std::string out = "process " + std::to_string(pid) + ":" + describe(proc);
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) continue;
        std::istringstream rest(line.substr(line.rfind(')') + 1));
        std::string state;
        int parent = 0;
        if (rest >> state >> parent && parent == pid) out += "\n  child " + entry.path().filename().string() + ":" + describe(entry.path());
    }
    return out;
}

/// Applications of desktop entries in the test's own XDG folders, one of them a real xterm.
class X11DesktopApplicationsTest : public X11DesktopTest {
protected:
    void SetUp() override {
        X11DesktopTest::SetUp();
        testing::writeText(xterm, "[Desktop Entry]\nType=Application\nName=XTerm\nExec=xterm\nStartupWMClass=XTerm\n");
        testing::writeText(notes, "[Desktop Entry]\nType=Application\nName=Quick Notes\nExec=recorder --new %U\n");
    }

    testing::TempDir data;
    testing::ScopedEnv dataHome{"XDG_DATA_HOME", (data.path() / "home").string()};
    testing::ScopedEnv dataDirs{"XDG_DATA_DIRS", (data.path() / "system").string()};
    std::filesystem::path xterm = data.path() / "system/applications/debian-xterm.desktop";
    std::filesystem::path notes = data.path() / "home/applications/org.example.Notes.desktop";
};

TEST_F(X11DesktopApplicationsTest, InstalledApplicationsAreFoundAndNamedByTheirEntries) {
    struct Case {
        const char* name;
        const char* identity;
        std::optional<std::filesystem::path> entry;
    };
    const Case cases[] = {
        {"a desktop id", "debian-xterm", xterm},
        {"a desktop id with its suffix", "org.example.Notes.desktop", notes},
        {"a WM_CLASS naming the entry", "XTerm", xterm},
        {"a WM_CLASS in another case", "ORG.EXAMPLE.NOTES", notes},
        {"no such application", "com.apple.Safari", std::nullopt},
        {"no path out of the folders", "../system/applications/debian-xterm", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(desktop->urlForApplication(c.identity), c.entry);
    }
    EXPECT_EQ(desktop->displayName(xterm), "XTerm");
    EXPECT_EQ(desktop->displayName(notes), "Quick Notes");
}

TEST_F(X11DesktopApplicationsTest, AnApplicationThatIsNotRunningStartsFromItsEntry) {
    testing::FakeDesktopPrograms programs({"recorder"});
    std::optional<RunningApplication> opened;
    std::optional<std::string> failure;
    bool reported = false;
    desktop->openApplication(notes, true, [&](const auto& app, const auto& error) {
        opened = app;
        failure = error;
        reported = true;
    });
    EXPECT_EQ(programs.started(), "recorder --new\n");
    ASSERT_TRUE(pumpUntil([&] { return reported; }, 120));
    EXPECT_EQ(failure, std::nullopt);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->bundleID, "org.example.Notes");
    EXPECT_EQ(opened->localizedName, "Quick Notes");

    // The chosen terminal that no entry runs (the alternatives link) starts as a program.
    const auto terminal = data.path() / "x-terminal-emulator";
    std::filesystem::create_symlink(programs.bin() / "recorder", terminal);
    reported = false;
    desktop->openApplication(terminal, true, [&](const auto& app, const auto& error) {
        opened = app;
        failure = error;
        reported = true;
    });
    EXPECT_EQ(programs.started(), "recorder \n");
    ASSERT_TRUE(pumpUntil([&] { return reported; }, 120));
    EXPECT_EQ(failure, std::nullopt);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->bundleID, "x-terminal-emulator");

    reported = false;
    desktop->openApplication(data.path() / "home/applications/missing.desktop", true,
                             [&](const auto&, const auto& error) {
                                 failure = error;
                                 reported = true;
                             });
    ASSERT_TRUE(pumpUntil([&] { return reported; }, 120));
    EXPECT_TRUE(failure.has_value());
}

TEST_F(X11DesktopApplicationsTest, ARunningXtermIsBroughtForwardThenClosedPolitely) {
    testing::TempDir dir;
    const std::string ready = (dir / "ready").string(), closed = (dir / "closed").string();
    // The shell in the terminal notes the hang-up a closing xterm sends it.
    testing::X11RealClient terminal(
        {"xterm", "-e", "sh", "-c", "trap ': > \"$2\"; exit 0' HUP; : > \"$1\"; while :; do sleep 1; done", "sh",
         ready, closed});
    const unsigned long window = terminal.waitForWindow(xserver.displayName(), kRealClientWaitSec);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(testing::waitForFileText(ready, "", kRealClientWaitSec, {}));
    testing::focusClientWindow(xserver.displayName(), window);
    ASSERT_TRUE(pumpUntil([&] {
        const auto front = desktop->frontmostApplication();
        return front && front->bundleID == "debian-xterm";
    }, kRealClientWaitSec));

    // Running already: reported as that very process, and not started again (the test's PATH
    // has no xterm, so a start would fail).
    testing::FakeDesktopPrograms programs({"recorder"});
    std::optional<RunningApplication> opened;
    desktop->openApplication(xterm, true, [&](const auto& app, const auto&) { opened = app; });
    ASSERT_TRUE(pumpUntil([&] { return opened.has_value(); }, kRealClientWaitSec));
    EXPECT_EQ(opened->pid, terminal.pid());

    EXPECT_FALSE(desktop->terminate(::getpid()));
    EXPECT_TRUE(desktop->terminate(terminal.pid()));
    EXPECT_TRUE(pumpUntil([&] { return terminal.exited(); }, kRealClientWaitSec)) << processState(terminal.pid());
    // The terminal does not wait for its shell: the shell's trap may write its note after the
    // terminal is gone.
    EXPECT_TRUE(testing::waitForFileText(closed, "", kRealClientWaitSec, {})) << "the terminal closed its session";
}

// "switch to terminal" opens the terminal alternative; Debian's lxterm, chosen there, is a
// script that ends in xterm (class XTerm, or UXTerm in a UTF-8 locale), whose window names
// the entry of xterm or uxterm and no entry of lxterm's own. The running terminal is raised,
// reported as that very process, and no second one is started.
TEST_F(X11DesktopApplicationsTest, TheTerminalAlternativeFindsTheRunningLxtermByTheProgramItRuns) {
    if (findExecutable("lxterm").empty() || findExecutable("xterm").empty()) {
        if (testing::realServersRequired()) FAIL() << "lxterm is not installed";
        GTEST_SKIP() << "lxterm is not installed";
    }
    testing::writeText(data.path() / "system/applications/debian-uxterm.desktop",
                       "[Desktop Entry]\nType=Application\nName=UXTerm\nExec=uxterm\nStartupWMClass=UXTerm\n");
    // As update-alternatives links it: x-terminal-emulator → the alternatives folder → lxterm.
    const auto alternatives = data.path() / "etc/alternatives/x-terminal-emulator";
    const auto terminalLink = data.path() / "usr/bin/x-terminal-emulator";
    std::filesystem::create_directories(alternatives.parent_path());
    std::filesystem::create_directories(terminalLink.parent_path());
    std::filesystem::create_symlink(findExecutable("lxterm"), alternatives);
    std::filesystem::create_symlink(alternatives, terminalLink);
    struct Case {
        const char* locale;
        const char* entry;
    };
    for (const Case c : {Case{"C", "debian-xterm"}, Case{"C.UTF-8", "debian-uxterm"}}) {
        SCOPED_TRACE(c.locale);
        testing::X11RealClient terminal({"lxterm"}, {std::string("LC_ALL=") + c.locale});
        const unsigned long window = terminal.waitForWindow(xserver.displayName(), kRealClientWaitSec);
        ASSERT_NE(window, 0u);
        testing::focusClientWindow(xserver.displayName(), window);
        ASSERT_TRUE(pumpUntil([&] {
            const auto front = desktop->frontmostApplication();
            return front && front->pid == terminal.pid();
        }, kRealClientWaitSec));
        EXPECT_EQ(desktop->frontmostApplication()->bundleID, c.entry);
        editor->activate();
        std::optional<RunningApplication> opened;
        std::optional<std::string> failure;
        desktop->openApplication(terminalLink, true, [&](const auto& app, const auto& error) {
            opened = app;
            failure = error;
        });
        ASSERT_TRUE(pumpUntil([&] { return opened.has_value() || failure.has_value(); }, kRealClientWaitSec));
        ASSERT_TRUE(opened.has_value()) << failure.value_or("");
        EXPECT_EQ(opened->pid, terminal.pid()) << "a second terminal was started";
        EXPECT_TRUE(desktop->terminate(terminal.pid()));
        EXPECT_TRUE(pumpUntil([&] { return terminal.exited(); }, kRealClientWaitSec)) << processState(terminal.pid());
    }
    // A program that is no script stands for itself alone; a desktop entry for no program.
    EXPECT_EQ(windowProgramsOf(findExecutable("xterm")), std::vector<std::string>{"xterm"});
    EXPECT_EQ(windowProgramsOf(terminalLink), (std::vector<std::string>{"lxterm", "uxterm", "xterm"}));
    EXPECT_TRUE(windowProgramsOf(xterm).empty());
}

}  // namespace
}  // namespace qor::platform
