/*
 * Asks one judge about texts in changing languages and checks that it answers as a freshly loaded
 * judge of that language does.
 */
#include "dictation/core/sentence_judge.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

using Judgement = SentenceCompleteness::Judgement;

// The kept judge is the language's own: asked in turn, each language's connectives hold only
// in that language.
TEST(SentenceJudgeTest, EachTextIsJudgedInTheLanguageItIsAskedIn) {
    struct Case {
        const char* name;
        std::string text;
        std::string language;
        Judgement expected;
    };
    // The order is part of the test: en, de, de, en, en makes the kept judge change language twice
    // and be reused twice.
    const Case cases[] = {
        {"an English connective in English", "I went to the store and", "en", Judgement::connective},
        {"the same text in German", "I went to the store and", "de", Judgement::unknown},
        {"a German connective in German", "Ich ging nach Hause und", "de", Judgement::connective},
        {"the same text back in English", "Ich ging nach Hause und", "en", Judgement::unknown},
        {"English again, from the kept judge", "We tried it but", "en", Judgement::connective},
    };
    SentenceJudge judge;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(judge.judge(c.text, c.language), c.expected);
        // Asking again for the same language also covers a judge that is already in place from the
        // call above.
        EXPECT_EQ(judge.judge(c.text, c.language), SentenceCompleteness::load(c.language).judge(c.text));
    }
}

}  // namespace
}  // namespace qor
