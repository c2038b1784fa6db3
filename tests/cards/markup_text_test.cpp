#include "cards/markup_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace qor {
namespace {

// The writer hands the scripts each piece of its output as it writes it, cut anywhere: at a tag,
// or where a nested block opens. Cut at every byte, two pieces must give what the whole text
// gives, a three-byte sequence cut in two included (the first piece leaves it to the second).
TEST(MarkupTextTest, ScriptsGatheredInPiecesAnswerAsTheWholeText) {
    struct Case {
        const char* name;
        const char* text;
        const char* language;
    };
    const Case cases[] = {
        {"kana", "<p>これは test</p>", "ja"},
        {"kana beside Han", "東京へ", "ja"},
        {"Han alone", "这是中文。", "zh"},
        {"Han extension A", "\xE3\x90\x80", "zh"},
        {"Hangul after kana", "ひらがな 한국어", ""},
        {"compatibility jamo", "中文 \xE3\x84\xB1", ""},
        {"Hangul at the end of a long ASCII run", "abcdefghijklmnopqrstuvwxyz 中文 abcdefghijklmnop 가", ""},
        {"none", "plain <em>text</em> ünïcödé", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string_view text = c.text;
        EXPECT_EQ(MarkupText::cjkLanguage(text), c.language);
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            MarkupText::CjkScripts scripts;
            const std::size_t looked = scripts.add(text.substr(0, cut));
            ASSERT_LE(looked, cut);
            EXPECT_GE(looked + 2, cut) << "more than a cut sequence was left";
            scripts.add(text.substr(looked));
            EXPECT_EQ(scripts.language(), c.language) << "cut at " << cut;
        }
    }
}

// An enclosing block's text holds its nested blocks': their scripts add up, Hangul settling it.
TEST(MarkupTextTest, NestedScriptsAddUp) {
    MarkupText::CjkScripts outer, inner;
    outer.add("English ");
    inner.add("日本語です");
    outer.add(inner);
    EXPECT_EQ(outer.language(), "ja");
    MarkupText::CjkScripts korean;
    korean.add("한국어");
    outer.add(korean);
    EXPECT_EQ(outer.language(), "");
    EXPECT_EQ(inner.language(), "ja");
}

}  // namespace
}  // namespace qor
