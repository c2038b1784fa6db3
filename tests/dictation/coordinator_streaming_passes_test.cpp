// The streaming passes of a take: their schedule, what ends them, what holds their commits,
// and when the take does not stream at all.
#include "coordinator_streaming_support.h"

#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

using testing::HearingEngine;
using testing::LogCapture;
using testing::PositionSignal;
using testing::spokenWords;
using Kind = HearingEngine::Kind;

// Copies the first n words of a list built once, on the first call. n must not exceed the 26
// words: the end iterator is begin() + n with no check, so a larger n would read past the list.
std::vector<std::string> firstWords(std::size_t n) {
    static const std::vector<std::string> nato = {
        "alpha", "bravo",    "charlie", "delta", "echo",    "foxtrot", "golf",   "hotel",   "india",
        "juliet", "kilo",    "lima",    "mike",  "november", "oscar",  "papa",   "quebec",  "romeo",
        "sierra", "tango",   "uniform", "victor", "whiskey", "xray",   "yankee", "zulu"};
    return std::vector<std::string>(nato.begin(), nato.begin() + static_cast<std::ptrdiff_t>(n));
}

class CoordinatorStreamingPassesTest : public testing::StreamingCoordinatorTest {};


// Each recorded pass ends at the newest audio it was given, so the distance between successive
// ends measures the schedule in take time without looking at any timer.
TEST_F(CoordinatorStreamingPassesTest, PassesKeepThePresetsIntervalAndWaitForTheFirstSecondsOfAudio) {
    struct Case {
        const char* preset;
        double interval;
    };
    const Case cases[] = {{"stable", 0.5}, {"fast", 0.35}, {"max", 0.25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        // The restart also installs a new HearingEngine, so the decodes read below belong to this
        // preset alone.
        restartStreamingCoordinator([&](Settings& s) {
            s.engineType = "whisper";
            s.speedPreset = c.preset;
        });
        hearing->words = spokenWords(firstWords(10), 0.6, 0.4);
        speakWords();
        ASSERT_FALSE(HasFatalFailure());
        std::vector<double> ends;
        for (const auto& d : hearing->decodes) {
            if (d.kind == Kind::pass) ends.push_back(d.end);
        }
        // Guards ends.front(), and keeps the loop from succeeding because there was no gap to
        // compare.
        ASSERT_GT(ends.size(), 4u);
        EXPECT_GE(ends.front(), 0.6) << "the first pass needs 9,600 samples";
        for (std::size_t i = 1; i < ends.size(); ++i) {
            // Audio comes in 64 ms blocks, so a gap is the interval rounded up to whole blocks:
            // 0.5 s becomes 8 blocks or 0.512 s, inside the range 0.5 to 0.564; 0.35 s becomes 6
            // blocks or 0.384 s.
            EXPECT_GE(ends[i] - ends[i - 1], c.interval - 1e-6);
            EXPECT_LT(ends[i] - ends[i - 1], c.interval + 0.064 + 1e-6) << "a pass runs as soon as it may";
        }
        endTake();
    }
}

// The first pass takes the scripted error. Final decodes draw from a different script queue, so
// the engine still hears all eight words at the end.
TEST_F(CoordinatorStreamingPassesTest, AnEngineErrorEndsThePassesOfTheTakeAndTheFinalDecidesAlone) {
    LogCapture log;
    makeStreamingCoordinator([](Settings& s) { s.engineType = "whisper"; });
    hearing->words = spokenWords(firstWords(8), 0.6, 0.4);
    hearing->scriptedPasses.push_back(EngineError{"Fake", 5, "gpu lost"});
    speakWords();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(hearing->count(Kind::pass), 1);
    EXPECT_TRUE(log.contains("스트리밍 패스 실패 — 이 발화 추가 패스 중단: gpu lost"));
    EXPECT_EQ(Peer::committed(*coordinator), "");
    endTake();
    EXPECT_EQ(frontText(), joined(hearing->words));
    EXPECT_EQ(log.count("캐치업 패스 시작"), 0) << "no catch-up after the fall-back either";
}

TEST_F(CoordinatorStreamingPassesTest, FrozenCommitsShowCatchingUpAndACatchUpCommitsTheRecentAudio) {
    LogCapture log;
    makeStreamingCoordinator([](Settings& s) { s.engineType = "whisper"; });
    // The words run from 0.6 s to 10.2 s, which leaves time for the freeze to be shown, for the
    // catch-up to start and for its commit to land. The 200 scripted answers apply to passes
    // alone, so real words can still come from a detailed decode.
    hearing->words = spokenWords(firstWords(24), 0.6, 0.4);
    // Every pass hears something else, so no two hypotheses agree and nothing commits.
    for (int i = 0; i < 200; ++i) hearing->scriptedPasses.push_back(std::string("noise") + std::to_string(i));
    speakWords();
    ASSERT_FALSE(HasFatalFailure());
    const auto catchingUp = std::find(statuses.begin(), statuses.end(), AppStatus::catchingUp);
    ASSERT_NE(catchingUp, statuses.end());
    // Searching on from the catchingUp entry checks the order; a listening status from before the
    // freeze would not count.
    EXPECT_NE(std::find(catchingUp, statuses.end(), AppStatus::listening), statuses.end())
        << "the catch-up's commit ends the catching-up status";
    EXPECT_TRUE(log.contains("커밋 동결 3."));
    const auto starts = log.linesStartingWith("캐치업 패스 시작(동결)");
    ASSERT_GE(starts.size(), 1u);
    EXPECT_NE(starts.front().find("동결 4."), std::string::npos) << starts.front();
    EXPECT_TRUE(log.contains("조기 부분 확정: +"));
    const std::string typed = Peer::committed(*coordinator);
    // An empty string is a prefix of anything, so this must hold for the prefix test below to mean
    // something.
    EXPECT_FALSE(typed.empty());
    EXPECT_EQ(joined(hearing->words).rfind(typed, 0), 0u) << typed;
    endTake();
    EXPECT_EQ(frontText(), joined(hearing->words));
}

TEST_F(CoordinatorStreamingPassesTest, TheCrossEngineGateHoldsTheFirstWordsUntilTheObserverAgrees) {
    LogCapture log;
    makeStreamingCoordinator([](Settings& s) { s.engineType = "whisper"; });
    observing->observer = {PreviewObserverState::Kind::partial, "completely different sentence", 0};
    hearing->words = spokenWords(firstWords(8), 0.6, 0.4);
    // Stops near 2.8 s of the take, when the words up to "echo" (ending at 2.6 s) can be heard but
    // the observer still disagrees.
    speakWords(-1.0);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Peer::committed(*coordinator), "");
    EXPECT_TRUE(log.contains("교차 합의 보류(라이브): 후보=\"alpha bravo"));
    observing->observer = {PreviewObserverState::Kind::partial, "alpha bravo charlie", 0};
    speakWords();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(Peer::committed(*coordinator).empty()) << "an agreeing observer lets the words through";
    endTake();
    // Shows that the field is logged at all; without it the next check would also pass on a
    // missing field. The blank after the 0 there ends the number, so just the value zero is
    // refused.
    EXPECT_TRUE(log.contains("xengHold="));
    EXPECT_FALSE(log.contains("xengHold=0 "));
}

TEST_F(CoordinatorStreamingPassesTest, SpeechAfterAStartedSpeculativeRunCancelsItAndCountsTheResumption) {
    LogCapture log;
    makeStreamingCoordinator([](Settings& s) { s.engineType = "whisper"; });
    hearing->words = spokenWords(firstWords(6), 0.6, 0.4);
    speakWords();
    hearing->holdDetailed = true;
    // Twelve blocks are 0.768 s.
    pause(12);  // past the 0.7 s threshold: the run starts and waits in the engine
    ASSERT_EQ(Peer::specState(*coordinator), Coordinator::SpecRunState::started);
    speak(8);
    EXPECT_EQ(Peer::specState(*coordinator), Coordinator::SpecRunState::idle);
    // Must be cleared before the held replies go out, or the final decode in endTake would be held
    // as well and the text below would not arrive.
    hearing->holdDetailed = false;
    while (hearing->releaseDetailed()) pump();
    EXPECT_FALSE(log.contains("조기 부분 확정")) << "the cancelled run commits nothing early";
    endTake();
    EXPECT_TRUE(log.contains("resumedAfterSpec=1"));
    EXPECT_EQ(frontText(), joined(hearing->words));
}

TEST_F(CoordinatorStreamingPassesTest, TheCloudEngineNeverStreamsNorStartsASpeculativeRun) {
    LogCapture log;
    makeStreamingCoordinator([](Settings& s) { s.engineType = "cloud"; });
    hearing->words = spokenWords(firstWords(6), 0.6, 0.4);
    speakWords();
    // The same pause starts a speculative run for whisper in the test above.
    pause(12);
    EXPECT_FALSE(Peer::hasSession(*coordinator));
    EXPECT_EQ(hearing->count(Kind::pass), 0);
    EXPECT_EQ(hearing->count(Kind::detailed), 0);
    endTake();
    EXPECT_EQ(hearing->count(Kind::detailed), 1) << "the final pass alone";
}

}  // namespace
}  // namespace qor
