/*
 * Checks the window-free logic behind the settings pop-ups and fields: tables in display order,
 * the way from a pop-up index to a value and back, and the texts and enabled states derived from
 * settings. Everything is called as a plain function with plain values, so no widget or
 * application object is needed. Where a text depends on the interface language, the test sets that
 * language first. The index numbers used here are the same ones the pane tests pick in the real
 * pop-ups.
 */
#include "settings_window/settings_panel_model.h"

#include "settings/ui_strings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qor {
namespace {

namespace M = SettingsPanelModel;

// A pop-up reports a position and not a value, so the order of these tables decides what a choice
// means. Moving an entry would make the same row store something else, for example position 5 no
// longer the cloud engine.
TEST(SettingsPanelModelTest, TablesHoldTheirEntriesInPopupOrder) {
    EXPECT_EQ(M::engineOrder(), (std::vector<EngineType>{EngineType::whisper, EngineType::qwen3, EngineType::qwen3Fast,
                                                         EngineType::velmoraV1, EngineType::velmoraFast, EngineType::cloud}));
    // Stops the test when the size is wrong, since positions 9 and 13 are read straight after.
    // With 21 entries the last valid index is 20, so the next test expects nothing for 21.
    ASSERT_EQ(M::languageOrder().size(), 21u);
    EXPECT_EQ(M::languageOrder().front(), "ko");
    EXPECT_EQ(M::languageOrder()[9], "ar");
    EXPECT_EQ(M::languageOrder()[13], "yue");
    EXPECT_EQ(M::languageOrder().back(), "pl");
    EXPECT_EQ(M::sensitivityOrder(), (std::vector<std::string>{"auto", "low", "medium", "high", "very_high"}));
}

TEST(SettingsPanelModelTest, IndexToValueGivesNothingOutsideTheTable) {
    EXPECT_EQ(M::engine(5), EngineType::cloud);
    EXPECT_EQ(M::engine(0), EngineType::whisper);
    // Qt reports -1 for a pop-up without a selection, so a negative index has to give an empty
    // result, just like the first index past the end (6 for six engines).
    EXPECT_FALSE(M::engine(-1));
    EXPECT_FALSE(M::engine(6));
    EXPECT_EQ(M::language(1), "en");
    EXPECT_FALSE(M::language(21));
    EXPECT_EQ(M::speed(2), 3.0);
    EXPECT_FALSE(M::speed(3));
    EXPECT_EQ(M::speedPreset(2), "max");
    EXPECT_FALSE(M::speedPreset(3));
    EXPECT_EQ(M::sensitivity(4), "very_high");
    EXPECT_FALSE(M::sensitivity(5));
    EXPECT_EQ(M::inputMode(1), true);
    EXPECT_FALSE(M::inputMode(2));
    EXPECT_EQ(M::trigger(2), InputTrigger::callword);
    EXPECT_FALSE(M::trigger(-1));
    EXPECT_EQ(M::previewPosition(3), PreviewPosition::caret);
    EXPECT_EQ(M::previewFontSize(3), PreviewFontSize::xlarge);
    EXPECT_EQ(M::previewContrast(1), PreviewTextContrastMode::band);
    EXPECT_EQ(M::previewOpacity(3), PreviewOpacity::strong);
    EXPECT_FALSE(M::previewContrast(3));
}

// The last argument of the lookup is the index to return when the value is not in the table. It
// differs by use: 1 for the response speed, the custom entry for the auto-Enter delay, 0 for the
// others here. So a stored 1.5 seconds shows as medium in one pop-up and as custom in the other.
TEST(SettingsPanelModelTest, ReloadLooksValuesUpWithTheirFallbacks) {
    struct Case {
        const char* name;
        int index;
        int expected;
    };
    const Case cases[] = {
        {"a named engine", M::indexOf(M::engineOrder(), EngineType::velmoraFast, 0), 4},
        {"a language not offered", M::indexOf(M::languageOrder(), std::string("xx"), 0), 0},
        {"a silence of 1.5 s falls back to medium", M::indexOf(M::speedOrder, 1.5, 1), 1},
        {"a silence of 3 s", M::indexOf(M::speedOrder, 3.0, 1), 2},
        {"an auto-Enter of 1.5 s is custom", M::indexOf(M::enterPresets, 1.5, M::kEnterCustomIndex), 6},
        {"an auto-Enter of 2 s", M::indexOf(M::enterPresets, 2.0, M::kEnterCustomIndex), 4},
        {"auto-Enter off", M::indexOf(M::enterPresets, -1.0, M::kEnterCustomIndex), 0},
        {"an unknown speed preset", M::indexOf(M::speedPresetOrder, std::string("turbo"), 0), 0},
        {"a sensitivity key", M::indexOf(M::sensitivityOrder(), std::string("high"), 0), 3},
    };
    // The lookups already ran while the table was built; the loop just compares, and the trace
    // names the case that differs.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.index, c.expected);
    }
}

TEST(SettingsPanelModelTest, CustomAutoEnterDelayAcceptsOnlyFiniteSecondsUpToTen) {
    struct Case {
        const char* name;
        int index;
        const char* text;
        std::optional<double> expected;
    };
    // Index 6 is the custom entry and the one case in which the text counts: it is trimmed, a
    // comma is read as a point, and the number has to lie between 0 and 10 with both ends
    // included. Index 2 gives 0.5 and index 0 gives -1.0 whatever the text says. An index outside
    // 0 to 6 gives nothing.
    const Case cases[] = {
        {"a comma as decimal separator, blanks around", 6, "  1,5 \n", 1.5},
        {"the upper bound", 6, "10", 10.0},
        {"zero", 6, "0", 0.0},
        {"just above the bound", 6, "10.01", std::nullopt},
        {"negative", 6, "-0.5", std::nullopt},
        {"not a number", 6, "abc", std::nullopt},
        {"infinite", 6, "inf", std::nullopt},
        {"nan", 6, "nan", std::nullopt},
        {"trailing garbage", 6, "1.5s", std::nullopt},
        {"empty", 6, "", std::nullopt},
        {"a preset ignores the text", 2, "abc", 0.5},
        {"off", 0, "7", -1.0},
        {"past the custom entry", 7, "1", std::nullopt},
        {"negative index", -1, "1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(M::enterDelay(c.index, c.text), c.expected);
    }
}

TEST(SettingsPanelModelTest, InputModeIsBatchAndLockedWhileCloudIsBatchOnly) {
    // The arguments are real-time typing and cloud batch-only; the result is the index to show and
    // whether the pop-up is enabled. A stored real-time choice shows as 0 and locked while
    // batch-only holds, and as 1 once it no longer does, so the stored value need not be changed.
    EXPECT_EQ(M::inputModeDisplay(true, true), (InputModeDisplay{0, false}));
    EXPECT_EQ(M::inputModeDisplay(true, false), (InputModeDisplay{1, true}));
    EXPECT_EQ(M::inputModeDisplay(false, false), (InputModeDisplay{0, true}));
    EXPECT_EQ(M::inputModeDisplay(false, true), (InputModeDisplay{0, false}));
}

// Both conditions have to hold: the flag in the first argument, and a position tied to a screen
// edge. A position that follows the caret or a window already settles the screen, so the choice
// would have no effect there.
TEST(SettingsPanelModelTest, ScreenChoiceAppliesOnlyToScreenAnchoredPositions) {
    EXPECT_FALSE(M::previewScreenControlEnabled(true, PreviewPosition::caret));
    EXPECT_FALSE(M::previewScreenControlEnabled(true, PreviewPosition::windowBottom));
    EXPECT_FALSE(M::previewScreenControlEnabled(false, PreviewPosition::screenTop));
    EXPECT_TRUE(M::previewScreenControlEnabled(true, PreviewPosition::screenTop));
    EXPECT_TRUE(M::previewScreenControlEnabled(true, PreviewPosition::screenBottom));
}

TEST(SettingsPanelModelTest, ScreenItemsOrderScreensByPositionAfterTheTwoFixedEntries) {
    ASSERT_TRUE(UIStrings::setUILanguage("en"));
    const auto screen = [](std::string uuid, std::string name, double x, double y) {
        PreviewScreenInfo info;
        info.uuid = std::move(uuid);
        info.name = std::move(name);
        info.frame = {x, y, 1920, 1080};
        return info;
    };
    // The screens go in unsorted. The one without an identifier is dropped, since a choice could
    // not refer to it. The rest are ordered by x, then y: "L" at -1920, then "A" at (0, 0), then
    // "B" at (0, 1080). The second "Studio" gets a number to tell it apart.
    const auto items = M::previewScreenItems({screen("B", "Studio", 0, 1080), screen("", "Ghost", -5000, 0),
                                              screen("A", "Studio", 0, 0), screen("L", "Left", -1920, 0)});
    EXPECT_EQ(items.titles, (std::vector<std::string>{"Screen with Pointer", "Main Display", "Left", "Studio", "Studio (2)"}));
    // Choices run parallel to titles, so the index picked in the pop-up finds its choice directly.
    // The size is asserted first because the lines below index into the vector.
    ASSERT_EQ(items.choices.size(), 5u);
    EXPECT_EQ(items.choices[0], PreviewScreenChoice::makeAuto());
    EXPECT_EQ(items.choices[1], PreviewScreenChoice::makePrimary());
    EXPECT_EQ(items.choices[2], PreviewScreenChoice::makeDisplay("L"));
    EXPECT_EQ(items.choices[3], PreviewScreenChoice::makeDisplay("A"));
    EXPECT_EQ(items.choices[4], PreviewScreenChoice::makeDisplay("B"));

    const auto none = M::previewScreenItems({});
    EXPECT_EQ(none.titles.size(), 2u);
    EXPECT_EQ(none.choices.size(), 2u);
}

TEST(SettingsPanelModelTest, VersionTextCombinesShortVersionAndBuild) {
    struct Case {
        const char* name;
        std::optional<std::string> shortVersion;
        std::optional<std::string> build;
        const char* expected;
    };
    // Both parts are trimmed before they are compared, so "  2.0\t" and "2.0" count as equal and
    // show once. A blank part counts as missing, and a dash stands in when both are.
    const Case cases[] = {
        {"both differ", "1.4.2", "87", "1.4.2 (87)"},
        {"both equal after trimming", "  2.0\t", "2.0", "2.0"},
        {"only the build", std::nullopt, "15", "(15)"},
        {"only the version", "3.1", std::nullopt, "3.1"},
        {"empty and blank", "", "  ", "—"},
        {"neither", std::nullopt, std::nullopt, "—"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(M::versionText(c.shortVersion, c.build), c.expected);
    }
}

TEST(SettingsPanelModelTest, PermissionStatusTextInTheInterfaceLanguage) {
    ASSERT_TRUE(UIStrings::setUILanguage("en"));
    EXPECT_EQ(M::permStatusText(true), "✓ Allowed");
    EXPECT_EQ(M::permStatusText(false), "Allow");
}

}  // namespace
}  // namespace qor
