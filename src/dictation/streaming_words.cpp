#include "dictation/streaming_words.h"

#include "dictation/number_words.h"

#include <algorithm>

namespace qor::StreamingWords {

namespace {

constexpr std::uint64_t kLong = std::uint64_t{1} << 63;
constexpr std::size_t kPackedBytes = 7;


// The bytes go in by shifts, first byte lowest: a copy of a variable length into the word
// through memory stalls the load that reads it back, once for every unit of every text a pass
// keys.
std::uint64_t packed(std::string_view character) {
    std::uint64_t word = 0;
    for (std::size_t k = 0; k < character.size(); ++k) {
        word |= static_cast<std::uint64_t>(static_cast<unsigned char>(character[k])) << (8 * k);
    }
    return word | (static_cast<std::uint64_t>(character.size()) << 56);
}

// Keys of a text whose code points all stand alone, code point by code point; false (and
// `result` unusable) at the first one that does not.
bool keyedSimple(std::string_view text, Keyed& result) {
    result.units.reserve(text.size());
    result.sourceIndices.reserve(text.size());
    return CharClass::forEachStandaloneScalar(text, result.sourceCount, [&](std::string_view scalar, int index) {
        result.units.push_back(packed(scalar));
        result.sourceIndices.push_back(index);
    });
}

}  // namespace

std::uint64_t Keys::keyOf(std::string_view character) {
    if (character.size() <= kPackedBytes) return packed(character);
    for (std::size_t k = 0; k < longCharacters.size(); ++k) {
        if (longCharacters[k] == character) return kLong | k;
    }
    longCharacters.emplace_back(character);
    return kLong | (longCharacters.size() - 1);
}

char32_t Keys::firstScalar(std::uint64_t key) const {
    if (key & kLong) return CharClass::firstScalar(longCharacters[static_cast<std::size_t>(key & ~kLong)]);
    // A character of one well-formed three-byte code point (Hangul, kana, most Han): the word
    // tests of every pass ask this of nearly every unit of such a text.
    if ((key >> 56) == 3 && (key & 0xF0) == 0xE0 && (key & 0xC0C000) == 0x808000) {
        return static_cast<char32_t>(((key & 0x0F) << 12) | (((key >> 8) & 0x3F) << 6) | ((key >> 16) & 0x3F));
    }
    char bytes[8] = {};
    for (std::size_t k = 0; k < kPackedBytes; ++k) bytes[k] = static_cast<char>((key >> (8 * k)) & 0xFF);
    return CharClass::firstScalar(std::string_view(bytes, static_cast<std::size_t>(key >> 56)));
}

Keyed keyed(std::string_view text, Keys& keys) {
    Keyed result;
    if (keyedSimple(text, result)) return result;
    result = Keyed{};
    const std::vector<std::string> chars = CharClass::characters(text);
    result.sourceCount = static_cast<int>(chars.size());
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (CharClass::isSeparator(chars[i])) continue;
        result.units.push_back(keys.keyOf(chars[i]));
        result.sourceIndices.push_back(static_cast<int>(i));
    }
    return result;
}

Keyed from(const Keyed& n, int first) {
    Keyed rest;
    const auto start = static_cast<std::ptrdiff_t>(std::clamp(first, 0, n.count()));
    rest.units.assign(n.units.begin() + start, n.units.end());
    rest.sourceIndices.assign(n.sourceIndices.begin() + start, n.sourceIndices.end());
    rest.sourceCount = n.sourceCount;
    return rest;
}

namespace {

bool withoutBlanks(const Keyed& n, int unit, const Keys& keys) {
    const std::uint64_t key = n.units[static_cast<std::size_t>(unit)];
    // A key of one or two bytes is a code point below U+0800, and every script written without
    // blanks lies above it: Latin, Cyrillic and the like need no decoding.
    if (!(key & kLong) && (key >> 56) <= 2) return false;
    return CharClass::isWrittenWithoutBlanksScalar(keys.firstScalar(key));
}

}  // namespace

bool startsWord(const Keyed& n, int unit, const Keys& keys) {
    if (unit <= 0 || withoutBlanks(n, unit, keys) || withoutBlanks(n, unit - 1, keys)) return true;
    const auto u = static_cast<std::size_t>(unit);
    return n.sourceIndices[u] != n.sourceIndices[u - 1] + 1;
}

bool endsWord(const Keyed& n, int unit, const Keys& keys) {
    if (unit + 1 >= n.count() || withoutBlanks(n, unit, keys) || withoutBlanks(n, unit + 1, keys)) return true;
    const auto u = static_cast<std::size_t>(unit);
    return n.sourceIndices[u + 1] != n.sourceIndices[u] + 1;
}

bool sameWordBreaks(const Keyed& a, int aStart, const Keyed& b, int bStart, int length, const Keys& keys) {
    for (int k = 1; k < length; ++k) {
        if (startsWord(a, aStart + k, keys) != startsWord(b, bStart + k, keys)) return false;
    }
    return true;
}

bool beginsWithWords(const StreamingDictation::Normalized& typed,
                     const StreamingDictation::Normalized& text) {
    if (!StreamingDictation::isKeptPrefix(typed, text)) return false;
    for (int u = 1; u < typed.count(); ++u) {
        if (startsWord(typed, u) != startsWord(text, u)) return false;
    }
    const bool typedEndsWord = typed.count() > 0 && typed.sourceIndices.back() + 1 < typed.sourceCount;
    return !typedEndsWord || typed.count() >= text.count() || startsWord(text, typed.count());
}

namespace {

struct Span {
    int first = 0;  // units [first, end)
    int end = 0;
};

std::vector<Span> wordSpans(const StreamingDictation::Normalized& n) {
    std::vector<Span> words;
    for (int u = 0; u < n.count(); ++u) {
        if (words.empty() || startsWord(n, u)) words.push_back({u, u});
        words.back().end = u + 1;
    }
    return words;
}

bool sameWord(const StreamingDictation::Normalized& a, const Span& x, const StreamingDictation::Normalized& b,
              const Span& y) {
    if (x.end - x.first != y.end - y.first) return false;
    return std::equal(a.units.begin() + x.first, a.units.begin() + x.end, b.units.begin() + y.first);
}

}  // namespace

std::optional<int> leftOutStretch(const StreamingDictation::Normalized& later,
                                  const StreamingDictation::Normalized& earlier, EarlierLastWord last) {
    constexpr std::size_t kLongestStretch = 3;
    const std::vector<Span> now = wordSpans(later);
    const std::vector<Span> before = wordSpans(earlier);
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < now.size() && j < before.size()) {
        if (sameWord(later, now[i], earlier, before[j])) {
            ++i;
            ++j;
            continue;
        }
        // `earlier` ended with a word that `later` has another word in place of, and not the
        // same heard a little differently: a word later passes left out.
        if (last == EarlierLastWord::leftOutWhenReplaced && j + 1 == before.size() &&
            !StreamingDictation::sameWordHeard(later, now[i].first, earlier, before[j].first)) {
            if (i == 0) return 0;
            return later.sourceIndices[static_cast<std::size_t>(now[i - 1].end - 1)] + 1;
        }
        for (std::size_t g = 1; g <= kLongestStretch && j + g < before.size(); ++g) {
            if (!sameWord(later, now[i], earlier, before[j + g])) continue;
            // Words that come later in `later` were moved, not left out.
            bool comesLater = false;
            for (std::size_t k = j; k < j + g && !comesLater; ++k) {
                for (std::size_t m = i; m < now.size() && !comesLater; ++m) {
                    comesLater = sameWord(later, now[m], earlier, before[k]);
                }
            }
            if (comesLater) return std::nullopt;
            if (i == 0) return 0;
            return later.sourceIndices[static_cast<std::size_t>(now[i - 1].end - 1)] + 1;
        }
        return std::nullopt;  // heard differently from here on
    }
    return std::nullopt;
}

std::optional<int> headEndingTyped(const StreamingDictation::Normalized& typed,
                                   const StreamingDictation::Normalized& text, int minUnits) {
    std::optional<int> found;
    const int most = std::min(typed.count(), text.count());
    for (int e = std::max(minUnits, 1); e <= most; ++e) {
        const int from = typed.count() - e;
        if (!endsWord(text, e - 1) || !startsWord(typed, from)) continue;
        bool same = true;
        for (int k = 0; k < e && same; ++k) {
            same = typed.units[static_cast<std::size_t>(from + k)] == text.units[static_cast<std::size_t>(k)] &&
                   (k == 0 || startsWord(typed, from + k) == startsWord(text, k));
        }
        if (!same) continue;
        if (found) return std::nullopt;
        found = e;
    }
    return found;
}

namespace {

// The unit after the longest head of `digits` (which begin at unit `first`) whose number,
// spelled by the language's rules, `typed` ends with; a rest after the head is a number of its
// own, so it does not begin with a zero.
std::optional<int> endOfSpelledHead(const StreamingDictation::Normalized& typed, const std::string& digits,
                                    int first, std::string_view language) {
    constexpr std::size_t kLongestNumber = 15;
    constexpr std::string_view kZeroWidthSpace = "\u200B";
    for (std::size_t length = std::min(digits.size(), kLongestNumber); length > 0; --length) {
        if (length < digits.size() && digits[length] == '0') continue;
        // The rules set the parts of a Thai number apart with zero-width spaces, which no
        // recogniser writes.
        std::string words = NumberWords::spelledOut(digits.substr(0, length), language);
        for (std::size_t at = words.find(kZeroWidthSpace); at != std::string::npos; at = words.find(kZeroWidthSpace, at)) {
            words.erase(at, kZeroWidthSpace.size());
        }
        const StreamingDictation::Normalized spelled = StreamingDictation::normalize(words);
        const int count = spelled.count();
        if (count == 0 || count > typed.count()) continue;
        if (std::equal(spelled.units.begin(), spelled.units.end(), typed.units.end() - count)) {
            return first + static_cast<int>(length);
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<int> typedNumberEndInDigits(const StreamingDictation::Normalized& typed,
                                          const StreamingDictation::Normalized& final, int end,
                                          std::string_view language) {
    const auto isDigit = [&final](int k) {
        const std::string& unit = final.units[static_cast<std::size_t>(k)];
        return unit.size() == 1 && unit[0] >= '0' && unit[0] <= '9';
    };
    if (typed.count() == 0 || end <= 0 || end > final.count() || !withoutBlanks(typed, typed.count() - 1)) {
        return std::nullopt;
    }
    // The runs of digits the final writes with nothing between them, nearest first, at or a few
    // words before the aligned end: the final's characters each align as a word in these
    // scripts, and a number in words is many more of them than in digits.
    constexpr int kReach = 24;
    int last = end;
    while (last > 0 && end - last < kReach) {
        if (!isDigit(last - 1)) {
            --last;
            continue;
        }
        int first = last - 1;
        while (first > 0 && isDigit(first - 1) &&
               final.sourceIndices[static_cast<std::size_t>(first)] ==
                   final.sourceIndices[static_cast<std::size_t>(first - 1)] + 1) {
            --first;
        }
        std::string digits;
        for (int k = first; k < last; ++k) digits += final.units[static_cast<std::size_t>(k)];
        if (const std::optional<int> head = endOfSpelledHead(typed, digits, first, language)) return head;
        last = first;
    }
    return std::nullopt;
}

}  // namespace qor::StreamingWords
