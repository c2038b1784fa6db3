#include "settings/setting_values.h"

#include "settings/settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qor {
namespace {

TEST(SettingValuesTest, AValueThatCannotMeanTheSettingIsItsDefaultAtUse) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double given;
        double vadSilence;
        double autoEnterDelay;
        double callSilenceTimeout;
    };
    const Case cases[] = {
        {"an ordinary value", 1.5, 1.5, 1.5, 1.5},
        {"not a number", kNaN, 2.0, 1.0, 15.0},
        {"1e308 seconds", 1e308, 2.0, 1.0, 15.0},
        {"infinite", kInfinity, 2.0, 1.0, 15.0},
        {"negative: the automatic Return is off", -0.5, 2.0, -1.0, 15.0},
        {"minus infinity", -kInfinity, 2.0, -1.0, 15.0},
        {"zero: Return at once, never an instant end of speech", 0.0, 2.0, 0.0, 15.0},
        {"the longest each may mean", 120.0, 120.0, 1.0, 120.0},
        {"past the longest", 86401.0, 2.0, 1.0, 15.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SettingValues::vadSilence(c.given), c.vadSilence);
        EXPECT_EQ(SettingValues::autoEnterDelay(c.given), c.autoEnterDelay);
        EXPECT_EQ(SettingValues::callSilenceTimeout(c.given), c.callSilenceTimeout);
    }
    EXPECT_EQ(SettingValues::autoEnterDelay(60.0), 60.0);
    // The defaults are the record's own.
    const Settings defaults;
    EXPECT_EQ(SettingValues::vadSilence(kNaN), defaults.vadSilence);
    EXPECT_EQ(SettingValues::autoEnterDelay(kNaN), defaults.autoEnterDelay);
    EXPECT_EQ(SettingValues::callSilenceTimeout(kNaN), defaults.callSilenceTimeout);
}

TEST(SettingValuesTest, AKeyCodeOutsideWhatAKeyCanBeIsTheDefaultKey) {
    struct Case {
        std::int64_t given;
        std::uint16_t used;
    };
    const Case cases[] = {{54, 54}, {0, 0}, {65535, 65535}, {-1, 54}, {-65536, 54}, {65536, 54},
                          {std::numeric_limits<std::int64_t>::min(), 54}, {std::numeric_limits<std::int64_t>::max(), 54}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(SettingValues::pttKeyCode(c.given), c.used);
    }
}

}  // namespace
}  // namespace qor
