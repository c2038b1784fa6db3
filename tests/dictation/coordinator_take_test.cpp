/*
 * Drives a Coordinator with synthetic audio blocks and key presses, and checks when a take opens,
 * which samples it holds, what ends it and what reaches the final pass. Each test stores its
 * settings first, then builds the coordinator, and in most cases lets the detector learn the room
 * before it feeds speech. Feeding a block also moves the test clock by 64 ms, so block counts
 * stand for times throughout. Work the coordinator posts runs in pump(), after which the tests
 * read the recorded effects: decoded audio, statuses, session states, preview calls and typed
 * text. Log texts are matched literally, so rewording a message in the coordinator breaks the test
 * that looks for it.
 */
#include "dictation/coordinator.h"

#include "audio/audio_trim.h"
#include "coordinator_test_support.h"
#include "dictation/typing_sink.h"
#include "output/speech_start_nav.h"
#include "recording_sink.h"
#include "settings/history.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

using testing::CoordinatorTest;
using testing::SignalSource;

// The unit in which audio arrives: 64 ms, which at the 16000 samples per second used here is 1024
// samples.
constexpr std::size_t kBlock = Coordinator::kBlockSamples;
// The detector confirms a start on the third loud block and reports a lead of two blocks.
constexpr std::size_t kPrerollAtStart = Coordinator::kPrerollSamples + 2 * kBlock;

// Builds the audio the final pass is expected to receive from a raw slice of the signal. The tests
// compare the result with the decoded audio sample for sample, so these arguments have to match
// the ones the coordinator trims with.
std::vector<float> trimmedFinal(const std::vector<float>& take) {
    return AudioTrim::trimTrailingSilence(take, 40, 0.3, 1.5f, 0.005f);
}

class CoordinatorTakeTest : public CoordinatorTest {};

// Runs one script over four ways to start and end a take. Whatever the trigger, the take must hold
// the preroll, the speech and the closing blocks without a gap, which the comparison with the
// signal slice at the end proves.
TEST_F(CoordinatorTakeTest, TakesOpenWithThePrerollAndHandTheWholeTakeToTheFinalPass) {
    enum class Close { vad, pttRelease };
    struct Case {
        const char* name;
        const char* trigger;
        bool press;
        bool latch;  // double press: listening stays on after the key is released
        Close close;
    };
    const Case cases[] = {
        {"always listening, closed by trailing silence", "always", false, false, Close::vad},
        {"call word, closed by trailing silence", "callword", false, false, Close::vad},
        {"push-to-talk, closed by the release", "button", true, false, Close::pttRelease},
        {"push-to-talk latched by a double press, closed by trailing silence", "button", true, true, Close::vad},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The coordinator of the previous case goes away before the settings change, and its
        // decoded audio is cleared, so the count of one decode below belongs to this case alone.
        coordinator.reset();
        world->decoded.clear();
        saveSettings([&](Settings& s) {
            s.inputTrigger = c.trigger;
            s.realtimeTyping = false;
        });
        makeCoordinator();
        // Without the latch the key stays down from here until the release further below. With it,
        // two presses 0.2 s apart leave listening on, so the warm-up and the take run with the key
        // up.
        if (c.press) {
            coordinator->pttDown();
            if (c.latch) {
                coordinator->pttUp();
                advance(0.2);
                coordinator->pttDown();
                coordinator->pttUp();
            }
        }
        warmUp();
        feedBlocks(SignalSource::kSpeech, 2);
        // Two loud blocks must not open a take and the third must. This fixes the detector's
        // confirmation length, on which kPrerollAtStart is built.
        ASSERT_FALSE(CoordinatorTestPeer::takeOpen(*coordinator));
        feed(SignalSource::kSpeech);
        ASSERT_TRUE(CoordinatorTestPeer::takeOpen(*coordinator));
        // The position already includes the third loud block, so counting back the size of the
        // fresh take gives the sample at which it begins. It has to be computed here, before more
        // blocks move the position.
        const std::size_t takeStart = signal.position() - kPrerollAtStart;
        EXPECT_EQ(CoordinatorTestPeer::takeSize(*coordinator), kPrerollAtStart);
        EXPECT_TRUE(coordinator->isUtteranceOpen());

        feedBlocks(SignalSource::kSpeech, 12);
        if (c.close == Close::pttRelease) {
            coordinator->pttUp();
            feed(SignalSource::kSpeech);  // this block still belongs to the take, which it ends
        } else {
            // Trailing silence ends the take on the 31st quiet block: 30 × 64 ms = 1.92 s keep it
            // open, and one more makes 1.984 s. The other tests feed 31 or 32 room blocks for this
            // reason.
            feedBlocks(SignalSource::kRoom, 30);
            ASSERT_TRUE(CoordinatorTestPeer::takeOpen(*coordinator)) << "30 quiet blocks are less than 2 s";
            feed(SignalSource::kRoom);
        }
        ASSERT_FALSE(CoordinatorTestPeer::takeOpen(*coordinator));
        EXPECT_FALSE(coordinator->isUtteranceOpen());
        pump();
        // The slice runs to the current position, so the quiet blocks, or the block after the key
        // release, count as part of the take before trimming.
        const std::vector<float> take = signal.slice(takeStart, signal.position());
        ASSERT_EQ(world->decoded.size(), 1u);
        EXPECT_EQ(world->decoded[0], trimmedFinal(take));
    }
}

// A take writes into the buffer an earlier take gave back (its pages already in place), starts
// it empty and hands the final pass its own audio only; the final gives the buffer back.
TEST_F(CoordinatorTakeTest, EachTakeReusesTheBufferTheLastOneGaveBackAndHandsOnOnlyItsOwnAudio) {
    saveSettings([](Settings& s) { s.realtimeTyping = false; });
    makeCoordinator();
    warmUp();
    EXPECT_EQ(CoordinatorTestPeer::keptTakeBuffers(*coordinator), 1u) << "one buffer is made before any take";
    const float* firstStorage = nullptr;
    // The takes grow from 12 to 17 to 22 further speech blocks, so audio left over from a shorter
    // earlier take, or a wrong length, would show in the comparison with the slice.
    for (int take = 0; take < 3; ++take) {
        SCOPED_TRACE(take);
        feedBlocks(SignalSource::kSpeech, 3);
        ASSERT_TRUE(CoordinatorTestPeer::takeOpen(*coordinator));
        EXPECT_EQ(CoordinatorTestPeer::keptTakeBuffers(*coordinator), 0u);
        EXPECT_EQ(CoordinatorTestPeer::takeSize(*coordinator), kPrerollAtStart) << "nothing of the last take is left";
        // The first take only records the address. From the second one on, the comparison shows
        // that the take writes into the same storage and that no new allocation took its place.
        if (take == 0) firstStorage = CoordinatorTestPeer::takeData(*coordinator);
        EXPECT_EQ(CoordinatorTestPeer::takeData(*coordinator), firstStorage);
        const std::size_t takeStart = signal.position() - kPrerollAtStart;
        feedBlocks(SignalSource::kSpeech, 12 + take * 5);
        feedBlocks(SignalSource::kRoom, 31);
        ASSERT_FALSE(CoordinatorTestPeer::takeOpen(*coordinator));
        const std::vector<float> audio = signal.slice(takeStart, signal.position());
        // The buffer comes back with the final, not when the take closes, so the kept count can be
        // checked only after the posted work has run.
        pump();
        ASSERT_EQ(world->decoded.size(), static_cast<std::size_t>(take + 1));
        EXPECT_EQ(world->decoded.back(), trimmedFinal(audio));
        EXPECT_EQ(CoordinatorTestPeer::keptTakeBuffers(*coordinator), 1u) << "the final gave the buffer back";
        feedBlocks(SignalSource::kRoom, 20);
    }
}

// Ending a take by key release must not make the detector forget the room. If it had to learn the
// room again, a short phrase right after the next press would be lost.
TEST_F(CoordinatorTakeTest, APushToTalkReleaseKeepsTheNoiseFloorSoTheNextPressIsHeardAtOnce) {
    saveSettings([](Settings& s) {
        s.inputTrigger = "button";
        s.realtimeTyping = false;
    });
    makeCoordinator();
    const testing::LogCapture log;
    coordinator->pttDown();
    warmUp();
    feedBlocks(SignalSource::kSpeech, 10);
    // pttUp() is followed by one more block because that block completes the forced end. The log
    // line looked for says that the release ended and finalised the utterance.
    coordinator->pttUp();
    feed(SignalSource::kSpeech);
    EXPECT_TRUE(log.contains("PTT 해제 — 발화 강제 종료·확정"));
    const float floor = CoordinatorTestPeer::vad(*coordinator).currentNoiseFloor();
    EXPECT_GT(floor, 0.0f);

    // While the key is up the detector sees nothing.
    feedBlocks(SignalSource::kSpeech, 5);
    EXPECT_FALSE(CoordinatorTestPeer::takeOpen(*coordinator));

    // Presses 0.2 or 0.3 s apart count as a double press in these tests. A full second makes the
    // next one a plain press that does not toggle the latch.
    advance(1.0);
    coordinator->pttDown();
    // Only two room blocks, 0.13 s, come before the speech, so the detector has to work with the
    // noise floor it learnt before the release.
    feedBlocks(SignalSource::kRoom, 2);
    feedBlocks(SignalSource::kSpeech, 3);
    EXPECT_TRUE(CoordinatorTestPeer::takeOpen(*coordinator)) << "a short phrase right after the press is heard";
}

// Covers the opposite order to the test above: the room is learnt before the key has ever been
// pressed. Warm-up has to go on with the key up, while speech in that time must still open
// nothing.
TEST_F(CoordinatorTakeTest, TheFirstPushToTalkTakeAfterStartIsHeard) {
    saveSettings([](Settings& s) {
        s.inputTrigger = "button";
        s.realtimeTyping = false;
    });
    makeCoordinator();
    const testing::LogCapture log;
    // The application has run a while with the key up, as it does after start.
    const int idleBlocks = CoordinatorTestPeer::vad(*coordinator).warmupBlocks() + 5;
    feedBlocks(SignalSource::kRoom, idleBlocks);
    EXPECT_FALSE(CoordinatorTestPeer::vad(*coordinator).isWarmingUp()) << "the room was learnt with the key up";
    feedBlocks(SignalSource::kSpeech, 5);
    EXPECT_FALSE(CoordinatorTestPeer::takeOpen(*coordinator)) << "nothing is heard while the key is up";

    coordinator->pttDown();
    feedBlocks(SignalSource::kRoom, 2);
    feedBlocks(SignalSource::kSpeech, 3);
    EXPECT_TRUE(CoordinatorTestPeer::takeOpen(*coordinator)) << "the first press after start opens a take";
    feedBlocks(SignalSource::kSpeech, 10);
    coordinator->pttUp();
    feed(SignalSource::kSpeech);
    pump();
    EXPECT_TRUE(log.contains("PTT 해제 — 발화 강제 종료·확정"));
    EXPECT_EQ(world->decoded.size(), 1u) << "the first take reaches the final pass";
}

// The latch flips on the second key-down, not on its release, which is why each log line is
// checked before the following pttUp(). The first line says that continuous listening was switched
// on, the later one that it was switched off.
TEST_F(CoordinatorTakeTest, PushToTalkDoubleTapTogglesTheLatchAndLogsIt) {
    saveSettings([](Settings& s) { s.inputTrigger = "button"; });
    makeCoordinator();
    const testing::LogCapture log;
    coordinator->pttDown();
    coordinator->pttUp();
    advance(0.3);
    coordinator->pttDown();
    EXPECT_TRUE(log.containsLine("PTT 2연타 토글: 계속 듣기 켬"));
    coordinator->pttUp();
    pump();
    EXPECT_EQ(statuses.back(), AppStatus::listening) << "latched: the release leaves listening on";
    // One second separates the two double presses. Otherwise the next key-down could pair with the
    // last one and flip the latch a press too early.
    advance(1.0);
    coordinator->pttDown();
    coordinator->pttUp();
    advance(0.2);
    coordinator->pttDown();
    EXPECT_TRUE(log.containsLine("PTT 2연타 토글: 계속 듣기 끔"));
    coordinator->pttUp();
    pump();
    EXPECT_EQ(statuses.back(), AppStatus::idle);
}

// Checks both sides of the grace period that follows a device change, and that audio from inside
// it never enters a later take.
TEST_F(CoordinatorTakeTest, DeviceGraceDiscardsInputForOnePointTwoSeconds) {
    struct Case {
        const char* name;
        int graceBlocks;  // blocks fed after the route change before speech begins
        bool opens;
    };
    // Block i arrives i × 64 ms after the change: blocks 0 to 18 (up to 1.152 s) are discarded,
    // from block 19 (1.216 s) on the detector hears again.
    const Case cases[] = {
        {"speech 1.1 s after the change is ignored", 17, false},
        {"speech 1.3 s after the change opens a take", 21, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        coordinator.reset();
        saveSettings([](Settings& s) { s.realtimeTyping = false; });
        makeCoordinator();
        warmUp();
        // Clearing the list after the warm-up makes front() the first status since the device
        // change, and lets the single idle be counted without earlier ones.
        statuses.clear();
        coordinator->noteDeviceChange();
        feedBlocks(SignalSource::kRoom, c.graceBlocks);
        const std::size_t speechFrom = signal.position();
        if (!c.opens) {
            // Only block 19 of the speech blocks 17 to 19 gets past the grace. One loud block is
            // short of the three a start needs, so no take opens.
            feedBlocks(SignalSource::kSpeech, 3);  // the 18th and 19th block inside the grace, the 20th after
            EXPECT_FALSE(CoordinatorTestPeer::takeOpen(*coordinator));
            pump();
            EXPECT_EQ(statuses.front(), AppStatus::deviceSwitching);
            continue;
        }
        feedBlocks(SignalSource::kSpeech, 3);
        pump();
        EXPECT_TRUE(CoordinatorTestPeer::takeOpen(*coordinator));
        EXPECT_EQ(statuses.front(), AppStatus::deviceSwitching);
        EXPECT_EQ(countStatus(AppStatus::idle), 1) << "leaving the grace shows idle";
        // Only audio since the grace ended is in the take (blocks 0 to 18 fell in the grace).
        const std::size_t graceEnd = speechFrom - static_cast<std::size_t>(c.graceBlocks - 19) * kBlock;
        EXPECT_EQ(CoordinatorTestPeer::takeSize(*coordinator), signal.position() - graceEnd);
    }
}

// A device change has to undo two things at once: the audio take in progress and the text a live
// stream has already typed for it.
TEST_F(CoordinatorTakeTest, ADeviceSwitchDuringATakeDropsItAndRetractsWhatStreamingTyped) {
    saveSettings([](Settings& s) { s.realtimeTyping = false; });
    makeCoordinator();
    warmUp();
    feedBlocks(SignalSource::kSpeech, 3);
    ASSERT_TRUE(CoordinatorTestPeer::takeOpen(*coordinator));

    // Real-time typing is off, so the test builds the stream itself and hands it to the
    // coordinator. Keeping its own pointer to the sink lets it read the text after the coordinator
    // has dropped the session.
    auto sink = std::make_shared<testing::RecordingSink>();
    auto session = std::make_shared<StreamingDictation>(sink, [](const std::string&) { return false; }, StreamingConfig{}, "ko");
    session->onHypothesis("오늘 회의는 세 시에 시작");
    session->onHypothesis("오늘 회의는 세 시에 시작합니다 그리고");
    // The test needs typed text at this point. With an empty transcript, the later check that
    // everything was deleted would pass without proving anything.
    ASSERT_FALSE(sink->transcript.empty());
    CoordinatorTestPeer::openStreamingSession(*coordinator, session);

    const testing::LogCapture log;
    coordinator->noteDeviceChange();
    // The open take is dropped once the next block arrives within the grace, so one block is fed
    // before the state is checked.
    feed(SignalSource::kSpeech);
    pump();
    EXPECT_FALSE(CoordinatorTestPeer::takeOpen(*coordinator));
    EXPECT_FALSE(coordinator->isUtteranceOpen());
    EXPECT_FALSE(CoordinatorTestPeer::streamActive(*coordinator));
    EXPECT_EQ(sink->transcript, "") << "the typed words are deleted again";
    // Both expected texts stop at the opening bracket, so the details the coordinator adds after
    // it are not pinned. The first reports the retracted partial input, the second the discarded
    // utterance.
    EXPECT_TRUE(log.contains("장치 전환 — 스트림 부분 입력 회수("));
    EXPECT_TRUE(log.contains("장치 전환 유예 — 진행 중 발화 폐기 ("));
    EXPECT_TRUE(world->decoded.empty()) << "a dropped take is never recognised";
}

TEST_F(CoordinatorTakeTest, SpeechStartFeedsTheLivePreviewItsTwoSecondPrerollInBlocks) {
    saveSettings([](Settings& s) { s.realtimeTyping = false; });
    makeCoordinator();
    warmUp();
    feedBlocks(SignalSource::kSpeech, 3);
    // The recorded call reads as utterance id, language and card label, with a dash when there is
    // no card.
    ASSERT_EQ(preview->count("begin:1:ko:-"), 1);
    EXPECT_DOUBLE_EQ(preview->prerollSeconds, 2.0);
    // Two seconds at 16000 samples per second are 32000 samples, that is 31 full blocks of 1024
    // and a rest of 256. No single feed may be larger than a block.
    EXPECT_EQ(preview->fedSamples, 32000u);
    EXPECT_EQ(preview->largestFeed, kBlock);
}

TEST_F(CoordinatorTakeTest, SpeechStartSnapshotsTheFrontApplicationOffTheAudioQueue) {
    saveSettings([](Settings& s) { s.realtimeTyping = false; });
    makeCoordinator();
    warmUp();
    // The blocks go straight to handleBlock(), so the state between the speech start and the
    // posted work can be seen: the take is open, but the snapshot request appears only after
    // pump().
    coordinator->handleBlock(signal.block(SignalSource::kSpeech));
    coordinator->handleBlock(signal.block(SignalSource::kSpeech));
    coordinator->handleBlock(signal.block(SignalSource::kSpeech));
    ASSERT_TRUE(coordinator->isUtteranceOpen());
    EXPECT_TRUE(snapshotRequests.empty()) << "the window capture may block: it is posted, never run inline";
    pump();
    ASSERT_EQ(snapshotRequests.size(), 1u);
    EXPECT_EQ(snapshotRequests[0].second, kFrontApp);
    EXPECT_EQ(SpeechStartNav::shared().snapshot().bundleID, std::optional<std::string>(kFrontApp));

    // With no application in front nothing is asked.
    feedBlocks(SignalSource::kRoom, 31);
    desktop.clearFrontmost();
    desktop.postActivationWithoutApplication();
    pump();
    feedBlocks(SignalSource::kSpeech, 3);
    EXPECT_EQ(snapshotRequests.size(), 1u);
}

TEST_F(CoordinatorTakeTest, AgentVoiceBlocksASpeechStartWithoutTouchingThePreviousTake) {
    saveSettings([](Settings& s) {
        s.realtimeTyping = false;
        s.voiceArchiveEnabled = true;
    });
    makeCoordinator();
    warmUp();
    feedBlocks(SignalSource::kSpeech, 20);
    feedBlocks(SignalSource::kRoom, 31);
    pump();
    // Waiting for the paste before the journal is read matters: a late write from the first take
    // would otherwise look like a change made by the blocked one.
    advance(5);  // the typer finishes its paste
    ASSERT_EQ(world->decoded.size(), 1u);
    // Joins the text of all journal entries into one string, so a single comparison catches an
    // edited record as well as an added one.
    const auto journalFiles = [&] {
        std::string all;
        for (const auto& entry : std::filesystem::directory_iterator(home() / ".config/velmora-qor/journal")) {
            all += testing::readText(entry.path());
        }
        return all;
    };
    const std::string before = journalFiles();
    // Makes sure the first take left a dictation record. Two empty journals would also compare
    // equal.
    ASSERT_NE(before.find("\"kind\":\"dictation\""), std::string::npos);

    agent->blocking = true;
    // The capture starts after the first take is finished, so the count of zero metric lines below
    // concerns the blocked speech only.
    const testing::LogCapture log;
    feedBlocks(SignalSource::kSpeech, 10);
    feedBlocks(SignalSource::kRoom, 31);
    pump();
    advance(5);
    EXPECT_TRUE(log.containsLine("벨모라 음성 출력 중 — 발화 무시(자기 목소리 차단)"));
    // The one begin counted here comes from the first take, before blocking was switched on.
    EXPECT_EQ(agent->begins, 1) << "the bridge never sees the blocked start";
    EXPECT_EQ(world->decoded.size(), 1u);
    EXPECT_EQ(journalFiles(), before) << "no record is added or changed";
    EXPECT_EQ(log.count("METRIC utt"), 0);
    EXPECT_EQ(statuses.back(), AppStatus::idle);
}

TEST_F(CoordinatorTakeTest, ACardReplyFeedsTheVoiceLevelOfEverySpeakingBlock) {
    saveSettings([](Settings& s) { s.realtimeTyping = false; });
    makeCoordinator();
    // The agent side claims the utterance and names a card, whose label then takes the place of
    // the dash in the preview call.
    agent->start = {true, "→ demo"};
    warmUp();
    feedBlocks(SignalSource::kSpeech, 3);
    EXPECT_EQ(preview->count("begin:1:ko:→ demo"), 1);
    feedBlocks(SignalSource::kSpeech, 4);
    // Seven loud blocks give four levels: the three that confirm the start report none, and each
    // one after it reports its own.
    ASSERT_EQ(cardLevels->levels.size(), 4u);
    // Dividing a peak by the square root of two gives the RMS of a sine wave, so the reported
    // level is an RMS value and not the peak.
    EXPECT_NEAR(cardLevels->levels[0], SignalSource::kSpeech / std::sqrt(2.0f), 0.01f);
}

TEST_F(CoordinatorTakeTest, ABridgeCaptureWithoutACardShowsNoPreview) {
    saveSettings([](Settings& s) { s.realtimeTyping = false; });
    makeCoordinator();
    // The utterance is claimed as in the test above, but without a card label. That alone must
    // keep both the preview and the level meter silent.
    agent->start = {true, std::nullopt};
    warmUp();
    feedBlocks(SignalSource::kSpeech, 3);
    EXPECT_EQ(preview->count("begin:"), 0);
    EXPECT_TRUE(cardLevels->levels.empty());
}

TEST_F(CoordinatorTakeTest, CallWordSessionClosesAfterItsSilenceTimeout) {
    saveSettings([](Settings& s) {
        s.inputTrigger = "callword";
        s.callSilenceTimeout = 5;
    });
    makeCoordinator();
    // Opens the session by passing text through the gate directly, without any audio. The call
    // phrase is cut off and the rest is returned for typing.
    ASSERT_EQ(CoordinatorTestPeer::gateDictation(*coordinator, "입력 시작 안녕"), "안녕");
    pump();
    ASSERT_EQ(sessionStates, std::vector<bool>{true});
    const testing::LogCapture log;
    feedBlocks(SignalSource::kRoom, 78);  // 4.99 s
    EXPECT_EQ(sessionStates.size(), 1u);
    // Two more blocks bring the silence to 80 × 64 ms = 5.12 s, just past the five-second limit.
    feedBlocks(SignalSource::kRoom, 2);
    pump();
    EXPECT_EQ(sessionStates, (std::vector<bool>{true, false}));
    EXPECT_TRUE(log.containsLine("호출어 세션 자동 종료(침묵 5초)"));
}

// "Begin dictation, hello there friend.", then 12 s later a sentence of 5 s: the session's
// 15 s of silence are counted from the end of the first take, so the user speaking through
// them keeps it, and the second sentence is typed.
TEST_F(CoordinatorTakeTest, ACallWordSessionTimesOutOnSilenceOnlyAndKeepsATakeSpokenInsideIt) {
    saveSettings([](Settings& s) {
        s.inputTrigger = "callword";
        s.language = "en";
        s.callWord = "Begin dictation";
        s.callStopWord = "End dictation";
        s.callSilenceTimeout = 15;
        s.realtimeTyping = false;
    });
    makeCoordinator();
    warmUp();
    // The recogniser's answer is set before the speech is fed, so it is in place whenever the take
    // reaches the final pass.
    world->everyResult = DetailedTranscript{"Begin dictation, hello there friend.", std::nullopt};
    feedBlocks(SignalSource::kSpeech, 30);
    feedBlocks(SignalSource::kRoom, 32);
    pump();
    ASSERT_EQ(sessionStates, std::vector<bool>{true});
    // The words after the call phrase start the sentence the recogniser began with it.
    EXPECT_NE(frontText().find("Hello there friend."), std::string::npos) << frontText();

    const testing::LogCapture log;
    world->everyResult = DetailedTranscript{"And more words now.", std::nullopt};
    feedBlocks(SignalSource::kRoom, 188);   // 12 s of silence
    feedBlocks(SignalSource::kSpeech, 78);  // 5 s of speech: 17 s since the first take's final
    // The text is cut before the bracket with the seconds, so a time-out of any length would be
    // counted.
    EXPECT_EQ(log.count("호출어 세션 자동 종료"), 0) << "the session ended while the user spoke";
    feedBlocks(SignalSource::kRoom, 32);
    pump();
    EXPECT_EQ(sessionStates, std::vector<bool>{true});
    EXPECT_NE(frontText().find("And more words now."), std::string::npos) << frontText();
    EXPECT_EQ(log.count("입력 게이트 폐기"), 0) << log.text();

    // Silence after the take: the session closes once the time-out has passed since its end.
    feedBlocks(SignalSource::kRoom, 240);
    pump();
    EXPECT_EQ(sessionStates, (std::vector<bool>{true, false}));
    EXPECT_TRUE(log.containsLine("호출어 세션 자동 종료(침묵 15초)"));
}

// A take spoken inside the session whose final comes only after the session timed out (a slow
// recogniser) is typed: the user spoke while the session was open.
// A take while an excluded application is in front: nothing typed, and the log names that
// cause alone (not the call-word gate's).
TEST_F(CoordinatorTakeTest, ATakeInAnExcludedApplicationLogsThatCauseAlone) {
    saveSettings([](Settings& s) {
        s.language = "en";
        s.realtimeTyping = false;
    });
    makeCoordinator();
    // The application already in front is the one excluded, so the block applies to the whole take
    // from its start.
    coordinator->setExcludedApps({kFrontApp});
    warmUp();
    const std::string before = frontText();
    const testing::LogCapture log;
    world->everyResult = DetailedTranscript{"Words for nobody.", std::nullopt};
    feedBlocks(SignalSource::kSpeech, 30);
    feedBlocks(SignalSource::kRoom, 32);
    pump();
    // A paste lands a moment after its final, so a few more blocks pass before the text is
    // compared. Checking at once could miss words typed by mistake.
    feedBlocks(SignalSource::kRoom, 5);
    EXPECT_EQ(frontText(), before);
    EXPECT_TRUE(log.containsLine("제외 앱 최전면 — 받아쓰기 타이핑 차단(배치)")) << log.text();
    EXPECT_EQ(log.count("입력 게이트 폐기"), 0) << log.text();
}

// What counts is whether the session was open when the take began, not when its text arrives. Both
// directions are checked: a late final from inside the session is typed, and speech that starts
// after it is not.
TEST_F(CoordinatorTakeTest, ATakeThatBeganInsideACallWordSessionIsTypedWhenItsFinalComesAfterTheSession) {
    saveSettings([](Settings& s) {
        s.inputTrigger = "callword";
        s.language = "en";
        s.callWord = "Begin dictation";
        s.callStopWord = "End dictation";
        s.callSilenceTimeout = 5;
        s.realtimeTyping = false;
    });
    makeCoordinator();
    warmUp();
    world->everyResult = DetailedTranscript{"Begin dictation, hello.", std::nullopt};
    feedBlocks(SignalSource::kSpeech, 30);
    feedBlocks(SignalSource::kRoom, 32);
    pump();
    ASSERT_EQ(sessionStates, std::vector<bool>{true});

    // From here the recogniser's replies are kept in heldReplies instead of being delivered, which
    // lets the test place the final after the time-out.
    world->holdDecodes = true;
    feedBlocks(SignalSource::kSpeech, 30);
    feedBlocks(SignalSource::kRoom, 32);
    // 80 × 64 ms = 5.12 s of further silence exceed the five-second limit while the reply is still
    // held back.
    feedBlocks(SignalSource::kRoom, 80);  // the session times out while the final is on its way
    pump();
    ASSERT_EQ(sessionStates, (std::vector<bool>{true, false}));
    ASSERT_FALSE(world->heldReplies.empty());
    const testing::LogCapture log;
    for (auto& reply : world->heldReplies) reply(DetailedTranscript{"Late words arrive.", std::nullopt});
    world->heldReplies.clear();
    feedBlocks(SignalSource::kRoom, 5);  // the paste lands a moment after the final
    EXPECT_NE(frontText().find("Late words arrive."), std::string::npos) << frontText();
    EXPECT_TRUE(log.contains("호출어 세션 중 시작된 발화")) << log.text();
    EXPECT_EQ(sessionStates, (std::vector<bool>{true, false})) << "the late take does not reopen the session";

    // A take that began after the session is still not typed.
    world->holdDecodes = false;
    world->everyResult = DetailedTranscript{"Outside words.", std::nullopt};
    feedBlocks(SignalSource::kSpeech, 30);
    feedBlocks(SignalSource::kRoom, 32);
    pump();
    EXPECT_EQ(frontText().find("Outside words."), std::string::npos) << frontText();
}

TEST_F(CoordinatorTakeTest, UtteranceIdsCountFromOneAndNeverRepeat) {
    saveSettings([](Settings& s) { s.realtimeTyping = false; });
    makeCoordinator();
    warmUp();
    for (int take = 1; take <= 3; ++take) {
        feedBlocks(SignalSource::kSpeech, 20);
        feedBlocks(SignalSource::kRoom, 31);
        pump();
        // The colon after the number keeps id 1 from also matching ids such as 10. A count of
        // exactly one for each id shows that none is skipped or used twice.
        EXPECT_EQ(preview->count("begin:" + std::to_string(take) + ":"), 1);
    }
}

}  // namespace
}  // namespace qor
