#include "app/app_identity.h"
#include "settings_window/settings_window_controller.h"
#include "settings_window_test_support.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

/// The General pane as the application builds it (its own look-up of the program's version),
/// after the start-up the application's entry does.
class GeneralPaneVersionTest : public testing::SettingsWindowTest {};

TEST_F(GeneralPaneVersionTest, TheVersionRowShowsTheBuildsVersion) {
    applyApplicationIdentity();
    coordinator = makeCoordinator();
    SettingsWindowController::Options options = windowOptions();
    options.makePane = nullptr;  // the application's own panes
    controller = std::make_unique<SettingsWindowController>(coordinator, std::move(options));
    controller->show();
    pump();
    ASSERT_NE(controller->controls.versionValueLabel, nullptr);
    EXPECT_EQ(controller->controls.versionValueLabel->text().toStdString(), QOR_PROJECT_VERSION);
}

}  // namespace
}  // namespace qor
