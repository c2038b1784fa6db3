/*
 * Checks how AgentSummary turns agent output into something fit to be spoken, with most weight on
 * what must not be read out: code, paths and addresses. Tables of messages go through summary(),
 * and direct calls cover clean(), truncate(), projectName() and toolBrief(). Each expectation is
 * the complete result, so a leftover blank or comma fails too.
 */
#include "tts/agent_summary.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace qor {
namespace {

TEST(AgentSummaryTest, SummarisesAnswers) {
    struct Case {
        const char* name;
        std::optional<std::string> message;
        const char* expected;
    };
    // The flow lines show the order of choice. With an arrow, the text after it in the last such
    // line wins over the rest. Without one, the line counts as ordinary text, and the line break
    // ends it as a sentence would.
    const Case cases[] = {
        {"none", std::nullopt, ""},
        {"empty", "", ""},
        {"first sentence only", "Version 3.5 is out. Next steps follow.", "Version 3.5 is out."},
        {"code block first", "```\nlet x = 1\n```\nThe variable is set. Done.", "The variable is set."},
        {"the last flow line wins", "[flow] build → passed\nsome text\n[flow] tests → 3 failed", "3 failed"},
        {"flow without arrow is ignored", "[flow] build\nAll fine.", "[flow] build"},
        {"link text is read, bare address dropped", "See [the docs](http://x.y) at https://a.b/c now.",
         "See the docs at now."},
        {"CJK full stop ends a sentence", "完成しました。次へ", "完成しました。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AgentSummary::summary(c.message), c.expected);
    }
}

TEST(AgentSummaryTest, NeverReadsCodePathsOrAddressesAsWords) {
    struct Case {
        const char* name;
        const char* message;
        const char* expected;  // "": nothing is worth saying
    };
    // A fence closes only with a run of marks at least as long as its opening, so the three
    // backticks inside the fence of four are content. An open fence swallows the rest.
    // "parser/lexer.cpp" goes because it ends in a file name, while "and/or" has the same shape
    // without one and stays. Where a path is removed, the comma after it moves up to the word
    // before: "Edited, and today."
    const Case cases[] = {
        {"a tilde fence with its language", "~~~bash\ngit push --force origin main\n~~~\n", ""},
        {"a backtick fence of four", "````sh\necho ``` inside\n````\nPushed the branch.", "Pushed the branch."},
        {"a fence left open", "```bash\nnpm test", ""},
        {"an indented block", "    git push --force origin main\n\nPushed.", "Pushed."},
        {"a fence indented in a list", "1. Run:\n   ```bash\n   npm i\n   ```", "Run:"},
        {"inline code and an elided path", "Run `npm install` and then in …/web, see the notes.",
         "Run and then in, see the notes."},
        {"paths of every kind", "Edited src/app/main.cpp, ~/proj/web and ./build.sh today.", "Edited, and today."},
        {"a two-part path with a file name", "Changed parser/lexer.cpp for you.", "Changed for you."},
        {"words with a slash stay", "Read and/or write.", "Read and/or write."},
        {"a link whose text is a path", "[src/app.cpp](src/app.cpp) changed.", "changed."},
        {"a picture and an autolink", "![plot](p.png) See <https://x.y/z> and www.x.y/z today.", "See and today."},
        {"only code, inline", "`make`", ""},
        {"a flow result of code", "[flow] build → `ok`\nDone.", "[flow] build →"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AgentSummary::summary(std::string(c.message)), c.expected);
    }
    // Tests the cleaning step alone: the bracketed word is not a link, as no address follows it,
    // so it survives while the inline code goes.
    EXPECT_EQ(AgentSummary::clean("[voice] `git push --force`"), "[voice]");
}

TEST(AgentSummaryTest, TruncatesByCharacters) {
    // Exactly 80 characters pass unchanged. The next test value has one more, which is the
    // smallest input that gets an ellipsis.
    EXPECT_EQ(AgentSummary::truncate(std::string(80, 'a'), 80), std::string(80, 'a'));
    EXPECT_EQ(AgentSummary::truncate(std::string(81, 'a'), 80), std::string(80, 'a') + "…");
    // The fourth character is the blank between the words. It is trimmed, so three syllables
    // remain before the ellipsis.
    EXPECT_EQ(AgentSummary::truncate("한국어 문장", 4), "한국어…");
}

TEST(AgentSummaryTest, ProjectNamesAndToolBriefs) {
    EXPECT_EQ(AgentSummary::projectName(std::string("/Users/me/proj/")), "proj");
    EXPECT_EQ(AgentSummary::projectName(std::string("/")), "");
    EXPECT_EQ(AgentSummary::projectName(std::nullopt), "");
    // Both keys hold usable text, so this shows that the description wins, with its three blanks
    // reduced to one.
    const auto input = nlohmann::json{{"command", "rm -rf build"}, {"description", "Clean   the build"}};
    EXPECT_EQ(AgentSummary::toolBrief(std::string("Bash"), &input), "Bash: Clean the build");
    // The description is a number here and is passed over, not converted. The file path is used
    // instead, cut to its last component.
    const auto path = nlohmann::json{{"file_path", "/src/tts/router.cpp"}, {"description", 5}};
    EXPECT_EQ(AgentSummary::toolBrief(std::string("Edit"), &path), "Edit: router.cpp");
    EXPECT_EQ(AgentSummary::toolBrief(std::nullopt, nullptr), "");
}

}  // namespace
}  // namespace qor
