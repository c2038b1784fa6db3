/*
 * Checks the contract around the spoken `[voice]` line: the instruction that asks a model for it,
 * the extraction that turns a reply into speech, and the removal that hides it from the shown
 * text. The same `VoiceSummarySettings` steer both ends, so a style or length asked for in
 * `instruction` has a matching cap in `doneLine`. `doneLine` and `strip` must agree on what counts
 * as a marker line, or a line could be spoken and still be shown. The last tests cover the
 * cleaning of the user's own wording and the JSON form of the settings.
 */
#include "tts/voice_summary.h"

#include "settings/ui_strings.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace qor {
namespace {

class VoiceSummaryTest : public ::testing::Test {
protected:
    // Expected values are full English sentences, so the UI language is set first. gtest builds a
    // new fixture for each TEST_F, which repeats this before every test here.
    VoiceSummaryTest() { (void)UIStrings::setUILanguage("en"); }
};

TEST_F(VoiceSummaryTest, DefaultInstructionReadsInFull) {
    EXPECT_EQ(VoiceSummary::instruction({}),
              "[Velmora voice summary] At the very end of your reply, add one line that starts with `[voice] ` "
              "containing a summary that will be read aloud to the user: plain spoken text in the language of your "
              "reply, no markdown, code, file paths or URLs. Summary style: one sentence with the conclusion (what was "
              "done or what the answer is). Length: about 25 words. Do not start with the project name (it is added "
              "automatically). These style instructions apply only to the [voice] line; do not change anything else "
              "in your reply.");
}

TEST_F(VoiceSummaryTest, InstructionFollowsStyleLengthAndProjectFlag) {
    VoiceSummarySettings settings;
    settings.style = VoiceSummarySettings::Style::custom;
    // Blanks and newlines collapse and the ends are trimmed before the wording is quoted, so this
    // becomes `say it like a pirate` and the instruction stays on one line.
    settings.custom = "  say   it\n\nlike a pirate ";
    settings.length = VoiceSummarySettings::Length::short_;
    settings.projectFirst = false;
    const std::string text = VoiceSummary::instruction(settings);
    EXPECT_NE(text.find("Summary style: follow the user's wording, quoted: \"say it like a pirate\". Length: very short, "
                        "about 10 words."),
              std::string::npos);
    // With `projectFirst` off nothing is put before the summary, so the sentence about not
    // repeating the project name has to go too.
    EXPECT_EQ(text.find("project name"), std::string::npos);

    // The style is still `custom` here, but wording that cleans to nothing would leave an empty
    // quote, so the default style sentence takes its place.
    settings.custom = "   ";
    EXPECT_NE(VoiceSummary::instruction(settings).find("Summary style: one sentence with the conclusion"), std::string::npos);

    const nlohmann::json hook = VoiceSummary::promptHookObject({});
    EXPECT_EQ(hook.size(), 1u);
    EXPECT_EQ(hook["hookSpecificOutput"]["hookEventName"], "UserPromptSubmit");
    EXPECT_EQ(hook["hookSpecificOutput"]["additionalContext"], VoiceSummary::instruction({}));
}

TEST_F(VoiceSummaryTest, DoneLineSpeaksTheLastSummaryLineOutsideFences) {
    VoiceSummarySettings noProject;
    noProject.projectFirst = false;
    struct Case {
        const char* name;
        // `nullopt` means there was no reply at all; a reply made of nothing but fenced code is a
        // separate case, though both end in "is done".
        std::optional<std::string> message;
        VoiceSummarySettings settings;
        const char* expected;
    };
    // Text is chosen in steps: the last marker line outside fences, then the visible text, then
    // the bare "is done" sentence. A candidate that cleans to nothing moves on to the next step:
    // `[voice] **` loses its emphasis marks, is empty, and "All good." is spoken. The path case
    // shows the cleaning inside a line: the path goes, and so does the blank before the full stop,
    // giving "Fixed the bug in."
    const Case cases[] = {
        {"emphasised marker with colon", "Done.\n**[Voice]:** The **tests** pass now.", {}, "Velmora. The tests pass now."},
        {"quote and list marks before the marker", "text\n> - [voice] Fixed the bug", noProject, "Fixed the bug"},
        {"the later line wins", "[voice] first\nmiddle\n[voice] second", noProject, "second"},
        {"inside a backtick fence it is ignored", "Answer here.\n```\n[voice] hidden\n```", noProject, "Answer here."},
        {"inside a tilde fence it is ignored", "Visible text.\n~~~\n[voice] hidden\n~~~", noProject, "Visible text."},
        {"words before the marker do not match", "I wrote [voice] here.", noProject, "I wrote [voice] here."},
        {"empty summary line falls back", "All good.\n[voice] **", noProject, "All good."},
        {"no message with project first", std::nullopt, {}, "Velmora is done."},
        {"no summary and project off with nothing to say", "```\ncode only\n```", noProject, "Velmora is done."},
        {"a summary line of code only falls back", "Pushed.\n[voice] `git push --force origin main`", noProject,
         "Pushed."},
        {"an answer of a tilde fence says only that it is done", "~~~bash\nnpm test\n~~~", {}, "Velmora is done."},
        {"a path in the summary line is not read", "[voice] Fixed the bug in /src/app/main.cpp.", noProject,
         "Fixed the bug in."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VoiceSummary::doneLine(c.message, "Velmora", c.settings), c.expected);
    }
}

TEST_F(VoiceSummaryTest, DoneLineIsCutToTheLengthCap) {
    VoiceSummarySettings settings;
    settings.length = VoiceSummarySettings::Length::short_;
    settings.projectFirst = false;
    const std::string line(100, 'a');
    // The ellipsis comes on top of the cap: 100 letters at a cap of 80 give 80 letters plus "…".
    // With no blank in the line, the cut falls inside the word.
    EXPECT_EQ(VoiceSummary::doneLine("[voice] " + line, "P", settings), std::string(80, 'a') + "…");
    settings.length = VoiceSummarySettings::Length::long_;
    EXPECT_EQ(VoiceSummary::doneLine("[voice] " + line, "P", settings), line);
    EXPECT_EQ(VoiceSummary::lengthCap(VoiceSummarySettings::Length::normal), 160u);
}

TEST_F(VoiceSummaryTest, StripRemovesSummaryLinesOutsideFences) {
    struct Case {
        const char* name;
        const char* text;
        const char* expected;
    };
    // Text without a marker line comes back byte for byte, trailing blanks included. Once a line
    // has been removed the end is trimmed as well, so "Answer", "more" and two newlines become
    // "Answer\nmore". Unlike `doneLine`, which speaks the last marker line, this drops both.
    const Case cases[] = {
        {"no marker: unchanged, trailing space kept", "Hello  \n\n", "Hello  \n\n"},
        {"both summary lines go", "Answer\n[voice] one\nmore\n**[VOICE]** two\n\n", "Answer\nmore"},
        {"fenced line stays", "```\n[voice] code\n```\n[voice] spoken", "```\n[voice] code\n```"},
        {"words before the marker keep the line", "say [voice] here\n[voice] x", "say [voice] here"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VoiceSummary::strip(c.text), c.expected);
    }
}

TEST_F(VoiceSummaryTest, CleanCustomCollapsesAndCaps) {
    EXPECT_EQ(VoiceSummary::cleanCustom("  one\n\n  two\tthree  "), "one two three");
    EXPECT_EQ(VoiceSummary::cleanCustom(std::string(600, 'x')), std::string(500, 'x'));
    // The input has 501 characters. Cutting at 500 leaves 499 letters and a blank, and that blank
    // is trimmed after the cut, so the result is one shorter than the cap.
    EXPECT_EQ(VoiceSummary::cleanCustom(std::string(499, 'x') + " y"), std::string(499, 'x'));
    EXPECT_EQ(VoiceSummary::cleanCustom(""), "");
}

TEST_F(VoiceSummaryTest, SettingsDecodeKeyByKey) {
    struct Case {
        const char* name;
        const char* json;
        VoiceSummarySettings expected;
    };
    VoiceSummarySettings custom;
    custom.style = VoiceSummarySettings::Style::brief;
    custom.custom = "a b";
    custom.length = VoiceSummarySettings::Length::long_;
    custom.projectFirst = false;
    // In the raw strings `\n` is a JSON escape, which the parser turns into a real newline; the
    // decoder then cleans " a \n b " to "a b", just as `cleanCustom` does.
    const Case cases[] = {
        {"only an unknown length", R"({"length": "huge"})", {}},
        {"wrong types take defaults", R"({"style": 3, "custom": [], "length": null, "projectFirst": "no"})", {}},
        {"every key", R"({"style": "brief", "custom": " a \n b ", "length": "long", "projectFirst": false})", custom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected value is wrapped in an optional, so a decode that returns nothing fails the
        // comparison instead of being dereferenced.
        EXPECT_EQ(VoiceSummarySettings::fromJSON(nlohmann::json::parse(c.json)), std::optional(c.expected));
    }
    EXPECT_EQ(VoiceSummarySettings::fromJSON(custom.toJSON()), std::optional(custom));
    // A bad value inside an object falls back to its default, but JSON that is not an object gives
    // no settings at all, so a caller can tell the two apart.
    EXPECT_FALSE(VoiceSummarySettings::fromJSON(nlohmann::json::parse("[1]")).has_value());
    EXPECT_EQ(custom.toJSON().size(), 4u);
    EXPECT_EQ(VoiceSummarySettings{}.toJSON()["length"], "normal");
}

}  // namespace
}  // namespace qor
