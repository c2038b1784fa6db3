/*
 * Checks how a dictation take is closed: how much of the final text is typed after the live text,
 * and how much live text is deleted. The finalize tests seed a take through takeWith, hand it a
 * final text and compare the FinalizeResult with what the take and the sink hold afterwards. In
 * append-only mode the typed text stays and a tail may follow it; in exact mode the diverged end
 * is deleted first. The static seam helpers are called directly with tables of cases. Seam
 * positions are counted in the units of SD::normalize, which leave out blanks and marks, while
 * deletions count them.
 */
#include "dictation/streaming_dictation.h"

#include "recording_sink.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qor {
namespace {

using testing::RecordingSink;
using SD = StreamingDictation;
using Result = SD::FinalizeResult;

class StreamingFinalizeTest : public qor::testing::PlatformTest {
protected:
    // A take whose live commits typed `committed`.
    std::unique_ptr<SD> takeWith(const std::string& committed, bool appendOnly = true,
                                 SD::TextRules rules = {}) {
        // A new sink for each take, so the transcript and the backspaces start empty and one table
        // case cannot leak into the next.
        sink = std::make_shared<RecordingSink>();
        StreamingConfig config;
        config.appendOnlyFinalize = appendOnly;
        auto dictation = std::make_unique<SD>(sink, nullptr, config, "en", std::move(rules));
        if (!committed.empty()) {
            // With nothing committed there is no seam to look for, so the whole text comes back as
            // the tail and is typed. This seeds the take the same way in both modes, without
            // running a live pass.
            const Result seeded = dictation->finalizeAppendOnlySeam(committed, false);
            // A seed that came out different would make the later expectations measure against the
            // wrong text. EXPECT lets the case run on, but this failure is reported first.
            EXPECT_EQ(seeded.appended, committed);
        }
        // Only the list of typed pieces is emptied. The transcript keeps the seeded text, which is
        // why tests compare it with committed plus appended.
        sink->typed.clear();
        return dictation;
    }

    // Points at the sink of the latest take. The next takeWith replaces it, so checks on one take
    // must be done before another is made.
    std::shared_ptr<RecordingSink> sink;
};

// Append-only finalize must report 0 deletions whichever way it finds the tail. The log line tells
// the ways apart: 어절정렬 is word alignment, 바이그램Dice the fuzzy bigram seam, 길이앵커 the length anchor
// and 극소커밋→전체 the tiny commit that takes the whole final text.
TEST_F(StreamingFinalizeTest, AppendOnlyFinalize) {
    struct Case {
        const char* name;
        std::string committed;
        std::string final;
        std::string appended;
        std::string logged;  // a line the step must write ("" for none checked)
    };
    // The length anchor cuts the final at the typed text's unit count, then moves to a word
    // boundary. Nine typed units fall inside the 22-letter word "abcdefghi" plus 13 j's, so the
    // cut moves on to 22 and leaves " end". The 8 units of "deswegen" fall one letter into
    // "fahre", so the cut goes back to 7, the end of "deshalb", and "fahre" is kept. In the case
    // of the repeated word, "new" is found exactly only at unit 7, far from the typed end at 25,
    // so alignment by position puts "new" against "noon" instead.
    const Case cases[] = {
        {"final text begins with everything committed", "hello wor", "hello world.", "ld.", ""},
        {"final text equal to the committed text", "hello world", "hello world", "", ""},
        {"exact seam on the last four units", "hello world, how", "hello word, how are you",
         " are you", ""},
        {"nothing committed types the whole final text", "", "hello there", "hello there", ""},
        {"an ending found twice joins at the saying nearer the typed end", "xyz abc abc",
         "abc abc then abc abc more", " then abc abc more", ""},
        {"tiny commit appends the whole final text after a blank", "ok",
         "completely different words", " completely different words", "근사 복구(극소커밋→전체)"},
        {"no seam and too short a final text keeps the live text", "zzz qqq", "aaa bbb cc ddd",
         "", "실시간 finalize: seam 확신 없음/꼬리 없음 — 라이브 유지(삭제 0, append 0)"},
        {"words heard differently align word by word", "meet me by the river",
         "meet me by the rivor tonight", " tonight", "근사 복구(어절정렬)"},
        {"fuzzy seam by bigram dice", "meetmebytheriver", "meet me by the rivor tonight",
         " tonight", "근사 복구(바이그램Dice)"},
        {"length anchor inside a word moves to its end", "zzzzzzzzz",
         "abcdefghi" + std::string(13, 'j') + " end", " end", "근사 복구(길이앵커)"},
        {"a repeated word is placed by position, not by its first saying", "Plan new fine thanks us, the new",
         "Plan new fine thanks us, the noon? Paper.", "? Paper.", "근사 복구(어절정렬)"},
        {"a phrase said twice is placed at its later saying", "we said thank you, thank you",
         "we said thank you, thank you very much.", " very much.", ""},
        {"length anchor never cuts inside a word, however long", "zzzzzzzzz",
         "abcdefghi" + std::string(14, 'j') + " end", " end", "근사 복구(길이앵커)"},
        {"length anchor just inside the next word leaves that word to the tail", "deswegen",
         "deshalb fahre prüfe mich ich beginnt", " fahre prüfe mich ich beginnt", "근사 복구(길이앵커)"},
        {"one word heard differently stands for the final's first word", "él",
         "el la y las vacaciones a hace", " la y las vacaciones a hace", "근사 복구(어절정렬)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The take is seeded before the capture starts, so log lines written while seeding cannot
        // satisfy the check below.
        auto dictation = takeWith(c.committed);
        ::testing::internal::CaptureStderr();
        const Result result = dictation->finalize(c.final);
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, (Result{0, c.appended}));
        // The take's own record must grow by exactly the tail, and the sink must show the same
        // text; a difference would mean the next step works from text that is not on the screen.
        EXPECT_EQ(dictation->committedText(), c.committed + c.appended);
        EXPECT_EQ(sink->transcript, dictation->committedText());
        EXPECT_TRUE(sink->backspaces.empty());
        // An empty string skips the check; it does not claim that the step wrote no log.
        if (!c.logged.empty()) {
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        }
    }
}

TEST_F(StreamingFinalizeTest, ApproximateRecoveryCutsAtWordsAndKeepsEveryWordOfTheFinal) {
    // Words the live passes typed and the final revised stay as typed; every word the final has
    // after them is appended, from a word boundary.
    struct Case {
        const char* name;
        std::string committed;
        std::string final;
        std::string appended;
        // The part between the brackets of the recovery log line, or "" when no line is checked.
        const char* label;
    };
    // Matching letters alone is not enough. "harborwintermeadows" is a prefix of the final's
    // letters, but its last "s" belongs to "saddle", so a cut there would type "addle budget.";
    // the expected tail keeps "saddle" whole. The opposite happens with "Drafts m": the typed "m"
    // is the start of "me", so the cut lies inside that word and "e hotel" completes it.
    const Case cases[] = {
        {"revised words, the final's next word kept", "Can chip always drafts",
         "Can ship always draft three next.", " three next.", "어절정렬"},
        {"German word heard differently", "Der Zug fährst", "Der Zug fährt Uhr mehr.",
         " Uhr mehr.", "어절정렬"},
        {"a typed word cut short is completed", "Drafts m", "Draft me hotel", "e hotel",
         "어절정렬"},
        {"a final only a word longer", "The trains are fine, their",
         "The trains are fine, there delayed.", " delayed.", "어절정렬"},
        {"Japanese aligns by character", "明日の会ぎが", "明日の会議がもう一度。", "もう一度。",
         "어절정렬"},
        {"a typed word the final heard as another word", "Can chip always uh",
         "Can ship always draft three next.", " three next.", "어절정렬"},
        {"German word revised to another", "die Sitzung deswegen", "die Sitzung deshalb ich drei.",
         " ich drei.", "어절정렬"},
        {"Japanese kana heard differently", "連絡すろ", "連絡する出張が。", "出張が。", "어절정렬"},
        {"Japanese kana heard as a kanji of another length", "資料を宜しく",
         "資料をよろしく待って送ってします食べて返信が近くで。", "待って送ってします食べて返信が近くで。", "어절정렬"},
        {"Chinese every word typed, the closing mark left", "明天时间确订吃饭", "明天时间确定吃饭。", "。", ""},
        {"a Japanese particle the final does not have, before a mark", "昼ご飯を朝には",
         "昼ご飯を朝に、ください。", "、ください。", "어절정렬"},
        {"a Japanese particle added after a word", "会議の資料を連絡を", "会議の資料を連絡します。", "します。",
         "어절정렬"},
        {"a Japanese particle heard as another", "会議の資料が", "会議の資料をメールで送って。", "メールで送って。",
         "어절정렬"},
        {"Japanese typed word longer than the final's", "メールであるのでしました",
         "メールであるのでします今日は明日は", "今日は明日は", "어절정렬"},
        {"a typed kana heard differently before the first kana of the final's next word", "しましたしました",
         "しますしますください今日は三時に", "ください今日は三時に", "어절정렬"},
        {"a typed word run into the next by the final's letters", "harbor winter meadows",
         "harbor winter meadow saddle budget.", " saddle budget.", "어절정렬"},
        {"a fuzzy cut inside a new word keeps that word",
         "please send the quarterly numbers draftx",
         "please send the quarterly numbers draft tomorrow morning", " tomorrow morning",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dictation = takeWith(c.committed);
        ::testing::internal::CaptureStderr();
        const Result result = dictation->finalize(c.final);
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, (Result{0, c.appended}));
        // The transcript holds the live wording followed by the tail, so "Can chip always drafts"
        // keeps "chip" although the final says "ship".
        EXPECT_EQ(sink->transcript, c.committed + c.appended);
        EXPECT_TRUE(sink->backspaces.empty());
        // The label is a C string that is never null here; this tests its first character, so ""
        // skips the check.
        if (*c.label) {
            EXPECT_NE(log.find(std::string("근사 복구(") + c.label + ")"), std::string::npos) << log;
        }
    }
}

// alignWordsEnd gives the place in the final where the typed words end, or nothing when too few
// words are alike to place them.
TEST_F(StreamingFinalizeTest, WordAlignmentDeclinesWhatItCannotPlace) {
    struct Case {
        const char* name;
        const char* committed;
        const char* final;
        // Counted in normalized units from the start of the final, so "one two three" ends at 3 +
        // 3 + 5 = 11, not at its 13 characters.
        std::optional<int> end;
    };
    // Nearness to the typed unit count can outweigh a better match. "we left" has 6 units; its
    // exact copy in the final ends at 28, while "we went" ends at 6, so 6 wins. For "xyz abc abc",
    // with 9 units, the copies end at 6 and 16, and 6 is nearer.
    const Case cases[] = {
        {"the typed words fit two places: the nearer to where they end", "xyz abc abc",
         "abc abc then abc abc more", 6},
        {"nothing alike", "zzz qqq", "aaa bbb cc ddd", std::nullopt},
        {"one word alike among many", "xx yy zz ww draft", "the draft is done", std::nullopt},
        {"every word found", "one two three", "one two three four", 11},
        {"an exact fit far on loses to a fit near where the typed text ends", "we left",
         "we went to the shop and then we left home", 6},
        {"an alike word far from where the typed text ends", "peppers",
         "pepper saddle planet yellow castle rocket candle copper pencil", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SD::alignWordsEnd(SD::normalize(c.committed), SD::normalize(c.final)), c.end);
    }
}

// The tail passes through sanitizeIncrement before it is typed, and the changed text is what the
// result and the sink carry.
TEST_F(StreamingFinalizeTest, AppendedTailGoesThroughTheTypographyRule) {
    std::vector<std::pair<std::string, std::string>> calls;
    SD::TextRules rules;
    // The lambda holds a reference to calls, also in the copy handed to the take. The vector is
    // declared before the take, so it outlives it.
    rules.sanitizeIncrement = [&](const std::string& prefix, const std::string& increment,
                                  const std::string&) {
        calls.emplace_back(prefix, increment);
        return increment == "ld." ? std::string("ld!") : increment;
    };
    auto dictation = takeWith("hello wor", true, rules);
    // Drops whatever seeding recorded, so the count below covers the finalize step alone.
    calls.clear();
    EXPECT_EQ(dictation->finalize("hello world."), (Result{0, "ld!"}));
    ASSERT_EQ(calls.size(), 1u);
    // The rule gets the text already typed as its prefix and the raw tail as its increment, before
    // the "!" is put in.
    EXPECT_EQ(calls[0], std::make_pair(std::string("hello wor"), std::string("ld.")));
    EXPECT_EQ(sink->transcript, "hello world!");
}

// The same texts give " then abc abc more" in a full finalize. Here the approximation is off and
// the final is a slice, so the two sayings of "abc abc" leave the seam open and nothing may be
// typed.
TEST_F(StreamingFinalizeTest, EarlyCommitWithoutApproximationHoldsOnAnUncertainSeam) {
    auto dictation = takeWith("xyz abc abc");
    ::testing::internal::CaptureStderr();
    const Result result =
        dictation->finalizeAppendOnlySeam("abc abc then abc abc more", false, SD::FinalSpan::slice);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, (Result{0, ""}));
    // The committed text is left as it was, so the final commit can still look for the seam. The
    // log line says the same: no certain seam, held until then.
    EXPECT_EQ(dictation->committedText(), "xyz abc abc");
    EXPECT_NE(log.find("실시간 부분확정: seam 확신 없음 — 보류(최종 확정에서 복구)"),
              std::string::npos);
}

TEST_F(StreamingFinalizeTest, SeamTailNeedsOneExactOccurrence) {
    struct Case {
        const char* name;
        const char* committed;
        const char* final;
        // An empty tail and no tail differ: "" means the seam lies at the very end and nothing is
        // left to type, nullopt means no seam was found.
        std::optional<std::string> tail;
    };
    // A short ending must be whole words on both sides. "our" ends the typed "four" but begins
    // inside it, and "four" matches only the start of "fourteen", so both are refused. "fine" is a
    // whole word in both texts and joins. A long ending may begin inside a word: "weather today"
    // and "whether today" share the nine units "thertoday".
    const Case cases[] = {
        {"empty committed text", "", "all of it", "all of it"},
        {"final without units", "abc", "...", std::nullopt},
        {"one occurrence", "hello world, how", "hello word, how are you", " are you"},
        {"seam at the very end", "one two three", "so one two three", ""},
        {"seam at the end keeps the closing mark", "one two three", "so one two three.", "."},
        {"twice at every length", "xyz abc abc", "abc abc then abc abc more", std::nullopt},
        {"no common ending", "abc", "xyz", std::nullopt},
        {"a short ending inside a typed word", "On four",
         "On for a start we said Tight and our plans changed", std::nullopt},
        {"a short ending inside a final word", "we said four", "we said for fourteen days",
         std::nullopt},
        {"a short ending of whole words", "we said it was fine",
         "we said it was a fine day", " day"},
        {"a long ending may begin inside a word", "sunny weather today",
         "and the whether today is sunny", " is sunny"},
        {"Japanese has no blanks to test", "今日は", "明日と今日は晴れ", "晴れ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SD::finalizeSeamTail(c.committed, c.final, 3, 48), c.tail);
    }
}

// With the typed unit count as a fifth argument, an ending found more than once is no longer
// refused at once; position and the words before it choose the copy.
TEST_F(StreamingFinalizeTest, SeamTailOfAWholeTakeFinalIsTheEndingNearestWhereTheTypedTextEnds) {
    struct Case {
        const char* name;
        const char* committed;
        const char* final;
        std::optional<std::string> tail;
    };
    // The longest match can mislead. "les vacances" has 11 units, and its last nine, "svacances",
    // match only across the two copies in the final and end at 18; the tail must instead follow
    // the first copy, which ends at 10. Nor is distance enough: in the last case the typed text
    // has 37 units and the copies end at 27 and 45. The second is nearer, but the first follows
    // "alpha beta gamma" as the typed one does, so it wins.
    const Case cases[] = {
        {"a repeated word far before the typed end is no seam", "Plan new fine thanks us, the new",
         "Plan new fine thanks us, the noon? Paper.", std::nullopt},
        {"an ending said twice: the later saying", "so we go home then we go",
         "so we go home then we go out.", " out."},
        {"an ending said twice: the nearer saying", "we go home and then we go",
         "we go home and then we go and we go again", " and we go again"},
        {"one occurrence near the typed end", "hello world, how", "hello word, how are you", " are you"},
        {"a typed word that ended is no seam inside a longer final word", "depuis notre avec le ",
         "depuis notre avec les matin", std::nullopt},
        {"nor is a typed word that ended in a mark", "we meet at the,", "we meet at them to", std::nullopt},
        {"a revised last word found only six words on is no seam", "Nous partons demain. Déjà vert",
         "Nous partons demain. Déjà vers vers verre de leçon une cent vert la gare.", std::nullopt},
        {"a last letter of a typed word does not pick the copy of a word said twice", "les vacances",
         "le vacances vacances mes nous où", " vacances mes nous où"},
        {"a one-word seam whose typed word before comes after it in the final", "demain les les les",
         "demain les le le visite.", std::nullopt},
        {"a one-word seam after a word the typed text lacks", "we said it was fine",
         "we said it was a fine day", " day"},
        // The ending is long, but said twice; the saying nearer the typed text's count of units
        // follows words that disagree with the typed ones.
        {"a long ending said twice: the saying after the typed words", "alphas betas gammas omicron vert sang verre",
         "alpha beta gamma vert sang verre delta vert sang verre omega", " delta vert sang verre omega"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Usable as a position in the final only because both texts start at the beginning of the
        // take.
        const int typedEnd = SD::normalize(c.committed).count();
        EXPECT_EQ(SD::finalizeSeamTail(c.committed, c.final, 3, 48, typedEnd), c.tail);
    }
}

TEST_F(StreamingFinalizeTest, ExactFinalizeDeletesTheDivergedPart) {
    struct Case {
        const char* name;
        std::string committed;
        std::string final;
        // Characters to erase, blanks and marks included. "hello world, how" agrees up to "hello
        // wor", so "ld, how" goes, which is 7; cutting " three" takes 6.
        int deleted;
        std::string appended;
    };
    const Case cases[] = {
        {"diverged inside a word", "hello world, how", "hello word, how are you", 7,
         "d, how are you"},
        {"fully agreed keeps trailing marks", "hello, ", "hello, world", 0, "world"},
        {"marks are not doubled at the seam", "Yes, ", "Yes, please", 0, "please"},
        {"final shorter than the typed text", "one two three", "one two", 6, ""},
        {"nothing in common", "abc", "xyz", 3, "xyz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dictation = takeWith(c.committed, false);
        const Result result = dictation->finalize(c.final);
        EXPECT_EQ(result, (Result{c.deleted, c.appended}));
        EXPECT_EQ(sink->transcript, dictation->committedText());
        // Units are compared, not the raw text, so the check is about the words and leaves blanks
        // and marks out.
        EXPECT_EQ(SD::normalize(dictation->committedText()).units, SD::normalize(c.final).units);
        EXPECT_EQ(dictation->totalDeleted(), c.deleted);
    }
}

// The log line marks a deletion of 25 characters or more. It is a notice, not a limit: both cases
// must delete the whole diverged part.
TEST_F(StreamingFinalizeTest, LargeExactDeletionIsLoggedAndCarriedOut) {
    struct Case {
        const char* name;
        int deleted;
        bool logged;
    };
    const Case cases[] = {{"24 characters", 24, false}, {"25 characters", 25, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The final "q" agrees with the first character alone, so the deletion is exactly the
        // number of a's.
        auto dictation = takeWith("q" + std::string(static_cast<std::size_t>(c.deleted), 'a'), false);
        ::testing::internal::CaptureStderr();
        const Result result = dictation->finalize("q");
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, (Result{c.deleted, ""}));
        EXPECT_EQ(sink->transcript, "q");
        const std::string line = "finalize: 발산 삭제 큼(" + std::to_string(c.deleted) +
                                 "자) — 정확성 위해 진행(꼬리 유실 방지 우선)";
        // Comparing with the flag checks both directions: the line must be there at 25 and absent
        // at 24.
        EXPECT_EQ(log.find(line) != std::string::npos, c.logged) << log;
    }
}

TEST_F(StreamingFinalizeTest, DedupeSeam) {
    struct Case {
        const char* kept;
        const char* appended;
        const char* expected;
    };
    // What the kept text already ends with is dropped from the start of the appended text. After
    // "Yes, " both the comma and the blank go; after "a," only the comma does, so the blank stays.
    // A different mark, as "?" after "! ", is kept.
    const Case cases[] = {
        {"Yes, ", ", please", "please"},
        {"Yes", ", please", ", please"},
        {"Yes, ", "", ""},
        {"", ", please", ", please"},
        {"Hi. ", ". There", "There"},
        {"a,", ", b", " b"},
        {"a, ", "   b", "b"},
        {"a! ", "? b", "? b"},
        {", ", ", x", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kept) + "|" + c.appended);
        EXPECT_EQ(SD::dedupeSeam(c.kept, c.appended), c.expected);
    }
}

TEST_F(StreamingFinalizeTest, DiscardAllRetractsTheTake) {
    // The empty take is checked first, because the next takeWith replaces the sink.
    auto empty = takeWith("");
    EXPECT_EQ(empty->discardAll(), 0);
    EXPECT_TRUE(sink->backspaces.empty());

    auto dictation = takeWith("typed 한글 👍🏽");
    // Counted as the user sees characters: five letters, a blank, two syllables, a blank and one
    // emoji make 10, although the emoji with its skin tone is two code points.
    EXPECT_EQ(dictation->discardAll(), 10);
    // The retraction is one request for 10, not ten requests for one.
    EXPECT_EQ(sink->backspaces, (std::vector<int>{10}));
    EXPECT_EQ(sink->transcript, "");
    EXPECT_EQ(dictation->committedText(), "");
    EXPECT_EQ(dictation->lastAgreedOriginal(), std::nullopt);
    EXPECT_EQ(dictation->totalDeleted(), 10);
}

TEST_F(StreamingFinalizeTest, TailPreservingBest) {
    struct Case {
        const char* name;
        std::string raw;
        std::string best;
        bool expected;
    };
    const std::string raw10 = "abcdefghij";
    // Agreement is counted in units from the start. A short raw text must agree in full and the
    // best may be at most 16 units longer; with 10 raw units, 8 agreeing are enough and 7 are not.
    // A raw text of one unit or a best that adds nothing is refused.
    const Case cases[] = {
        {"short raw fully agreed, 4 more units", "다음 주", "다음 주 월요일에", true},
        {"short raw, best 17 units longer", "ab", "ab" + std::string(17, 'x'), false},
        {"short raw, best 16 units longer", "ab", "ab" + std::string(16, 'x'), true},
        {"short raw not fully agreed", "abc", "abx and more", false},
        {"10 raw units agreeing on 8", raw10, "abcdefghXY and more", true},
        {"10 raw units agreeing on 7", raw10, "abcdefgXYZ and more", false},
        {"raw of one unit", "a", "a b c", false},
        {"best no longer than raw", raw10, raw10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SD::isTailPreservingBest(c.raw, c.best), c.expected);
    }
}

}  // namespace
}  // namespace qor
