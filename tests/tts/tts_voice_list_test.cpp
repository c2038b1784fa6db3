/*
 * Checks the rows of the voice list, which row a saved choice selects, and which action a model
 * offers. Rows run from what was found on the machine, through the automatic item and the system
 * voices, to the downloadable voices; a group with nothing to show has no header. The row numbers
 * in the tests therefore depend on which groups a case fills. Voices, model states and discovery
 * results are all passed in, so nothing is looked up on the real machine.
 */
#include "tts/tts_voice_list.h"

#include "settings/host_texts.h"
#include "settings/ui_strings.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

using Kind = TTSListEntry::Kind;

class TTSVoiceListTest : public ::testing::Test {
protected:
    // The expected titles are English, so the interface language has to be set before a list is
    // built.
    TTSVoiceListTest() { (void)UIStrings::setUILanguage("en"); }

    // The states are captured by value, because the returned function is used after the parameters
    // are gone.
    static TTSRouter::StateTest states(TTSModelState supertonic, TTSModelState qwen3) {
        return [supertonic, qwen3](TTSEngineKind kind) {
            if (kind == TTSEngineKind::supertonic) return supertonic;
            if (kind == TTSEngineKind::qwen3tts) return qwen3;
            return TTSModelState::loaded();
        };
    }
    // By default both models are not on disk, which is why plain builds show download sizes in the
    // titles.
    static std::vector<TTSListEntry> build(std::string_view lang, const TTSDiscoveryResult& discovery = {},
                                           const std::vector<AgentVoiceInfo>& voices = {},
                                           TTSModelState supertonic = TTSModelState::notOnDisk(),
                                           TTSModelState qwen3 = TTSModelState::notOnDisk()) {
        return TTSVoiceList::build(lang, voices, states(supertonic, qwen3), discovery);
    }
    // Returns the first match, which matters when a found model and a catalogue voice share a
    // saved string. Headers and info rows have no saved string and are passed over. The pointer
    // refers into the caller's vector, so that vector must outlive it.
    static const TTSListEntry* find(const std::vector<TTSListEntry>& rows, std::string_view saved) {
        for (const auto& row : rows) {
            if (row.saved && *row.saved == saved) return &row;
        }
        return nullptr;
    }
};

TEST_F(TTSVoiceListTest, WithNothingFoundStartsWithAutomaticThenModels) {
    const auto rows = build("en");
    // Automatic item, header, ten Supertonic voices and one Qwen3-TTS entry: 13 rows, so the last
    // index is 12.
    ASSERT_EQ(rows.size(), 1u + 1u + 10u + 1u);
    // The automatic item saves an empty string while a header saves nothing at all. Keeping the
    // two apart is what lets an empty setting select this row.
    EXPECT_EQ(rows[0], (TTSListEntry{Kind::item, "Automatic (best voice)", ""}));
    EXPECT_EQ(rows[1], (TTSListEntry{Kind::header, "Downloadable voices", std::nullopt}));
    EXPECT_EQ(rows[2], (TTSListEntry{Kind::item, "Supertonic 3 · Female 1 (400 MB)", "supertonic:F1"}));
    EXPECT_EQ(rows[11], (TTSListEntry{Kind::item, "Supertonic 3 · Male 5 (400 MB)", "supertonic:M5"}));
    EXPECT_EQ(rows[12], (TTSListEntry{Kind::item, "Qwen3-TTS · high quality (2.5 GB)", "qwen3tts:"}));
}

TEST_F(TTSVoiceListTest, FoundModelAndServersComeFirst) {
    TTSDiscoveryResult discovery;
    discovery.models = {{TTSEngineKind::supertonic, "someone/super", "/hub/s", std::nullopt},
                        {TTSEngineKind::qwen3tts, "org/qwen3", "/hub/q", std::filesystem::path("/hub/t")}};
    discovery.servers = {{"Ollama", 11434, false}};
    // Only Supertonic is given as on disk; Qwen3-TTS keeps its default of not on disk. Both found
    // rows still say "ready to use", so that tag comes from discovery and not from the model
    // state.
    const auto rows = build("en", discovery, {}, TTSModelState::onDisk());
    ASSERT_GE(rows.size(), 5u);
    // The group says where the models were found in the desktop's own words.
    const char* found = HostTexts::kLinuxDesktop ? "Found on this computer" : "Found on this Mac";
    EXPECT_EQ(rows[0], (TTSListEntry{Kind::header, found, std::nullopt}));
    EXPECT_EQ(rows[1], (TTSListEntry{Kind::item, "Supertonic 3 · Female 1 (ready to use)", "supertonic:F1"}));
    EXPECT_EQ(rows[2], (TTSListEntry{Kind::item, "Qwen3-TTS · high quality (ready to use)", "qwen3tts:"}));
    EXPECT_EQ(rows[3], (TTSListEntry{Kind::info, "Server found: Ollama (127.0.0.1:11434)", std::nullopt}));
    EXPECT_EQ(rows[4].saved, std::optional<std::string>(""));
    // The found item and the catalog's first voice share one saved string; the found one wins.
    EXPECT_EQ(TTSVoiceList::selectedIndex("supertonic:F1", rows), 1u);
    EXPECT_EQ(find(rows, "supertonic:F2")->title, "Supertonic 3 · Female 2");  // on disk: no tag
}

TEST_F(TTSVoiceListTest, AServerAloneStillMakesTheFoundGroup) {
    TTSDiscoveryResult discovery;
    // The same server name on two ports must give two rows, so entries may not be merged by name.
    discovery.servers = {{"Chatterbox", 4123, true}, {"Chatterbox", 8004, true}};
    const auto rows = build("en", discovery);
    EXPECT_EQ(rows[0].kind, Kind::header);
    EXPECT_EQ(rows[1].title, "Server found: Chatterbox (127.0.0.1:4123)");
    EXPECT_EQ(rows[2].title, "Server found: Chatterbox (127.0.0.1:8004)");
    EXPECT_EQ(rows[3].title, "Automatic (best voice)");
}

// Language is judged before state: a model that cannot speak the language gets the system voice
// tag even while it is loaded or downloading.
TEST_F(TTSVoiceListTest, StateTagsFollowLanguageAndReadiness) {
    struct Case {
        const char* name;
        const char* lang;
        TTSModelState supertonic;
        TTSModelState qwen3;
        const char* supertonicTitle;
        const char* qwen3Title;
    };
    // Percentages are rounded to whole numbers with halves going up: 0.425 is 42.5 and shows 43%,
    // 0.005 is 0.5 and shows 1%. Rounding halves to even would give 42% and 0%.
    const Case cases[] = {
        {"downloading shows the percentage", "en", TTSModelState::downloading(0.425), TTSModelState::downloading(0.07),
         "Supertonic 3 · Male 5 (downloading 43%)", "Qwen3-TTS · high quality (downloading 7%)"},
        {"half rounds away from zero", "en", TTSModelState::downloading(0.005), TTSModelState::failed("x"),
         "Supertonic 3 · Male 5 (downloading 1%)", "Qwen3-TTS · high quality (error)"},
        {"loaded and on disk have no tag", "en", TTSModelState::loaded(), TTSModelState::onDisk(),
         "Supertonic 3 · Male 5", "Qwen3-TTS · high quality"},
        {"Thai: neither model speaks it, whatever the state", "th", TTSModelState::loaded(),
         TTSModelState::downloading(0.5), "Supertonic 3 · Male 5 (system voice for this language)",
         "Qwen3-TTS · high quality (system voice for this language)"},
        {"Vietnamese: only Supertonic", "vi", TTSModelState::notOnDisk(), TTSModelState::onDisk(),
         "Supertonic 3 · Male 5 (400 MB)", "Qwen3-TTS · high quality (system voice for this language)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rows = build(c.lang, {}, {}, c.supertonic, c.qwen3);
        EXPECT_EQ(find(rows, "supertonic:M5")->title, c.supertonicTitle);
        EXPECT_EQ(find(rows, "qwen3tts:")->title, c.qwen3Title);
    }
}

TEST_F(TTSVoiceListTest, SystemVoicesOfTheLanguageBestFirstWithoutOldFamilies) {
    // The last number is the quality, and higher comes first, so Jian with 3 precedes Yuna with 1
    // despite the input order. Grandma has 2 and is still left out, so the family filter does not
    // go by quality. Ava is dropped because en-US does not match "ko".
    const std::vector<AgentVoiceInfo> voices{
        {"com.apple.voice.compact.ko-KR.Yuna", "Yuna", "ko-KR", 1},
        {"com.apple.voice.premium.ko-KR.Jian", "Jian (Premium)", "ko-KR", 3},
        {"com.apple.eloquence.ko-KR.Grandma", "Grandma", "ko-KR", 2},
        {"com.apple.speech.synthesis.voice.Fred", "Fred", "ko-KR", 1},
        {"com.apple.voice.enhanced.en-US.Ava", "Ava", "en-US", 2},
    };
    const auto rows = build("ko", {}, voices);
    ASSERT_EQ(rows[1], (TTSListEntry{Kind::header, "System voices", std::nullopt}));
    EXPECT_EQ(rows[2], (TTSListEntry{Kind::item, "Jian (Premium)", "com.apple.voice.premium.ko-KR.Jian"}));
    EXPECT_EQ(rows[3], (TTSListEntry{Kind::item, "Yuna", "com.apple.voice.compact.ko-KR.Yuna"}));
    // The next header directly after two voices shows that the other three produced no rows.
    EXPECT_EQ(rows[4].title, "Downloadable voices");

    // A language whose voices are all filtered away has no system header.
    const auto onlyOld = build("ko", {}, {voices[2], voices[3]});
    for (const auto& row : onlyOld) EXPECT_NE(row.title, "System voices");
}

TEST_F(TTSVoiceListTest, SelectedIndexFallsBackToAutomatic) {
    TTSDiscoveryResult discovery;
    discovery.servers = {{"Ollama", 11434, false}};
    // The lone server puts a header at 0 and an info row at 1, which moves the automatic item to
    // 2.
    const auto rows = build("en", discovery);
    EXPECT_EQ(TTSVoiceList::selectedIndex("qwen3tts:", rows), rows.size() - 1);
    EXPECT_EQ(TTSVoiceList::selectedIndex("com.apple.voice.gone", rows), 2u);  // the automatic item
    EXPECT_EQ(TTSVoiceList::selectedIndex("", rows), 2u);
    // Without an automatic item to fall back on, the result is 0, even though that row is a header
    // and cannot be chosen.
    EXPECT_EQ(TTSVoiceList::selectedIndex("x", {{Kind::header, "h", std::nullopt}}), 0u);
}

// The action depends on the choice first and the state second. A failed download is offered again
// just like a model that was never fetched, with the size taken from the catalogue.
TEST_F(TTSVoiceListTest, ModelButtonAction) {
    using Action = TTSVoiceList::Action;
    const auto supertonic = TTSChoice::model(TTSEngineKind::supertonic, "F1");
    EXPECT_EQ(TTSVoiceList::action(supertonic, TTSModelState::downloading(0.2), 0), Action::cancel());
    EXPECT_EQ(TTSVoiceList::action(supertonic, TTSModelState::notOnDisk(), 0), Action::download("400 MB"));
    EXPECT_EQ(TTSVoiceList::action(supertonic, TTSModelState::failed("x"), 0), Action::download("400 MB"));
    EXPECT_EQ(TTSVoiceList::action(TTSChoice::model(TTSEngineKind::qwen3tts, ""), TTSModelState::notOnDisk(), 0),
              Action::download("2.5 GB"));
    // The last argument is the size on disk in bytes, shown in decimal megabytes with one digit:
    // 123,456,789 / 1,000,000 = 123.46, hence "123.5 MB".
    EXPECT_EQ(TTSVoiceList::action(supertonic, TTSModelState::loaded(), 123'456'789), Action::deleteFiles("123.5 MB"));
    EXPECT_FALSE(TTSVoiceList::action(supertonic, TTSModelState::onDisk(), 0).has_value());
    // Automatic and system choices have no model to manage, so they offer nothing even in a state
    // that would give a model choice a download action.
    EXPECT_FALSE(TTSVoiceList::action(TTSChoice::automatic(), TTSModelState::notOnDisk(), 0).has_value());
    EXPECT_FALSE(TTSVoiceList::action(TTSChoice::system("v"), TTSModelState::notOnDisk(), 0).has_value());
}

}  // namespace
}  // namespace qor
