/*
 * Pins down how TypographyGuard cleans punctuation and blanks in dictated text, mostly through
 * tables of input and expected output. sanitize handles a whole utterance, while sanitizeIncrement
 * handles a piece that follows text already typed and therefore judges its first characters by the
 * end of that prefix. Both take a language code, whose profile decides whether blanks before marks
 * are removed and whether runs of whitespace shrink. Marks repeated in a row, stray marks at the
 * start and ellipses have rules of their own, and Cantonese text is also converted to traditional
 * characters.
 */
#include "output/typography_guard.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace qor {
namespace {

// The first case shows the rules together: the leading comma and its blank go, " .." loses its
// blank and shrinks to one full stop, " !!" does the same, and the blanks at the end are cut.
// Three or more dots are an ellipsis rather than a repeated mark, so "hmm...." keeps all four
// while "end .." becomes "end.".
TEST(TypographyGuardTest, SanitizesWholeUtterances) {
    struct Case {
        const char* name;
        const char* language;
        const char* text;
        const char* expected;
    };
    // A run means two or more whitespace characters, with CR LF counted as one: "one\\r\\ntwo"
    // stays, and doubling the break gives "one two". Opening marks count as the start of real
    // text, so the blank before them survives and they are kept at the beginning, unless no word
    // follows anywhere. A straight quotation mark looks the same on both sides, so its
    // surroundings decide: after a blank and before a word it opens, which is why "\\"fast\\"
    // \\"cheap\\"" is not reduced as a repeated mark.
    const Case cases[] = {
        // Korean and the default profile.
        {"ko: leading marks, doubled marks, blanks before marks", "ko", ", 안녕하세요 .. 반가워요 !!  ",
         "안녕하세요. 반가워요!"},
        {"ko: CJK full stops shrink to one", "ko", "네。。 좋아요", "네。 좋아요"},
        {"ko: two line breaks become one blank", "ko", "첫째\n\n둘째", "첫째 둘째"},
        {"ko: a single line break stays", "ko", "첫째\n둘째", "첫째\n둘째"},
        // English.
        {"en: spaced ellipsis stays", "en", "wait ... what", "wait ... what"},
        {"en: blank before the ellipsis character stays", "en", "so … ok", "so … ok"},
        {"en: blank before a comma goes", "en", "yes , no", "yes, no"},
        {"en: hyphen without blanks stays", "en", "a-b", "a-b"},
        {"en: blank before a dash goes", "en", "a - b", "a- b"},
        {"en: repeated question marks across blanks", "en", "what? ?", "what?"},
        {"en: different marks both stay", "en", "really?!", "really?!"},
        {"en: four full stops stay an ellipsis", "en", "hmm.... ok", "hmm.... ok"},
        {"en: ellipsis characters in a row stay", "en", "so…… ok", "so…… ok"},
        {"en: two dotted ellipses stay", "en", "so... ... ok", "so... ... ok"},
        {"en: blank before two full stops goes", "en", "end ..", "end."},
        {"en: trailing marks stay, trailing whitespace goes", "en", "done!\t \n", "done!"},
        {"en: CRLF is one whitespace character", "en", "one\r\ntwo", "one\r\ntwo"},
        {"en: CRLF twice is a run", "en", "one\r\n\r\ntwo", "one two"},
        {"en: symbols are words", "en", "$5 + 3 , ok", "$5 + 3, ok"},
        {"en: emoji are words", "en", "👍 , fine", "👍, fine"},
        {"en: marks only", "en", " ,.!? … ", ""},
        {"en: whitespace only", "en", " \n\t ", ""},
        {"en: opening marks alone are marks only", "en", " “ ( ¿ ", ""},
        {"en: bracket pair alone", "en", "( )", ""},
        {"es: inverted marks alone", "es", "¿?", ""},
        {"fr: guillemets alone", "fr", "« »", ""},
        {"en: empty text", "en", "", ""},
        // Opening marks begin real text and keep the blank before them.
        {"en: leading quotation mark stays", "en", "“Hi”", "“Hi”"},
        {"en: blank before a bracket stays", "en", "see (this)", "see (this)"},
        {"es: inverted question mark stays", "es", "¿Qué tal?", "¿Qué tal?"},
        {"es: inverted exclamation mark after a blank", "es", "Hola ¡vamos!", "Hola ¡vamos!"},
        {"en: stray marks before an opening mark go", "en", ", . (note) here", "(note) here"},
        {"en: leading closing bracket goes", "en", ") ok", "ok"},
        {"en: leading closing quotation mark goes", "en", "” ok", "ok"},
        {"en: leading ellipsis goes", "en", "… and then", "and then"},
        {"en: blank before a closing quotation mark goes", "en", "“Hi ”", "“Hi”"},
        {"de: low opening quotation mark stays", "de", "Er sagte „Hallo“", "Er sagte „Hallo“"},
        {"fr: guillemets keep their blank", "fr", "Il dit « oui »", "Il dit « oui »"},
        // A straight quotation mark or apostrophe opens after a blank or the start, before a word.
        {"en: straight opening quote keeps its blank", "en", "He said \"hi\" and left.",
         "He said \"hi\" and left."},
        {"en: leading straight quote stays", "en", "\"Hi,\" she said.", "\"Hi,\" she said."},
        {"en: second quotation is not a repeated mark", "en", "The options are \"fast\" \"cheap\"",
         "The options are \"fast\" \"cheap\""},
        {"en: opening apostrophe keeps its blank", "en", "the '90s and 'rock'",
         "the '90s and 'rock'"},
        {"en: apostrophe inside a word stays", "en", "don't", "don't"},
        {"en: blank before a closing straight quote goes", "en", "\"Hi \" ok", "\"Hi\" ok"},
        {"en: straight quotes with nothing inside are stray", "en", "\" \" hi", "hi"},
        // French keeps blanks before marks but still collapses runs.
        {"fr: blank before a question mark stays", "fr", "Quoi ?", "Quoi ?"},
        {"fr: two blanks become one", "fr", "Quoi  ?", "Quoi ?"},
        {"fr: leading marks still go", "fr", "? Oui", "Oui"},
        // Thai keeps blanks before marks and runs of blanks.
        {"th: blanks before marks and runs stay", "th", "สวัสดี  , ครับ !", "สวัสดี  , ครับ !"},
        {"th: leading marks and trailing whitespace go", "th", ", สวัสดี  ", "สวัสดี"},
        {"th: line breaks are not collapsed", "th", "ก\n\nข", "ก\n\nข"},
        {"th: doubled marks still shrink", "th", "ดี!!", "ดี!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TypographyGuard::sanitize(c.text, c.language), c.expected);
    }
}

// The prefix has already been typed and cannot be changed here, so the result is only what may be
// added to it. A mark that repeats the last one of the prefix is therefore dropped from the
// increment: "Hello." followed by ". World" adds " World".
TEST(TypographyGuardTest, SanitizesIncrementsAgainstTheTypedPrefix) {
    struct Case {
        const char* name;
        const char* prefix;
        const char* increment;
        const char* expected;
    };
    // The seam is the last character of the prefix that is not whitespace. For "Really? " and "?
    // yes" the second mark is dropped as a repeat, and its blank goes too because one is already
    // typed, leaving "yes". An ellipsis goes after a full stop but stays after a comma. Whitespace
    // at the end of the piece shrinks to one blank but is not cut, as sanitize would do, because
    // the next piece may need it. An empty prefix means the start of the utterance, where stray
    // marks go.
    const Case cases[] = {
        {"full stop repeated across the seam", "Hello.", ". World", " World"},
        {"blank before a comma at the seam", "Hello", " , world", ", world"},
        {"blank after a typed blank", "Hello ", "  world", "world"},
        {"ellipsis after a dotted ellipsis", "Wait...", "… so", " so"},
        {"dotted ellipsis after a full stop", "Done.", "... so", " so"},
        {"ellipsis after a comma stays", "Wait,", "… so", "… so"},
        {"seam seen through trailing whitespace", "Really? ", "? yes", "yes"},
        {"seam mark repeated twice", "Stop!", "!! now", " now"},
        {"different mark at the seam stays", "Stop!", "? now", "? now"},
        {"ellipsis not at the seam stays", "Wait.", " and... so", " and... so"},
        {"trailing whitespace of the piece stays", "Hello", " world  ", " world "},
        {"empty prefix: leading marks and blanks go", "", ", hello ", "hello "},
        {"empty prefix keeps an opening mark", "", " “quoted” ", "“quoted” "},
        {"empty prefix: an opening mark alone goes", "", " ( ", ""},
        {"blank before an opening bracket at the seam stays", "see", " (this)", " (this)"},
        {"CRLF after a typed blank goes", "Hi ", "\r\nthere", "there"},
        {"marks only after a mark", "Yes.", " . ", " "},
        {"empty increment", "Hello.", "", ""},
        {"prefix ending in a word resets the seam", "a.b", ". c", ". c"},
        {"a straight quote opening after a closing one", "He said \"yes.\"",
         " \"No,\" she said.", " \"No,\" she said."},
        {"a straight opening quote after a typed blank", "He said ", "\"no\"", "\"no\""},
        {"a closing straight quote repeated at the seam", "He said \"no\"", "\" then", " then"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TypographyGuard::sanitizeIncrement(c.prefix, c.increment, "en"), c.expected);
    }
}

// One increment, " ?", gives different results: French keeps the blank before the mark, English
// removes it. Thai keeps even a run of three blanks.
TEST(TypographyGuardTest, IncrementsFollowTheLanguageProfile) {
    EXPECT_EQ(TypographyGuard::sanitizeIncrement("Quoi", " ?", "fr"), " ?");
    EXPECT_EQ(TypographyGuard::sanitizeIncrement("Quoi", " ?", "en"), "?");
    EXPECT_EQ(TypographyGuard::sanitizeIncrement("ครับ", "   ,", "th"), "   ,");
}

// Skips whitespace at the end and looks at the one character before it. The answer is that whole
// character as a string, so "…" comes back with all its bytes; a word, a symbol or an emoji there
// gives no value.
TEST(TypographyGuardTest, FindsTrailingPunctuation) {
    struct Case {
        const char* name;
        const char* text;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"full stop", "Hello.", "."},
        {"through trailing whitespace", "Hello! \r\n\t", "!"},
        {"ellipsis character", "Wait…", "…"},
        {"CJK full stop", "좋아요。", "。"},
        {"closing quotation mark", "“Hi”", "”"},
        {"word", "Hello", std::nullopt},
        {"symbol is not punctuation", "5 $", std::nullopt},
        {"emoji is not punctuation", "ok 👍", std::nullopt},
        {"empty", "", std::nullopt},
        {"whitespace only", " \n ", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TypographyGuard::trailingPunct(c.text), c.expected);
    }
}

TEST(TypographyGuardTest, ProfilesPerLanguage) {
    using Profile = TypographyGuard::Profile;
    // The first flag stands for removing blanks before marks, the second for shrinking runs of
    // whitespace. The parentheses keep the comma inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(TypographyGuard::profile("fr"), (Profile{false, true}));
    EXPECT_EQ(TypographyGuard::profile("th"), (Profile{false, false}));
    EXPECT_EQ(TypographyGuard::profile("ko"), (Profile{true, true}));
    EXPECT_EQ(TypographyGuard::profile("en"), (Profile{true, true}));
    // An unlisted code gets the default profile instead of an error, so a capitalised "FR" would
    // lose the French blanks before marks.
    EXPECT_EQ(TypographyGuard::profile("FR"), (Profile{true, true}));  // codes are exact
}

// Only "yue" turns "这个" into "這個"; "zh" gets the same cleaning of the blank before the full stop
// but keeps its simplified characters.
TEST(TypographyGuardTest, ConvertsCantoneseBeforeCleaning) {
    EXPECT_EQ(TypographyGuard::sanitize("，这个 。", "yue"), "這個。");
    EXPECT_EQ(TypographyGuard::sanitize("这个 。", "zh"), "这个。");
    // The prefix is never converted, only the increment.
    EXPECT_EQ(TypographyGuard::sanitizeIncrement("这个", "这个", "yue"), "這個");
}

}  // namespace
}  // namespace qor

namespace qor {
namespace {

// The byte \\xFF cannot occur in UTF-8, and \\xC3 announces a second byte that a blank replaces
// here. Only the two ends are checked, so the treatment of the middle is left open: "ok " must
// survive in front, and "end" must be last once the trailing blanks are cut. The final check puts
// a truncated character in the prefix, where the seam is read.
TEST(TypographyGuardTest, SurvivesInvalidUtf8) {
    // Bytes that are not UTF-8 are characters of their own; nothing is lost around them.
    const std::string text = "ok \xFF , \xC3 end  ";
    const std::string cleaned = TypographyGuard::sanitize(text, "en");
    EXPECT_EQ(cleaned.substr(0, 3), "ok ");
    EXPECT_EQ(cleaned.substr(cleaned.size() - 3), "end");
    EXPECT_EQ(TypographyGuard::sanitizeIncrement("\xE2\x80", ". x", "en").back(), 'x');
}

}  // namespace
}  // namespace qor
