// Text typed while the user holds a modifier key (the push-to-talk key is one) on a real X11
// desktop: the keys go out as if no modifier were down, so neither the window manager's
// bindings nor the application's shortcuts take them.
#include "output/command_dispatcher.h"

#include "output/command_spec.h"
#include "output/frontmost_app.h"
#include "output/text_typer.h"
#include "platform/desktop/key_event_monitors.h"
#include "platform/desktop/simulated_desktop.h"
#include "platform/desktop/x11_desktop.h"
#include "platform/desktop/x11_key_tap.h"
#include "settings/settings.h"
#include "support/desktop_session.h"
#include "support/english_dispatcher.h"
#include "support/log_capture.h"
#include "support/real_servers.h"
#include "support/scoped_env.h"
#include "support/test_platform.h"
#include "support/x11_real_clients.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <X11/keysym.h>

namespace qor {
namespace {

using testing::pumpUntil;

constexpr double kDeadlineSec = 120.0;

/// A desktop as a user has one: openbox with its stock key bindings (Super+E starts a file
/// manager, Super+D shows the desktop), a real xterm in front that calls itself a messenger,
/// the key tap listening for the push-to-talk key, the front-application tracker and the
/// dispatcher's automatic Return.
class X11TextTyperHeldKeyTest : public testing::PlatformTest {
protected:
    void SetUp() override {
        QOR_REQUIRE_SERVER(xserver);
        windowManager = std::make_unique<testing::PrivateWindowManager>(xserver.displayName());
        QOR_REQUIRE_SERVER(*windowManager);
        // Debian's own entries of xterm are there, as installed (one names xterm's instance
        // in StartupWMClass), but no entry names the class: the front application is its
        // WM_CLASS (set only now: openbox reads its theme from the data folders).
        for (const char* entry : {"debian-xterm.desktop", "debian-uxterm.desktop"}) {
            const std::filesystem::path installed = std::filesystem::path("/usr/share/applications") / entry;
            if (!std::filesystem::exists(installed)) continue;
            std::filesystem::create_directories(data.path() / "applications");
            std::filesystem::copy_file(installed, data.path() / "applications" / entry);
        }
        dataHome.emplace("XDG_DATA_HOME", (data.path() / "none").string());
        dataDirs.emplace("XDG_DATA_DIRS", data.path().string());
        desktop = platform::X11Desktop::open(fallback, xserver.displayName().c_str());
        ASSERT_NE(desktop, nullptr);
        platform::Desktop::install(desktop.get());
        constexpr std::uint64_t all = platform::KeyEventMask::keyDown | platform::KeyEventMask::keyUp |
                                      platform::KeyEventMask::flagsChanged;
        monitors.addGlobalMonitor(all, [this](const platform::MonitoredKeyEvent& event) {
            heard.push_back(fmt::format("{} {}", event.kind == platform::MonitoredKeyEvent::Kind::flagsChanged
                                                     ? "flags"
                                                     : "key",
                                        event.keyCode));
        });
        tap = platform::X11KeyTap::start(monitors, xserver.displayName().c_str());
        ASSERT_NE(tap, nullptr);
        tracker = std::make_unique<FrontmostApp>(desktop.get());
        tracker->start();
        dispatcher = testing::englishDispatcher(typer, tracker.get());

        terminal = std::make_unique<testing::X11RealClient>(
            std::vector<std::string>{"xterm", "-class", "TelegramDesktop", "-e", "sh", "-c",
                                     "stty raw -echo && : > \"$1\" && exec cat > \"$2\"", "sh", ready(), received()},
            std::vector<std::string>{"LC_ALL=C.UTF-8"});
        ASSERT_TRUE(terminal->running());
        window = terminal->waitForWindow(xserver.displayName(), kDeadlineSec);
        ASSERT_NE(window, 0u) << "xterm showed no window";
        ASSERT_TRUE(testing::waitForFileText(ready(), "", kDeadlineSec, {}));
        ASSERT_TRUE(pumpUntil([&] { return testing::inputFocus(xserver.displayName()) == window; }, kDeadlineSec))
            << "openbox gave the new window no focus";
        ASSERT_TRUE(pumpUntil([&] { return tracker->bundleID() == "TelegramDesktop"; }, kDeadlineSec))
            << tracker->bundleID().value_or("-");
    }

    void TearDown() override {
        dispatcher.reset();
        typer.reset();
        pump();
        tap.reset();
        tracker.reset();
        terminal.reset();
        platform::Desktop::install(nullptr);
    }

    std::string ready() const { return (dir / "ready").string(); }
    std::string received() const { return (dir / "received").string(); }

    /// The user's hand on the right Super key (the push-to-talk key by default), once the tap
    /// heard it.
    void holdPushToTalk(bool down) {
        const std::size_t before = heard.size();
        ASSERT_TRUE(testing::pressKeyOnKeyboard(xserver.displayName(), XK_Super_R, down));
        ASSERT_TRUE(pumpUntil([&] { return heard.size() > before; }, kDeadlineSec));
    }

    testing::PrivateXServer xserver;
    std::unique_ptr<testing::PrivateWindowManager> windowManager;
    testing::TempDir dir;
    testing::TempDir data;
    std::optional<testing::ScopedEnv> dataHome, dataDirs;
    platform::SimulatedDesktop fallback;
    std::unique_ptr<platform::X11Desktop> desktop;
    platform::SimulatedKeyEventMonitors monitors;
    std::vector<std::string> heard;
    std::unique_ptr<platform::X11KeyTap> tap;
    std::unique_ptr<FrontmostApp> tracker;
    std::shared_ptr<TextTyper> typer = TextTyper::create();
    std::shared_ptr<CommandDispatcher> dispatcher;
    std::unique_ptr<testing::X11RealClient> terminal;
    unsigned long window = 0;
};

TEST_F(X11TextTyperHeldKeyTest, TakesTypedWhileThePushToTalkKeyIsHeldArriveWholeAndTheKeyStillEnds) {
    const auto identity = [](const std::string& text) { return std::optional<std::string>(text); };
    struct Case {
        const char* name;
        std::string take;
        std::function<void(const std::string&)> send;
        std::vector<std::string> autoEnter;  // the take's "METRIC autoenter" lines
    };
    const Case cases[] = {
        {"a take typed in place of a paste", "Message for the messenger.",
         [&](const std::string& take) { dispatcher->handle(take, identity); },
         {"METRIC autoenter id=0 event=off reason=app-messaging app=TelegramDesktop"}},
        {"words typed while the user speaks", " Send the desk draft, Eddie.",
         [&](const std::string& take) { typer->typeIncremental(take); }, {}},
    };
    std::string expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testing::LogCapture log;
        heard.clear();
        holdPushToTalk(true);
        c.send(c.take);
        expected += c.take;
        std::string got;
        EXPECT_TRUE(testing::waitForFileText(received(), expected, kDeadlineSec, [&] { advance(0.01); }, &got))
            << got;
        ASSERT_TRUE(pumpUntil([&] {
            advance(0.05);
            return !dispatcher->isWorking() && !typer->isBusy();
        }, kDeadlineSec));
        advance(TextTyper::dedupWindow);
        EXPECT_EQ(testing::inputFocus(xserver.displayName()), window) << "a window manager's binding took the focus";
        EXPECT_EQ(tracker->bundleID(), "TelegramDesktop");
        EXPECT_EQ(log.linesStartingWith("METRIC autoenter"), c.autoEnter);
        // The key the user still holds is heard letting go; the typer's own keys never were.
        holdPushToTalk(false);
        EXPECT_EQ(heard, (std::vector<std::string>{"flags 54", "flags 54"}));
    }
    // No modifier is left down: a key typed afterwards is a plain key.
    typer->typeIncremental(" e");
    expected += " e";
    std::string got;
    EXPECT_TRUE(testing::waitForFileText(received(), expected, kDeadlineSec, [&] { advance(0.01); }, &got)) << got;
}

}  // namespace
}  // namespace qor
