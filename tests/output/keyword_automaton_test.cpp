/*
 * Compares the automaton's matches with those of plain find, which serves as the reference. byFind
 * builds the expected set of keyword index and end offset; forEachMatch must give the same set,
 * and markPresent must agree with a simple search per keyword. One test uses chosen edge cases,
 * the other an exhaustive set of short texts.
 */
#include "output/keyword_automaton.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace qor {
namespace {

/// Every (keyword, end offset) that repeated `find` reports, overlapping occurrences included.
std::set<std::pair<std::uint32_t, std::size_t>> byFind(const std::vector<std::string>& keywords, std::string_view text) {
    std::set<std::pair<std::uint32_t, std::size_t>> out;
    for (std::size_t k = 0; k < keywords.size(); ++k) {
        // Searching for "" succeeds at every offset, whereas the automaton never reports an empty
        // keyword, so the reference leaves it out.
        if (keywords[k].empty()) continue;
        // Advancing by one byte instead of the keyword length keeps overlapping hits: "aa" in
        // "aaaaa" ends at 2, 3, 4 and 5.
        for (std::size_t at = text.find(keywords[k]); at != std::string_view::npos; at = text.find(keywords[k], at + 1)) {
            out.emplace(static_cast<std::uint32_t>(k), at + keywords[k].size());
        }
    }
    return out;
}

std::string everyByte() {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    return all;
}

TEST(KeywordAutomatonTest, FindsExactlyWhatFindFinds) {
    struct Case {
        const char* name;
        std::vector<std::string> keywords;
        std::vector<std::string> texts;
    };
    // A keyword listed twice is reported under both indexes: "volume up volume" gives ends 6 and
    // 16 for index 0 and again for index 1. Explicit lengths keep strings with a zero byte from
    // being cut there, and the split literal stops \x01 from absorbing the letters bc as hex
    // digits.
    const Case cases[] = {
        {"overlapping and nested keywords", {"he", "she", "his", "hers", "e"}, {"ushers", "shehishers", "", "xyz"}},
        {"a keyword repeated in itself", {"aa", "aaa", "a"}, {"aaaaa", "baab"}},
        {"the same keyword twice", {"volume", "volume", "vol"}, {"volume up volume"}},
        {"empty keywords are never found", {"", "x"}, {"xx", ""}},
        {"multi-byte text, split characters", {"크롬", "롬", "ไป", "\xEB"}, {"크롬을 열어", "ไปที่ งบ", "롬크롬"}},
        {"bytes outside every keyword between matches", {"ab", "bc"}, {"a\x01" "bc\xFF" "ab\n"}},
        {"no keywords at all", {}, {"anything"}},
        {"keywords that use every byte value", {std::string("\x00\x01", 2), everyByte(), "\xFF\xFE"},
         {everyByte() + everyByte(), std::string("\x00\x01\xFF\xFE", 4)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KeywordAutomaton automaton(c.keywords);
        EXPECT_EQ(automaton.keywordCount(), c.keywords.size());
        for (const std::string& text : c.texts) {
            SCOPED_TRACE(text);
            std::set<std::pair<std::uint32_t, std::size_t>> found;
            std::size_t lastEnd = 0;
            automaton.forEachMatch(text, [&](std::uint32_t k, std::size_t end) {
                // Equal ends are allowed because several keywords can finish together: in
                // "ushers", "she", "he" and "e" all end at 4.
                EXPECT_GE(end, lastEnd) << "ordered by end offset";
                lastEnd = end;
                EXPECT_TRUE(found.emplace(k, end).second) << "reported once";
            });
            EXPECT_EQ(found, byFind(c.keywords, text));
            // Passed in empty, so markPresent itself must size it to one entry per keyword, empty
            // keywords included.
            std::vector<char> present;
            automaton.markPresent(text, present);
            ASSERT_EQ(present.size(), c.keywords.size());
            for (std::size_t k = 0; k < c.keywords.size(); ++k) {
                const bool expected = !c.keywords[k].empty() && text.find(c.keywords[k]) != std::string::npos;
                EXPECT_EQ(present[k] != 0, expected) << c.keywords[k];
            }
        }
    }
}

TEST(KeywordAutomatonTest, AgreesWithFindOnEveryShortTextOfASmallAlphabet) {
    // Every text of up to seven letters over {a, b, c} against keywords that overlap in every way.
    const std::vector<std::string> keywords = {"a", "ab", "bab", "abc", "cc", "bcab", "aaa", "cba"};
    const KeywordAutomaton automaton(keywords);
    std::vector<std::string> texts = {""};
    for (int length = 1; length <= 7; ++length) {
        std::vector<std::string> longer;
        for (const std::string& t : texts) {
            // Only texts of the previous length are extended; extending older ones again would add
            // duplicates. Lengths 0 to 7 give 1 + 3 + 9 + ... + 2187 = 3280 texts.
            if (t.size() + 1 != static_cast<std::size_t>(length)) continue;
            for (const char c : {'a', 'b', 'c'}) longer.push_back(t + c);
        }
        // Appended after the loop, since growing `texts` while iterating over it would invalidate
        // the iterators.
        texts.insert(texts.end(), longer.begin(), longer.end());
    }
    for (const std::string& text : texts) {
        std::set<std::pair<std::uint32_t, std::size_t>> found;
        automaton.forEachMatch(text, [&](std::uint32_t k, std::size_t end) { found.emplace(k, end); });
        ASSERT_EQ(found, byFind(keywords, text)) << text;
    }
}

}  // namespace
}  // namespace qor
