// The automatic Return: arming, re-arming while busy, the decision at new speech, the policy
// and the application it goes to.
#include "output/command_dispatcher.h"

#include "command_dispatcher_test_support.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

using namespace dispatcher_test;

/// The dispatcher tests of the automatic Return.
class CommandDispatcherAutoEnterTest : public CommandDispatcherTest {};

// The timer finds the pipeline busy at 0.5 s and starts again, and keeps doing so until a check
// finds it idle; that check presses Return.
TEST_F(CommandDispatcherAutoEnterTest, BusyPipelineRearmsOnceThenFiresWhenIdle) {
    dispatcher->updateAutoEnterDelay(0.5);
    dispatcher->setMetricUttId(9);
    pipelineIdle = false;
    const testing::LogCapture log;
    dispatcher->scheduleEnter("done.");
    advance(0.51);
    // These two busy checks start the timer again without a line of their own, which is why the
    // expected log holds a single rearm.
    advance(0.5);
    advance(0.5);
    EXPECT_EQ(desktop.returnPresses(), 0);
    pipelineIdle = true;
    advance(0.5);
    EXPECT_EQ(desktop.returnPresses(), 1);
    EXPECT_EQ(autoEnterLines(log), (std::vector<std::string>{
                                       "METRIC autoenter id=9 event=scheduled reason=delay delay=0.5",
                                       "METRIC autoenter id=9 event=rearm reason=busy delay=0.5",
                                       "METRIC autoenter id=9 event=fired reason=delay",
                                   }));
}

// A delay of zero would make a busy pipeline be asked again without pause, so the recheck has a
// floor of 0.2 s, and the log shows the floor instead of the delay.
TEST_F(CommandDispatcherAutoEnterTest, RecheckUsesAtLeastTheMinimumInterval) {
    dispatcher->updateAutoEnterDelay(0.0);
    pipelineIdle = false;
    const testing::LogCapture log;
    dispatcher->scheduleEnter("go");
    advance(0.01);
    EXPECT_EQ(autoEnterLines(log).back(), "METRIC autoenter id=0 event=rearm reason=busy delay=0.2");
    pipelineIdle = true;
    // The recheck was set at about 0.01 s and is due near 0.21 s: 0.16 s is too early, 0.26 s is
    // past it.
    advance(0.15);
    EXPECT_EQ(desktop.returnPresses(), 0);
    advance(0.1);
    EXPECT_EQ(desktop.returnPresses(), 1);
}

// New speech settles a pending Return at once: it is either pressed or cancelled, depending on the
// gap, the typer, the front application and why the Return was waiting.
TEST_F(CommandDispatcherAutoEnterTest, NewSpeechDecisionTable) {
    struct Case {
        const char* name;
        const char* text;
        double gap;
        bool typerRecent;
        const char* line;  // nullptr: no line
        int returns;
        // Rows that leave this out keep the Terminal in front, so the application check passes and
        // another condition decides.
        const char* frontAtSpeech = kTerminal;  // the application in front when the speech starts
    };
    const Case cases[] = {
        {"speech resumes within 0.3 s", "done.", 0.2, false, "METRIC autoenter id=5 event=canceled reason=resume", 0},
        {"long gap in another application", "done.", 2.0, false,
         "METRIC autoenter id=5 event=canceled reason=app-changed app=com.apple.Safari", 0, "com.apple.Safari"},
        {"long gap, typer quiet: Return at once", "done.", 2.0, false, "METRIC autoenter id=5 event=fired reason=next_speech", 1},
        {"long gap, typer busy", "done.", 2.0, true, "METRIC autoenter id=5 event=canceled reason=typer_busy", 0},
        {"connective deferral yields to any new speech", "bread and", 60.0, false,
         "METRIC autoenter id=5 event=canceled reason=resume", 0},
        {"no pending Return, no line", nullptr, 2.0, false, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bringToFront(kTerminal);
        // A new dispatcher for each row, so that no Return armed by one row can be settled in the
        // next.
        makeDispatcher({"computer"});
        dispatcher->setMetricUttId(5);
        // The desktop counts presses over the whole test, so a row is judged by the difference.
        const int before = desktop.returnPresses();
        if (c.text) dispatcher->scheduleEnter(c.text);
        if (c.typerRecent) touchTyper();
        // The front application changes after the arming, since the Return is bound to the
        // application that was in front then.
        bringToFront(c.frontAtSpeech);
        // Capturing begins after the arming, which keeps its scheduled or deferred line out; what
        // remains is the line of the decision.
        const testing::LogCapture log;
        dispatcher->resolvePendingEnterOnNewSpeech(c.gap);
        pump();
        advance(0.05);
        const auto lines = autoEnterLines(log);
        if (c.line) {
            EXPECT_EQ(lines, std::vector<std::string>{c.line});
        } else {
            EXPECT_TRUE(lines.empty());
        }
        advance(5.0);  // no timer of the settled Return may fire later
        EXPECT_EQ(desktop.returnPresses() - before, c.returns);
        advance(1.0);
    }
}

// The Return for the first message and the typing of the second are both requested before any
// queued work runs, so their order in the queue decides what gets submitted.
TEST_F(CommandDispatcherAutoEnterTest, NextSpeechReturnGoesOutBeforeTheNewSpeechIsTyped) {
    desktop.setText(kTerminal, "first message");
    dispatcher->scheduleEnter("first message");
    // Speech starts, and the new words reach the typer before any queue has run.
    dispatcher->resolvePendingEnterOnNewSpeech(2.0);
    // A pump before this line would hide a wrong order: the Return would already be out when the
    // words arrive.
    typer->typeIncremental(" second");
    pump();
    advance(0.1);
    EXPECT_EQ(desktop.submits(kTerminal), std::vector<std::string>{"first message"})
        << "the Return must not carry the new speech's words along";
    // The simulated field keeps its text after a submit, so the new words are appended to the old
    // ones.
    EXPECT_EQ(desktop.text(kTerminal), "first message second");
}

// Cancelling or replacing a Return must also disarm the timer that was started for it, otherwise
// that timer would press Return on behalf of the later arming.
TEST_F(CommandDispatcherAutoEnterTest, StaleTimersDoNothing) {
    const testing::LogCapture log;
    dispatcher->scheduleEnter("one");
    dispatcher->cancelPendingEnter("test");
    advance(3.0);
    EXPECT_EQ(desktop.returnPresses(), 0);

    dispatcher->scheduleEnter("two");
    advance(0.5);
    dispatcher->scheduleEnter("three");  // replaces the armed one
    // Now 1.1 s after "two" and 0.6 s after "three": the first timer's second has passed, the
    // second one's has not.
    advance(0.6);
    EXPECT_EQ(desktop.returnPresses(), 0) << "the first arming's timer is stale";
    advance(0.5);
    EXPECT_EQ(desktop.returnPresses(), 1);
    // Runs on long enough for a leftover timer to show itself as a second press.
    advance(3.0);
    EXPECT_EQ(desktop.returnPresses(), 1);
    EXPECT_EQ(log.linesStartingWith("METRIC autoenter id=0 event=fired").size(), 1u);
    EXPECT_TRUE(log.containsLine("METRIC autoenter id=0 event=canceled reason=test"));
}

// An ending such as "and" suggests that the sentence goes on, so the wait is 0.5 + 2.0 = 2.5 s:
// nothing at 2.45 s, a press by 2.55 s.
TEST_F(CommandDispatcherAutoEnterTest, ConnectiveEndingAddsTwoSeconds) {
    dispatcher->updateAutoEnterDelay(0.5);
    const testing::LogCapture log;
    dispatcher->scheduleEnter("I bought bread and");
    advance(2.45);
    EXPECT_EQ(desktop.returnPresses(), 0);
    advance(0.1);
    EXPECT_EQ(desktop.returnPresses(), 1);
    EXPECT_EQ(autoEnterLines(log).front(), "METRIC autoenter id=0 event=deferred reason=connective delay=2.5");
}

// The application is remembered at the arming and compared when the timer fires, so a Return meant
// for one application cannot submit something in another.
TEST_F(CommandDispatcherAutoEnterTest, AReturnGoesOnlyToTheApplicationItWasArmedIn) {
    struct Case {
        const char* name;
        const char* frontAtFire;
        int returns;
        const char* lastLine;
    };
    const Case cases[] = {
        {"still in front", kTerminal, 1, "METRIC autoenter id=0 event=fired reason=delay"},
        {"another application came to the front", "com.apple.Safari", 0,
         "METRIC autoenter id=0 event=skipped reason=app-changed app=com.apple.Safari"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bringToFront(kTerminal);
        const int before = desktop.returnPresses();
        const testing::LogCapture log;
        dispatcher->scheduleEnter("done.");
        bringToFront(c.frontAtFire);
        advance(1.1);
        EXPECT_EQ(desktop.returnPresses() - before, c.returns);
        EXPECT_EQ(autoEnterLines(log).back(), c.lastLine);
    }
}

// The Terminal allows the Return at the arming and the messenger forbids it at the firing. The
// reason logged is app-messaging and not app-changed although both apply, so the policy is asked
// before the applications are compared.
TEST_F(CommandDispatcherAutoEnterTest, PolicyIsCheckedAgainWhenTheTimerFires) {
    const testing::LogCapture log;
    dispatcher->scheduleEnter("done.");
    bringToFront(kKakao);
    advance(1.1);
    EXPECT_EQ(desktop.returnPresses(), 0);
    EXPECT_EQ(autoEnterLines(log).back(), "METRIC autoenter id=0 event=skipped reason=app-messaging app=com.kakao.KakaoTalkMac");
}

// A negative global delay means off. An application's own setting goes before both the global
// switch and its category: mail switched on gets its Return after 1.0 s with the global delay off,
// and after 0.5 s when that is the global delay.
TEST_F(CommandDispatcherAutoEnterTest, OffLinesAndOverrides) {
    struct Case {
        const char* name;
        double global;
        std::map<std::string, bool> overrides;
        const char* front;  // nullptr: nothing in front
        const char* line;
        double returnAfter;  // negative: none
    };
    const Case cases[] = {
        {"global off", -1.0, {}, kTerminal, "METRIC autoenter id=0 event=off reason=disabled app=com.apple.Terminal", -1},
        {"mail", 1.0, {}, kMail, "METRIC autoenter id=0 event=off reason=app-messaging app=com.apple.mail", -1},
        {"document editor", 1.0, {}, "com.apple.TextEdit",
         "METRIC autoenter id=0 event=off reason=app-document app=com.apple.TextEdit", -1},
        {"user off", 1.0, {{kTerminal, false}}, kTerminal,
         "METRIC autoenter id=0 event=off reason=app-userOff app=com.apple.Terminal", -1},
        {"mail switched on, global off", -1.0, {{kMail, true}}, kMail,
         "METRIC autoenter id=0 event=scheduled reason=delay delay=1.0", 1.0},
        {"mail switched on, global 0.5", 0.5, {{kMail, true}}, kMail,
         "METRIC autoenter id=0 event=scheduled reason=delay delay=0.5", 0.5},
        {"nothing in front", 0.5, {}, nullptr, "METRIC autoenter id=0 event=scheduled reason=delay delay=0.5", 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.front) {
            bringToFront(c.front);
        } else {
            // The activation that names no application is posted and pumped so that the tracker is
            // told of the empty front too.
            desktop.clearFrontmost();
            desktop.postActivationWithoutApplication();
            pump();
        }
        // Both settings go in before the arming, because the off or scheduled line is written as
        // soon as the Return is requested.
        dispatcher->updateAutoEnterDelay(c.global);
        dispatcher->updateAutoEnterPerApp(c.overrides);
        const int before = desktop.returnPresses();
        const testing::LogCapture log;
        dispatcher->scheduleEnter("done.");
        EXPECT_EQ(autoEnterLines(log).front(), c.line);
        if (c.returnAfter < 0) {
            advance(5.0);
            EXPECT_EQ(desktop.returnPresses(), before);
            continue;
        }
        // Looks 0.02 s before the Return is due and again 0.03 s after, which pins the delay from
        // both sides.
        advance(c.returnAfter - 0.02);
        EXPECT_EQ(desktop.returnPresses(), before);
        advance(0.05);
        if (c.front) {
            EXPECT_EQ(desktop.returnPresses(), before + 1);
        } else {
            // With no application in front, the log is what shows that the timer fired.
            EXPECT_TRUE(log.containsLine("METRIC autoenter id=0 event=fired reason=delay"));
        }
    }
}

// At least one decimal is written and no digit is rounded away: 2.0 stays "2.0", 1.25 keeps both
// decimals, and 0.1 + 0.2 shows its full binary remainder.
TEST(CommandDispatcherFormatTest, DelaysKeepOneDecimal) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {{0.5, "0.5"}, {2.0, "2.0"}, {2.5, "2.5"}, {0.0, "0.0"}, {1.25, "1.25"}, {0.1 + 0.2, "0.30000000000000004"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CommandDispatcher::formatDelay(c.value), c.text);
    }
}

// Han characters, kana and the full-width comma count as boundaries, as scripts written without
// blanks need; Hangul does not, since Korean sets words apart with blanks, and neither do Latin
// letters.
TEST(CommandDispatcherCJKTest, BoundaryCharacters) {
    EXPECT_TRUE(CommandDispatcher::isCJKBoundaryChar("音"));
    EXPECT_TRUE(CommandDispatcher::isCJKBoundaryChar("の"));
    EXPECT_TRUE(CommandDispatcher::isCJKBoundaryChar("ア"));
    EXPECT_TRUE(CommandDispatcher::isCJKBoundaryChar("，"));
    EXPECT_TRUE(CommandDispatcher::isCJKBoundaryChar("㐀"));
    EXPECT_FALSE(CommandDispatcher::isCJKBoundaryChar("볼"));
    EXPECT_FALSE(CommandDispatcher::isCJKBoundaryChar("a"));
}

}  // namespace
}  // namespace qor
