// The window merge of the live passes: exact and fuzzy seams between the typed text and a window
// hypothesis, and the overlap a window repeats.
#include "dictation/streaming_dictation.h"
#include "dictation/streaming_words.h"

#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace qor {
namespace {

using SD = StreamingDictation;

// Reduces a text to the list of units that the matching functions work on, without its blanks and
// marks.
std::vector<std::string> units(const std::string& text) { return SD::normalize(text).units; }

// Needs no members: the functions under test are static, so no take or sink has to be set up.
class StreamingMergeTest : public qor::testing::PlatformTest {};

// The merged text is the typed text followed by what the window has after the seam. No result
// means the window could not be joined, and then nothing may be typed from it.
TEST_F(StreamingMergeTest, MergeWindowSeams) {
    using Prior = SD::SeamPrior;
    struct Case {
        const char* name;
        std::string committed;
        std::string window;
        // The fields are the expected end of the typed text in window units, the tolerance either
        // way, and whether a fuzzy seam may be tried.
        std::optional<Prior> prior;
        std::optional<std::string> merged;
        SD::SeamVia via;
        // The seam's end in window units: 0 when nothing was typed yet, -1 when the window holds
        // only marks. It is not checked for cases that expect no merge.
        int seamEnd;
    };
    // In "apple pie and apple tart" the copies of "apple" end at 5 and 16. A prior of 10 with
    // tolerance 10 admits both and takes 5, which is 5 away against 6; a prior of 14 takes 16,
    // which is 2 away against 9. In the Turkish case the prior 33 reaches only to 43 and the seam
    // ends at 44, yet it joins, because the window's whole head is the typed end. After "about "
    // the "t" of "the" must not be taken for a repeat of the typed last letter, which would leave
    // "he weather".
    const Case cases[] = {
        {"empty committed text takes the window", "", "hello there", std::nullopt, "hello there",
         SD::SeamVia::exact, 0},
        {"punctuation-only window keeps the committed text", "hello", "..., !", std::nullopt,
         "hello", SD::SeamVia::exact, -1},
        {"long exact seam", "the quick brown fox jumps", "brown fox jumps over the lazy dog",
         std::nullopt, "the quick brown fox jumps over the lazy dog", SD::SeamVia::exact, 13},
        {"committed text ending in a blank", "the quick brown ", "quick brown fox",
         std::nullopt, "the quick brown fox", SD::SeamVia::exact, 10},
        {"short ending twice, no prior", "i want apple", "apple pie and apple tart",
         std::nullopt, std::nullopt, SD::SeamVia::exact, 0},
        {"short ending twice, prior admits the second", "i want apple",
         "apple pie and apple tart", Prior{16, 2, false}, "i want apple tart",
         SD::SeamVia::priorExact, 16},
        {"short ending twice, prior admits the first", "i want apple",
         "apple pie and apple tart", Prior{5, 2, false}, "i want apple pie and apple tart",
         SD::SeamVia::priorExact, 5},
        {"short ending twice, prior admits both: the nearer", "i want apple", "apple pie and apple tart",
         Prior{10, 10, false}, "i want apple pie and apple tart", SD::SeamVia::priorExact, 5},
        {"short ending twice, prior admits both: the later when nearer", "i want apple",
         "apple pie and apple tart", Prior{14, 10, false}, "i want apple tart", SD::SeamVia::priorExact, 16},
        {"short ending twice, prior admits neither", "i want apple",
         "apple pie and apple tart", Prior{30, 1, false}, std::nullopt, SD::SeamVia::exact, 0},
        {"10-unit ending twice joins at the first, and the window's second saying follows it", "say hello world",
         "hello world hello world again", std::nullopt, "say hello world hello world again",
         SD::SeamVia::exact, 10},
        {"10-unit ending twice, prior picks the second", "say hello world",
         "hello world hello world again", Prior{20, 2, false}, "say hello world again",
         SD::SeamVia::priorExact, 20},
        {"no exact seam, fuzzy near the prior", "meet me by the river",
         "meet me by the rivor tonight", Prior{16, 4, true}, "meet me by the river tonight",
         SD::SeamVia::priorFuzzy, 16},
        {"no exact seam, fuzzy not allowed", "meet me by the river",
         "meet me by the rivor tonight", Prior{16, 4, false}, std::nullopt, SD::SeamVia::exact,
         0},
        {"the window began before the prior tells: its head is the typed end, past the prior",
         "hemen teşekkür gidiyoruz zamandır toplantıdan üçte saat ",
         "teşekkür gidiyoruz zamandır toplantıdan üçte saat annem birlikte", Prior{33, 10, true},
         "hemen teşekkür gidiyoruz zamandır toplantıdan üçte saat annem birlikte", SD::SeamVia::exact, 44},
        {"no exact seam, fuzzy rival vetoed", "meet me by the river",
         "meet me by the rivor and meet me by the rivor tonight", Prior{16, 40, true},
         std::nullopt, SD::SeamVia::exact, 0},
        {"no exact seam and no prior", "meet me by the river", "meet me by the rivor tonight",
         std::nullopt, std::nullopt, SD::SeamVia::exact, 0},
        {"a new word that begins with the typed last letter is kept",
         "so today I want to talk about ", "want to talk about the weather", std::nullopt,
         "so today I want to talk about the weather", SD::SeamVia::exact, 15},
        {"a Korean word that begins with the typed last syllable is kept",
         "공원에 산책을 가려고 해요 ", "산책을 가려고 해요 요즘 날씨가 좋아서", std::nullopt,
         "공원에 산책을 가려고 해요 요즘 날씨가 좋아서", SD::SeamVia::exact, 8},
        {"the typed trailing mark is not repeated", "we talked about the weather, ",
         "about the weather, and then", std::nullopt, "we talked about the weather, and then",
         SD::SeamVia::exact, 15},
        {"a typed word that ended is not joined inside a longer window word", "we talked about the ",
         "talked about them to us", std::nullopt, std::nullopt, SD::SeamVia::exact, 0},
        {"the typed mark without a blank is not repeated", "we talked about the weather,",
         "about the weather, and then", std::nullopt, "we talked about the weather, and then",
         SD::SeamVia::exact, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto detail = SD::mergeWindowDetailed(c.committed, c.window, c.prior, 3, 200);
        // ASSERT ends the whole test on a mismatch, so the cases after it do not run. It also
        // makes the reads of detail and c.merged below valid once the empty case has been skipped.
        ASSERT_EQ(detail.has_value(), c.merged.has_value());
        // The short form must give the same text, or the same refusal, as the detailed one.
        EXPECT_EQ(SD::mergeWindow(c.committed, c.window, c.prior, 3, 200), c.merged);
        if (!detail) continue;
        EXPECT_EQ(detail->merged, *c.merged);
        EXPECT_EQ(detail->via, c.via);
        EXPECT_EQ(detail->seamEndInWindow, c.seamEnd);
        // After a join the count covers the whole window, not just the part after the seam. A
        // window of marks alone keeps 0.
        EXPECT_EQ(detail->windowKept, c.seamEnd < 0 ? 0 : SD::normalize(c.window).count());
        // Finding the typed text at position 0 is a starts-with test; rfind with 0 looks nowhere
        // else.
        EXPECT_EQ(detail->merged.rfind(c.committed, 0), 0u) << "the typed text is never rewritten";
    }
}

// A short seam must be whole words and lie within the prior's tolerance, and even a long one is
// refused when it is found only far from the prior.
TEST_F(StreamingMergeTest, SeamsNeedWholeWordsAndTheTimePrior) {
    using Prior = SD::SeamPrior;
    struct Case {
        const char* name;
        std::string committed;
        std::string window;
        std::optional<Prior> prior;
        std::optional<std::string> merged;
    };
    // Ends in "new", which the window holds only inside "renew", ending at unit 5. The prior of 25
    // with tolerance 10 starts at 15, so there are two reasons to refuse it.
    const std::string renew = "Please renew the contract for the new";
    // In the window the two sayings of "thank you" end at 33 and 41. A prior of 33 picks the
    // first, so the second is typed again as new speech; a prior of 41 with tolerance 4 reaches
    // down only to 37, leaves out the first and drops both as already typed.
    const std::string thanks = "We took questions from everyone here. thank you, ";
    // Has 36 units and says "alpha bravo" twice. When the window hears the second as "alpha
    // brevo", the exact ending is left only at 10, outside 26 to 46, and the merge holds.
    const std::string nato = "alpha bravo charlie delta echo alpha bravo";
    // As with the whole finalize, letters running over a word boundary are no seam:
    // "wintermeadows" is in "winter meadow saddle" only by borrowing the "s" of "saddle". A fuzzy
    // end at 15, one letter short of the end of "rivor", moves to 16 so that no stray "r" is
    // typed.
    const Case cases[] = {
        {"three letters inside another word, far from the prior", renew,
         "renew the contract for the noon meeting", Prior{25, 10, false}, std::nullopt},
        {"a whole-word short seam outside the prior holds", "we have lunch at noon",
         "at noon we go and then lunch", Prior{20, 3, false}, std::nullopt},
        {"a whole-word short seam inside the prior joins", "so we meet at noon",
         "at noon and then lunch", Prior{6, 3, false}, "so we meet at noon and then lunch"},
        {"a whole-word short seam without a prior joins", "so we meet at noon",
         "at noon and then lunch", std::nullopt, "so we meet at noon and then lunch"},
        {"a long ending found only far from the prior holds", nato,
         "alpha bravo charlie delta echo alpha brevo foxtrot", Prior{36, 10, false}, std::nullopt},
        {"the same letters broken into other words are no seam", "harbor winter meadows",
         "winter meadow saddle budget.", std::nullopt, std::nullopt},
        {"a long ending near the prior joins", nato, "charlie delta echo alpha bravo foxtrot",
         Prior{26, 10, false}, nato + " foxtrot"},
        {"a fuzzy join inside a word moves to the word's end", "meet me by the river",
         "meet me by the rivor tonight", Prior{15, 4, true}, "meet me by the river tonight"},
        {"a phrase said twice stays twice when the prior puts the join first", thanks,
         "questions from everyone here. thank you, thank you very much f", Prior{33, 10, false},
         thanks + "thank you very much f"},
        {"a re-output is dropped when the prior puts the join after it", thanks,
         "questions from everyone here. thank you, thank you very much f", Prior{41, 4, false},
         thanks + "very much f"},
        {"a typed word heard with a letter changed joins before its copy", "알려 보내 감사 답장 세시의",
         "알려 보내 감사 답장 세시에 세시의 오늘", Prior{11, 10, false}, "알려 보내 감사 답장 세시의 세시의 오늘"},
        {"a typed word heard with its ending changed joins before its copy", "pendant long printemps les",
         "pendant longtemps printemps le les.", Prior{22, 10, false}, "pendant long printemps les les."},
        {"a word said twice joins at the copy the typed words before it line up with", "la52 tren53 las54 durante55 ",
         "la52 tren53 las54 durante55 durante55 los56 mis57", Prior{37, 10, false},
         "la52 tren53 las54 durante55 durante55 los56 mis57"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SD::mergeWindow(c.committed, c.window, c.prior, 3, 200), c.merged);
    }
}

TEST_F(StreamingMergeTest, AWordSaidTwiceAfterAnExactSeamStaysTwiceWhereverThePriorPutsTheTypedEnd) {
    // The prior's estimate (about ten letters either way) is coarser than the word: the window's
    // own order says the second copy was said after the typed end.
    using Prior = SD::SeamPrior;
    struct Case {
        const char* name;
        std::string committed;
        std::string window;
        std::optional<Prior> prior;
    };
    // In the window the first "check" ends at 18 and the second at 23. Priors of 18, 21 and 23
    // must give the same merge, or a word truly said twice would be lost when the estimate runs a
    // little late.
    const std::string friday = "maybe on Friday check";
    const Case cases[] = {
        {"no prior", friday, "maybe on Friday check check office later", std::nullopt},
        {"the prior at the seam", friday, "maybe on Friday check check office later", Prior{18, 10, false}},
        {"the prior a few letters past it", friday, "maybe on Friday check check office later", Prior{21, 10, false}},
        {"the prior at the second copy's end", friday, "maybe on Friday check check office later",
         Prior{23, 10, false}},
        {"a short word", "please send our", "send our our logs to the team", Prior{10, 10, false}},
        {"Korean", "내일 회의에서 보고서", "회의에서 보고서 보고서 검토를 합니다", Prior{10, 10, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto detail = SD::mergeWindowDetailed(c.committed, c.window, c.prior, 3, 200);
        ASSERT_TRUE(detail.has_value());
        // The typed last word. It relies on the committed texts here not ending in a blank; a text
        // without a blank would give the whole text, since npos + 1 wraps to 0.
        const std::string repeated = c.committed.substr(c.committed.find_last_of(' ') + 1);
        // Only the start of the merge is compared: the typed text, one blank and the second copy.
        // The extra 1 is that blank.
        EXPECT_EQ(detail->merged.substr(0, c.committed.size() + repeated.size() + 1), c.committed + " " + repeated);
    }
}

TEST_F(StreamingMergeTest, ASeamACopyEarlyOfALaggingPriorTypesTheTypedLastWordNoMoreTimesThanSaid) {
    // The prior puts the typed end a word and more before where the window's letters end it, so
    // the long exact seam is out of its reach and the seam it admits (fuzzy, or a short exact one
    // at the first of two copies) lands before the typed last word. The window goes on with that
    // word: the typed end, the words before it included, stops after it.
    using Prior = SD::SeamPrior;
    struct Case {
        const char* name;
        std::string committed;
        std::string window;
        Prior prior;
        // What must follow the typed text. It starts with a letter, as the committed texts already
        // end in a blank.
        std::string tail;
    };
    // In the first window "bitte121" ends at unit 53, while the prior of 36 with tolerance 10
    // reaches only to 46, so the true seam cannot be admitted directly.
    const std::string bitte = "deshalb117 schicken118 vielen119 prüfe120 bitte121 ";
    // The number of copies typed decides what is left. With one "bitte121" typed and two in the
    // window, the second goes into the tail. With both copies of "um244" typed, the first ends at
    // 42 and is within reach of 34 plus 10, the second ends at 47 and is not; joining at 42 alone
    // would type "um244" a third time.
    const Case cases[] = {
        {"fuzzy, said once", bitte,
         "mich116 deshalb117 schicken118 vielen119 prüfe120 bitte121 es122 Kantine123 drei124 drei125", {36, 10, true},
         "es122 Kantine123 drei124 drei125"},
        {"fuzzy, said twice, one copy typed", bitte,
         "mich116 deshalb117 schicken118 vielen119 prüfe120 bitte121 bitte121 es122 Kantine123 drei124", {36, 10, true},
         "bitte121 es122 Kantine123 drei124"},
        {"exact at the first of two copies, both typed", "ich240 schicken241 schicken242 Termin243 um244 um244 ",
         "ich240 schicken241 schicken242 Termin243 um244 um244 drei245 Sie246 nach247 Berlin248", {34, 10, true},
         "drei245 Sie246 nach247 Berlin248"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto detail = SD::mergeWindowDetailed(c.committed, c.window, c.prior, 3, 200);
        ASSERT_TRUE(detail.has_value());
        // The full text is compared, so a repeated word and a lost one both fail.
        EXPECT_EQ(detail->merged, c.committed + c.tail);
    }
}

TEST_F(StreamingMergeTest, ATypedWordSaidTwiceJoinsAfterTheWindowsSecondCopyHeardAlike) {
    // The seam "mañana" lies at the window's first copy; the window heard the second as
    // "mañanas", which the typed text already holds as "mañana". A word typed once goes on as
    // the window heard it.
    using Prior = SD::SeamPrior;
    struct Case {
        const char* name;
        std::string committed;
        std::string window;
        Prior prior;
        std::string tail;
    };
    // The first "mañana" ends at unit 27 and "mañanas" at 34. Typed twice, the second typed copy
    // stands for "mañanas" and the tail starts after it; typed once, "mañanas" is new and belongs
    // to the tail.
    const Case cases[] = {
        {"typed twice", "niños a tiempo mucho tren mañana mañana ", "niños a tiempo mucho tren mañana mañanas él primaveras",
         {29, 10, true}, "él primaveras"},
        {"typed once", "niños a tiempo mucho tren mañana ", "niños a tiempo mucho tren mañana mañanas él primaveras",
         {27, 10, true}, "mañanas él primaveras"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto detail = SD::mergeWindowDetailed(c.committed, c.window, c.prior, 3, 200);
        ASSERT_TRUE(detail.has_value());
        EXPECT_EQ(detail->merged, c.committed + c.tail);
    }
}

// A text heard after the length cap's cut begins inside the cut take's last words: its head up
// to the seam is the typed text's end, and only a head that is so in exactly one place tells
// the seam.
TEST_F(StreamingMergeTest, AHeadThatIsTheTypedEndInOnePlaceIsTheSeam) {
    struct Case {
        const char* name;
        const char* typed;
        const char* text;
        // Length of the overlapping head in units of the heard text, or nothing when no single
        // length fits.
        std::optional<int> head;
    };
    // Two lengths that fit are as bad as none. With both copies typed, the heads "食べて135" and
    // "食べて135食べて135", 6 and 12 units, each end the typed text, so there is no answer; with one
    // copy typed only 6 fits. "ta222 vamos225" is refused since "ta222" is just the end of
    // "visita222", and "ok" has 2 units where 3 are the least.
    const Case cases[] = {
        {"one copy typed, the text heard two", "三時に134食べて135", "食べて135食べて135いたします136", 6},
        {"both copies typed: one copy or both may be the overlap", "134食べて135食べて135",
         "食べて135食べて135いたします", std::nullopt},
        {"words with blanks", "we will check the report", "the report, the report tomorrow", 9},
        {"a head cut in half is no typed word", "la visita222 vamos225", "ta222 vamos225 luego", std::nullopt},
        {"a head the typed text does not end with", "hello world", "new words here", std::nullopt},
        {"a head shorter than the least", "je vais à la gare ok", "ok ok demain", std::nullopt},
        {"letters of the typed end split into other words", "the meadows", "meadow saddle", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StreamingWords::headEndingTyped(SD::normalize(c.typed), SD::normalize(c.text), 3), c.head);
    }
}

TEST_F(StreamingMergeTest, MatchPositionsAndCountMatches) {
    // The text's last "ab" starts at 6 and ends with the text, so it checks that the search runs
    // up to the last possible start.
    const auto text = units("abcabcab");
    // The second and third arguments select part of the pattern, its start and its length: "abc"
    // out of "xabc".
    EXPECT_EQ(SD::matchPositions(units("xabc"), 1, 3, text), (std::vector<int>{0, 3}));
    EXPECT_EQ(SD::matchPositions(units("ab"), 0, 2, text), (std::vector<int>{0, 3, 6}));
    // A length of 0 gives no positions instead of matching everywhere.
    EXPECT_TRUE(SD::matchPositions(units("ab"), 0, 0, text).empty());
    // The pair is the number of matches and the start of the first. "ca" starts at 2 and 5, which
    // gives 2 and 2; without a match the position is -1, so it cannot be taken for index 0.
    EXPECT_EQ(SD::countMatches(units("ca"), 0, 2, text), std::make_pair(2, 2));
    EXPECT_EQ(SD::countMatches(units("zz"), 0, 2, text), std::make_pair(0, -1));
}

TEST_F(StreamingMergeTest, StripLeadingOverlap) {
    struct Case {
        const char* tail;
        const char* committed;
        // The most units that may be stripped. "you" needs 3, so with 2 the tail is returned as it
        // came.
        int max;
        const char* expected;
    };
    // An overlap is stripped only as whole words where the script has blanks. After "talk about "
    // the word "about" goes, but the "t" of "the" stays, as does the "요" of "요즘" after "해요 ". A
    // shared "ou" stays too, being only part of "you". Chinese has no blanks to test: "天气" is
    // stripped, while a single shared "气" is not enough.
    const Case cases[] = {
        {"you very much", "thank you", 200, " very much"},
        {"nothing shared", "thank you", 200, "nothing shared"},
        {"you very much", "thank you", 0, "you very much"},
        {"", "thank you", 200, ""},
        {"you, fine", "thank you", 2, "you, fine"},
        {"you, fine", "thank you", 3, ", fine"},
        {"about the weather", "talk about ", 200, " the weather"},
        {"the weather", "talk about ", 200, "the weather"},
        {" look at it", "so we will", 200, " look at it"},
        {"ou, fine", "thank you", 2, "ou, fine"},
        {"요즘 날씨가", "가려고 해요 ", 200, "요즘 날씨가"},
        {"해요 요즘", "가려고 해요 ", 200, " 요즘"},
        {"天气很好", "今天天气", 200, "很好"},
        {"气很好", "今天天气", 200, "气很好"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tail) + " after " + c.committed);
        EXPECT_EQ(SD::stripLeadingOverlap(c.tail, c.committed, c.max), c.expected);
    }
}

TEST_F(StreamingMergeTest, FuzzySeamSearchPrefersTheAnchorAndVetoesCloseRivals) {
    struct Case {
        const char* name;
        const char* pattern;
        const char* text;
        int anchor;
        // How far a window's end may lie from the anchor; nullopt looks through the whole text.
        std::optional<int> tolerance;
        std::optional<int> end;
    };
    // Two equal copies ending at 8 and 18 veto each other, but a tolerance of 3 around 8 admits 5
    // to 11 and leaves one. In "xxabcdefgyyyy" the windows ending at 9 and 10 both share 6 of 7
    // bigrams; the anchor 10 decides, and such an overlapping neighbour does not count as a rival.
    const Case cases[] = {
        {"exact copy twice far apart: vetoed", "abcdefgh", "abcdefghXYabcdefgh", 8,
         std::nullopt, std::nullopt},
        {"tolerance excludes the rival", "abcdefgh", "abcdefghXYabcdefgh", 8, 3, 8},
        {"one near copy", "abcdefgh", "xxabcdefgyyyy", 10, std::nullopt, 10},
        {"pattern of one character", "a", "aaaa", 1, std::nullopt, std::nullopt},
        {"text shorter than the pattern", "abcdefgh", "abc", 3, std::nullopt, std::nullopt},
        {"nothing similar", "abcdefgh", "qrstuvwxyz", 8, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = SD::fuzzySeamSearch(units(c.pattern), units(c.text), c.anchor,
                                               c.tolerance, 0.5);
        // Stops the test before c.end is read without a value.
        ASSERT_EQ(found.has_value(), c.end.has_value());
        if (found) {
            EXPECT_EQ(found->first, *c.end);
        }
    }
}

// A rival veto compares scores, so the texts are built to share an exact number of bigrams with
// the pattern.
TEST_F(StreamingMergeTest, FuzzyRivalWithinATenthIsVetoed) {
    // A 20-unit pattern (19 bigrams): a window sharing 12 of them has dice 0.63, one sharing 11
    // has 0.58 and one sharing 9 has 0.47.
    std::vector<std::string> pattern;
    // Each unit is a distinct string, so no bigram occurs twice and the shared count is exactly
    // what the windows are built for.
    for (int i = 0; i < 20; ++i) pattern.push_back("p" + std::to_string(i));
    const auto windowSharing = [&](int shared, const std::string& fill) {
        // N shared bigrams need N + 1 units in a row: for 12, p0 to p12. The rest is filled up to
        // 20 units with names the pattern lacks, so the filler adds no match.
        std::vector<std::string> w(pattern.begin(), pattern.begin() + shared + 1);
        while (w.size() < pattern.size()) w.push_back(fill + std::to_string(w.size()));
        return w;
    };
    const auto joined = [&](int rivalShared) {
        // The best window fills units 0 to 19 and ends at 20, where the anchor is put.
        std::vector<std::string> text = windowSharing(12, "z");
        // Five units of gap put the rival at 25 to 44, so its end at 45 lies outside a tolerance
        // of 6 and the two windows do not overlap.
        for (int i = 0; i < 5; ++i) text.push_back("g" + std::to_string(i));
        const std::vector<std::string> rival = windowSharing(rivalShared, "y");
        text.insert(text.end(), rival.begin(), rival.end());
        return text;
    };
    struct Case {
        const char* name;
        int rivalShared;
        std::optional<int> tolerance;
        double threshold;
        std::optional<int> end;
    };
    // The last case lowers the threshold to 0.4 so that the rival's 18/38 = 0.47 still passes it.
    // The result then depends on the distance to the best, 0.16, and not on the threshold having
    // removed the rival.
    const Case cases[] = {
        {"rival 0.05 below the best vetoes", 11, std::nullopt, 0.5, std::nullopt},
        {"tolerance keeps the rival out", 11, 6, 0.5, 20},
        {"rival 0.16 below the best does not veto", 9, std::nullopt, 0.4, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = SD::fuzzySeamSearch(pattern, joined(c.rivalShared), 20, c.tolerance,
                                               c.threshold);
        ASSERT_EQ(found.has_value(), c.end.has_value());
        if (!found) continue;
        EXPECT_EQ(found->first, *c.end);
        // Twice the shared bigrams over the sum of both counts: 2 * 12 / (19 + 19), about 0.63.
        EXPECT_NEAR(found->second, 24.0 / 38.0, 1e-9);
    }
}

// Below 8 units a pattern has too few bigrams to tell a likeness from chance, so both functions
// give no seam, even where the short text is found exactly.
TEST_F(StreamingMergeTest, FuzzySeamNearAndCutNeedEightUnits) {
    // Seven committed units are refused although the text begins with exactly these; one more unit
    // in the next check gives a seam at 8.
    EXPECT_FALSE(SD::fuzzySeamNear(units("abcdefg"), units("abcdefgh"), {7, 3, true}, 20, 0.5));
    EXPECT_EQ(SD::fuzzySeamNear(units("abcdefgh"), units("abcdefghzz"), {8, 3, true}, 20, 0.5),
              std::optional<int>(8));
    // The pattern is the committed text's last units, at most `maxPattern` and `expectedEnd`.
    EXPECT_FALSE(SD::fuzzySeamNear(units("abcdefghij"), units("abcdefghij"), {7, 3, true}, 20, 0.5));
    // "meet me by the" has 11 units and "rivor" ends at 16, so the cut lies after the word that
    // was heard differently.
    EXPECT_EQ(SD::fuzzySeamCut("meet me by the river", "meet me by the rivor tonight", 20, 0.55),
              std::optional<int>(16));
    EXPECT_FALSE(SD::fuzzySeamCut("short", "short and more words here", 20, 0.55));
}

// Repeats must count. As a plain set "abab" and "aba" would both be "ab" and "ba" and score as
// equal; with counts, "abab" has "ab" twice.
TEST_F(StreamingMergeTest, BigramsAreAMultiset) {
    const auto b = SD::bigrams(units("abab"));
    // The size is the number of different bigrams, 2, not the 3 pairs in the text.
    EXPECT_EQ(b.size(), 2u);
    EXPECT_EQ(b.at("ab"), 2);
    EXPECT_EQ(b.at("ba"), 1);
    // A single unit has no neighbour, so the result is empty; a score built on it would have
    // nothing to divide by, which is why a pattern of one character finds no seam.
    EXPECT_TRUE(SD::bigrams(units("a")).empty());
}

}  // namespace
}  // namespace qor
