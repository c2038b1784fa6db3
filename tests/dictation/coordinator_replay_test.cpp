// Replays users against the real coordinator: the scripted recogniser hears words by audio
// position, and the users resume quickly, switch applications, or say their phrases in another
// case. Each test is one class of fault, with its cases in a table.
#include "coordinator_replay_support.h"

#include "platform/desktop/pasteboard.h"
#include "platform/notifications/simulated_notification_center.h"
#include "settings/ui_strings.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

using testing::LogCapture;
using testing::RecogniserQuirks;
using testing::ScriptedRecogniser;
using testing::ScriptedWord;
using testing::scriptedWords;

// Drives the coordinator with simulated speech and checks what lands in a simulated desktop field.
// Each case drops the old coordinator, empties the field, installs a new recogniser and only then
// builds the next coordinator, so nothing heard in one row can be typed in the next. The test then
// scripts the words, speaks a take, ends it and settles before it compares the field, the history,
// the log or the notifications. The desktop outlives the cases, so whatever it accumulates has to
// be counted as a difference. The seam fixture further down reuses these helpers but steers its
// pauses by the length of the open take.
class CoordinatorReplayTest : public testing::ReplayTest {
protected:
    // The joiner goes in only once there is text, so the result never starts with one: "see",
    // "you", "there." gives "see you there.". Pass an empty joiner for a language written without
    // blanks.
    static std::string said(const std::vector<ScriptedWord>& words, const std::string& joiner = " ") {
        std::string text;
        for (const ScriptedWord& w : words) text += (text.empty() ? "" : joiner) + w.said;
        return text;
    }
    // Matches a whole history item, not part of one, so two takes stored as one joined entry would
    // not satisfy a check for either of them.
    bool historyHas(const std::string& text) {
        const auto items = coordinator->history().items();
        return std::find(items.begin(), items.end(), text) != items.end();
    }
};

TEST_F(CoordinatorReplayTest, ATakeThatOpensBeforeThePreviousFinalLandsTypesAfterThatFinal) {
    struct Case {
        const char* name;
        // Shorter than the row's finalDelaySec in every case, so the new speech starts while the
        // first take's final is still outstanding.
        double resumeSec;  // quiet between the detector's end of the first take and new speech
        double finalDelaySec;
        // Taken from the end of the vocabulary, so it must not exceed the 30 words listed there.
        int words;
    };
    const Case cases[] = {
        {"resumes after 0.1 s, slow engine", 0.1, 2.5, 14},
        {"resumes after 0.3 s, long take", 0.3, 2.0, 30},
        {"resumes after 0.6 s", 0.6, 1.5, 10},
    };
    const std::vector<std::string> vocabulary = {"we",    "land",  "at",    "nine",  "then", "take", "the",
                                                 "train", "north", "past",  "the",   "lake", "and",  "meet",
                                                 "the",   "team",  "near",  "an",    "old",  "mill", "by",
                                                 "noon",  "after", "lunch", "we",    "fly",  "home", "from",
                                                 "an",    "airport."};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        coordinator.reset();
        desktop.setText(kFrontApp, "");
        recogniser = std::make_shared<ScriptedRecogniser>();
        recogniser->quirks.finalDelaySec = c.finalDelaySec;
        makeReplayCoordinator();
        LogCapture log;
        // Returns from earlier rows are still in the desktop's list, so only the growth since this
        // point belongs to the row.
        const std::size_t returnsBefore = desktop.submits(kFrontApp).size();
        // Counting back from the end makes every first take close with "airport.", whatever its
        // length: 14 words start at "near", 10 words at "by", and 30 use the whole list.
        std::vector<std::string> first(vocabulary.end() - c.words, vocabulary.end());
        recogniser->words = scriptedWords(first);
        // Kept now, because the recogniser's words are replaced by the second take's before the
        // field is compared.
        const std::string firstFinal = said(recogniser->words);
        speakTake();
        endTake();
        // Guards the premise of the test: if the first final were already in the field here, the
        // second take would not overlap it and the row would prove nothing.
        ASSERT_NE(typedIn(kFrontApp), firstFinal) << "the first take's end waits for its final";
        pauseFor(c.resumeSec);
        recogniser->words = scriptedWords({"see", "you", "there."});
        speakTake();
        endTake();
        settle();
        // Checks order and spacing together: the second take must follow the complete first final,
        // with exactly one blank between them.
        EXPECT_EQ(typedIn(kFrontApp), firstFinal + " see you there.");
        EXPECT_TRUE(historyHas(firstFinal));
        // The two takes must be separate history entries even though their text runs together in
        // the field.
        EXPECT_TRUE(historyHas("see you there."));
        EXPECT_EQ(log.count("METRIC utt id="), 2) << "each take has its METRIC line";
        EXPECT_LE(desktop.submits(kFrontApp).size() - returnsBefore, 1u) << "at most the second take's Return";
    }
}

// The takes of a row share one coordinator, so whether it is listening carries over from one take
// to the next. The saved phrases are lower case while the heard ones are capitalised.
TEST_F(CoordinatorReplayTest, CallAndStopPhrasesMatchWhateverTheirCase) {
    struct Take {
        const char* heard;
        // The whole field, not just what this take added. In the English row it stays "Send the
        // report." after the stop phrase, and again after a sentence without the call phrase,
        // which shows that stopping outlasts the take that asked for it.
        const char* typedAfter;  // the field after the take
    };
    struct Case {
        const char* name;
        const char* language;
        const char* callWord;
        const char* stopWord;
        std::vector<Take> takes;
    };
    const Case cases[] = {
        {"english, capital at the start",
         "en",
         "okay listen",
         "okay stop",
         {{"Okay listen, send the report.", "Send the report."},
          {"Okay stop. The salary figures are private.", "Send the report."},
          {"The salary figures are private.", "Send the report."}}},
        {"german, saved in lower case",
         "de",
         "hallo computer",
         "computer stopp",
         {{"Hallo Computer, los geht's.", "Los geht's."}, {"Computer Stopp.", "Los geht's."}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        coordinator.reset();
        desktop.setText(kFrontApp, "");
        recogniser = std::make_shared<ScriptedRecogniser>();
        makeReplayCoordinator([&](Settings& s) {
            s.language = c.language;
            s.inputTrigger = "callword";
            s.callWord = c.callWord;
            s.callStopWord = c.stopWord;
        });
        for (const Take& take : c.takes) {
            SCOPED_TRACE(take.heard);
            const std::string heard = take.heard;
            // The text is captured by value, so the function does not depend on this iteration's
            // local string.
            recogniser->finalText = [heard](const ScriptedRecogniser::Decode&) { return heard; };
            // These four words only give the take something to hear while it is spoken; the final
            // comes from finalText, so none of them may show up in the field.
            recogniser->words = scriptedWords({"a", "b", "c", "d"});
            speakTake();
            endTake();
            settle();
            EXPECT_EQ(typedIn(kFrontApp), take.typedAfter);
        }
    }
}

TEST_F(CoordinatorReplayTest, SpeechThatGoesOnPastTheLengthCapIsHeardToTheEnd) {
    // An ordinary voice talks for 150 s, one word a second (on the stream's clock), straight
    // on or with a short pause after the detector's 120 s cut.
    struct Case {
        const char* name;
        double pauseSec;
        const char* word;  // each case says other words, so no repetition filter takes them
        // Rows that leave this out keep realtime typing off; only the last row turns it on.
        bool streams = false;
    };
    const Case cases[] = {{"straight on", 0, "a"},
                          {"a 0.5 s pause", 0.5, "b"},
                          {"a 1.0 s pause", 1.0, "c"},
                          {"straight on, typed while spoken", 0, "d", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        coordinator.reset();
        desktop.setText(kFrontApp, "");
        recogniser = std::make_shared<ScriptedRecogniser>();
        makeReplayCoordinator([&](Settings& s) { s.realtimeTyping = c.streams; });
        LogCapture log;
        // Word times are on the stream's clock, so they have to start from where the voice already
        // is. The extra 0.3 s is a lead-in before the first word.
        const double from = static_cast<double>(voice.position()) / Coordinator::kSampleRate + 0.3;
        std::vector<std::string> numbers;
        // The number makes each word unique, so a lost or doubled word can be named: the first row
        // says "a0" to "a149".
        for (int i = 0; i < 150; ++i) numbers.push_back(c.word + std::to_string(i));
        recogniser->words = scriptedWords(std::vector<std::string>(numbers.begin(), numbers.begin() + 121), from, 1.0);
        // The first 121 words last one second each and end at from + 121, so the word numbered 121
        // starts there, or later by the pause. The pause has to be in the script as well as in the
        // audio, or the words would drift from the sound.
        const double resume = from + 121.0 + c.pauseSec;
        for (ScriptedWord& w : scriptedWords(std::vector<std::string>(numbers.begin() + 121, numbers.end()), resume, 1.0)) {
            recogniser->words.push_back(w);
        }
        recogniser->wordsOnStreamClock = true;
        // 0.3 s of lead-in plus 121 words of one second. This passes the 120 s cut, so the pause,
        // if there is one, comes after it.
        for (int i = 0; i < blocksIn(121.3); ++i) block(testing::PositionSignal::kSoftSpeech);
        pauseFor(c.pauseSec);
        // The remaining 29 words of one second each, and 0.2 s more so the last one is not
        // clipped.
        for (int i = 0; i < blocksIn(29.2); ++i) block(testing::PositionSignal::kSoftSpeech);
        endTake();
        settle();
        // One start for the take that is cut and one for the speech after it. A single start would
        // mean the rest was never picked up.
        EXPECT_EQ(log.count("VAD 발화 시작"), 2) << "the speech after the cut opens a take";
        const std::string typed = typedIn(kFrontApp);
        // Only the word the cut falls in may be split between the takes; every other word is
        // typed exactly once.
        const auto typedOnce = [&typed](const std::string& word) {
            int found = 0;
            // Searching on from at + 1 finds later copies too, so a word typed twice counts as two
            // and fails just as a missing one does.
            for (std::size_t at = typed.find(word); at != std::string::npos; at = typed.find(word, at + 1)) {
                const std::size_t next = at + word.size();
                // A digit right after the match means a longer number: looking for "a1" also hits
                // "a12", which must not count as "a1".
                if (next == typed.size() || !std::isdigit(static_cast<unsigned char>(typed[next]))) ++found;
            }
            return found == 1;
        };
        // Holds words typed twice as well as words not typed at all, since both fail typedOnce.
        std::vector<std::string> missing;
        for (const std::string& word : numbers) {
            if (!typedOnce(word)) missing.push_back(word);
        }
        EXPECT_LE(missing.size(), 1u) << ::testing::PrintToString(missing);
        // The one word allowed to go wrong must not be the last, or a take that lost its ending
        // could still pass.
        EXPECT_TRUE(typedOnce(numbers.back())) << "the last 30 s are heard";
    }
}

TEST_F(CoordinatorReplayTest, ATakeNeverTypesIntoAnApplicationThatCameToTheFrontAfterItStarted) {
    struct Case {
        const char* name;
        const char* finalHeard;  // nullptr: the words as said
        bool expectsCommand;
        // True moves the switch to after the words are all typed, so only the Return is left to go
        // astray.
        bool switchesAfterTheFinal;  // between the final and its Return
    };
    const Case cases[] = {
        {"the rest of a dictation", nullptr, false, false},
        {"a command heard after the words were typed", "hey computer, volume up", true, false},
        {"the Return of a finished dictation", nullptr, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        coordinator.reset();
        commands.clear();
        platform::SimulatedNotificationCenter notifications;
        platform::NotificationCenter::install(&notifications);
        // Declared after the notification center, so it is destroyed first and the global pointer
        // is cleared while the center still exists. Being a destructor, it also runs when a row
        // leaves by continue or by a failed ASSERT.
        struct Uninstall {
            ~Uninstall() { platform::NotificationCenter::install(nullptr); }
        } uninstall;
        desktop.setText(kFrontApp, "");
        desktop.launch(kOtherApp, false);
        // Text the user already had there, so a stray character or a deletion would both show.
        desktop.setText(kOtherApp, "notes I keep");
        // The front application must be the active one before the take starts, since that is the
        // one the take belongs to.
        desktop.activateBundle(kFrontApp);
        recogniser = std::make_shared<ScriptedRecogniser>();
        makeReplayCoordinator();
        if (c.finalHeard) {
            const std::string heard = c.finalHeard;
            recogniser->finalText = [heard](const ScriptedRecogniser::Decode&) { return heard; };
        }
        LogCapture log;
        recogniser->words = scriptedWords({"please", "book", "a", "table", "for", "four", "people", "tonight."});
        speakTake();
        // The switch has to interrupt a take that has already typed something; with an empty field
        // there would be no words to keep and no rest to save.
        ASSERT_FALSE(typedIn(kFrontApp).empty()) << "words were typed while spoken";
        const std::string final = said(recogniser->words);
        if (c.switchesAfterTheFinal) {
            endTake();
            // Every word is in place before the switch, so whatever settle still brings can only
            // be what follows the text.
            ASSERT_EQ(typedIn(kFrontApp), final);
            desktop.activateBundle(kOtherApp);
            settle();
            EXPECT_TRUE(desktop.submits(kOtherApp).empty()) << "the Return stays with the take";
            EXPECT_EQ(typedIn(kOtherApp), "notes I keep");
            EXPECT_TRUE(log.contains("event=skipped reason=app-changed app=" + std::string(kOtherApp)));
            continue;
        }
        pauseFor(0.2);
        // Read before the switch, as the measure for both later checks: the field must stay
        // exactly like this, and the clipboard must continue from it.
        const std::string typedBefore = typedIn(kFrontApp);
        desktop.activateBundle(kOtherApp);  // the user clicks into another application
        endTake();
        settle();
        EXPECT_EQ(typedIn(kOtherApp), "notes I keep") << "no key event of the take reaches it";
        EXPECT_TRUE(desktop.submits(kOtherApp).empty()) << "nor its Return";
        EXPECT_EQ(typedIn(kFrontApp), typedBefore) << "the take's application keeps what it got";
        if (c.expectsCommand) {
            // The words cannot be taken back from a field the user left, and the command would
            // act where the user now is: it does not run, and the user is told what was heard.
            EXPECT_TRUE(commands.empty());
            const auto told = notifications.deliveredNotifications();
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0].content.title, UIStrings::t(LKey::commandNotRunFmt, std::string(c.finalHeard)));
            continue;
        }
        EXPECT_TRUE(historyHas(final));
        const std::optional<std::string> clip = desktop.pasteboard().stringForType();
        ASSERT_TRUE(clip.has_value());
        // The clipboard holds only what was not typed, including the blank at the join. Had
        // "please book a" been typed, it would have to hold " table for four people tonight.".
        EXPECT_EQ(typedBefore + *clip, final) << "the rest is on the clipboard";
        EXPECT_EQ(log.count("타이핑 대상 앱 변경("), 1);
        EXPECT_EQ(log.count("타이핑 대상 앱 이탈 — 입력 못 한"), 1);
        const auto told = notifications.deliveredNotifications();
        // Exactly one notification, although the log has a line for the change of application and
        // another for the words that could not be typed.
        ASSERT_EQ(told.size(), 1u) << "the user is told once";
        EXPECT_EQ(told[0].content.title, UIStrings::t(LKey::typingTargetChanged));
    }
}

// The live passes hear "A computer," and type it as dictation; only the final hears "Hey
// computer,". The coordinator must then take back what it typed and run the command once.
TEST_F(CoordinatorReplayTest, ACommandWhoseWakeWordTheLivePassesMissedRuns) {
    struct Case {
        const char* name;
        const char* language;
        const char* engine;
        std::vector<std::string> live;  // what the passes hear
        std::string final;              // what the whole-take recognition hears
        const char* command;
    };
    const Case cases[] = {
        {"english", "en", "whisper", {"A", "computer,", "volume", "up."}, "Hey computer, volume up.", "volume.up"},
        {"korean", "ko", "whisper", {"해이", "컴퓨터", "볼륨", "올려"}, "헤이 컴퓨터 볼륨 올려", "volume.up"},
        {"forced prefix", "en", "qwen3", {"A", "computer,", "volume", "up."}, "Hey computer, volume up.", "volume.up"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        coordinator.reset();
        commands.clear();
        desktop.setText(kFrontApp, "");
        recogniser = std::make_shared<ScriptedRecogniser>();
        makeReplayCoordinator([&](Settings& s) {
            s.language = c.language;
            s.engineType = c.engine;
        });
        LogCapture log;
        const std::string final = c.final;
        recogniser->words = scriptedWords(c.live, 0.6, 0.5);
        // Only a decode from the start of the take hears the command. One that starts later gets
        // an empty text, so the wake word can come from nothing but the whole-take recognition.
        recogniser->finalText = [final](const ScriptedRecogniser::Decode& d) {
            return d.start <= 0 ? final : std::string();
        };
        speakTake();
        pauseFor(0.4);  // the pause types the held-back words
        // Without typed words the empty field checked at the end would not show that anything was
        // retracted.
        ASSERT_FALSE(typedIn(kFrontApp).empty()) << "the misheard words were typed while spoken";
        endTake();
        settle();
        EXPECT_EQ(typedIn(kFrontApp), "") << "the typed words are retracted";
        // Compares the whole list, so a command run twice fails as surely as one that did not run.
        EXPECT_EQ(commands, (std::vector<std::string>{c.command}));
        EXPECT_EQ(log.count("명령 실행: " + std::string(c.command)), 1);
    }
}

}  // namespace
}  // namespace qor

namespace qor {
namespace {

/// A user's take as segments of words, each followed by a pause (the last by the take's end).
struct SpokenSegment {
    std::vector<ScriptedWord> words;
    double pauseSec = 0;
};

struct SeamCase {
    const char* name;
    const char* language;
    std::vector<ScriptedWord> words;  // the whole take, times from its start
    // In ascending order: play moves through them with one index and does not go back.
    std::vector<double> pausesAt;     // seconds of the take after which the user pauses 0.4 s
    RecogniserQuirks quirks;
    // The field must equal one of these entirely; a mix of two readings fails.
    std::vector<std::string> expected;  // the field after the take: the final, or with a word the live passes typed
};

ScriptedWord w(const char* said, double start, double end, const char* live = "", const char* nearEnd = "") {
    return ScriptedWord{said, start, end, live, nearEnd};
}

class CoordinatorReplaySeamTest : public CoordinatorReplayTest {
protected:
    // Plays one script as a single take. The script's times count from the start of the take and a
    // pause does not shift them: a pause at 3.25 s uses up about 0.4 s of the same clock, and the
    // words placed there keep their times.
    void play(const SeamCase& c) {
        coordinator.reset();
        desktop.setText(kFrontApp, "");
        recogniser = std::make_shared<ScriptedRecogniser>();
        // Japanese words are joined without blanks, as the expected fields are written.
        recogniser->joiner = std::string(c.language) == "ja" ? "" : " ";
        recogniser->quirks = c.quirks;
        makeReplayCoordinator([&](Settings& s) {
            s.language = c.language;
            s.autoEnterDelay = -1;
        });
        recogniser->words = c.words;
        // 0.192 s of speech come first, so the loop below measures a take that is already under
        // way.
        speakFor(3 * 0.064);
        // Speak, pausing where the script says; the pauses are quiet audio inside the take.
        std::size_t nextPause = 0;
        // Goes 0.2 s past the last word, so a script ending at 3.7 s is spoken to about 3.9 s. The
        // script must have at least one word.
        const double end = c.words.back().end + 0.2;
        while (takeSeconds() < end) {
            if (nextPause < c.pausesAt.size() && takeSeconds() >= c.pausesAt[nextPause]) {
                pauseFor(0.4);
                ++nextPause;
                // Goes back to the loop's test, because the pause itself has lengthened the take
                // and may have reached the end or the next pause.
                continue;
            }
            block(testing::PositionSignal::kSpeech);
        }
        endTake();
        settle();
    }
    // Reads the length of the take's audio rather than the stream's position, so quiet before the
    // take does not count and the script's times hold in every case.
    double takeSeconds() const {
        return static_cast<double>(CoordinatorTestPeer::takeSize(*coordinator)) / Coordinator::kSampleRate;
    }
};

// The phrases of the seam and final reports (a short seam inside a revised word, a repeated
// phrase, a final's words after a revised one, a window-final mark, a longer stale hypothesis),
// spoken to the coordinator with a recogniser that revises near the window's end.
const std::vector<SeamCase>& seamCases() {
    // Built on the first call and kept, so the reference returned stays valid. In the first row
    // "noon" ends at 2.8 + 0.4 = 3.2 s and the pause comes at 3.25 s; a pass ending there is well
    // within the 0.5 s reach and hears "new", while the final, ending near 3.9 s, hears "noon".
    // Both readings are accepted, but not "new" and "noon" together.
    static const std::vector<SeamCase> cases = {
        {"a short seam inside a revised word (\"new\" of \"noon\")",
         "en",
         {w("Please", 0.6, 1.0), w("renew", 1.0, 1.4), w("the", 1.4, 1.7), w("contract", 1.7, 2.2),
          w("for", 2.2, 2.5), w("the", 2.5, 2.8), w("noon", 2.8, 3.2, "", "new"), w("meeting.", 3.2, 3.7)},
         {3.25},
         RecogniserQuirks{.revisionReachSec = 0.5},
         {"Please renew the contract for the noon meeting.", "Please renew the contract for the new meeting."}},
        {"a repeated phrase the timing places (\"thank you, thank you\")",
         "en",
         {w("questions", 0.6, 1.1), w("from", 1.1, 1.4), w("everyone", 1.4, 1.9), w("here.", 1.9, 2.3),
          w("thank", 2.3, 2.6), w("you,", 2.6, 2.9), w("thank", 2.9, 3.2), w("you", 3.2, 3.5),
          w("very", 3.5, 3.8), w("much.", 3.8, 4.2)},
         {2.95},
         RecogniserQuirks{},
         {"questions from everyone here. thank you, thank you very much."}},
        {"the final's new words after a revised one (\"their\" → \"there delayed.\")",
         "en",
         {w("the", 0.6, 0.9), w("train", 0.9, 1.3), w("is", 1.3, 1.5), w("fine,", 1.5, 1.9),
          w("there", 1.9, 2.3, "their"), w("delayed.", 2.5, 3.1, "", "")},
         {2.35},
         RecogniserQuirks{},
         {"the train is fine, their delayed.", "the train is fine, there delayed."}},
        {"a window-final mark the next words do not confirm (\"moved. before\")",
         "en",
         {w("we", 0.6, 0.9), w("have", 0.9, 1.2), w("moved", 1.2, 1.6, "", "moved."), w("before", 2.1, 2.5),
          w("noon.", 2.5, 2.9)},
         {1.65},
         RecogniserQuirks{.revisionReachSec = 0.6},
         {"we have moved before noon."}},
        {"a stale hypothesis longer than the final (\"少し\" / \"すこし\")",
         "ja",
         {w("明日は", 0.6, 1.1), w("会議が", 1.1, 1.6), w("もう", 1.6, 1.9), w("少し。", 1.9, 2.4, "", "すこし。")},
         {},
         RecogniserQuirks{.revisionReachSec = 0.3},
         {"明日は会議がもう少し。", "明日は会議がもうすこし。"}},
    };
    return cases;
}

TEST_F(CoordinatorReplaySeamTest, TheReportedPhrasesTypeEachWordOnce) {
    for (const SeamCase& c : seamCases()) {
        SCOPED_TRACE(c.name);
        play(c);
        const std::string typed = typedIn(kFrontApp);
        // A find that reaches the end means no accepted field matched; the typed text is printed,
        // since the row's name alone would not show what went wrong.
        EXPECT_NE(std::find(c.expected.begin(), c.expected.end(), typed), c.expected.end()) << typed;
    }
}

}  // namespace
}  // namespace qor
