/*
 * Checks how agent settings pass between JSON text, memory and disk, and what happens when the
 * input is damaged. Decoding is tested on JSON values held in memory, one table row per rule;
 * loading and saving are tested on a real file below the fixture's home folder. The file tests
 * depend on order: they put bytes in place, then load or save, then read the file back to see what
 * was really written. Tests of log lines create their capture before the call they watch. The last
 * two groups test summary text cleaning and card placement decoding directly, without a file.
 */
#include "agent/agent_settings.h"
#include "tts/voice_summary.h"
#include "support/log_capture.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

namespace qor {
namespace {

using nlohmann::json;

class AgentSettingsTest : public testing::PlatformTest {
protected:
    std::filesystem::path file() const { return home() / ".config/velmora-qor/agent.json"; }
    // Decodes a value that is expected to be accepted. An empty result is recorded as a failure
    // but does not abort: the caller gets default settings, so the remaining table rows still run.
    AgentSettings decoded(const json& value) {
        const auto settings = AgentSettings::fromJSON(value);
        EXPECT_TRUE(settings);
        return settings.value_or(AgentSettings());
    }
};

TEST_F(AgentSettingsTest, DecodesEachKeyOnItsOwnWithDefaultsAndClamps) {
    struct Case {
        const char* name;
        json file;
        // Each row brings its own check, because rows look at different fields, and some at two or
        // more to show that one bad key does not spoil its neighbours.
        std::function<bool(const AgentSettings&)> holds;
    };
    const Case cases[] = {
        {"only enabled", {{"enabled", true}},
         [](const AgentSettings& s) {
             // Compares with a default object that has one field changed, so a decoder that also
             // disturbs another compared field fails here.
             AgentSettings expected;
             expected.enabled = true;
             return s == expected;
         }},
        {"permission time-out below the range", {{"permissionTimeout", 2}},
         [](const AgentSettings& s) { return s.permissionTimeout == 5; }},
        {"permission time-out above the range", {{"permissionTimeout", 500}},
         [](const AgentSettings& s) { return s.permissionTimeout == 120; }},
        {"permission time-out as a string", {{"permissionTimeout", "30"}, {"announce", false}},
         [](const AgentSettings& s) { return s.permissionTimeout == 30 && !s.announce; }},
        {"reply wait below", {{"cardReplyWait", 10}}, [](const AgentSettings& s) { return s.cardReplyWait == 60; }},
        {"reply wait above", {{"cardReplyWait", 7200}}, [](const AgentSettings& s) { return s.cardReplyWait == 1800; }},
        {"negative auto close", {{"answerCardAutoClose", -3}},
         [](const AgentSettings& s) { return s.answerCardAutoClose == 0; }},
        {"auto close has no upper limit", {{"answerCardAutoClose", 45}},
         [](const AgentSettings& s) { return s.answerCardAutoClose == 45; }},
        {"placement of the wrong type, other keys still load", {{"answerCardPlacement", "x"}, {"voiceID", "F1"}},
         [](const AgentSettings& s) { return !s.answerCardPlacement && s.voiceID == "F1"; }},
        {"placement missing a key", {{"answerCardPlacement", {{"relX", 0.5}, {"relY", 0.5}, {"width", 400}}}},
         [](const AgentSettings& s) { return !s.answerCardPlacement; }},
        {"placement with an extra key",
         {{"answerCardPlacement", {{"relX", 0.6}, {"relY", 0.95}, {"width", 420}, {"height", 380}, {"z", 1}}}},
         [](const AgentSettings& s) {
             // The unknown key "z" is ignored, while a missing required key, as in the row above,
             // rejects the whole placement.
             return s.answerCardPlacement == AnswerCardPlacement{0.6, 0.95, 420, 380};
         }},
        {"bool of the wrong type", {{"enabled", "yes"}, {"quickReply", 0}},
         [](const AgentSettings& s) { return !s.enabled && s.quickReply; }},
        {"null values keep defaults", {{"cardReply", nullptr}, {"codexWorkdir", nullptr}},
         [](const AgentSettings& s) { return s.cardReply && s.codexWorkdir.empty(); }},
        {"style that is not an object", {{"answerCardStyle", 3}},
         [](const AgentSettings& s) { return s.answerCardStyle == AnswerCardStyle(); }},
        {"style clamps inside its own object",
         {{"answerCardStyle", {{"fontSize", 30}, {"opacity", 0.2}, {"lineHeight", 3}, {"theme", "neon"}, {"fontFamily", "Menlo"}}}},
         [](const AgentSettings& s) {
             // Traced: size 30 comes down to 20, opacity 0.2 goes up to 0.7, line height 3 comes
             // down to 2.2. The unknown theme "neon" has no nearest value, so it falls back to
             // automatic, and the font family still loads.
             return s.answerCardStyle.fontSize == 20 && s.answerCardStyle.opacity == 0.7 &&
                    s.answerCardStyle.lineHeight == 2.2 && s.answerCardStyle.theme == AnswerCardTheme::automatic &&
                    s.answerCardStyle.fontFamily == "Menlo";
         }},
        {"style with a bad size keeps the rest", {{"answerCardStyle", {{"fontSize", "big"}, {"theme", "solarized"}}}},
         [](const AgentSettings& s) {
             return s.answerCardStyle.fontSize == 14 && s.answerCardStyle.theme == AnswerCardTheme::solarized;
         }},
        {"summary with an unknown length", {{"voiceSummary", {{"length", "huge"}}}},
         [](const AgentSettings& s) { return s.voiceSummary == VoiceSummarySettings(); }},
        {"summary read key by key",
         {{"voiceSummary", {{"style", "custom"}, {"custom", "  two\n\n words  "}, {"length", "long"}, {"projectFirst", false}}}},
         [](const AgentSettings& s) {
             // The custom text is normalised while loading: both ends are trimmed and the run of
             // two newlines and a blank becomes one blank.
             return s.voiceSummary.style == VoiceSummarySettings::Style::custom && s.voiceSummary.custom == "two words" &&
                    s.voiceSummary.length == VoiceSummarySettings::Length::long_ && !s.voiceSummary.projectFirst;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.holds(decoded(c.file)));
    }
}

TEST_F(AgentSettingsTest, AFileWithoutAnObjectGivesTheDefaults) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The first text is valid JSON but not an object; the other two do not parse at all. All three
    // must end the same way.
    const Case cases[] = {{"top-level array", "[1,2]"}, {"empty file", ""}, {"not JSON", "{enabled: true"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::writeText(file(), c.bytes);
        // Created inside the loop so that each case has to log the message itself.
        testing::LogCapture log;
        EXPECT_EQ(AgentSettings::load(file()), AgentSettings());
        EXPECT_TRUE(log.contains("에이전트 설정 읽기 실패(기본값 사용)"));
    }
    // The last case left its file behind; it must go before the missing-file check, which expects
    // no log line at all.
    std::filesystem::remove(file());
    testing::LogCapture log;
    EXPECT_EQ(AgentSettings::load(file()), AgentSettings());
    EXPECT_TRUE(log.lines().empty()) << "a missing file is the normal first run";
}

TEST_F(AgentSettingsTest, SavingKeepsUnknownKeysAndDropsAClearedPlacement) {
    testing::writeText(file(), R"({"futureKey": {"a": [1, 2]}, "enabled": false, "answerCardPlacement": {"relX": 1, "relY": 1, "width": 300, "height": 200}})");
    AgentSettings settings = AgentSettings::load(file());
    // Without this, the later check that the key is gone could pass merely because the placement
    // never loaded.
    ASSERT_TRUE(settings.answerCardPlacement);
    settings.enabled = true;
    settings.answerCardPlacement.reset();
    // Saving repeatedly shows that the unknown key survives each read and rewrite, not just the
    // first.
    for (int round = 0; round < 3; ++round) ASSERT_TRUE(settings.save(file()));
    const json written = json::parse(testing::readText(file()));
    // nlohmann reads the inner pair as an object member because it begins with a string; {1, 2}
    // stays an array.
    EXPECT_EQ(written["futureKey"], json({{"a", {1, 2}}}));
    EXPECT_EQ(written["enabled"], true);
    EXPECT_FALSE(written.contains("answerCardPlacement"));
    // Minus one for the cleared placement, plus one for futureKey.
    EXPECT_EQ(written.size(), AgentSettings::kFieldCount - 1 + 1);  // nineteen owned keys and the unknown one
    EXPECT_EQ(AgentSettings::load(file()), settings);
}

TEST_F(AgentSettingsTest, RoundTripsEveryFieldAndWritesAPrivateFile) {
    AgentSettings settings;
    settings.enabled = true;
    settings.permissionTimeout = 200;  // saved as set; clamped only when read again
    settings.codexWorkdir = "/work/a";
    settings.voiceID = "supertonic:F1";
    settings.answerCardPlacement = AnswerCardPlacement{0.25, 0.75, 500, 400};
    settings.answerCardStyle.theme = AnswerCardTheme::terminal;
    settings.voiceSummary.style = VoiceSummarySettings::Style::brief;
    settings.needsInputTemplate = "{project} 확인 필요";
    ASSERT_TRUE(settings.save(file()));
    EXPECT_EQ(json::parse(testing::readText(file()))["permissionTimeout"], 200.0);
    AgentSettings reread = AgentSettings::load(file());
    EXPECT_EQ(reread.permissionTimeout, 120);
    // Puts back the one value that loading clamped, so that the whole-object comparison can cover
    // the other fields.
    reread.permissionTimeout = 200;
    EXPECT_EQ(reread, settings);
    struct stat info{};
    ASSERT_EQ(::stat(file().c_str(), &info), 0);
    // The mask drops the file type bits; 0600 lets only the owner read and write.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The constant, the key list and the written file must agree. The placement is set in this
    // test, so no key is left out of the file.
    EXPECT_EQ(AgentSettings::knownKeys().size(), AgentSettings::kFieldCount);
    EXPECT_EQ(json::parse(testing::readText(file())).size(), AgentSettings::kFieldCount);
}

TEST_F(AgentSettingsTest, KeepsAnUnreadableFileAsideBeforeReplacingIt) {
    testing::writeText(file(), "{ broken");
    testing::LogCapture log;
    ASSERT_TRUE(AgentSettings().save(file()));
    EXPECT_EQ(testing::readText(file().string() + ".unreadable"), "{ broken");
    EXPECT_TRUE(log.contains("에이전트 설정 파일을 읽을 수 없어 사본 보관"));
    EXPECT_EQ(AgentSettings::load(file()), AgentSettings());
    // A second bad file is kept beside the first, never over it.
    testing::writeText(file(), "[ also broken");
    ASSERT_TRUE(AgentSettings().save(file()));
    EXPECT_EQ(testing::readText(file().string() + ".unreadable"), "{ broken");
    // The first copy has no number, so the second one gets 2.
    EXPECT_EQ(testing::readText(file().string() + ".unreadable.2"), "[ also broken");
}

TEST_F(AgentSettingsTest, ASaveThatFailsLogsAndKeepsTheOldFile) {
    // A folder where the file should be: the atomic rename cannot replace it.
    std::filesystem::create_directories(file());
    testing::LogCapture log;
    EXPECT_FALSE(AgentSettings().save(file()));
    // Only the start of the line is matched, so the rest may vary; the count requires exactly one
    // report per failed save.
    EXPECT_EQ(log.linesStartingWith("에이전트 설정 저장 실패: ").size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(file()));
}

TEST_F(AgentSettingsTest, EffectiveCodexFolderPrefersTheSettingThenTheRecentFolder) {
    AgentSettings settings;
    EXPECT_EQ(settings.effectiveCodexWorkdir(std::nullopt), home().string());
    // An empty recent folder counts as none, just like nullopt, and both lead to the home folder.
    EXPECT_EQ(settings.effectiveCodexWorkdir(std::string()), home().string());
    EXPECT_EQ(settings.effectiveCodexWorkdir("/recent"), "/recent");
    settings.codexWorkdir = "/chosen";
    EXPECT_EQ(settings.effectiveCodexWorkdir("/recent"), "/chosen");
}

TEST(VoiceSummarySettingsTest, CleanCustomCollapsesWhiteSpaceAndCutsAt500Characters) {
    EXPECT_EQ(VoiceSummary::cleanCustom(" a \n\n b\t c "), "a b c");
    EXPECT_EQ(VoiceSummary::cleanCustom(std::string(600, 'x')), std::string(500, 'x'));
    std::string korean;
    for (int i = 0; i < 499; ++i) korean += "가";
    // The limit counts characters, not bytes: 499 syllables take 1497 bytes in UTF-8 and are all
    // kept. With the blank and two more syllables the text has 502 characters; the cut at 500 ends
    // on the blank, which is then trimmed, leaving 499.
    EXPECT_EQ(VoiceSummary::cleanCustom(korean + " 나다"), korean);  // cut after the blank, trimmed
}

TEST(AnswerCardPlacementTest, NeedsAllFourNumbers) {
    // The parentheses around the expected value keep the preprocessor from splitting the braced
    // list at its commas.
    EXPECT_EQ(AnswerCardPlacement::fromJSON(json::parse(R"({"relX":0.6,"relY":0.95,"width":420,"height":380})")),
              (AnswerCardPlacement{0.6, 0.95, 420, 380}));
    // A number written as a string is not converted; it rejects the whole placement.
    EXPECT_FALSE(AnswerCardPlacement::fromJSON(json::parse(R"({"relX":0.6,"relY":"0.95","width":420,"height":380})")));
    EXPECT_FALSE(AnswerCardPlacement::fromJSON(json::array()));
    const AnswerCardPlacement placement{0.1, 0.2, 300, 160};
    EXPECT_EQ(AnswerCardPlacement::fromJSON(placement.toJSON()), placement);
}

}  // namespace
}  // namespace qor
