#include "output/user_dictionary.h"

#include "output/blank_trim.h"
#include "output/character_boundaries.h"
#include "platform/text/regex.h"
#include "platform/text/text.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <vector>

namespace qor {

namespace {

namespace Text = platform::Text;

/// One place where an entry matches: a byte range of the original text.
struct Hit {
    std::size_t begin = 0;
    std::size_t end = 0;
    const std::string* to = nullptr;   // trimmed value, owned by the entry list
    std::ptrdiff_t fromLen = 0;        // characters of the trimmed key, not of the matched span
    const std::string* key = nullptr;  // trimmed key, for the deterministic tie-break
    const std::string* rawKey = nullptr;
};

struct Entry {
    std::string key;  // trimmed
    std::string value;  // trimmed
    const std::string* rawKey = nullptr;
    std::ptrdiff_t length = 0;
};

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

/// The text cut into characters: byte offsets of every cluster boundary and, built only when a
/// plain search needs them, each cluster in NFC so canonically equivalent spellings compare equal.
/// Queue: the one `apply` call that made it (never shared).
class CharacterIndex final {
public:
    explicit CharacterIndex(std::string_view text) : text(text), boundaries(CharacterBoundaries::of(text)) {}

    bool isBoundary(std::size_t byte) const {
        return std::binary_search(boundaries.begin(), boundaries.end(), byte);
    }
    std::size_t count() const { return boundaries.size() - 1; }
    std::size_t byteOffset(std::size_t i) const { return boundaries[i]; }
    const std::vector<std::string>& normalizedClusters() const {
        if (normalized.empty() && count() > 0) {
            normalized.reserve(count());
            for (std::size_t i = 0; i < count(); ++i) {
                normalized.push_back(Text::nfc(text.substr(boundaries[i], boundaries[i + 1] - boundaries[i])));
            }
        }
        return normalized;
    }

private:
    std::string_view text;
    std::vector<std::size_t> boundaries;
    mutable std::vector<std::string> normalized;  // one owner: the `apply` call that made it
};

/// `foldedText` is the text case-folded: a case-insensitive match of the key contains every
/// piece of it case-folded, so a key with a piece missing from the folded text cannot match and
/// its pattern is never compiled. Most keys of a long dictionary are absent from a given text.
void asciiWordBoundaryHits(std::string_view text, std::string_view foldedText, const Entry& entry,
                           const CharacterIndex& index, std::vector<Hit>& hits) {
    std::string pattern = "(?<![A-Za-z0-9])";
    bool first = true;
    std::size_t start = 0;
    const std::string& key = entry.key;
    while (start <= key.size()) {
        std::size_t blank = key.find(' ', start);
        if (blank == std::string::npos) blank = key.size();
        if (blank > start) {
            const std::string_view piece = std::string_view(key).substr(start, blank - start);
            if (foldedText.find(Text::foldCase(piece)) == std::string_view::npos) return;
            if (!first) pattern += "\\s+";
            pattern += platform::regexEscape(piece);
            first = false;
        }
        start = blank + 1;
    }
    pattern += "(?![A-Za-z0-9])";

    // A pattern that does not compile has been logged by the compiler and contributes nothing.
    const std::optional<platform::Regex> regex =
        platform::Regex::compile(pattern, platform::Regex::caseInsensitive);
    if (!regex) return;
    for (const platform::Regex::Match& match : regex->allMatches(text)) {
        const platform::Regex::Group& whole = match[0];
        // A match that starts or ends inside a character (a letter followed by a combining
        // accent) does not cover whole characters and is left alone.
        if (whole.end <= whole.begin || !index.isBoundary(whole.begin) || !index.isBoundary(whole.end)) {
            continue;
        }
        hits.push_back({whole.begin, whole.end, &entry.value, entry.length, &entry.key, entry.rawKey});
    }
}

/// Case-sensitive, non-overlapping occurrences of a key, left to right, comparing characters up
/// to canonical equivalence (precomposed and decomposed Hangul are the same text).
void plainHits(const Entry& entry, const CharacterIndex& index, std::vector<Hit>& hits) {
    std::vector<std::string> needle;
    for (const std::string& cluster : Text::graphemes(entry.key)) needle.push_back(Text::nfc(cluster));
    const std::size_t n = index.count();
    const std::size_t m = needle.size();
    if (m == 0 || m > n) return;
    const std::vector<std::string>& clusters = index.normalizedClusters();

    std::size_t i = 0;
    while (i + m <= n) {
        std::size_t k = 0;
        while (k < m && clusters[i + k] == needle[k]) ++k;
        if (k < m) {
            ++i;
            continue;
        }
        hits.push_back({index.byteOffset(i), index.byteOffset(i + m), &entry.value, entry.length,
                        &entry.key, entry.rawKey});
        i += m;
    }
}

/// Longer keys first; then the earlier start; then, for keys that match the same span with the
/// same length (they differ only in case), code-point order of the keys, so the result never
/// depends on the order the entries were visited in.
bool hitPrecedes(const Hit& a, const Hit& b) {
    if (a.fromLen != b.fromLen) return a.fromLen > b.fromLen;
    if (a.begin != b.begin) return a.begin < b.begin;
    if (*a.key != *b.key) return *a.key < *b.key;
    return *a.rawKey < *b.rawKey;
}

bool isAsciiWordCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

/// Drops every hit that overlaps a value as written in `text` (whole characters; whole words for
/// a value of all-ASCII text).
void spareValues(std::string_view text, const std::vector<Entry>& entries, const CharacterIndex& index,
                 std::vector<Hit>& hits) {
    std::vector<std::pair<std::size_t, std::size_t>> written;
    for (const Entry& entry : entries) {
        const bool ascii = isAscii(entry.value);
        for (std::size_t at = text.find(entry.value); at != std::string_view::npos;
             at = text.find(entry.value, at + 1)) {
            const std::size_t end = at + entry.value.size();
            if (!index.isBoundary(at) || !index.isBoundary(end)) continue;
            if (ascii && ((at > 0 && isAsciiWordCharacter(text[at - 1])) ||
                          (end < text.size() && isAsciiWordCharacter(text[end])))) {
                continue;
            }
            written.emplace_back(at, end);
        }
    }
    std::erase_if(hits, [&](const Hit& hit) {
        return std::any_of(written.begin(), written.end(),
                           [&](const auto& span) { return hit.begin < span.second && span.first < hit.end; });
    });
}

}  // namespace

UserDictionary::Map UserDictionary::parse(std::string_view editorText) {
    Map map;
    std::size_t start = 0;
    while (start < editorText.size()) {
        std::size_t lineEnd = editorText.find('\n', start);
        if (lineEnd == std::string_view::npos) lineEnd = editorText.size();
        const std::string line = BlankTrim::trim(editorText.substr(start, lineEnd - start));
        start = lineEnd + 1;
        if (line.empty() || line.front() == '#') continue;

        std::size_t separator = line.find("->");
        std::size_t separatorLength = 2;
        if (separator == std::string::npos) {
            separator = line.find('=');
            separatorLength = 1;
        }
        if (separator == std::string::npos) continue;

        std::string key = BlankTrim::trim(std::string_view(line).substr(0, separator));
        std::string value = BlankTrim::trim(std::string_view(line).substr(separator + separatorLength));
        if (key.empty() || value.empty()) continue;
        map[std::move(key)] = std::move(value);
    }
    return map;
}

std::string UserDictionary::editorText(const Map& map) {
    std::string text;
    for (const auto& [key, value] : map) {
        if (!text.empty()) text += '\n';
        text += key;
        text += " -> ";
        text += value;
    }
    return text;
}

namespace {

std::string rewrite(std::string_view text, const UserDictionary::Map& map, bool sparingValues) {
    if (map.empty() || text.empty()) return std::string(text);

    std::vector<Entry> entries;
    entries.reserve(map.size());
    for (const auto& [rawKey, rawValue] : map) {
        Entry entry{Text::trim(rawKey), Text::trim(rawValue), &rawKey, 0};
        if (entry.value.empty() || entry.key == entry.value) continue;
        const std::size_t length = Text::graphemeCount(entry.key);
        if (length < UserDictionary::kMinKeyLength) continue;
        entry.length = static_cast<std::ptrdiff_t>(length);
        entries.push_back(std::move(entry));
    }
    if (entries.empty()) return std::string(text);

    const CharacterIndex index(text);
    const std::string foldedText = Text::foldCase(text);
    std::vector<Hit> hits;
    for (const Entry& entry : entries) {
        if (isAscii(entry.key)) {
            asciiWordBoundaryHits(text, foldedText, entry, index, hits);
        } else {
            plainHits(entry, index, hits);
        }
    }
    if (sparingValues) spareValues(text, entries, index, hits);
    if (hits.empty()) return std::string(text);

    std::sort(hits.begin(), hits.end(), hitPrecedes);

    // Kept hits never overlap, so keyed by start the only candidate for an overlap with a new
    // hit is the last kept one that starts before the new one ends.
    std::map<std::size_t, const Hit*> kept;
    for (const Hit& hit : hits) {
        auto after = kept.lower_bound(hit.end);
        if (after != kept.begin()) {
            const Hit* previous = std::prev(after)->second;
            if (previous->end > hit.begin) continue;
        }
        kept.emplace(hit.begin, &hit);
    }

    // All matches were found in the text as given; splicing them in order of their starts
    // is the same as replacing from the end backwards, and values are never searched again.
    std::string result;
    result.reserve(text.size());
    std::size_t cursor = 0;
    for (const auto& [begin, hit] : kept) {
        result.append(text.substr(cursor, begin - cursor));
        result += *hit->to;
        cursor = hit->end;
    }
    result.append(text.substr(cursor));
    return result;
}

}  // namespace

std::string UserDictionary::apply(std::string_view text, const Map& map) { return rewrite(text, map, false); }

std::string UserDictionary::applyAgain(std::string_view text, const Map& map) { return rewrite(text, map, true); }

UserDictionary::VoiceEntryCheck UserDictionary::validateVoiceEntry(std::string_view from,
                                                                   std::string_view to) {
    if (Text::trim(to).empty()) return VoiceEntryCheck::emptyTo;
    const std::size_t length = Text::graphemeCount(Text::trim(from));
    if (length < kMinKeyLength) return VoiceEntryCheck::tooShort;
    if (length > kMaxVoiceKeyLength) return VoiceEntryCheck::tooLong;
    return VoiceEntryCheck::ok;
}

}  // namespace qor
