/*
 * Compares CharClass with platform::Text, first on mixed scripts and emoji, then over the whole
 * ASCII range, and pins single results with literal examples. A character here is a grapheme
 * cluster held as a UTF-8 string, so counts and cuts are in clusters, not bytes or code points.
 */
#include "dictation/char_class.h"

#include "platform/text/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qor {
namespace {

// The fast split must never disagree with ICU's grapheme rules.
TEST(CharClassTest, CharactersAgreeWithGraphemeClusters) {
    const char* texts[] = {
        "",
        "plain ascii, with marks!",
        "line\r\nbreak\rand\nmore",
        "안녕하세요 반가워요",
        "가\u11A8 jamo after a syllable",
        "\u1100\u1161\u11A8 conjoining jamo",
        "か\u3099 combining voiced mark",
        "ｶﾞ halfwidth with voiced mark",
        "漢字とかなカタカナー、「引用」。",
        "ｈｅｌｌｏ！ fullwidth",
        "“quoted” ‘single’ …",
        "cafe\u0301 e\u0300",
        "👍🏽 👨‍👩‍👧 🇰🇷",
        "a\u200Db zero-width joiner",
        "x\uFE0F variation selector",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const std::vector<std::string> clusters = platform::Text::graphemes(text);
        EXPECT_EQ(CharClass::characters(text), clusters);
        EXPECT_EQ(CharClass::count(text), platform::Text::graphemeCount(text));
        EXPECT_EQ(CharClass::last(text), clusters.empty() ? "" : clusters.back());
        // Every cut lands between clusters, the walk by code points included.
        std::string head;
        // The range includes 0 and one step past the end. At size() + 1 the head is still the
        // whole text, so prefix must return everything and charsFrom nothing.
        for (std::size_t n = 0; n <= clusters.size() + 1; ++n) {
            EXPECT_EQ(CharClass::prefix(text, n), head) << n;
            EXPECT_EQ(head + CharClass::charsFrom(text, static_cast<int>(n)), text) << n;
            // The head grows after the checks, so it holds exactly the first n clusters when
            // compared. For "line\r\nbreak", n = 5 gives "line\r\n", because the CR LF pair is one
            // cluster.
            if (n < clusters.size()) head += clusters[n];
        }
    }
}

// The table the commonest characters are classified by says what the Unicode properties say.
TEST(CharClassTest, AsciiPropertiesAgreeWithUnicode) {
    for (char32_t c = 0; c < 128; ++c) {
        SCOPED_TRACE(static_cast<int>(c));
        EXPECT_EQ(CharClass::isWhitespaceScalar(c), platform::Text::isWhitespace(c));
        EXPECT_EQ(CharClass::isSeparatorScalar(c), platform::Text::isWhitespace(c) || platform::Text::isPunctuation(c));
        // The count-and-character constructor keeps c = 0 as a string of one NUL byte; built from
        // a C string it would be empty.
        const std::string character(1, static_cast<char>(c));
        EXPECT_EQ(CharClass::isPunctuation(character), platform::Text::isPunctuation(c));
    }
}

TEST(CharClassTest, CutsAndEnds) {
    // The thumb and its skin tone are two code points but one character, so three characters reach
    // past both.
    EXPECT_EQ(CharClass::prefix("가나👍🏽다", 3), "가나👍🏽");
    EXPECT_EQ(CharClass::prefix("ab", 5), "ab");
    EXPECT_EQ(CharClass::charsFrom("가나👍🏽다", 2), "👍🏽다");
    EXPECT_EQ(CharClass::charsFrom("ab", 5), "");
    // A negative count drops nothing, just as 0 does.
    EXPECT_EQ(CharClass::charsFrom("ab", -1), "ab");
    EXPECT_EQ(CharClass::first("e\u0301x"), "e\u0301");
    EXPECT_EQ(CharClass::last("xe\u0301"), "e\u0301");
    EXPECT_EQ(CharClass::last("line\r\n"), "\r\n");
    EXPECT_EQ(CharClass::last("ok 🇰🇷"), "🇰🇷");
    // The long ASCII run must not stop the search from the end from taking in the whole joined
    // family.
    EXPECT_EQ(CharClass::last(std::string(300, 'a') + "👨‍👩‍👧"), "👨‍👩‍👧");
    // The accented letter is an e plus a two-byte mark, so these four characters take six bytes.
    EXPECT_EQ(CharClass::prefix("cafe\u0301s", 4), "cafe\u0301");
    EXPECT_EQ(CharClass::charsFrom("cafe\u0301s", 4), "s");
    EXPECT_EQ(CharClass::last(""), "");
}

TEST(CharClassTest, PropertiesOfACharacter) {
    EXPECT_TRUE(CharClass::isWhitespace("\u3000"));
    EXPECT_TRUE(CharClass::isSeparator("。"));
    EXPECT_TRUE(CharClass::isSeparator("…"));
    EXPECT_FALSE(CharClass::isSeparator("👍🏽"));  // a symbol, not punctuation: it is a unit
    EXPECT_FALSE(CharClass::isLetterOrDigit(""));
    struct Case {
        const char* character;
        bool letterOrNumber;
    };
    const Case cases[] = {
        {"e\u0301", true}, {"가", true}, {"7", true},  {"②", true},  {"Ⅳ", true},
        {"½", true},       {"²", true},  {"-", false}, {"👍", false}, {" ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.character);
        EXPECT_EQ(CharClass::isLetterOrDigit(c.character), c.letterOrNumber);
    }
    // The byte 0xFF never occurs in UTF-8, so it reads as the replacement character.
    EXPECT_EQ(CharClass::firstScalar("\xFF"), U'\uFFFD');
}

}  // namespace
}  // namespace qor
