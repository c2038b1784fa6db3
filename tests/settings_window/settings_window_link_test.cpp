#include "app/settings_window_link.h"

#include "dictation/coordinator.h"
#include "settings_window_test_support.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

class SettingsWindowLinkTest : public testing::SettingsWindowTest {};

TEST_F(SettingsWindowLinkTest, ShellOpensTheWindowOnTheRealCore) {
    // The login item of the test home is off: a stored "on" would be reconciled (and reported).
    saveSettings([](Settings& s) { s.launchAtLogin = false; });
    std::shared_ptr<Coordinator> core = makeCoordinator();
    std::unique_ptr<SettingsWindowLink> link = makeSettingsWindowLink(*core);
    ASSERT_NE(link, nullptr);
    int changed = 0;
    SettingsWindowCallbacks callbacks;
    callbacks.onChanged = [&] { ++changed; };
    link->setCallbacks(std::move(callbacks));
    EXPECT_FALSE(link->isWindowVisible());
    link->reloadEngineControls();  // harmless before the window exists
    link->show();
    pump();
    EXPECT_TRUE(link->isWindowVisible());
    link->reloadInputModeControl();
    link->reloadWakeWordControl();
    EXPECT_EQ(changed, 0);
}

}  // namespace
}  // namespace qor
