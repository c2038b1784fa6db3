#pragma once

// The costs of pairing words in the alignment of a typed text with a text that heard it a little
// differently (streaming_align.cpp): one word against one, a run of words against one (compounds,
// numbers in digits, addresses), kana against kanji, and where a script's words end.
#include "dictation/streaming_dictation.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

/// Queue: any (pure functions).
namespace StreamingWordCosts {

using Units = std::vector<std::string>;

struct Word {
    int first = 0;  // unit range [first, end)
    int end = 0;
};

// Costs of aligning a typed word with a word of the final text: the same word, the same word
// heard a little differently ("their" / "there", "drafts" / "draft", a typed "m" of "me"), or
// another word, which live passes that agreed on it heard in its place; a word on one side only
// costs a gap. In scripts without blanks every character is a word: one of the same kind
// (kana for kana) is heard a little differently, one of another kind rarely stands for it.
constexpr int kSame = 0;
constexpr int kAlike = 1;
constexpr int kGap = 2;
constexpr int kOther = 2;
constexpr int kOtherKind = 3;
// The longest runs of typed and of final words that stand for one word (see `runCost`).
constexpr std::size_t kLongestTypedRun = 5;
constexpr std::size_t kLongestFinalRun = 4;
// Two kana for a kanji (see `twoKanaForKanji`).
constexpr int kTwoKanaForKanji = kOther;

enum class Kind { hiragana, katakana, han, other };

bool spellsDictionaryWords(const std::string& unit);
std::vector<bool> innerMarkJoins(const StreamingDictation::Normalized& n, std::string_view text);
/// The words of `n`; with the text it was made from, a word goes on across inner marks.
std::vector<Word> wordsOf(const StreamingDictation::Normalized& n, std::string_view text = {});
/// `words` of `n` (made from `text`) with the words of each of `phrases` written in `text` joined
/// into one.
std::vector<Word> joinPhrases(std::vector<Word> words, const StreamingDictation::Normalized& n, std::string_view text,
                              const std::vector<std::string>& phrases);
Units foldedUnits(const StreamingDictation::Normalized& n, const Word& w);
int editDistance(const Units& a, const Units& b);
std::size_t commonLetters(const Units& a, const Units& b);
bool isPrefixOf(const Units& shorter, const Units& longer);
bool isParticle(char32_t c);
Kind kindOf(const Units& word);
bool hasDigit(const Units& word);
bool isSmallKana(const Units& word);
int gapCost(const Units& word);
int wordCost(const Units& typed, const Units& final);
Units afterLastDigit(const Units& word);
std::string spelled(const Units& units);
bool endsANumber(const std::vector<Units>& side, std::size_t from, std::size_t to, const Units& word,
                 std::string_view language);
bool isDecimalWord(const Units& word);
bool saysAMark(const Units& word);
bool saysPercent(const Units& word);
bool endsPercentSign(const Units& before, const Units& word);
bool joinsNumberWords(const Units& word);
bool saysANumber(const std::vector<Units>& side, std::size_t from, std::size_t to, const Units& word,
                 std::string_view language);
bool numberAndWord(const std::vector<Units>& side, std::size_t from, std::size_t to, const Units& digits,
                   const Units& after, std::string_view language);
/// -1 when the run does not stand for the word.
int runCost(const std::vector<Units>& side, std::size_t from, std::size_t to, const Units& word,
            std::string_view language);
bool endsPoliteStem(const Units& word);
bool kanjiForTwoKana(const Units& typed, const Units& first, const Units& second);
bool twoKanaForKanji(const Units& first, const Units& second, const Units& final);
bool kanaForKanjiBeforeSameKana(const Units& typed, const Units& final, const Units& typedNext,
                                const Units& finalNext);
std::vector<bool> dictionaryWordEnds(const StreamingDictation::Normalized& n);

}  // namespace StreamingWordCosts

}  // namespace qor
