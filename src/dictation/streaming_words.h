#pragma once

#include "dictation/char_class.h"
#include "dictation/streaming_dictation.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

/// Word boundaries in the comparison form of a text, which seams and alignments must respect,
/// and a compact comparison form for the seam search of every streaming pass.
/// A word is a run of units with no blank or mark between them; in scripts written without
/// blanks every character may begin or end one.
/// Queue: any (pure functions; a `Keys` belongs to the one call that made it).
namespace StreamingWords {

/// Units as 64-bit keys: a character of up to seven bytes is its bytes and its length, a longer
/// one (an emoji sequence) a number its `Keys` gave it. Two units are the same character
/// exactly when their keys are equal, as long as both come from the same `Keys`.
class Keys {
public:
    std::uint64_t keyOf(std::string_view character);
    /// The first code point of the character a key stands for.
    char32_t firstScalar(std::uint64_t key) const;

private:
    std::vector<std::string> longCharacters;
};

/// The comparison form of a text with keys for units; the same members as
/// `StreamingDictation::Normalized`.
struct Keyed {
    std::vector<std::uint64_t> units;
    std::vector<int> sourceIndices;
    int sourceCount = 0;
    int count() const { return static_cast<int>(units.size()); }
};

Keyed keyed(std::string_view text, Keys& keys);

/// The units of `n` from unit `first` on, with their places in the text.
Keyed from(const Keyed& n, int first);

inline bool withoutBlanks(const StreamingDictation::Normalized& n, int unit) {
    return CharClass::isWrittenWithoutBlanks(n.units[static_cast<std::size_t>(unit)]);
}

/// Whether unit `unit` begins a word: the text's first unit, or one after a blank or a mark.
/// A character of a script without blanks is a word of its own, so a run of other characters
/// next to it ("162" of "项目162早上") is one too: a word ends exactly where the next begins.
inline bool startsWord(const StreamingDictation::Normalized& n, int unit) {
    if (unit <= 0 || withoutBlanks(n, unit) || withoutBlanks(n, unit - 1)) return true;
    const auto u = static_cast<std::size_t>(unit);
    return n.sourceIndices[u] != n.sourceIndices[u - 1] + 1;
}

/// Whether unit `unit` ends a word: the text's last unit, or one before a blank or a mark.
inline bool endsWord(const StreamingDictation::Normalized& n, int unit) {
    if (unit + 1 >= n.count() || withoutBlanks(n, unit) || withoutBlanks(n, unit + 1)) return true;
    const auto u = static_cast<std::size_t>(unit);
    return n.sourceIndices[u + 1] != n.sourceIndices[u] + 1;
}

/// The same, for keyed units.
bool startsWord(const Keyed& n, int unit, const Keys& keys);
bool endsWord(const Keyed& n, int unit, const Keys& keys);

/// Whether `length` units of `a` from `aStart` and of `b` from `bStart` break into words at the
/// same places: the same letters split differently ("meadows" against "meadow s") are other words.
bool sameWordBreaks(const Keyed& a, int aStart, const Keyed& b, int bStart, int length, const Keys& keys);

/// Whether `typed`'s units begin `text` as the same words: the same units, broken into words at
/// the same places, and `text` not running on into the word after a typed word's end. A typed
/// text that stops inside a word may be completed ("hello wor" by "hello world").
bool beginsWithWords(const StreamingDictation::Normalized& typed,
                     const StreamingDictation::Normalized& text);

/// Where `later` leaves out words that `earlier` heard at that place: both are what follows the
/// typed text in a hypothesis; the result is the character index into `later` after its last
/// word before the left-out stretch (0 when the stretch comes first), nullopt when `later` keeps
/// every word of `earlier` it goes through. The two are compared word by word up to the first
/// word heard differently; a stretch of up to three words counts as left out when the word after
/// it is `later`'s next word and none of it comes later in `later`.
/// With `leftOutWhenReplaced`, a last word of `earlier` that `later` has another word in place
/// of counts as left out too (the first commit of a take, which skips the hold-back, compares so:
/// "With fine" then "With almost" left "fine" out, "With funds" then "With fund" did not).
enum class EarlierLastWord { heardDifferently, leftOutWhenReplaced };
std::optional<int> leftOutStretch(const StreamingDictation::Normalized& later,
                                  const StreamingDictation::Normalized& earlier,
                                  EarlierLastWord last = EarlierLastWord::heardDifferently);

/// Where `text` goes on after a head that is the end of `typed`: the unit count e of `text`
/// whose first e units (at least `minUnits`) are `typed`'s last e, as the same words, ending
/// where a word of `text` ends. nullopt when no head or several heads of `text` are such an
/// end ("食べて135" and "食べて135食べて135" are both ends of a typed "…食べて135食べて135").
std::optional<int> headEndingTyped(const StreamingDictation::Normalized& typed,
                                   const StreamingDictation::Normalized& text, int minUnits);

/// Where the number `typed` ends with, said in words of a script without blanks, ends in the
/// nearest run of the final's digits at or a few units before unit `end`, which the alignment
/// of the typed words took for where they end: the unit after the digits the typed words spell,
/// which may be inside the run where it says two numbers with nothing between ("四十二" typed,
/// "421999年" for "42" and "1999年"). nullopt when the typed text ends in no such number.
std::optional<int> typedNumberEndInDigits(const StreamingDictation::Normalized& typed,
                                          const StreamingDictation::Normalized& final, int end,
                                          std::string_view language);

}  // namespace StreamingWords

}  // namespace qor
