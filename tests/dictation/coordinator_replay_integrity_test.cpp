// Replays of the ways a streamed take could lose, double or erase text, through the real
// coordinator: a final that never answers, a command after the user typed on, takes back to
// back in one field, repeated words, speech across the length cap's cut. Each test is one
// fault, its cases in a table.
#include "coordinator_replay_support.h"

#include "platform/desktop/key_event_monitors.h"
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

// Every test here drives a coordinator built by `restart`, once per table case. The desktop and
// the two doubles below outlive those restarts, so cases set the desktop state they need and count
// notifications and Returns from a baseline.
class CoordinatorReplayIntegrityTest : public testing::ReplayTest {
protected:
    CoordinatorReplayIntegrityTest() {
        // Both calls hand over the address of a member. The members are constructed before this
        // body runs, so the pointers are valid for the coordinators a test creates later.
        platform::KeyEventMonitors::install(&keys);
        platform::NotificationCenter::install(&notifications);
    }
    ~CoordinatorReplayIntegrityTest() override {
        // The order matters: the coordinator is stopped and destroyed, with a pump after each step
        // for work it left queued, while both doubles are still installed. The doubles are
        // uninstalled last, before the members they point to are destroyed.
        if (coordinator) coordinator->stop();
        pump();
        coordinator.reset();
        pump();
        platform::NotificationCenter::install(nullptr);
        platform::KeyEventMonitors::install(nullptr);
    }
    /// The user types `text` into the front field: the system-wide monitor sees the keys.
    void userTypes(const std::string& text) {
        // The key event goes first and the text follows, as with a real key press. Setting the
        // text alone is a different situation, which the tests call written without a key.
        keys.deliverToOtherApplication({platform::MonitoredKeyEvent::Kind::keyDown, 0, 0, false});
        desktop.setText(kFrontApp, typedIn(kFrontApp) + text);
    }

    static std::string said(const std::vector<ScriptedWord>& words, const std::string& joiner = " ") {
        std::string text;
        for (const ScriptedWord& w : words) text += (text.empty() ? "" : joiner) + w.said;
        return text;
    }
    static bool endsWith(const std::string& text, const std::string& end) {
        // The size check must come first: with a longer `end` the unsigned subtraction would wrap
        // and `compare` would throw.
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    }
    platform::SimulatedKeyEventMonitors keys;
    platform::SimulatedNotificationCenter notifications;
    // Matches a whole history item, not a part of one, so a take whose text was merged into its
    // neighbour's does not count.
    bool historyHas(const std::string& text) {
        const auto items = coordinator->history().items();
        return std::find(items.begin(), items.end(), text) != items.end();
    }
    /// A fresh coordinator on a fresh recogniser and an empty field.
    void restart(const std::function<void(Settings&)>& change = {}) {
        // The old coordinator goes before the field is cleared and the recogniser replaced, so it
        // cannot type into the next case's field.
        coordinator.reset();
        commands.clear();
        desktop.setText(kFrontApp, "");
        recogniser = std::make_shared<ScriptedRecogniser>();
        makeReplayCoordinator([&](Settings& s) {
            // Set before `change` runs, so a case can override it, as the automatic Return case
            // does with 0.2. An empty `change` is skipped because calling an empty std::function
            // throws.
            s.autoEnterDelay = -1;
            if (change) change(s);
        });
    }
};

TEST_F(CoordinatorReplayIntegrityTest, ATakeHeldBehindAFinalThatNeverAnswersIsTypedAtItsTimeOut) {
    // The first take's live words are its best hypothesis, which stands in for the final.
    struct Case {
        const char* name;
        double resumeSec;
    };
    const Case cases[] = {
        {"resumes at once", 0.1},
        {"resumes after 0.5 s", 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        LogCapture log;
        recogniser->words = scriptedWords({"the", "plan", "is", "ready", "for", "review", "today."});
        // Far beyond the 150 s named in the log line checked below, so the time-out is what ends
        // the wait.
        recogniser->quirks.finalDelaySec = 10000;  // the first take's final never comes
        speakTake();
        endTake();
        pauseFor(c.resumeSec);
        recogniser->words = scriptedWords({"see", "you", "there."});
        // Fresh quirks let the second take's final answer promptly. With the delay left in place,
        // the second take would wait on its own final too, and the test could not tell whose wait
        // held it back.
        recogniser->quirks = RecogniserQuirks{};
        speakTake();
        endTake();
        // Two seconds are far short of the 150 s time-out, so the second take's absence from the
        // field shows that it is being held, not that it was lost.
        pauseFor(2.0);
        ASSERT_EQ(typedIn(kFrontApp).find("see you"), std::string::npos) << "the second take waits for the first";
        settle();
        const std::string typed = typedIn(kFrontApp);
        EXPECT_TRUE(log.contains("최종 전사 응답 없음(150s)"));
        // Looks for the words up to "review" only; the end of the first take is covered by the
        // next check, through its full stop.
        EXPECT_NE(typed.find("the plan is ready for review"), std::string::npos) << typed;
        // The leading ". " requires the first take to be closed with its full stop and set apart
        // by one blank before the second take follows.
        EXPECT_TRUE(endsWith(typed, ". see you there.")) << typed;
        EXPECT_TRUE(historyHas("see you there."));
    }
}

TEST_F(CoordinatorReplayIntegrityTest, ACommandHeardAfterTheWordsWereTypedNeverErasesWhatCameAfterThem) {
    // What happens between the live typing and the final. The last two change the field or its
    // caret while the key monitor sees nothing, so only reading the field can reveal them.
    enum class Then { nothing, userTypes, otherApplicationAndBack, textWrittenWithoutAKey, caretMovedWithoutAKey };
    struct Case {
        const char* name;
        Then then;
        bool fieldReadable;
        const char* field;  // after the take
        bool runs;
    };
    const Case cases[] = {
        {"nothing else reached the field: the words go, the command runs", Then::nothing, true, "", true},
        {"the user typed on after the take", Then::userTypes, true, "A computer, volume up and more", false},
        {"the user went to another application and back", Then::otherApplicationAndBack, true,
         "A computer, volume up", false},
        {"the field's text was written on without a key", Then::textWrittenWithoutAKey, true,
         "A computer, volume up and more", false},
        {"the caret was moved without a key", Then::caretMovedWithoutAKey, true, "A computer, volume up", false},
        {"the field cannot be read and nothing else reached it", Then::nothing, false, "", true},
    };
    desktop.launch(kOtherApp, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop.setFocusedTextReadable(c.fieldReadable);
        desktop.activateBundle(kFrontApp);
        restart();
        // The notification centre is not emptied between cases, so the check below counts from
        // here.
        const std::size_t toldBefore = notifications.deliveredNotifications().size();
        LogCapture log;
        recogniser->words = scriptedWords({"A", "computer,", "volume", "up."}, 0.6, 0.5);
        // Only a decode from the start of the take hears the command; one that starts later hears
        // nothing. The passes hear "A computer", so the command becomes known with the final, when
        // its words already stand in the field as text.
        recogniser->finalText = [](const ScriptedRecogniser::Decode& d) {
            return d.start <= 0 ? std::string("Hey computer, volume up.") : std::string();
        };
        speakTake(1.0);
        pauseFor(0.4);  // the pause types the held-back words
        // Without this the case could pass for the wrong reason: the words must be in the field
        // before anything else reaches it. The full stop of "up." is not typed yet.
        ASSERT_EQ(typedIn(kFrontApp), "A computer, volume up");
        // Runs before `endTake`, so the other input falls after the typed words and before the
        // final that turns them into a command.
        switch (c.then) {
            case Then::nothing: break;
            case Then::userTypes: userTypes(" and more"); break;
            case Then::otherApplicationAndBack:
                desktop.activateBundle(kOtherApp);
                // Pumping after each switch lets the departure be handled before the return. The
                // field looks just as before, so the switch itself is the only sign that the typed
                // words may no longer be the last input.
                pump();
                desktop.activateBundle(kFrontApp);
                pump();
                break;
            case Then::textWrittenWithoutAKey: desktop.setText(kFrontApp, "A computer, volume up and more"); break;
            // The text is the same as typed; only the caret differs, at offset 2, after "A ".
            // Erasing backwards from there would not remove the typed words.
            case Then::caretMovedWithoutAKey: desktop.setText(kFrontApp, "A computer, volume up", 2); break;
        }
        endTake();
        settle();
        EXPECT_EQ(typedIn(kFrontApp), c.field);
        EXPECT_EQ(commands, c.runs ? std::vector<std::string>{"volume.up"} : std::vector<std::string>{});
        const auto told = notifications.deliveredNotifications();
        // The notification and the log line belong to a withheld command; a case whose command ran
        // has nothing more to check.
        if (c.runs) continue;
        ASSERT_EQ(told.size(), toldBefore + 1) << "the user is told once";
        // The title quotes the command as the final heard it, "Hey computer", not the "A computer"
        // left in the field.
        EXPECT_EQ(told.back().content.title, UIStrings::t(LKey::commandNotRunFmt, std::string("Hey computer, volume up.")));
        EXPECT_EQ(log.count("스트림 최종 명령 보류: 발화 뒤 다른 입력"), 1);
    }
}

// A click or a middle-click paste reaches the field without a key: where the field cannot be
// read, only the pointer's press tells the take that its words may not be the field's end, for a
// command's final as for a final the confidence rule drops.
TEST_F(CoordinatorReplayIntegrityTest, AClickOrAMiddleClickPasteAfterTheTakeKeepsTheFieldAndTheCommandFromRunning) {
    struct Case {
        const char* name;
        std::vector<std::string> live;  // what the passes hear (and type)
        const char* final;              // what the whole-take recognition hears
        bool lowConfidence;             // the final's confidence is below the rule's
        int button;
        std::size_t caret;  // where the press puts the caret, in UTF-16 units
        const char* pasted;
        const char* field;  // after the take
    };
    const std::vector<std::string> command = {"A", "computer"};
    const char* const heyComputer = "Hey computer, volume up.";
    // "Keep this line. " is 16 units and "A computer" 10, so caret 26 is the end of the field and
    // caret 4 is right after "Keep". The right click changes neither text nor caret, yet the
    // command is still withheld: the press alone is enough.
    const Case cases[] = {
        {"a click puts the caret after \"Keep\"", command, heyComputer, false, 1, 4, "", "Keep this line. A computer"},
        {"a middle click pastes after the typed words", command, heyComputer, false, 2, 26, " and more",
         "Keep this line. A computer and more"},
        {"a right click opens a menu at the caret", command, heyComputer, false, 3, 26, "", "Keep this line. A computer"},
        {"a final of low confidence after a click put the caret after \"Keep\"", {"Thank", "you"},
         "Thank you for watching this video today.", true, 1, 4, "", "Keep this line. Thank you"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop.setFocusedTextReadable(false);
        desktop.activateBundle(kFrontApp);
        restart();
        LogCapture log;
        // Must follow `restart`, which empties the field. This text stands before the take's
        // words, so erasing from a moved caret or erasing too much would show in it.
        desktop.setText(kFrontApp, "Keep this line. ");
        recogniser->words = scriptedWords(c.live, 0.6, 0.5);
        const std::string final = c.final;
        recogniser->finalText = [final](const ScriptedRecogniser::Decode& d) {
            return d.start <= 0 ? final : std::string();
        };
        // Needs no undoing: the next case's `restart` creates a new recogniser.
        if (c.lowConfidence) recogniser->finalConfidence = TranscriptionConfidence{0.9f, -2.0f, 1};
        speakTake(1.0);
        pauseFor(0.4);  // the pause types the held-back words
        std::string typedLive;
        for (const std::string& word : c.live) typedLive += (typedLive.empty() ? "" : " ") + word;
        ASSERT_EQ(typedIn(kFrontApp), "Keep this line. " + typedLive);
        // Passing the monitors lets the press be seen as well as carried out; the field is
        // unreadable here, so that is the only trace it leaves.
        desktop.click(c.button, c.caret, c.pasted, &keys);
        pump();
        endTake();
        settle();
        EXPECT_EQ(typedIn(kFrontApp), c.field);
        EXPECT_EQ(commands, std::vector<std::string>{});
        if (c.lowConfidence) {
            // An unchanged field alone would not prove much; the log line shows that the final did
            // arrive and was dropped by the confidence rule.
            EXPECT_TRUE(log.contains("신뢰도 미달 폐기")) << "the final was dropped as a ghost";
        }
    }
}

TEST_F(CoordinatorReplayIntegrityTest, TakesBackToBackInOneFieldAreSetApartAsTheLanguageSetsWordsApart) {
    enum class Between { nothing, userTypesABlank, userClicks, otherApplicationAndBack, automaticReturn };
    struct Case {
        const char* name;
        const char* language;
        std::vector<std::string> first;
        std::vector<std::string> second;
        Between between;
        const char* field;
    };
    // The blank between takes is expected only while the first take's text is still the last thing
    // known in the field. A blank typed by the user is not doubled, and after a click, an
    // application switch or a Return none is added: "evening.Also".
    const Case cases[] = {
        {"english", "en", {"we", "meet", "this", "evening."}, {"Also", "bring", "the", "maps."}, Between::nothing,
         "we meet this evening. Also bring the maps."},
        {"korean", "ko", {"오늘", "저녁에", "만나요."}, {"지도도", "가져와요."}, Between::nothing,
         "오늘 저녁에 만나요. 지도도 가져와요."},
        {"japanese", "ja", {"今日は", "会議が", "あります。"}, {"資料を", "送ります。"}, Between::nothing,
         "今日は会議があります。資料を送ります。"},
        {"chinese", "zh", {"今天", "开会。"}, {"明天", "出差。"}, Between::nothing, "今天开会。明天出差。"},
        {"the user typed a blank between", "en", {"we", "meet", "this", "evening."}, {"Also", "bring", "the", "maps."},
         Between::userTypesABlank, "we meet this evening. Also bring the maps."},
        {"the user clicked in the field between", "en", {"we", "meet", "this", "evening."},
         {"Also", "bring", "the", "maps."}, Between::userClicks, "we meet this evening.Also bring the maps."},
        {"the user went to another application between", "en", {"we", "meet", "this", "evening."},
         {"Also", "bring", "the", "maps."}, Between::otherApplicationAndBack, "we meet this evening.Also bring the maps."},
        {"an automatic Return sent the first take", "en", {"we", "meet", "this", "evening."},
         {"Also", "bring", "the", "maps."}, Between::automaticReturn, "we meet this evening.Also bring the maps."},
    };
    desktop.launch(kOtherApp, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop.activateBundle(kFrontApp);
        // Japanese and Chinese set no blanks between words, so the recogniser joins its words
        // without one and the two takes must meet without one as well.
        const bool blanks = std::string(c.language) != "ja" && std::string(c.language) != "zh";
        restart([&](Settings& s) {
            s.language = c.language;
            if (c.between == Between::automaticReturn) s.autoEnterDelay = 0.2;
        });
        // Earlier cases may have left submits on this desktop, so the Return is counted from here.
        const std::size_t returnsBefore = desktop.submits(kFrontApp).size();
        recogniser->joiner = blanks ? " " : "";
        recogniser->words = scriptedWords(c.first, 0.6, 0.5);
        speakTake();
        endTake();
        settle();
        switch (c.between) {
            case Between::nothing: break;
            case Between::userTypesABlank: userTypes(" "); break;
            case Between::userClicks:
                // The click lands where the caret already was, at the end of the text, so it is
                // the press and not a moved caret that removes the blank. The byte count serves as
                // a caret position because this case's text is ASCII.
                desktop.click(1, typedIn(kFrontApp).size(), "", &keys);
                pump();
                break;
            case Between::otherApplicationAndBack:
                desktop.activateBundle(kOtherApp);
                pump();
                desktop.activateBundle(kFrontApp);
                pump();
                break;
            case Between::automaticReturn:
                // Confirms that the Return came while the first take settled; otherwise the second
                // take would simply follow as in the first case.
                ASSERT_EQ(desktop.submits(kFrontApp).size(), returnsBefore + 1) << "the Return was pressed";
                break;
        }
        recogniser->words = scriptedWords(c.second, 0.6, 0.5);
        speakTake();
        endTake();
        settle();
        EXPECT_EQ(typedIn(kFrontApp), c.field);
    }
}

TEST_F(CoordinatorReplayIntegrityTest, ARepeatedWordIsPlacedWhereTheTypedTextEnds) {
    struct Case {
        const char* name;
        std::vector<std::string> live;  // what the passes hear (and type)
        const char* final;              // what the whole-take recognition hears
        std::vector<std::string> fields;  // the field after the take (the typed words stay as typed)
    };
    // In both cases the typed end also occurs earlier in the final. Joining at the first "new"
    // would type "fine thanks us, the noon? Paper." again, and joining at the first "we go" would
    // repeat "home and then we go out.". In the first case the typed "new" stays in place of
    // "noon" and takes over its question mark.
    const Case cases[] = {
        {"a revised last word whose typed form came earlier in the take",
         {"Plan", "new", "fine", "thanks", "us,", "the", "new"},
         "Plan new fine thanks us, the noon? Paper.",
         {"Plan new fine thanks us, the new? Paper."}},
        {"a phrase said twice, the second time at the typed end",
         {"we", "go", "home", "and", "then", "we", "go"},
         "we go home and then we go out.",
         {"we go home and then we go out."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        // Tail decodes hear nothing that joins the typed words: the final is the whole take's.
        const std::string typed = playWithWholeTakeFinal(c.live, c.final, "uh");
        // A case may list several acceptable fields; matching one of them is enough.
        EXPECT_NE(std::find(c.fields.begin(), c.fields.end(), typed), c.fields.end()) << typed;
    }
}

TEST_F(CoordinatorReplayIntegrityTest, SpeechAcrossTheLengthCapsCutIsTypedOnceWithItsWordsApart) {
    // The detector cuts a take at 120 s of speech; the speech goes on in the next take, which
    // hears the seconds before the cut again. Words of one length one after the other on the
    // stream's clock, so one of them is said across the cut, the longer ones reaching far back.
    struct Case {
        const char* name;
        const char* language;
        double seconds;
        std::vector<std::string> vocabulary;
        double wordSec;
    };
    const std::vector<std::string> english = {"fine", "and", "works", "budget", "good", "often", "yesterday"};
    const Case cases[] = {
        {"english, 125 s", "en", 125, english, 0.9},
        {"german, 150 s", "de", 150, {"heute", "gerne", "Termin", "danach", "wieder", "Kantine", "morgen"}, 0.9},
        {"french, 135 s", "fr", 135, {"demain", "matin", "nous", "partons", "vers", "la", "gare"}, 0.9},
        {"english, words of 1.9 s", "en", 125, english, 1.9},
        {"english, words of 2.4 s", "en", 125, english, 2.4},
        {"english, words of 2.8 s", "en", 125, english, 2.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart([&](Settings& s) { s.language = c.language; });
        // The voice's position is in samples and is not set back by `restart`, so the words are
        // placed from where the stream now stands, 0.3 s into the new speech.
        const double from = static_cast<double>(voice.position()) / Coordinator::kSampleRate + 0.3;
        std::vector<std::string> spoken;
        // Keeps the words that end before the speech does: at 125 s and 0.9 s a word that is 138
        // words, the last ending 124.5 s in. With words of 2.8 s, word 42 runs from 117.9 to 120.7
        // s, across the 120 s mark.
        for (int i = 0; from + c.wordSec * (i + 1) < from + c.seconds - 0.3; ++i) {
            // The index makes each word unique ("fine0", "fine7"), so one typed twice or lost at
            // the cut cannot pass for another copy of the vocabulary.
            spoken.push_back(c.vocabulary[static_cast<std::size_t>(i) % c.vocabulary.size()] + std::to_string(i));
        }
        spoken.back() += ".";
        recogniser->words = scriptedWords(spoken, from, c.wordSec);
        // Ties the words to the stream and not to a take, so the take opened by the cut hears the
        // words that follow instead of starting the list again.
        recogniser->wordsOnStreamClock = true;
        LogCapture log;
        // Blocks are fed without a silent one among them, so the length cap and not a pause splits
        // the speech.
        for (int i = 0; i < blocksIn(c.seconds); ++i) block(testing::PositionSignal::kSoftSpeech);
        endTake();
        settle();
        // Even the longest case, 150 s, reaches the cap once, so there are two starts. A count of
        // one would mean that no cut happened and the seam was not tested.
        EXPECT_EQ(log.count("VAD 발화 시작"), 2) << "the speech after the cut opens a take";
        std::string expected;
        for (const std::string& word : spoken) expected += (expected.empty() ? "" : " ") + word;
        // Exact equality covers the seam in full: no word missing, none doubled, and one blank
        // between the last word before the cut and the first after it.
        EXPECT_EQ(typedIn(kFrontApp), expected);
    }
}

}  // namespace
}  // namespace qor
