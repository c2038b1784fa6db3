/*
 * Covers the user dictionary from its editor text to the replacements it makes. parse and
 * editorText turn lines such as "a -> b" into a map and back, and apply replaces the keys of that
 * map in a text. applyAgain does the same for a text that may already hold replaced values, and
 * validateVoiceEntry checks a pair of wrong and correct text before it is used as an entry. Where
 * keys compete for the same characters, fixed rules pick the winner, so the result does not depend
 * on the order of the entries.
 */
#include "output/user_dictionary.h"

#include <gtest/gtest.h>

#include <string>

namespace qor {
namespace {

using Map = UserDictionary::Map;

// ASCII keys ignore case and match only as whole words, where a letter or digit next to the key
// blocks the match but an underscore, a hyphen or a Hangul syllable does not. Other keys are
// case-sensitive and also match inside words, since Korean attaches endings directly: "서울시청에서"
// becomes "Seoul시청에서".
TEST(UserDictionaryTest, AppliesEntries) {
    struct Case {
        const char* name;
        Map map;
        const char* text;
        const char* expected;
    };
    // Overlaps are settled by the length of the key, then by the earlier start. With many blanks
    // in the text, "ab cd" covers the wider span, yet "cd efg" wins with six characters against
    // five. With "ab cd" and "cd ef" both have five, so the one that starts first wins and "ab cd
    // ef" becomes "X ef". The replaced text is not searched again: "a1" turns into "b1" and stays
    // so, although "b1" is a key too.
    const Case cases[] = {
        {"ascii key matches every case as a whole word", {{"ai", "AI"}}, "ai, Ai and AI", "AI, AI and AI"},
        {"letters around the key are no boundary", {{"ai", "AI"}}, "rail said", "rail said"},
        {"a digit after the key is no boundary", {{"ai", "AI"}}, "ai2", "ai2"},
        {"a digit before the key is no boundary", {{"ai", "AI"}}, "2ai", "2ai"},
        {"an underscore is a boundary", {{"ai", "AI"}}, "x_ai", "x_AI"},
        {"a Korean syllable is a boundary", {{"ai", "AI"}}, "ai를", "AI를"},
        {"a hyphen is a boundary", {{"ai", "AI"}}, "gen-ai-tools", "gen-AI-tools"},
        {"one blank of the key matches a run of blanks", {{"open ai", "OpenAI"}}, "use open   ai now",
         "use OpenAI now"},
        {"one blank of the key matches a line break", {{"open ai", "OpenAI"}}, "Open\nAI rocks", "OpenAI rocks"},
        {"one blank of the key matches CRLF and tabs", {{"open ai", "OpenAI"}}, "open\r\n\tai", "OpenAI"},
        {"regex metacharacters in a key are literal", {{"c++ (v2)", "C++20"}}, "use c++ (v2) now",
         "use C++20 now"},
        {"a dot in a key is not a wildcard", {{"a.b", "X"}}, "axb a.b", "axb X"},
        {"korean keys match inside words", {{"서울", "Seoul"}}, "서울시청에서", "Seoul시청에서"},
        {"longer key wins where both match, shorter still matches elsewhere",
         {{"서울", "Seoul"}, {"서울시", "Seoul City"}}, "서울시청 서울", "Seoul City청 Seoul"},
        {"non-ascii search is case-sensitive", {{"Ärger", "Ärgernis"}}, "ärger Ärger", "ärger Ärgernis"},
        {"precomposed key matches decomposed text", {{"\xEC\x84\x9C\xEC\x9A\xB8", "Seoul"}},
         "\xE1\x84\x89\xE1\x85\xA5\xE1\x84\x8B\xE1\x85\xAE\xE1\x86\xAF!", "Seoul!"},
        {"decomposed key matches precomposed text", {{"e\xCC\x81t\xC3\xA9", "summer"}}, "un \xC3\xA9t\xC3\xA9",
         "un summer"},
        {"no chaining: a replacement is never searched again", {{"a1", "b1"}, {"b1", "c1"}}, "a1", "b1"},
        {"priority is the key's length, not the matched span's",
         {{"ab cd", "X"}, {"cd efg", "Y"}}, "ab          cd efg", "ab          Y"},
        {"overlapping keys: the longer one wins",
         {{"new york", "NYC"}, {"york", "Y"}}, "new york, york", "NYC, Y"},
        {"equal length overlaps: the earlier start wins",
         {{"ab cd", "X"}, {"cd ef", "Y"}}, "ab cd ef", "X ef"},
        {"replacement case is kept as stored", {{"iphone", "iPhone"}}, "IPHONE", "iPhone"},
        {"one-character key is ignored", {{"x", "y"}}, "x marks", "x marks"},
        {"key equal to its value is ignored", {{"same", "same"}}, "same", "same"},
        {"empty value is ignored", {{"gone", "  "}}, "gone", "gone"},
        {"key and value are trimmed", {{"  ai \n", " AI "}}, "ai!", "AI!"},
        {"a match must cover whole characters", {{"cafe", "CAFE"}}, "cafe\xCC\x81 cafe", "cafe\xCC\x81 CAFE"},
        {"case-insensitive matching folds beyond ASCII letters", {{"kelvin", "K"}}, "\u212Aelvin", "K"},
        {"empty text stays empty", {{"ai", "AI"}}, "", ""},
        {"text without matches is unchanged", {{"ai", "AI"}}, "nothing here", "nothing here"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UserDictionary::apply(c.text, c.map), c.expected);
    }
}

// A text that may hold values the dictionary already wrote: those stay as they are, and every
// key outside them is replaced as `apply` replaces it.
TEST(UserDictionaryTest, ApplyingAgainLeavesTheValuesAlreadyWritten) {
    struct Case {
        const char* name;
        const char* text;
        const char* expected;
    };
    // These values contain their own keys or begin with them, so a plain second pass would grow
    // them, as the last check of this test shows with "Rocket.Chat.Chat".
    const Map map{{"rocket", "Rocket.Chat"}, {"falcon", "Falcon 9"}, {"메일로", "이메일로"}, {"k eight s", "Kubernetes"}};
    // In "Falcon 99" the value "Falcon 9" does not count as already written, because another digit
    // follows it. The key "falcon" is then replaced by itself, and the result is "Falcon 9 99".
    const Case cases[] = {
        {"a value that holds its key", "Rocket.Chat and rocket", "Rocket.Chat and Rocket.Chat"},
        {"a value of two words that begins with its key", "Falcon 9 falcon", "Falcon 9 Falcon 9"},
        {"a value that holds its key inside a word", "이메일로 메일로", "이메일로 이메일로"},
        {"keys next to a value", "Kubernetes k eight s", "Kubernetes Kubernetes"},
        {"an ASCII value only as a whole word", "Falcon 99", "Falcon 9 99"},
        {"a text without values", "rocket falcon", "Rocket.Chat Falcon 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UserDictionary::applyAgain(c.text, map), c.expected);
    }
    EXPECT_EQ(UserDictionary::apply("Rocket.Chat", map), "Rocket.Chat.Chat");  // `apply` reads values as text
}

// The blank before the comma stays as well: the dictionary does no typographic cleaning.
TEST(UserDictionaryTest, EmptyDictionaryReturnsTextUnchanged) {
    EXPECT_EQ(UserDictionary::apply("ai , stays", {}), "ai , stays");
}

TEST(UserDictionaryTest, KeysDifferingOnlyInCaseResolveByCodePointOrder) {
    // Both keys match the same spans with the same length; the key first in code-point order
    // ("AI" before "Ai" before "ai") wins, whatever order the entries are visited in.
    const Map map{{"ai", "lower"}, {"AI", "upper"}, {"Ai", "title"}};
    EXPECT_EQ(UserDictionary::apply("ai and AI", map), "upper and upper");

    // Keys that trim to the same text resolve by the untrimmed key.
    const Map padded{{"ai ", "second"}, {" ai", "first"}};
    EXPECT_EQ(UserDictionary::apply("ai", padded), "first");
}

// A line is trimmed first and then skipped if it starts with "#". It is split at its first arrow,
// or at an equals sign if it has no arrow, and dropped if either trimmed side is empty. In the
// first case "c ->" lacks a value, "=d" lacks a key and "e" has no separator, so only "a = b" is
// left.
TEST(UserDictionaryTest, ParsesEditorText) {
    struct Case {
        const char* name;
        const char* text;
        Map expected;
    };
    const Case cases[] = {
        {"comments, empty sides and lines without separator are skipped", "# note\na = b\nc ->\n=d\ne",
         {{"a", "b"}}},
        {"arrow wins over equals sign", "a=b -> c", {{"a=b", "c"}}},
        {"only the first arrow splits", "a -> b -> c", {{"a", "b -> c"}}},
        {"a later line with the same key wins", "a -> 1\na -> 2", {{"a", "2"}}},
        {"blanks and tabs are trimmed, blank lines dropped", "\t  open ai\t->  OpenAI \n\n\n",
         {{"open ai", "OpenAI"}}},
        {"a comment only counts at the start of the trimmed line", "  # x -> y\nk#1 -> v", {{"k#1", "v"}}},
        {"a carriage return stays part of the line", "a -> b\r\n", {{"a", "b\r"}}},
        {"no-break space is a blank", "\xC2\xA0gpt\xC2\xA0->\xC2\xA0GPT", {{"gpt", "GPT"}}},
        {"empty text gives an empty map", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UserDictionary::parse(c.text), c.expected);
    }
}

// Capitals sort before small letters and Hangul after both. Lines are joined by line breaks with
// none after the last, so an empty map gives an empty text.
TEST(UserDictionaryTest, WritesEditorTextInCodePointOrder) {
    const Map map{{"서울", "Seoul"}, {"b", "2"}, {"B", "1"}, {"a", "x"}};
    EXPECT_EQ(UserDictionary::editorText(map), "B -> 1\na -> x\nb -> 2\n서울 -> Seoul");
    EXPECT_EQ(UserDictionary::editorText({}), "");
}

// Writing with the arrow is what lets equals signs survive: "a=b -> c" is split at the arrow, and
// so is "x -> y = z". An arrow inside a value would survive too, as only the first one splits, but
// an arrow inside a key does not.
TEST(UserDictionaryTest, EditorTextRoundTrips) {
    const Map map{{"open ai", "OpenAI"}, {"a=b", "c"}, {"서울시", "Seoul City"}, {"x", "y = z"}};
    EXPECT_EQ(UserDictionary::parse(UserDictionary::editorText(map)), map);

    // A key holding an arrow comes back split at that arrow.
    const Map arrow{{"a -> b", "c"}};
    EXPECT_EQ(UserDictionary::parse(UserDictionary::editorText(arrow)), (Map{{"a", "b -> c"}}));
}

// The correct text is checked first, so a blank one is reported even when the wrong text is too
// short as well. The wrong text is trimmed before its characters are counted: 2 to 30 are
// accepted, 1 is too short and 31 is too long.
TEST(UserDictionaryTest, ValidatesVoiceEntries) {
    using Check = UserDictionary::VoiceEntryCheck;
    const std::string thirty(30, 'a');
    struct Case {
        const char* name;
        std::string from;
        std::string to;
        Check expected;
    };
    const Case cases[] = {
        {"blank correct text", "xy", " ", Check::emptyTo},
        {"blank correct text wins over a short wrong text", "x", "\n\t", Check::emptyTo},
        {"one character", "가", "나", Check::tooShort},
        {"one character after trimming", "  가 \n", "나", Check::tooShort},
        {"two characters", "가나", "다", Check::ok},
        {"thirty characters", thirty, "b", Check::ok},
        {"thirty-one characters", thirty + "a", "b", Check::tooLong},
        {"characters, not bytes: thirty Hangul syllables", std::string(), "b", Check::ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string from = c.from;
        if (from.empty()) {
            // Thirty syllables of three bytes each make 90 bytes. A limit applied to bytes would
            // answer tooLong, so the expected ok shows that characters are counted.
            for (int i = 0; i < 30; ++i) from += "가";
        }
        EXPECT_EQ(UserDictionary::validateVoiceEntry(from, c.to), c.expected);
    }
}

}  // namespace
}  // namespace qor

namespace qor {
namespace {

// One stray byte stands between the two keys and another ends the text in the middle of a
// character. Both keys must still be replaced, so an invalid byte neither stops the search nor
// hides the matches after it.
TEST(UserDictionaryTest, SurvivesInvalidUtf8) {
    const UserDictionary::Map map{{"ai", "AI"}, {"서울", "Seoul"}};
    const std::string result = UserDictionary::apply("ai \xFF 서울 \xC3", map);
    EXPECT_EQ(result.substr(0, 3), "AI ");
    EXPECT_NE(result.find("Seoul"), std::string::npos);
}

}  // namespace
}  // namespace qor
