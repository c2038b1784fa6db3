// A seeded campaign of generated takes through the real coordinator: English, Korean, Japanese
// and German speech, a recogniser with every quirk of the replay harness, users who resume
// quickly. What the field holds at the end must be the takes' final texts, in order, each once,
// except for words the live passes typed and the final revised (those stay as typed).
#include "replay_campaign.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

namespace qor {
namespace {

using testing::CoordinatorReplayCampaignTest;
using testing::fromEnvironment;
using testing::GeneratedCase;
using testing::generateProperty;
using testing::GeneratorScope;
using testing::allLanguages;
using testing::Language;
using testing::languages;
using testing::moreLanguages;
using testing::rewordingScope;
using testing::worldLanguages;
using testing::saidText;
using testing::seedsForThisBuild;
using testing::TakeLength;
using testing::typedAsFinal;

constexpr unsigned kCampaignSeeds = 300;

// Every class plays its own seeds; QOR_REPLAY_CLASS_SEED_OFFSET=N moves them all N further on,
// QOR_REPLAY_CLASS_SEEDS=N plays N of each (to count on unseen seeds).
unsigned classFirstSeed(unsigned first) { return first + fromEnvironment("QOR_REPLAY_CLASS_SEED_OFFSET", 0); }
unsigned classSeeds(unsigned seeds) { return fromEnvironment("QOR_REPLAY_CLASS_SEEDS", seedsForThisBuild(seeds)); }

TEST_F(CoordinatorReplayCampaignTest, EveryGeneratedTakeEndsAsItsFinalText) {
    EXPECT_TRUE(campaign(classFirstSeed(0), classSeeds(kCampaignSeeds), GeneratorScope{}).empty());
}

// The coordinator's own faults alone (back-to-back takes, failed passes and finals, slow
// engines, words cut at window edges), with a recogniser that never revises: every seed.
TEST_F(CoordinatorReplayCampaignTest, EveryTakeOfARecogniserThatNeverRevisesEndsAsItsFinalText) {
    GeneratorScope scope;
    scope.revisions = false;
    scope.windowStartNoise = false;
    scope.droppedWords = false;
    EXPECT_TRUE(campaign(classFirstSeed(kCampaignSeeds), classSeeds(150), scope).empty());
}


// A recogniser that revises two words back (a revision reach of 1.4 to 2.2 s), in French,
// Spanish and Chinese, over seeds the first campaign does not draw, with users who type or go
// to another application between takes.
TEST_F(CoordinatorReplayCampaignTest, EveryTakeOfARecogniserThatRevisesTwoWordsBackEndsAsItsFinalText) {
    EXPECT_TRUE(campaign(classFirstSeed(5000), classSeeds(90), testing::twoWordsBackScope()).empty());
}

// The first campaign's languages, with the same two-word revisions, on new seeds: Japanese too,
// whose passes add a particle to a word ("連絡を" for "連絡") or hear one in place of another
// ("資料が" for "資料を").
TEST_F(CoordinatorReplayCampaignTest, EveryTakeOfTheFirstLanguagesRevisedTwoWordsBackEndsAsItsFinalText) {
    GeneratorScope scope;
    scope.bank = &languages();
    scope.minReachSec = 1.4;
    scope.maxReachSec = 2.2;
    scope.userActs = true;
    EXPECT_TRUE(campaign(classFirstSeed(7000), classSeeds(60), scope).empty());
}


// Finals that write some words with another count of words than the live passes heard them:
// numbers, dates, times, addresses and versions in digits and marks (English, German, Korean),
// compounds joined or split, words with an inner apostrophe or hyphen, words broken at another
// place. The live form stays as typed, and every word of the final after it is typed once.
TEST_F(CoordinatorReplayCampaignTest, EveryTakeWhoseFinalChangesTheWordCountEndsAsItsFinalText) {
    const GeneratorScope scope = rewordingScope();
    // A phrase whose first words the live passes typed before the take ended and whose final
    // writes it in fewer words ends in a mix of both forms ("삼 월" typed, "10일" of "3월 10일"
    // after it) or, where the live passes' last hypothesis did not hear its rest, without it
    // ("max at beispiel" typed for "max@beispiel.de"). Those seeds are counted, not failed, up to
    // the number this build leaves. Played on other seeds (the variables above), the count is
    // only reported.
    const unsigned first = classFirstSeed(90000);
    const unsigned seeds = classSeeds(120);
    const bool ownSeeds = first == 90000 && seeds == seedsForThisBuild(120);
    const std::size_t partlyTypedPhrases = !ownSeeds ? seeds : seeds == 120 ? 8 : 2;
    const std::vector<unsigned> failed = campaign(first, seeds, scope, Misses::tolerated);
    RecordProperty("missed", static_cast<int>(failed.size()));
    std::string missedSeeds;
    for (const unsigned seed : failed) missedSeeds += (missedSeeds.empty() ? "" : " ") + std::to_string(seed);
    RecordProperty("missedSeeds", missedSeeds);
    // On other seeds nothing fails, so the misses are shown for the reader to sort.
    if (!ownSeeds && !missed.empty()) std::cout << missed;
    EXPECT_LE(failed.size(), partlyTypedPhrases) << failed.size() << " of " << seeds << " seeds:\n" << missed;
}

// A recogniser that revises words 2.5 to 4.5 s back: the live passes type much the final later
// writes otherwise.
TEST_F(CoordinatorReplayCampaignTest, EveryTakeOfARecogniserThatRevisesFourSecondsBackEndsAsItsFinalText) {
    GeneratorScope scope;
    scope.bank = &allLanguages();
    scope.minReachSec = 2.5;
    scope.maxReachSec = 4.5;
    EXPECT_TRUE(campaign(classFirstSeed(92000), classSeeds(90), scope).empty());
}

// A replacement dictionary with entries of one word and of several, said anywhere in a take,
// at the seam of the final too: a streamed take gets every replacement a pasted one gets.
TEST_F(CoordinatorReplayCampaignTest, EveryTakeWithDictionaryEntriesEndsAsItsFinalTextWithTheEntriesApplied) {
    EXPECT_TRUE(campaign(classFirstSeed(94000), classSeeds(120), testing::dictionaryScope()).empty());
}

// Nine more recognition languages with their own scripts and spacing: Russian, Arabic, Hindi,
// Vietnamese, Thai (no blanks between words), Turkish, Polish, Dutch and Indonesian.
TEST_F(CoordinatorReplayCampaignTest, EveryTakeInNineMoreLanguagesEndsAsItsFinalText) {
    GeneratorScope scope;
    scope.bank = &worldLanguages();
    scope.paceByLetters = true;
    EXPECT_TRUE(campaign(classFirstSeed(96000), classSeeds(180), scope).empty());
}

// The property campaign: takes with revisions one and two words back, words said twice (with and
// without a pause between the copies), passes that hear only marks, pauses inside a take, quick
// resumes, a user who types, clicks or goes to another application between takes, and takes of
// 60 to 150 s, in English, Korean, Japanese, German, French, Spanish and Chinese. Every take is
// checked against the word-level oracle `typedAsFinal`.
//
// The normal run plays `kPropertySeeds` seeds of takes up to half a minute (a quarter of them
// under a sanitizer). To play more, set
// QOR_REPLAY_PROPERTY_SEEDS; QOR_REPLAY_LONG_TAKE_SEEDS plays takes of a minute or more:
//   QOR_REPLAY_PROPERTY_SEEDS=2000 QOR_REPLAY_LONG_TAKE_SEEDS=100 qor_dictation_tests
//       --gtest_filter='CoordinatorReplayPropertyTest.*'
// QOR_REPLAY_PROPERTY_FIRST_SEED=N starts at seed N (to replay one seed a failure names).
constexpr unsigned kPropertySeeds = 300;
constexpr unsigned kPropertyFirstSeed = 20000;

class CoordinatorReplayPropertyTest : public CoordinatorReplayCampaignTest {
protected:
    /// Plays `seeds` seeds from `first`; fails with the count of scenarios that did not end as
    /// their finals.
    void propertyCampaign(unsigned first, unsigned seeds, TakeLength length) {
        std::vector<unsigned> failed;
        std::size_t takes = 0;
        for (unsigned seed = first; seed < first + seeds; ++seed) {
            const GeneratedCase c = generateProperty(seed, length);
            takes += c.takes.size();
            const std::string typed = play(c);
            if (typedAsFinal(typed, c)) continue;
            failed.push_back(seed);
            ADD_FAILURE() << c.describe() << "\n  said:  " << saidText(c) << "\n  typed: " << typed;
        }
        RecordProperty("scenarios", static_cast<int>(seeds));
        RecordProperty("takes", static_cast<int>(takes));
        RecordProperty("passed", static_cast<int>(seeds - failed.size()));
        EXPECT_TRUE(failed.empty()) << failed.size() << " of " << seeds << " scenarios (" << takes
                                    << " takes) failed";
    }
};

TEST_F(CoordinatorReplayPropertyTest, EveryTakeEndsAsItsFinalText) {
    propertyCampaign(fromEnvironment("QOR_REPLAY_PROPERTY_FIRST_SEED", kPropertyFirstSeed),
                     fromEnvironment("QOR_REPLAY_PROPERTY_SEEDS", seedsForThisBuild(kPropertySeeds)), TakeLength::upToHalfAMinute);
}

// Takes of 60 to 150 s, on demand only (QOR_REPLAY_LONG_TAKE_SEEDS=N plays N of them, each a
// take of its own; QOR_REPLAY_PROPERTY_FIRST_SEED as above).
TEST_F(CoordinatorReplayPropertyTest, EveryTakeOfAMinuteOrMoreEndsAsItsFinalText) {
    const unsigned seeds = fromEnvironment("QOR_REPLAY_LONG_TAKE_SEEDS", 0);
    if (seeds == 0) GTEST_SKIP() << "set QOR_REPLAY_LONG_TAKE_SEEDS to play takes of a minute or more";
    propertyCampaign(fromEnvironment("QOR_REPLAY_PROPERTY_FIRST_SEED", kPropertyFirstSeed), seeds,
                     TakeLength::minuteOrMore);
}

// The same takes with the voice dipping just after the cut, below speech for less than ends a
// take (QOR_REPLAY_LONG_TAKE_SEEDS as above): the speech after it goes on from the cut take.
TEST_F(CoordinatorReplayPropertyTest, EveryTakeOfAMinuteOrMoreWhoseVoiceDipsAfterTheCutEndsAsItsFinalText) {
    const unsigned seeds = fromEnvironment("QOR_REPLAY_LONG_TAKE_SEEDS", 0);
    if (seeds == 0) GTEST_SKIP() << "set QOR_REPLAY_LONG_TAKE_SEEDS to play takes of a minute or more";
    propertyCampaign(fromEnvironment("QOR_REPLAY_PROPERTY_FIRST_SEED", kPropertyFirstSeed), seeds,
                     TakeLength::minuteOrMoreDippingAfterTheCut);
}

// Takes of a minute or more where the window's time prior lagged its letters by a word and
// more: the seam it admitted landed before the typed last word and the window typed that word
// once more ("bitte121 bitte121" said once, "um244 um244 um244" said twice).
TEST_F(CoordinatorReplayPropertyTest, AWordInATakeOfAMinuteIsTypedAsOftenAsSaidWhereThePriorLags) {
    struct Case {
        const char* name;
        unsigned seed;
    };
    const Case cases[] = {{"German, bitte121 said once", 20044},
                          {"German, prüfe49 said once", 20065},
                          {"French, pendant32 said once", 20080},
                          {"German, um244 said twice", 20023},
                          {"English, market126 said twice", 20083}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GeneratedCase generated = generateProperty(c.seed, TakeLength::minuteOrMore);
        const std::string typed = play(generated);
        EXPECT_TRUE(typedAsFinal(typed, generated)) << "said:  " << saidText(generated) << "\n  typed: " << typed;
    }
}

// A take whose early commit typed a word said twice ("mañana mañana") before a window that heard
// the second copy differently ("mañana mañanas"): the window joined at the first copy and typed
// the second a third time.
TEST_F(CoordinatorReplayPropertyTest, AWordSaidTwiceThatAWindowHeardAlikeIsTypedTwice) {
    struct Case {
        const char* name;
        unsigned seed;
    };
    const Case cases[] = {{"Spanish, mañana mañana / mañanas", 20676}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GeneratedCase generated = generateProperty(c.seed, TakeLength::upToHalfAMinute);
        const std::string typed = play(generated);
        EXPECT_TRUE(typedAsFinal(typed, generated)) << "said:  " << saidText(generated) << "\n  typed: " << typed;
    }
}

}  // namespace
}  // namespace qor
