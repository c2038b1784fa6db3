/*
 * Runs pairs of text and language code through the output conversion and expects traditional
 * characters for the exact code yue, while the same simplified text comes back unchanged for
 * Mandarin, for Korean and for the code in capitals.
 */
#include "output/chinese_script.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

TEST(ChineseScriptTest, WritesOnlyCantoneseInTraditionalCharacters) {
    struct Case {
        const char* name;
        const char* text;
        const char* language;
        const char* expected;
    };
    const Case cases[] = {
        {"Cantonese converts", "这个", "yue", "這個"},
        {"Cantonese keeps non-Chinese text", "ok 这个 123", "yue", "ok 這個 123"},
        {"Cantonese empty text", "", "yue", ""},
        {"Mandarin stays simplified", "这个", "zh", "这个"},
        {"other languages untouched", "这个", "ko", "这个"},
        {"the code is exact", "这个", "YUE", "这个"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChineseScript::forOutput(c.text, c.language), c.expected);
    }
}

}  // namespace
}  // namespace qor
