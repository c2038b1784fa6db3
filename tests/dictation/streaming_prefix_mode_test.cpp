/*
 * Checks, mostly through case tables, how text already typed in a streaming take becomes a forced
 * prefix for the next window and how the continuation is joined back on. forcedPrefix and shape
 * build a Prefix; merge takes it with the committed text and the raw continuation, while
 * reconstructWindowHypothesis rebuilds a window's text from prefix and continuation alone. The
 * results of one merge include the counts that place the next window. Those counts leave blanks
 * out, so they are not indexes into the text. The tests share no state.
 */
#include "dictation/streaming_prefix_mode.h"

#include "platform/text/text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace qor {
namespace {

namespace PM = StreamingPrefixMode;
using Style = PM::Style;
using Anomaly = PM::Anomaly;

// wordStartIndex and snapToWordStart work on a list of graphemes, so a multi-byte character takes
// one position there.
std::vector<std::string> chars(const std::string& text) { return platform::Text::graphemes(text); }

TEST(StreamingPrefixModeTest, ForcedPrefix) {
    struct Case {
        const char* name;
        std::string committed;
        // Counts characters without blanks, not string positions. In "hello there my friend" 5
        // lands on the blank after hello, 15 falls inside friend (12 to 17), and 18 is the whole
        // text, so nothing is left to force. As a plain string index, 18 would still be inside
        // friend.
        std::optional<int> kept;
        Style style;
        std::optional<std::string> text;
        bool truncated;
        // Filled in the mid-word style alone: the last character is kept out of the prefix so that
        // the continuation has to produce it. Too short a text, or one ending in a blank, leaves
        // it empty.
        std::string heldBack;
    };
    const Case cases[] = {
        {"window starts inside the first word", "hello there my friend", 3, Style::wordBoundary,
         "hello there my friend", false, ""},
        {"window starts inside the last word", "hello there my friend", 15, Style::wordBoundary,
         "friend", false, ""},
        {"window starts at a blank", "hello there my friend", 5, Style::wordBoundary,
         "there my friend", false, ""},
        {"nothing committed after the window's start", "hello there my friend", 18,
         Style::wordBoundary, std::nullopt, false, ""},
        {"no window start", "hello there my friend", std::nullopt, Style::wordBoundary,
         std::nullopt, false, ""},
        {"negative kept counts as 0", "hello there", -4, Style::wordBoundary, "hello there",
         false, ""},
        {"prefix of 3 characters is not forced", "hello one", 6, Style::wordBoundary,
         std::nullopt, false, ""},
        {"committed text of punctuation only", "...", 0, Style::wordBoundary, std::nullopt,
         false, ""},
        {"trailing space style", "hello there my friend", 15, Style::trailingSpace, "friend ",
         false, ""},
        {"mid-word style holds back the last character", "see you tomorrow", 0, Style::midWord,
         "see you tomorro", false, "w"},
        {"mid-word style on 4 characters acts as word boundary", "okay", 0, Style::midWord,
         "okay", false, ""},
        {"a typed text that ends with a blank is sent with it", "the very quick ", 4, Style::wordBoundary,
         "very quick ", false, ""},
        {"... also in the mid-word style, whose last word has ended", "see you tomorrow ", 0, Style::midWord,
         "see you tomorrow ", false, ""},
        {"... and once in the trailing-space style", "hello there my friend ", 15, Style::trailingSpace,
         "friend ", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto prefix = PM::forcedPrefix(c.committed, c.kept, 120, c.style);
        // An ASSERT, because the text is dereferenced below on the strength of this match; the
        // cases that expect no prefix leave the loop on the next line.
        ASSERT_EQ(prefix.has_value(), c.text.has_value());
        if (!prefix) continue;
        EXPECT_EQ(prefix->text, *c.text);
        EXPECT_EQ(prefix->truncated, c.truncated);
        EXPECT_EQ(prefix->heldBackTail, c.heldBack);
        // The boundary depends on the style alone. It is a blank in the trailing-space style even
        // where the committed text already ended in one, and the text must still end in a single
        // blank.
        EXPECT_EQ(prefix->boundary, c.style == Style::trailingSpace ? " " : "");
    }
}

TEST(StreamingPrefixModeTest, LongPrefixIsTruncatedAtAWordStart) {
    std::string committed;
    // Ten words of 4 bytes and 52 of 5 make exactly 300, so the cut below leaves the closing blank
    // in place. The last 120 then start at 180 = 40 + 28 * 5, right at w38x. That word is still
    // expected to go, since the cut text cannot show whether its first word is whole; the prefix
    // runs from w39x, 115 characters.
    for (int i = 0; committed.size() < 300; ++i) committed += "w" + std::to_string(i) + "x ";
    committed = committed.substr(0, 300);
    const auto prefix = PM::forcedPrefix(committed, 0, 120, Style::wordBoundary);
    ASSERT_TRUE(prefix.has_value());
    EXPECT_TRUE(prefix->truncated);
    const std::string last120 = committed.substr(300 - 120);
    // The partial first word of the last 120 characters is dropped.
    const std::size_t firstBlank = last120.find(' ');
    // The typed text ends with a blank, which the prefix keeps.
    EXPECT_EQ(prefix->text, platform::Text::trim(last120.substr(firstBlank + 1)) + " ");
    EXPECT_LE(platform::Text::graphemeCount(prefix->text), 120u);
}

TEST(StreamingPrefixModeTest, WordStartIndexAndSnap) {
    const auto text = chars("ab cd  ef");
    struct Case {
        int at;
        int start;
    };
    // The words start at 0, 3 and 7 and the text has 9 characters. A position inside a word goes
    // back to its start (4 to 3), one on a blank goes forward to the next word (5 to 7), and those
    // outside the text are clamped: -3 gives 0, 20 gives the last word's start.
    const Case cases[] = {{-3, 0}, {0, 0}, {1, 0}, {2, 3}, {4, 3}, {5, 7}, {6, 7}, {8, 7}, {9, 7}, {20, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        EXPECT_EQ(PM::wordStartIndex(text, c.at), c.start);
    }
    // The first word is dropped only when another follows it; otherwise the text comes back whole,
    // trailing blanks included, rather than empty.
    EXPECT_EQ(PM::snapToWordStart(chars("rd two three")), chars("two three"));
    EXPECT_EQ(PM::snapToWordStart(chars("single")), chars("single"));
    EXPECT_EQ(PM::snapToWordStart(chars("tail   ")), chars("tail   "));
}

TEST(StreamingPrefixModeTest, MergeJoinsTheContinuation) {
    const PM::Prefix wordBoundary = PM::shape("thank you", false, Style::wordBoundary);
    const PM::Prefix trailingSpace = PM::shape("thank you", false, Style::trailingSpace);
    const PM::Prefix truncated = PM::shape("thank you", true, Style::trailingSpace);
    struct Case {
        const char* name;
        std::string committed;
        std::string continuation;
        PM::Prefix prefix;
        std::string full;
        // What has to be typed after the committed text: in each row full is committed followed by
        // appended.
        std::string appended;
        unsigned anomaly;
        // The seam's count plus the characters of appended, blanks left out: " very much" gives 8
        // + 8 = 16, " said" gives 8 + 4 = 12. It is 0 where the window cannot be placed, after a
        // truncated prefix or a continuation without words.
        int windowKept;
    };
    std::string loop;
    // 150 characters without a blank, hence the count of 158 and, in the word-boundary style, the
    // missing boundary reported besides the repetition.
    for (int i = 0; i < 50; ++i) loop += "가나다";
    const Case cases[] = {
        {"re-output prefix is stripped", "thank you", "thank you very much", wordBoundary,
         "thank you very much", " very much", Anomaly::prefixReoutput, 16},
        {"trailing-space style inserts the blank", "thank you", "very much", trailingSpace,
         "thank you very much", " very much", 0, 16},
        {"word-boundary style reports the glued word", "thank you", "very much", wordBoundary,
         "thank youvery much", "very much", Anomaly::noBoundary, 16},
        {"empty continuation", "thank you", "", trailingSpace, "thank you", "",
         Anomaly::emptyContinuation, 0},
        {"continuation of punctuation only", "thank you", "...", wordBoundary, "thank you...",
         "...", Anomaly::emptyContinuation, 0},
        {"committed text ending in a blank", "thank you ", "  very much", trailingSpace,
         "thank you very much", "very much", 0, 16},
        {"continuation starting with a blank", "thank you", " very much", trailingSpace,
         "thank you very much", " very much", 0, 16},
        {"a short repeat is stripped without the anomaly", "thank you", "you said", wordBoundary,
         "thank you said", " said", 0, 12},
        {"truncated prefix leaves the window undetermined", "thank you", "very much", truncated,
         "thank you very much", " very much", 0, 0},
        {"a word that begins with the typed last letter is kept whole", "so we will",
         " look at it", wordBoundary, "so we will look at it", " look at it", 0, 16},
        {"a loop continuation", "thank you", loop, wordBoundary, "thank you" + loop, loop,
         Anomaly::repetition | Anomaly::noBoundary, 158},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PM::Merge merged = PM::merge(c.committed, c.continuation, c.prefix);
        EXPECT_EQ(merged.full, c.full);
        EXPECT_EQ(merged.appended, c.appended);
        // Compares the whole bit set, so an extra anomaly fails the case as much as a missing one.
        EXPECT_EQ(merged.anomaly.bits, c.anomaly) << merged.anomaly.description();
        EXPECT_EQ(merged.seamKeptInWindow, 8);
        EXPECT_EQ(merged.windowKept, c.windowKept);
    }
}

TEST(StreamingPrefixModeTest, MidWordPrefixCountsItsHeldBackCharacter) {
    const PM::Prefix prefix = PM::shape("see you tomorrow", false, Style::midWord);
    const PM::Merge merged = PM::merge("see you tomorrow", "w at noon", prefix);
    // s-e-e, y-o-u and t-o-m-o-r-r-o-w make 3 + 3 + 8 = 14. The held-back w counts because it is
    // already typed, although the prefix text stops before it.
    EXPECT_EQ(merged.seamKeptInWindow, 14);
    EXPECT_EQ(merged.full, "see you tomorrow at noon") << "the held-back character is typed once";
    // The held-back letter must join its word directly; the plain-text call tested further down
    // puts a blank between "typed" and "more".
    EXPECT_EQ(PM::reconstructWindowHypothesis(prefix, "w at noon"), "see you tomorrow at noon");
}

TEST(StreamingPrefixModeTest, AnomalyDescriptions) {
    struct Case {
        unsigned bits;
        const char* text;
    };
    // The names come in a fixed order whatever the order of the flags, and 15 is all four bits
    // together.
    const Case cases[] = {
        {0, "-"},
        {Anomaly::prefixReoutput | Anomaly::noBoundary, "접두재출력+경계무공백"},
        {Anomaly::emptyContinuation | Anomaly::repetition, "빈이어쓰기+반복"},
        {15, "빈이어쓰기+접두재출력+반복+경계무공백"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Anomaly{c.bits}.description(), c.text);
    }
}

TEST(StreamingPrefixModeTest, ReconstructWindowHypothesis) {
    struct Case {
        const char* prefix;
        const char* continuation;
        const char* expected;
    };
    const Case cases[] = {
        {"", "more", "more"},          {"typed", "", "typed"},
        {"typed", " more", "typed more"}, {"typed ", "more", "typed more"},
        {"typed", "more", "typed more"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.prefix) + "|" + c.continuation);
        // The std::string selects the call on plain text instead of a Prefix. It leaves exactly
        // one blank at the seam when both sides have text, and adds none when either is empty.
        EXPECT_EQ(PM::reconstructWindowHypothesis(std::string(c.prefix), c.continuation),
                  c.expected);
    }
}

TEST(StreamingPrefixModeTest, StyleRawValues) {
    for (Style style : {Style::wordBoundary, Style::trailingSpace, Style::midWord}) {
        EXPECT_EQ(PM::styleFromRaw(PM::rawValue(style)), style);
    }
    // An unknown name has to be reported as such, not replaced by a default style.
    EXPECT_EQ(PM::styleFromRaw("WordBoundary"), std::nullopt);
    EXPECT_EQ(PM::styleFromRaw(""), std::nullopt);
}

}  // namespace
}  // namespace qor
