// The menu's per-application automatic-Return item on a real X11 desktop: the application in
// front is named by its desktop id or WM_CLASS, and the built-in exemptions apply to it.
#include "platform/desktop/x11_desktop.h"
#include "shell_test_support.h"
#include "support/real_servers.h"
#include "support/scoped_env.h"
#include "support/x11_test_peers.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

// Checks the automatic-Return menu item against windows on a private X server. The test opens one
// window per case with a chosen WM_CLASS and process id, activates it, waits until the desktop
// reports that process in front, then opens the menu and compares the item's title and check mark.
// The desktop is installed as a raw pointer the fixture owns, so TearDown drops the delegate first
// and uninstalls the desktop before the members go.
class X11AutoEnterMenuTest : public testing::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        QOR_REQUIRE_SERVER(xserver);
        x11 = platform::X11Desktop::open(desktop, xserver.displayName().c_str());
        ASSERT_NE(x11, nullptr);
        platform::Desktop::install(x11.get());
    }
    void TearDown() override {
        delegate.reset();
        pump();
        platform::Desktop::install(nullptr);
        ShellTest::TearDown();
    }

    testing::PrivateXServer xserver;
    testing::TempDir data;
    // With both variables inside `data`, a desktop entry installed on the machine cannot rename a
    // window under test.
    testing::ScopedEnv dataHome{"XDG_DATA_HOME", (data.path() / "none").string()};
    testing::ScopedEnv dataDirs{"XDG_DATA_DIRS", data.path().string()};
    std::unique_ptr<platform::X11Desktop> x11;
};

TEST_F(X11AutoEnterMenuTest, MessengersAndEditorsAreUncheckedWhileATerminalIsChecked) {
    // StartupWMClass ties the window class TelegramDesktop to this entry, whose file name differs
    // from it; the title then shows the entry's Name, “Telegram”.
    testing::writeText(data.path() / "applications/org.telegram.desktop.desktop",
                       "[Desktop Entry]\nType=Application\nName=Telegram\nExec=telegram-desktop\n"
                       "StartupWMClass=TelegramDesktop\n");
    struct Case {
        const char* name;
        const char* instance;
        const char* windowClass;
        const char* title;
        bool checked;
    };
    // Without a desktop entry the title takes the class half of WM_CLASS, not the instance:
    // xterm/XTerm gives “XTerm”.
    const Case cases[] = {
        {"Slack by its WM_CLASS", "slack", "Slack", "Auto Enter in “Slack”", false},
        {"Telegram by its desktop entry", "telegram-desktop", "TelegramDesktop", "Auto Enter in “Telegram”", false},
        {"LibreOffice Writer", "libreoffice", "libreoffice-writer", "Auto Enter in “libreoffice-writer”", false},
        {"a terminal", "xterm", "XTerm", "Auto Enter in “XTerm”", true},
    };
    core.current.autoEnterDelay = 1.0;
    launch();
    int pid = 9100;
    std::vector<std::unique_ptr<testing::X11TextWindow>> windows;  // kept open: ids are not reused
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        windows.push_back(std::make_unique<testing::X11TextWindow>(xserver.displayName(), c.instance, c.windowClass, ++pid));
        ASSERT_TRUE(windows.back()->ok());
        windows.back()->activate();
        // The front is matched by process id, 9101 for the first case up to 9104 for the last, so
        // a window left from an earlier case cannot satisfy the wait.
        ASSERT_TRUE(testing::pumpUntil([&] {
            const auto front = x11->frontmostApplication();
            return front && front->pid == pid;
        }, 120));
        delegate->statusMenu()->willOpen();
        const ui::MenuItem& item = *delegate->enterAppItem();
        EXPECT_FALSE(item.hidden);
        EXPECT_EQ(item.title, c.title);
        EXPECT_EQ(item.checked, c.checked);
    }
}

}  // namespace
}  // namespace qor
