/*
 * Checks how the tracker keeps the bundle id of the front application. It reads the workspace in
 * start() and afterwards follows activation notifications, which reach it through the main queue,
 * so tests pump between an activation and its check. Tests either build their own tracker on
 * `desktop` or use the fixture's `tracker`.
 */
#include "output/frontmost_app.h"

#include "output_test_support.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

class FrontmostAppTest : public testing::DesktopTest {};

TEST_F(FrontmostAppTest, AbsentBeforeStart) {
    desktop.activateBundle("com.apple.Terminal");
    FrontmostApp fresh(&desktop);
    EXPECT_EQ(fresh.bundleID(), std::nullopt);
    pump();
    EXPECT_EQ(fresh.bundleID(), std::nullopt) << "activations before start are not seen";
    fresh.start();
    // No pump is needed here: start() takes the current front application directly.
    EXPECT_EQ(fresh.bundleID(), "com.apple.Terminal");
}

TEST_F(FrontmostAppTest, FollowsActivationsAndCallsOnChangeOnMain) {
    FrontmostApp fresh(&desktop);
    int changes = 0;
    fresh.onChange = [&] { ++changes; };
    fresh.start();
    EXPECT_EQ(fresh.bundleID(), std::nullopt);

    desktop.activateBundle("com.apple.Safari");
    EXPECT_EQ(fresh.bundleID(), std::nullopt) << "the notification arrives on the main queue";
    pump();
    EXPECT_EQ(fresh.bundleID(), "com.apple.Safari");
    // Exactly one call also shows that start() with nothing in front did not report a change.
    EXPECT_EQ(changes, 1);

    desktop.activateBundle("com.apple.Terminal");
    pump();
    EXPECT_EQ(fresh.bundleID(), "com.apple.Terminal");
    EXPECT_EQ(changes, 2);
}

TEST_F(FrontmostAppTest, NotificationWithoutApplicationAsksTheWorkspace) {
    bringToFront("com.apple.Safari");
    desktop.launch("com.apple.Terminal", false);
    const auto terminal = desktop.runningApplications().back();
    desktop.clearFrontmost();
    // Make Terminal the front application without a notification, then post an empty one.
    ASSERT_TRUE(desktop.activate(terminal.pid));
    pump();
    // With nothing in front, the empty notification must replace the known id by nullopt, not
    // leave the last one standing.
    desktop.clearFrontmost();
    desktop.postActivationWithoutApplication();
    pump();
    EXPECT_EQ(tracker.bundleID(), std::nullopt) << "nothing in front: absent";

    desktop.activate(terminal.pid);
    pump();
    desktop.postActivationWithoutApplication();
    pump();
    EXPECT_EQ(tracker.bundleID(), "com.apple.Terminal");
}

TEST_F(FrontmostAppTest, FrontApplicationWithoutBundleIdIsAbsent) {
    bringToFront("com.apple.Safari");
    // This application does come to the front, so the earlier id must be cleared although there is
    // no new one.
    desktop.launchUnlisted(std::nullopt, "Script", platform::ActivationPolicy::regular, true);
    pump();
    EXPECT_EQ(tracker.bundleID(), std::nullopt);
}

TEST_F(FrontmostAppTest, StartsOnlyOnce) {
    FrontmostApp fresh(&desktop);
    int changes = 0;
    fresh.onChange = [&] { ++changes; };
    fresh.start();
    fresh.start();
    desktop.activateBundle("com.apple.Safari");
    pump();
    EXPECT_EQ(changes, 1) << "a second start must not register twice";
}

TEST_F(FrontmostAppTest, DestroyedTrackerIgnoresQueuedNotifications) {
    auto fresh = std::make_unique<FrontmostApp>(&desktop);
    fresh->start();
    desktop.activateBundle("com.apple.Safari");
    // The activation above is still queued at this point, so the pump delivers it after the
    // tracker is gone. There is no value to compare; the test passes by getting through.
    fresh.reset();
    pump();  // must not touch the destroyed tracker
    SUCCEED();
}

}  // namespace
}  // namespace qor
