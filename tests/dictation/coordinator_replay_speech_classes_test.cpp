// The classes of speech beyond the word banks' plain takes, each on seeds of its own, through the
// real coordinator: Thai and the other scripts at their real paces, fast speech, spelled letters,
// fillers, numbers in every language, words of another language, finals that leave words out or
// hear nothing, long takes with pauses near the length cap's cut. Every scripted word is typed
// once, in the final's form or a form the passes heard; where the final hears nothing, the words
// after the last window a live pass answered for are heard by nothing and may be missing.
//
// QOR_REPLAY_CLASS_SEED_OFFSET=N plays every class N seeds further on and QOR_REPLAY_CLASS_SEEDS=N
// plays N of each; on other seeds a class's misses are printed and counted, not failed.
#include "replay_speech_classes.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

namespace qor {
namespace {

using testing::CoordinatorReplayCampaignTest;
using testing::fromEnvironment;
using testing::GeneratedCase;
using testing::generateClass;
using testing::nameOf;
using testing::saidText;
using testing::seedsForThisBuild;
using testing::SpeechClass;
using testing::typedAsFinal;

// Each class's own seeds tolerate the misses it still has (its number after the seeds), so a
// change that damages more fails; the rest of them are the open faults of that class of speech.
class CoordinatorReplaySpeechClassTest : public CoordinatorReplayCampaignTest {
protected:
    /// Plays `seeds` cases of the class from `first`; the seeds whose field is not their finals.
    std::vector<unsigned> playClass(SpeechClass speech, unsigned first, unsigned seeds, std::string& misses) {
        std::vector<unsigned> failed;
        for (unsigned seed = first; seed < first + seeds; ++seed) {
            const GeneratedCase c = generateClass(seed, speech);
            const std::string typed = play(c);
            if (typedAsFinal(typed, testing::heardByTheLivePasses(c, *recogniser))) continue;
            failed.push_back(seed);
            misses += c.describe() + "\n  said:  " + saidText(c) + "\n  typed: " + typed + "\n";
        }
        return failed;
    }
    /// The class on its own seeds (`firstSeed`, `seeds` of them) must miss at most `tolerated`;
    /// on other seeds the misses are printed and the count is only reported.
    void expectClass(SpeechClass speech, unsigned firstSeed, unsigned seeds, std::size_t tolerated) {
        SCOPED_TRACE(nameOf(speech));
        const unsigned offset = fromEnvironment("QOR_REPLAY_CLASS_SEED_OFFSET", 0);
        const unsigned count = fromEnvironment("QOR_REPLAY_CLASS_SEEDS", seedsForThisBuild(seeds));
        const bool ownSeeds = offset == 0 && count == seedsForThisBuild(seeds);
        std::string misses;
        const std::vector<unsigned> failed = playClass(speech, firstSeed + offset, count, misses);
        RecordProperty(std::string("missed ") + nameOf(speech), static_cast<int>(failed.size()));
        std::cout << "[class] " << nameOf(speech) << ": " << failed.size() << " of " << count << " damaged\n";
        if (!ownSeeds) {
            std::cout << misses;
            return;
        }
        EXPECT_LE(failed.size(), tolerated) << failed.size() << " of " << count << " seeds:\n" << misses;
    }
};

TEST_F(CoordinatorReplaySpeechClassTest, ThaiAtItsPaceEndsAsItsFinalText) {
    expectClass(SpeechClass::thaiAtItsPace, 300000, 60, 4);
}

TEST_F(CoordinatorReplaySpeechClassTest, FastSpeechEndsAsItsFinalText) {
    expectClass(SpeechClass::fastSpeech, 310000, 60, 0);
}

TEST_F(CoordinatorReplaySpeechClassTest, TheOtherScriptsAtAFastPaceEndAsTheirFinalText) {
    expectClass(SpeechClass::scriptsAtTheirPace, 320000, 60, 0);
}

TEST_F(CoordinatorReplaySpeechClassTest, SpelledLettersEndAsTheirFinalText) {
    expectClass(SpeechClass::spelledLetters, 330000, 60, 0);
}

TEST_F(CoordinatorReplaySpeechClassTest, FillersTheFinalLeavesOutEndAsTheFinalText) {
    expectClass(SpeechClass::fillers, 340000, 60, 2);
}

TEST_F(CoordinatorReplaySpeechClassTest, NumbersInEveryLanguageEndAsTheirFinalText) {
    expectClass(SpeechClass::numbers, 350000, 60, 1);
}

TEST_F(CoordinatorReplaySpeechClassTest, WordsOfAnotherLanguageEndAsTheirFinalText) {
    expectClass(SpeechClass::codeSwitching, 360000, 60, 0);
}

TEST_F(CoordinatorReplaySpeechClassTest, FinalsThatLeaveOutAWordEndWithEveryOtherWordOnce) {
    expectClass(SpeechClass::finalsLeavingOutWords, 370000, 60, 2);
}

TEST_F(CoordinatorReplaySpeechClassTest, FinalsThatHearNothingEndAsTheLongestHypothesis) {
    expectClass(SpeechClass::emptyFinals, 380000, 60, 1);
}

// Takes of two minutes and more, on demand only (QOR_REPLAY_LONG_TAKE_SEEDS=N plays N of each).
TEST_F(CoordinatorReplaySpeechClassTest, LongTakesEndAsTheirFinalText) {
    const unsigned seeds = fromEnvironment("QOR_REPLAY_LONG_TAKE_SEEDS", 0);
    if (seeds == 0) GTEST_SKIP() << "set QOR_REPLAY_LONG_TAKE_SEEDS to play takes of two minutes";
    struct Case {
        SpeechClass speech;
        unsigned firstSeed;
    };
    const Case cases[] = {{SpeechClass::longTakesWithPauses, 390000}, {SpeechClass::longTakesWithHomophones, 395000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(nameOf(c.speech));
        std::string misses;
        const unsigned first = c.firstSeed + fromEnvironment("QOR_REPLAY_CLASS_SEED_OFFSET", 0);
        const std::vector<unsigned> failed = playClass(c.speech, first, seeds, misses);
        std::cout << "[class] " << nameOf(c.speech) << ": " << failed.size() << " of " << seeds << " damaged\n";
        EXPECT_TRUE(failed.empty()) << misses;
    }
}

}  // namespace
}  // namespace qor
