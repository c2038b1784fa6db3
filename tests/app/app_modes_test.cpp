/*
 * Pins how the command line settles a run: which mode it enters, whether it is kept to one
 * instance and which model it names. It also covers the text form of a number of seconds and the
 * list of menu languages. The tests call the functions directly on argument lists and values,
 * without starting the application. The tables carry the precedence and the edge cases, so a
 * change to the options should show up as a changed or added row.
 */
#include "app/app_modes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace qor {
namespace {

// The rows fix the order agentHook, mcp, previewSettings, previewOverlay, application, wherever
// the options stand in the list. An element must match as a whole, so "--mcp=1" falls through to
// the application, and the first element is examined like the rest.
TEST(AppModesTest, ModesAreChosenByWholeElementsInPrecedenceOrder) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        AppMode expected;
    };
    const Case cases[] = {
        {"no arguments", {"velmora-qor"}, AppMode::application},
        {"hook", {"velmora-qor", "--agent-hook"}, AppMode::agentHook},
        {"hook beats the settings harness", {"velmora-qor", "--preview-settings", "--agent-hook"}, AppMode::agentHook},
        {"tool server after the settings harness still wins", {"velmora-qor", "--preview-settings", "--mcp"}, AppMode::mcp},
        {"hook beats the tool server", {"velmora-qor", "--mcp", "--agent-hook"}, AppMode::agentHook},
        {"settings harness beats the overlay", {"velmora-qor", "--preview-overlay", "--preview-settings"},
         AppMode::previewSettings},
        {"overlay harness", {"velmora-qor", "--preview-overlay", "--shot"}, AppMode::previewOverlay},
        {"a joined value is not the option", {"velmora-qor", "--mcp=1"}, AppMode::application},
        {"case matters", {"velmora-qor", "--MCP"}, AppMode::application},
        {"a model name is not a mode", {"velmora-qor", "--model", "--mcp-ish"}, AppMode::application},
        {"the program path counts too", {"--mcp"}, AppMode::mcp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(selectMode(c.arguments), c.expected);
    }
}

TEST(AppModesTest, OnlyTheUsersApplicationRunIsKeptToOneInstance) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        // Choosing a model keeps the run single, while the test, sandbox and agent server options
        // let it run beside the user's own.
        bool single;
    };
    const Case cases[] = {
        {"no arguments", {"velmora-qor"}, true},
        {"another model", {"velmora-qor", "--model", "small"}, true},
        {"a test run", {"velmora-qor", "--test-route"}, false},
        {"a sandbox run", {"velmora-qor", "--sandbox"}, false},
        {"the agent test server", {"velmora-qor", "--agent-serve"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isSingleInstanceRun(c.arguments), c.single);
    }
}

TEST(AppModesTest, ParseModelTakesTheElementAfterTheFirstModelOption) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        const char* expected;
        // Tells whether the option is there at all, apart from whether a name follows: {"app",
        // "--model"} yields the default model and still counts as an override.
        bool overrides;
    };
    const Case cases[] = {
        {"absent", {"app"}, "large-v3_turbo", false},
        {"last element", {"app", "--model"}, "large-v3_turbo", true},
        {"named", {"app", "--model", "small"}, "small", true},
        {"the first counts", {"app", "--model", "base", "--model", "tiny"}, "base", true},
        {"another option is taken as the name", {"app", "--model", "--mcp"}, "--mcp", true},
        {"joined form is not recognised", {"app", "--model=small"}, "large-v3_turbo", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseModel(c.arguments), c.expected);
        EXPECT_EQ(hasModelOverride(c.arguments), c.overrides);
    }
}

// The text must be exact and short: 2.5 gives "2.5", while 0.1 + 0.2 needs 17 digits because "0.3"
// would read back as a different double. Negative zero loses its sign, which still reads back as
// equal since -0.0 == 0.0.
TEST(AppModesTest, FormatEnterNumIsTheShortestTextThatReadsBack) {
    struct Case {
        double seconds;
        const char* expected;
    };
    const Case cases[] = {
        {1.0, "1"},      {0.0, "0"},       {-0.0, "0"},    {-1.0, "-1"},  {10.0, "10"},
        {0.5, "0.5"},    {2.5, "2.5"},     {1.25, "1.25"}, {10.1, "10.1"}, {0.1 + 0.2, "0.30000000000000004"},
        {1e-7, "1e-07"}, {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"}, {std::nan(""), "nan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const std::string text = formatEnterNum(c.seconds);
        EXPECT_EQ(text, c.expected);
        // NaN is unequal even to itself, so reading back is checked for finite values only; the
        // others are checked by their text.
        if (std::isfinite(c.seconds)) {
            EXPECT_EQ(std::stod(text), c.seconds);
        }
    }
}

TEST(AppModesTest, LanguageOptionsAreTheTwentyOneMenuLanguagesInOrder) {
    // Stops the test on a wrong size, since the lines below index into the list.
    ASSERT_EQ(kLanguageOptions.size(), 21u);
    EXPECT_EQ(kLanguageOptions.front().code, "ko");
    EXPECT_EQ(kLanguageOptions.front().title, "한국어");
    // Index 13 is the fourteenth entry; a spot check in the middle catches a reordering that
    // leaves both ends in place.
    EXPECT_EQ(kLanguageOptions[13].code, "yue");
    EXPECT_EQ(kLanguageOptions[13].title, "廣東話 (測試版)");
    EXPECT_EQ(kLanguageOptions.back().code, "pl");
    // The set drops repeats, so equal sizes mean that no code appears twice.
    std::set<std::string_view> codes;
    for (const auto& option : kLanguageOptions) codes.insert(option.code);
    EXPECT_EQ(codes.size(), kLanguageOptions.size());
}

}  // namespace
}  // namespace qor
