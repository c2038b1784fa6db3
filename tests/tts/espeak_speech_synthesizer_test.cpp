/*
 * Runs the real espeak-ng engine and checks that it yields audible speech, lists usable voices,
 * and copes with bad text or voice ids. The first group of tests uses the shared synthesiser
 * directly and inspects its buffers. The playback test turns a buffer into a WAV image and plays
 * it through simulated audio on the test's clock. Each test first asserts that the shared engine
 * exists, because the pointer is null when it did not start.
 */
#include "platform/speech/espeak_speech_synthesizer.h"

#include "platform/audio_hal/simulated_audio_hal.h"
#include "platform/sound/audio_player.h"
#include "platform/sound/simulated_sound_system.h"
#include "settings/ui_strings.h"
#include "support/test_platform.h"
#include "tts/agent_voice_pick.h"
#include "tts/tts_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace qor {
namespace {

// Loudness of a buffer: rms tells speech from silence, and peak shows whether samples leave the
// range of ±1.
struct Level {
    double rms = 0;
    float peak = 0;
};

Level levelOf(const std::vector<float>& pcm) {
    Level level;
    double sum = 0;
    for (float s : pcm) {
        sum += static_cast<double>(s) * s;
        level.peak = std::max(level.peak, std::fabs(s));
    }
    // An empty buffer has level 0; dividing by its size would give NaN. For the samples 0.5 and
    // -0.5 both rms and peak are 0.5.
    level.rms = pcm.empty() ? 0 : std::sqrt(sum / pcm.size());
    return level;
}

class EspeakSpeechSynthesizerTest : public ::testing::Test {
protected:
    platform::EspeakSpeechSynthesizer* espeak = platform::EspeakSpeechSynthesizer::shared();
};

TEST_F(EspeakSpeechSynthesizerTest, SpeaksKoreanAndEnglishIntoBuffers) {
    ASSERT_NE(espeak, nullptr) << "espeak-ng did not start";
    EXPECT_EQ(espeak->sampleRateHz(), 22050);
    struct Case {
        const char* name;
        const char* text;
        const char* tag;
    };
    const Case cases[] = {
        {"Korean", "빌드가 끝났어요.", "ko-KR"},
        {"English", "The build is done.", "en-US"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto voice = espeak->voiceForLanguage(c.tag);
        ASSERT_TRUE(voice.has_value());
        const auto buffer = espeak->synthesize(c.text, voice->id, c.tag);
        ASSERT_TRUE(buffer.has_value());
        EXPECT_EQ(buffer->sampleRateHz, 22050);
        // One channel is assumed, so samples divided by the rate give seconds: 22050 samples last
        // one second. The limits are wide, as only the rough length of a short sentence matters.
        const double seconds = static_cast<double>(buffer->pcm.size()) / buffer->sampleRateHz;
        EXPECT_GT(seconds, 0.4);  // a short sentence, spoken
        EXPECT_LT(seconds, 4.0);
        const Level level = levelOf(buffer->pcm);
        EXPECT_GT(level.rms, 0.01);  // audible, not silence
        EXPECT_LE(level.peak, 1.0f);
        // The buffer becomes a playable WAV image of the same length.
        const TTSAudio audio{buffer->pcm, buffer->sampleRateHz};
        // A 44-byte header is followed by two bytes for each sample, so one second at 22050 Hz
        // takes 44144 bytes.
        EXPECT_EQ(audio.wavData().size(), 44 + 2 * buffer->pcm.size());
    }
}

TEST_F(EspeakSpeechSynthesizerTest, ListsVoicesWithSystemStyleTags) {
    ASSERT_NE(espeak, nullptr);
    const auto voices = espeak->voices();
    ASSERT_FALSE(voices.empty());
    const auto korean = espeak->voiceForLanguage("ko-KR");
    ASSERT_TRUE(korean.has_value());
    // Only the language part is compared, so the tag may come with or without a region.
    EXPECT_EQ(korean->language.substr(0, 2), "ko");
    // Searching backwards from position 0 can match only at the start, so this asks whether the id
    // begins with the prefix.
    EXPECT_EQ(korean->id.rfind(platform::EspeakSpeechSynthesizer::kVoicePrefix, 0), 0u);
    const auto american = espeak->voiceForLanguage("en-US");
    ASSERT_TRUE(american.has_value());
    EXPECT_EQ(american->language, "en-US");
    EXPECT_FALSE(espeak->voiceForLanguage("xx-YY").has_value());
}

// The espeak-ng voice file (the name after its family folder, if any) of a voice we hand out.
std::string voiceFile(const platform::SpeechVoice& voice) {
    const std::string file = voice.id.substr(std::string_view(platform::EspeakSpeechSynthesizer::kVoicePrefix).size());
    // Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole name is kept.
    // "gmw/en-US" gives "en-US".
    return file.substr(file.rfind('/') + 1);
}

TEST_F(EspeakSpeechSynthesizerTest, EveryInterfaceLanguageSpeaksWithItsOwnVoice) {
    ASSERT_NE(espeak, nullptr);
    struct Case {
        const char* code;
        const char* file;
    };
    const Case cases[] = {
        {"ko", "ko"},  {"en", "en-US"}, {"ja", "ja"}, {"zh", "cmn"}, {"yue", "yue"}, {"es", "es"},
        {"ms", "ms"},  {"pt", "pt-BR"}, {"fr", "fr"}, {"de", "de"},  {"ru", "ru"},   {"th", "th"},
        {"vi", "vi"},  {"hi", "hi"},    {"ar", "ar"}, {"it", "it"},  {"nl", "nl"},   {"sv", "sv"},
        {"id", "id"},  {"tr", "tr"},    {"pl", "pl"},
    };
    // The table must have as many rows as there are supported languages. A language added without
    // its row fails here, and the lookup below then names it.
    ASSERT_EQ(std::size(cases), UIStrings::supported.size());
    const auto installed = espeak->voices();
    for (std::string_view code : UIStrings::supported) {
        SCOPED_TRACE(std::string(code));
        // The code is a string_view, so this compares characters and not pointers.
        const auto it = std::find_if(std::begin(cases), std::end(cases), [code](const Case& c) { return c.code == code; });
        ASSERT_NE(it, std::end(cases)) << "no expected voice for this language";
        const std::string tag = AgentVoicePick::voiceLanguage(code);
        // The announcer takes the language's best voice, and asks the synthesiser when none is.
        const auto best = AgentVoicePick::best(tag, installed);
        ASSERT_TRUE(best.has_value()) << tag;
        EXPECT_EQ(voiceFile(*best), it->file) << best->name;
        // Both routes must end at the same voice file. Otherwise a language would sound different
        // depending on whether the list or the synthesiser made the choice.
        const auto asked = espeak->voiceForLanguage(tag);
        ASSERT_TRUE(asked.has_value()) << tag;
        EXPECT_EQ(voiceFile(*asked), it->file) << asked->name;
    }
}

TEST_F(EspeakSpeechSynthesizerTest, BadInputGivesAClearResult) {
    ASSERT_NE(espeak, nullptr);
    const auto empty = espeak->synthesize("  \n ", "", "en-US");
    // Blank text is no failure: the result has a value, and only its samples are empty.
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->pcm.empty());
    // An unknown voice falls back to the language's voice, control characters are blanks.
    const auto odd = espeak->synthesize(std::string("ok\x07\x1b[0m go"), "org.espeak-ng.no-such-voice", "en-US");
    ASSERT_TRUE(odd.has_value());
    EXPECT_FALSE(odd->pcm.empty());
    // These bytes are not valid UTF-8, and voice and language are empty too. Only a result is
    // required, not what it sounds like.
    const auto invalid = espeak->synthesize("\xff\xfe ok", "", "");
    ASSERT_TRUE(invalid.has_value());
}

// Installs simulated audio hardware and sound output, with one stereo speaker as the default
// device for the player.
class EspeakPlaybackTest : public testing::PlatformTest {
protected:
    EspeakPlaybackTest() {
        platform::AudioHAL::install(&hal);
        platform::SoundSystem::install(&sound);
        platform::SimulatedDeviceSpec spec;
        spec.uid = "spk";
        spec.name = "Speaker";
        spec.outputChannels = 2;
        hal.setDefaultOutput(hal.addDevice(spec));
    }
    ~EspeakPlaybackTest() override {
        // Pending work runs while both simulations are still installed. They are then uninstalled
        // before the members they point to are destroyed.
        pump();
        platform::SoundSystem::install(nullptr);
        platform::AudioHAL::install(nullptr);
    }
    platform::SimulatedAudioHAL hal;
    platform::SimulatedSoundSystem sound;
};

TEST_F(EspeakPlaybackTest, SpokenBufferPlaysThroughTheSoundLayerForItsLength) {
    auto* espeak = platform::EspeakSpeechSynthesizer::shared();
    ASSERT_NE(espeak, nullptr);
    const auto buffer = espeak->synthesize("Hello.", "", "en-US");
    ASSERT_TRUE(buffer.has_value());
    const TTSAudio audio{buffer->pcm, buffer->sampleRateHz};
    auto player = platform::AudioPlayer::make(audio.wavData());
    ASSERT_NE(player, nullptr);
    EXPECT_NEAR(player->durationSec(), audio.durationSec(), 1e-9);
    bool finished = false;
    player->onFinished = [&finished] { finished = true; };
    ASSERT_TRUE(player->play());
    // Stops 10 ms before the end, and the next step goes 10 ms past it. A clip of 0.50 s is
    // checked at 0.49 s and 0.51 s, so finishing too early fails as well as finishing too late.
    advance(audio.durationSec() - 0.01);
    EXPECT_FALSE(finished);
    advance(0.02);
    EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace qor
