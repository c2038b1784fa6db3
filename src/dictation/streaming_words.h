#pragma once

#include "dictation/char_class.h"
#include "dictation/streaming_dictation.h"

namespace qor {

/// Word boundaries in the comparison form of a text, which seams and alignments must respect.
/// A word is a run of units with no blank or mark between them; in scripts written without
/// blanks every character may begin or end one.
/// Queue: any (pure functions).
namespace StreamingWords {

inline bool withoutBlanks(const StreamingDictation::Normalized& n, int unit) {
    return CharClass::isWrittenWithoutBlanks(n.units[static_cast<std::size_t>(unit)]);
}

/// Whether unit `unit` begins a word: the text's first unit, or one after a blank or a mark.
inline bool startsWord(const StreamingDictation::Normalized& n, int unit) {
    if (unit <= 0 || withoutBlanks(n, unit)) return true;
    const auto u = static_cast<std::size_t>(unit);
    return n.sourceIndices[u] != n.sourceIndices[u - 1] + 1;
}

/// Whether unit `unit` ends a word: the text's last unit, or one before a blank or a mark.
inline bool endsWord(const StreamingDictation::Normalized& n, int unit) {
    if (unit + 1 >= n.count() || withoutBlanks(n, unit)) return true;
    const auto u = static_cast<std::size_t>(unit);
    return n.sourceIndices[u + 1] != n.sourceIndices[u] + 1;
}

}  // namespace StreamingWords

}  // namespace qor
