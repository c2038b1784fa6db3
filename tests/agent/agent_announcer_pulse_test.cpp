#include "agent/agent_announcer.h"

#include "agent/agent_voice_gate.h"
#include "platform/audio_hal/pulse_audio_hal.h"
#include "platform/sound/pulse_sound_system.h"
#include "platform/speech/espeak_speech_synthesizer.h"
#include "settings/ui_strings.h"
#include "support/real_servers.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qor {
namespace {

/// The announcer as the application builds it: the real player on a private PulseAudio
/// server's default sink, and the real system voices.
class PulseAgentAnnouncerTest : public testing::PlatformTest {
protected:
    void SetUp() override {
        QOR_REQUIRE_SERVER(server);
        hal = platform::PulseAudioHAL::connect();
        ASSERT_NE(hal, nullptr);
        sound = std::make_unique<platform::PulseSoundSystem>(*hal);
        platform::AudioHAL::install(hal.get());
        platform::SoundSystem::install(sound.get());
        platform::EspeakSpeechSynthesizer* espeak = platform::EspeakSpeechSynthesizer::shared();
        if (!espeak) GTEST_SKIP() << "espeak-ng does not start here";
        platform::SpeechSynthesizer::install(espeak);
        (void)UIStrings::setUILanguage("en");
    }
    void TearDown() override {
        platform::SpeechSynthesizer::install(nullptr);
        platform::SoundSystem::install(nullptr);
        platform::AudioHAL::install(nullptr);
    }

    testing::PrivatePulseServer server;
    std::unique_ptr<platform::PulseAudioHAL> hal;
    std::unique_ptr<platform::PulseSoundSystem> sound;
};

TEST_F(PulseAgentAnnouncerTest, NoticesAndAPreviewPlayToTheirEndOneAfterAnother) {
    AgentVoiceGate gate;
    AgentAnnouncer announcer{nullptr, &gate};  // the default output: the real player
    announcer.outputIsBluetooth = [] { return false; };
    std::vector<std::string> finished;
    announcer.say("Build passed.", [&] { finished.push_back("first"); });
    announcer.say("Tests are green.", [&] { finished.push_back("second"); });
    // Each line ends only when the player reports the whole sound played; its report
    // releases the player that sent it, and the next line must still start.
    ASSERT_TRUE(testing::pumpUntil([&] { return finished.size() == 2; }, 120));
    EXPECT_EQ(finished, (std::vector<std::string>{"first", "second"}));

    announcer.preview("Sample voice.");  // the settings pane's Preview takes the same path
    ASSERT_TRUE(testing::pumpUntil([&] { return announcer.isIdle(); }, 120));
    EXPECT_EQ(gate.state().speakingCount, 0);
}

}  // namespace
}  // namespace qor
