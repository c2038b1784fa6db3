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

const std::vector<std::string> kNato = {"alpha", "bravo",   "charlie", "delta",  "echo",  "foxtrot",
                                        "golf",  "hotel",   "india",   "juliet", "kilo",  "lima",
                                        "mike",  "november", "oscar",  "papa",   "quebec", "romeo",
                                        "sierra", "tango",  "uniform", "victor", "whiskey", "xray",
                                        "yankee", "zulu"};

std::vector<std::string> firstWords(std::size_t n) {
    return std::vector<std::string>(kNato.begin(), kNato.begin() + static_cast<std::ptrdiff_t>(n));
}

class CoordinatorStreamingTest : public testing::StreamingCoordinatorTest {};

TEST_F(CoordinatorStreamingTest, TypesWordsLiveHoldingTheLastTwoBackUntilThePause) {
    LogCapture log;
    makeStreamingCoordinator([](Settings& s) { s.engineType = "whisper"; });
    hearing->words = spokenWords(firstWords(8), 0.6, 0.4);
    speakWords();
    ASSERT_FALSE(HasFatalFailure());
    const std::string live = Peer::committed(*coordinator);
    EXPECT_EQ(joined(hearing->words).rfind(live, 0), 0u) << live;
    EXPECT_EQ(live.find("golf"), std::string::npos) << "the last two agreed words are held back: " << live;
    EXPECT_GT(hearing->count(Kind::pass), 3);

    pause(6);  // 0.3 s of silence types the held-back words once
    EXPECT_EQ(Peer::committed(*coordinator), "alpha bravo charlie delta echo foxtrot golf");
    EXPECT_EQ(log.count("멈춤 방출: +"), 1);

    endTake();
    ASSERT_FALSE(CoordinatorTestPeer::takeOpen(*coordinator));
    EXPECT_EQ(frontText(), joined(hearing->words)) << "the final adds the word no pass agreed on";
    EXPECT_EQ(log.count("멈춤 방출: +"), 1) << "a longer pause types nothing more";
    EXPECT_EQ(hearing->count(Kind::detailed), 1) << "the speculative final ran once and was reused";
    EXPECT_TRUE(log.contains("추측성 최종 적중(스트림 tail)"));
    EXPECT_TRUE(log.contains("스트림 최종 확정: 삭제 0자 + 추가 6자"));
    EXPECT_FALSE(Peer::hasSession(*coordinator));
    EXPECT_EQ(coordinator->history().items().front(), joined(hearing->words));
    EXPECT_TRUE(log.contains("METRIC utt id=1 engine=whisper realtime=1"));
    EXPECT_TRUE(log.contains("committedChars=49 filtered=0 command=- autoEnter=scheduled"));
}

TEST_F(CoordinatorStreamingTest, LongTakesSlideTheWindowAndJoinEveryPassAtItsSeam) {
    struct Case {
        const char* name;
        const char* engine;
        Kind passKind;
    };
    const Case cases[] = {
        {"window hypotheses joined at a seam", "whisper", Kind::pass},
        {"committed text forced into the decoder", "qwen3", Kind::forced},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        coordinator.reset();
        hearing = std::make_shared<HearingEngine>();
        makeStreamingCoordinator([&](Settings& s) { s.engineType = c.engine; });
        hearing->words = spokenWords(kNato, 0.6, 0.55);  // 14.9 s of speech
        speakWords();
        ASSERT_FALSE(HasFatalFailure());
        const auto window = Peer::window(*coordinator);
        ASSERT_TRUE(window);
        EXPECT_GT(window->startTime, 6.0) << "the window follows the commits";
        EXPECT_GT(hearing->count(c.passKind), 3);
        for (const auto& decode : hearing->decodes) EXPECT_LE(decode.end - decode.start, 12.0 + 1e-6);
        EXPECT_EQ(log.count("스트림 병합 보류#"), 0) << "every seam was found";
        const std::string live = Peer::committed(*coordinator);
        EXPECT_EQ(joined(hearing->words).rfind(live, 0), 0u) << live;
        EXPECT_GT(live.size(), joined(hearing->words).size() - 30);

        endTake();
        EXPECT_EQ(frontText(), textBeforeTake + joined(hearing->words));
        // In a long take the trailing pause is too short a part of the audio for the trim to
        // find, so the speculative run saw other samples than the final and is not reused.
        EXPECT_TRUE(log.contains("스트림 tail finalize: tail")) << "only the tail after the anchor is re-recognised";
        EXPECT_LT(hearing->decodes.back().end - hearing->decodes.back().start, 8.0);
        pump();
    }
}

}  // namespace
}  // namespace qor
