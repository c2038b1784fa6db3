/*
 * Pins down how successive takes share one text field through TakeTypingSink, with a recording
 * sink in place of the real field. Each sink sends its typing and backspaces to that field, asks
 * which application is in front, and shares a LastTake record that tells the next take whether a
 * blank must separate them. A newer take is put behind an older one with holdBehind and its events
 * wait until the older one settles. The tests change the front application and note user activity
 * between calls to show when typing, joining or taking back must stop.
 */
#include "dictation/take_typing_sink.h"

#include "dictation/char_class.h"
#include "output/take_join.h"
#include "recording_sink.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qor {
namespace {

using testing::RecordingSink;

// Googletest builds a new fixture for each test but not for each row of a table, so the loops
// below replace the field, the front application and the record themselves where a row could
// disturb the next.
class TakeTypingSinkTest : public ::testing::Test {
protected:
    std::shared_ptr<TakeTypingSink> makeSink() {
        // The lambda reads front at the time of the call, so assigning to it in mid-test is how a
        // test switches applications under a sink that already exists. The field and the record
        // are handed over here, so a loop has to replace them before it makes its sinks.
        return std::make_shared<TakeTypingSink>(field, [this] { return front; }, lastTake);
    }
    std::shared_ptr<RecordingSink> field = std::make_shared<RecordingSink>();
    std::optional<std::string> front = std::string("com.apple.Terminal");
    std::shared_ptr<LastTake> lastTake = std::make_shared<LastTake>();  // the user's keys, activations
};

TEST_F(TakeTypingSinkTest, ATakeThatGoesOnFromThePreviousTakeInItsFieldIsSetApartByOneBlank) {
    struct Case {
        const char* name;
        std::string previous;  // what the previous take typed
        std::string next;      // the next take's first text
        bool userActsBetween = false;
        bool otherApplication = false;
        std::string field;     // the field after both
    };
    // A blank is due only if the previous text does not end in one, the new text opens with a word
    // rather than a hugging mark, the script separates words by blanks, and neither the user nor
    // another application came between. "this evening." and "Also the" meet all of these.
    const Case cases[] = {
        {"two sentences", "this evening.", "Also the", false, false, "this evening. Also the"},
        {"the previous text ends in a blank", "this evening. ", "Also", false, false, "this evening. Also"},
        {"the new text opens with a mark that hugs the word before", "this evening", ", and", false, false,
         "this evening, and"},
        {"japanese", "今日は。", "明日は", false, false, "今日は。明日は"},
        {"chinese", "今天很好。", "明天", false, false, "今天很好。明天"},
        {"thai", "สวัสดี", "ครับ", false, false, "สวัสดีครับ"},
        {"the user typed or clicked since", "this evening.", "Also", true, false, "this evening.Also"},
        {"another application", "this evening.", "Also", false, true, "this evening.Also"},
        {"the previous take left nothing", "", "Also", false, false, "Also"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field = std::make_shared<RecordingSink>();
        front = "com.apple.Terminal";
        lastTake = std::make_shared<LastTake>();
        auto older = makeSink();
        older->typeText(c.previous);
        // The older take has to settle first; otherwise the newer one would be held and its text
        // would not be in the field when it is checked.
        older->settle();
        if (c.userActsBetween) lastTake->noteFieldActivity(1e9);
        if (c.otherApplication) front = "com.apple.Safari";
        auto newer = makeSink();
        newer->holdBehind(older);
        newer->typeText(c.next);
        EXPECT_EQ(field->transcript, c.field);
        EXPECT_EQ(newer->deliveredText(), c.next) << "the blank belongs to the join";
        // The count covers the take's own text alone, 4 for "Also", while 5 characters have to
        // leave the field: the sink removes the joining blank itself once nothing of its take
        // remains.
        newer->backspace(static_cast<int>(CharClass::count(c.next)));
        EXPECT_EQ(field->transcript, c.previous) << "taking the whole take back takes the blank too";
    }
}

// Windows coming to the front after a take: leaving a window may have let the user type
// elsewhere in it on coming back; a window taking the keyboard where none had it (a headless
// seat whose keyboard our first key brought) is where the take before went.
TEST_F(TakeTypingSinkTest, AWindowTakingTheKeyboardWhereNoneHadItKeepsTheTakesApartByOneBlank) {
    using App = std::optional<std::string>;
    const App editor = std::string("org.gnome.TextEditor");
    const App other = std::string("org.gnome.Nautilus");
    struct Case {
        const char* name;
        App atStart;              // in front as the record starts
        App atTake;               // in front as the first take was typed
        std::vector<App> fronts;  // in front after it, in turn
        bool blank;               // the next take, into the editor, goes on with a blank
    };
    // What counts is whether an application was left. From nothing to the editor keeps the blank;
    // from the editor to nothing or elsewhere and back loses it, as does another window taking the
    // keyboard first. With nothing ever in front, the record has no application that matches the
    // editor.
    const Case cases[] = {
        {"nothing in front, then the editor takes the keyboard", std::nullopt, std::nullopt, {editor}, true},
        {"the editor throughout", editor, editor, {}, true},
        {"the editor takes the keyboard again after none had it", editor, editor, {std::nullopt, editor}, false},
        {"the user went to another window and back", editor, editor, {other, editor}, false},
        {"nothing in front, then another window, then the editor", std::nullopt, std::nullopt, {other, editor}, false},
        {"nothing ever in front", std::nullopt, std::nullopt, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LastTake record;
        record.noteActivation(c.atStart, 0);
        record.note({c.atTake, ".", 10.0});
        double when = 11.0;
        // The times rise from 11, after the take noted at 10, so these activations count as coming
        // after it.
        for (const App& front : c.fronts) record.noteActivation(front, when++);
        EXPECT_EQ(record.blankBefore(editor, "Into"), c.blank);
    }
}

// The last take may have been pasted: the record both ways of typing keep tells what it left.
TEST_F(TakeTypingSinkTest, AStreamedTakeGoesOnFromAPastedTakeAndNotesWhatItLeaves) {
    // Stands in for a pasted take: the record learns its application and last character, but
    // nothing passes through the recording field. The transcript therefore starts empty and holds
    // the joining blank first.
    lastTake->note({std::string("com.apple.Terminal"), ".", 1.0});
    auto sink = makeSink();
    sink->typeText("Also");
    EXPECT_EQ(field->transcript, " Also");
    EXPECT_EQ(lastTake->current().lastCharacter, "o") << "the next take, pasted or streamed, goes on from here";
    EXPECT_EQ(lastTake->current().application, "com.apple.Terminal");
    // Four backspaces for "Also" take the blank as well, and the record must return to the "." it
    // held before, or the next take would join onto text that is gone.
    sink->backspace(4);
    EXPECT_EQ(field->transcript, "");
    EXPECT_EQ(lastTake->current().lastCharacter, ".") << "all of it taken back: the field ends as before";
}

TEST_F(TakeTypingSinkTest, ATakeMayBeTakenBackOnlyWhileNothingElseReachedItsField) {
    struct Case {
        const char* name;
        double activityAfterFirstKey;  // 0: none
        const char* frontAtTheEnd;
        bool mayRetract;
    };
    const Case cases[] = {
        {"nothing else", 0, "com.apple.Terminal", true},
        {"a key of the user", 1e9, "com.apple.Terminal", false},
        {"another application in front", 0, "com.apple.Safari", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        front = "com.apple.Terminal";
        lastTake = std::make_shared<LastTake>();
        auto sink = makeSink();
        EXPECT_TRUE(sink->mayRetract()) << "nothing typed yet";
        sink->typeText("A computer, volume up.");
        if (c.activityAfterFirstKey > 0) lastTake->noteFieldActivity(c.activityAfterFirstKey);
        // Changed after the typing, so mayRetract has to look at the front application when asked
        // rather than rely on what it saw at the first key.
        front = c.frontAtTheEnd;
        EXPECT_EQ(sink->mayRetract(), c.mayRetract);
    }
}

TEST_F(TakeTypingSinkTest, ATakeTypesOnlyIntoTheApplicationOfItsFirstEvent) {
    auto sink = makeSink();
    sink->typeText("hello ");
    sink->typeText("wrold");
    // Removes "old" from "wrold", which leaves "hello wr".
    sink->backspace(3);
    EXPECT_EQ(field->transcript, "hello wr");
    EXPECT_EQ(sink->boundApplication(), "com.apple.Terminal");
    EXPECT_FALSE(sink->lostApplication());

    front = "com.apple.Safari";
    sink->typeText("orld");
    // Eight is the full length of "hello wr", so a backspace that got through would empty the
    // field.
    sink->backspace(8);  // a retraction after the switch
    front = "com.apple.Terminal";
    // Being back in the first application does not revive the take: once lost, it stays lost, and
    // the dropped text is not counted as delivered.
    sink->typeText(" again");
    EXPECT_EQ(field->transcript, "hello wr") << "nothing after the switch, even back in the first application";
    EXPECT_TRUE(sink->lostApplication());
    EXPECT_EQ(sink->deliveredText(), "hello wr");
}

TEST_F(TakeTypingSinkTest, ANewerTakeTypesAfterTheOlderTakeSettles) {
    struct Case {
        const char* name;
        bool olderSettledFirst;
        std::string fieldBeforeSettle;
    };
    const Case cases[] = {
        {"the older take is still out", false, "older "},
        {"the older take had already settled", true, "older newer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field = std::make_shared<RecordingSink>();
        lastTake = std::make_shared<LastTake>();
        auto older = makeSink();
        older->typeText("older ");
        if (c.olderSettledFirst) older->settle();
        auto newer = makeSink();
        newer->holdBehind(older);
        EXPECT_EQ(older->holdsNewerTake(), !c.olderSettledFirst);
        EXPECT_EQ(newer->isHeld(), !c.olderSettledFirst);
        newer->typeText("newer");
        EXPECT_EQ(field->transcript, c.fieldBeforeSettle);
        // In the second row this comes after the older take has settled. It still goes straight to
        // the field, but lands behind the newer text, and the second settle must change nothing.
        older->typeText("tail ");
        older->settle();
        EXPECT_FALSE(newer->isHeld());
        EXPECT_EQ(field->transcript, c.olderSettledFirst ? "older newertail " : "older tail newer");
    }
}

TEST_F(TakeTypingSinkTest, HeldEventsKeepTheirOrderAndTheirBinding) {
    auto older = makeSink();
    auto newer = makeSink();
    newer->holdBehind(older);
    newer->typeText("abc");
    newer->backspace(1);
    newer->typeText("d");
    front = "com.apple.Safari";  // the user moved on before the older take settled
    // Releases the queue in order: abc, one character back, d. The application is looked up only
    // now, so the newer take binds to Safari although its calls were made with Terminal in front.
    older->settle();
    EXPECT_EQ(field->transcript, "abd") << "the newer take binds where its first event lands";
    EXPECT_EQ(newer->boundApplication(), "com.apple.Safari");
}

}  // namespace
}  // namespace qor
