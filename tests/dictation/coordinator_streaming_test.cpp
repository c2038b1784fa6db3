#include "coordinator_streaming_support.h"

#include "audio/audio_trim.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

using testing::HearingEngine;
using testing::LogCapture;
using testing::PositionSignal;
using testing::spokenWords;
using Kind = HearingEngine::Kind;

// No word repeats, so a word found in a decode has one possible place in the take and a seam
// between two texts is unambiguous.
const std::vector<std::string> kNato = {"alpha", "bravo",   "charlie", "delta",  "echo",  "foxtrot",
                                        "golf",  "hotel",   "india",   "juliet", "kilo",  "lima",
                                        "mike",  "november", "oscar",  "papa",   "quebec", "romeo",
                                        "sierra", "tango",  "uniform", "victor", "whiskey", "xray",
                                        "yankee", "zulu"};

// n must be at most 26, the size of the list; the iterator arithmetic does not check it.
std::vector<std::string> firstWords(std::size_t n) {
    return std::vector<std::string>(kNato.begin(), kNato.begin() + static_cast<std::ptrdiff_t>(n));
}

// An ASSERT that fails inside a helper returns from that helper alone. The tests therefore ask
// HasFatalFailure after speaking, and the speaking loops stop on it too.
class CoordinatorStreamingTest : public testing::StreamingCoordinatorTest {
protected:
    /// A streamed take of six words that ends while the engine holds every final decode.
    void speakTakeWhileTheFinalIsHeld() {
        makeStreamingCoordinator([](Settings& s) { s.engineType = "whisper"; });
        hearing->words = spokenWords(firstWords(6), 0.6, 0.4);
        // Set before any speech, so a speculative run that starts in the trailing pause is held as
        // well as a later final decode.
        hearing->holdDetailed = true;
        speakWords();
        if (!HasFatalFailure()) endTake();
    }
};

// The eight words end at 3.8 s and speech stops at about 4.0 s, so just the last pass can hear
// "hotel". Two passes must agree on a word, so agreement reaches "golf"; of the agreed words the
// last two, "foxtrot" and "golf", wait for the pause.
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

    // Six blocks are 0.384 s: past the pause flush, yet short of the 0.7 s at which a speculative
    // run starts, so the two effects can be told apart.
    pause(6);  // 0.3 s of silence types the held-back words once
    EXPECT_EQ(Peer::committed(*coordinator), "alpha bravo charlie delta echo foxtrot golf");
    EXPECT_EQ(log.count("멈춤 방출: +"), 1);

    endTake();
    ASSERT_FALSE(CoordinatorTestPeer::takeOpen(*coordinator));
    EXPECT_EQ(frontText(), joined(hearing->words)) << "the final adds the word no pass agreed on";
    EXPECT_EQ(log.count("멈춤 방출: +"), 1) << "a longer pause types nothing more";
    // endTake lengthens the same pause until the speculative run starts. A second detailed decode
    // would mean that its result was thrown away and the audio recognised again.
    EXPECT_EQ(hearing->count(Kind::detailed), 1) << "the speculative final ran once and was reused";
    EXPECT_TRUE(log.contains("추측성 최종 적중(스트림 tail)"));
    EXPECT_TRUE(log.contains("조기 부분 확정 미발동(정상 흐름): 잔량 ")) << "the passes kept up: no early commit";
    // The six added characters are the blank and "hotel"; nothing typed earlier had to be deleted.
    EXPECT_TRUE(log.contains("스트림 최종 확정: 삭제 0자 + 추가 6자"));
    EXPECT_FALSE(Peer::hasSession(*coordinator));
    EXPECT_EQ(coordinator->history().items().front(), joined(hearing->words));
    EXPECT_TRUE(log.contains("METRIC utt id=1 engine=whisper realtime=1"));
    // Eight words of 42 letters with seven blanks between them make the 49 characters.
    EXPECT_TRUE(log.contains("committedChars=49 filtered=0 command=- autoEnter=scheduled"));
}

// The speech is longer than the 12 s a decode may cover, so the window has to leave the start
// behind and each later hypothesis must be joined to text already committed.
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
        // Gives each engine a new recogniser, so the counts and window lengths below do not mix
        // the two cases.
        restartStreamingCoordinator([&](Settings& s) { s.engineType = c.engine; });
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
        // Allows the live text to trail by fewer than 30 characters. The last four words with
        // their blanks are 25, so they may still be missing; "victor" before them would make it 32
        // and fail.
        EXPECT_GT(live.size(), joined(hearing->words).size() - 30);

        endTake();
        // Compared with what the field held when this take opened, so text from the case before
        // does not matter.
        EXPECT_EQ(frontText(), textBeforeTake + joined(hearing->words));
        // In a long take the trailing pause is too short a part of the audio for the trim to
        // find, so the speculative run saw other samples than the final and is not reused.
        EXPECT_TRUE(log.contains("스트림 tail finalize: tail")) << "only the tail after the anchor is re-recognised";
        // The last decode recorded is the final one. Staying under 8 s shows that it did not cover
        // the whole take of about 15 s.
        EXPECT_LT(hearing->decodes.back().end - hearing->decodes.back().start, 8.0);
        pump();
    }
}

// Passes type the misheard words as dictation, and just the final reveals a command. The test
// follows the consequences: the typed text is deleted, the command runs once, and a pass that
// answers afterwards has no effect.
TEST_F(CoordinatorStreamingTest, ACommandAfterTypedWordsIsRetractedAndRunsOnce) {
    LogCapture log;
    makeStreamingCoordinator([](Settings& s) { s.engineType = "whisper"; });
    // The passes misheard the wake word; the final recognition of the whole take hears it.
    hearing->words = spokenWords({"a", "computer", "volume", "up", "now"}, 0.6, 0.4);
    hearing->hearsFinal("hey computer, volume up now");
    // The words end at 2.6 s, so this stops near 2.0 s, with some of them already typed and more
    // still to come. Passes started from here on stay unanswered.
    speakWords(-0.6);
    ASSERT_FALSE(HasFatalFailure());
    hearing->holdPasses = true;  // the last pass is still running when the take ends: no tail
    speakWords();
    pause(6);
    ASSERT_FALSE(HasFatalFailure());
    // Read now because the session ends with the take, after which the peer reports an empty text.
    const std::string typed = Peer::committed(*coordinator);
    ASSERT_FALSE(typed.empty()) << "the words were typed while spoken";

    endTake();
    EXPECT_EQ(frontText(), "") << "the typed words are retracted";
    EXPECT_EQ(log.count("명령 실행: volume.up"), 1);
    EXPECT_EQ(commands, (std::vector<std::string>{"volume.up"}));
    // The simulated desktop's script host ran the volume script: the result says it acted.
    EXPECT_EQ(commandResults, (std::vector<std::pair<std::string, bool>>{{"volume.up", true}}));
    EXPECT_TRUE(log.contains("스트림 최종 명령(부분 " + std::to_string(typed.size()) + "자 회수): volume.up"));
    EXPECT_EQ(coordinator->history().items().front(), "hey computer, volume up now");
    // One backspace per typed character. size() counts bytes, which gives the same number because
    // these words are plain ASCII.
    EXPECT_TRUE(log.contains("backspaces=" + std::to_string(typed.size()) +
                             " committedChars=0 filtered=0 command=volume.up autoEnter=command"));
    while (hearing->releasePass()) pump();
    EXPECT_EQ(frontText(), "") << "the late pass types nothing";
    EXPECT_EQ(log.count("명령 실행: volume.up"), 1);
}

// Passes hear "hey computer" and find a command, while the final hears "a computer" and does not.
// Nothing may be typed live in the meantime, and the preview must be taken back exactly once.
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

// With a pass still running, the final cannot rely on the stream's anchor, so it recognises the
// whole take. The second half checks that the late answer is tied to the session that asked for it
// and not to the one now open.
TEST_F(CoordinatorStreamingTest, ATakeThatEndsWhileAPassIsInFlightIsFinalisedWholeAndThePassDropped) {
    LogCapture log;
    makeStreamingCoordinator([](Settings& s) { s.engineType = "whisper"; });
    hearing->words = spokenWords(firstWords(6), 0.6, 0.4);
    // Stops near 2.2 s of a take whose words end at 3.0 s, so some passes have answered before the
    // next ones are held.
    speakWords(-0.8);
    ASSERT_FALSE(HasFatalFailure());
    hearing->holdPasses = true;
    speakWords(0.2);
    ASSERT_TRUE(Peer::passInFlight(*coordinator));

    endTake();
    EXPECT_TRUE(log.contains("스트림 최종 raw 전사(")) << "a pass in flight rules the tail out";
    EXPECT_FALSE(log.contains("스트림 tail finalize:"));
    EXPECT_EQ(frontText(), joined(hearing->words));

    // A new take holds its own pass; the old pass's late answer changes nothing of it.
    const std::shared_ptr<StreamSession> oldSession = Peer::session(*coordinator);
    // The old take keeps its own copy of the words, so changing them here affects the next take
    // alone.
    hearing->words = spokenWords({"zulu", "yankee", "xray", "whiskey"}, 0.6, 0.4);
    // Ends near 1.0 s: enough for the first pass, which needs 0.6 s of audio, to start and be held
    // behind the old take's pass.
    speakWords(-1.2);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(Peer::session(*coordinator), oldSession);
    ASSERT_FALSE(oldSession->isCurrent());
    ASSERT_TRUE(Peer::passInFlight(*coordinator));
    const std::string before = frontText();
    // Held replies are released oldest first, so this is the old take's and the second release
    // below is the new one's. The order of the two calls matters.
    ASSERT_TRUE(hearing->releasePass());  // the old take's pass
    pump();
    EXPECT_EQ(frontText(), before);
    EXPECT_TRUE(Peer::passInFlight(*coordinator)) << "the new take's pass is still running";
    // Each session has its own in-flight flag. If the late reply cleared the current session's
    // flag instead, a second pass could start beside the one still running.
    EXPECT_FALSE(oldSession->locked()->passInFlight) << "the old pass let go of its own take's slot";
    EXPECT_TRUE(hearing->releasePass());
    pump();
    EXPECT_FALSE(Peer::passInFlight(*coordinator));
    EXPECT_EQ(frontText(), textBeforeTake + Peer::committed(*coordinator));
    // joined reads just the texts, so the times given to spokenWords here are arbitrary. The check
    // shows that the old take's final was complete before the new take opened.
    EXPECT_EQ(textBeforeTake, joined(spokenWords(firstWords(6), 0, 1)));
}

// Two takes overlap: the first waits for its final while the second is being spoken. The second
// take's commits are kept in its session but stay out of the field, since typing them at once
// would put them in front of the first take's last word.
TEST_F(CoordinatorStreamingTest, ANewTakeBeforeThePreviousFinalLandsTypesAfterThatFinal) {
    LogCapture log;
    speakTakeWhileTheFinalIsHeld();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(CoordinatorTestPeer::takeOpen(*coordinator));
    const std::string oldTyped = frontText();
    ASSERT_FALSE(oldTyped.empty());
    ASSERT_NE(oldTyped, joined(hearing->words)) << "the older take's last word waits for its final";
    EXPECT_FALSE(log.contains("METRIC utt id=1 ")) << "the final waits for the held speculative decode";

    hearing->words = spokenWords({"zulu", "yankee", "xray", "whiskey", "victor"}, 0.6, 0.4);
    speakWords();
    ASSERT_FALSE(HasFatalFailure());
    // The typing logic has accepted these words although the field does not show them yet, which
    // is why the next two checks look at different places.
    const std::string newTyped = Peer::committed(*coordinator);
    ASSERT_FALSE(newTyped.empty());
    EXPECT_EQ(frontText(), oldTyped) << "the new take waits for the older take's final";
    // The flag goes first so that decodes started while the loop pumps are answered directly and
    // do not join the held ones.
    hearing->holdDetailed = false;
    while (hearing->releaseDetailed()) pump();
    advance(0.1);  // the typer paces its key events
    pump();

    const std::string oldFinal = joined(spokenWords(firstWords(6), 0, 1));
    EXPECT_EQ(frontText(), oldFinal + " " + newTyped) << "the older take's final, a blank, the new take's words";
    EXPECT_EQ(Peer::committed(*coordinator), newTyped);
    EXPECT_TRUE(log.contains("METRIC utt id=1 engine=whisper realtime=1"));
    EXPECT_TRUE(log.contains("스트림 최종: 새 발화가 대기 중 — 앞 발화 최종분 먼저 입력"));
    // A Return after the first take would send or break the line while the second take's words are
    // still to follow it.
    EXPECT_TRUE(log.contains("autoEnter=none")) << "no Return between the two takes";
    const auto items = coordinator->history().items();
    EXPECT_NE(std::find(items.begin(), items.end(), joined(spokenWords(firstWords(6), 0, 1))), items.end())
        << "the older take's final text is in the history: " << ::testing::PrintToString(items);
    // The second take's metric appears when it is settled, not when its held words are finally
    // typed.
    EXPECT_FALSE(log.contains("METRIC utt id=2 ")) << "the new take is still open";
    endTake();
    EXPECT_TRUE(log.contains("METRIC utt id=2 engine=whisper realtime=1"));
}

// Guards against choosing by length. In the first row the passes hear "please file the signed
// drafts", 29 characters, and the final 28 without the plural; picking the longer text would keep
// the wrong word.
TEST_F(CoordinatorStreamingTest, TheFinalRecognitionWinsOverALongerLiveHypothesis) {
    // The passes heard the last word one character longer than the whole take's final did; the
    // final is right, and what the passes typed of the last word before the final stays as typed.
    struct Case {
        const char* name;
        const char* language;
        std::vector<std::string> words;  // what the passes hear
        const char* final;
    };
    const Case cases[] = {
        {"English plural", "en", {"please", "file", "the", "signed", "drafts"}, "please file the signed draft"},
        {"German name", "de", {"wann", "fährt", "denn", "der", "Zuck?"}, "wann fährt denn der Zug?"},
        {"Japanese kana against kanji", "ja", {"明日の", "会議は", "すこし"}, "明日の 会議は 少し"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        restartStreamingCoordinator([&](Settings& s) {
            s.engineType = "whisper";
            // Runs after the fixture has set "en", so the case's language wins.
            s.language = c.language;
        });
        hearing->words = spokenWords(c.words, 0.6, 0.4);
        hearing->hearsFinal(c.final);
        speakWords();
        ASSERT_FALSE(HasFatalFailure());
        endTake();
        EXPECT_EQ(frontText(), textBeforeTake + c.final);
        EXPECT_TRUE(log.contains("스트림 최종 채택=전체전사(")) << log.text();
        // The history must hold the same text as the field, not the longer live hypothesis.
        EXPECT_EQ(coordinator->history().items().front(), c.final);
    }
}

// Differs from the test above in that the doubtful word is already typed when the final arrives.
// For the English row the field holds "the trains are fine, their"; the final aligns "there" with
// "their", leaves it alone and adds just " delayed.".
TEST_F(CoordinatorStreamingTest, TheFinalsNewWordsFollowTypedWordsItRevised) {
    // The passes typed a word the final hears differently, so no exact seam joins them; the
    // revised word stays as typed and the final's words after it are typed once.
    struct Case {
        const char* name;
        const char* language;
        std::vector<std::string> words;  // what the passes hear
        const char* final;
        const char* typed;
    };
    // The Japanese row has no blanks in its final although the typed text has one, so the join
    // cannot depend on equal word boundaries; "もう一度。" follows directly, without a blank.
    const Case cases[] = {
        {"English", "en", {"the", "trains", "are", "fine,", "their"}, "the trains are fine, there delayed.",
         "the trains are fine, their delayed."},
        {"German", "de", {"heute", "fährt", "der", "Zug", "fährst"}, "heute fährt der Zug fährt Uhr mehr.",
         "heute fährt der Zug fährst Uhr mehr."},
        {"Japanese", "ja", {"明日の", "会ぎが"}, "明日の会議がもう一度。", "明日の 会ぎがもう一度。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        restartStreamingCoordinator([&](Settings& s) {
            s.engineType = "whisper";
            s.language = c.language;
        });
        hearing->words = spokenWords(c.words, 0.6, 0.4);
        hearing->hearsFinal(c.final);
        // The words end at least a second before speech stops, so several passes hear the full
        // text and can agree on its last word.
        speakWords(1.5);  // passes enough to agree on the last word
        pause(6);         // the pause types the held-back words, the revised one among them
        ASSERT_FALSE(HasFatalFailure());
        endTake();
        EXPECT_EQ(frontText(), textBeforeTake + c.typed) << log.text();
        // Proves the path as well as the result: the text was joined by the approximate word
        // alignment and not by an exact seam.
        EXPECT_TRUE(log.contains("근사 복구(어절정렬)"));
    }
}

// A recogniser tends to close a window with a full stop even when the sentence goes on. If that
// mark were typed at the pause, the field would later read "moved. before" and the stop would need
// deleting.
TEST_F(CoordinatorStreamingTest, AMarkThatOnlyEndedTheWindowBeforeAPauseIsNotTyped) {
    LogCapture log;
    makeStreamingCoordinator([](Settings& s) { s.engineType = "whisper"; });
    // The gap from 1.8 s to 2.6 s is where the pause falls, so the window ends after "moved" while
    // the scripted answers apply.
    hearing->words = {{"we", 0.6, 1.0}, {"have", 1.0, 1.4}, {"moved", 1.4, 1.8},
                      {"before", 2.6, 3.0}, {"noon", 3.0, 3.4}};
    // While the window ends after "moved", the recogniser closes it with a full stop.
    for (int i = 0; i < 40; ++i) hearing->scriptedPasses.push_back(std::string("we have moved."));
    // Speaks until the take itself has reached the given length, which does not depend on how much
    // audio came before it. The failure check ends the loop when block() has failed.
    const auto speakUntil = [this](double seconds) {
        const auto takeSeconds = [this] {
            return static_cast<double>(Peer::takeSize(*coordinator)) / Coordinator::kSampleRate;
        };
        while (!HasFatalFailure() && takeSeconds() < seconds) block(PositionSignal::kSpeech);
    };
    speakUntil(2.0);
    pause(6);  // the pause flush
    ASSERT_FALSE(HasFatalFailure());
    // The words are released by the pause but the full stop is not.
    EXPECT_EQ(Peer::committed(*coordinator), "we have moved");
    hearing->scriptedPasses.clear();  // the user goes on: the window now hears on past "moved"
    speakUntil(4.0);
    ASSERT_FALSE(HasFatalFailure());
    endTake();
    EXPECT_EQ(frontText(), "we have moved before noon");
}

// Each value contains its own key, so a second application shows at once: "Git" becomes "Git Hub",
// and applying the entry again would give "Git Hub Hub". Passes repeat the same words many times,
// which makes a repeated replacement likely to surface here.
TEST_F(CoordinatorStreamingTest, TheReplacementDictionaryIsAppliedOncePerHypothesis) {
    struct Case {
        const char* name;
        std::vector<std::string> words;
        const char* key;
        const char* value;
        const char* typed;
    };
    // In the Korean row the key is just part of the word: "깃헙에" becomes "깃헙닷컴에", with its ending
    // kept.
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
        restartStreamingCoordinator([&](Settings& s) {
            s.engineType = "whisper";
            s.userDictionary = {{c.key, c.value}};
        });
        // Without the entry the test would fail later with a text difference that hides the real
        // cause.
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

// The setting alone does not decide the flag: with realtime typing on, an excluded application in
// front still gives realtime=0.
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
        restartStreamingCoordinator([&](Settings& s) {
            s.engineType = "whisper";
            s.realtimeTyping = c.realtimeTyping;
            if (c.excludedFront) s.excludedApps = {kFrontApp};
        });
        hearing->words = spokenWords(firstWords(4), 0.6, 0.4);
        speakWords();
        ASSERT_FALSE(HasFatalFailure());
        // Checked while the take is open, since a session is gone after its final. Building a
        // std::string makes this a comparison of contents and not of pointers.
        EXPECT_EQ(Peer::hasSession(*coordinator), c.flag == std::string("realtime=1"));
        endTake();
        const auto lines = log.linesStartingWith("METRIC utt id=");
        // The log capture is new for each case, so one line means that this take was reported
        // once.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines.front().find(std::string("engine=whisper ") + c.flag), std::string::npos) << lines.front();
        pump();
    }
}

/// A take of `speechSec` of speech and one second of room, as the final pass gets it; its trimmed
/// length is the speech plus the trim's 0.3 s margin.
std::vector<float> recordedTake(PositionSignal& voice, double speechSec, std::size_t& start) {
    std::vector<float> take;
    start = voice.position();
    // Rounds down to whole blocks: 5.7 s in blocks of 64 ms gives 89, or 5.696 s. Callers that
    // compare times must allow for the difference.
    const int speech = static_cast<int>(speechSec * Coordinator::kSampleRate / Coordinator::kBlockSamples);
    for (int i = 0; i < speech + 16; ++i) {
        const auto block = voice.block(i < speech ? PositionSignal::kSpeech : PositionSignal::kRoom);
        take.insert(take.end(), block.begin(), block.end());
    }
    return take;
}

// Builds the session by hand so the anchor can be set exactly, then reads from the recorded decode
// where the final began to listen.
TEST_F(CoordinatorStreamingTest, TheFinalRecognisesOnlyTheTailWhenTheAnchorIsNearTheEnd) {
    struct Case {
        const char* name;
        const char* committed;  // "" for none
        double anchorBeforeEnd;
        bool stall;
        bool passInFlight;
        bool tail;
    };
    // The first two rows bracket the limit on the anchor's distance from the end, between 1.9 s
    // and 2.1 s. The others put the anchor at 1.0 s, near enough for a tail, so the one condition
    // each row names is what forces the whole take.
    const Case cases[] = {
        {"anchor 1.9 s before the end", "alpha bravo charlie delta echo foxtrot golf hotel", 1.9, false, false, true},
        {"anchor 2.1 s before the end", "alpha bravo charlie delta echo foxtrot golf hotel", 2.1, false, false, false},
        {"nothing committed", "", 1.0, false, false, false},
        {"committed text that starts with the wake word", "hey computer alpha bravo charlie delta echo", 1.0, false,
         false, false},
        {"a stall during the take", "alpha bravo charlie delta echo foxtrot golf hotel", 1.0, true, false, false},
        {"a stream pass in flight", "alpha bravo charlie delta echo foxtrot golf hotel", 1.0, false, true, false},
    };
    makeStreamingCoordinator([](Settings& s) { s.engineType = "whisper"; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // One coordinator and one recogniser serve all rows, so earlier decodes have to be removed
        // before counting.
        hearing->decodes.clear();
        hearing->words = spokenWords(firstWords(12), 0.2, 0.45);  // 5.6 s of words
        std::size_t start = 0;
        std::vector<float> take = recordedTake(voice, 5.7, start);
        // Must follow the assignment of the words, because it copies them for the take that begins
        // at this position.
        hearing->noteTakeStart(start);
        const double trimmedSec = 5.7 + 0.3;
        Peer::openSession(*coordinator, {c.committed, trimmedSec - c.anchorBeforeEnd, c.stall, c.passInFlight});
        Peer::finalizeStreaming(*coordinator, std::move(take));
        pump();
        // Also protects the reads of decodes.front() below.
        ASSERT_EQ(hearing->count(Kind::detailed), 1);
        const double anchor = trimmedSec - c.anchorBeforeEnd;
        if (c.tail) {
            // For the first row the anchor is 6.0 - 1.9 = 4.1 s, so the decode should start at 0.1
            // s. That is close to the take's start, and the tolerance of 0.07 still keeps it apart
            // from a decode that starts at 0.
            EXPECT_NEAR(hearing->decodes.front().start, anchor - 3.0 - 1.0, 0.07) << "overlap and a second before";
            EXPECT_TRUE(log.contains("스트림 tail finalize: tail"));
        } else {
            EXPECT_NEAR(hearing->decodes.front().start, 0, 1e-9);
            EXPECT_TRUE(log.contains("스트림 최종 raw 전사("));
        }
        EXPECT_FALSE(Peer::hasSession(*coordinator));
    }
}

// A speculative run on other audio than the take's final is stopped, not left decoding beside
// the final's own decode; one on the same audio is reused without a decode.
TEST_F(CoordinatorStreamingTest, ASpeculativeRunOnOtherAudioIsStoppedAndOneOnTheSameAudioReused) {
    // The hand-over carries the trimmed sample count the run was made for. The final compares it
    // with its own count to decide whether the result still describes this audio.
    struct Case {
        const char* name;
        int countOffset;  // the run's trimmed count minus the final's
        int decodes;
        bool stopped;
        const char* line;
    };
    const Case cases[] = {
        {"same audio", 0, 0, false, "추측성 최종 적중(스트림 full) — 즉시 확정"},
        {"other audio", 640, 1, true, "추측성 최종 불일치(스트림: 발화 재개/트림 이동) → 일반 finalize"},
    };
    makeStreamingCoordinator([](Settings& s) { s.engineType = "whisper"; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        hearing->decodes.clear();
        hearing->words = spokenWords(firstWords(12), 0.2, 0.45);
        std::size_t start = 0;
        std::vector<float> take = recordedTake(voice, 5.7, start);
        hearing->noteTakeStart(start);
        // Has to produce the same count as the final's own trim. With other arguments the first
        // row would no longer match and would turn into the mismatch case.
        const std::size_t trimmed = AudioTrim::trimTrailingSilence(take, 40, 0.3, 1.5f, 0.005f).size();
        auto task = std::make_shared<Coordinator::SpecStreamTask>();
        // In the other row the task is left incomplete, which stands for a run that is still
        // decoding when the final rejects it.
        if (c.countOffset == 0) {
            Coordinator::SpecStreamResult result;
            result.kind = Coordinator::SpecStreamResult::Kind::full;
            result.text = "alpha bravo charlie";
            task->complete(result);
        }
        Peer::openSession(*coordinator, {"", 0, false, false});
        // An offset of 640 samples is 40 ms at 16 kHz, so even a small shift of the trimmed end
        // counts as other audio.
        Peer::finalizeStreaming(*coordinator, std::move(take),
                                Coordinator::SpecStreamHandOver{trimmed + static_cast<std::size_t>(c.countOffset), task});
        pump();
        EXPECT_TRUE(log.contains(c.line)) << log.text();
        EXPECT_EQ(hearing->count(Kind::detailed), c.decodes);
        // The decode count alone would not show this: the rejected run must also be told to stop,
        // while a reused one must not be marked stale.
        EXPECT_EQ(task->staleFlag()->load(), c.stopped) << "what the engine watches to stop the run";
        EXPECT_FALSE(Peer::hasSession(*coordinator));
    }
}

// The anchor at 5.0 s is about 1 s before the end of the trimmed take, so each row starts with a
// tail decode. What goes wrong with that first answer decides the log line, and the second decode
// is the whole take.
TEST_F(CoordinatorStreamingTest, AFailedTailFallsBackToTheWholeTakeAndAFailedWholeTakeToTheLongestHypothesis) {
    makeStreamingCoordinator([](Settings& s) { s.engineType = "whisper"; });
    struct Case {
        const char* name;
        std::vector<EngineResult<DetailedTranscript>> answers;
        int decodes;
        const char* line;
    };
    const EngineError crash{"Fake", 3, "decoder crashed"};
    // The second row's "golf hotel india" would join the committed text well, so its confidence
    // values alone cause the fall-back. In the last row both decodes fail and there is no
    // hypothesis to use, so the words already typed stay.
    const Case cases[] = {
        {"a tail without a seam", {DetailedTranscript{"quite unrelated words", {}}}, 2,
         "스트림 tail finalize 병합 실패 → 전체 finalize 폴백"},
        {"a ghost-like tail", {DetailedTranscript{"golf hotel india", TranscriptionConfidence{0.95f, -0.2f, 1}}}, 2,
         "스트림 tail finalize 신뢰도 미달(유령 의심) → 전체 finalize 폴백"},
        {"a failing tail", {crash}, 2, "스트림 tail finalize 전사 실패 → 전체 finalize 폴백: decoder crashed"},
        {"both failing", {crash, crash}, 2, "스트리밍 최종 전사 실패, 폴백 가설 없음 — 이미 입력분 유지: decoder crashed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        hearing->decodes.clear();
        // Replaces the script for this row. Where it holds one answer, the second decode finds it
        // empty and hears the words of the timeline.
        hearing->scriptedDetailed.assign(c.answers.begin(), c.answers.end());
        hearing->words = spokenWords(firstWords(12), 0.2, 0.45);
        std::size_t start = 0;
        std::vector<float> take = recordedTake(voice, 5.7, start);
        hearing->noteTakeStart(start);
        Peer::openSession(*coordinator, {"alpha bravo charlie delta echo foxtrot golf hotel", 5.0, false, false});
        Peer::finalizeStreaming(*coordinator, std::move(take));
        pump();
        EXPECT_EQ(hearing->count(Kind::detailed), c.decodes);
        EXPECT_TRUE(log.contains(c.line));
        EXPECT_FALSE(Peer::hasSession(*coordinator));
    }
}

// The pipeline must not wait forever for an engine that stays silent. Until the limit the take
// counts as in flight; afterwards it is settled from the passes, and the answer that comes at last
// must not settle it again.
TEST_F(CoordinatorStreamingTest, AFinalThatNeverAnswersEndsTheTakeAfterTheTimeOut) {
    LogCapture log;
    speakTakeWhileTheFinalIsHeld();
    ASSERT_FALSE(HasFatalFailure());
    const std::string typed = frontText();
    EXPECT_EQ(CoordinatorTestPeer::inFlight(*coordinator), 1);
    EXPECT_FALSE(coordinator->isPipelineIdle());
    // One second beyond the limit, so the timer is due whatever rounding applies; the pump then
    // lets the queued work run.
    advance(Coordinator::kFinalPassTimeoutSec + 1);
    pump();
    EXPECT_TRUE(log.contains("최종 전사 응답 없음(150s) — 발화 종료 처리"));
    // One pass had heard "foxtrot" without a second one to confirm it. The word was not typed
    // live, but the longest hypothesis contains it and so completes the text.
    EXPECT_EQ(frontText(), joined(hearing->words)) << "the longest hypothesis stands in for the final: " << typed;
    EXPECT_EQ(CoordinatorTestPeer::inFlight(*coordinator), 0);
    EXPECT_EQ(statuses.back(), AppStatus::idle);
    EXPECT_FALSE(Peer::hasSession(*coordinator));
    EXPECT_TRUE(log.contains("METRIC utt id=1 "));
    hearing->holdDetailed = false;
    while (hearing->releaseDetailed()) pump();
    EXPECT_EQ(frontText(), joined(hearing->words)) << "a late answer changes nothing";
    // Still one metric line: the late reply did not report the take a second time.
    EXPECT_EQ(log.count("METRIC utt id=1 "), 1);
}

TEST_F(CoordinatorStreamingTest, FourUncertainSeamsWidenTheNextWindowOnce) {
    LogCapture log;
    makeStreamingCoordinator([](Settings& s) { s.engineType = "whisper"; });
    hearing->words = spokenWords(kNato, 0.6, 0.4);
    // The words end at 11.0 s, so this stops near 7.0 s and leaves 4 s of speech for the failures
    // and the recovery.
    speakWords(-4.0);  // commits have moved the window past the take's start
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GT(Peer::window(*coordinator)->startTime, 0.05);
    for (int i = 0; i < 4; ++i) hearing->scriptedPasses.push_back(std::string("qx") + std::to_string(i));
    // Forty blocks are 2.56 s, time enough for the four failing passes and the widened one, and
    // still before the last word.
    speak(40);
    ASSERT_FALSE(HasFatalFailure());
    for (int n = 1; n <= 4; ++n) EXPECT_TRUE(log.contains("스트림 병합 보류#" + std::to_string(n) + ": seam 불확실"));
    EXPECT_EQ(log.count("스트림 창 확장(교착 탈출): 4회 연속 봉합 실패"), 1) << "widened once";
    EXPECT_TRUE(log.contains("캐치업 패스 시작(봉합 교착 조기)")) << "two failed seams and a second frozen";
    // Neither the failed joins nor the catch-up may leave the field different from what the
    // session believes it typed.
    EXPECT_EQ(frontText(), textBeforeTake + Peer::committed(*coordinator));
    speakWords();
    ASSERT_FALSE(HasFatalFailure());
    endTake();
    // The counters in the metric repeat the story of the log lines: four failed seams and one
    // widening.
    EXPECT_TRUE(log.contains("seamFail=4 seamTimeFix=0 reAnchor=1 "));
    EXPECT_FALSE(log.contains("스트림 tail finalize:")) << "a stall rules the tail out";
    EXPECT_EQ(frontText(), joined(hearing->words));
}

// All rows share the same start, words typed live, and differ in how the final turns out. The
// field, the history and the metric are checked together, because a row may retract its text and
// still keep it in the history, as the low-confidence and excluded-application rows do.
TEST_F(CoordinatorStreamingTest, EveryFinalOutcomeSettlesTheTypedWordsHistoryAndMetric) {
    struct Case {
        const char* name;
        const char* final;
        std::optional<TranscriptionConfidence> conf;
        bool agentConsumes;
        bool excludeMidTake;
        bool kept;              // the typed words stay (corrected into the final)
        const char* history;    // "" for none
        const char* metric;
    };
    // In the last row the passes are held from about 2.4 s. The last one answered had not covered
    // "delta", which ends at 2.2 s, so the longest hypothesis is "alpha bravo charlie".
    const Case cases[] = {
        {"dictation", "alpha bravo charlie delta echo foxtrot", std::nullopt, false, false, true,
         "alpha bravo charlie delta echo foxtrot", "filtered=0 command=- autoEnter=scheduled"},
        {"low confidence", "alpha bravo charlie delta echo foxtrot", TranscriptionConfidence{0.9f, -0.3f, 2}, false,
         false, false, "⚠️ alpha bravo charlie delta echo foxtrot", "committedChars=0 filtered=1 command=- autoEnter=none"},
        {"the agent takes it", "alpha bravo charlie delta echo foxtrot", std::nullopt, true, false, false, "",
         "filtered=0 command=agent autoEnter=none"},
        {"wake word and punctuation only", "hey computer.", std::nullopt, false, false, false, "",
         "filtered=0 command=consumed autoEnter=none"},
        {"wake word and no command", "hey computer fly me to the moon", std::nullopt, false, false, false, "",
         "filtered=0 command=unrecognized autoEnter=none"},
        {"an excluded application came to the front", "alpha bravo charlie delta echo foxtrot", std::nullopt, false,
         true, false, "alpha bravo charlie delta echo foxtrot", "committedChars=0 filtered=1 command=- autoEnter=none"},
        {"the final heard nothing: the longest hypothesis stands in", "", std::nullopt, false, false, true,
         "alpha bravo charlie", "filtered=0 command=- autoEnter=scheduled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        agent->consumes = c.agentConsumes;
        restartStreamingCoordinator([](Settings& s) { s.engineType = "whisper"; });
        const std::string before = frontText();
        // Taken before the take so that rows without a history entry can be checked by an
        // unchanged size, whatever earlier rows left there.
        const std::size_t historyBefore = coordinator->history().items().size();
        hearing->words = spokenWords(firstWords(6), 0.6, 0.4);
        hearing->hearsFinal(c.final);
        hearing->confidence = c.conf;
        speakWords(-0.6);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_FALSE(Peer::committed(*coordinator).empty());
        // The application is excluded after words have been typed into it, so the final has to
        // remove them and not merely refrain from typing.
        if (c.excludeMidTake) {
            coordinator->setExcludedApps({kFrontApp});
            pump();
        }
        hearing->holdPasses = true;  // the whole take is recognised again at its end
        speakWords();
        ASSERT_FALSE(HasFatalFailure());
        endTake();
        // *c.final is the terminating zero for an empty text, which selects the expected
        // hypothesis from the history column.
        const std::string corrected = *c.final ? c.final : c.history;  // an empty final: the longest hypothesis
        EXPECT_EQ(frontText(), before + (c.kept ? corrected : "")) << (c.kept ? "corrected" : "retracted");
        const auto items = coordinator->history().items();
        if (std::string(c.history).empty()) {
            EXPECT_EQ(items.size(), historyBefore);
        } else {
            ASSERT_FALSE(items.empty());
            EXPECT_EQ(items.front(), c.history);
        }
        // Each restart numbers its takes from 1 again, so the same id fits every row.
        const auto lines = log.linesStartingWith("METRIC utt id=1 ");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines.front().find(c.metric), std::string::npos) << lines.front();
        EXPECT_FALSE(Peer::hasSession(*coordinator));
        // Lets the held passes answer while this coordinator still exists; their replies hold a
        // reference to the queue they were asked to answer on.
        hearing->holdPasses = false;
        while (hearing->releasePass()) pump();
        agent->consumes = false;
    }
}

// Calls the early-commit step directly with made-up results, since the doubtful cases would be
// hard to time through speech. A held result must leave the committed text exactly as it was.
TEST_F(CoordinatorStreamingTest, EarlyCommitsHoldWhateverIsDoubtful) {
    const std::string longer = "alpha bravo charlie delta echo foxtrot golf hotel";
    struct Case {
        const char* name;
        const char* committed;
        bool tail;
        const char* resultCommitted;
        std::string text;
        std::optional<TranscriptionConfidence> conf;
        int holdTailWords;
        bool staleToken;
        const char* line;
        const char* after;  // the committed text afterwards
    };
    // The first two rows carry a text that is far enough ahead to be committed, so the old token
    // or the poor confidence is what stops it. In the sixth row just "delta" is new, 5 characters
    // against the 12 required. The seventh drops "golf hotel" from the end and keeps the blank
    // after "foxtrot".
    const Case cases[] = {
        {"an older run's token", "alpha bravo charlie", false, "", longer, std::nullopt, 0, true,
         "조기 부분 확정 폐기: 발화 재개/종료·세대 변경(추측 무효)", "alpha bravo charlie"},
        {"a ghost-like full result", "alpha bravo charlie", false, "", longer, TranscriptionConfidence{0.9f, -0.2f, 2},
         0, false, "조기 부분 확정 보류: full 신뢰도 미달(유령 의심)", "alpha bravo charlie"},
        {"a tail computed on other committed text", "alpha bravo charlie", true, "alpha bravo", "charlie delta echo",
         std::nullopt, 0, false, "조기 부분 확정 보류: tail 병합 실패/커밋 변경", "alpha bravo charlie"},
        {"nothing left after the held-back words", "", false, "", "alpha bravo", std::nullopt, 2, false,
         "조기 부분 확정 보류: 끝 어절 보류 후 잔여 없음", ""},
        {"a first text that starts with the wake word", "", false, "", "hey computer open the notes app please",
         std::nullopt, 0, false, "조기 부분 확정 보류: 문두 웨이크워드(명령 후보)", ""},
        {"the passes keep up", "alpha bravo charlie", false, "", "alpha bravo charlie delta", std::nullopt, 0, false,
         "조기 부분 확정 미발동(정상 흐름): 잔량 5kept < 12, seam보류 무", "alpha bravo charlie"},
        {"a catch-up far ahead, its last two words held", "alpha bravo charlie", false, "", longer, std::nullopt, 2,
         false, "조기 부분 확정: +", "alpha bravo charlie delta echo foxtrot "},
        {"a speculative tail joined at its seam", "alpha bravo charlie", true, "alpha bravo charlie",
         "bravo charlie delta echo foxtrot golf hotel", std::nullopt, 0, false, "조기 부분 확정: +",
         "alpha bravo charlie delta echo foxtrot golf hotel"},
    };
    makeStreamingCoordinator([](Settings& s) { s.engineType = "whisper"; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // Opens a new session for each row, so a commit made in one row cannot serve as the
        // starting text of the next.
        Peer::openSession(*coordinator, {c.committed, 4.0, false, false});
        Peer::earlyCommit(*coordinator, c.tail, c.resultCommitted, c.text, c.conf, c.holdTailWords, c.staleToken);
        pump();
        EXPECT_TRUE(log.contains(c.line));
        // Checked for held rows too, because a log line that says "held" would not prove that
        // nothing was committed.
        EXPECT_EQ(Peer::committed(*coordinator), c.after);
    }
}

}  // namespace
}  // namespace qor
