// The live preview's screen choice on a real X server with two screens. Qt binds its screen
// list to the display when the application starts, and this binary's application is an
// offscreen one; so the test runs itself again as a child with Qt on the private Xvfb and checks
// there, and the parent only starts the server and reads the child's verdict.
#include "preview/preview_screens.h"
#include "preview_ui/preview_overlay.h"
#include "preview_ui/qt_screen_list.h"
#include "support/real_servers.h"
#include "support/test_platform.h"
#include "ui/window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace qor {
namespace {

constexpr const char* kChildSwitch = "QOR_PREVIEW_X11_SCREENS_CHILD";

std::optional<std::string> envValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void restore(const char* name, const std::optional<std::string>& value) {
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
}

/// In the child: Qt on the X server, the screens as the settings pane lists them, and for each
/// listed screen a capsule shown with that screen chosen.
void checkOnTheXServer() {
    static int argc = 1;
    static char name[] = "qor-preview-x11-screens";
    static char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    QtScreenList::installShared();

    const QList<QScreen*> qtScreens = QGuiApplication::screens();
    ASSERT_EQ(qtScreens.size(), 2) << "Xvfb was started with two X screens";
    // What Qt lists for two X screens: both "screen", without maker, model or serial, both at
    // the origin of their own X screen.
    EXPECT_EQ(qtScreens[0]->name(), qtScreens[1]->name());
    EXPECT_EQ(qtScreens[0]->geometry().topLeft(), qtScreens[1]->geometry().topLeft());

    const std::vector<PreviewScreenInfo> listed = PreviewScreens::current();
    ASSERT_EQ(listed.size(), 2u);
    const std::set<std::string> identities = {listed[0].uuid, listed[1].uuid};
    EXPECT_EQ(identities.size(), 2u) << "each screen needs an identity of its own";
    EXPECT_FALSE(listed[0].uuid.empty());
    const std::vector<std::string> titles = PreviewScreens::displayTitles(listed);
    EXPECT_NE(titles[0], titles[1]);

    for (std::size_t chosen = 0; chosen < listed.size(); ++chosen) {
        SCOPED_TRACE("chosen screen " + std::to_string(chosen));
        // The stored choice the pane writes for that entry, read back as the settings do.
        PreviewDisplayConfig config;
        config.screen = PreviewScreenChoice::from("display:" + listed[chosen].uuid);
        PreviewOverlay overlay;
        overlay.setConfig(config);
        overlay.prepare(std::nullopt, std::nullopt);
        overlay.update("on the chosen screen", false);
        QCoreApplication::processEvents();
        ASSERT_TRUE(overlay.screenIndex());
        EXPECT_EQ(*overlay.screenIndex(), chosen);
        ui::Panel* panel = overlay.debugWindow();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->screen(), qtScreens[static_cast<qsizetype>(chosen)]);
        ASSERT_NE(panel->windowHandle(), nullptr);
        EXPECT_EQ(panel->windowHandle()->screen(), qtScreens[static_cast<qsizetype>(chosen)]);
        EXPECT_TRUE(qtScreens[static_cast<qsizetype>(chosen)]->geometry().contains(panel->geometry()));
    }
}

TEST(PreviewX11ScreensTest, TheChosenDisplayIsTheScreenTheCapsuleGoesTo) {
    if (envValue(kChildSwitch)) {
        testing::TestPlatform platform;
        checkOnTheXServer();
        return;
    }
    testing::PrivateXServer xserver({"1024x768x24", "800x600x24"});
    QOR_REQUIRE_SERVER(xserver);
    const std::optional<std::string> platformBefore = envValue("QT_QPA_PLATFORM");
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::setenv(kChildSwitch, "1", 1);
    const std::optional<std::string> output =
        testing::runProgram({"/proc/self/exe", "--gtest_filter=PreviewX11ScreensTest.*", "--gtest_brief=1"});
    ::unsetenv(kChildSwitch);
    restore("QT_QPA_PLATFORM", platformBefore);
    ASSERT_TRUE(output) << "the check on the X server failed; run this test with " << kChildSwitch
                        << "=1 QT_QPA_PLATFORM=xcb DISPLAY=" << xserver.displayName() << " to see why";
}

}  // namespace
}  // namespace qor
