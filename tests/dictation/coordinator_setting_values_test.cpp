// Values in the settings file that no setting can mean reach the dictation core's components
// as their defaults, while the record and the file keep what was written.
#include "dictation/coordinator.h"

#include "coordinator_test_support.h"

#include <gtest/gtest.h>

#include <limits>

namespace qor {
namespace {

using testing::CoordinatorTest;

class CoordinatorSettingValuesTest : public CoordinatorTest {};

TEST_F(CoordinatorSettingValuesTest, AbsurdValuesInTheFileAreUsedAsTheirDefaults) {
    saveSettings([](Settings& s) {
        s.vadSilence = 1e308;
        s.callSilenceTimeout = -3;
        s.autoEnterDelay = 1e308;
        s.pttKeyCode = -5;
    });
    makeCoordinator();
    pump();
    const int fromFile = CoordinatorTestPeer::vadSilenceBlocks(*coordinator);
    EXPECT_EQ(coordinator->pttHotkey().keyCode, 54);
    EXPECT_EQ(coordinator->settings().vadSilence, 1e308) << "the record keeps what was written";
    EXPECT_EQ(coordinator->settings().pttKeyCode, -5);
    coordinator->setVadSilence(2.0);
    EXPECT_EQ(CoordinatorTestPeer::vadSilenceBlocks(*coordinator), fromFile) << "the default silence's";

    // Nor does a setter's value that is not a number, or is negative, reach the detector.
    for (const double given : {std::numeric_limits<double>::quiet_NaN(), -1.0, 1e308}) {
        SCOPED_TRACE(given);
        coordinator->setVadSilence(1.5);
        ASSERT_LT(CoordinatorTestPeer::vadSilenceBlocks(*coordinator), fromFile);
        coordinator->setVadSilence(given);
        EXPECT_EQ(CoordinatorTestPeer::vadSilenceBlocks(*coordinator), fromFile);
    }
}

}  // namespace
}  // namespace qor
