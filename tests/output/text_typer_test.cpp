/*
 * Drives TextTyper against a simulated desktop, a process runner that records requests and a clock
 * the tests step by hand, then checks what reached the front application. A test calls the typer,
 * uses pump() to see what happens at once and advance() to reach the timed steps. A paste fills
 * the clipboard, presses Command-V 0.05 s later and gives the old clipboard back about a second
 * after that; without trust an osascript run takes the place of the keystroke. The typer remembers
 * its last text and the time of its last event, so one call can change the answer to the next.
 */
#include "output/text_typer.h"

#include "output_test_support.h"
#include "platform/clock/clock.h"
#include "platform/files/file_system.h"
#include "platform/text/text.h"

#include <gtest/gtest.h>

#include <optional>

namespace qor {
namespace {

namespace KeyCode = platform::KeyCode;

constexpr const char* kTerminal = "com.apple.Terminal";

class TextTyperTest : public testing::DesktopTest {
protected:
    // The default initialiser of `typer` has run before this body starts, so the callback is in
    // place before a test can begin an operation. The lambda holds `this` and must not be called
    // after the fixture is gone.
    TextTyperTest() {
        bringToFront(kTerminal);
        typer->onAccessibilityStatus = [this](bool trusted) { trustReports.push_back(trusted); };
    }

    /// Starts a paste and remembers its answer.
    void paste(const std::string& text) {
        // Emptying the answer first lets a test tell three states apart: no answer yet, sent, and
        // not sent. The bool folds a refused write and a duplicate into the same false, which is
        // why the duplicate test keeps the PasteResult itself.
        result.reset();
        typer->type(text, [this](PasteResult r) { result = r == PasteResult::sent; });
        pump();
    }

    // Leaves out the key-up events, so that one pressed key counts once, and keeps the order in
    // which the desktop recorded the presses.
    std::vector<platform::PostedKeyEvent> keyDowns(std::uint16_t keyCode) const {
        std::vector<platform::PostedKeyEvent> downs;
        for (const auto& e : desktop.postedEvents()) {
            if (e.event.keyDown && e.event.keyCode == keyCode) downs.push_back(e);
        }
        return downs;
    }

    std::shared_ptr<TextTyper> typer = TextTyper::create();
    std::optional<bool> result;
    std::vector<bool> trustReports;
};

// Times count from the request: at 0.051 s the keystroke is out, at 1.051 s the dictated text is
// still on the clipboard, at 1.161 s the old content is back and the answer has come. The long
// wait matters because an application reads the clipboard when it handles Command-V; a restore
// before that would paste the user's old text.
TEST_F(TextTyperTest, PastesThroughCommandVAndPutsTheClipboardBack) {
    desktop.setString("user clipboard");
    const testing::LogCapture log;
    paste("안녕하세요 world");

    // The pasteboard holds the text at once; the keystroke follows 0.05 s later.
    EXPECT_EQ(desktop.stringForType(), "안녕하세요 world");
    EXPECT_EQ(desktop.text(kTerminal), "");
    advance(0.051);
    EXPECT_EQ(desktop.text(kTerminal), "안녕하세요 world");
    const auto downs = keyDowns(KeyCode::v);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].event.flags, platform::KeyFlags::command);
    EXPECT_FALSE(result.has_value()) << "the paste is still waiting for the application";

    advance(1.0);
    EXPECT_EQ(desktop.stringForType(), "안녕하세요 world") << "not restored yet at about 1.05 s";
    advance(0.11);
    EXPECT_EQ(desktop.stringForType(), "user clipboard");
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(*result);
    // The log counts characters, not bytes: five Hangul syllables, a blank and five letters make
    // 11, although the UTF-8 text is 21 bytes long.
    EXPECT_TRUE(log.containsLine("붙여넣기 시도 (손쉬운 사용 권한: 허용, 11자)"));
    EXPECT_EQ(trustReports, std::vector<bool>{true});
    // The event time is that of the keystroke, not of the restore 1 s later.
    EXPECT_TRUE(typer->sentEventWithin(1.1, platform::uptime()));
    // The keystroke is now a little over a second old, so it passes 1.1 and fails 0.8. If the
    // restore had set the event time, the age would be at most 0.11 s and this check would fail.
    EXPECT_FALSE(typer->sentEventWithin(0.8, platform::uptime()));
}

// With no earlier content to give back, the dictated text stays where it is even after the moment
// of the restore, and the paste still counts as sent.
TEST_F(TextTyperTest, LeavesTheTextOnAnEmptyClipboard) {
    paste("dictated");
    advance(1.2);
    EXPECT_EQ(desktop.stringForType(), "dictated");
    EXPECT_EQ(result, std::optional<bool>(true));
}

TEST_F(TextTyperTest, EveryItemOfTheClipboardSurvives) {
    struct Item {
        std::string type;
        std::string value;
    };
    struct Case {
        const char* name;
        std::vector<Item> clipboard;
    };
    // The explicit length of 10 keeps the two zero bytes at the end; built from the literal alone,
    // the string would stop before the first of them and the test would not show that binary data
    // survives.
    const std::string png("\x89PNG\r\n\x1a\n\0\0", 10);
    const Case cases[] = {
        {"an image alone", {{"public.png", png}}},
        {"rich text and its plain form", {{"public.rtf", "{\\rtf1 bold}"}, {"public.utf8-plain-text", "bold"}}},
        {"an image with a caption", {{"public.png", png}, {"public.utf8-plain-text", "caption"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new typer has no last text, so the duplicate guard cannot refuse a paste because of
        // the previous case.
        auto fresh = TextTyper::create();
        desktop.clearContents();
        for (const Item& item : c.clipboard) ASSERT_TRUE(desktop.setString(item.value, item.type));
        std::optional<PasteResult> pasted;
        fresh->type(std::string("dictated ") + c.name, [&](PasteResult r) { pasted = r; });
        pump();
        advance(0.06);
        EXPECT_EQ(desktop.stringForType(), std::string("dictated ") + c.name) << "pasted meanwhile";
        advance(1.2);
        EXPECT_EQ(pasted, PasteResult::sent);
        std::vector<std::string> types;
        for (const Item& item : c.clipboard) {
            types.push_back(item.type);
            EXPECT_EQ(desktop.stringForType(item.type), item.value) << item.type;
        }
        // Compares the whole list of types in order. For the image alone it must be just the image
        // type, so a plain-text entry left behind by the dictated text would fail here.
        EXPECT_EQ(desktop.types(), types);
    }
}

// The copy happens 0.5 s after the request, between the keystroke and the restore, and the second
// step reaches 1.2 s. Restoring then would destroy what the user just copied, so a changed
// clipboard cancels the restore but not the success of the paste.
TEST_F(TextTyperTest, KeepsWhatTheUserCopiedDuringThePaste) {
    desktop.setString("old clipboard");
    const testing::LogCapture log;
    paste("dictated");
    advance(0.5);
    // The user copies something of their own before the clipboard would be put back.
    desktop.clearContents();
    ASSERT_TRUE(desktop.setString("copied meanwhile"));
    advance(0.7);
    EXPECT_EQ(result, std::optional<bool>(true));
    EXPECT_EQ(desktop.stringForType(), "copied meanwhile");
    EXPECT_TRUE(log.containsLine("클립보드 복원 건너뜀(붙여넣기 뒤 클립보드가 바뀜)"));
}

// Duplicates are refused only while the last paste is less than 3 s old: a gap of 2.9 is refused,
// 3.0 is pasted. The gap runs from one request to the next. Within the window, containment counts
// in both directions, so "report" is refused after "send the report today" and the other way
// round, while "No." after "Tomorrow at noon works." is pasted because "no" is not a word of that
// text.
TEST_F(TextTyperTest, DuplicateGuard) {
    struct Case {
        const char* name;
        const char* first;
        const char* second;
        double gap;
        bool secondPasted;
    };
    const Case cases[] = {
        {"same text within the window", "Send the report today.", "Send the report today.", 2.9, false},
        {"same text once the window has passed", "Send the report today.", "Send the report today.", 3.0, true},
        {"shorter text contained in the last one", "send the report today", "report", 1.5, false},
        {"longer text containing the last one", "report", "send the report today", 1.5, false},
        {"differs only in punctuation and case", "Hello, World!", "hello world", 2.0, false},
        {"same words in another order", "send the report today", "today send the report", 2.0, false},
        {"a short answer whose letters occur in the last text", "Tomorrow at noon works.", "No.", 2.0, true},
        {"a sentence that shares most letters but not most words", "I love you.", "I love it.", 2.0, true},
        {"under 80 percent of letters shared", "abcde", "abxyz", 2.0, true},
        {"punctuation-only text is never a duplicate", "...", "...", 1.5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto fresh = TextTyper::create();
        desktop.setText(kTerminal, "");
        std::optional<bool> firstResult;
        std::optional<PasteResult> secondResult;
        fresh->type(c.first, [&](PasteResult r) { firstResult = r == PasteResult::sent; });
        pump();
        advance(c.gap);
        fresh->type(c.second, [&](PasteResult r) { secondResult = r; });
        pump();
        // The answers are written to locals of this loop pass through references, so they have to
        // arrive before it ends; 1.2 s covers the roughly 1.16 s a paste needs.
        advance(1.2);
        EXPECT_EQ(firstResult, std::optional<bool>(true));
        EXPECT_EQ(secondResult, c.secondPasted ? PasteResult::sent : PasteResult::duplicate);
        advance(5.0);
    }
}

// Two texts are similar when they are equal after normalising, when one is a run of whole words in
// the other, or when more than 80 percent of the words of the shorter one are shared. Five words
// with four in common give exactly 0.8 and fail; nine of ten give 0.9 and pass. With four words
// against seven, the four shared ones count as 4/4, so the text passes.
TEST(TextTyperSimilarityTest, FollowsTheEightyPercentRule) {
    struct Case {
        const char* name;
        const char* a;
        const char* b;
        bool similar;
    };
    // Han text has no blanks between words, so its characters are compared instead: reordering
    // "今天天气很好" still shares all six. A single Han character or a short kana text inside a longer
    // one is not enough, since such short answers turn up in many sentences. Letters and Hangul
    // syllables inside one word are not compared one by one, so "fedcba" is not "abcdef".
    const Case cases[] = {
        {"five of five words shared", "one two three four five", "five four three two one", true},
        {"four of five words is not more than 80 percent", "one two three four five",
         "one two three four six", false},
        {"nine of ten words shared", "a b c d e f g h i j", "a b c d e f g h i x", true},
        {"shorter side decides", "four three two one", "one two three four x y z", true},
        {"a run of whole words is contained", "the report", "Send the report today.", true},
        {"other punctuation and case", "Hello, World!", "hello world", true},
        {"an apostrophe inside a word", "Don't stop.", "dont stop", true},
        {"an empty side is never similar", "", "abc", false},
        {"only punctuation normalises to nothing", "?!...", "?!...", false},
        {"a word's letters inside another word", "No.", "Tomorrow at noon works.", false},
        {"a word's letters across words", "OK.", "Look at this.", false},
        {"a greeting inside a name", "Hi.", "This is Mike.", false},
        {"two of three words shared", "I love you.", "I love it.", false},
        {"letters of a word in another order", "abcdef", "fedcba", false},
        {"Korean compares words", "안녕하세요 반가워요", "반가워요, 안녕하세요.", true},
        {"Korean syllables of one word in another order", "안녕하세요", "세요안녕하", false},
        {"Han characters in another order", "今天天气很好", "天气很好今天", true},
        {"Han text contained in a longer one", "天气很好", "今天天气很好。", true},
        {"one Han character inside a longer text", "好。", "今天很好", false},
        {"a short Han text repeated", "好", "好!", true},
        {"kana of a short text inside a longer one", "はい", "はいそうです", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextTyper::isSimilar(c.a, c.b), c.similar);
    }
    // Case, punctuation and blanks all disappear, so texts that differ only in these compare
    // equal. A text of punctuation alone becomes empty, and the table above shows that an empty
    // side never matches, not even itself.
    EXPECT_EQ(TextTyper::normalize("Hi, (THERE) - you…"), "hithereyou");
}

// The write comes before the keystroke for a reason: pressing Command-V after a refused write
// would paste whatever the clipboard held before.
TEST_F(TextTyperTest, RefusedPasteboardWritePressesNothing) {
    desktop.failPasteboardWrites(true);
    const testing::LogCapture log;
    paste("hello");
    advance(1.2);
    EXPECT_EQ(result, std::optional<bool>(false));
    EXPECT_TRUE(keyDowns(KeyCode::v).empty());
    EXPECT_TRUE(log.containsLine("붙여넣기 실패: 클립보드 설정 실패"));

    // The failed attempt does not make a retry look like a duplicate.
    desktop.failPasteboardWrites(false);
    // The retry comes 1.2 s after the first request, well inside the 3 s window, so it would be
    // refused if the failed text had been remembered. paste() has emptied the old answer, so the
    // true below belongs to the retry.
    paste("hello");
    advance(1.2);
    EXPECT_EQ(result, std::optional<bool>(true));
    EXPECT_EQ(desktop.text(kTerminal), "hello");
}

TEST_F(TextTyperTest, UntrustedPasteFallsBackToOsascript) {
    desktop.setTrusted(false);
    desktop.setString("saved");
    const testing::LogCapture log;
    paste("hello");
    // Just past the 0.05 s delay, so the script has been requested. The failure is already
    // answered here, without the one-second wait that follows a successful keystroke.
    advance(0.06);

    const auto requests = runner.recorded();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].executable, "/usr/bin/osascript");
    EXPECT_EQ(requests[0].arguments,
              (std::vector<std::string>{"-e", "tell application \"System Events\" to keystroke \"v\" using command down"}));
    EXPECT_TRUE(keyDowns(KeyCode::v).empty()) << "no Quartz events without trust";
    EXPECT_TRUE(log.containsLine("붙여넣기 시도 (손쉬운 사용 권한: 없음, 5자)"));
    EXPECT_EQ(trustReports, std::vector<bool>{false});

    // osascript is absent on this host: the paste is reported as not sent, the clipboard is
    // given back at once, and nothing counts as an event.
    EXPECT_EQ(result, std::optional<bool>(false));
    EXPECT_EQ(desktop.stringForType(), "saved");
    EXPECT_EQ(typer->lastEventUptime(), 0.0);

    runner.answerSuccess();
    paste("hello");
    advance(1.2);
    EXPECT_EQ(result, std::optional<bool>(true)) << "a retry is not a duplicate of a paste that never happened";
}

// The text goes out as typed characters, so it is made typeable first: the tab becomes a blank, CR
// LF becomes one blank and the control character at the end vanishes, which gives "echo 한글 done "
// with one trailing blank. A line break typed as such could run an unfinished command in a
// terminal.
TEST_F(TextTyperTest, AnApplicationWithoutAPasteKeyGetsTheTextAsKeys) {
    desktop.setPasteKey(kTerminal, platform::PasteKey::none);
    desktop.setString("user clipboard");
    const testing::LogCapture log;
    paste("echo 한글\tdone\r\n\x03");
    for (int i = 0; i < 5; ++i) advance(TextTyper::keySpacing);
    EXPECT_EQ(desktop.text(kTerminal), "echo 한글 done ");
    EXPECT_TRUE(keyDowns(KeyCode::v).empty()) << "a paste key there shows as ^V";
    EXPECT_EQ(desktop.stringForType(), "user clipboard") << "the clipboard is never taken";
    EXPECT_EQ(result, std::optional<bool>(true));
    EXPECT_TRUE(log.containsLine("붙여넣기 키가 없는 앱 — 키 입력으로 보냄"));

    // Without trust nothing can be typed, and there is no script to fall back on.
    desktop.setTrusted(false);
    // The runner is told to succeed so that a script, had one been started, would have turned the
    // answer into true. The false answer and the empty list together show that none was tried.
    runner.answerSuccess();
    paste("second take");
    advance(1.2);
    EXPECT_EQ(result, std::optional<bool>(false));
    EXPECT_TRUE(runner.recorded().empty());
    EXPECT_EQ(desktop.text(kTerminal), "echo 한글 done ");
}

TEST(TextTyperTypeableTextTest, BlanksForTabsAndLineBreaksNothingForOtherControls) {
    struct Case {
        const char* name;
        const char* text;
        const char* typeable;
    };
    // A hexadecimal escape swallows every hex digit after it, so the literal is split after \x03;
    // otherwise the letter b would become part of the escape. In that case the escape character
    // goes but "[A" stays, because those two are ordinary text: the result is "ab[Ac".
    const Case cases[] = {
        {"plain text stays", "héllo ß жук 한글 👋 ~`^", "héllo ß жук 한글 👋 ~`^"},
        {"a tab and a line break become blanks", "a\tb\nc", "a b c"},
        {"CR LF is one blank", "a\r\nb", "a b"},
        {"Unicode line separators too", "a\u2028b", "a b"},
        {"C0, DEL and C1 are dropped", "a\x03" "b\x1b[A\x7f\u0085" "c", "ab[Ac"},
        {"only controls leave nothing", "\x01\x02", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextTyper::typeableText(c.text), c.typeable);
    }
}

// Trust alone does not guarantee a keystroke. Here the desktop is trusted but the event cannot be
// made, so the same paste goes through one script run and still answers sent.
TEST_F(TextTyperTest, EventCreationFailureUsesTheFallback) {
    desktop.failEventCreation(1);
    runner.answerSuccess();
    paste("hello");
    advance(1.2);
    EXPECT_EQ(runner.recorded().size(), 1u);
    EXPECT_EQ(result, std::optional<bool>(true));
}

TEST_F(TextTyperTest, TypesIncrementallyInTwentyUnitChunks) {
    const std::string text(45, 'a');
    typer->typeIncremental(text);
    pump();
    // Steps slightly longer than the 0.004 s spacing, so that a chunk falls due within a step. The
    // times checked below come from the events; with a tolerance of 1e-6, a gap of 0.0041 would
    // fail.
    advance(0.0041);
    advance(0.0041);
    advance(0.0041);

    std::vector<std::size_t> sizes;
    std::vector<double> times;
    for (const auto& e : desktop.postedEvents()) {
        if (!e.event.keyDown) continue;
        sizes.push_back(e.event.unicodeString.size());
        times.push_back(e.uptime);
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{20, 20, 5}));
    ASSERT_EQ(times.size(), 3u);
    EXPECT_NEAR(times[1] - times[0], 0.004, 1e-6);
    EXPECT_NEAR(times[2] - times[1], 0.004, 1e-6);
    EXPECT_EQ(desktop.text(kTerminal), text);
    EXPECT_TRUE(typer->sentEventWithin(0.8, platform::uptime()));
}

// The emoji takes two UTF-16 units, so a plain cut at 20 would send its halves in separate events.
// The first chunk stops at 19, the second takes the emoji and 18 letters for 20, and the remaining
// 6 letters make 45 units in all.
TEST_F(TextTyperTest, NeverSplitsASurrogatePair) {
    // 19 letters, then an emoji whose two halves would straddle the 20-unit boundary.
    const std::string text = std::string(19, 'a') + "😀" + std::string(24, 'b');
    ASSERT_EQ(platform::Text::utf16Length(text), 45u);
    typer->typeIncremental(text);
    pump();
    advance(0.02);

    std::vector<std::size_t> sizes;
    for (const auto& e : desktop.postedEvents()) {
        if (!e.event.keyDown) continue;
        sizes.push_back(e.event.unicodeString.size());
        EXPECT_TRUE(platform::Text::isValidUtf8(platform::Text::fromUtf16(e.event.unicodeString)));
        const char16_t last = e.event.unicodeString.back();
        EXPECT_FALSE(last >= 0xD800 && last <= 0xDBFF) << "a chunk ends on half a pair";
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{19, 20, 6}));
    EXPECT_EQ(desktop.text(kTerminal), text);
}

// The missing trust is still reported through the callback, so the caller learns why nothing
// appeared.
TEST_F(TextTyperTest, IncrementalTypingNeedsTrust) {
    desktop.setTrusted(false);
    typer->typeIncremental("hello");
    pump();
    advance(0.1);
    EXPECT_TRUE(desktop.postedEvents().empty());
    EXPECT_EQ(trustReports, std::vector<bool>{false});
    EXPECT_TRUE(runner.recorded().empty()) << "incremental typing has no fallback";
    EXPECT_EQ(typer->lastEventUptime(), 0.0);
}

// Counts of zero and below send nothing and leave the event time at 0.0. A count of 2 presses the
// delete key twice, 0.004 s apart at most per step here, and removes two Hangul syllables: one
// press per character, not per byte.
TEST_F(TextTyperTest, DeleteBackwardRemovesCharacters) {
    desktop.setText(kTerminal, "안녕 세상");
    typer->deleteBackward(0);
    typer->deleteBackward(-3);
    pump();
    advance(0.1);
    EXPECT_TRUE(desktop.postedEvents().empty());
    EXPECT_EQ(typer->lastEventUptime(), 0.0) << "nothing sent, so the event time stays untouched";
    EXPECT_FALSE(typer->sentEventWithin(0.8, 1e9));

    typer->deleteBackward(2);
    pump();
    advance(0.0041);
    advance(0.0041);
    EXPECT_EQ(desktop.text(kTerminal), "안녕 ");
    EXPECT_EQ(keyDowns(KeyCode::deleteKey).size(), 2u);
    EXPECT_GT(typer->lastEventUptime(), 0.0);
}

TEST_F(TextTyperTest, DeleteBackwardStopsWhenEventsCannotBeMade) {
    desktop.setText(kTerminal, "abc");
    desktop.failEventCreation(-1);
    typer->deleteBackward(3);
    pump();
    advance(0.1);
    EXPECT_EQ(desktop.text(kTerminal), "abc");
}

// The four calls are made before anything is pumped, so they have to wait for one another. In
// order, "hello wrld" loses "rld", gains "orld" and is submitted as "hello world"; a deletion or
// Return that overtook the typing would submit something else.
TEST_F(TextTyperTest, OperationsRunInCallOrder) {
    typer->typeIncremental("hello wrld");
    typer->deleteBackward(3);
    typer->typeIncremental("orld");
    typer->pressEnter();
    pump();
    advance(0.5);
    EXPECT_EQ(desktop.submits(kTerminal), std::vector<std::string>{"hello world"});
}

// The Return press registers with the key-down, but the callback waits for the key-up, so a caller
// that continues from it does not act while the key is still held.
TEST_F(TextTyperTest, PressEnterRecordsASubmit) {
    desktop.setText(kTerminal, "ls -la");
    bool finished = false;
    typer->pressEnter([&] { finished = true; });
    pump();
    EXPECT_EQ(desktop.returnPresses(), 1);
    EXPECT_FALSE(finished) << "the key-up follows 0.02 s later";
    advance(0.021);
    EXPECT_TRUE(finished);
    EXPECT_EQ(desktop.submits(kTerminal), std::vector<std::string>{"ls -la"});
}

// Enter has its own script for the untrusted case. The runner only records the request, so the
// simulated desktop sees no Return press.
TEST_F(TextTyperTest, UntrustedEnterUsesTheReturnScript) {
    desktop.setTrusted(false);
    typer->pressEnter();
    pump();
    const auto requests = runner.recorded();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].arguments.at(1), "tell application \"System Events\" to keystroke return");
    EXPECT_EQ(desktop.returnPresses(), 0);
}

TEST(TextTyperEventTimeTest, SentEventWithinIsFalseBeforeAnyEvent) {
    testing::TestPlatform platform;
    auto typer = TextTyper::create();
    EXPECT_FALSE(typer->sentEventWithin(0.8, 1e12));
    EXPECT_EQ(typer->lastEventUptime(), 0.0);
}

}  // namespace
}  // namespace qor

namespace qor {
namespace {

// With the real process runner: /usr/bin/osascript does not exist here, so an untrusted paste
// must answer false instead of claiming success.
TEST(TextTyperRealRunnerTest, PasteWithoutTrustAndWithoutOsascriptReportsFailure) {
    // On a host that has osascript the script would really run, and the expected failure could not
    // be relied on.
    if (platform::FileSystem::exists("/usr/bin/osascript")) GTEST_SKIP() << "this host has osascript";
    testing::TestPlatform platform;
    platform::SimulatedDesktop desktop;
    platform::Desktop::install(&desktop);
    desktop.launch("com.apple.Terminal");
    desktop.setTrusted(false);
    auto typer = TextTyper::create();
    std::optional<bool> result;
    typer->type("hello", [&](PasteResult r) { result = r == PasteResult::sent; });
    platform.pump();
    platform.advance(1.2);
    EXPECT_EQ(result, std::optional<bool>(false));
    EXPECT_EQ(desktop.text("com.apple.Terminal"), "");
    // The installed pointer refers to a local, so it is withdrawn before that local is destroyed.
    // The checks above use EXPECT, which carries on after a failure; an ASSERT would return early
    // and skip this line.
    platform::Desktop::install(nullptr);
}

}  // namespace
}  // namespace qor
