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

TEST_F(CoordinatorStreamingTest, ACommandAfterTypedWordsIsRetractedAndRunsOnce) {
    LogCapture log;
    makeStreamingCoordinator([](Settings& s) { s.engineType = "whisper"; });
    // The passes misheard the wake word; the final recognition of the whole take hears it.
    hearing->words = spokenWords({"a", "computer", "volume", "up", "now"}, 0.6, 0.4);
    hearing->detailedText = [](const HearingEngine::Decode&) { return std::string("hey computer, volume up now"); };
    speakWords(-0.6);
    ASSERT_FALSE(HasFatalFailure());
    hearing->holdPasses = true;  // the last pass is still running when the take ends: no tail
    speakWords();
    pause(6);
    ASSERT_FALSE(HasFatalFailure());
    const std::string typed = Peer::committed(*coordinator);
    ASSERT_FALSE(typed.empty()) << "the words were typed while spoken";

    endTake();
    EXPECT_EQ(frontText(), "") << "the typed words are retracted";
    EXPECT_EQ(log.count("명령 실행: volume.up"), 1);
    EXPECT_EQ(commands, (std::vector<std::string>{"volume.up"}));
    EXPECT_TRUE(log.contains("스트림 최종 명령(부분 " + std::to_string(typed.size()) + "자 회수): volume.up"));
    EXPECT_EQ(coordinator->history().items().front(), "hey computer, volume up now");
    EXPECT_TRUE(log.contains("backspaces=" + std::to_string(typed.size()) +
                             " committedChars=0 filtered=0 command=volume.up autoEnter=command"));
    while (hearing->releasePass()) pump();
    EXPECT_EQ(frontText(), "") << "the late pass types nothing";
    EXPECT_EQ(log.count("명령 실행: volume.up"), 1);
}

TEST_F(CoordinatorStreamingTest, TheCommandPreviewComesOnceAndIsWithdrawnWhenTheTakeIsDictation) {
    makeStreamingCoordinator([](Settings& s) { s.engineType = "whisper"; });
    hearing->words = spokenWords({"hey", "computer", "volume", "up", "for", "the", "party"}, 0.6, 0.4);
    hearing->detailedText = [](const HearingEngine::Decode&) {
        return std::string("a computer volume up for the party");
    };
    speakWords();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Peer::committed(*coordinator), "") << "a take that starts with the wake word types nothing live";
    EXPECT_EQ(previews, (std::vector<std::string>{"volume.up"})) << "previewed once, though every pass matched";
    endTake();
    EXPECT_EQ(previewReverts, 1);
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(frontText(), "a computer volume up for the party");
}

TEST_F(CoordinatorStreamingTest, ATakeThatEndsWhileAPassIsInFlightIsFinalisedWholeAndThePassDropped) {
    LogCapture log;
    makeStreamingCoordinator([](Settings& s) { s.engineType = "whisper"; });
    hearing->words = spokenWords(firstWords(6), 0.6, 0.4);
    speakWords(-0.8);
    ASSERT_FALSE(HasFatalFailure());
    hearing->holdPasses = true;
    speakWords(0.2);
    ASSERT_TRUE(Peer::passInFlight(*coordinator));
    const std::string typed = Peer::committed(*coordinator);

    endTake();
    EXPECT_TRUE(log.contains("스트림 최종 raw 전사(")) << "a pass in flight rules the tail out";
    EXPECT_FALSE(log.contains("스트림 tail finalize:"));
    EXPECT_EQ(frontText(), joined(hearing->words));

    // A new take holds its own pass; the old pass's late answer changes nothing of it.
    const std::uint64_t oldGeneration = Peer::generation(*coordinator);
    hearing->words = spokenWords({"zulu", "yankee", "xray", "whiskey"}, 0.6, 0.4);
    speakWords(-1.2);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GT(Peer::generation(*coordinator), oldGeneration);
    ASSERT_TRUE(Peer::passInFlight(*coordinator));
    const std::string before = frontText();
    ASSERT_TRUE(hearing->releasePass());  // the old take's pass
    pump();
    EXPECT_EQ(frontText(), before);
    EXPECT_TRUE(Peer::passInFlight(*coordinator)) << "the new take's pass is still running";
    EXPECT_TRUE(hearing->releasePass());
    pump();
    EXPECT_FALSE(Peer::passInFlight(*coordinator));
    EXPECT_EQ(frontText(), textBeforeTake + Peer::committed(*coordinator));
    EXPECT_EQ(textBeforeTake, joined(spokenWords(firstWords(6), 0, 1)));
    (void)typed;
}

TEST_F(CoordinatorStreamingTest, ANewTakeBeforeThePreviousFinalLandsKeepsTheOlderTakesRecords) {
    LogCapture log;
    makeStreamingCoordinator([](Settings& s) { s.engineType = "whisper"; });
    hearing->words = spokenWords(firstWords(6), 0.6, 0.4);
    hearing->holdDetailed = true;
    speakWords();
    ASSERT_FALSE(HasFatalFailure());
    endTake();
    ASSERT_FALSE(CoordinatorTestPeer::takeOpen(*coordinator));
    const std::string oldTyped = frontText();
    ASSERT_FALSE(oldTyped.empty());
    EXPECT_FALSE(log.contains("METRIC utt id=1 ")) << "the final waits for the held speculative decode";

    hearing->words = spokenWords({"zulu", "yankee", "xray", "whiskey", "victor"}, 0.6, 0.4);
    speakWords();
    ASSERT_FALSE(HasFatalFailure());
    const std::string newTyped = Peer::committed(*coordinator);
    ASSERT_FALSE(newTyped.empty());
    hearing->holdDetailed = false;
    while (hearing->releaseDetailed()) pump();
    pump();

    EXPECT_EQ(frontText(), oldTyped + newTyped) << "neither take's typed text is touched";
    EXPECT_EQ(Peer::committed(*coordinator), newTyped);
    EXPECT_TRUE(log.contains("METRIC utt id=1 engine=whisper realtime=1"));
    EXPECT_TRUE(log.contains("스트림 최종 교정 생략: 새 발화가 이미 입력 중"));
    const auto items = coordinator->history().items();
    EXPECT_NE(std::find(items.begin(), items.end(), joined(spokenWords(firstWords(6), 0, 1))), items.end())
        << "the older take's final text is in the history: " << ::testing::PrintToString(items);
    EXPECT_FALSE(log.contains("METRIC utt id=2 ")) << "the new take is still open";
    endTake();
    EXPECT_TRUE(log.contains("METRIC utt id=2 engine=whisper realtime=1"));
}

TEST_F(CoordinatorStreamingTest, TheReplacementDictionaryIsAppliedOncePerHypothesis) {
    struct Case {
        const char* name;
        std::vector<std::string> words;
        const char* key;
        const char* value;
        const char* typed;
    };
    const Case cases[] = {
        {"a replacement that contains its whole-word source", {"push", "to", "Git", "then", "deploy", "the", "build"},
         "Git", "Git Hub", "push to Git Hub then deploy the build"},
        {"a replacement that contains its source", {"push", "to", "Git", "then", "deploy", "the", "build"}, "Git",
         "GitHub", "push to GitHub then deploy the build"},
        {"a replacement that contains its source inside a word", {"깃헙에", "올리고", "배포", "시작", "하자", "지금"},
         "깃헙", "깃헙닷컴", "깃헙닷컴에 올리고 배포 시작 하자 지금"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        coordinator.reset();
        hearing = std::make_shared<HearingEngine>();
        makeStreamingCoordinator([&](Settings& s) {
            s.engineType = "whisper";
            s.userDictionary = {{c.key, c.value}};
        });
        ASSERT_EQ(coordinator->settings().userDictionary.size(), 1u);
        hearing->words = spokenWords(c.words, 0.6, 0.4);
        speakWords();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_FALSE(Peer::committed(*coordinator).empty());
        endTake();
        EXPECT_EQ(frontText(), textBeforeTake + c.typed);
        pump();
    }
}

TEST_F(CoordinatorStreamingTest, TheMetricSaysWhetherTheTakeWasTypedWhileSpoken) {
    struct Case {
        const char* name;
        bool realtimeTyping;
        bool excludedFront;
        const char* flag;
    };
    const Case cases[] = {
        {"streamed", true, false, "realtime=1"},
        {"realtime typing off", false, false, "realtime=0"},
        {"realtime typing on, excluded application in front", true, true, "realtime=0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        coordinator.reset();
        hearing = std::make_shared<HearingEngine>();
        makeStreamingCoordinator([&](Settings& s) {
            s.engineType = "whisper";
            s.realtimeTyping = c.realtimeTyping;
            if (c.excludedFront) s.excludedApps = {kFrontApp};
        });
        hearing->words = spokenWords(firstWords(4), 0.6, 0.4);
        speakWords();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Peer::hasSession(*coordinator), c.flag == std::string("realtime=1"));
        endTake();
        const auto lines = log.linesStartingWith("METRIC utt id=");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines.front().find(std::string("engine=whisper ") + c.flag), std::string::npos) << lines.front();
        pump();
    }
}

}  // namespace
}  // namespace qor
