#include "dictation/streaming_dictation.h"

#include "recording_sink.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qor {
namespace {

using testing::RecordingSink;
using SD = StreamingDictation;

std::vector<std::string> units(const std::string& text) { return SD::normalize(text).units; }

class StreamingDictationTest : public qor::testing::PlatformTest {
protected:
    std::unique_ptr<SD> make(StreamingConfig config = {}, std::string language = "en",
                             SD::TextRules rules = {}) {
        auto dictation = std::make_unique<SD>(
            sink, [this](const std::string& text) { return text.rfind(wakeWord, 0) == 0; },
            config, std::move(language), std::move(rules));
        return dictation;
    }

    // Feeds one hypothesis and checks the invariant: the application shows exactly the
    // committed text, and streaming never deletes.
    std::optional<std::string> feed(SD& dictation, const std::string& hypothesis) {
        auto typed = dictation.onHypothesis(hypothesis);
        EXPECT_EQ(sink->transcript, dictation.committedText()) << "after " << hypothesis;
        EXPECT_TRUE(sink->backspaces.empty()) << "after " << hypothesis;
        return typed;
    }

    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
    std::string wakeWord = "computer";
};

TEST_F(StreamingDictationTest, NormalizeKeepsUnitsAndTheirCharacterPositions) {
    const SD::Normalized n = SD::normalize("가, 나");
    EXPECT_EQ(n.units, (std::vector<std::string>{"가", "나"}));
    EXPECT_EQ(n.sourceIndices, (std::vector<int>{0, 3}));
    EXPECT_EQ(n.sourceCount, 4);
    struct Case {
        int k;
        int index;
    };
    const Case cases[] = {{-1, 0}, {0, 0}, {1, 1}, {2, 4}, {5, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        EXPECT_EQ(SD::originalCutIndex(n, c.k), c.index);
    }
}

TEST_F(StreamingDictationTest, EmojiAndCombiningMarksAreOneCharacter) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> units;
        int sourceCount;
    };
    const Case cases[] = {
        {"combining acute", "cafe\u0301!", {"c", "a", "f", "e\u0301"}, 5},
        {"skin-tone emoji", "ok 👍🏽", {"o", "k", "👍🏽"}, 4},
        {"family emoji", "👨‍👩‍👧 hi", {"👨‍👩‍👧", "h", "i"}, 4},
        {"decomposed hangul", "\u1100\u1161 x", {"\u1100\u1161", "x"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SD::Normalized n = SD::normalize(c.text);
        EXPECT_EQ(n.units, c.units);
        EXPECT_EQ(n.sourceCount, c.sourceCount);
    }
    // A backspace count is in characters, so deleting a take with emoji leaves nothing behind.
    auto dictation = make();
    (void)dictation->finalizeAppendOnlySeam("ok 👍🏽 cafe\u0301", false);
    EXPECT_EQ(dictation->totalTyped(), 9);
    EXPECT_EQ(dictation->discardAll(), 9);
    EXPECT_EQ(sink->transcript, "");
}

TEST_F(StreamingDictationTest, AgreementAndKeptPrefix) {
    EXPECT_EQ(SD::normalizedAgreementLength(SD::normalize("hello, world"), SD::normalize("hello word")), 8);
    EXPECT_EQ(SD::normalizedAgreementLength(SD::normalize(""), SD::normalize("x")), 0);
    EXPECT_TRUE(SD::isKeptPrefix(SD::normalize("hel lo"), SD::normalize("hello there")));
    EXPECT_TRUE(SD::isKeptPrefix(SD::normalize(""), SD::normalize("a")));
    EXPECT_FALSE(SD::isKeptPrefix(SD::normalize("help"), SD::normalize("hello")));
    EXPECT_FALSE(SD::isKeptPrefix(SD::normalize("hello!"), SD::normalize("hell")));
}

TEST_F(StreamingDictationTest, CommittablePrefixHoldsBackWords) {
    struct Case {
        const char* text;
        int n;
        const char* expected;
    };
    const Case cases[] = {
        {"one two three", 2, "one "},   {"one two three", 3, ""},
        {"one two three", 0, "one two three"}, {"two three", 2, ""},
        {"", 2, ""},                    {"one  two three four", 2, "one  two "},
        {" lead two three", 1, " lead two "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.n));
        EXPECT_EQ(SD::committablePrefix(c.text, c.n), c.expected);
    }
}

TEST_F(StreamingDictationTest, DegenerateRepetitionNeedsLengthAndFewDistinctRuns) {
    std::string loop150;
    for (int i = 0; i < 50; ++i) loop150 += "가나다 ";
    std::string loop100;
    for (int i = 0; i < 33; ++i) loop100 += "가나다";
    loop100 += "가";
    std::string varied;
    for (int i = 0; i < 150; ++i) varied += static_cast<char>('a' + (i * 7 + i / 26) % 26);
    struct Case {
        const char* name;
        std::string text;
        bool degenerate;
    };
    const Case cases[] = {
        {"150-unit loop", loop150, true},
        {"100-unit loop is below the minimum", loop100, false},
        {"150 varied units", varied, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SD::isDegenerateRepetition(c.text, 120, 0.25), c.degenerate);
    }
    EXPECT_EQ(SD::normalize(loop150).count(), 150);
    EXPECT_EQ(SD::normalize(loop100).count(), 100);
}

TEST_F(StreamingDictationTest, CommitsOnlyAgreedTextAndHoldsBackTwoWords) {
    struct Step {
        const char* hypothesis;
        std::optional<std::string> typed;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"first hypothesis types nothing; 8 agreed units commit whole",
         {{"good days", std::nullopt}, {"good days ahead", "good days"}}},
        {"5 agreed units wait for the hold-back",
         {{"hi you", std::nullopt}, {"hi you there", std::nullopt}}},
        {"later commits hold back two words",
         {{"good days", std::nullopt},
          {"good days ahead", "good days"},
          {"good days ahead of us", std::nullopt},
          {"good days ahead of us all", " ahead "},
          {"good days ahead of us all year", "of "}}},
        {"a disagreeing hypothesis never deletes",
         {{"good days", std::nullopt},
          {"good days ahead", "good days"},
          {"good dogs ahead of us all", std::nullopt},
          {"good", std::nullopt}}},
        {"no agreement at all",
         {{"alpha beta gamma", std::nullopt}, {"zeta eta theta", std::nullopt}}},
        {"a take that starts with the wake word types nothing",
         {{"computer open mail now", std::nullopt},
          {"computer open mail now please", std::nullopt},
          {"computer open mail now please thank you", std::nullopt}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink = std::make_shared<RecordingSink>();
        auto dictation = make();
        std::string expectedText;
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.hypothesis);
            EXPECT_EQ(feed(*dictation, step.hypothesis), step.typed);
            if (step.typed) expectedText += *step.typed;
        }
        EXPECT_EQ(dictation->committedText(), expectedText);
        EXPECT_EQ(dictation->totalDeleted(), 0);
    }
}

TEST_F(StreamingDictationTest, FirstCommitRuleCanBeSwitchedOff) {
    StreamingConfig config;
    config.warmupEnabled = false;
    auto dictation = make(config);
    (void)feed(*dictation, "good days");
    EXPECT_EQ(feed(*dictation, "good days ahead"), std::nullopt);
    EXPECT_EQ(feed(*dictation, "good days ahead of us"), "good ");
}

TEST_F(StreamingDictationTest, GateVetoIsRetriedWithTheNextHypothesis) {
    auto dictation = make();
    int asked = 0;
    bool allow = false;
    std::string offered;
    dictation->setCommitGate([&](const std::string& committed, const std::string& increment) {
        ++asked;
        EXPECT_EQ(committed, dictation->committedText());
        offered = increment;
        return allow;
    });
    (void)feed(*dictation, "good days");
    EXPECT_EQ(feed(*dictation, "good days ahead"), std::nullopt);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(offered, "good days");
    EXPECT_EQ(dictation->committedText(), "");
    allow = true;
    // Offered again with the next hypothesis, which now agrees on more.
    EXPECT_EQ(feed(*dictation, "good days ahead"), "good days ahead");
    EXPECT_EQ(asked, 2);
}

TEST_F(StreamingDictationTest, IncrementsPassThroughTheTextRules) {
    SD::TextRules rules;
    rules.forOutput = [](const std::string& text, const std::string& language) {
        EXPECT_EQ(language, "ko");
        return text;
    };
    std::vector<std::pair<std::string, std::string>> calls;
    rules.sanitizeIncrement = [&](const std::string& prefix, const std::string& increment,
                                  const std::string&) {
        calls.emplace_back(prefix, increment);
        return increment == "오늘은 " ? std::string("오늘은 ") : std::string();
    };
    auto dictation = make({}, "ko", rules);
    (void)feed(*dictation, "오늘은 날씨가");
    EXPECT_EQ(feed(*dictation, "오늘은 날씨가 좋네요"), std::nullopt);  // sanitised away
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].second, "오늘은 날씨가");
    EXPECT_EQ(dictation->committedText(), "");
}

TEST_F(StreamingDictationTest, TheProductRulesNeverTypeAMarkTwiceAcrossACommit) {
    // Word by word, as the passes hear it: a commit that ends after "you, " is followed by an
    // increment that starts with the comma again.
    struct Case {
        const char* name;
        const char* language;
        std::vector<std::string> hypotheses;
        const char* typed;
    };
    const Case cases[] = {
        {"a comma in English", "en",
         {"Good", "Good day", "Good day to", "Good day to you,", "Good day to you, my", "Good day to you, my dear",
          "Good day to you, my dear friend", "Good day to you, my dear friend how", "Good day to you, my dear friend how are"},
         "Good day to you, my dear "},
        {"a full stop in Korean", "ko",
         {"오늘은", "오늘은 날씨가", "오늘은 날씨가 좋네요.", "오늘은 날씨가 좋네요. 내일은", "오늘은 날씨가 좋네요. 내일은 비가",
          "오늘은 날씨가 좋네요. 내일은 비가 온대요", "오늘은 날씨가 좋네요. 내일은 비가 온대요 우산"},
         "오늘은 날씨가 좋네요. 내일은 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink = std::make_shared<RecordingSink>();
        auto dictation = make({}, c.language);  // the product's rules
        for (const std::string& h : c.hypotheses) (void)feed(*dictation, h);
        EXPECT_EQ(sink->transcript, c.typed);
        EXPECT_EQ(dictation->flushHoldback().find_first_of(",."), std::string::npos);
    }
}

TEST_F(StreamingDictationTest, CantoneseIsConvertedToTraditionalBeforeComparing) {
    auto dictation = make({}, "yue");
    (void)feed(*dictation, "我们今天说话吧");
    EXPECT_EQ(feed(*dictation, "我们今天说话吧好"), "我們今天說話吧");
}

TEST_F(StreamingDictationTest, HypothesesThatGoOnFromTheTypedTextCommitOnlyWhatTheyAgreeOn) {
    // Live passes join their windows to the typed text, so later hypotheses begin with it; what
    // follows it decides, also where it begins a character with the typed text's last letter.
    struct Case {
        const char* name;
        std::vector<std::string> hypotheses;
        const char* typed;
    };
    const Case cases[] = {
        {"words after the typed text",
         {"we went to the", "we went to the cafe", "we went to the cafe down the road",
          "we went to the cafe down the road today"},
         "we went to the cafe down "},
        {"a mark that joins the typed last letter",
         {"we went to the", "we went to the cafe", "we went to the cafe\u0301 down the road",
          "we went to the cafe\u0301 down the road today"},
         "we went to the cafe\u0301 down "},
        {"a revised word after the typed text",
         {"we went to the", "we went to the cafe", "we went to the cafe down the road",
          "we went to the cafe town the road today", "we went to the cafe town the road today again"},
         "we went to the cafe town the "},
        {"Hangul and a mark after the typed text",
         {"내일 아침에", "내일 아침에 역에서", "내일 아침에 역에서, 만나서 같이", "내일 아침에 역에서, 만나서 같이 가요",
          "내일 아침에 역에서, 만나서 같이 가요 지금"},
         "내일 아침에 역에서, 만나서 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink = std::make_shared<RecordingSink>();
        auto dictation = make();
        for (const std::string& h : c.hypotheses) (void)feed(*dictation, h);
        EXPECT_EQ(sink->transcript, c.typed);
    }
}

TEST_F(StreamingDictationTest, PauseFlushTypesTheHeldBackWords) {
    auto dictation = make();
    EXPECT_EQ(dictation->flushHoldback(), "");  // nothing agreed yet
    (void)feed(*dictation, "good days");
    (void)feed(*dictation, "good days ahead");
    (void)feed(*dictation, "good days ahead of us");
    (void)feed(*dictation, "good days ahead of us all");
    ASSERT_EQ(dictation->committedText(), "good days ahead ");
    EXPECT_EQ(dictation->flushHoldback(), "of us");
    EXPECT_EQ(sink->transcript, "good days ahead of us");
    EXPECT_EQ(dictation->flushHoldback(), "");  // nothing more agreed
}

TEST_F(StreamingDictationTest, AMarkThatOnlyEndedTheWindowWaitsForConfirmation) {
    struct Case {
        const char* name;
        std::vector<std::string> before;  // hypotheses before the pause
        const char* atPause;              // typed once the pause flushed
        std::vector<std::string> after;   // hypotheses after it
        const char* final;                // "" for none
        const char* typed;
    };
    const std::vector<std::string> moved = {"so the boxes were", "so the boxes were moved.",
                                            "so the boxes were moved."};
    const Case cases[] = {
        {"the next pass goes on without the mark", moved, "so the boxes were moved",
         {"so the boxes were moved before noon", "so the boxes were moved before noon today",
          "so the boxes were moved before noon today again"},
         "", "so the boxes were moved before "},
        {"the next pass confirms the mark", moved, "so the boxes were moved",
         {"so the boxes were moved. Then we left", "so the boxes were moved. Then we left early"},
         "", "so the boxes were moved. Then "},
        {"the final confirms the mark", moved, "so the boxes were moved", {}, "so the boxes were moved.",
         "so the boxes were moved."},
        {"a final tail joined at its end keeps the mark", moved, "so the boxes were moved", {},
         "__tail__ were moved.", "so the boxes were moved."},
        {"a first commit of a whole window holds its mark too", {"we are done.", "we are done."},
         "we are done",
         {"we are done for today", "we are done for today thanks", "we are done for today thanks again"}, "",
         "we are done for "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink = std::make_shared<RecordingSink>();
        auto dictation = make();
        for (const std::string& h : c.before) (void)feed(*dictation, h);
        (void)dictation->flushHoldback();
        EXPECT_EQ(dictation->committedText(), c.atPause);
        for (const std::string& h : c.after) (void)feed(*dictation, h);
        std::string final = c.final;
        if (final.rfind("__tail__ ", 0) == 0) {
            // A recognition of the take's end only, joined to the typed text as the final pass does.
            final = SD::mergeWindow(dictation->committedText(), final.substr(9), std::nullopt, 3, 200).value_or("");
        }
        if (!final.empty()) (void)dictation->finalize(final);
        EXPECT_EQ(sink->transcript, c.typed);
    }
}

TEST_F(StreamingDictationTest, PauseFlushBeforeAnyCommitNeedsEnoughUnits) {
    struct Case {
        const char* name;
        bool firstCommitRule;
        const char* first;
        const char* second;
        const char* committed;  // after the two hypotheses
        const char* flushed;
    };
    const Case cases[] = {
        {"5 agreed units stay held", true, "hi you", "hi you there", "", ""},
        {"6 agreed units were committed whole already", true, "hi you all", "hi you all ok",
         "hi you all", ""},
        {"without the first-commit rule 10 agreed units flush", false, "hello world",
         "hello world again", "", "hello world"},
        {"without the first-commit rule 5 agreed units stay held", false, "hi you",
         "hi you there", "", ""},
        {"held-back words after a commit flush without the doubled blank", false,
         "hi you all", "hi you all ok", "hi ", "you all"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink = std::make_shared<RecordingSink>();
        StreamingConfig config;
        config.warmupEnabled = c.firstCommitRule;
        auto dictation = make(config);
        (void)feed(*dictation, c.first);
        (void)feed(*dictation, c.second);
        EXPECT_EQ(dictation->committedText(), c.committed);
        EXPECT_EQ(dictation->flushHoldback(), c.flushed);
        EXPECT_EQ(sink->transcript, dictation->committedText());
    }
}

TEST_F(StreamingDictationTest, MergeWindowSeams) {
    using Prior = SD::SeamPrior;
    struct Case {
        const char* name;
        std::string committed;
        std::string window;
        std::optional<Prior> prior;
        std::optional<std::string> merged;
        SD::SeamVia via;
        int seamEnd;
    };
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
        {"10-unit ending twice joins at the first", "say hello world",
         "hello world hello world again", std::nullopt, "say hello world again",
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
        ASSERT_EQ(detail.has_value(), c.merged.has_value());
        EXPECT_EQ(SD::mergeWindow(c.committed, c.window, c.prior, 3, 200), c.merged);
        if (!detail) continue;
        EXPECT_EQ(detail->merged, *c.merged);
        EXPECT_EQ(detail->via, c.via);
        EXPECT_EQ(detail->seamEndInWindow, c.seamEnd);
        EXPECT_EQ(detail->windowKept, c.seamEnd < 0 ? 0 : SD::normalize(c.window).count());
        EXPECT_EQ(detail->merged.rfind(c.committed, 0), 0u) << "the typed text is never rewritten";
    }
}

TEST_F(StreamingDictationTest, SeamsNeedWholeWordsAndTheTimePrior) {
    using Prior = SD::SeamPrior;
    struct Case {
        const char* name;
        std::string committed;
        std::string window;
        std::optional<Prior> prior;
        std::optional<std::string> merged;
    };
    const std::string renew = "Please renew the contract for the new";
    const std::string thanks = "We took questions from everyone here. thank you, ";
    const std::string nato = "alpha bravo charlie delta echo alpha bravo";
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SD::mergeWindow(c.committed, c.window, c.prior, 3, 200), c.merged);
    }
}

TEST_F(StreamingDictationTest, MatchPositionsAndCountMatches) {
    const auto text = units("abcabcab");
    EXPECT_EQ(SD::matchPositions(units("xabc"), 1, 3, text), (std::vector<int>{0, 3}));
    EXPECT_EQ(SD::matchPositions(units("ab"), 0, 2, text), (std::vector<int>{0, 3, 6}));
    EXPECT_TRUE(SD::matchPositions(units("ab"), 0, 0, text).empty());
    EXPECT_EQ(SD::countMatches(units("ca"), 0, 2, text), std::make_pair(2, 2));
    EXPECT_EQ(SD::countMatches(units("zz"), 0, 2, text), std::make_pair(0, -1));
}

TEST_F(StreamingDictationTest, StripLeadingOverlap) {
    struct Case {
        const char* tail;
        const char* committed;
        int max;
        const char* expected;
    };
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

TEST_F(StreamingDictationTest, FuzzySeamSearchPrefersTheAnchorAndVetoesCloseRivals) {
    struct Case {
        const char* name;
        const char* pattern;
        const char* text;
        int anchor;
        std::optional<int> tolerance;
        std::optional<int> end;
    };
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
        ASSERT_EQ(found.has_value(), c.end.has_value());
        if (found) {
            EXPECT_EQ(found->first, *c.end);
        }
    }
}

TEST_F(StreamingDictationTest, FuzzyRivalWithinATenthIsVetoed) {
    // A 20-unit pattern (19 bigrams): a window sharing 12 of them has dice 0.63, one sharing 11
    // has 0.58 and one sharing 9 has 0.47.
    std::vector<std::string> pattern;
    for (int i = 0; i < 20; ++i) pattern.push_back("p" + std::to_string(i));
    const auto windowSharing = [&](int shared, const std::string& fill) {
        std::vector<std::string> w(pattern.begin(), pattern.begin() + shared + 1);
        while (w.size() < pattern.size()) w.push_back(fill + std::to_string(w.size()));
        return w;
    };
    const auto joined = [&](int rivalShared) {
        std::vector<std::string> text = windowSharing(12, "z");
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
        EXPECT_NEAR(found->second, 24.0 / 38.0, 1e-9);
    }
}

TEST_F(StreamingDictationTest, FuzzySeamNearAndCutNeedEightUnits) {
    EXPECT_FALSE(SD::fuzzySeamNear(units("abcdefg"), units("abcdefgh"), {7, 3, true}, 20, 0.5));
    EXPECT_EQ(SD::fuzzySeamNear(units("abcdefgh"), units("abcdefghzz"), {8, 3, true}, 20, 0.5),
              std::optional<int>(8));
    // The pattern is the committed text's last units, at most `maxPattern` and `expectedEnd`.
    EXPECT_FALSE(SD::fuzzySeamNear(units("abcdefghij"), units("abcdefghij"), {7, 3, true}, 20, 0.5));
    EXPECT_EQ(SD::fuzzySeamCut("meet me by the river", "meet me by the rivor tonight", 20, 0.55),
              std::optional<int>(16));
    EXPECT_FALSE(SD::fuzzySeamCut("short", "short and more words here", 20, 0.55));
}

TEST_F(StreamingDictationTest, BigramsAreAMultiset) {
    const auto b = SD::bigrams(units("abab"));
    EXPECT_EQ(b.size(), 2u);
    EXPECT_EQ(b.at("ab"), 2);
    EXPECT_EQ(b.at("ba"), 1);
    EXPECT_TRUE(SD::bigrams(units("a")).empty());
}

TEST_F(StreamingDictationTest, TranscriptEqualsCommittedTextThroughAWholeTake) {
    auto dictation = make();
    const char* hypotheses[] = {
        "so today we",
        "so today we will talk",
        "so today we will talk about",
        "so today we will talk about the weather",
        "so today we'll talk about the weather in",
        "so today we will talk about the weather in Seoul",
    };
    for (const char* h : hypotheses) (void)feed(*dictation, h);
    // "we'll" disagrees with "we will", so nothing after "will " is agreed on.
    EXPECT_EQ(dictation->committedText(), "so today we will ");
    (void)dictation->flushHoldback();
    EXPECT_EQ(sink->transcript, dictation->committedText());
    const auto result = dictation->finalize("so today we will talk about the weather in Seoul.");
    EXPECT_EQ(result.deleted, 0);
    EXPECT_EQ(sink->transcript, dictation->committedText());
    EXPECT_EQ(dictation->committedText(), "so today we will talk about the weather in Seoul.");
    EXPECT_EQ(dictation->totalTyped(),
              static_cast<int>(platform::Text::graphemeCount(dictation->committedText())));
    EXPECT_EQ(dictation->discardAll(), dictation->totalTyped());
    EXPECT_EQ(sink->transcript, "");
    // After a discard the instance starts again from empty committed text.
    sink->backspaces.clear();
    (void)feed(*dictation, "new words here");
    EXPECT_EQ(feed(*dictation, "new words here now"), "new words here");
}

}  // namespace
}  // namespace qor
