/*
 * Checks how RegexGap::split cuts a pattern at a single any-character run, and whether
 * Regex::contains gives the same answer for such a pattern as for an uncut form. The first test
 * compares the returned parts with values written in its table. The second keeps no expected
 * answers: it compiles each pattern bare and wrapped in a group, then requires equal results. That
 * reference relies on the first test's row in which a run inside a group is refused.
 */
#include "platform/text/regex.h"
#include "platform/text/regex_gap.h"

#include <gtest/gtest.h>

#include <string>

namespace qor::platform {
namespace {

TEST(RegexGapTest, ReadsTheSidesOfOneRunAtTheTopLevel) {
    struct Case {
        const char* name;
        const char* pattern;
        bool splits;
        // These defaults let a row with splits false stop there, since its parts are not read.
        const char* head = "";
        const char* tail = "";
        // True for a run written with "+": "a.+b" needs something between its sides, while "a.*?b"
        // does not.
        bool needsCharacter = false;
    };
    // The sides are expected as pattern text with their escapes kept, and a group around the run
    // belongs to neither: "x(?<name>.*)y" gives "x" and "y". A dot inside a class is not a run, so
    // "[.\]]+.*[a-z]" is cut after the class and its quantifier.
    const Case cases[] = {
        {"greedy run", R"(\b(?:volume|sound)\b.*\b(?:up|louder)\b)", true, R"(\b(?:volume|sound)\b)", R"(\b(?:up|louder)\b)"},
        {"lazy run", R"(a.*?b)", true, "a", "b"},
        {"run of one or more", R"(a.+b)", true, "a", "b", true},
        {"captured lazy run", R"(카톡\s*(.+?)\s*채팅방)", true, R"(카톡\s*)", R"(\s*채팅방)", true},
        {"named run", R"(x(?<name>.*)y)", true, "x", "y"},
        {"class with a bracket and a dot", R"([.\]]+.*[a-z])", true, R"([.\]]+)", "[a-z]"},
        {"property escape with a quantifier", R"(\p{L}+.*\d)", true, R"(\p{L}+)", R"(\d)"},
        {"escaped dot is no run", R"(a\.*b)", false},
        {"run inside a group", R"(a(?:b.*c)d)", false},
        {"two runs", R"(a.*b.*c)", false},
        {"top-level alternation", R"(a.*b|c)", false},
        {"anchored", R"(^go\s+to\s+.+?$)", false},
        {"run with a quantifier", R"(a(.*)?b)", false},
        {"nothing before the run", R"(.*b)", false},
        {"nothing after the run", R"(a.+)", false},
        {"inline flags", R"((?i)a.*b)", false},
        {"atomic group", R"((?>a+).*b)", false},
        {"possessive quantifier", R"(a++.*b)", false},
        {"possessive braces", R"(a{2}+.*b)", false},
        {"back reference", R"((a).*\1)", false},
        {"quoted text", R"(\Qa\E.*b)", false},
        {"unbalanced", R"(a.*b))", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto gap = RegexGap::split(c.pattern);
        // An assertion, so a mismatch ends the test before a wrongly split pattern is compared
        // with the row's empty defaults.
        ASSERT_EQ(gap.has_value(), c.splits);
        if (!gap) continue;
        EXPECT_EQ(gap->head, c.head);
        EXPECT_EQ(gap->tail, c.tail);
        EXPECT_EQ(gap->needsCharacter, c.needsCharacter);
    }
}

// The two-pass answer against the engine's own: the same pattern inside a group is not split.
TEST(RegexGapTest, ContainsAnswersAsTheWholePatternDoes) {
    struct Case {
        const char* name;
        const char* pattern;
        const char* subject;
    };
    // Several rows limit where the tail may start. For "abc.*c" on "abc" the head uses all three
    // characters, so the "c" it ends with cannot also serve as the tail. In "foo(?=bar).*b" on
    // "foobar" the tail starts at offset 3, inside text the look-ahead has already read. The
    // literals after "\xfe" and "\x80" are separate because a following "b" would be read as
    // another hex digit.
    const Case cases[] = {
        {"head then tail", R"(\b(?:volume|sound)\b.*\b(?:up|louder)\b)", "turn the volume way up"},
        {"tail only before the head", R"(\b(?:volume|sound)\b.*\b(?:up|louder)\b)", "up went the volume"},
        {"many heads, no tail", R"(\b(?:volume|sound)\b.*\b(?:up|louder)\b)", "volume sound volume sound volume"},
        {"tail is no word", R"(\b(?:volume|sound)\b.*\b(?:up|louder)\b)", "volume upstairs soundup"},
        {"head and tail touch", R"(a.*b)", "ab"},
        {"one character needed, none there", R"(a.+b)", "ab"},
        {"one character needed, one there", R"(a.+b)", "axb"},
        {"one character needed, a wide one", R"(a.+b)", "a한b"},
        {"head's boundary sees the tail", R"(\bfoo\b.*bar)", "foobar"},
        {"head's boundary before a blank", R"(\bfoo\b.*bar)", "foo bar"},
        {"head's look-ahead past the tail's start", R"(foo(?=bar).*b)", "foobar"},
        {"tail's look-behind into the head", R"(a.*(?<=a)b)", "ab"},
        {"tail's look-behind needs the run", R"(a.+(?<=a)b)", "aab"},
        {"overlapping tails", R"(x.*aa)", "xaaa"},
        {"only the last tail start leaves room", R"(abc.*c)", "abc"},
        {"case folded", R"(STRASSE.*ﬀ)", "straße ff"},
        {"line end between", R"(a.*b)", "a\nb"},
        {"line end before both", R"(a.*b)", "x\nab"},
        {"line separator between", R"(a.*b)", "a\u2028b"},
        {"invalid bytes in the run", R"(a.+b)", "a\xff\xfe" "b"},
        {"invalid byte as the run", R"(a.+b)", "a\x80" "b"},
        {"Korean chat", R"((?:카톡|카카오톡)\s*(?:에서\s*)?(.+?)\s*(?:채팅방|대화방)\s*(?:열어|켜))", "카톡 엄마 카톡 친구 채팅방 열어"},
        {"Korean chat, never opened", R"((?:카톡|카카오톡)\s*(?:에서\s*)?(.+?)\s*(?:채팅방|대화방)\s*(?:열어|켜))", "카톡 엄마 카톡 친구 채팅방"},
        {"empty subject", R"(a.*b)", ""},
        {"tail that matches empty", R"(a.*b?)", "xa"},
        {"tail that matches empty at the end", R"(a.+\b)", "xa"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a split, both regexes below would be searched alike and their agreement would
        // prove nothing.
        ASSERT_TRUE(RegexGap::split(c.pattern).has_value());
        for (const unsigned flags : {unsigned{Regex::none}, unsigned{Regex::caseInsensitive}}) {
            const auto split = Regex::compile(c.pattern, flags);
            // The group is non-capturing, so the pattern's own groups keep their numbers.
            const auto whole = Regex::compile(std::string("(?:") + c.pattern + ")", flags);
            ASSERT_TRUE(split && whole);
            // The trace names only the row, so the message adds which flags failed.
            EXPECT_EQ(split->contains(c.subject), whole->contains(c.subject)) << "flags " << flags;
        }
    }
}

}  // namespace
}  // namespace qor::platform
