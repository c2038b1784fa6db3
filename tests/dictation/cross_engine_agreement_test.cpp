/*
 * Checks how two recognisers' texts for the same speech are compared, from the raw text to the
 * decision to hold it back. Digit runs are read out in Korean and texts reduced to bare letters,
 * which are scored by the neighbouring pairs they share, next to a count of common words. judge()
 * turns the scores into a verdict under a policy. decide() joins that with the amount already
 * committed and the observer's state, and holdMessage() words the result for a person.
 */
#include "dictation/cross_engine_agreement.h"

#include "dictation/streaming_config.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace qor {
namespace {

namespace CEA = CrossEngineAgreement;
using Kind = CEA::Verdict::Kind;
using DecisionKind = CEA::Decision::Kind;

TEST(CrossEngineAgreementTest, ReadsDigitRunsAsSinoKorean) {
    struct Case {
        const char* digits;
        const char* reading;
    };
    // Up to nine digits are read in groups of four, so 15000 splits into 1 and 5000 and reads 만
    // and 오천. A leading zero, as in 010, or a tenth digit switches to reading digit by digit with
    // 공 for zero; a lone 0 is 영.
    const Case cases[] = {
        {"", ""},
        {"0", "영"},
        {"1", "일"},
        {"10", "십"},
        {"11", "십일"},
        {"20", "이십"},
        {"110", "백십"},
        {"2024", "이천이십사"},
        {"10000", "만"},
        {"15000", "만오천"},
        {"110000", "십일만"},
        {"20001", "이만일"},
        {"100000000", "억"},
        {"100010000", "억일만"},  // "만" alone only when nothing came before
        {"123456789", "억이천삼백사십오만육천칠백팔십구"},
        {"010", "공일공"},
        {"00", "공공"},
        {"1234567890", "일이삼사오육칠팔구공"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digits);
        EXPECT_EQ(CEA::sinoKoreanReading(c.digits), c.reading);
    }
    // A group of zeros reads as nothing, which is why 100000000 is just 억 with no trace of its two
    // lower groups.
    EXPECT_EQ(CEA::fourDigitReading(0), "");
    EXPECT_EQ(CEA::fourDigitReading(1111), "천백십일");
    // The second argument is the word to use for zero. What is not a digit comes back unchanged.
    EXPECT_EQ(CEA::digitChar("0", "공"), "공");
    EXPECT_EQ(CEA::digitChar("x", "영"), "x");
}

TEST(CrossEngineAgreementTest, NormalizeKeepsLettersAndReadsNumbers) {
    struct Case {
        const char* text;
        const char* normal;
    };
    // Each digit run is read by itself: the hyphen in 010-1234 splits it into 공일공 and 천이백삼십사.
    // Native number words are not converted, so 3시 and 세 시 still differ by one letter and the pair
    // scores have to bridge that.
    const Case cases[] = {
        {"오늘 3시에", "오늘삼시에"},
        {"오늘 세 시에 만나", "오늘세시에만나"},
        {"Call 010-1234!", "call공일공천이백삼십사"},
        {"Hello, World 2", "helloworld이"},
        {"3시", "삼시"},
        {"세 시", "세시"},
        {"…!?", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CEA::normalize(c.text), c.normal);
    }
}

TEST(CrossEngineAgreementTest, DiceAndContainment) {
    struct Case {
        const char* a;
        const char* b;
        double dice;
        double containment;
    };
    // In the first row each text has six pairs and four are shared (오늘, 시에, 에만, 만나): dice is 2 * 4
    // / (6 + 6), and containment is 4 / 6, over the shorter text. In the last row both pairs of
    // the short text occur in the long one, so containment is 1 while dice is 4 / 7. A single
    // letter has no pair and scores by whether the other text contains it.
    const Case cases[] = {
        {"오늘세시에만나", "오늘삼시에만나", 8.0 / 12.0, 4.0 / 6.0},
        {"가", "가나", 1, 1},
        {"가", "다라", 0, 0},
        {"", "가나", 0, 0},
        {"가나다", "가나다라마바", 4.0 / 7.0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + "/" + c.b);
        const auto [dice, containment] = CEA::diceAndContainment(c.a, c.b);
        EXPECT_NEAR(dice, c.dice, 1e-9);
        EXPECT_NEAR(containment, c.containment, 1e-9);
    }
}

TEST(CrossEngineAgreementTest, WordsAndCommonWords) {
    EXPECT_EQ(CEA::words("오늘, 3시에  만나!"), (std::vector<std::string>{"오늘", "3시에", "만나"}));
    EXPECT_EQ(CEA::commonWordCount("오늘 3시에 만나 오늘", "오늘 삼시에 봐"), 2);
    EXPECT_EQ(CEA::commonWordCount("a b c", "abc"), 0);  // one-character words do not count
    EXPECT_EQ(CEA::commonWordCount("오늘", "..."), 0);
}

TEST(CrossEngineAgreementTest, Judge) {
    const CEA::Policy any;  // anySignal, 0.2, 0.35, words accepted, 2, 2
    CEA::Policy strict;
    // This rule wants both signals. 가나다라 and 가나다마 score 2 * 2 / (3 + 3) = 0.67 and still fail for
    // want of a common word; 가나 다라 and 가나 마바 pass with 2 * 1 / (3 + 3) = 0.33 and the word 가나.
    strict.rule = CEA::Policy::Rule::diceAndWords;
    CEA::Policy noWords;
    // With word overlap off, the letters decide alone: hellozz has six pairs and the reference
    // contains four of them, 0.67, which is enough to agree.
    noWords.acceptWordOverlap = false;
    struct Case {
        const char* name;
        std::string candidate;
        std::optional<std::string> reference;
        CEA::Policy policy;
        Kind kind;
    };
    const Case cases[] = {
        {"numbers read alike", "오늘 3시에 만나", "오늘 세 시에 만나", any, Kind::agree},
        {"no reference", "오늘 3시에 만나", std::nullopt, any, Kind::noReference},
        {"reference of one unit", "오늘 3시에 만나", "음", any, Kind::noReference},
        {"candidate of one unit", "네", "전혀 다른 말입니다", any, Kind::agree},
        {"plainly different", "구독과 좋아요", "오늘 날씨 어때", any, Kind::disagree},
        {"containment alone agrees", "회의 자료", "내일 회의 자료 준비하고 보내줘", any, Kind::agree},
        {"dice without a common word fails the strict rule", "가나다라", "가나다마", strict,
         Kind::disagree},
        {"dice and a common word pass the strict rule", "가나 다라", "가나 마바", strict,
         Kind::agree},
        {"word overlap only, not accepted", "hello zz", "hello big world of words here", noWords,
         Kind::agree},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CEA::Verdict v = CEA::judge(c.candidate, c.reference, c.policy);
        EXPECT_EQ(v.kind, c.kind);
        if (c.kind == Kind::noReference) {
            // -1 marks a score that was not worked out, so it cannot be taken for a real 0 between
            // two different texts.
            EXPECT_EQ(v.dice, -1);
            EXPECT_EQ(v.containment, -1);
            EXPECT_EQ(v.commonWords, 0);
        }
    }
    const CEA::Verdict v = CEA::judge("오늘 3시에 만나", std::string("오늘 세 시에 만나"), any);
    // Four of six pairs are shared, so 8 / 12 = 0.67. The hour gives no common word, as one side
    // writes 3시에 and the other 세 and 시에.
    EXPECT_NEAR(v.dice, 0.67, 0.005);
    EXPECT_EQ(v.commonWords, 2);  // 오늘 and 만나
}

TEST(CrossEngineAgreementTest, DecideHoldsOnlyTheBeginningOfATake) {
    const CEA::Gate gate = CEA::Gate::fromConfig(StreamingConfig{});
    CEA::Gate noSilentHold = gate;
    noSilentHold.silentObserverHolds = false;
    CEA::Gate off = gate;
    off.enabled = false;
    struct Case {
        const char* name;
        int committedKept;
        CEA::Observation observation;
        CEA::Gate gate;
        std::optional<DecisionKind> decision;
    };
    // Silence counts only before the first commit: under 900 ms the text waits, from exactly 900
    // ms on it is held, and three committed units are enough to end this. A disagreement counts
    // for longer, still at 19 units but no longer at 25.
    const Case cases[] = {
        {"silent observer, first commit at 400 ms waits", 0, CEA::Observation::nothingHeard(400),
         gate, DecisionKind::waitingForObserver},
        {"silent observer at 1,200 ms still holds", 0, CEA::Observation::nothingHeard(1200), gate,
         DecisionKind::silentObserverHold},
        {"silent observer at exactly the wait holds", 0, CEA::Observation::nothingHeard(900),
         gate, DecisionKind::silentObserverHold},
        {"silent observer after the wait, holding switched off", 0,
         CEA::Observation::nothingHeard(1200), noSilentHold, std::nullopt},
        {"silent observer once something is committed", 3, CEA::Observation::nothingHeard(400),
         gate, std::nullopt},
        {"disagreeing observer", 0, CEA::Observation::latest("오늘 날씨 어때"), gate,
         DecisionKind::disagreement},
        {"agreeing observer", 0, CEA::Observation::latest("구독과 좋아요 눌러"), gate,
         std::nullopt},
        {"25 units committed", 25, CEA::Observation::latest("오늘 날씨 어때"), gate, std::nullopt},
        {"19 units committed still checks", 19, CEA::Observation::latest("오늘 날씨 어때"), gate,
         DecisionKind::disagreement},
        {"no observer", 0, CEA::Observation::unavailable(), gate, std::nullopt},
        {"gate off", 0, CEA::Observation::nothingHeard(100), off, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decision = CEA::decide("구독과 좋아요", c.committedKept, c.observation, c.gate);
        // Presence is asserted first because the lines below read both optionals. No decision
        // means that nothing holds the text back.
        ASSERT_EQ(decision.has_value(), c.decision.has_value());
        if (!decision) continue;
        EXPECT_EQ(decision->kind, *c.decision);
        // Only the two kinds that come from a silent observer carry its time.
        if (decision->kind != DecisionKind::disagreement) {
            EXPECT_EQ(decision->elapsedMs, c.observation.elapsedMs);
        }
    }
}

TEST(CrossEngineAgreementTest, HoldMessages) {
    const CEA::Gate gate;
    // Fifty letters show the cut: the message below quotes the first 40.
    const std::string longCandidate(50, 'a');
    // The 900 ms in the expected text comes from the default gate, so changing that default
    // changes this message.
    EXPECT_EQ(CEA::holdMessage({DecisionKind::waitingForObserver, {}, 400}, "라이브", "후보", "", gate),
              "교차 합의 대기(라이브): 관찰자 침묵 400ms < 900ms — 첫 커밋 보류");
    EXPECT_EQ(CEA::holdMessage({DecisionKind::silentObserverHold, {}, 1200.4}, "조기",
                               longCandidate, "", gate),
              "교차 합의 보류(조기): 관찰자가 1200ms 동안 아무것도 못 들음 — 후보=\"" +
                  std::string(40, 'a') + "\"");
    // The scores are printed with two decimals and rounded, 0.123 as 0.12 and 0.456 as 0.46.
    const CEA::Verdict verdict{Kind::disagree, 1, 0.123, 0.456};
    EXPECT_EQ(CEA::holdMessage({DecisionKind::disagreement, verdict, 0}, "라이브", "구독과 좋아요",
                               "오늘 날씨", gate),
              "교차 합의 보류(라이브): 후보=\"구독과 좋아요\" Apple=\"오늘 날씨\" sim=0.12(담김 0.46, "
              "공통어절 1)");
}

}  // namespace
}  // namespace qor
