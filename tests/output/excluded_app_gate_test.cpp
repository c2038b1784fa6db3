/*
 * Checks, from one table, that dictation is blocked only when a front application exists, has a
 * non-empty bundle id and appears in the list with exactly the same spelling.
 */
#include "output/excluded_app_gate.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

TEST(ExcludedAppGateTest, BlocksOnlyAListedFrontApplication) {
    struct Case {
        const char* name;
        std::optional<std::string> front;
        std::vector<std::string> list;
        bool blocked;
    };
    // The row with the empty id has "" in its list too, so a plain membership test would block it;
    // the rule for empty ids must override the list.
    const Case cases[] = {
        {"listed", "com.1password.1password", {"com.apple.Terminal", "com.1password.1password"}, true},
        {"empty list", "com.apple.Terminal", {}, false},
        {"no front application", std::nullopt, {"com.apple.Terminal"}, false},
        {"empty bundle id even when listed", std::string(), {""}, false},
        {"differs only in case", "com.apple.terminal", {"com.apple.Terminal"}, false},
        {"not listed", "com.apple.Safari", {"com.apple.Terminal"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExcludedAppGate::isDictationBlocked(c.front, c.list), c.blocked);
    }
}

}  // namespace
}  // namespace qor
