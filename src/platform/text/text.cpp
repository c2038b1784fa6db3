/*
 * Counts, slices, folds, normalizes and transliterates UTF-8 text with ICU. Work on graphemes and
 * words rests on one list of ascending byte offsets, so pieces are cut straight from the input
 * bytes. Case mapping, normalization and transliteration instead convert to UTF-16, call ICU and
 * convert back. Break iterators and transliterators carry state, so each thread builds and keeps
 * its own. When a normalizer or transliterator cannot be had, the text comes back unchanged.
 */
#include "platform/text/text.h"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

namespace qor::platform::Text {

namespace {

icu::UnicodeString toUnicode(std::string_view text) {
    // ICU takes lengths as int32_t, so the text must be shorter than 2 GiB.
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

enum class Breaks { characters, words };

/// This thread's iterator of `kind`, made on first use; null without ICU data.
icu::BreakIterator* cachedIterator(Breaks kind) {
    // `status` matters only on a thread's first call for a kind: the initializer runs once, and
    // its result, null included, is kept until the thread ends.
    UErrorCode status = U_ZERO_ERROR;
    if (kind == Breaks::characters) {
        thread_local std::unique_ptr<icu::BreakIterator> characters(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return characters.get();
    }
    thread_local std::unique_ptr<icu::BreakIterator> words(
        icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
    return words.get();
}

/// Byte offsets of every boundary of `kind` (grapheme clusters, or words as ICU's word rules
/// and, for Han and kana, its dictionary find them), 0 and size included.
std::vector<std::size_t> boundaries(std::string_view text, Breaks kind = Breaks::characters) {
    // The loop below starts with next(), which moves past the first boundary, so 0 is seeded here.
    // Empty text yields just {0}, which callers read as zero clusters.
    std::vector<std::size_t> result{0};
    if (text.empty()) return result;
    icu::BreakIterator* iterator = cachedIterator(kind);
    if (!iterator) {
        // Without ICU data every code point counts as one character (and one word).
        for (std::size_t i = 1; i <= text.size(); ++i) {
            // UTF-8 continuation bytes have the form 10xxxxxx and never start a character. For "é"
            // (C3 A9), offset 1 is skipped and offset 2 is the end, giving {0, 2}.
            if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) result.push_back(i);
        }
        return result;
    }
    UErrorCode status = U_ZERO_ERROR;
    // A UText over UTF-8 makes the iterator report byte offsets, so its positions need no mapping
    // back from UTF-16. It reads `text` in place.
    UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    iterator->setText(utext, status);
    for (int32_t pos = iterator->next(); pos != icu::BreakIterator::DONE; pos = iterator->next()) {
        result.push_back(static_cast<std::size_t>(pos));
    }
    // Detach before closing so the cached iterator never points at freed text.
    icu::UnicodeString empty;
    iterator->setText(empty);
    utext_close(utext);
    // Callers take the last mark as the end of the text, so it is added if the iterator stopped
    // short.
    if (result.back() != text.size()) result.push_back(text.size());
    return result;
}

// 0 is NFC, 1 is NFD and anything else NFKC. ICU owns these shared instances; callers must not
// delete them.
const icu::Normalizer2* normalizer(int form) {
    UErrorCode status = U_ZERO_ERROR;
    switch (form) {
        case 0: return icu::Normalizer2::getNFCInstance(status);
        case 1: return icu::Normalizer2::getNFDInstance(status);
        default: return icu::Normalizer2::getNFKCInstance(status);
    }
}

std::string normalize(std::string_view text, int form) {
    const icu::Normalizer2* n = normalizer(form);
    if (!n) return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString result = n->normalize(toUnicode(text), status);
    return U_FAILURE(status) ? std::string(text) : toUtf8(result);
}

}  // namespace

// n clusters have n + 1 boundaries. The list always holds 0, so the subtraction cannot wrap.
std::size_t graphemeCount(std::string_view text) { return boundaries(text).size() - 1; }

std::vector<std::string> graphemes(std::string_view text) {
    const auto marks = boundaries(text);
    std::vector<std::string> result;
    result.reserve(marks.size() - 1);
    for (std::size_t i = 0; i + 1 < marks.size(); ++i) {
        result.emplace_back(text.substr(marks[i], marks[i + 1] - marks[i]));
    }
    return result;
}

// Returns cluster indexes, not byte offsets, ready for use with `graphemeSlice`. For "é a" both
// lists are {0, 2, 3, 4} in bytes, and the result is {0, 1, 2, 3}.
std::vector<std::size_t> wordBreaks(std::string_view text) {
    const std::vector<std::size_t> clusters = boundaries(text);
    const std::vector<std::size_t> words = boundaries(text, Breaks::words);
    // Both lists ascend; a word break inside a cluster (none in ICU's rules) is not a break.
    std::vector<std::size_t> result;
    result.reserve(words.size());
    std::size_t c = 0;
    for (const std::size_t offset : words) {
        while (c < clusters.size() && clusters[c] < offset) ++c;
        if (c < clusters.size() && clusters[c] == offset) result.push_back(c);
    }
    return result;
}

std::string graphemeSlice(std::string_view text, std::size_t start, std::size_t count) {
    const auto marks = boundaries(text);
    const std::size_t clusters = marks.size() - 1;
    // Ruling out a start at or past the end keeps `clusters - start` below from wrapping, and
    // covers empty text too.
    if (start >= clusters || count == 0) return {};
    // With 5 clusters, start 2 and count npos, the minimum is 3 and `end` is 5, the last valid
    // index of `marks`.
    const std::size_t end = start + std::min(count, clusters - start);  // no overflow for npos
    return std::string(text.substr(marks[start], marks[end] - marks[start]));
}

std::string graphemePrefix(std::string_view text, std::size_t count) { return graphemeSlice(text, 0, count); }

std::string graphemeSuffix(std::string_view text, std::size_t count) {
    const std::size_t clusters = graphemeCount(text);
    // Also keeps `clusters - count` from wrapping. With 5 clusters and count 2 the slice starts at
    // 3.
    if (count >= clusters) return std::string(text);
    return graphemeSlice(text, clusters - count, count);
}

// The root locale keeps results the same under any user locale, Turkish dotted i included. Case
// mapping can change the length: "ß" becomes "SS" in upper case.
std::string lower(std::string_view text) { return toUtf8(toUnicode(text).toLower(icu::Locale::getRoot())); }
std::string upper(std::string_view text) { return toUtf8(toUnicode(text).toUpper(icu::Locale::getRoot())); }
std::string foldCase(std::string_view text) { return toUtf8(toUnicode(text).foldCase(U_FOLD_CASE_DEFAULT)); }
// Full folding makes "Straße" equal "STRASSE". Nothing is normalized, so a composed "é" differs
// from "e" plus a combining accent.
bool equalsIgnoringCase(std::string_view a, std::string_view b) { return foldCase(a) == foldCase(b); }

std::string nfc(std::string_view text) { return normalize(text, 0); }
std::string nfd(std::string_view text) { return normalize(text, 1); }
std::string nfkc(std::string_view text) { return normalize(text, 2); }

std::u16string toUtf16(std::string_view text) {
    const icu::UnicodeString unicode = toUnicode(text);
    return std::u16string(reinterpret_cast<const char16_t*>(unicode.getBuffer()),
                          static_cast<std::size_t>(unicode.length()));
}

std::string fromUtf16(std::u16string_view text) {
    return toUtf8(icu::UnicodeString(text.data(), static_cast<int32_t>(text.size())));
}

// Counts code units, not characters: a code point above U+FFFF counts as two.
std::size_t utf16Length(std::string_view text) { return static_cast<std::size_t>(toUnicode(text).length()); }

bool isPunctuation(char32_t c) { return u_ispunct(static_cast<UChar32>(c)); }

bool isSymbol(char32_t c) {
    const int8_t type = u_charType(static_cast<UChar32>(c));
    return type == U_MATH_SYMBOL || type == U_CURRENCY_SYMBOL || type == U_MODIFIER_SYMBOL ||
           type == U_OTHER_SYMBOL;
}

bool isLetterOrDigit(char32_t c) { return u_isalnum(static_cast<UChar32>(c)); }

std::string generalCategory(char32_t c) {
    // Indexed by the value of u_charType, so the order must follow ICU's category enum: "A" has
    // type 1, "Lu", and "$" has type 25, "Sc".
    static constexpr const char* kNames[] = {
        "Cn", "Lu", "Ll", "Lt", "Lm", "Lo", "Mn", "Me", "Mc", "Nd", "Nl", "No", "Zs", "Zl", "Zp",
        "Cc", "Cf", "Co", "Cs", "Pd", "Ps", "Pe", "Pc", "Po", "Sm", "Sc", "Sk", "So", "Pi", "Pf"};
    const int8_t type = u_charType(static_cast<UChar32>(c));
    if (type < 0 || type >= static_cast<int8_t>(std::size(kNames))) return "Cn";
    return kNames[type];
}

std::string transliterate(std::string_view text, std::string_view transformId) {
    // Transliterators are expensive to build and not thread-safe; one per id per thread.
    thread_local std::map<std::string, std::unique_ptr<icu::Transliterator>> cache;
    // An unknown id gets an empty slot here. If creation fails the slot stays empty, so the next
    // call with that id tries again.
    auto& slot = cache[std::string(transformId)];
    if (!slot) {
        UErrorCode status = U_ZERO_ERROR;
        slot.reset(icu::Transliterator::createInstance(toUnicode(transformId), UTRANS_FORWARD, status));
        if (U_FAILURE(status)) slot.reset();
        if (!slot) return std::string(text);
    }
    icu::UnicodeString unicode = toUnicode(text);
    slot->transliterate(unicode);
    return toUtf8(unicode);
}

}  // namespace qor::platform::Text
