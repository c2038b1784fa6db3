/*
 * Feeds a dictation instance the successive hypotheses of a take and checks what it types into a
 * recording sink. Two hypotheses in a row have to agree before text is committed; the first commit
 * may take all of the agreed text, while later ones hold back its last two words until more is
 * heard or a pause flushes them. Comparison works on units, which leave out blanks and
 * punctuation, while cuts and deletions count characters of the source text. Most tests go through
 * the fixture's feed(), which checks after each hypothesis that the sink and the committed text
 * are equal. The final text or a discard then ends a take.
 */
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


class StreamingDictationTest : public qor::testing::PlatformTest {
protected:
    // Builds an instance on the sink that is current at this call, so a test that wants a fresh
    // transcript has to replace the sink first. Empty rules leave the choice of text rules to the
    // class.
    std::unique_ptr<SD> make(StreamingConfig config = {}, std::string language = "en",
                             SD::TextRules rules = {}) {
        // The predicate reads the fixture's wakeWord each time it is called and matches it, case
        // and all, at the very start of the text. It holds a pointer to the fixture, so the
        // instance must not outlive the test.
        auto dictation = std::make_unique<SD>(
            sink, [this](const std::string& text) { return text.rfind(wakeWord, 0) == 0; },
            config, std::move(language), std::move(rules));
        return dictation;
    }

    // Feeds one hypothesis and checks the invariants: the application shows exactly the
    // committed text, streaming never deletes, and the units kept of the committed text are
    // what counting them again gives (the coordinator's seam prior reads them every pass).
    std::optional<std::string> feed(SD& dictation, const std::string& hypothesis) {
        // The result is what this hypothesis caused to be typed, or nullopt if it typed nothing.
        auto typed = dictation.onHypothesis(hypothesis);
        EXPECT_EQ(sink->transcript, dictation.committedText()) << "after " << hypothesis;
        // Backspaces add up in the sink, so a test that deletes on purpose has to clear them
        // before it feeds again.
        EXPECT_TRUE(sink->backspaces.empty()) << "after " << hypothesis;
        EXPECT_EQ(dictation.committedUnits(), SD::normalize(dictation.committedText()).count()) << "after " << hypothesis;
        return typed;
    }

    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
    std::string wakeWord = "computer";
};

TEST_F(StreamingDictationTest, NormalizeKeepsUnitsAndTheirCharacterPositions) {
    const SD::Normalized n = SD::normalize("가, 나");
    EXPECT_EQ(n.units, (std::vector<std::string>{"가", "나"}));
    // The comma and the blank are characters 1 and 2 and give no unit, so the second unit sits at
    // index 3.
    EXPECT_EQ(n.sourceIndices, (std::vector<int>{0, 3}));
    EXPECT_EQ(n.sourceCount, 4);
    struct Case {
        int k;
        int index;
    };
    // The cut for k units falls right after the k-th one: k = 1 cuts at 1, before the comma, and
    // not at 3 where the next unit starts. Values below zero or beyond the unit count are clamped
    // to the ends of the text.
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
    // Each string has more code points than characters. The skin-tone case counts o, k, the blank
    // and one emoji, which makes 4; counting code points would split the emoji from its tone and
    // cut or delete half of it.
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
    // Two letters, a blank, the emoji, a blank and the four characters of the accented word make
    // 9, and the same 9 have to be deleted again.
    EXPECT_EQ(dictation->totalTyped(), 9);
    EXPECT_EQ(dictation->discardAll(), 9);
    EXPECT_EQ(sink->transcript, "");
}

TEST_F(StreamingDictationTest, AgreementAndKeptPrefix) {
    // Both lose their blanks and the comma: "helloworld" and "helloword" share "hellowor", 8
    // units, and part at l and d. This count knows nothing of word ends.
    EXPECT_EQ(SD::normalizedAgreementLength(SD::normalize("hello, world"), SD::normalize("hello word")), 8);
    EXPECT_EQ(SD::normalizedAgreementLength(SD::normalize(""), SD::normalize("x")), 0);
    EXPECT_TRUE(SD::isKeptPrefix(SD::normalize("hel lo"), SD::normalize("hello there")));
    EXPECT_TRUE(SD::isKeptPrefix(SD::normalize(""), SD::normalize("a")));
    EXPECT_FALSE(SD::isKeptPrefix(SD::normalize("help"), SD::normalize("hello")));
    // The exclamation mark is no unit, but five units cannot be a prefix of four.
    EXPECT_FALSE(SD::isKeptPrefix(SD::normalize("hello!"), SD::normalize("hell")));
}

TEST_F(StreamingDictationTest, CommittablePrefixHoldsBackWords) {
    struct Case {
        const char* text;
        int n;
        const char* expected;
    };
    // The cut falls before the last n words and keeps the blanks in front of it as they are,
    // doubled or leading ones included, so that the typed text stays an exact prefix of the
    // hypothesis. With n at or above the word count nothing is left to commit.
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
    // 33 × 3 syllables and one more make 100 units, below the minimum of 120 passed in the check,
    // so this loop passes however often it repeats.
    for (int i = 0; i < 33; ++i) loop100 += "가나다";
    loop100 += "가";
    std::string varied;
    // 7 and 26 share no factor, so each full block of 26 holds every letter once, and i / 26
    // starts each block one letter later. Without that shift the text would itself be a loop of 26
    // letters.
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
    // Confirms the sizes that the cases rely on: the blanks in the long loop add no units, so 50 ×
    // 3 gives 150 and not 200.
    EXPECT_EQ(SD::normalize(loop150).count(), 150);
    EXPECT_EQ(SD::normalize(loop100).count(), 100);
}

TEST_F(StreamingDictationTest, CommitsOnlyAgreedTextAndHoldsBackTwoWords) {
    struct Step {
        const char* hypothesis;
        // nullopt means that the step must type nothing, which differs from typing an empty
        // string.
        std::optional<std::string> typed;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // In the third case "good days" is typed whole as the first commit. When "good days ahead of
    // us" has been agreed on, "of us" is held and " ahead " is typed, with a leading blank because
    // the first commit ended without one. One word later "us all" is held and "of " follows. In
    // the fourth case the agreement falls back to a point inside the typed text, which leaves
    // nothing to type and must not delete.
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
        // The transcript adds up over a sink's life, so each case needs its own; it has to be set
        // before make() hands it over.
        sink = std::make_shared<RecordingSink>();
        auto dictation = make();
        std::string expectedText;
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.hypothesis);
            EXPECT_EQ(feed(*dictation, step.hypothesis), step.typed);
            // The returned pieces joined in order must give the committed text, so no commit goes
            // unreported or is reported twice.
            if (step.typed) expectedText += *step.typed;
        }
        EXPECT_EQ(dictation->committedText(), expectedText);
        EXPECT_EQ(dictation->totalDeleted(), 0);
    }
}

TEST_F(StreamingDictationTest, FirstCommitRuleCanBeSwitchedOff) {
    StreamingConfig config;
    // Without the rule the hold-back applies from the first commit on.
    config.warmupEnabled = false;
    auto dictation = make(config);
    (void)feed(*dictation, "good days");
    // Both agreed words are the held-back two, so nothing is left. The next hypothesis agrees on
    // "good days ahead", which frees "good ".
    EXPECT_EQ(feed(*dictation, "good days ahead"), std::nullopt);
    EXPECT_EQ(feed(*dictation, "good days ahead of us"), "good ");
}

TEST_F(StreamingDictationTest, GateVetoIsRetriedWithTheNextHypothesis) {
    auto dictation = make();
    int asked = 0;
    bool allow = false;
    std::string offered;
    // The gate is asked before anything is typed, so the committed text it is given must not
    // contain the offered increment yet.
    dictation->setCommitGate([&](const std::string& committed, const std::string& increment) {
        ++asked;
        EXPECT_EQ(committed, dictation->committedText());
        offered = increment;
        return allow;
    });
    (void)feed(*dictation, "good days");
    EXPECT_EQ(feed(*dictation, "good days ahead"), std::nullopt);
    // The first hypothesis had nothing to agree with, so the gate was not asked then.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(offered, "good days");
    // A veto must leave the committed text as it was, or the refused words would count as typed
    // and would not be offered again.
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
    // Sees the increment between agreement and typing, and what it returns is typed in its place.
    // An empty result types nothing.
    rules.sanitizeIncrement = [&](const std::string& prefix, const std::string& increment,
                                  const std::string&) {
        calls.emplace_back(prefix, increment);
        return increment == "오늘은 " ? std::string("오늘은 ") : std::string();
    };
    auto dictation = make({}, "ko", rules);
    (void)feed(*dictation, "오늘은 날씨가");
    // The six agreed units are enough for a first commit, so the rule is offered both words at
    // once and returns an empty string for them.
    EXPECT_EQ(feed(*dictation, "오늘은 날씨가 좋네요"), std::nullopt);  // sanitised away
    // Stops the test here if the count is wrong, since the next line reads the first call.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].second, "오늘은 날씨가");
    // Text that the rule removed must not be counted as committed, or the sink and the committed
    // text would part.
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
    // In the English case the last two hypotheses agree up to "friend how", and these two words
    // are held, so the typed text ends after "dear ". The comma after "you" lies well before that
    // point and has been through a commit by then, which is where it could be doubled.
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
        // The held words carry no mark of their own, so a comma or full stop here would be one
        // that was typed before.
        EXPECT_EQ(dictation->flushHoldback().find_first_of(",."), std::string::npos);
    }
}

TEST_F(StreamingDictationTest, CantoneseIsConvertedToTraditionalBeforeComparing) {
    auto dictation = make({}, "yue");
    (void)feed(*dictation, "我们今天说话吧");
    // Seven agreed characters are enough for a first commit. The typed text is the converted one,
    // so later hypotheses have to be converted too before they can be compared with it.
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
    // Each case first commits the opening words whole and then depends on what follows them. In
    // the third, "down" and "town" disagree, so agreement ends at "cafe"; once "town the road
    // today" is heard twice, "road today" is held and "town the " is typed. In the second, an
    // accent added to the e makes another character, so the plain and the accented word do not
    // agree, and the accented one is typed after it has been heard twice.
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
    // A pause before the first hypothesis must be harmless and type nothing.
    EXPECT_EQ(dictation->flushHoldback(), "");  // nothing agreed yet
    (void)feed(*dictation, "good days");
    (void)feed(*dictation, "good days ahead");
    (void)feed(*dictation, "good days ahead of us");
    (void)feed(*dictation, "good days ahead of us all");
    ASSERT_EQ(dictation->committedText(), "good days ahead ");
    // The agreed text reaches "of us" while the commits stopped before these two words, so the
    // flush types just the difference; "all" was heard once and stays out.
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
        // The prefix "__tail__ " marks a text that covers just the end of the take and has to be
        // joined to the typed text first.
        const char* final;                // "" for none
        const char* typed;
    };
    // The second hypothesis commits "so the boxes were"; the third repeats it, so "moved." is
    // agreed on but held. That leaves the pause a word with a mark at the very end of what was
    // heard.
    const std::vector<std::string> moved = {"so the boxes were", "so the boxes were moved.",
                                            "so the boxes were moved."};
    // A mark at the end of a window may be there merely because the audio stopped. The pause
    // therefore types the word without it, and text that goes on without the mark needs no
    // deletion. If the mark comes again with words after it or in the final, it is typed then,
    // ahead of the next words. The last case reaches the same state by a first commit, with no
    // words held back.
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
    // A flush needs enough agreed units while nothing is committed: 5 are too few and 10 are
    // enough. Once a commit has been made, the held words go out as they are. In the last case the
    // commit "hi " already ends with a blank, so the flush gives "you all" without one in front.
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
        // Also covers the cases in which nothing was flushed: the sink must not get more than the
        // instance has counted as committed.
        EXPECT_EQ(sink->transcript, dictation->committedText());
    }
}

TEST_F(StreamingDictationTest, HypothesesAgreeOnlyOnWordsThatEndInBoth) {
    // Two hypotheses that agree letter by letter into a word heard two ways ("Año" / "Ano")
    // agree on the words before it: neither a commit nor the pause types the letters they share.
    struct Case {
        const char* name;
        std::vector<std::string> hypotheses;
        const char* committed;  // after the hypotheses
        const char* flushed;    // what the pause types then
    };
    // "informes as" and "informe las" share the letters of "informe", but in the first that is not
    // yet a word's end, so the commit stops before it. "réunion soir" and "réunions oir" are the
    // same 11 letters; compared by units alone they would agree in full, and the word ends are
    // what tells them apart. Japanese has no blanks to mark word ends, so there the six shared
    // characters are committed as they stand.
    const Case cases[] = {
        {"a first commit stops before the word heard two ways",
         {"mañana tenemos reuniones. Año", "mañana tenemos reuniones. Ano el"}, "mañana tenemos reuniones", ""},
        {"a word one hypothesis runs into the next one's",
         {"the budget is in the informes as", "the budget is in the informe las planned"}, "the budget is in the",
         ""},
        {"after typed words the pause stops there too",
         {"good days ahead of", "good days ahead of us Paper is", "good days ahead of us Pepper e"},
         "good days ahead of", " us"},
        {"a French word heard with and without its s",
         {"nous avons une longue", "nous avons une longue réunion soir", "nous avons une longue réunions oir"},
         "nous avons une longue", ""},
        {"scripts without blanks agree character by character", {"今日は会議が", "今日は会議があり"}, "今日は会議が", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink = std::make_shared<RecordingSink>();
        auto dictation = make();
        for (const std::string& h : c.hypotheses) (void)feed(*dictation, h);
        EXPECT_EQ(dictation->committedText(), c.committed);
        // Where everything agreed on was already committed, the pause adds nothing. In the third
        // case "us" ends in both hypotheses and was merely held, so it is typed, while the shared
        // P of the next word is not.
        EXPECT_EQ(dictation->flushHoldback(), c.flushed);
        EXPECT_EQ(sink->transcript, dictation->committedText());
    }
}

TEST_F(StreamingDictationTest, AWordAnEarlierHypothesisHeardIsNotCommittedPastWhileLaterOnesLeaveItOut) {
    struct Case {
        const char* name;
        std::vector<std::string> hypotheses;
        const char* committed;
    };
    // The second hypothesis commits "we fly out the". The last two agree up to "after the", which
    // by the hold-back alone would type "week ". "Friday" was heard twice before it, though, and
    // could then no longer be put in front without deleting.
    const std::vector<std::string> leftOut = {"we fly out the", "we fly out the Friday week",
                                              "we fly out the Friday week after", "we fly out the week after the",
                                              "we fly out the week after the big"};
    std::vector<std::string> heardAgain = leftOut;
    // The first of these disagrees with the one before it right after the typed text; the second
    // confirms it up to "launch", and with "big launch" held the commit runs through "after the ".
    heardAgain.push_back("we fly out the Friday week after the big launch");
    heardAgain.push_back("we fly out the Friday week after the big launch party");
    // Repeats the omission three more times, to show that the hold does not wear off with the
    // number of hypotheses.
    std::vector<std::string> longAgo = leftOut;
    for (const char* more : {"we fly out the week after the big launch", "we fly out the week after the big launch party",
                             "we fly out the week after the big launch party at"}) {
        longAgo.push_back(more);
    }
    // The last case is the counterpart: "Fryday" stands where "Friday" stood, so no word is
    // missing, and the commit goes on after two hypotheses agree on the new form.
    const Case cases[] = {
        {"two hypotheses in a row without it hold the commit before it", leftOut, "we fly out the"},
        {"heard again, it is committed in its place", heardAgain, "we fly out the Friday week after the "},
        {"it holds however many later hypotheses leave it out", longAgo, "we fly out the"},
        {"a word revised, not left out, is committed",
         {"we fly out the", "we fly out the Friday week", "we fly out the Friday week after",
          "we fly out the Fryday week after the", "we fly out the Fryday week after the big"},
         "we fly out the Fryday week "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink = std::make_shared<RecordingSink>();
        auto dictation = make();
        for (const std::string& h : c.hypotheses) (void)feed(*dictation, h);
        EXPECT_EQ(dictation->committedText(), c.committed);
    }
}

TEST_F(StreamingDictationTest, TheKeptUnitCountFollowsEveryChangeOfTheTypedText) {
    // Commits that join at characters of several code points (an accent that combines, an emoji
    // with a skin tone, decomposed Hangul, CR LF), then the final, a flush and a discard.
    struct Case {
        const char* name;
        std::vector<std::string> hypotheses;
        std::string final;
    };
    // A count kept by adding up increments goes wrong if a character is split between two of them
    // or if blanks and line breaks are counted. These texts put such characters at the start, in
    // the middle and at the end, where commits, the flush and the final meet them.
    const Case cases[] = {
        {"combining accent",
         {"cafe\u0301 au lait", "cafe\u0301 au lait ce\u0301 soir", "cafe\u0301 au lait ce\u0301 soir a\u0300 deux"},
         "Cafe\u0301 au lait ce\u0301 soir a\u0300 deux."},
        {"emoji", {"ok 👍🏽 then we", "ok 👍🏽 then we go 👍🏽 now", "ok 👍🏽 then we go 👍🏽 now and later"},
         "ok 👍🏽 then we go 👍🏽 now and later 👍🏽"},
        {"decomposed hangul",
         {"\u1100\u1161 나 다 라", "\u1100\u1161 나 다 라 \u1100\u1161 마", "\u1100\u1161 나 다 라 \u1100\u1161 마 바 사"},
         "\u1100\u1161 나 다 라 \u1100\u1161 마 바 사 아"},
        {"line breaks", {"one\r\ntwo three", "one\r\ntwo three\r\nfour five", "one\r\ntwo three\r\nfour five six seven"},
         "one\r\ntwo three\r\nfour five six seven\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink = std::make_shared<RecordingSink>();
        auto dictation = make();
        for (const std::string& h : c.hypotheses) (void)feed(*dictation, h);
        // Counts afresh from the committed text at each call, as the reference for the kept
        // number. feed() makes the same comparison after each hypothesis, so here it is needed
        // just for the steps that do not go through feed().
        const auto counted = [&] { return SD::normalize(dictation->committedText()).count(); };
        (void)dictation->flushHoldback();
        EXPECT_EQ(dictation->committedUnits(), counted());
        (void)dictation->finalize(c.final);
        EXPECT_EQ(dictation->committedUnits(), counted());
        (void)dictation->discardAll();
        // No committed text is left, so a count that remained here would carry over into the next
        // take.
        EXPECT_EQ(dictation->committedUnits(), 0);
    }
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
    // The second hypothesis commits "so today we" whole. The fourth agrees with the third up to
    // "talk about", these two words are held, and " will " is typed.
    for (const char* h : hypotheses) (void)feed(*dictation, h);
    // "we'll" disagrees with "we will", so nothing after "will " is agreed on.
    EXPECT_EQ(dictation->committedText(), "so today we will ");
    (void)dictation->flushHoldback();
    EXPECT_EQ(sink->transcript, dictation->committedText());
    const auto result = dictation->finalize("so today we will talk about the weather in Seoul.");
    // The typed text is a prefix of the final, so the rest can be appended without deleting.
    EXPECT_EQ(result.deleted, 0);
    EXPECT_EQ(sink->transcript, dictation->committedText());
    EXPECT_EQ(dictation->committedText(), "so today we will talk about the weather in Seoul.");
    // Nothing was deleted, so the characters typed over the take equal the length of the text now
    // shown.
    EXPECT_EQ(dictation->totalTyped(),
              static_cast<int>(platform::Text::graphemeCount(dictation->committedText())));
    EXPECT_EQ(dictation->discardAll(), dictation->totalTyped());
    EXPECT_EQ(sink->transcript, "");
    // After a discard the instance starts again from empty committed text.
    sink->backspaces.clear();
    (void)feed(*dictation, "new words here");
    // All three words are typed at once, with no hold-back, which shows that the first-commit rule
    // applies anew and that no agreement from the old take is left.
    EXPECT_EQ(feed(*dictation, "new words here now"), "new words here");
}

// Passes near a window's end hear a number, a spelled word or an address in words, and later
// ones write the final's digits and marks: a commit cut inside such a phrase typed a part of it
// whose rest no later text holds ("h t m" for "HTML", "john dot smith at example" for
// "john.smith@example.com"). The commit stops before the phrase until a word after it agrees.
TEST_F(StreamingDictationTest, ALiveCommitNeverStopsInsideAPhraseTheFinalWritesAsOneWord) {
    struct Case {
        const char* name;
        const char* language;
        std::vector<std::string> hypotheses;
        std::string typed;
    };
    // With two words held, "two point five" would be cut after "two" and "h t m l" after "t"; the
    // commit goes back to the start of the phrase instead. A Turkish share begins with the word
    // before its number, so "yüzde" has to wait too. "forty two" is typed because "apples" after
    // it is agreed on, even though that word is itself held. "at noon" is plain text, so there the
    // usual cut before the last two words stands.
    const Case cases[] = {
        {"spelled letters", "en",
         {"please open the h t m l", "please open the h t m l file"}, "please open the "},
        {"a number in words", "en", {"set the ratio to two point five", "set the ratio to two point five and"},
         "set the ratio to "},
        {"an address", "en",
         {"write to john dot smith at example dot com", "write to john dot smith at example dot com before"},
         "write to "},
        {"a share before its number", "tr", {"bütçe bu yıl yüzde on beş", "bütçe bu yıl yüzde on beş arttı"},
         "bütçe bu yıl "},
        {"then a share in digits", "tr", {"bütçe bu yıl", "bütçe bu yıl %15 arttı ve", "bütçe bu yıl %15 arttı ve rapor"},
         "bütçe bu yıl %15 "},
        {"a German number with its sign", "de", {"das sind fünf und zwanzig Prozent", "das sind fünf und zwanzig Prozent mehr"},
         "das sind "},
        {"a number whose last two words are none", "id",
         {"liburan empat puluh dua besok", "liburan empat puluh dua besok pagi"}, "liburan "},
        {"a whole phrase before the held words", "en", {"it is forty two apples now", "it is forty two apples now please"},
         "it is forty two "},
        {"at that says no mark", "en", {"we meet at noon in the hall", "we meet at noon in the hall today"},
         "we meet at noon in "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink = std::make_shared<RecordingSink>();
        StreamingConfig config;
        // Leaves the hold-back as the rule that places the cut, so that it can fall inside a
        // phrase from the first commit on.
        config.warmupEnabled = false;
        auto s = make(config, c.language);
        for (const std::string& h : c.hypotheses) feed(*s, h);
        EXPECT_EQ(s->committedText(), c.typed);
    }
}

// Two numbers said side by side ("twee en veertig twee komma vijf" for "42 2,5"): a commit of all
// the words heard so far, as a take's first one is, typed the first in words, and the final's
// digits for both then came after it.
TEST_F(StreamingDictationTest, APhraseTheHeardWordsEndWithWaitsForTheWordsAfterIt) {
    StreamingConfig config;
    auto dictation = make(config, "nl");
    feed(*dictation, "mooie twee en veertig");
    // The same text twice agrees to its end, so the first commit would take all of it. No word
    // follows the number yet, and it could still go on.
    feed(*dictation, "mooie twee en veertig");
    EXPECT_EQ(dictation->committedText(), "mooie ") << "the first commit, whole but for the number";
    feed(*dictation, "mooie twee en veertig twee komma vijf daarna");
    // The agreed text now ends with "daarna". With two words held, the cut would fall before
    // "vijf", inside the second number, and stopping between the two numbers is not allowed
    // either, so it goes back to "mooie ".
    feed(*dictation, "mooie twee en veertig twee komma vijf daarna ochtend");
    EXPECT_EQ(dictation->committedText(), "mooie ") << "the number goes on with another";
    feed(*dictation, "mooie twee en veertig twee komma vijf daarna ochtend wachten");
    // "daarna ochtend" are now the held words, so the cut falls after "vijf". An agreed word that
    // belongs to no number follows it, and both numbers are typed together.
    EXPECT_EQ(dictation->committedText(), "mooie twee en veertig twee komma vijf ");
}

}  // namespace
}  // namespace qor
