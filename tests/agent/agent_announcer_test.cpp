/*
 * Drives AgentAnnouncer with a simulated synthesizer and an audio output that records sounds
 * instead of playing them, so that a test decides when a sound ends. A line goes from say()
 * through the synthesizer to RecordingAudioOut::play(); finishLatest() then calls the stored
 * callback, and the next pump() lets the announcer go on. Both fixtures install their own
 * synthesizer on the platform and take it out again in their destructors. The second fixture adds
 * a model voice and with it the process-wide TTSModelStore.
 */
#include "agent/agent_announcer.h"

#include "agent/agent_voice_gate.h"
#include "platform/speech/simulated_speech_synthesizer.h"
#include "settings/ui_strings.h"
#include "support/log_capture.h"
#include "support/test_platform.h"
#include "tts/tts_model_store.h"
#include "tts/tts_test_support.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

/// Records every sound the announcer plays; the test ends each one.
class RecordingAudioOut final : public AgentAnnouncer::AudioOut {
public:
    // A sound counts as playing while it is not stopped and still has its callback; finishLatest()
    // empties the callback to mark the end.
    struct Sound {
        std::string wav;
        std::function<void()> onFinished;
        bool stopped = false;
    };
    class Handle final : public AgentAnnouncer::Playback {
    public:
        Handle(RecordingAudioOut& out, std::size_t index) : out(out), index(index) {}
        void stop() override { out.sounds[index].stopped = true; }

    private:
        // The handle keeps an index rather than a pointer to its sound, because push_back may move
        // the elements of `sounds`. The output has to outlive the handle.
        RecordingAudioOut& out;
        std::size_t index;
    };

    std::unique_ptr<AgentAnnouncer::Playback> play(const std::string& wav, std::function<void()> onFinished) override {
        sounds.push_back({wav, std::move(onFinished)});
        return std::make_unique<Handle>(*this, sounds.size() - 1);
    }
    /// Ends the newest sound that still plays.
    void finishLatest() {
        // Searches from the back: if the last of three sounds was stopped, the second one is
        // ended.
        for (auto it = sounds.rbegin(); it != sounds.rend(); ++it) {
            if (it->stopped || !it->onFinished) continue;
            // The callback is taken out before it runs: it may lead to another play(), whose
            // push_back would invalidate `it`, and a second finishLatest() must not end the same
            // sound twice.
            auto done = std::move(it->onFinished);
            it->onFinished = nullptr;
            done();
            return;
        }
    }
    std::vector<Sound> sounds;
};

class AgentAnnouncerTest : public testing::PlatformTest {
protected:
    AgentAnnouncerTest() {
        platform::SpeechSynthesizer::install(&synthesizer);
        synthesizer.setVoices({{"voice.ko", "Yuna", "ko-KR", 2}, {"voice.en", "Samantha", "en-US", 1}});
        (void)UIStrings::setUILanguage("en");
        // Reads the member at each call, so a test can switch to earphones after construction.
        announcer.outputIsBluetooth = [this] { return bluetooth; };
    }
    // Runs before the members are destroyed, so the platform lets go of the synthesizer while it
    // still exists.
    ~AgentAnnouncerTest() override { platform::SpeechSynthesizer::install(nullptr); }

    // Declared before the announcer, as are the output and the gate, so that these three are
    // destroyed after the announcer that uses them.
    platform::SimulatedSpeechSynthesizer synthesizer;
    std::shared_ptr<RecordingAudioOut> out = std::make_shared<RecordingAudioOut>();
    AgentVoiceGate gate;
    AgentAnnouncer announcer{out, &gate};
    bool bluetooth = false;
};

TEST_F(AgentAnnouncerTest, ABlankLineOnlyCallsDone) {
    int done = 0;
    announcer.say(" \n ", [&] { ++done; });
    pump();
    // The callback runs although nothing is spoken; a caller that waits for the end of its line
    // would otherwise wait forever.
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(out->sounds.empty());
    EXPECT_TRUE(announcer.isIdle());
}

TEST_F(AgentAnnouncerTest, LinesAreSpokenInOrderOneAtATimeAndTheGateBalances) {
    std::vector<std::string> finished;
    testing::LogCapture log;
    for (const char* line : {"First line.", "안녕하세요", "Third line."}) {
        announcer.say(line, [&finished, line] { finished.push_back(line); });
    }
    pump();
    // Three lines are queued, yet the second sound does not start before the first has ended.
    ASSERT_EQ(out->sounds.size(), 1u);
    EXPECT_TRUE(gate.isBlocked());
    out->finishLatest();
    pump();
    ASSERT_EQ(out->sounds.size(), 2u);
    out->finishLatest();
    pump();
    out->finishLatest();
    pump();
    EXPECT_EQ(finished, (std::vector<std::string>{"First line.", "안녕하세요", "Third line."}));
    EXPECT_EQ(gate.state().speakingCount, 0);
    const auto calls = synthesizer.calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].voiceId, "voice.ko");  // a Hangul line speaks Korean
    EXPECT_EQ(calls[1].languageTag, "ko-KR");
    EXPECT_TRUE(log.containsLine("에이전트 음성[Yuna]: 안녕하세요"));
    advance(0.5);
    EXPECT_FALSE(gate.isBlocked());
}

TEST_F(AgentAnnouncerTest, NothingStartsWhileTheUserDictates) {
    bool busy = true;
    announcer.isUserBusy = [&] { return busy; };
    announcer.say("one");
    announcer.say("two");
    pump();
    advance(0.9);
    EXPECT_TRUE(out->sounds.empty());
    EXPECT_TRUE(announcer.isWaiting());
    // Nothing tells the announcer that the user has finished; it must notice by itself within the
    // 0.3 s that follow.
    busy = false;
    advance(0.3);
    EXPECT_FALSE(announcer.isWaiting());
    ASSERT_EQ(out->sounds.size(), 1u);
    EXPECT_EQ(synthesizer.calls().front().text, "one");
}

TEST_F(AgentAnnouncerTest, EarphoneOutputLeavesTheGateOpen) {
    bluetooth = true;
    testing::LogCapture log;
    announcer.say("one");
    pump();
    EXPECT_FALSE(gate.isBlocked());
    out->finishLatest();
    pump();
    announcer.say("two");
    pump();
    EXPECT_EQ(gate.state().speakingCount, 0);
    // The first line has ended by now, yet the value is still -1.0: with earphones the gate
    // records no end of speech.
    EXPECT_EQ(gate.state().lastEndUptime, -1.0);
    std::size_t earphoneLines = 0;
    for (const auto& line : log.lines()) earphoneLines += line == "알림 음성: 이어폰 출력 — 읽는 동안에도 말을 받는다";
    EXPECT_EQ(earphoneLines, 2u);
}

// Three lines are queued when the preview comes. The first is cut, the second has no callback and
// is dropped, and the third is kept and spoken before the sample, which leaves three synthesizer
// calls instead of four.
TEST_F(AgentAnnouncerTest, PreviewCutsTheCurrentLineAndKeepsLinesSomeoneWaitsFor) {
    int waitedFor = 0;
    announcer.say("current line", [&] { ++waitedFor; });
    announcer.say("nobody waits");
    announcer.say("someone waits", [&] { ++waitedFor; });
    pump();
    ASSERT_EQ(out->sounds.size(), 1u);
    announcer.preview("Sample voice.");
    pump();
    EXPECT_TRUE(out->sounds[0].stopped);
    EXPECT_EQ(waitedFor, 1);  // the cut line still reports its end
    out->finishLatest();      // "someone waits"
    pump();
    EXPECT_EQ(waitedFor, 2);
    const auto calls = synthesizer.calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].text, "someone waits");
    EXPECT_EQ(calls[2].text, "Sample voice.");
}

TEST(AgentAnnouncerVoiceTest, VoiceLanguageTable) {
    EXPECT_EQ(AgentAnnouncer::voiceLanguage("ko"), "ko-KR");
    EXPECT_EQ(AgentAnnouncer::voiceLanguage("yue"), "zh-HK");
    // A code the table does not know falls back to US English.
    EXPECT_EQ(AgentAnnouncer::voiceLanguage("xx"), "en-US");
}

}  // namespace
}  // namespace qor

namespace qor {
namespace {

class AgentAnnouncerModelTest : public testing::TTSTest {
protected:
    AgentAnnouncerModelTest() {
        platform::SpeechSynthesizer::install(&synthesizer);
        announcer.outputIsBluetooth = [] { return false; };
        // The saved voice belongs to a model, so a line needs that model loaded before it can be
        // spoken with it.
        announcer.savedVoiceID = [] { return std::string("supertonic:F1"); };
    }
    ~AgentAnnouncerModelTest() override {
        // The store is process-wide: later tests must not find this model loaded.
        (void)TTSModelStore::shared().deleteModel(TTSEngineKind::supertonic);
        platform::SpeechSynthesizer::install(nullptr);
    }

    platform::SimulatedSpeechSynthesizer synthesizer;
    std::shared_ptr<RecordingAudioOut> out = std::make_shared<RecordingAudioOut>();
    AgentVoiceGate gate;
    AgentAnnouncer announcer{out, &gate};
};

TEST_F(AgentAnnouncerModelTest, AModelNotLoadedYetLendsTheLineToASystemVoiceAndLoads) {
    testing::TTSFixtures::writeSupertonic(supertonicDir());
    testing::LogCapture log;
    announcer.say("The build passed.");
    pump();
    EXPECT_TRUE(log.contains("에이전트 음성[") && log.contains(" · supertonic 올리는 중]: The build passed."));
    ASSERT_EQ(synthesizer.calls().size(), 1u);  // the system voice spoke it
    EXPECT_EQ(TTSModelStore::shared().state(TTSEngineKind::supertonic), TTSModelState::loaded());
    out->finishLatest();
    pump();

    announcer.say("Tests are green.");
    pump();
    EXPECT_TRUE(log.contains("에이전트 음성[supertonic F1 · 첫 소리 "));
    // The count is still 1 from the first line, so this line did not go through the system
    // synthesizer.
    EXPECT_EQ(synthesizer.calls().size(), 1u);  // the model spoke the second line
    ASSERT_EQ(out->sounds.size(), 2u);
    // The model's sound reaches the output with the header of a WAV file.
    EXPECT_EQ(out->sounds[1].wav.substr(0, 4), "RIFF");
}

}  // namespace
}  // namespace qor
