/*
 * Pins down the behaviour of the simulated desktop that other tests lean on: key events edit the
 * text field of the front application, while the pasteboard, workspace, trust state and script
 * host keep their own recorded state. Posting an event acts at once, but opening an application
 * reports back through the main queue, so those tests call pump() before looking. Further tests
 * cover the quoting of AppleScript strings, the host that runs osascript through the process
 * runner, and the limits on what a bounded desktop records.
 */
#include "platform/desktop/simulated_desktop.h"

#include "output_test_support.h"
#include "platform/files/file_system.h"
#include "platform/text/text.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

namespace KeyCode = platform::KeyCode;
using platform::KeyEvent;

class SimulatedDesktopTest : public testing::PlatformTest {
protected:
    // Posts a whole key stroke, the press and then its release, so each call adds two entries to
    // postedEvents().
    void postDown(std::uint16_t keyCode, std::uint64_t flags = 0, std::u16string unicode = {}) {
        KeyEvent e;
        e.keyCode = keyCode;
        e.flags = flags;
        e.unicodeString = std::move(unicode);
        desktop.post(e);
        // The release carries the same key code, flags and text as the press. Only the press may
        // edit the field, or a single stroke would insert its text twice.
        e.keyDown = false;
        desktop.post(e);
    }

    platform::SimulatedDesktop desktop;
};

TEST_F(SimulatedDesktopTest, FocusedElementEditsAtTheCaret) {
    desktop.launch("com.apple.TextEdit");
    // The caret is given in UTF-16 units; 5 puts it between "hello" and the space. The comma moves
    // it to 6.
    desktop.setText("com.apple.TextEdit", "hello world", 5);
    postDown(KeyCode::unicodeCarrier, 0, u",");
    EXPECT_EQ(desktop.text("com.apple.TextEdit"), "hello, world");
    EXPECT_EQ(desktop.caret("com.apple.TextEdit"), 6u);

    // Two deletes take the comma and then the "o", leaving the caret at 4, after "hell".
    postDown(KeyCode::deleteKey);
    postDown(KeyCode::deleteKey);
    EXPECT_EQ(desktop.text("com.apple.TextEdit"), "hell world");

    desktop.setString("O");
    // Command-V inserts the pasteboard string at the caret, so "hell" + "O" + " world" becomes
    // "hellO world".
    postDown(KeyCode::v, platform::KeyFlags::command);
    EXPECT_EQ(desktop.text("com.apple.TextEdit"), "hellO world");

    postDown(KeyCode::returnKey);
    // Return submits the whole field, wherever the caret is. It counts as one press although a
    // press and a release were posted.
    EXPECT_EQ(desktop.submits("com.apple.TextEdit"), std::vector<std::string>{"hellO world"});
    EXPECT_EQ(desktop.returnPresses(), 1);
}

TEST_F(SimulatedDesktopTest, BackspaceRemovesOneUserPerceivedCharacter) {
    desktop.launch("com.apple.Notes");
    // Without a caret argument the caret goes to the end of the text.
    desktop.setText("com.apple.Notes", "ok 👍🏽 한");
    postDown(KeyCode::deleteKey);
    EXPECT_EQ(desktop.text("com.apple.Notes"), "ok 👍🏽 ");
    // These two strokes remove the space and then the emoji. Thumb and skin tone are two code
    // points and four UTF-16 units, so deleting by unit or code point would leave a broken or
    // changed emoji.
    postDown(KeyCode::deleteKey);
    postDown(KeyCode::deleteKey);
    EXPECT_EQ(desktop.text("com.apple.Notes"), "ok ") << "an emoji with its skin tone goes at once";
    // Backspace in an empty field with the caret at 0 must do nothing.
    desktop.setText("com.apple.Notes", "", 0);
    postDown(KeyCode::deleteKey);
    EXPECT_EQ(desktop.text("com.apple.Notes"), "");
}

TEST_F(SimulatedDesktopTest, TheFocusedTextBeforeTheCaretIsReadFromTheFrontApplicationsElement) {
    struct Case {
        const char* name;
        const char* text;
        // Counted in UTF-16 units, unlike maxCharacters, which counts user-perceived characters;
        // nullopt means the end of the text.
        std::optional<std::size_t> caretUnits;
        std::size_t maxCharacters;
        bool inFront;
        bool readable;
        // An empty string means the field was read and has nothing before the caret; nullopt means
        // it could not be read at all.
        std::optional<std::string> read;
    };
    // In "ok 👍 now" the caret at unit 5 is right after the emoji: three units for "ok " and two
    // for the thumb. Two characters back from there are the space and the emoji.
    const Case cases[] = {
        {"the last characters before the caret at the end", "hello world", std::nullopt, 5, true, true, "world"},
        {"fewer characters than asked for", "hi", std::nullopt, 5, true, true, "hi"},
        {"the caret inside the text", "hello world", 5, 3, true, true, "llo"},
        {"an emoji counts as one character", "ok 👍 now", 5, 2, true, true, " 👍"},
        {"an empty field reads as empty", "", std::nullopt, 5, true, true, ""},
        {"nothing in front cannot be read", "hello", std::nullopt, 5, false, true, std::nullopt},
        {"an element that does not expose its text cannot be read", "hello", std::nullopt, 5, true, false,
         std::nullopt},
    };
    desktop.launch("com.apple.TextEdit");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row sets up the front application, text and readability anew, because an earlier
        // row may have cleared the front application or made the element unreadable.
        desktop.activateBundle("com.apple.TextEdit");
        desktop.setText("com.apple.TextEdit", c.text, c.caretUnits);
        desktop.setFocusedTextReadable(c.readable);
        if (!c.inFront) desktop.clearFrontmost();
        EXPECT_EQ(desktop.focusedTextBeforeCaret(c.maxCharacters), c.read);
    }
}

TEST_F(SimulatedDesktopTest, EventsGoToTheFrontApplicationOnly) {
    desktop.launch("com.apple.Terminal");
    // The application launched last comes to the front, so Safari gets the key strokes and
    // Terminal stays empty.
    desktop.launch("com.apple.Safari");
    postDown(KeyCode::unicodeCarrier, 0, u"x");
    EXPECT_EQ(desktop.text("com.apple.Safari"), "x");
    EXPECT_EQ(desktop.text("com.apple.Terminal"), "");

    desktop.clearFrontmost();
    postDown(KeyCode::unicodeCarrier, 0, u"y");
    EXPECT_EQ(desktop.text("com.apple.Safari"), "x");
    // Two strokes give four events: 0 and 1 for "x", 2 and 3 for "y". Events posted with nothing
    // in front are still recorded, with an empty target.
    const auto posted = desktop.postedEvents();
    ASSERT_EQ(posted.size(), 4u);
    EXPECT_EQ(posted[0].targetBundleID, "com.apple.Safari");
    EXPECT_EQ(posted[3].targetBundleID, "");
}

TEST_F(SimulatedDesktopTest, PasteboardTypesChangeCountAndRefusedWrites) {
    EXPECT_EQ(desktop.changeCount(), 0);
    // clearContents() returns the new change count. Writes do not raise it: after two accepted
    // writes and a refused one, the next clear returns 2.
    EXPECT_EQ(desktop.clearContents(), 1);
    EXPECT_TRUE(desktop.setString("text"));
    EXPECT_TRUE(desktop.setString("<b>text</b>", "public.html"));
    EXPECT_EQ(desktop.types(), (std::vector<std::string>{"public.utf8-plain-text", "public.html"}));
    EXPECT_EQ(desktop.stringForType("public.html"), "<b>text</b>");
    desktop.failPasteboardWrites(true);
    EXPECT_FALSE(desktop.setString("other"));
    // A refused write leaves the earlier contents in place. Clearing still works while writes are
    // set to fail.
    EXPECT_EQ(desktop.stringForType(), "text");
    EXPECT_EQ(desktop.clearContents(), 2);
    EXPECT_EQ(desktop.stringForType(), std::nullopt);
}

TEST_F(SimulatedDesktopTest, EventCreationCanFail) {
    EXPECT_TRUE(desktop.createEventSource());
    desktop.failEventSourceCreation(true);
    EXPECT_FALSE(desktop.createEventSource());

    // A positive number is used up by that many creations, presses and releases alike; a negative
    // one does not run out.
    desktop.failEventCreation(2);
    EXPECT_FALSE(desktop.createKeyEvent(KeyCode::v, true));
    EXPECT_FALSE(desktop.createKeyEvent(KeyCode::v, false));
    EXPECT_TRUE(desktop.createKeyEvent(KeyCode::v, true)) << "only the next two fail";
    desktop.failEventCreation(-1);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(desktop.createKeyEvent(KeyCode::returnKey, true));
}

TEST_F(SimulatedDesktopTest, TrustPromptsOnlyWhenUntrusted) {
    EXPECT_TRUE(desktop.isProcessTrustedWithPrompt(true));
    desktop.setTrusted(false);
    EXPECT_FALSE(desktop.isProcessTrusted());
    EXPECT_FALSE(desktop.isProcessTrustedWithPrompt(false));
    // Neither a check without the prompt nor a prompting check while trusted counts as a prompt
    // shown; the count rises only when both conditions meet.
    EXPECT_EQ(desktop.trustPrompts(), 0);
    EXPECT_FALSE(desktop.isProcessTrustedWithPrompt(true));
    EXPECT_EQ(desktop.trustPrompts(), 1);
}

TEST_F(SimulatedDesktopTest, WorkspaceActivationOpenAndTerminate) {
    desktop.installApplication("com.apple.Safari", "Safari");
    std::vector<std::optional<std::string>> seen;
    // The observer receives an optional application, so a missing one is stored as nullopt rather
    // than dereferenced.
    desktop.addActivationObserver([&](const std::optional<platform::RunningApplication>& app) {
        seen.push_back(app ? app->bundleID : std::nullopt);
    });

    std::optional<platform::RunningApplication> opened;
    std::optional<std::string> error;
    // Completion and activation both wait for the main queue, which is why seen is still empty
    // before pump().
    desktop.openApplication("/Applications/Safari.app", true,
                            [&](const auto& app, const auto& err) { opened = app, error = err; });
    EXPECT_TRUE(seen.empty()) << "notifications arrive on the main queue";
    pump();
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(opened->bundleID, "com.apple.Safari");
    EXPECT_EQ(opened->localizedName, "Safari");
    EXPECT_EQ(seen, std::vector<std::optional<std::string>>{"com.apple.Safari"});
    EXPECT_EQ(desktop.frontmostApplication()->pid, opened->pid);

    desktop.openApplication("/Applications/Missing.app", true, [&](const auto& app, const auto& err) {
        opened = app, error = err;
    });
    // A path that is not installed still calls the completion, this time with an error and no
    // application, overwriting the values from the first open.
    pump();
    EXPECT_FALSE(opened.has_value());
    EXPECT_TRUE(error.has_value());

    // Ending the front application leaves nothing in front, but it stays installed, so its path
    // can still be looked up.
    EXPECT_TRUE(desktop.terminate(desktop.frontmostApplication()->pid));
    EXPECT_FALSE(desktop.frontmostApplication().has_value());
    EXPECT_TRUE(desktop.runningApplications().empty());
    EXPECT_EQ(desktop.urlForApplication("com.apple.Safari"), std::filesystem::path("/Applications/Safari.app"));
    EXPECT_EQ(desktop.displayName("/Applications/Safari.app"), "Safari.app");
}

TEST_F(SimulatedDesktopTest, ScriptsAreRecordedAndAnswered) {
    desktop.setScriptAnswer([](const std::string& source) {
        platform::AppleScriptResult result;
        result.compiled = true;
        // The reply depends on the script text, so one answer function covers both outcomes. A
        // script that fails is recorded like one that succeeds.
        result.succeeded = source.find("fail") == std::string::npos;
        result.output = "answer";
        return result;
    });
    EXPECT_TRUE(desktop.run("say hi").succeeded);
    EXPECT_FALSE(desktop.run("fail now").succeeded);
    EXPECT_EQ(desktop.scripts(), (std::vector<std::string>{"say hi", "fail now"}));
}

TEST(AppleScriptHostTest, StringLiteralEscapesQuotesAndBackslashes) {
    struct Case {
        const char* name;
        const char* text;
        // Includes the enclosing quotes; nullopt means the text is refused.
        std::optional<std::string> literal;
    };
    // Quotes and backslashes are escaped, while control characters make the whole text refused.
    // U+0085 and é both take two bytes in UTF-8, so the check has to go by code point and not
    // simply by bytes above 0x7f.
    const Case cases[] = {
        {"plain", "Safari", "\"Safari\""},
        {"double quote", "say \"hi\"", "\"say \\\"hi\\\"\""},
        {"backslash", "C:\\dir", "\"C:\\\\dir\""},
        {"a quote cannot close the literal early", "x\" & do shell script \"rm", "\"x\\\" & do shell script \\\"rm\""},
        {"non-ASCII kept", "메모", "\"메모\""},
        {"line feed refused", "Notes\"\ndo shell script \"rm", std::nullopt},
        {"carriage return refused", "a\rb", std::nullopt},
        {"tab refused", "a\tb", std::nullopt},
        {"delete refused", "a\x7f", std::nullopt},
        {"C1 control refused", "a\u0085b", std::nullopt},
        {"other two-byte characters kept", "caf\u00e9", "\"caf\u00e9\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::appleScriptStringLiteral(c.text), c.literal);
    }
}

TEST(AppleScriptHostTest, OsascriptHostRunsThroughTheProcessRunner) {
    testing::TestPlatform platform;
    testing::RecordingRunner runner;
    // The host takes no runner argument; it reaches this one through install().
    platform::ProcessRunner::install(&runner);
    platform::OsascriptAppleScriptHost host;
    // Before answerSuccess() the runner reports a failure to start, which must come back as
    // neither compiled nor succeeded, with a description.
    const platform::AppleScriptResult missing = host.run("beep");
    EXPECT_FALSE(missing.compiled);
    EXPECT_FALSE(missing.succeeded);
    EXPECT_FALSE(missing.errorDescription.empty());
    ASSERT_EQ(runner.recorded().size(), 1u);
    EXPECT_EQ(runner.recorded()[0].executable, "/usr/bin/osascript");
    EXPECT_EQ(runner.recorded()[0].arguments, (std::vector<std::string>{"-e", "beep"}));

    runner.answerSuccess();
    EXPECT_TRUE(host.run("beep").succeeded);
    platform::ProcessRunner::install(nullptr);
}

TEST(AppleScriptHostTest, AbsentOsascriptFailsCleanlyOnThisHost) {
    // The outcome depends on the real file system, so the test makes sense only where the tool
    // does not exist.
    if (platform::FileSystem::exists("/usr/bin/osascript")) GTEST_SKIP() << "this host has osascript";
    testing::TestPlatform platform;
    platform::OsascriptAppleScriptHost host;
    const platform::AppleScriptResult result = host.run("beep");
    EXPECT_FALSE(result.succeeded);
    EXPECT_FALSE(result.compiled);
}

TEST(SimulatedDesktopRetentionTest, ABoundedDesktopKeepsOnlyTheNewestOfWhatItRecords) {
    testing::TestPlatform platform;
    struct Case { const char* name; platform::DesktopRetention retention; bool bounded; };
    const Case cases[] = {
        {"tests keep everything", platform::DesktopRetention::everything, false},
        {"a long-running process keeps the newest", platform::DesktopRetention::bounded, true},
    };
    constexpr std::size_t kKept = platform::SimulatedDesktop::kKeptRecords;
    constexpr std::size_t kUnits = platform::SimulatedDesktop::kKeptFieldUnits;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::SimulatedDesktop desktop(nullptr, c.retention);
        desktop.launch("com.apple.TextEdit");
        // 20 units per event, as the text typer posts them: well past the field limit.
        const std::size_t events = kUnits / 20 + 100;
        for (std::size_t i = 0; i < events; ++i) {
            KeyEvent e;
            e.keyCode = KeyCode::unicodeCarrier;
            // The last event is different text of the same length, 20 units, so the check below
            // can tell that the newest input survived and the oldest was dropped.
            e.unicodeString = i + 1 == events ? u"가나다라마바사아자차카타파하가나다라마!" : std::u16string(20, u'a');
            desktop.post(e);
        }
        // Ten more scripts than are kept: a bounded desktop loses the first ten, and the last one
        // is number kKept + 9 in both rows.
        for (std::size_t i = 0; i < kKept + 10; ++i) (void)desktop.run("script " + std::to_string(i));

        const std::string text = desktop.text("com.apple.TextEdit");
        EXPECT_TRUE(text.ends_with("가나다라마바사아자차카타파하가나다라마!"));
        // The caret stays at the end of the text, so it must shrink together with a trimmed field
        // and not keep counting all the units typed.
        EXPECT_EQ(desktop.caret("com.apple.TextEdit"), c.bounded ? kUnits : events * 20);
        // Measured in UTF-16 units because the Hangul ending takes three bytes per character in
        // UTF-8.
        EXPECT_EQ(platform::Text::utf16Length(text), c.bounded ? kUnits : events * 20);
        // Only presses are posted here, so there is one record per loop pass.
        EXPECT_EQ(desktop.postedEvents().size(), c.bounded ? kKept : events);
        const std::vector<std::string> scripts = desktop.scripts();
        EXPECT_EQ(scripts.size(), c.bounded ? kKept : kKept + 10);
        EXPECT_EQ(scripts.back(), "script " + std::to_string(kKept + 9));
    }
}

}  // namespace
}  // namespace qor
