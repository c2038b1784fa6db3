/*
 * Checks how a voice is picked for a language from a list: which voices qualify, how they rank,
 * when a saved choice holds, and how names and language tags are shown. Most tests share the
 * constant list below and so depend on its qualities and names. The last one reads voices from an
 * installed simulated synthesiser instead.
 */
#include "tts/agent_voice_pick.h"

#include "platform/speech/simulated_speech_synthesizer.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

// The fields are id, name, language and quality. The numbers are chosen to collide: the eloquence
// voice has the highest quality in its language, and two Chinese voices share quality 2.
const std::vector<AgentVoiceInfo> kVoices{
    {"v.zh-CN.b", "Bo", "zh-CN", 1},  {"v.zh-TW.a", "Ann", "zh-TW", 2}, {"v.zh-CN.c", "Cai", "zh-CN", 2},
    {"com.apple.eloquence.fr-FR.Eddy", "Eddy", "fr-FR", 3},             {"v.fr-FR.amelie", "Amélie (Enhanced)", "fr-FR", 1},
};

TEST(AgentVoicePickTest, VoicesFallBackToTheBaseLanguageBestFirst) {
    // No voice has the tag zh-HK, so all voices with the base "zh" qualify. Higher quality comes
    // first, and the name settles a tie.
    const auto voices = AgentVoicePick::voices("zh-HK", kVoices);
    ASSERT_EQ(voices.size(), 3u);
    EXPECT_EQ(voices[0].id, "v.zh-TW.a");  // quality 2, "Ann" < "Cai"
    EXPECT_EQ(voices[1].id, "v.zh-CN.c");
    EXPECT_EQ(voices[2].id, "v.zh-CN.b");
    // With exact matches present there is no fallback, so the zh-TW voice stays out.
    EXPECT_EQ(AgentVoicePick::voices("zh-CN", kVoices).size(), 2u);
}

TEST(AgentVoicePickTest, OldFamiliesAreNeverPreferred) {
    // Eddy has quality 3 against 1 but belongs to an old family, so Amélie wins. It does not count
    // as high quality either, which is why the next line expects false.
    EXPECT_EQ(AgentVoicePick::best("fr-FR", kVoices)->id, "v.fr-FR.amelie");
    EXPECT_FALSE(AgentVoicePick::hasHighQuality("fr-FR", kVoices));
    EXPECT_TRUE(AgentVoicePick::hasHighQuality("zh-CN", kVoices));
    EXPECT_FALSE(AgentVoicePick::best("ko-KR", kVoices).has_value());
    // A saved id that is still in the list wins even when its language is not the one asked for.
    // An unknown id falls back to the best voice of the language.
    EXPECT_EQ(AgentVoicePick::choose("v.zh-CN.b", "fr-FR", kVoices)->id, "v.zh-CN.b");
    EXPECT_EQ(AgentVoicePick::choose("gone", "fr-FR", kVoices)->id, "v.fr-FR.amelie");
}

TEST(AgentVoicePickTest, DisplayNamesAndVoiceLanguages) {
    // The suffix follows the quality number, not the stored name: 3 keeps a single "(Premium)", 1
    // loses a wrong "(Enhanced)", and 2 gains one.
    EXPECT_EQ(AgentVoicePick::displayName({"a", "Yuna (Premium)", "ko-KR", 3}, "Premium", "Enhanced"), "Yuna (Premium)");
    EXPECT_EQ(AgentVoicePick::displayName({"a", "Amélie (Enhanced)", "fr-FR", 1}, "Premium", "Enhanced"), "Amélie");
    EXPECT_EQ(AgentVoicePick::displayName({"a", "Ava", "en-US", 2}, "Premium", "Enhanced"), "Ava (Enhanced)");
    EXPECT_EQ(AgentVoicePick::voiceLanguage("yue"), "zh-HK");
    EXPECT_EQ(AgentVoicePick::voiceLanguage("pt"), "pt-BR");
    EXPECT_EQ(AgentVoicePick::voiceLanguage("xx"), "en-US");
}

TEST(AgentVoicePickTest, SystemVoicesComeFromTheSynthesiser) {
    platform::SimulatedSpeechSynthesizer synthesizer;
    synthesizer.setVoices({{"sim.ko", "Yuna", "ko-KR", 3}});
    platform::SpeechSynthesizer::install(&synthesizer);
    const auto voices = AgentVoicePick::systemVoices();
    // The installed pointer refers to a local object, so it is cleared before that object goes out
    // of scope.
    platform::SpeechSynthesizer::install(nullptr);
    EXPECT_EQ(voices, (std::vector<AgentVoiceInfo>{{"sim.ko", "Yuna", "ko-KR", 3}}));
}

}  // namespace
}  // namespace qor
