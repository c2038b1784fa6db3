/*
 * Pins how a spoken line is recognised as a request to send the scrap, and how the reply around
 * that scrap is built. The phrase order is checked first because a longer phrase has to win over
 * its own beginning. The matches then show which words are left over, and the last test puts such
 * words under the quoted scrap.
 */
#include "cards/scrap_voice.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

TEST(ScrapVoiceTest, TriesThePhrasesLongestFirst) {
    const auto& order = ScrapVoice::phrasesLongestFirst();
    // Length counts characters, not bytes: the longest Korean phrase has 15 characters in 37
    // bytes, so by bytes it would stand before the 23 characters of the first one.
    const std::array<std::string_view, 13> expected = {
        "paste my scrap and send", "paste what i copied", "send what i copied", "아까 복사한 거 붙여서 보내",
        "paste the scrap", "아까 복사한 거 붙여 보내", "send the scrap", "복사한 거 붙여서 보내", "복사한 거 붙여 보내",
        "스크랩 붙여서 보내", "스크랩 붙여 보내", "스크랩 붙여", "스크랩 보내"};
    EXPECT_EQ(order, expected);
}

TEST(ScrapVoiceTest, MatchesSpokenRequests) {
    struct Case {
        const char* name;
        const char* text;
        bool matched;
        const char* extra;
    };
    // In the second case "스크랩 붙여" fits too, but would leave "보내 주세요" as the extra.
    const Case cases[] = {
        {"english with a polite word", "Send the scrap, please.", true, "please"},
        {"longer phrase wins", "스크랩 붙여 보내 주세요", true, "주세요"},
        {"a prefix followed by a letter does not match", "스크랩 붙여서", false, ""},
        {"a longer word does not match", "paste the scrapbook", false, ""},
        {"spaces and punctuation around", "  스크랩 보내!  ", true, ""},
        {"the phrase must open the utterance", "please send the scrap", false, ""},
        {"upper case is lowered", "PASTE WHAT I COPIED and go", true, "and go"},
        {"decomposed Hangul equals precomposed",
         "\xE1\x84\x89\xE1\x85\xB3\xE1\x84\x8F\xE1\x85\xB3\xE1\x84\x85\xE1\x85\xA2\xE1\x86\xB8 \xE1\x84\x87\xE1\x85\xA9\xE1\x84\x82\xE1\x85\xA2",
         true, ""},
        {"newline after the phrase", "send the scrap\nnow", true, "now"},
        {"empty", "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScrapVoice::Match m = ScrapVoice::match(c.text);
        EXPECT_EQ(m.matched, c.matched);
        EXPECT_EQ(m.extra, c.extra);
    }
}

TEST(ScrapVoiceTest, BuildsTheReplyThatCarriesTheScrap) {
    CardScrap scrap;
    scrap.text = "first line\nsecond line\n";
    EXPECT_EQ(ScrapVoice::message(scrap, "thanks"), "> first line\n> second line\n\nthanks");
    EXPECT_EQ(ScrapVoice::message(scrap, ""), "> first line\n> second line");
    // A scrap of blanks gives no quoted line, yet the empty line before the added words stays.
    scrap.text = "  ";
    EXPECT_EQ(ScrapVoice::message(scrap, "only words"), "\n\nonly words");
}

}  // namespace
}  // namespace qor
