// Reproducers the property campaign found, through the real coordinator: each row is a seed of
// the campaign, or the first words of one (where the fault lies early in a long take), played as
// the campaign plays it and checked against the same word-level oracle, or a case said by hand
// where the campaign's speech cannot reach the fault. One test per fault.
#include "replay_campaign.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace qor {
namespace {

using testing::CoordinatorReplayCampaignTest;
using testing::GeneratedCase;
using testing::GeneratedTake;
using testing::generateProperty;
using testing::saidText;
using testing::TakeLength;
using testing::typedAsFinal;

struct Reproducer {
    const char* name;
    unsigned seed;
    TakeLength length;
    std::size_t firstWords;  // 0: the whole case; else its one take cut after this many words
};

/// The case of `r`: the generated seed, or its take's first words, the last closing the sentence.
GeneratedCase caseOf(const Reproducer& r) {
    GeneratedCase c = generateProperty(r.seed, r.length);
    if (r.firstWords == 0 || c.takes.size() != 1 || c.takes.front().words.size() <= r.firstWords) return c;
    auto& words = c.takes.front().words;
    words.resize(r.firstWords);
    words.back().said += c.language->fullStop;
    if (!words.back().nearEnd.empty()) words.back().nearEnd += c.language->fullStop;
    return c;
}

/// Speech across the length cap's cut (120 s into the take), said by hand: numbered English
/// words up to "window question know budget yesterday.", with "question" where the row puts it.
struct CutReproducer {
    const char* name;
    double questionFrom;  // seconds of the take
    double questionTo;
    double knowFrom;
    int quietBlocksAfterCut;
    testing::RecogniserQuirks quirks;
};

GeneratedCase caseOf(const CutReproducer& r) {
    GeneratedCase c;
    c.language = &testing::languages()[0];
    GeneratedTake take;
    take.onStreamClock = true;
    take.quietBlocksAfterCut = r.quietBlocksAfterCut;
    take.quirks = r.quirks;
    const double windowFrom = r.questionFrom - 0.5;
    const int fillers = static_cast<int>((windowFrom - 0.6) / 0.5);
    const double length = (windowFrom - 0.6) / fillers;
    for (int i = 0; i < fillers; ++i) {
        const std::string word = c.language->words[static_cast<std::size_t>(i) % c.language->words.size()];
        take.words.push_back({word + std::to_string(i), 0.6 + i * length, 0.6 + (i + 1) * length, "", ""});
    }
    take.words.push_back({"window", windowFrom, r.questionFrom, "", ""});
    take.words.push_back({"question", r.questionFrom, r.questionTo, "", ""});
    take.words.push_back({"know", r.knowFrom, r.knowFrom + 0.5, "", ""});
    take.words.push_back({"budget", r.knowFrom + 0.5, r.knowFrom + 1.0, "", ""});
    take.words.push_back({"yesterday.", r.knowFrom + 1.0, r.knowFrom + 1.6, "", ""});
    c.takes.push_back(take);
    return c;
}

class CoordinatorReplayReproducerTest : public CoordinatorReplayCampaignTest {
protected:
    void playAll(const std::vector<CutReproducer>& rows) {
        for (const CutReproducer& r : rows) {
            SCOPED_TRACE(r.name);
            playCase(caseOf(r));
        }
    }
    void playAll(const std::vector<Reproducer>& rows) {
        for (const Reproducer& r : rows) {
            SCOPED_TRACE(r.name);
            playCase(caseOf(r));
        }
    }
    /// Seeds of a campaign class, generated in its scope.
    void playSeeds(const testing::GeneratorScope& scope, const std::vector<std::pair<const char*, unsigned>>& rows) {
        for (const auto& [name, seed] : rows) {
            SCOPED_TRACE(name);
            playCase(testing::generate(seed, scope));
        }
    }
    /// Seeds of the campaign whose finals change the word count.
    void playRewordedSeeds(const std::vector<std::pair<const char*, unsigned>>& rows) {
        playSeeds(testing::rewordingScope(), rows);
    }
    void playCase(const GeneratedCase& c) {
        const std::string typed = play(c);
        EXPECT_TRUE(typedAsFinal(typed, c)) << c.describe() << "\n  said:  " << saidText(c) << "\n  typed: " << typed;
    }
};

// In Japanese and Chinese a number is written against the characters around it ("資料を1少し2",
// "项目162早上"): it is a word of its own there. Taken as part of the character before it, a
// live commit cut it off that character ("資料が" typed, "1" never), a seam after a re-heard
// overlap missed it ("吃饭164" / "吃反164" at the length cap's cut typed "62早上163吃反164" again),
// and the final's alignment lost the number after a revised word.
TEST_F(CoordinatorReplayReproducerTest, ANumberWrittenAgainstCharactersIsAWordOfItsOwn) {
    playAll({
        {"Japanese, 資料を1 typed as 資料が", 20001, TakeLength::minuteOrMore, 12},
        {"Chinese, 明天39 after 时问38", 20089, TakeLength::minuteOrMore, 44},
        {"Chinese, the overlap after the length cap's cut", 20061, TakeLength::minuteOrMore, 0},
    });
}

// The first words typed were a word the final heard a little differently ("rivers" for the
// final's "river silver", "le pourra" for "les pour le nous", "Berliner" for "Berlin beginnt",
// "すこし" for the first of "少し少し", "下さい下さい" for "くださいください", a kanji for its two
// kana): the typed text begins where the final begins, so it stands for the final's first
// words, not for alike words after them that the final would then lose.
TEST_F(CoordinatorReplayReproducerTest, TheFirstWordsTypedStandForTheFinalsFirstWords) {
    playAll({
        {"English, rivers for river silver", 20846, TakeLength::upToHalfAMinute, 0},
        {"French, le pourra for les pour le nous", 21571, TakeLength::upToHalfAMinute, 0},
        {"German, Berliner for Berlin beginnt", 21920, TakeLength::upToHalfAMinute, 0},
        {"Japanese, すこし for the first of 少し少し", 20526, TakeLength::upToHalfAMinute, 0},
        {"Japanese, 下さい下さい for くださいください", 21758, TakeLength::upToHalfAMinute, 0},
    });
}

// A window joined by the fuzzy search under a time prior that put the typed end a few letters
// too far into it: the stretch of the typed end it compares is as long as the prior's place, so
// it could fit no earlier, and the window word after the typed one was lost ("mañanas" typed for
// "mañana de más" went on after "de"; "会議は" typed for "会議がいたします" went on after "いた").
TEST_F(CoordinatorReplayReproducerTest, AWindowJoinedUnderALaggingPriorKeepsTheWordAfterTheTypedOne) {
    playAll({
        {"Spanish, mañanas typed for mañana de", 20830, TakeLength::upToHalfAMinute, 0},
        {"Japanese, 会議は typed for 会議がいたします", 20554, TakeLength::upToHalfAMinute, 0},
    });
}

// The take after the length cap's cut heard the cut take's last words again, one of them a little
// differently ("vamo225" for the typed "vamos225") after a word cut in half at its start ("a222"
// of "visita222"): no ending of the typed text was found in it, and the words the cut take had
// typed were typed a second time.
TEST_F(CoordinatorReplayReproducerTest, TheOverlapAfterTheLengthCapsCutHeardALittleDifferentlyIsTypedOnce) {
    playAll({
        {"Spanish, vamo225 for vamos225 after a222", 20053, TakeLength::minuteOrMore, 0},
    });
}

// The live passes typed a word as the next one said ("muchos las" for "mucho la", the next word
// being "las"): the final's tail joined the typed text at that next word, its one-word copy, and
// the word the typed one stood for was lost ("muchos las." for "mucho la las.").
TEST_F(CoordinatorReplayReproducerTest, ATypedWordHeardAsTheNextOneKeepsTheFinalsWordBetween) {
    playAll({
        {"Spanish, las typed for la before las", 21698, TakeLength::upToHalfAMinute, 0},
    });
}

// The live passes typed a word in another form than the final's ("しました" twice, the final
// saying "します" twice and then "ください"): the typed "た" paired as cheaply with the "く" that
// begins the final's next word as it costs to leave it out, and the final's tail began inside
// that word ("しましたしましたださい", its "く" lost).
TEST_F(CoordinatorReplayReproducerTest, ATypedTextEndsWhereAWordOfTheFinalEnds) {
    playAll({
        {"Japanese, しましたしました typed for しますします before ください", 21429, TakeLength::upToHalfAMinute, 0},
    });
}

// A word said just before the length cap's cut and again just after it ("食べて135食べて135"):
// the take after the cut heard both copies, the cut take had typed the first, and its typed end
// was found twice in the next take's text; the words aligned one by one then joined at the
// second copy ("134" taken for the "135" before it) and the second copy was never typed.
TEST_F(CoordinatorReplayReproducerTest, AWordSaidAgainAcrossTheLengthCapsCutIsTypedAsOftenAsSaid) {
    playAll({
        {"Japanese, 食べて135 before and after the cut", 20064, TakeLength::minuteOrMore, 0},
    });
}

// The live passes typed a first word the whole take's re-transcription heard differently ("les"
// for "le") before a word said twice that ends with the same letter ("parents parents",
// "vacances vacances"): the typed ending "s parents" was found once, its "s" being the last
// letter of the first copy, and the early commit joined after the second copy, which was lost.
TEST_F(CoordinatorReplayReproducerTest, ATypedWordsLastLetterDoesNotPickTheCopyOfAWordSaidTwice) {
    playAll({
        {"French, les typed for le before vacances vacances", 22334, TakeLength::upToHalfAMinute, 0},
        {"French, les typed for le before parents parents", 23258, TakeLength::upToHalfAMinute, 0},
    });
}

// The live passes typed a word said again and again as its next copy heard differently ("les les
// les" for the final's "les le le", "train les" for "train le le"): the typed last word was found
// once in the final, at an earlier saying, within reach of where the typed text ends there, and
// the final's words from there were typed once more. The typed word before a one-word seam tells
// the sayings apart: at an earlier saying it is the final's word after the seam, not before.
TEST_F(CoordinatorReplayReproducerTest, AOneWordSeamIsNotWhereTheTypedWordBeforeItComesAfter) {
    playAll({
        {"French, les les les typed for les le le", 22054, TakeLength::upToHalfAMinute, 0},
        {"French, train les typed for train le le after matin les", 22775, TakeLength::upToHalfAMinute, 0},
    });
}

// The one word typed was the final's first word heard a little differently ("él" for "el"): a
// typed text that short was taken for nothing the final holds, and the whole final was typed
// after it ("él el la y …").
TEST_F(CoordinatorReplayReproducerTest, AOneWordTypedTextHeardDifferentlyStandsForTheFinalsFirstWord) {
    playAll({
        {"Spanish, él typed for el", 22986, TakeLength::upToHalfAMinute, 0},
    });
}

// A take whose speculative tail began at the take's first sample and did not join the typed text
// (its last word typed as the passes heard it, "más" for "mis"): the take's final was decoded
// twice more, tail and then whole take, from the same audio, and with a slow recogniser it landed
// after the user had typed a word for the next take, its tail after that word.
TEST_F(CoordinatorReplayReproducerTest, ATailFromTheTakesStartIsTheTakesFinal) {
    playAll({
        {"Spanish, más typed for mis, then the user types", 22461, TakeLength::upToHalfAMinute, 0},
        {"French, visites typed for visite, then the user types", 23685, TakeLength::upToHalfAMinute, 0},
    });
}

// The one word typed was one the final heard as another ("deswegen" for "deshalb") and nothing
// else placed it: the final's first units were taken to stand for it by their count, which ran
// one letter into the final's next word, and that word ("fahre") went with it.
TEST_F(CoordinatorReplayReproducerTest, ATypedTextPlacedByItsLengthLeavesTheFinalsNextWordToTheTail) {
    playAll({
        {"German, deswegen typed for deshalb before fahre", 22382, TakeLength::upToHalfAMinute, 0},
    });
}

// The passes typed a word said twice as its first copy heard differently ("세시의" for the first
// "세시에", "les" for "le" before "les"): a later window heard both copies, and the typed one
// joined at the second, whose letters it has, losing the word between.
TEST_F(CoordinatorReplayReproducerTest, ATypedWordHeardDifferentlyJoinsAtTheWordItStandsFor) {
    playAll({
        {"Korean, 세시의 typed for the first of 세시에 세시에", 22618, TakeLength::upToHalfAMinute, 0},
        {"French, les typed for le before les", 23489, TakeLength::upToHalfAMinute, 0},
    });
}

// In a take of a minute or more a word said twice in a row ("durante55 durante55", "où118
// où118") whose first copy an early commit typed: the next windows' time prior ran ahead of the
// typed end by more than its tolerance, so the typed words before that word, found where the
// first copy ends, were passed over for the second copy alone, and that copy was never typed.
TEST_F(CoordinatorReplayReproducerTest, AWordSaidTwiceWhoseFirstCopyWasTypedJoinsAtTheFirstCopy) {
    playAll({
        {"Spanish, durante55 said twice", 20193, TakeLength::minuteOrMore, 0},
        {"French, où118 said twice", 20185, TakeLength::minuteOrMore, 0},
    });
}

// A Japanese phrase said twice that the live passes typed both times in a plain form
// ("つもりだ59つもりだ59" for "つもりです59つもりです59"): the final's word alignment took the
// end of the first saying, whose last word is the typed one exactly but fits the typed words
// before it worse, over the second, and typed the second saying once more.
TEST_F(CoordinatorReplayReproducerTest, ATypedPhraseSaidTwiceAlignsWithTheSecondSaying) {
    playAll({
        {"Japanese, つもりだ59 typed twice for つもりです59", 20106, TakeLength::minuteOrMore, 0},
    });
}

// A word said twice the live passes typed once, after a word they heard longer ("puits les" for
// the final's "puis puis les les"): the typed ending "les" is found at both copies, and the
// typed text's count of units, a letter longer for each "puits", lay nearer the second: the
// final's tail began after it and the second "les" was lost. The typed word before the ending
// is the final's word before the first copy.
TEST_F(CoordinatorReplayReproducerTest, ATypedEndingFoundTwiceJoinsWhereTheTypedWordBeforeItAgrees) {
    playAll({
        {"French, puits puits les typed for puis puis les les", 24700, TakeLength::upToHalfAMinute, 0},
    });
}

// The live passes typed two words of the final in the other order ("le les" for "les le"): the
// typed last word said exactly as the final's first of the two was taken for where the typed text
// ends, before the final's "le" the typed one stood for, and that "le" was typed once more.
TEST_F(CoordinatorReplayReproducerTest, TwoWordsTypedInTheOtherOrderEndAfterThePair) {
    playAll({
        {"French, le les typed for les le", 25967, TakeLength::upToHalfAMinute, 0},
    });
}

// A speculative tail that did not go onto the typed text, which had not changed since: the final
// decoded a tail of the same audio again, which did not go on either, and then the whole take,
// so with a slow recogniser the final landed after the user had clicked in the field (the next
// take then set apart by a blank after the click) or typed a word (the final's tail after it).
TEST_F(CoordinatorReplayReproducerTest, ASpeculativeTailThatDidNotJoinIsNotDecodedAgain) {
    playAll({
        {"Korean, a slow final, then the user clicks", 24536, TakeLength::upToHalfAMinute, 0},
        {"Korean, a slow final after 보고 보고, then the user clicks", 25348, TakeLength::upToHalfAMinute, 0},
        {"English, a slow final after forest forest, then the user types", 25697, TakeLength::upToHalfAMinute, 0},
    });
}

// The live passes wrote a kanji of the final as the two kana of its reading ("おねがい" for "お願い"
// before "いたします", "すこし" for "少し"): each kana paired with a character on its own, the
// typed "い" went cheaper with the "い" that begins the final's next word, and the tail began
// inside it ("たします", or "ますお知らせ少し…" after "しましたおしらせすこし" typed again).
TEST_F(CoordinatorReplayReproducerTest, TwoKanaTypedForAKanjiStandForIt) {
    playAll({
        {"Japanese, おねがい typed for お願い before いたします", 24145, TakeLength::upToHalfAMinute, 0},
        {"Japanese, おしらせすこし typed for お知らせ少し", 25342, TakeLength::upToHalfAMinute, 0},
    });
}

// A word said twice whose first copy the live passes typed after a word in another form ("食べた
// また" for the final's "食べてまたまた"): the typed ending "たまた" was found across the final's
// two copies, its "た" the last of the first "また", and the second copy was lost. In a script
// without blanks an ending that begins inside a typed word goes on into the word it stands for.
TEST_F(CoordinatorReplayReproducerTest, ATypedEndingBeginningInsideAJapaneseWordGoesOnIntoThatWord) {
    playAll({
        {"Japanese, 食べたまた typed for 食べてまたまた", 24761, TakeLength::upToHalfAMinute, 0},
    });
}

// A word said twice in a row whose first copy the live passes typed after longer words ("candles
// garden" for "candle garden garden"): a speculative tail heard both copies, and its time prior,
// counting the typed plurals' letters, lay nearer the second; the early commit joined there and
// the second copy was lost. The typed word before the ending is the tail's word before the first.
TEST_F(CoordinatorReplayReproducerTest, AWindowEndingFoundTwiceJoinsWhereTheTypedWordBeforeItAgrees) {
    playAll({
        {"English, candles garden typed for candle garden garden", 25137, TakeLength::upToHalfAMinute, 0},
    });
}

// The live passes typed a word said twice as they heard it near the window's end, both copies
// alike ("les les" for "les le"); the next window heard "nous les le gare" and joined after its
// one "les", typing "le" after the typed pair. The window's word after the seam is the typed
// second copy with a letter left off.
TEST_F(CoordinatorReplayReproducerTest, AWordTypedTwiceThatAWindowHeardWithALetterLessIsTypedOnce) {
    playAll({
        {"French, les les typed for les le", 90913, TakeLength::upToHalfAMinute, 0},
    });
}

// A catch-up heard a word said twice ("matin partons partons") after the typed "le matins
// partons": the ending "spartons" was found across the two copies, its "s" the last letter of
// the first, and "matins" taken for the first "partons" (half their letters differ); the early
// commit joined after the second copy, which was lost. A word that stands for another begins as
// it does.
TEST_F(CoordinatorReplayReproducerTest, ATypedEndingInsideAWordPairsOnlyWithAWordThatBeginsAlike) {
    playAll({
        {"French, le matins partons before partons partons", 130799, TakeLength::upToHalfAMinute, 0},
    });
}

// The live passes typed a plain ending for the window's polite one ("つもりだ" for "つもりです"):
// the fuzzy seam paired "だ" with "で", and the pause typed the "す" that closes the window's word
// after the typed one ("つもりだす").
TEST_F(CoordinatorReplayReproducerTest, APlainEndingTypedForAPoliteOneTakesItsClosingKana) {
    playAll({
        {"Japanese, つもりだ typed for つもりです", 90169, TakeLength::upToHalfAMinute, 0},
    });
}

// The live passes typed "送て送てまって" for the final's "送って送って待って": each small "っ" they
// left out cost a word's gap, and the alignment ended the typed text after the second "送って",
// typing "待って" after the typed "まって". A small kana left out is a letter heard differently,
// and a kana for the kanji before the same kana is the word's reading.
TEST_F(CoordinatorReplayReproducerTest, KanaTypedForAKanjiBeforeTheSameKanaStandForIt) {
    playAll({
        {"Japanese, まって typed for 待って after 送て for 送って", 90085, TakeLength::upToHalfAMinute, 0},
    });
}

// The live passes typed the take's first word as they heard it near the window's end ("e" of
// "e de a"), and every later pass heard another ("y de a vamos"): a typed text of one letter got
// the whole final after it ("e y de a vamos"). The word the passes held back after it, the
// final's second word, tells that the typed word stands for the final's first.
TEST_F(CoordinatorReplayReproducerTest, AOneLetterFirstWordHeardAgainDifferentlyStandsForTheFinalsFirstWord) {
    playAll({
        {"Spanish, e typed for y before de", 90396, TakeLength::upToHalfAMinute, 0},
    });
}

// The live passes typed the first words of a phrase the final writes in digits or marks
// ("Version zwei" of "Version zwei Punkt eins" for "v2.1", "fünf" of "fünf und zwanzig" for
// "25", "version two" ending the take): the final's next word was typed after them and the rest
// of the phrase never. The rest goes in as the live passes heard it.
TEST_F(CoordinatorReplayReproducerTest, ThePhraseTheTypedWordsBeganIsFinishedAsTheyHeardIt) {
    playRewordedSeeds({
        {"German, Version zwei typed for v2.1", 1090099},
        {"German, fünf typed for 25", 1090153},
        {"English, version two typed for v2.1 at the take's end", 1090026},
    });
}

// A number the final writes with letters after its digits ("3월 10일") stood, in the
// alignment, for a run of typed words that ended with the next number's words ("삼 월 십 일"), so
// "10일" was typed after them; a time said with the word after it among its words ("drei Uhr
// dreißig" for "3:30 Uhr") typed "Uhr" again or lost the final's next word.
TEST_F(CoordinatorReplayReproducerTest, ANumberTypedInWordsEndsWhereItsWordsEnd) {
    playRewordedSeeds({
        {"Korean, 삼 월 십 일 typed for 3월 10일", 1090184},
        {"German, drei Uhr dreißig typed for 3:30 Uhr before 25", 1090183},
    });
}

// The live passes typed the first words of a date the final writes as two words in digits ("삼 월"
// of "삼 월 십 일" for "3월 10일"): the typed words stood for "3월", and the final's "10일" was
// typed after them ("삼 월 10일"). The final's next words in digits are the phrase's too: the
// rest goes in as the live passes heard it.
TEST_F(CoordinatorReplayReproducerTest, ThePhraseTheTypedWordsBeganGoesOnAcrossTheFinalsWordsInDigits) {
    playRewordedSeeds({
        {"Korean, 삼 월 typed for 3월 10일 ending a take", 1090016},
        {"Korean, 삼 월 typed for 3월 10일 ending the final", 1090022},
        {"Korean, 삼 월 typed for 3월 10일 before 회사", 1090028},
    });
}

// The typed text went through the dictionary ("Kubernetes" for "k eight s"), the windows after it
// not: a window that heard the key found no seam with the typed word, joined before it under the
// time prior, and the key was typed again as its value ("Kubernetes Kubernetes"). A window joins
// the typed text as it will be typed, with the values it already holds left as they are.
TEST_F(CoordinatorReplayReproducerTest, AWindowJoinsTheTypedTextThroughTheDictionary) {
    playSeeds(testing::dictionaryScope(), {
        {"English, Kubernetes typed before rocket", 2094004},
        {"English, Kubernetes typed after an early commit", 2094058},
    });
}

// The passes typed a word the dictionary has as a key heard another way ("falcons" for "falcon"),
// and the final wrote the key's value of two words ("Falcon 9"): the typed word stood for the
// value's first word, and its second was typed after it ("falcons 9"). A value of several words
// is one word where the final's words are aligned with the typed ones.
TEST_F(CoordinatorReplayReproducerTest, ATypedWordStandsForADictionaryValueOfSeveralWords) {
    playSeeds(testing::dictionaryScope(), {
        {"English, falcons typed for Falcon 9 at the take's start", 2094186},
        {"English, falcons typed for Falcon 9 at the take's end", 1094110},
    });
}

// The live passes typed a word as they heard it near the window's end ("les" for "le"), and the
// next windows heard "partons le nos les": the seam took the typed "les" for the window's exact
// "les" a word further on, and the pause typed what followed it, losing "nos les". The typed word
// before ("partons") tells that the typed one stands for the window's "le".
TEST_F(CoordinatorReplayReproducerTest, ATypedWordJoinsAtTheWordItStandsForWithAWordBeforeItsCopy) {
    playAll({
        {"French, les typed for le before nos les", 90710, TakeLength::upToHalfAMinute, 0},
    });
}

// The final's copy of the typed last word is not where the typed text ends when the word it
// stands for comes just before it: "le le" typed for the final's "le les" (the second copy heard
// as the first) typed "les" after both; "visite le" typed for "visite les le" lost "les".
TEST_F(CoordinatorReplayReproducerTest, ATypedLastWordEndsAtTheFinalsWordItStandsForNotAtItsCopy) {
    playSeeds(testing::twoWordsBackScope(), {
        {"French, le le typed for le les", 2005059},
        {"French, visite le typed for visite les le", 2005188},
    });
}

// Two passes agreed on the words after the typed text ("mes les"), and every later window, none of
// which joined the typed text, heard them otherwise ("mes le les"): the pause typed the old
// agreement and the final, finding "les" typed, never typed "le". A window that joins no seam
// and does not hear the held-back words as agreed unsettles them.
TEST_F(CoordinatorReplayReproducerTest, HeldBackWordsTheWindowsHearOtherwiseAreNotTypedAtAPause) {
    playSeeds(testing::twoWordsBackScope(), {
        {"French, mes les held back for mes le les", 2005116},
    });
}

// The live passes typed "食べた" for the final's "食べて" before "いたします": the typed "た" paired
// with the final's "て", which begins the dictionary's "てい", and the end went back before it, to
// the end of "べ", so "ていたします" was typed after "食べた". A typed word whose letters before its
// last one are the final's as typed ends where its last letter pairs.
TEST_F(CoordinatorReplayReproducerTest, AJapaneseWordTypedWithItsEndingHeardDifferentlyEndsAfterThatEnding) {
    playAll({
        {"Japanese, 食べた typed for 食べて before いたします", 1020014, TakeLength::upToHalfAMinute, 0},
    });
}

// A typed text that said numbers, times and versions in words ends where all its words, aligned
// from the take's start with their runs standing for the final's numbers, end in the final: its
// count of units put the end a word or two further on and lost the final's next word, and the
// last words alone, begun inside a version ("Punkt eins" of "Version zwei Punkt eins"), paired the
// typed last word with the final's next one.
TEST_F(CoordinatorReplayReproducerTest, ATypedTextSaidInWordsEndsWhereAllItsWordsEndInTheFinal) {
    playRewordedSeeds({
        {"English, nine hundred typed before basket", 2090028},
        {"English, version two point one typed before budget", 3090150},
        {"German, drei Uhr dreißig typed before schicken", 1090123},
        {"German, fünf und zwanzig typed before nach v2.1", 2090101},
    });
}

// An address said with its marks as words ("max at beispiel punkt de", "example dot com slash
// docs") is the final's one word, so the final's word after it is typed.
TEST_F(CoordinatorReplayReproducerTest, AnAddressSaidWithItsMarksAsWordsStandsForTheFinalsAddress) {
    playRewordedSeeds({
        {"German, max at beispiel punkt de typed before Sie", 1090195},
        {"German, max at beispiel punkt de typed before später beginnt", 1090135},
        {"English, example dot com slash docs typed before mirror", 1090110},
        {"English, example dot com slash docs typed before window castle", 3090114},
    });
}

// A typed text that stops inside a word the final writes with inner marks ("max at beispiel" of
// "max@beispiel.de", "anna at example " of "anna@example.com"): the final's tail, its seam or a
// tail pass merged onto the typed text began with the rest of that word (".de", ".com", "/docs");
// the live passes' rest of the address goes there instead.
TEST_F(CoordinatorReplayReproducerTest, ATypedTextThatStopsInsideAnAddressGoesOnAsThePassesHeardIt) {
    playRewordedSeeds({
        {"German, max at beispiel typed, a tail pass merged at beispiel", 90103},
        {"English, example dot com typed for example.com/docs", 90114},
        {"German, max at beispiel typed, the final's seam at beispiel", 1090057},
        {"English, anna at example typed with its blank", 2090070},
        {"English, anna at example typed before the final's .com", 3090090},
    });
}

// The first part of a compound the live passes heard as two words ("Bahnhofs Vorplatz"), typed
// alone: the live passes' second part goes before the final's next word.
TEST_F(CoordinatorReplayReproducerTest, TheFirstPartOfACompoundTypedAloneIsFinishedAsThePassesHeardIt) {
    playRewordedSeeds({
        {"German, Bahnhofs typed for Bahnhofsvorplatz before morgen", 1090117},
    });
}

// A typed text that stops on the word that joins a number's words ("fünf und" of "fünf und
// zwanzig" for "25") ends inside the final's number, not after the final's next word
// ("danach"), which then was never typed: the live passes' rest of the number goes before it.
TEST_F(CoordinatorReplayReproducerTest, ANumberTypedUpToTheWordThatJoinsItsWordsIsFinished) {
    playRewordedSeeds({
        {"German, fünf und typed for 25 before danach", 90055},
        {"German, fünf und typed for 25 before drei melde", 3090079},
    });
}

// A word or two typed for the final's first word, a number in digits ("십 분" for "10분"): the
// tiny typed text got the whole final after it, "10분" typed again.
TEST_F(CoordinatorReplayReproducerTest, ATinyTypedTextThatSaysTheFinalsFirstNumberStandsForIt) {
    playRewordedSeeds({
        {"Korean, 십 분 typed for 10분 before 답장", 3090158},
    });
}

// The typed text ends with the word before a number the final writes in digits, whose rest the
// live passes heard ("march" of "march third" for "March 3"): that rest goes on after it; a
// number said plainly after the typed text ("twenty five" for "25") is still the final's digits.
TEST_F(CoordinatorReplayReproducerTest, AWordTypedBeforeTheFinalsDigitsIsFinishedAsThePassesHeardIt) {
    playRewordedSeeds({
        {"English, march typed for March 3 ending the take", 2090124},
        {"English, march typed for March 3 ending the second take", 1090032},
    });
}

// The take after the length cap's cut began with the cut take's last seconds heard again, with
// the quiet of a dip after the cut: its windows' time prior counted its typed words from its
// first sample, and a window that began in those seconds joined a word early ("明天172172"); its
// final, a tail joined onto its typed words, was searched for the cut take's end all the same,
// which the words' alignment found far into it, and only its last word was left
// ("…开会176" typed, "明天177父母178。" never).
TEST_F(CoordinatorReplayReproducerTest, TheTakeAfterTheLengthCapsCutJoinsItsOwnWordsAfterADip) {
    playAll({
        {"Chinese, 明天172 after a dip of 9 blocks", 20145, TakeLength::minuteOrMoreDippingAfterTheCut, 0},
    });
}

// A word said around the length cap's cut ("window question know"), heard by neither take's
// final: cut off inside it, or left out by a final whose audio stops right after it, and held
// back by the cut take's passes. The voice dipped for a block or a short breath just after the
// cut, below speech but far shorter than the silence that ends a take: the take after it opened
// as one after a pause, with half a second of audio before its start and not the cut take's
// last seconds again, so the word was in no take's recognition ("window know" typed).
TEST_F(CoordinatorReplayReproducerTest, AWordSaidAtTheLengthCapsCutIsTypedOnceWhateverTheVoiceDoesAfterIt) {
    testing::RecogniserQuirks halves;
    halves.cutsWordsAtEdges = true;
    testing::RecogniserQuirks dropsLast;
    dropsLast.finalDropsWordEndingWithinSec = 0.1;
    playAll({
        {"across the cut, a block's dip just after it", 119.7, 120.3, 120.3, 1, {}},
        {"across the cut, a breath of 0.3 s just after it", 119.7, 120.3, 120.3, 5, {}},
        {"across the cut, the cut take's passes hearing its first half, a dip", 119.6, 120.4, 120.4, 1, halves},
        {"just before a pause at the cut, only the cut take's passes hear it", 119.45, 119.95, 120.5, 0, dropsLast},
        {"just before the cut, the final leaving it out, a dip", 119.5, 119.97, 119.97, 1, dropsLast},
        {"a short word just before the cut, in both takes' audio after a dip", 119.76, 119.98, 119.98, 3, {}},
        {"across the cut, the voice going straight on: only the next take's passes hear it", 119.7, 120.3, 120.3, 0, {}},
        {"just before the cut, the voice going straight on, the final leaving it out", 119.5, 119.97, 119.97, 0,
         dropsLast},
    });
}

}  // namespace
}  // namespace qor
