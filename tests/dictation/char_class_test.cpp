#include "dictation/char_class.h"

#include "platform/text/text.h"

#include <gtest/gtest.h>

#include <string>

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
        EXPECT_EQ(CharClass::characters(text), platform::Text::graphemes(text));
        EXPECT_EQ(CharClass::count(text), platform::Text::graphemeCount(text));
    }
}

TEST(CharClassTest, CutsAndEnds) {
    EXPECT_EQ(CharClass::prefix("가나👍🏽다", 3), "가나👍🏽");
    EXPECT_EQ(CharClass::prefix("ab", 5), "ab");
    EXPECT_EQ(CharClass::charsFrom("가나👍🏽다", 2), "👍🏽다");
    EXPECT_EQ(CharClass::charsFrom("ab", 5), "");
    EXPECT_EQ(CharClass::charsFrom("ab", -1), "ab");
    EXPECT_EQ(CharClass::first("e\u0301x"), "e\u0301");
    EXPECT_EQ(CharClass::last("xe\u0301"), "e\u0301");
    EXPECT_EQ(CharClass::last(""), "");
}

TEST(CharClassTest, PropertiesOfACharacter) {
    EXPECT_TRUE(CharClass::isWhitespace("\u3000"));
    EXPECT_TRUE(CharClass::isSeparator("。"));
    EXPECT_TRUE(CharClass::isSeparator("…"));
    EXPECT_FALSE(CharClass::isSeparator("👍🏽"));  // a symbol, not punctuation: it is a unit
    EXPECT_TRUE(CharClass::isLetterOrDigit("e\u0301"));
    EXPECT_FALSE(CharClass::isLetterOrDigit(""));
    EXPECT_EQ(CharClass::firstScalar("\xFF"), U'\uFFFD');
}

}  // namespace
}  // namespace qor
