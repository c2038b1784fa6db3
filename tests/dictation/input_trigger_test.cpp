#include "dictation/input_trigger.h"

#include "settings/ui_strings.h"

#include <gtest/gtest.h>

#include <optional>

namespace qor {
namespace {

TEST(InputTriggerTest, RawValuesAndLabels) {
    struct Case {
        InputTrigger trigger;
        const char* raw;
        LKey label;
    };
    const Case cases[] = {
        {InputTrigger::always, "always", LKey::triggerAlways},
        {InputTrigger::button, "button", LKey::triggerButton},
        {InputTrigger::callword, "callword", LKey::triggerCallword},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(InputTriggers::rawValue(c.trigger), c.raw);
        EXPECT_EQ(InputTriggers::fromRaw(c.raw), c.trigger);
        EXPECT_EQ(InputTriggers::displayName(c.trigger), UIStrings::t(c.label));
    }
    EXPECT_EQ(InputTriggers::fromRaw("Always"), std::nullopt);
    EXPECT_EQ(InputTriggers::fromRaw("ptt"), std::nullopt);
}

}  // namespace
}  // namespace qor
