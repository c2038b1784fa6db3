// The menu's per-application automatic-Return item and the excluded-application pause in a
// Wayland session: the application in front is the compositor's activated toplevel, named by
// its app_id, and the built-in exemptions and the user's exclusions apply to it.
#include "platform/desktop/wayland_desktop.h"
#include "shell_test_support.h"
#include "support/real_servers.h"
#include "support/scoped_env.h"
#include "support/wayland_servers.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

// Drives the shell's menu from windows on a live private sway. Each test launches the shell, opens
// foot windows under chosen app_ids, waits until the desktop and the tracker both name the new
// one, then reads the automatic-Return item or the status title. One sway serves the whole suite,
// while the desktop, the tracker and the terminals belong to a single test.
class WaylandAutoEnterMenuTest : public testing::ShellTest {
protected:
    static void SetUpTestSuite() { sway = new testing::PrivateSwayServer(testing::Xwayland::off); }
    static void TearDownTestSuite() {
        delete sway;
        sway = nullptr;
    }
    void SetUp() override {
        ShellTest::SetUp();
        QOR_REQUIRE_SERVER(*sway);
        wayland = platform::WaylandDesktop::open(desktop, sway->socket().c_str(), nullptr, nullptr);
        ASSERT_NE(wayland, nullptr);
        // Desktop and tracker are installed as raw pointers that the fixture keeps owning, so
        // TearDown has to uninstall both before the members are destroyed.
        platform::Desktop::install(wayland.get());
        tracker = std::make_unique<FrontmostApp>(wayland.get());
        FrontmostApp::install(tracker.get());
    }
    void TearDown() override {
        // The delegate goes first, while the desktop and tracker it ran on are still installed;
        // the pump then runs what its end left queued.
        delegate.reset();
        pump();
        FrontmostApp::install(nullptr);
        platform::Desktop::install(nullptr);
        ShellTest::TearDown();
    }
    /// A window in front that the compositor names `appId`.
    void bringToFront(const std::string& appId) {
        terminals.push_back(std::make_unique<testing::FootTerminal>(*sway, folder(), appId));
        ASSERT_TRUE(terminals.back()->waitUntilReady(60.0));
        // Waits on both views: the tracker may follow the desktop later, and a menu read in
        // between would still describe the previous application.
        ASSERT_TRUE(testing::pumpUntil([&] {
            const auto front = wayland->frontmostApplication();
            return front && front->bundleID == appId && tracker->bundleID() == appId;
        }, 60.0));
    }
    std::filesystem::path folder() {
        folders.push_back(std::make_unique<testing::TempDir>());
        return folders.back()->path();
    }

    static testing::PrivateSwayServer* sway;
    testing::TempDir data;
    // Both variables point into `data`, which must therefore be declared first. Desktop entries
    // come from the test's own folder, so applications installed on the machine cannot change a
    // title.
    testing::ScopedEnv dataHome{"XDG_DATA_HOME", (data.path() / "none").string()};
    testing::ScopedEnv dataDirs{"XDG_DATA_DIRS", data.path().string()};
    std::unique_ptr<platform::WaylandDesktop> wayland;
    std::unique_ptr<FrontmostApp> tracker;
    std::vector<std::unique_ptr<testing::TempDir>> folders;
    // Destroyed before `folders`, as members go in reverse order, so each terminal ends while its
    // folder still exists.
    std::vector<std::unique_ptr<testing::FootTerminal>> terminals;
};

testing::PrivateSwayServer* WaylandAutoEnterMenuTest::sway = nullptr;

TEST_F(WaylandAutoEnterMenuTest, MessengersAndEditorsByTheirAppIdsAreUncheckedWhileTerminalsAreChecked) {
    // The only desktop entry here: its Name turns org.telegram.desktop into “Telegram”, while the
    // other cases are titled by their bare app_id.
    testing::writeText(data.path() / "applications/org.telegram.desktop.desktop",
                       "[Desktop Entry]\nType=Application\nName=Telegram\nExec=telegram-desktop\n");
    struct Case {
        const char* name;
        const char* appId;
        const char* title;
        bool checked;
    };
    const Case cases[] = {
        {"Telegram by its desktop entry", "org.telegram.desktop", "Auto Enter in “Telegram”", false},
        {"GNOME Text Editor", "org.gnome.TextEditor", "Auto Enter in “org.gnome.TextEditor”", false},
        {"foot", "foot", "Auto Enter in “foot”", true},
        {"kitty", "kitty", "Auto Enter in “kitty”", true},
        {"Alacritty", "Alacritty", "Auto Enter in “Alacritty”", true},
        {"Konsole", "org.kde.konsole", "Auto Enter in “org.kde.konsole”", true},
        {"Firefox", "firefox", "Auto Enter in “firefox”", true},
    };
    core.current.autoEnterDelay = 1.0;
    launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bringToFront(c.appId);
        // Stands for the user opening the menu; the item is read after it, once per application in
        // front.
        delegate->statusMenu()->willOpen();
        const ui::MenuItem& item = *delegate->enterAppItem();
        EXPECT_FALSE(item.hidden);
        EXPECT_EQ(item.title, c.title);
        EXPECT_EQ(item.checked, c.checked);
    }
}

TEST_F(WaylandAutoEnterMenuTest, AnExcludedApplicationInFrontPausesDictation) {
    core.current.excludedApps = {"org.example.Bank"};
    launch();
    delegate->updateStatus(AppStatus::idle);
    bringToFront("org.example.Bank");
    ASSERT_TRUE(testing::pumpUntil([&] { return delegate->statusItem()->title() == "⏸"; }, 60.0));
    EXPECT_TRUE(delegate->statusItem()->toolTip());
    // The excluded window stays open behind foot, so the pause must end because the front changed,
    // not because a window closed.
    bringToFront("foot");
    EXPECT_TRUE(testing::pumpUntil([&] { return delegate->statusItem()->title() != "⏸"; }, 60.0));
}

}  // namespace
}  // namespace qor
