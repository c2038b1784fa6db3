#include "platform/text/date_format.h"
#include "platform/text/regex.h"
#include "platform/text/text.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <vector>

namespace qor::platform {
namespace {

TEST(TextTest, CountsAndSlicesUserPerceivedCharacters) {
    struct Case {
        const char* name;
        const char* text;
        std::size_t count;
    };
    const Case cases[] = {
        {"ascii", "hello", 5},
        {"hangul syllables", "안녕하세요", 5},
        {"decomposed hangul is one character per syllable", "\u1100\u1161\u11A8", 1},
        {"flag emoji", "🇰🇷", 1},
        {"family emoji", "👨‍👩‍👧", 1},
        {"combining accent", "e\u0301", 1},
        {"crlf is one", "\r\n", 1},
        {"empty", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Text::graphemeCount(c.text), c.count);
    }
    EXPECT_EQ(Text::graphemeSlice("a🇰🇷bé", 1, 2), "🇰🇷b");
    EXPECT_EQ(Text::graphemePrefix("안녕하세요", 2), "안녕");
    EXPECT_EQ(Text::graphemeSuffix("안녕하세요", 3), "하세요");
    EXPECT_EQ(Text::graphemeSlice("abc", 5, 1), "");
    EXPECT_EQ(Text::graphemeSlice("a🇰🇷bé", 2, std::string::npos), "bé");
}

TEST(TextTest, CaseAndTrim) {
    EXPECT_EQ(Text::lower("ÀBC İ"), "àbc i̇");
    EXPECT_TRUE(Text::equalsIgnoringCase("Straße", "STRASSE"));
    EXPECT_EQ(Text::trim(" \t\n hi there\u3000\r\n"), "hi there");
    EXPECT_EQ(Text::trim("   "), "");
    EXPECT_EQ(Text::utf16Length("a😀"), 3u);
    EXPECT_EQ(Text::generalCategory(U'('), "Ps");
    EXPECT_EQ(Text::generalCategory(U'“'), "Pi");
}

// The code-point level answers without ICU's libraries (the small agent entry links it alone);
// its white space must still be ICU's White_Space, code point for code point.
TEST(TextTest, WhiteSpaceIsIcusWhiteSpaceForEveryCodePoint) {
    int differing = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (Text::isWhitespace(c) == static_cast<bool>(u_isUWhiteSpace(static_cast<UChar32>(c)))) continue;
        if (++differing <= 5) ADD_FAILURE() << "U+" << std::hex << static_cast<std::uint32_t>(c);
    }
    EXPECT_EQ(differing, 0);
    // Malformed bytes read as U+FFFD, which is not white space, so trimming keeps them.
    EXPECT_EQ(Text::trim("\xC3 a\x85\u0085"), "\xEF\xBF\xBD a\xEF\xBF\xBD");
    EXPECT_EQ(Text::trim("\u2000\u200A\u202F\u205F\u1680x\u00A0\u2028\u2029"), "x");
    EXPECT_EQ(Text::trim("\u200Bx\u180E"), "\u200Bx\u180E");  // zero-width and Mongolian vowel separators are not
}

// Word breaks count characters, not bytes, and find the words of a run of kana or Han that has
// no blank between them by the dictionary.
TEST(TextTest, BreaksWordsOfScriptsWithoutBlanksByTheDictionary) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::size_t> breaks;
    };
    const Case cases[] = {
        {"kana run", "しますください", {0, 1, 3, 5, 7}},
        {"kanji and kana", "今日は三時に", {0, 2, 3, 4, 6}},
        {"Chinese", "项目162早上", {0, 2, 5, 7}},
        {"blanks and marks", "hé, ok", {0, 2, 3, 4, 6}},
        {"emoji cluster", "a👨‍👩‍👧b", {0, 1, 2, 3}},
        {"empty", "", {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Text::wordBreaks(c.text), c.breaks);
    }
}

TEST(TextTest, TransliteratesSimplifiedToTraditional) {
    EXPECT_EQ(Text::transliterate("语言", "Hans-Hant"), "語言");
    EXPECT_EQ(Text::transliterate("abc", "No-Such-Transform"), "abc");
}

TEST(RegexTest, NamedGroupsLookBehindAndByteOffsets) {
    auto regex = Regex::compile("(?<=볼륨 )(?<level>\\d+)");
    ASSERT_TRUE(regex.has_value());
    auto match = regex->firstMatch("볼륨 35 로");
    ASSERT_TRUE(match.has_value());
    const int level = regex->groupIndex("level");
    ASSERT_GT(level, 0);
    EXPECT_EQ(match->groups[static_cast<std::size_t>(level)].text, "35");
    EXPECT_EQ(match->groups[0].begin, std::string("볼륨 ").size());
    EXPECT_EQ(regex->groupIndex("missing"), -1);
}

TEST(RegexTest, MatchesReplacesAndRejectsBadPatterns) {
    auto word = Regex::compile("\\bai\\b", Regex::caseInsensitive);
    ASSERT_TRUE(word.has_value());
    EXPECT_EQ(word->allMatches("ai, Ai and AI / rail").size(), 3u);
    EXPECT_EQ(word->replaceAll("ai and AI", "AI"), "AI and AI");
    EXPECT_TRUE(Regex::compile("^\\d+$")->matches("123"));
    EXPECT_FALSE(Regex::compile("^\\d+$")->matches("12a"));
    EXPECT_FALSE(Regex::compile("(unclosed").has_value());
    EXPECT_TRUE(Regex::compile(regexEscape("a.b(c)"))->matches("a.b(c)"));
}

TEST(DateFormatTest, FormatsInEnUsPosixWithTheGivenZone) {
    // 2025-03-07 05:05:09.042 UTC
    const WallTime t = DateFormat::fromSecondsSince1970(1741323909.042);
    EXPECT_EQ(DateFormat::format(t, "yyyy-MM-dd HH:mm:ss.SSS", "UTC"), "2025-03-07 05:05:09.042");
    EXPECT_EQ(DateFormat::format(t, "yyyy-MM-dd HH:mm:ss.SSS", "Asia/Seoul"), "2025-03-07 14:05:09.042");
    EXPECT_EQ(DateFormat::iso8601(t, "Asia/Seoul"), "2025-03-07T14:05:09.042+09:00");
    EXPECT_EQ(DateFormat::iso8601(t, "UTC"), "2025-03-07T05:05:09.042Z");
    DateFormat::setLocalTimeZoneForTesting("Asia/Seoul");
    EXPECT_EQ(DateFormat::format(t, "yyyyMMdd_HHmmss"), "20250307_140509");
    DateFormat::setLocalTimeZoneForTesting("");
}

TEST(DateFormatTest, MillisecondPatternsPrintAsTheFullPatternDoes) {
    // "….SSS" is formatted from its whole second once and the milliseconds appended; the same
    // pattern with a quoted dot goes through the formatter whole and must agree with it, across
    // seconds, before 1970 and when the local zone changes within one second.
    const std::string_view fast = "yyyy-MM-dd HH:mm:ss.SSS";
    const std::string_view whole = "yyyy-MM-dd HH:mm:ss'.'SSS";
    const double times[] = {1741323909.042, 1741323909.999, 1741323910.0, 1741323910.001, 1741323909.042,
                            -1.5, -0.0005, 0.0};
    for (const std::string_view zone : {"UTC", "Asia/Seoul", "America/St_Johns"}) {
        for (const double seconds : times) {
            SCOPED_TRACE(std::string(zone) + " " + std::to_string(seconds));
            const WallTime t = DateFormat::fromSecondsSince1970(seconds);
            EXPECT_EQ(DateFormat::format(t, fast, zone), DateFormat::format(t, whole, zone));
        }
    }
    const WallTime t = DateFormat::fromSecondsSince1970(1741323909.042);
    DateFormat::setLocalTimeZoneForTesting("Asia/Seoul");
    EXPECT_EQ(DateFormat::format(t, fast), "2025-03-07 14:05:09.042");
    DateFormat::setLocalTimeZoneForTesting("UTC");
    EXPECT_EQ(DateFormat::format(t, fast), "2025-03-07 05:05:09.042");
    DateFormat::setLocalTimeZoneForTesting("");
    EXPECT_EQ(DateFormat::format(t, fast), DateFormat::format(t, whole));
}

}  // namespace
}  // namespace qor::platform
