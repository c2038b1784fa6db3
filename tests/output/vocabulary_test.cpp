/*
 * Checks the two steps from a user's word list to prompt text: parse splits edited text into
 * words, and promptText joins them with ", " within 800 characters.
 */
#include "output/vocabulary.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace qor {
namespace {

using Words = std::vector<std::string>;

TEST(VocabularyTest, ParsesEditorText) {
    struct Case {
        const char* name;
        const char* text;
        Words expected;
    };
    // Repeats are compared after trimming, so the padded Kubernetes and the bare one count as one
    // word. C2 A0 is the UTF-8 no-break space, two bytes trimmed as one blank.
    const Case cases[] = {
        {"comments, blanks and repeats are skipped", "# names\n  Kubernetes  \n\nKubernetes\nNew York",
         {"Kubernetes", "New York"}},
        {"repeats are exact: case differs", "grafana\nGrafana", {"grafana", "Grafana"}},
        {"tabs and no-break spaces are blanks", "\tPostgreSQL\xC2\xA0", {"PostgreSQL"}},
        {"a comment only at the start of the trimmed line", "  # skip\nC# dev", {"C# dev"}},
        {"user order is kept", "zeta\nalpha", {"zeta", "alpha"}},
        {"empty text", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Vocabulary::parse(c.text), c.expected);
    }
}

TEST(VocabularyTest, BuildsPromptText) {
    struct Case {
        const char* name;
        Words words;
        std::optional<std::string> expected;
    };
    // promptText trims and drops blanks itself, so its input need not come from parse.
    const Case cases[] = {
        {"empty list", {}, std::nullopt},
        {"blanks only", {" ", "\n\t"}, std::nullopt},
        {"words trimmed and joined", {"alpha", " beta "}, "alpha, beta"},
        {"empty words skipped", {"alpha", "", "  ", "gamma"}, "alpha, gamma"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Vocabulary::promptText(c.words), c.expected);
    }
}

// In the second check "d" alone would still fit (797 + 2 + 1 = 800); its absence shows that
// joining ends at the first misfit.
TEST(VocabularyTest, PromptStopsAtTheWordThatCrossesTheLimit) {
    // 797 characters, then ", " and one more character: exactly 800.
    const std::string head(797, 'a');
    EXPECT_EQ(Vocabulary::promptText({head, "b"}), head + ", b");
    // One more character would make 801: that word and every later one, even shorter, are left out.
    EXPECT_EQ(Vocabulary::promptText({head, "bc", "d"}), head);
    // Characters, not bytes: 800 Hangul syllables fit, 801 do not.
    std::string syllables;
    // Each syllable takes three UTF-8 bytes, so a limit counted in bytes would refuse these 2400.
    for (int i = 0; i < 800; ++i) syllables += "가";
    EXPECT_EQ(Vocabulary::promptText({syllables}), syllables);
    // An oversized first word is not cut, and nothing precedes it, so no prompt is left.
    EXPECT_EQ(Vocabulary::promptText({syllables + "가", "short"}), std::nullopt);
}

}  // namespace
}  // namespace qor
