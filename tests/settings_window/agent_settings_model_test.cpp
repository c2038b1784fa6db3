/*
 * Checks the tables that tie menu positions to stored agent settings, in both directions. The
 * index functions turn a stored value into the position to show, with a fixed or nearest item when
 * none matches; the "At" functions turn a position back into a value and give none outside the
 * table. Titles depend on the interface language, which is process-wide, so the fixture sets
 * English before and after each test.
 */
#include "settings_window/agent_settings_model.h"

#include "settings/ui_strings.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

using namespace AgentSettingsModel;

class AgentSettingsModelTest : public ::testing::Test {
protected:
    AgentSettingsModelTest() { (void)UIStrings::setUILanguage("en"); }
    ~AgentSettingsModelTest() override { (void)UIStrings::setUILanguage("en"); }
};

TEST_F(AgentSettingsModelTest, StoredValuesWithoutAnItemShowTheFallbackItem) {
    struct Case {
        const char* name;
        int shown;
        int expected;
    };
    // Times without an item fall back to one fixed position, so 45 and 5 both show position 2.
    // Size and line height take the nearest item instead: 17 is one away from both 16 and 18 and
    // the earlier one wins, while 1.5 is 0.05 from 1.45 and 0.1 from 1.6.
    const Case cases[] = {
        {"timeout 45 shows 30 s", timeoutIndex(45), 2},
        {"timeout 5 shows 30 s", timeoutIndex(5), 2},
        {"timeout 120 shows 120 s", timeoutIndex(120), 4},
        {"auto close 60 shows Off", autoCloseIndex(60), 0},
        {"auto close 120 shows 2 min", autoCloseIndex(120), 2},
        {"reply wait 900 shows 10 min", replyWaitIndex(900), 1},
        {"reply wait 1800 shows 30 min", replyWaitIndex(1800), 2},
        {"size 17 shows 16pt, the first of two equally close", sizeIndex(17), 5},
        {"size 19 shows 18pt", sizeIndex(19), 6},
        {"line 1.5 shows 1.45", lineIndex(1.5), 1},
        {"line 2.2 shows 2", lineIndex(2.2), 4},
        {"theme solarized", themeIndex(AnswerCardTheme::solarized), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.shown, c.expected);
    }
}

TEST_F(AgentSettingsModelTest, FontValuesMapPositionsBackToFamilies) {
    // Without installed families three rows remain: the empty name for the system font, "mono",
    // and a separator that has no value.
    const auto fixed = fontValues({});
    ASSERT_EQ(fixed.size(), 3u);
    EXPECT_EQ(fixed[0], std::optional<std::string>(""));
    EXPECT_EQ(fixed[1], std::optional<std::string>("mono"));
    EXPECT_EQ(fixed[2], std::nullopt);

    const auto values = fontValues({"Noto Sans", "Noto Serif"});
    ASSERT_EQ(values.size(), 5u);
    // Installed families start at position 3, behind the fixed rows, so the second one is at 4. A
    // family that is not in the list shows position 0.
    EXPECT_EQ(fontIndex(values, "Noto Serif"), 4);
    EXPECT_EQ(fontIndex(values, "mono"), 1);
    EXPECT_EQ(fontIndex(values, "Not Installed"), 0);
    EXPECT_EQ(fontAt(values, 3), std::optional<std::string>("Noto Sans"));
    EXPECT_EQ(fontAt(values, 2), std::nullopt);  // the separator keeps the stored family
    // A Qt combo box reports -1 when nothing is selected, so this must give no value just like a
    // position past the end.
    EXPECT_EQ(fontAt(values, -1), std::nullopt);
    EXPECT_EQ(fontAt(values, 5), std::nullopt);
    EXPECT_EQ(fontTitle(values[0]), std::optional<std::string>("System"));
    EXPECT_EQ(fontTitle(values[1]), std::optional<std::string>("Monospace (SF Mono)"));
    EXPECT_EQ(fontTitle(values[2]), std::nullopt);
    EXPECT_EQ(fontTitle(values[3]), std::optional<std::string>("Noto Sans"));
}

TEST_F(AgentSettingsModelTest, PositionsOutsideATableGiveNoValue) {
    EXPECT_EQ(timeoutAt(0), 10);
    // The first position past the end is tested for several tables, and their lengths differ: 5
    // timeouts, 3 reply waits, 8 sizes and 5 themes.
    EXPECT_EQ(timeoutAt(5), std::nullopt);
    EXPECT_EQ(autoCloseAt(-1), std::nullopt);
    EXPECT_EQ(autoCloseAt(2), 120);
    EXPECT_EQ(replyWaitAt(3), std::nullopt);
    EXPECT_EQ(sizeAt(7), 20);
    EXPECT_EQ(sizeAt(8), std::nullopt);
    EXPECT_EQ(lineAt(4), 2.0);
    EXPECT_EQ(themeAt(3), AnswerCardTheme::terminal);
    EXPECT_EQ(themeAt(5), std::nullopt);
}

TEST_F(AgentSettingsModelTest, SliderValuesRoundToFivePercentWithinTheRange) {
    struct Case {
        double slider;
        double opacity;
    };
    // 72.5 is 14.5 steps of five and rounds up to 15, giving 0.75; 87 is 17.4 steps and gives
    // 0.85. 60 and 104 lie outside the range and are held at 0.7 and 1.0.
    const Case cases[] = {{72.5, 0.75}, {87, 0.85}, {70, 0.7}, {100, 1.0}, {60, 0.7}, {104, 1.0}, {83, 0.85}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slider);
        EXPECT_DOUBLE_EQ(opacityFromSlider(c.slider), c.opacity);
    }
    EXPECT_DOUBLE_EQ(sliderValue(0.85), 85);
}

TEST_F(AgentSettingsModelTest, TitlesFollowTheInterfaceLanguage) {
    EXPECT_EQ(timeoutTitles(), (std::vector<std::string>{"10 s", "20 s", "30 s", "60 s", "120 s"}));
    EXPECT_EQ(autoCloseTitles(), (std::vector<std::string>{"Off", "30 s", "2 min"}));
    EXPECT_EQ(replyWaitTitles(), (std::vector<std::string>{"5 min", "10 min", "30 min"}));
    EXPECT_EQ(sizeTitles(), (std::vector<std::string>{"11pt", "12pt", "13pt", "14pt", "15pt", "16pt", "18pt", "20pt"}));
    EXPECT_EQ(lineTitles(), (std::vector<std::string>{"Line 1.3", "Line 1.45", "Line 1.6", "Line 1.8", "Line 2"}));
    EXPECT_EQ(themeTitles(), (std::vector<std::string>{"Auto", "Light", "Dark", "Terminal green", "Solarized"}));
    ASSERT_TRUE(UIStrings::setUILanguage("ko"));
    // The same functions now answer in Korean, so titles must be looked up at each call and not
    // kept from the first one.
    EXPECT_EQ(replyWaitTitles(), (std::vector<std::string>{"5분", "10분", "30분"}));
    EXPECT_EQ(timeoutTitles().front(), "10초");
}

}  // namespace
}  // namespace qor
