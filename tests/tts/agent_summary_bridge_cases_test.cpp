/*
 * Pins down the exact strings AgentSummary produces for spoken agent messages: a project name from
 * a folder, one line from an answer, a cut by characters, and a short form of a tool request. The
 * tests share no state. Most of them walk a table of named cases, and the trace puts the case name
 * into a failure message.
 */
#include "tts/agent_summary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace qor {
namespace {

using nlohmann::json;

// A missing folder, an empty one and the root all give an empty name, so callers need not tell
// them apart. A trailing slash must not hide the last component.
TEST(AgentSummaryBridgeCasesTest, NamesTheProjectByItsFolder) {
    struct Case {
        const char* name;
        std::optional<std::string> cwd;
        const char* expected;
    };
    const Case cases[] = {
        {"none", std::nullopt, ""},      {"empty", std::string(), ""},
        {"root", std::string("/"), ""},  {"folder", std::string("/Users/k/velmora"), "velmora"},
        {"trailing slash", std::string("/Users/k/velmora/"), "velmora"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AgentSummary::projectName(c.cwd), c.expected);
    }
}

TEST(AgentSummaryBridgeCasesTest, SummarisesAnAnswerInOneSpokenLine) {
    const std::string eighty(80, 'a');
    struct Case {
        const char* name;
        std::optional<std::string> message;
        // Held as a std::string because some expectations are joined at run time. A const char*
        // into such a temporary would dangle by the time the loop reads it.
        std::string expected;
    };
    // The dot in "3.5" ends no sentence, as no blank follows it. A line break does end one, as the
    // flow line without an arrow shows. The limit is 80 characters with the ellipsis on top: 81
    // letters become 80 and "…". In the last case the marks must go before the cut, or the two
    // leading asterisks would use up two of the 80 places.
    const Case cases[] = {
        {"none", std::nullopt, ""},
        {"empty", std::string(), ""},
        {"first sentence only", std::string("Version 3.5 is out. Next steps follow."), "Version 3.5 is out."},
        {"code block first", std::string("```\nmake all\n```\nThe build passed! Great."), "The build passed!"},
        {"open code block to the end", std::string("```sh\nrm -rf /\n"), ""},
        {"last flow line wins", std::string("[flow] build → passed\ntext\n[flow] tests → 3 failed"), "3 failed"},
        {"flow line without an arrow is no result", std::string("[flow] build passed\nAll good."), "[flow] build passed"},
        {"link read by its text, bare address dropped",
         std::string("See [the docs](https://x.dev/a) at https://x.dev now"), "See the docs at now"},
        // What the code and marks leave behind is tidied: no blank before a colon, no dash first.
        {"markdown marks", std::string("## **Done**: `x` fixed"), "Done: fixed"},
        {"line-start marks are removed", std::string("> - _moved_ files"), "moved files"},
        {"Korean full stop", std::string("빌드가 끝났습니다。다음은 테스트"), "빌드가 끝났습니다。"},
        {"exactly 80 characters", std::string(eighty), eighty},
        {"81 characters", std::string(eighty + "b"), eighty + "…"},
        {"flow result is cleaned and cut", std::string("[flow] x → **" + eighty + "bc**"), eighty + "…"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AgentSummary::summary(c.message), c.expected);
    }
}

TEST(AgentSummaryBridgeCasesTest, TruncatesByCharactersAndTrimsBeforeTheEllipsis) {
    EXPECT_EQ(AgentSummary::truncate("abc", 3), "abc");
    // The first four characters are "ab" and two blanks. The blanks go before the ellipsis is
    // added, which leaves "ab…".
    EXPECT_EQ(AgentSummary::truncate("ab  cd", 4), "ab…");
    // Each syllable takes three bytes in UTF-8, so a limit counted in bytes would split the first
    // one.
    EXPECT_EQ(AgentSummary::truncate("가나다라", 2), "가나…");
    EXPECT_EQ(AgentSummary::truncate("👍🏽👍🏽👍🏽", 2), "👍🏽👍🏽…");  // one character, two scalars each
}

TEST(AgentSummaryBridgeCasesTest, BriefsAToolRequest) {
    struct Case {
        const char* name;
        std::optional<std::string> tool;
        json input;
        std::string expected;
    };
    // A description is preferred to the command, and its runs of blanks and line breaks become
    // single blanks. The limit covers the whole line, tool name included: "Bash: " takes 6
    // characters and the detail 54, which makes 60 before the ellipsis.
    const Case cases[] = {
        {"description before command", std::string("Bash"),
         {{"command", "rm -rf build"}, {"description", "Clean   the\nbuild"}}, "Bash: Clean the build"},
        {"file path keeps its last component", std::string("Edit"), {{"file_path", "/src/agent/bridge.cpp"}},
         "Edit: bridge.cpp"},
        {"values of other types are passed over", std::string("Grep"), {{"description", 3}, {"pattern", "TODO"}},
         "Grep: TODO"},
        {"only a tool name", std::string("Read"), json::object(), "Read"},
        {"only a detail", std::nullopt, {{"url", "https://x.dev"}}, "https://x.dev"},
        {"neither", std::nullopt, nullptr, ""},
        {"long detail", std::string("Bash"), {{"command", std::string(100, 'x')}}, "Bash: " + std::string(54, 'x') + "…"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AgentSummary::toolBrief(c.tool, &c.input), c.expected);
    }
    // A null pointer means no input at all. The "neither" case above differs: it passes a pointer
    // to a JSON null.
    EXPECT_EQ(AgentSummary::toolBrief(std::string("Bash"), nullptr), "Bash");
}

}  // namespace
}  // namespace qor
