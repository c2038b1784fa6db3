#include "platform/text/regex.h"
#include "platform/text/regex_literals.h"
#include "platform/text/text.h"

#include <gtest/gtest.h>

namespace qor::platform {
namespace {

using Literals = std::optional<std::vector<std::string>>;

TEST(RegexLiteralsTest, ReadsTheWordsEveryMatchMustHold) {
    struct Case {
        const char* pattern;
        Literals literals;
    };
    const Case cases[] = {
        {R"(\bmute\b)", {{"mute"}}},
        {R"(\b(?:volume|sound)\b.*\b(?:up|louder)\b)", {{"sound", "volume"}}},  // the longer shortest word
        {R"(\bscreen\s*shot\b)", {{"screen"}}},
        {R"(colou?r)", {{"colo"}}},                   // an optional letter ends the run
        {R"(\block\s+it(?:\s+up)?\b)", {{"lock"}}},  // "\b" then "lock": the escape is not a letter
        {R"(^(?:register|save)\s+as\s+(.+)$)", {{"register", "save"}}},
        {R"(a+bcd)", {{"bcd"}}},                      // a repeated letter is not adjacent to what follows
        {R"(x{2,}yz)", {{"yz"}}},
        {R"(ab{0,3}cdef)", {{"cdef"}}},
        {R"(\.net\b)", {{".net"}}},                   // an escaped mark is itself
        {R"(mute|quiet|\d+)", std::nullopt},          // one branch holds no word
        {R"([a-z]+\s\d+)", std::nullopt},
        {R"((?i)mute)", std::nullopt},                // inline flags: not read
        {R"((?<=over )here)", {{"here"}}},            // look-arounds hold nothing of the match
        {R"((?!not)word)", {{"word"}}},
        {R"(\p{Lu}{2}ABC)", {{"abc"}}},               // folded: the patterns match case-insensitively
        {R"(\x{41}BC|\u0041DE)", {{"bc", "de"}}},
        {R"(\Qa.b\E)", std::nullopt},
        {R"(볼륨\s*(?:올려|키워))", {{"볼륨"}}},
        {R"((?<from>.+?)\s+(?:with|to)\s+(?<to>.+))", {{"to", "with"}}},
        {R"(STRASSE)", {{"strasse"}}},
        {R"(broken(unclosed)", std::nullopt},
        {R"(a)b)", std::nullopt},
        {R"(*x)", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(requiredLiterals(c.pattern, true), c.literals);
    }
}

TEST(RegexLiteralsTest, AFoldedSubjectHoldsTheWordsOfEveryCaseInsensitiveMatch) {
    struct Case {
        const char* pattern;
        const char* subject;
    };
    const Case cases[] = {
        {R"(\bstraße\b)", "STRASSE"}, {R"(\bSTRASSE\b)", "straße"}, {"ﬁle", "FILE"},
        {R"(\bVolume\b.*\bUP\b)", "turn the VOLUME up"}, {"İstanbul", "i̇stanbul"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        const auto regex = Regex::compile(c.pattern, Regex::caseInsensitive);
        ASSERT_TRUE(regex);
        if (!regex->contains(c.subject)) continue;  // only what the engine matches must pass
        EXPECT_TRUE(holdsAnyLiteral(Text::foldCase(c.subject), requiredLiterals(c.pattern, true)));
    }
    EXPECT_FALSE(holdsAnyLiteral("plain dictation", requiredLiterals(R"(\bmute\b)", true)));
    EXPECT_TRUE(holdsAnyLiteral("anything", std::nullopt));
}

TEST(RegexLiteralsTest, ReadsEverySetAPatternOfOneSequenceMustHold) {
    using Sets = std::vector<std::vector<std::string>>;
    struct Case {
        const char* pattern;
        Sets sets;
    };
    const Case cases[] = {
        {R"(\b(?:sound|audio)\s+off\b)", {{"audio", "sound"}, {"off"}}},
        {R"(\b(?:volume|sound)\b.*\b(?:up|louder)\b)", {{"sound", "volume"}, {"louder", "up"}}},
        {R"(\bturn\s+(?:it|the\s+volume)\s+up\b)", {{"turn"}, {"it", "volume"}, {"up"}}},
        {R"(colou?r\s+me)", {{"colo"}, {"r"}, {"me"}}},  // the optional letter ends a run, and is no set
        {R"(mute|sound\s+off)", {{"mute", "sound"}}},   // an alternation: its one set
        {R"(ab(?:cd)?ef)", {{"ab"}, {"ef"}}},
        {R"([a-z]+\s\d+)", {}},
        {R"((?i)mute)", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(requiredLiteralSets(c.pattern, true), c.sets);
        // Every match holds one text of each set, in the folded subject.
        const auto regex = Regex::compile(c.pattern, Regex::caseInsensitive);
        ASSERT_TRUE(regex);
        for (const char* subject : {"turn the volume up", "SOUND OFF", "colour me", "abef", "mute"}) {
            if (!regex->contains(subject)) continue;
            for (const auto& set : c.sets) EXPECT_TRUE(holdsAnyLiteral(Text::foldCase(subject), set)) << subject;
        }
    }
}

TEST(RegexLiteralsTest, AReusedMatcherGivesTheSameAnswersAsANewOne) {
    const auto regex = Regex::compile(R"((?<word>\w+)\s+(\d+))", Regex::caseInsensitive);
    ASSERT_TRUE(regex);
    // The same pattern on many subjects in turn, and copies sharing one compiled form.
    const Regex copy = *regex;
    for (int round = 0; round < 3; ++round) {
        EXPECT_TRUE(regex->contains("volume 30"));
        EXPECT_FALSE(copy.contains("volume"));
        const auto match = copy.firstMatch("set sound 75 now");
        ASSERT_TRUE(match);
        EXPECT_EQ(match->groups[0].text, "sound 75");
        EXPECT_EQ(regex->allMatches("a 1 b 2").size(), 2u);
        EXPECT_TRUE(regex->matches("x 9"));
        EXPECT_FALSE(regex->matches("x 9 y"));
    }
}

}  // namespace
}  // namespace qor::platform
