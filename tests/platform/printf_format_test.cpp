/*
 * Checks the printf-style formatter against a table of formats and arguments, then its handling of
 * percent signs inside arguments and its output under a comma-decimal locale. The last test covers
 * the companion function that lists a format's placeholders in order, repeats and %% included.
 */
#include "platform/text/printf_format.h"

#include "support/comma_locale.h"

#include <gtest/gtest.h>

#include <clocale>

namespace qor::platform {
namespace {

TEST(PrintfFormatTest, FillsPlaceholdersInOrder) {
    struct Case {
        const char* name;
        std::string result;
        const char* expected;
    };
    // Each result is computed while this table is built, before any case name is traced. 1.25 and
    // 2.005 give 1.2 and 2.00 because the first is an exact tie rounded to even and the second is
    // stored slightly below 2.005. The overlong precision consumes no argument, so "a" still
    // reaches the %@ after it.
    const Case cases[] = {
        {"percent escape", formatPrintf("⏳ Loading model %d%%…", {42}), "⏳ Loading model 42%…"},
        {"string then string", formatPrintf("📖 %@ → %@", {"wrong", "right"}), "📖 wrong → right"},
        {"six decimals", formatPrintf("RMS level: %.6f", {0.0123}), "RMS level: 0.012300"},
        {"one and two decimals", formatPrintf("%.1f/%.2f", {1.25, 2.005}), "1.2/2.00"},
        {"long integer", formatPrintf("id=%ld", {7L}), "id=7"},
        {"bare %f", formatPrintf("%f", {1.5}), "1.500000"},
        {"integer for %@", formatPrintf("%@ s", {3}), "3 s"},
        {"double for %@", formatPrintf("%@ s", {1.5}), "1.5 s"},
        {"missing argument stays visible", formatPrintf("%@ and %@", {"a"}), "a and %@"},
        {"unknown conversion is literal", formatPrintf("100%x", {}), "100%x"},
        {"trailing percent", formatPrintf("50%", {}), "50%"},
        {"overlong precision is literal", formatPrintf("%.99999999999f|%@", {"a"}), "%.99999999999f|a"},
        {"double for %d", formatPrintf("%d", {-7.9}), "-7"},
        {"huge double for %d", formatPrintf("%d", {1e20}), "100000000000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result, c.expected);
    }
}

TEST(PrintfFormatTest, ArgumentsAreNeverReadAsFormats) {
    EXPECT_EQ(formatPrintf("Go to %@", {"%@%d%%"}), "Go to %@%d%%");
}

TEST(PrintfFormatTest, DecimalPointIgnoresTheLocale) {
    const testing::CommaLocale comma;
    QOR_REQUIRE_COMMA_LOCALE(comma);
    EXPECT_EQ(formatPrintf("%.6f", {0.5}), "0.500000");
    // A double passed to %@ has to keep its point as well, not only one with a given precision.
    EXPECT_EQ(formatPrintf("%@", {0.25}), "0.25");
}

TEST(PrintfFormatTest, ListsPlaceholders) {
    EXPECT_EQ(printfPlaceholders("RMS %.6f\n%@ %d%% x"),
              (std::vector<std::string>{"%.6f", "%@", "%d", "%%"}));
    EXPECT_TRUE(printfPlaceholders("none here").empty());
    // The refused precision leaves just its percent sign in the list, not an empty list.
    EXPECT_EQ(printfPlaceholders("%.12345678901f"), (std::vector<std::string>{"%"}));
}

}  // namespace
}  // namespace qor::platform
