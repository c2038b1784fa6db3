/*
 * Checks that each InputTrigger converts to its stored text and back, and maps to the key of its
 * display name.
 */
#include "dictation/input_trigger.h"

#include <gtest/gtest.h>

#include <optional>

namespace qor {
namespace {

TEST(InputTriggerTest, RawValuesAndLabels) {
    struct Case {
        InputTrigger trigger;
        const char* raw;
        const char* key;
    };
    const Case cases[] = {
        {InputTrigger::always, "always", "triggerAlways"},
        {InputTrigger::button, "button", "triggerButton"},
        {InputTrigger::callword, "callword", "triggerCallword"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(InputTriggers::rawValue(c.trigger), c.raw);
        EXPECT_EQ(InputTriggers::fromRaw(c.raw), c.trigger);
        EXPECT_EQ(InputTriggers::displayNameKey(c.trigger), c.key);
    }
    // Matching is exact, including case, and unknown text gives nullopt instead of falling back to
    // some trigger, so the caller has to choose the default.
    EXPECT_EQ(InputTriggers::fromRaw("Always"), std::nullopt);
    EXPECT_EQ(InputTriggers::fromRaw("ptt"), std::nullopt);
}

}  // namespace
}  // namespace qor
