#include "output/typography_guard.h"

#include "output/character_boundaries.h"
#include "output/chinese_script.h"
#include "platform/text/text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <vector>

namespace qor {

namespace {

namespace Text = platform::Text;

enum class Kind { whitespace, punctuation, word };

/// One user-perceived character and its class (taken from its first code point). `text` views
/// the string being cleaned (or a literal), which outlives every step.
struct Character {
    std::string_view text;
    Kind kind = Kind::word;
    bool opening = false;  // an opening bracket or quotation mark, "¿" or "¡"

    bool isWhitespace() const { return kind == Kind::whitespace; }
    bool isPunctuation() const { return kind == Kind::punctuation; }
    bool isWord() const { return kind == Kind::word; }
    bool isFullStop() const { return text == "."; }
    bool isEllipsis() const { return text == "…"; }
};

using Characters = std::vector<Character>;

char32_t firstCodePoint(std::string_view cluster) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(cluster.data());
    int32_t offset = 0;
    UChar32 c = 0;
    U8_NEXT(bytes, offset, static_cast<int32_t>(cluster.size()), c);
    return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}

bool isOpeningMark(char32_t c) {
    if (c == U'¿' || c == U'¡') return true;
    const int8_t type = u_charType(static_cast<UChar32>(c));
    return type == U_START_PUNCTUATION || type == U_INITIAL_PUNCTUATION;
}

Character classify(std::string_view cluster) {
    Character character;
    const char32_t c = firstCodePoint(cluster);
    character.text = cluster;
    if (Text::isWhitespace(c)) {
        character.kind = Kind::whitespace;
    } else if (Text::isPunctuation(c)) {
        character.kind = Kind::punctuation;
        character.opening = isOpeningMark(c);
    }
    return character;
}

Characters characters(std::string_view text) {
    const std::vector<std::size_t> marks = CharacterBoundaries::of(text);
    Characters out;
    out.reserve(marks.size() - 1);
    for (std::size_t i = 0; i + 1 < marks.size(); ++i) {
        out.push_back(classify(text.substr(marks[i], marks[i + 1] - marks[i])));
    }
    return out;
}

std::string join(const Characters& characters) {
    std::size_t size = 0;
    for (const Character& c : characters) size += c.text.size();
    std::string out;
    out.reserve(size);
    for (const Character& c : characters) out += c.text;
    return out;
}

/// The last character of `text` without clustering the whole (possibly long) typed text: a
/// short tail is enough to hold the last cluster.
std::optional<Character> lastCharacter(std::string_view text) {
    if (text.empty()) return std::nullopt;
    constexpr std::size_t kTailBytes = 256;
    std::size_t start = text.size() > kTailBytes ? text.size() - kTailBytes : 0;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    const std::string_view tail = text.substr(start);
    const std::vector<std::size_t> marks = CharacterBoundaries::of(tail);
    if (marks.size() < 2) return std::nullopt;
    const std::size_t last = marks[marks.size() - 2];
    return classify(tail.substr(last));
}

/// Marks repeated at a seam or in a row collapse to one; see the rules per mark below.
Characters dedupeRepeatedPunct(const Characters& in, const std::optional<std::string>& seedPunct) {
    Characters out;
    out.reserve(in.size());
    // A view into `in` or `seedPunct`, which outlive the walk; empty when there is no last mark
    // (a mark is never empty).
    std::string_view lastMark = seedPunct ? std::string_view(*seedPunct) : std::string_view();
    bool lastMarkOpens = false;  // an opening straight quote is not a repeat of a closing one
    bool atSeam = seedPunct.has_value();  // left as soon as anything but whitespace is written

    std::size_t i = 0;
    while (i < in.size()) {
        const Character& c = in[i];
        if (c.isWhitespace()) {
            // Marks separated only by whitespace still count as repeated.
            out.push_back(c);
            ++i;
            continue;
        }
        if (c.isWord()) {
            out.push_back(c);
            lastMark = {};
            atSeam = false;
            ++i;
            continue;
        }
        if (c.isFullStop()) {
            std::size_t runEnd = i;
            while (runEnd < in.size() && in[runEnd].isFullStop()) ++runEnd;
            const std::size_t run = runEnd - i;
            if (run >= 3) {
                // Three or more full stops are an ellipsis: dropped only right after a prefix
                // that already ended in one or in a full stop.
                const bool repeatsSeam = atSeam && (lastMark == "…" || lastMark == ".");
                if (!repeatsSeam) {
                    out.insert(out.end(), in.begin() + static_cast<std::ptrdiff_t>(i),
                               in.begin() + static_cast<std::ptrdiff_t>(runEnd));
                    lastMark = {};
                    atSeam = false;
                }
            } else if (lastMark != ".") {
                out.push_back(c);  // ".." becomes "."
                lastMark = c.text;
                atSeam = false;
            }
            i = runEnd;
            continue;
        }
        if (c.isEllipsis()) {
            if (!(atSeam && (lastMark == "…" || lastMark == "."))) {
                out.push_back(c);
                lastMark = c.text;
                atSeam = false;
            }
            ++i;
            continue;
        }
        if (lastMark != c.text || lastMarkOpens != c.opening) {
            out.push_back(c);
            lastMark = c.text;
            lastMarkOpens = c.opening;
            atSeam = false;
        }
        ++i;
    }
    return out;
}

/// Copies `in`, handing every run of whitespace [i, runEnd) to `onRun`, which appends what
/// the run becomes.
template <typename OnRun>
Characters rewriteWhitespaceRuns(const Characters& in, OnRun&& onRun) {
    Characters out;
    out.reserve(in.size());
    std::size_t i = 0;
    while (i < in.size()) {
        if (!in[i].isWhitespace()) {
            out.push_back(in[i]);
            ++i;
            continue;
        }
        std::size_t runEnd = i;
        while (runEnd < in.size() && in[runEnd].isWhitespace()) ++runEnd;
        onRun(out, i, runEnd);
        i = runEnd;
    }
    return out;
}

/// Drops a run of whitespace between a word and a following mark. The run stays before "…",
/// before three or more full stops, before an opening mark (a blank before "(" or "“"
/// separates words, it is not a stray gap before a comma), and before a mark a word goes on
/// from ("%15" of Turkish "yıl %15", "#3").
Characters removeSpaceBeforePunct(const Characters& in, const std::optional<Character>& precedingChar) {
    return rewriteWhitespaceRuns(in, [&](Characters& out, std::size_t i, std::size_t runEnd) {
        const Character* before = !out.empty() ? &out.back() : (precedingChar ? &*precedingChar : nullptr);
        const Character* after = runEnd < in.size() ? &in[runEnd] : nullptr;
        const bool beginsWord = runEnd + 1 < in.size() && in[runEnd + 1].isWord();
        bool drop = before && before->isWord() && after && after->isPunctuation() &&
                    !after->isEllipsis() && !after->opening && !beginsWord;
        if (drop && after->isFullStop()) {
            std::size_t stops = runEnd;
            while (stops < in.size() && in[stops].isFullStop()) ++stops;
            drop = stops - runEnd < 3;
        }
        if (!drop) {
            out.insert(out.end(), in.begin() + static_cast<std::ptrdiff_t>(i),
                       in.begin() + static_cast<std::ptrdiff_t>(runEnd));
        }
    });
}

/// Two or more whitespace characters in a row become one blank; a single one (even a line
/// break or a tab) stays as it is.
Characters collapseSpaces(const Characters& in) {
    return rewriteWhitespaceRuns(in, [&](Characters& out, std::size_t i, std::size_t runEnd) {
        if (runEnd - i == 1) {
            out.push_back(in[i]);
        } else {
            out.push_back(Character{" ", Kind::whitespace, false});
        }
    });
}

/// A straight quotation mark or apostrophe does not say whether it opens or closes. It opens a
/// quotation when a blank or the start of the text comes before it and a word follows it
/// ('He said "hi"', "'90s"); it then keeps its blank and is not a repeat of a closing one.
void markOpeningStraightQuotes(Characters& characters,
                               const std::optional<Character>& precedingChar) {
    for (std::size_t i = 0; i < characters.size(); ++i) {
        Character& c = characters[i];
        if (c.text != "\"" && c.text != "'") continue;
        const Character* before =
            i > 0 ? &characters[i - 1] : (precedingChar ? &*precedingChar : nullptr);
        const bool afterBlank = !before || before->isWhitespace();
        const bool beforeWord = i + 1 < characters.size() && characters[i + 1].isWord();
        c.opening = afterBlank && beforeWord;
    }
}

struct CoreOptions {
    std::optional<Character> precedingChar;
    std::optional<std::string> seedPunct;
    bool atStart = false;
    bool atEnd = false;
    TypographyGuard::Profile profile;
};

Characters sanitizeCore(Characters characters, const CoreOptions& options) {
    markOpeningStraightQuotes(characters, options.precedingChar);
    if (options.atStart) {
        // Stray marks and blanks at the start go; an opening mark begins real text and stays,
        // but only when real text follows it: marks and whitespace alone are nothing to type.
        const bool hasWord = std::any_of(characters.begin(), characters.end(),
                                         [](const Character& c) { return c.isWord(); });
        std::size_t first = 0;
        while (first < characters.size() && !characters[first].isWord() &&
               !(hasWord && characters[first].opening)) {
            ++first;
        }
        characters.erase(characters.begin(), characters.begin() + static_cast<std::ptrdiff_t>(first));
    }
    characters = dedupeRepeatedPunct(characters, options.seedPunct);
    if (options.profile.dropsSpaceBeforePunct) {
        characters = removeSpaceBeforePunct(characters, options.precedingChar);
    }
    if (options.profile.collapsesSpaces) characters = collapseSpaces(characters);
    if (options.precedingChar && options.precedingChar->isWhitespace()) {
        std::size_t first = 0;
        while (first < characters.size() && characters[first].isWhitespace()) ++first;
        characters.erase(characters.begin(), characters.begin() + static_cast<std::ptrdiff_t>(first));
    }
    if (options.atEnd) {
        while (!characters.empty() && characters.back().isWhitespace()) characters.pop_back();
    }
    return characters;
}

}  // namespace

TypographyGuard::Profile TypographyGuard::profile(std::string_view language) {
    if (language == "fr") return Profile{false, true};
    if (language == "th") return Profile{false, false};
    return Profile{};
}

std::optional<std::string> TypographyGuard::trailingPunct(std::string_view text) {
    // Whitespace code points are whitespace characters too (a cluster begins with its first
    // code point), so the trailing run can be skipped code point by code point.
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    int32_t end = static_cast<int32_t>(text.size());
    while (end > 0) {
        int32_t previous = end;
        UChar32 c = 0;
        U8_PREV(bytes, 0, previous, c);
        if (c < 0 || !Text::isWhitespace(static_cast<char32_t>(c))) break;
        end = previous;
    }
    std::optional<Character> last = lastCharacter(text.substr(0, static_cast<std::size_t>(end)));
    if (!last || !last->isPunctuation()) return std::nullopt;
    return std::string(last->text);
}

std::string TypographyGuard::sanitize(std::string_view text, std::string_view language) {
    CoreOptions options;
    options.atStart = true;
    options.atEnd = true;
    options.profile = profile(language);
    const std::string converted = ChineseScript::forOutput(text, language);
    return join(sanitizeCore(characters(converted), options));
}

std::string TypographyGuard::sanitizeIncrement(std::string_view prefix, std::string_view increment,
                                               std::string_view language) {
    CoreOptions options;
    options.precedingChar = lastCharacter(prefix);
    options.seedPunct = trailingPunct(prefix);
    options.atStart = prefix.empty();
    options.atEnd = false;  // more text may follow, so the piece keeps its trailing whitespace
    options.profile = profile(language);
    const std::string converted = ChineseScript::forOutput(increment, language);
    return join(sanitizeCore(characters(converted), options));
}

}  // namespace qor
