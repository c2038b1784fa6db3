/*
 * Follows transcripts through a command dispatcher to what reaches a simulated desktop: pasted
 * text, Returns, clipboard, recorded action calls and log lines. handle() classifies a transcript,
 * passes dictation through the caller's transform and queues the paste or the command; pump() then
 * runs queued work and advance() moves the simulated clock. The classification tests ask
 * classifyResult() and matchWakeWord() directly, while the execution tests hand ready-made
 * commands to executeAsync(). Desktop text and the typer's duplicate window outlast a table row,
 * so rows that paste clear the field and wait the window out.
 */
#include "output/command_dispatcher.h"

#include "command_dispatcher_test_support.h"
#include "output/command_actions.h"
#include "output/excluded_app_gate.h"
#include "output/installed_apps.h"
#include "output/shortcuts.h"
#include "output/take_join.h"
#include "output/text_typer.h"
#include "platform/clock/clock.h"
#include "output/typography_guard.h"
#include "output/user_dictionary.h"
#include "output_test_support.h"
#include "platform/workspace/simulated_app_source.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <set>

namespace qor {
namespace {

using namespace dispatcher_test;

// ---- End to end ----

TEST_F(CommandDispatcherTest, DictationIsPastedThenReturnFollowsAfterTheDelay) {
    // The paste borrows the clipboard, so an earlier content is put there to show that it comes
    // back.
    desktop.setString("earlier clipboard");
    dispatcher->setMetricUttId(7);
    const testing::LogCapture log;

    // The outcome is returned before anything is pasted; it says what will be typed, not what has
    // arrived.
    const DispatchOutcome outcome = dispatcher->handle("Hello world.", identity());
    EXPECT_EQ(outcome, DispatchOutcome::makeTyped("Hello world."));
    pump();
    advance(0.051);
    EXPECT_EQ(desktop.text(kTerminal), "Hello world.");

    advance(1.1);  // the paste is over: clipboard back, Return armed
    EXPECT_EQ(desktop.stringForType(), "earlier clipboard");
    EXPECT_EQ(autoEnterLines(log),
              std::vector<std::string>{"METRIC autoenter id=7 event=scheduled reason=delay delay=1.0"});

    // The delay counts from the end of the paste, not from handle(): about 2.13 s after the
    // transcript there is still no Return, and by 2.18 s there is one.
    advance(0.98);
    EXPECT_EQ(desktop.returnPresses(), 0);
    advance(0.05);
    EXPECT_EQ(desktop.submits(kTerminal), std::vector<std::string>{"Hello world."});
    EXPECT_EQ(autoEnterLines(log), (std::vector<std::string>{
                                       "METRIC autoenter id=7 event=scheduled reason=delay delay=1.0",
                                       "METRIC autoenter id=7 event=fired reason=delay",
                                   }));
}

// The Return is armed by a paste that succeeded, not by the transcript. Here the clipboard refuses
// the text, so nothing is armed and not even a scheduled line is written.
TEST_F(CommandDispatcherTest, NoReturnFollowsAPasteThatPutNothingIn) {
    desktop.setText(kTerminal, "half-written message");
    desktop.failPasteboardWrites(true);
    const testing::LogCapture log;

    // The outcome still says typed, because it is settled before the paste is tried.
    EXPECT_EQ(dispatcher->handle("Hello world.", identity()), DispatchOutcome::makeTyped("Hello world."));
    pump();
    advance(5.0);
    EXPECT_EQ(desktop.text(kTerminal), "half-written message");
    EXPECT_EQ(desktop.returnPresses(), 0) << "Return would submit what the field already held";
    EXPECT_TRUE(autoEnterLines(log).empty());
}

TEST_F(CommandDispatcherTest, ARepeatedTranscriptStillGetsTheReturnItCancelled) {
    // The recogniser delivers the same final twice: the second cancels the first's Return and
    // its own paste is skipped as a duplicate, so it must arm the Return again.
    EXPECT_EQ(dispatcher->handle("Hello world.", identity()), DispatchOutcome::makeTyped("Hello world."));
    pump();
    // Half a second is inside the duplicate window, so the second identical text is not pasted
    // again.
    advance(0.5);
    EXPECT_EQ(dispatcher->handle("Hello world.", identity()), DispatchOutcome::makeTyped("Hello world."));
    pump();
    // Long enough for both a Return left over from the first transcript and the one armed by the
    // second, so a double press would appear in the submits.
    advance(5.0);
    EXPECT_EQ(desktop.text(kTerminal), "Hello world.") << "pasted once";
    EXPECT_EQ(desktop.submits(kTerminal), std::vector<std::string>{"Hello world."});
}

// The second transcript cancels the first one's Return before it was ever scheduled, which is why
// id 1 has a canceled line and no scheduled one. The cancel is logged under id 1 although id 2 is
// already set: a Return keeps the id it was requested with.
TEST_F(CommandDispatcherTest, ATranscriptDuringAPasteTakesOverItsReturn) {
    const testing::LogCapture log;
    dispatcher->setMetricUttId(1);
    EXPECT_EQ(dispatcher->handle("First part.", identity()), DispatchOutcome::makeTyped("First part."));
    pump();
    advance(0.5);  // the first paste is still waiting for the application
    dispatcher->setMetricUttId(2);
    EXPECT_EQ(dispatcher->handle("Second part.", identity()), DispatchOutcome::makeTyped("Second part."));
    pump();
    // Covers the rest of the first paste, the whole second paste and the delay after it.
    advance(6.0);
    EXPECT_EQ(desktop.submits(kTerminal), std::vector<std::string>{"First part. Second part."})
        << "one Return, after both texts";
    EXPECT_EQ(autoEnterLines(log), (std::vector<std::string>{
                                       "METRIC autoenter id=1 event=canceled reason=redispatch",
                                       "METRIC autoenter id=2 event=scheduled reason=delay delay=1.0",
                                       "METRIC autoenter id=2 event=fired reason=delay",
                                   }));
}

// Two takes in a row into one field: the second goes on from the first's text, set apart by the
// blank the languages written with blanks put between sentences, by the rule streamed takes
// follow too (TakeJoin::needsBlank); nothing when something else reached the field between.
TEST_F(CommandDispatcherTest, BackToBackPastedTakesAreSetApartByABlank) {
    // What happens to the field after the first paste and before the second transcript; each value
    // other than nothing must keep the join from adding its blank.
    enum class Between { nothing, userTypedABlank, otherApplication, returnPressed };
    struct Case {
        const char* name;
        std::string first, second;
        Between between;
        std::string field;  // the Terminal's text after both
    };
    const Case cases[] = {
        {"two sentences", "First sentence.", "Second sentence.", Between::nothing, "First sentence. Second sentence."},
        {"korean", "오늘 저녁에 만나요.", "지도도 가져오세요.", Between::nothing, "오늘 저녁에 만나요. 지도도 가져오세요."},
        {"japanese", "今日は晴れです。", "明日は雨です。", Between::nothing, "今日は晴れです。明日は雨です。"},
        {"chinese", "今天很好。", "明天见。", Between::nothing, "今天很好。明天见。"},
        {"a mark that hugs the word before", "We meet tonight", ", and bring the maps.", Between::nothing,
         "We meet tonight, and bring the maps."},
        {"the user typed since", "First sentence.", "Second sentence.", Between::userTypedABlank,
         "First sentence. Second sentence."},
        {"another application came forward", "First sentence.", "Second sentence.", Between::otherApplication,
         "First sentence."},
        {"the automatic Return was pressed", "First sentence.", "Second sentence.", Between::returnPressed,
         "First sentence.Second sentence."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bringToFront(kTerminal);
        // The field outlives the row, so the text of the row before is cleared.
        desktop.setText(kTerminal, "");
        makeDispatcher({"computer"});
        advance(TextTyper::dedupWindow + 0.1);  // no case's text is a duplicate of the one before
        EXPECT_EQ(dispatcher->handle(c.first, identity()), DispatchOutcome::makeTyped(c.first));
        pump();
        // The change between the takes has to fall into this gap: the first text is in, and its
        // Return is still about a second away.
        advance(1.2);  // pasted; the Return is armed for a second later
        ASSERT_EQ(desktop.text(kTerminal), c.first);
        switch (c.between) {
        case Between::nothing: break;
        case Between::userTypedABlank:
            // Setting the simulated text does not go through the dispatcher, so the activity is
            // reported by hand. Without that report the join would put its own blank after the
            // user's, and the field would hold two.
            desktop.setText(kTerminal, c.first + " ");
            dispatcher->lastTake()->noteFieldActivity(platform::uptime());  // as the key monitor does
            break;
        case Between::otherApplication: bringToFront("com.apple.TextEdit"); break;
        case Between::returnPressed:
            // Carries the clock past the armed Return. The simulated field keeps the submitted
            // text, so the second take lands right behind it, and the missing blank in the
            // expected text shows that no join was made.
            advance(1.1);
            ASSERT_FALSE(desktop.submits(kTerminal).empty());
            ASSERT_EQ(desktop.submits(kTerminal).back(), c.first);
            break;
        }
        // Puts a moment between the event above and the second take, so that the two do not share
        // one time.
        advance(0.01);
        EXPECT_EQ(dispatcher->handle(c.second, identity()), DispatchOutcome::makeTyped(c.second))
            << "the blank belongs to the join, not to the take";
        pump();
        advance(1.2);
        EXPECT_EQ(desktop.text(kTerminal), c.field);
        // The second take starts afresh in the other application: its text arrives there without a
        // leading blank, and the Terminal keeps the first take alone.
        if (c.between == Between::otherApplication) {
            EXPECT_EQ(desktop.text("com.apple.TextEdit"), c.second);
        }
        advance(1.1);  // the Return belongs to the second take, and submits its field unchanged
        // The row with the other application is left out, because its second take went to a
        // document editor, which gets no automatic Return.
        if (c.between != Between::otherApplication) {
            EXPECT_EQ(desktop.submits(kTerminal).back(), c.field);
        }
    }
}

// The id is taken when the transcript is handled and travels with the paste, so setting a new one
// before the Return is armed does not relabel its lines.
TEST_F(CommandDispatcherTest, EachReturnKeepsItsOwnUtteranceId) {
    const testing::LogCapture log;
    dispatcher->setMetricUttId(1);
    (void)dispatcher->handle("First part.", identity());
    pump();
    advance(0.1);
    dispatcher->setMetricUttId(2);  // the core moves on to the next utterance during the paste
    advance(3.0);
    EXPECT_EQ(autoEnterLines(log), (std::vector<std::string>{
                                       "METRIC autoenter id=1 event=scheduled reason=delay delay=1.0",
                                       "METRIC autoenter id=1 event=fired reason=delay",
                                   }));
}

// The policy holds back the Return and not the text. The off line is written once, with the
// category and the application that decided it.
TEST_F(CommandDispatcherTest, MessengerGetsTheTextButNoReturn) {
    bringToFront(kKakao);
    dispatcher->setMetricUttId(3);
    const testing::LogCapture log;
    dispatcher->handle("on my way", identity());
    pump();
    advance(5.0);
    EXPECT_EQ(desktop.text(kKakao), "on my way");
    EXPECT_EQ(desktop.returnPresses(), 0);
    EXPECT_EQ(autoEnterLines(log),
              std::vector<std::string>{"METRIC autoenter id=3 event=off reason=app-messaging app=com.kakao.KakaoTalkMac"});
}

// The gate stands in the transform, which runs before the paste is queued: a refusal there means
// that neither the clipboard nor the keyboard is used.
TEST_F(CommandDispatcherTest, ExcludedApplicationGetsNothingTyped) {
    const std::string excluded = "com.1password.1password";
    bringToFront(excluded);
    // The dictation core's gate: drop the text while an excluded application is in front.
    const auto gate = [this, excluded](const std::string& text) -> std::optional<std::string> {
        // An absent value tells the dispatcher to drop the transcript, and handle() then reports
        // it as consumed instead of typed.
        if (ExcludedAppGate::isDictationBlocked(tracker.bundleID(), {excluded})) return std::nullopt;
        return text;
    };
    const testing::LogCapture log;
    EXPECT_EQ(dispatcher->handle("my secret", gate), DispatchOutcome::makeConsumed());
    pump();
    advance(3.0);
    EXPECT_EQ(desktop.text(excluded), "");
    EXPECT_TRUE(desktop.postedEvents().empty());
    EXPECT_EQ(desktop.stringForType(), std::nullopt) << "the clipboard is not touched";
    EXPECT_TRUE(log.containsLine("입력 게이트 폐기(호출어 세션 밖 등) — 타이핑 0"));
}

// The same transformed text is reported in the outcome and pasted: "wow" goes in, "wow!" comes out
// in both places.
TEST_F(CommandDispatcherTest, TransformResultIsWhatGetsTyped) {
    const auto transform = [](const std::string& text) -> std::optional<std::string> { return text + "!"; };
    EXPECT_EQ(dispatcher->handle("wow", transform), DispatchOutcome::makeTyped("wow!"));
    pump();
    advance(1.2);
    EXPECT_EQ(desktop.text(kTerminal), "wow!");
}

TEST_F(CommandDispatcherTest, TheCoresCleanUpChainShapesWhatIsPasted) {
    const UserDictionary::Map dictionary = {{"teh", "the"}};
    // The dictionary goes first, so the typography rules see the corrected words and have the last
    // say on the text.
    const auto transform = [&dictionary](const std::string& text) -> std::optional<std::string> {
        return TypographyGuard::sanitize(UserDictionary::apply(text, dictionary), "en");
    };
    const DispatchOutcome outcome = dispatcher->handle("fix teh build", transform);
    ASSERT_EQ(outcome.kind, DispatchOutcome::Kind::typed);
    // The exact wording is left to the typography rules; what matters here is that the misspelling
    // is gone and that the field gets the reported text.
    EXPECT_EQ(outcome.text.find("teh"), std::string::npos);
    pump();
    advance(1.2);
    EXPECT_EQ(desktop.text(kTerminal), outcome.text) << "exactly the transformed text reaches the application";
}

// Commands and pastes share one order of work: a command spoken right after a dictation must not
// act while the paste still depends on the front application and the clipboard.
TEST_F(CommandDispatcherTest, CommandsWaitForARunningPaste) {
    dispatcher->handle("first dictation", identity());
    dispatcher->handle("computer volume up", identity());
    pump();
    advance(0.1);
    EXPECT_TRUE(actions->calls.empty()) << "the command waits until the paste is over";
    // Now 1.2 s after the transcripts: the paste has ended and released the command.
    advance(1.1);
    ASSERT_EQ(actions->calls.size(), 1u);
    // Compares the beginning of the script only, enough to tell which one ran.
    EXPECT_EQ(actions->calls[0].rfind("script:set curVol", 0), 0u);
}

// ---- Classification ----

TEST_F(CommandDispatcherTest, ClassificationTable) {
    using Kind = Classification::Kind;
    // The detail is compared for commands and dictation; for the other kinds it stays empty and
    // unchecked.
    struct Case {
        const char* name;
        const char* userWakeWord;
        const char* text;
        Kind kind;
        const char* detail;  // command name, or the dictation text
    };
    // What may follow a wake word depends on its script. A Han command may follow a Chinese one
    // directly, while Hangul needs a blank or a comma, as 컴퓨터볼륨 may be a longer word. A particle
    // right after the noun makes it part of a sentence: 电脑的音量调高 is typed, 电脑音量调高 turns the volume
    // up.
    const Case cases[] = {
        {"wake word and a command", "", "computer volume up", Kind::command, "volume.up"},
        {"letters continue the wake word", "", "computers volume up", Kind::dictation, "computers volume up"},
        {"case-insensitive, comma after it", "", "Computer, volume up", Kind::command, "volume.up"},
        {"no wake word keeps the text as spoken", "", "  hello there ", Kind::dictation, "  hello there "},
        {"wake word and a full stop", "", "computer.", Kind::emptyAfterWake, ""},
        {"wake word and an unknown phrase", "", "computer make coffee", Kind::unrecognized, ""},
        {"a bare shortcut name", "", "computer Morning Routine", Kind::command, "shortcut.run"},
        {"Han characters right after a Chinese wake word", "电脑", "电脑音量调高", Kind::command, "volume.up"},
        {"Hangul right after a Hangul wake word", "컴퓨터", "컴퓨터볼륨 올려", Kind::dictation, "컴퓨터볼륨 올려"},
        {"Hangul wake word and a blank", "컴퓨터", "컴퓨터 볼륨 올려", Kind::command, "volume.up"},
        {"Hangul wake word and a comma", "컴퓨터", "컴퓨터,볼륨 올려", Kind::command, "volume.up"},
        {"a user wake word replaces the spec's", "jarvis", "computer volume up", Kind::dictation, "computer volume up"},
        {"the user wake word works", "jarvis", "Jarvis volume up", Kind::command, "volume.up"},
        {"the user wake word is trimmed of blanks", " \tjarvis ", "jarvis volume up", Kind::command, "volume.up"},
        {"commas inside a two-word wake word", "hey computer", "Hey, computer, volume up", Kind::command,
         "volume.up"},
        {"a full stop inside a two-word wake word", "hey computer", "Hey. Computer volume up", Kind::command,
         "volume.up"},
        {"a comma inside a Chinese wake word", "嘿电脑", "嘿，电脑，音量调高", Kind::command, "volume.up"},
        {"two-word wake word glued together is still one call", "hey computer", "heycomputer volume up",
         Kind::command, "volume.up"},
        {"a Chinese noun before a particle is not a call", "电脑", "电脑的音量调高", Kind::dictation,
         "电脑的音量调高"},
        {"a Japanese noun before a particle is not a call", "コンピューター", "コンピューターが壊れてしまいました。",
         Kind::dictation, "コンピューターが壊れてしまいました。"},
        {"a Japanese noun inside a longer katakana word", "コンピューター", "コンピューターゲームが好き",
         Kind::dictation, "コンピューターゲームが好き"},
        {"Thai text right after a Thai wake word", "คอมพิวเตอร์", "คอมพิวเตอร์เพิ่มเสียง", Kind::unrecognized, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one dispatcher, so each sets the wake word it needs before classifying.
        dispatcher->updateWakeWord(c.userWakeWord);
        const Classification result = dispatcher->classifyResult(c.text, true);
        EXPECT_EQ(result.kind, c.kind);
        if (c.kind == Kind::command) {
            // Stops the test before the next line would read a command that is not there.
            ASSERT_TRUE(result.command.has_value());
            EXPECT_EQ(result.command->name(), c.detail);
        }
        if (c.kind == Kind::dictation) {
            EXPECT_EQ(result.text, c.detail);
        }
    }
}

// The application's dispatcher compiles its rules beside the start: neither its creation nor a
// setting made meanwhile compiles them, and the first transcript is classified by them, with
// that setting in force, whether the load beside ran first or the transcript came first.
TEST_F(CommandDispatcherTest, RulesLoadedBesideTheStartClassifyWithTheSettingsMadeMeanwhile) {
    struct Case {
        const char* name;
        bool loadRunsFirst;
    };
    const Case cases[] = {{"the load beside runs first", true}, {"the first transcript comes first", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings settings;
        settings.language = "en";
        CommandDispatcher::Services services;
        // Asks for the rules to be loaded as separate work instead of during the creation.
        services.parserBeside = true;
        services.parser.shortcuts = &shortcuts;
        services.parser.apps = &apps;
        // Counts the loads: none before the rules are needed, and one in the end, whichever side
        // came first.
        int loads = 0;
        services.parser.loadSpec = [&loads](const std::string&) {
            ++loads;
            CommandSpec spec = testSpec({"computer"});
            // This rule belongs to the feature switched on below, so finding it proves that the
            // setting reached rules loaded later.
            CommandRule chat = rule("kakao", "open", {"^message (.+)$"});
            chat.captureName = true;
            spec.commands.push_back(chat);
            return spec;
        };
        const auto beside = CommandDispatcher::create(typer, settings, services);
        // No rules exist yet, so the setting has to be remembered and applied once they are
        // loaded.
        beside->setKakaoNavBeta(true);
        EXPECT_EQ(loads, 0) << "the creation or the setting compiled the rules";
        // In the first row the queued load runs here. In the second nothing has run it yet, and
        // classifyResult() has to get the rules itself.
        if (c.loadRunsFirst) {
            pump();
            EXPECT_EQ(loads, 1);
        }
        const Classification result = beside->classifyResult("computer message Mom", true);
        ASSERT_EQ(result.kind, Classification::Kind::command);
        EXPECT_EQ(result.command->name(), "kakao.open");
        EXPECT_EQ(result.command->argument, "Mom");
        // In the second row the queued load gets its turn only now, after the rules were already
        // obtained; it must not load them again.
        pump();
        EXPECT_EQ(beside->classifyResult("computer volume up", true).command->name(), "volume.up");
        EXPECT_EQ(loads, 1) << "the rules are compiled once";
    }
}

// The name alone, without a verb such as "run", is the command. Its argument keeps the capitals as
// spoken, and the raw text still holds the wake word and the comma.
TEST_F(CommandDispatcherTest, BareShortcutNameKeepsTheWholeTranscript) {
    const Classification result = dispatcher->classifyResult("computer, Morning Routine", true);
    ASSERT_EQ(result.kind, Classification::Kind::command);
    EXPECT_EQ(result.command->argument, "Morning Routine");
    EXPECT_EQ(result.command->rawText, "computer, Morning Routine");
    // No rest is an absent value, not an empty text; nothing is left to type after the shortcut.
    EXPECT_EQ(result.command->rest, std::nullopt);
}

TEST_F(CommandDispatcherTest, LongerWakeWordIsTriedFirst) {
    // The short word is listed first, so trying the words in the order given would pick the wrong
    // one.
    makeDispatcher({"hey", "hey computer"});
    const Classification result = dispatcher->classifyResult("hey computer volume up", true);
    EXPECT_EQ(result.kind, Classification::Kind::command) << "'hey' alone would leave 'computer volume up'";
    // The comma after the wake word is dropped together with the blank, so the rest starts at the
    // command.
    EXPECT_EQ(dispatcher->matchWakeWord("hey computer, volume up").second, "volume up");
}

TEST_F(CommandDispatcherTest, WakeWordsAreFoundInTheOpeningOfLongTexts) {
    // Only the opening characters are read for the match, however long the text; the match
    // and what remains must not depend on where that reading stops: punctuation running past
    // it, a character whose combining mark lies just past it, flags, a long rest.
    makeDispatcher({"ab", "hey computer"});
    std::string commas;
    // Makes 600 bytes of commas and blanks between the two halves of the wake word, so the match
    // has to read further than its first stretch.
    for (int i = 0; i < 300; ++i) commas += ", ";
    const std::string longRest(20000, 'x');
    // Three flags of two code points each; a cut between the two halves would break a flag.
    const std::string flags = "\U0001F1F0\U0001F1F7\U0001F1EF\U0001F1F5\U0001F1FA\U0001F1F8";
    struct Case {
        std::string name;
        std::string text;
        bool woke;
        std::string rest;
    };
    // The lengths are chosen to hit the edge at 80 bytes: "ab", 77 blanks and "x" fill it exactly,
    // so the combining mark of the x is the first thing beyond it. Likewise "ab" and 78 letters
    // end right at the edge, and the accented letter follows.
    const Case cases[] = {
        {"punctuation past the first reading", "hey" + commas + "computer volume up", true, "volume up"},
        {"a long rest is kept whole", "hey computer " + longRest, true, longRest},
        {"a long text without the word", "hello " + longRest, false, "hello " + longRest},
        {"a combining mark at the reading's edge", "ab" + std::string(77, ' ') + "x\u0301rest", true, "x\u0301rest"},
        {"a letter at the edge continues the word", "ab" + std::string(78, 'c') + "e\u0301", false,
         "ab" + std::string(78, 'c') + "e\u0301"},
        {"flags after the word", "ab " + flags, true, flags},
        {"the word alone", "hey computer", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [woke, rest] = dispatcher->matchWakeWord(c.text);
        EXPECT_EQ(woke, c.woke);
        // Without a match the rest is the whole text, unchanged, so the caller can type it as it
        // is.
        EXPECT_EQ(rest, c.rest);
    }
    // The wake word's own last character cut from its combining mark where the first reading
    // stops (52 bytes for this word): it is still the word.
    makeDispatcher({"abe\u0301"});
    // One letter, 49 blanks, "b" and "e" make 52 bytes, so the accent starts exactly where the
    // reading stops. The blanks inside the word are skipped in the comparison.
    const std::string spaced = "a" + std::string(49, ' ') + "be\u0301 volume up";
    EXPECT_EQ(dispatcher->matchWakeWord(spaced), std::make_pair(true, std::string("volume up")));
}

// With an empty list there is nothing to tell a command from dictation, so every text counts as a
// call: ordinary words are consumed as an unknown command and not typed.
TEST_F(CommandDispatcherTest, WithoutWakeWordsEveryTranscriptIsAddressed) {
    makeDispatcher({});
    EXPECT_EQ(dispatcher->displayWakeWord(), "");
    EXPECT_EQ(dispatcher->classifyResult("volume up", true).kind, Classification::Kind::command);
    const testing::LogCapture log;
    EXPECT_EQ(dispatcher->handle("just words", identity()), DispatchOutcome::makeUnrecognized());
    EXPECT_TRUE(log.containsLine("웨이크워드 감지, 명령 미인식 — 소비(타이핑 0)"));
}

// The user's word replaces the one from the rules, shown here without the blanks around it.
TEST_F(CommandDispatcherTest, DisplayWakeWordPrefersTheUsersWord) {
    EXPECT_EQ(dispatcher->displayWakeWord(), "computer");
    dispatcher->updateWakeWord("  jarvis ");
    EXPECT_EQ(dispatcher->displayWakeWord(), "jarvis");
}

// A call with nothing after it is reported as consumed, not as unrecognized, and the full stop
// does not count as a phrase.
TEST_F(CommandDispatcherTest, BareWakeWordIsConsumedQuietly) {
    const testing::LogCapture log;
    EXPECT_EQ(dispatcher->handle("computer.", identity()), DispatchOutcome::makeConsumed());
    pump();
    advance(2.0);
    EXPECT_TRUE(desktop.postedEvents().empty());
    EXPECT_TRUE(log.containsLine("웨이크워드+구두점만 — 조용히 소비(타이핑 0)"));
}

// Typing mode is a state that handle() changes. previewCommand() and classifyResult() read it and
// leave it alone, so a look ahead at a transcript cannot switch the mode.
TEST_F(CommandDispatcherTest, TypingModeTypesEverythingUntilStopped) {
    // Starting the mode is not announced as a command by the preview.
    EXPECT_EQ(dispatcher->previewCommand("computer start typing"), std::nullopt);
    EXPECT_EQ(dispatcher->classifyResult("computer volume up", true).kind, Classification::Kind::command)
        << "preview must not switch typing mode on";

    const DispatchOutcome started = dispatcher->handle("computer start typing", identity());
    ASSERT_EQ(started.kind, DispatchOutcome::Kind::command);
    EXPECT_EQ(started.command->name(), "typing.start");

    // The same words were a command a moment ago; in typing mode they are typed, wake word
    // included.
    EXPECT_EQ(dispatcher->handle("computer volume up", identity()), DispatchOutcome::makeTyped("computer volume up"));
    // In this mode the stop phrase works without the wake word.
    EXPECT_EQ(dispatcher->classifyResult("stop typing", true).kind, Classification::Kind::command);
    EXPECT_EQ(dispatcher->classifyResult("more words", true), Classification::makeDictation("more words"))
        << "a pure classification of a stop phrase leaves typing mode on";

    // A language change affects the rules, but the mode must survive it, or the next sentence
    // could be taken for a command.
    dispatcher->updateLanguage("en");
    EXPECT_EQ(dispatcher->classifyResult("computer volume up", true).kind, Classification::Kind::dictation)
        << "a language change keeps typing mode";

    EXPECT_EQ(dispatcher->handle("He refused to stop typing all night.", identity()),
              DispatchOutcome::makeTyped("He refused to stop typing all night."))
        << "a stop phrase inside a sentence is dictated text";
    // Here the stop phrase is the whole message: the wake word, the commas and the "please" around
    // it do not turn it into dictation.
    const DispatchOutcome stopped = dispatcher->handle("Computer, stop typing, please.", identity());
    ASSERT_EQ(stopped.kind, DispatchOutcome::Kind::command);
    EXPECT_EQ(stopped.command->name(), "typing.stop");
    EXPECT_EQ(dispatcher->classifyResult("computer volume up", true).kind, Classification::Kind::command);
    // Nothing was pasted before this point. The two dictations now go in one after the other with
    // a joining blank, and the start and stop phrases leave no text behind.
    pump();
    advance(1.2);
    EXPECT_EQ(desktop.text(kTerminal), "computer volume up He refused to stop typing all night.");
}

// The two absent results have different causes: "hello" is dictation, while "make coffee" follows
// the wake word but is no known command.
TEST_F(CommandDispatcherTest, PreviewNamesCommandsOnly) {
    const auto preview = dispatcher->previewCommand("computer volume up");
    ASSERT_TRUE(preview.has_value());
    EXPECT_EQ(preview->name(), "volume.up");
    EXPECT_EQ(dispatcher->previewCommand("hello"), std::nullopt);
    EXPECT_EQ(dispatcher->previewCommand("computer make coffee"), std::nullopt);
}

TEST_F(CommandDispatcherTest, EveryTranscriptCancelsAPendingReturn) {
    dispatcher->setMetricUttId(4);
    // Armed directly, without a paste, so that a Return is already waiting when the transcript
    // comes.
    dispatcher->scheduleEnter("first");
    const testing::LogCapture log;
    // Even a transcript that leads to no action takes back the Return, since the user has gone on
    // speaking.
    EXPECT_EQ(dispatcher->handle("computer make coffee", identity()), DispatchOutcome::makeUnrecognized());
    advance(3.0);
    EXPECT_EQ(desktop.returnPresses(), 0);
    EXPECT_EQ(autoEnterLines(log), std::vector<std::string>{"METRIC autoenter id=4 event=canceled reason=redispatch"});

    // Nothing pending: no line.
    const testing::LogCapture quiet;
    dispatcher->handle("computer make coffee", identity());
    EXPECT_TRUE(autoEnterLines(quiet).empty());
}

// ---- Execution table ----

TEST_F(CommandDispatcherTest, ExecutionTable) {
    // The calls are written as the recording actions note them, such as
    // "open:Safari@/Applications/Safari.app" for a name with its location or "brightness:145x3"
    // for a key and its repeats.
    struct Case {
        const char* name;
        Command cmd;
        std::vector<std::string> calls;
        const char* logLine;
    };
    const Case cases[] = {
        {"volume.mute runs its script", cmd("volume", "mute"), {"script:set volume output muted true"}, "명령 실행: volume.mute"},
        {"volume.set passes the argument", cmd("volume", "set", "30"), {"volume:30"}, "명령 실행: volume.set (30)"},
        {"brightness up is key 145", cmd("brightness", "up"), {"brightness:145x3"}, "명령 실행: brightness.up"},
        {"brightness down is key 144", cmd("brightness", "down"), {"brightness:144x3"}, "명령 실행: brightness.down"},
        {"region screenshot", cmd("screenshot", "region"), {"screenshot.region"}, "명령 실행: screenshot.region"},
        {"siri", cmd("system", "siri"), {"siri"}, "명령 실행: system.siri"},
        {"app.launch finds the location", cmd("app", "launch", "Safari"), {"open:Safari@/Applications/Safari.app"},
         "명령 실행: app.launch (Safari)"},
        {"app.switch of an unknown app has no location", cmd("app", "switch", "Nothing"), {"open:Nothing@<none>"},
         "명령 실행: app.switch (Nothing)"},
        {"app.launch without an argument opens nothing", cmd("app", "launch"), {}, "명령 실행: app.launch"},
        {"app.quit", cmd("app", "quit", "Mail"), {"quit:Mail"}, "명령 실행: app.quit (Mail)"},
        {"nav.register without a name", cmd("nav", "register"), {"nav.register:"}, "명령 실행: nav.register"},
        {"launchReady", cmd("app", "launchReady", "notes"), {"launchReady:notes"}, "명령 실행: app.launchReady (notes)"},
        {"kakao.open", cmd("kakao", "open", "Mom"), {"kakao:Mom"}, "명령 실행: kakao.open (Mom)"},
        {"dict.add does nothing here", cmd("dict", "add", "teh"), {}, "명령 실행: dict.add (teh)"},
        {"typing.start does nothing", cmd("typing", "start"), {}, "명령 실행: typing.start"},
        {"unknown pair", cmd("foo", "bar"), {}, "알 수 없는 명령: foo.bar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One recorder serves all rows, so the calls of the row before are dropped.
        actions->calls.clear();
        const testing::LogCapture log;
        dispatcher->executeAsync(c.cmd);
        pump();
        EXPECT_EQ(actions->calls, c.calls);
        EXPECT_TRUE(log.containsLine(c.logLine));
        // The unknown pair has a line of its own and must not be logged as executed as well.
        if (std::string(c.logLine).rfind("알 수 없는", 0) == 0) {
            EXPECT_TRUE(log.linesStartingWith("명령 실행").empty());
        }
    }
}

// The lock and dark mode scripts depend on permissions, so their failure adds a line that names
// what to check. The failing volume script adds none.
TEST_F(CommandDispatcherTest, FailingLockAndDarkModeScriptsAddTheirLine) {
    actions->scriptsSucceed = false;
    const testing::LogCapture log;
    Command lock{"system", "lock", std::nullopt, std::nullopt, std::nullopt, "lock"};
    Command dark{"system", "dark_mode", std::nullopt, std::nullopt, std::nullopt, "dark"};
    Command volume{"volume", "up", std::nullopt, std::nullopt, std::nullopt, "up"};
    // The three commands are queued together and run in this order by a single pump.
    dispatcher->executeAsync(lock);
    dispatcher->executeAsync(dark);
    dispatcher->executeAsync(volume);
    pump();
    // The whole log is compared, so each hint must come before the execution line of its own
    // command and no further line may appear.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "화면 잠금 실패 — 손쉬운 사용/자동화 권한 확인",
                               "명령 실행: system.lock",
                               "다크모드 전환 실패 — System Events 자동화 권한 확인",
                               "명령 실행: system.dark_mode",
                               "명령 실행: volume.up",
                           }));
}

// A command reports whether it had an effect, which is not the same as having called something: an
// unknown shortcut calls nothing and reports false, while typing.start calls nothing and reports
// true, as there was nothing to fail.
TEST_F(CommandDispatcherTest, EachCommandReportsWhetherItActed) {
    struct Case {
        const char* name;
        Command cmd;
        // Pairs for which a native control is offered; for these the script must not run, not even
        // after the native control has failed.
        std::set<std::string> native;
        // Sets the result of scripts and other actions alike, so a row needs no knowledge of which
        // of the two its command uses.
        bool succeed;
        std::vector<std::string> calls;
        bool acted;
    };
    const Case cases[] = {
        {"a script that ran", cmd("volume", "up"), {}, true, {"script:" + std::string("set curVol to output volume of (get volume settings)\nset newVol to curVol + 10\nif newVol > 100 then set newVol to 100\nset volume output volume newVol")}, true},
        {"a script that failed", cmd("system", "lock"), {}, false,
         {"script:tell application \"System Events\" to key code 12 using {control down, command down}"}, false},
        {"native controls go first", cmd("volume", "down"), {"volume.down"}, true, {"native:volume.down"}, true},
        {"a native control that failed", cmd("volume", "mute"), {"volume.mute"}, false, {"native:volume.mute"}, false},
        {"an action that failed", cmd("screenshot", "full"), {}, false, {"screenshot.full"}, false},
        {"an application that could not open", cmd("app", "launch", "Safari"), {}, false,
         {"open:Safari@/Applications/Safari.app"}, false},
        {"an unknown shortcut", cmd("shortcut", "run", "Nothing Here"), {}, true, {}, false},
        {"an unknown pair", cmd("foo", "bar"), {}, true, {}, false},
        {"nothing to do is done", cmd("typing", "start"), {}, false, {}, true},
        {"a launch command that opened nothing", cmd("app", "launchReady", "notes"), {}, false, {"launchReady:notes"}, false},
        {"a launch command that acted", cmd("app", "launchReady", "notes"), {}, true, {"launchReady:notes"}, true},
        {"a chat that could not open", cmd("kakao", "open", "mom"), {}, false, {"kakao:mom"}, false},
        {"a place that was not registered", cmd("nav", "register", "desk"), {}, false, {"nav.register:desk"}, false},
    };
    std::vector<std::pair<std::string, bool>> finished;
    dispatcher->onCommandFinished = [&](const Command& command, bool acted) {
        finished.emplace_back(command.category + "." + command.action, acted);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        actions->calls.clear();
        actions->nativePairs = c.native;
        actions->scriptsSucceed = c.succeed;
        actions->actionsSucceed = c.succeed;
        finished.clear();
        dispatcher->executeAsync(c.cmd);
        pump();
        EXPECT_EQ(actions->calls, c.calls);
        // One report for each command, neither missing nor doubled, which also makes the read of
        // the first entry below valid.
        ASSERT_EQ(finished.size(), 1u);
        EXPECT_EQ(finished[0].second, c.acted);
    }
}

// This command types its argument without passing the caller's transform, so it has a guard of its
// own against excluded applications.
TEST_F(CommandDispatcherTest, TypingInputIsBlockedInAnExcludedApplication) {
    dispatcher->excludedTypingGuard = [] { return true; };
    const testing::LogCapture log;
    dispatcher->executeAsync({"typing", "input", "secret", std::nullopt, std::nullopt, "secret"});
    pump();
    advance(2.0);
    EXPECT_EQ(desktop.text(kTerminal), "");
    EXPECT_TRUE(log.containsLine("제외 앱 최전면 — typing.input 명령 차단"));
    // A blocked command must not also be logged as executed.
    EXPECT_TRUE(log.linesStartingWith("명령 실행").empty());

    // The same command with the guard lifted shows that the guard, and not the command, kept the
    // field empty before.
    dispatcher->excludedTypingGuard = [] { return false; };
    dispatcher->executeAsync({"typing", "input", "public", std::nullopt, std::nullopt, "public"});
    pump();
    advance(1.2);
    EXPECT_EQ(desktop.text(kTerminal), "public");
}

TEST_F(CommandDispatcherTest, NavGotoPastesTheCleanedRest) {
    // The brackets show what the clean-up was given: "  ls -la " arrives as "ls -la" and leaves as
    // "[ls -la]". For a rest of blanks the field stays empty instead of showing "[]", so nothing
    // is pasted then.
    dispatcher->dictationPostProcess = [](const std::string& text) { return "[" + text + "]"; };
    struct Case {
        const char* name;
        std::optional<std::string> rest;
        const char* typed;
    };
    const Case cases[] = {
        {"trailing blank trimmed before the clean-up", std::string("  ls -la "), "[ls -la]"},
        {"only blanks pastes nothing", std::string("   "), ""},
        {"no rest pastes nothing", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop.setText(kTerminal, "");
        actions->calls.clear();
        dispatcher->executeAsync({"nav", "goto", "build", c.rest, std::nullopt, "go build"});
        pump();
        advance(3.5);  // past the duplicate window of the previous case
        // The move itself happens in each row, whether or not there is a rest to paste.
        EXPECT_EQ(actions->calls, std::vector<std::string>{"nav.goto:build"});
        EXPECT_EQ(desktop.text(kTerminal), c.typed);
    }
}

TEST_F(CommandDispatcherTest, ClearedCallbacksActAsTheirDefaults) {
    // Owners may clear these callbacks, so each has to be checked before it is called.
    dispatcher->isPipelineIdle = nullptr;
    dispatcher->excludedTypingGuard = nullptr;
    dispatcher->dictationPostProcess = nullptr;
    dispatcher->executeAsync({"typing", "input", "typed", std::nullopt, std::nullopt, "typed"});
    pump();
    // Past the paste and its duplicate window, so the second text is judged on its own.
    advance(3.5);
    // The leading blank of the rest is trimmed and no joining blank is added, hence "typedthen"
    // below.
    dispatcher->executeAsync({"nav", "goto", "build", std::string(" then"), std::nullopt, "go build then"});
    pump();
    advance(1.2);
    EXPECT_EQ(desktop.text(kTerminal), "typedthen") << "not blocked, rest pasted unchanged";
    dispatcher->scheduleEnter("done.");
    advance(1.1);
    EXPECT_EQ(desktop.returnPresses(), 1) << "no idle test means idle";
}

// The command is queued and its dispatcher released before the queue runs, so the queued work must
// notice that its owner is gone and leave the actions alone.
TEST_F(CommandDispatcherTest, QueuedWorkOfAReleasedDispatcherDoesNothing) {
    dispatcher->executeAsync({"volume", "mute", std::nullopt, std::nullopt, std::nullopt, "mute"});
    dispatcher.reset();
    pump();
    EXPECT_TRUE(actions->calls.empty());
}
TEST_F(CommandDispatcherTest, AnActionThatFinishesLaterHoldsTheNextCommand) {
    // The recorder now keeps the completion callback instead of calling it, as an action does that
    // ends long after it was started.
    actions->holdLaunchReady = true;
    const testing::LogCapture log;
    dispatcher->executeAsync({"app", "launchReady", "notes", std::nullopt, std::nullopt, "new note"});
    dispatcher->executeAsync({"volume", "mute", std::nullopt, std::nullopt, std::nullopt, "mute"});
    pump();
    advance(2.0);
    EXPECT_EQ(actions->calls, std::vector<std::string>{"launchReady:notes"});
    // The execution line is written on completion, so neither command has one yet, the second
    // because it has not even begun.
    EXPECT_TRUE(log.linesStartingWith("명령 실행").empty());
    // The held action counts as work in progress although no queued step is left to run.
    EXPECT_TRUE(dispatcher->isWorking());

    // Makes sure that the callback was handed over before the next line calls it.
    ASSERT_TRUE(actions->heldDone);
    actions->heldDone(true);
    pump();
    // Completion logs the first command and then releases the second, so the lines keep the order
    // in which the commands were given.
    EXPECT_EQ(log.linesStartingWith("명령 실행"),
              (std::vector<std::string>{"명령 실행: app.launchReady (notes)", "명령 실행: volume.mute"}));
    EXPECT_FALSE(dispatcher->isWorking());
}

// The rest is meant for the place the move leads to. When the move fails, the front application is
// still the old one, so the text is dropped and the command reports that it did not act.
TEST_F(CommandDispatcherTest, NavGotoTypesNoRestAfterAFailedMove) {
    actions->gotoMoves = false;
    // Starts without a value, so a callback that never came is told apart from one that reported
    // false.
    std::optional<bool> acted;
    dispatcher->onCommandFinished = [&](const Command&, bool result) { acted = result; };
    const testing::LogCapture log;
    dispatcher->executeAsync({"nav", "goto", "build", std::string("make"), std::nullopt, "go build and type make"});
    pump();
    advance(2.0);
    EXPECT_EQ(desktop.text(kTerminal), "");
    EXPECT_TRUE(log.containsLine("내비 이동 실패 — 나머지 텍스트 입력 생략"));
    // The execution line is written for a failed move too; the line above and the report below are
    // what tell failure from success.
    EXPECT_TRUE(log.containsLine("명령 실행: nav.goto (build)"));
    EXPECT_EQ(acted, false) << "no feedback of a success for a move that did not happen";
}

}  // namespace
}  // namespace qor
