/*
 * Turns the committed text into the prefix a recogniser's decoder starts from, and joins what the
 * recogniser returns back to that text. forcedPrefix cuts the committed text where the window
 * starts, limits its length and lets shape finish its end by style. The resulting Prefix goes to
 * merge together with the same committed text: its boundary and held-back character tell merge how
 * the two sides meet. reconstructWindowHypothesis instead joins prefix and continuation into the
 * text of the window alone. Nothing is kept between calls. Positions here are characters, while
 * the kept counts are normalised units, so the two must not be mixed.
 */
#include "dictation/streaming_prefix_mode.h"

#include "dictation/char_class.h"
#include "dictation/streaming_dictation.h"
#include "platform/text/text.h"

#include <algorithm>

namespace qor {

namespace Text = platform::Text;

namespace StreamingPrefixMode {

namespace {

std::string join(const std::vector<std::string>& chars, std::size_t from = 0) {
    std::string out;
    for (std::size_t i = from; i < chars.size(); ++i) out += chars[i];
    return out;
}

std::string dropLeadingWhitespace(const std::string& text) {
    const std::vector<std::string> chars = CharClass::characters(text);
    std::size_t i = 0;
    while (i < chars.size() && CharClass::isWhitespace(chars[i])) ++i;
    return i == 0 ? text : join(chars, i);
}

bool startsWithWhitespace(const std::string& text) {
    return !text.empty() && CharClass::isWhitespace(CharClass::first(text));
}

bool endsWithWhitespace(const std::string& text) {
    return !text.empty() && CharClass::isWhitespace(CharClass::last(text));
}

}  // namespace

// The match is exact, case included. These strings must stay the ones rawValue returns, or a style
// written out would not read back.
std::optional<Style> styleFromRaw(std::string_view raw) {
    if (raw == "wordBoundary") return Style::wordBoundary;
    if (raw == "trailingSpace") return Style::trailingSpace;
    if (raw == "midWord") return Style::midWord;
    return std::nullopt;
}

std::string_view rawValue(Style style) {
    switch (style) {
        case Style::wordBoundary: return "wordBoundary";
        case Style::trailingSpace: return "trailingSpace";
        case Style::midWord: return "midWord";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "wordBoundary";
}

std::string Anomaly::description() const {
    // The table's order is the order of the output: bits 5 (1 and 4) give "빈이어쓰기+반복". A new bit
    // needs a row here, or description leaves it out.
    static constexpr std::pair<unsigned, const char*> kMembers[] = {
        {emptyContinuation, "빈이어쓰기"},
        {prefixReoutput, "접두재출력"},
        {repetition, "반복"},
        {noBoundary, "경계무공백"},
    };
    std::string out;
    for (const auto& [member, text] : kMembers) {
        if (!contains(member)) continue;
        if (!out.empty()) out += "+";
        out += text;
    }
    return out.empty() ? "-" : out;
}

// In "ab cd", position 4 goes back to 3, position 2 (the blank) goes on to 3, and position 5, the
// end, gives 3 too. With only whitespace from the position on, the result is the size, so callers
// must accept an index one past the last character.
int wordStartIndex(const std::vector<std::string>& chars, int at) {
    const int count = static_cast<int>(chars.size());
    const int i = std::clamp(at, 0, count);
    if (i < count && CharClass::isWhitespace(chars[static_cast<std::size_t>(i)])) {
        int j = i;
        while (j < count && CharClass::isWhitespace(chars[static_cast<std::size_t>(j)])) ++j;
        return j;
    }
    for (int j = i - 1; j >= 0; --j) {
        if (CharClass::isWhitespace(chars[static_cast<std::size_t>(j)])) return j + 1;
    }
    return 0;
}

// Meant for text cut at an arbitrary character: "uick brown" becomes "brown". The first word goes
// even if it happens to be whole, since nothing here tells the difference. A single long word
// without a blank stays, cut or not.
std::vector<std::string> snapToWordStart(const std::vector<std::string>& chars) {
    const auto firstSpace = std::find_if(chars.begin(), chars.end(), [](const std::string& c) {
        return CharClass::isWhitespace(c);
    });
    if (firstSpace == chars.end()) return chars;
    const auto wordStart = std::find_if(firstSpace, chars.end(), [](const std::string& c) {
        return !CharClass::isWhitespace(c);
    });
    if (wordStart == chars.end()) return chars;
    return std::vector<std::string>(wordStart, chars.end());
}

std::optional<Prefix> forcedPrefix(const std::string& committed,
                                   std::optional<int> keptAtWindowStart, int maxChars,
                                   Style style) {
    if (!keptAtWindowStart || committed.empty()) return std::nullopt;
    const StreamingDictation::Normalized nc = StreamingDictation::normalize(committed);
    if (nc.count() == 0) return std::nullopt;
    // The kept count is in units, so it is clamped to the units there are and then mapped to a
    // character position in the committed text.
    const int cut = StreamingDictation::originalCutIndex(
        nc, std::min(nc.count(), std::max(*keptAtWindowStart, 0)));
    const std::vector<std::string> chars = CharClass::characters(committed);
    if (cut >= static_cast<int>(chars.size())) return std::nullopt;

    // The prefix begins at the start of the word the window's start falls in.
    const int start = wordStartIndex(chars, cut);
    // When only blanks follow the cut, start equals the size and this is empty; the length check
    // below then gives nullopt.
    std::vector<std::string> s(chars.begin() + start, chars.end());
    const bool truncated = static_cast<int>(s.size()) > std::max(maxChars, 0);
    // With a maximum of 10, "the quick brown" is first cut to "uick brown", then snapped to
    // "brown". A maximum of zero or less leaves nothing, which ends in nullopt.
    if (truncated) {
        s = snapToWordStart(std::vector<std::string>(s.end() - std::max(maxChars, 0), s.end()));
    }
    const std::string text = Text::trim(join(s));
    if (CharClass::count(text) <= 3) return std::nullopt;
    // A typed text that ends with a blank ends with a whole word: the prefix is sent with that
    // blank, or the decoder takes its last word for unfinished and completes it ("quick" +
    // "ly" after a typed "quick ").
    if (endsWithWhitespace(committed) && style != Style::trailingSpace) {
        // Trimming took the blank off, so one space goes back on, whatever whitespace ended the
        // committed text. No boundary is set because the committed text has its own blank, and
        // midWord holds nothing back here.
        return Prefix{text + " ", truncated, {}, {}};
    }
    return shape(text, truncated, style);
}

Prefix shape(const std::string& text, bool truncated, Style style) {
    Prefix prefix{text, truncated, {}, {}};
    switch (style) {
        case Style::wordBoundary:
            return prefix;
        case Style::trailingSpace:
            prefix.text.push_back(' ');
            // The decoder sees this blank but the committed text lacks it, so merge has to add it.
            prefix.boundary.assign(1, ' ');
            return prefix;
        case Style::midWord: {
            const std::vector<std::string> chars = CharClass::characters(text);
            const int count = static_cast<int>(chars.size());
            if (count <= 4) return prefix;
            // "say hello" has 9 characters and its last word starts at 4, so the length is 5: the
            // prefix becomes "say hell" with "o" held back. A last word of one letter is left
            // alone, since taking it off would remove the whole word.
            const int lastWord = count - wordStartIndex(chars, count - 1);
            if (lastWord <= 1) return prefix;
            prefix.heldBackTail = chars.back();
            prefix.text = join(std::vector<std::string>(chars.begin(), chars.end() - 1));
            return prefix;
        }
    }
    return prefix;
}

Merge merge(const std::string& committed, const std::string& continuation, const Prefix& prefix) {
    const int continuationUnits = StreamingDictation::normalize(continuation).count();
    const bool repetition = StreamingDictation::isDegenerateRepetition(continuation, 120, 0.25);
    // A prefix cut inside its last word makes the recogniser begin with the held-back character,
    // which the committed text already ends with.
    const bool resumesHeldBack = !prefix.heldBackTail.empty() &&
                                 continuation.rfind(prefix.heldBackTail, 0) == 0;
    // After "say hello" with "o" held back, "o there" becomes " there"; otherwise the "o" would be
    // doubled.
    const std::string resumed =
        resumesHeldBack ? continuation.substr(prefix.heldBackTail.size()) : continuation;
    // A recogniser that re-outputs the end of the prefix loses that repetition here.
    std::string stripped = StreamingDictation::stripLeadingOverlap(resumed, committed, 200);
    const int strippedUnits = StreamingDictation::normalize(stripped).count();

    Merge result;
    // Counted on the continuation as received, so one that only repeats the prefix is not reported
    // as empty.
    if (continuationUnits == 0) result.anomaly.bits |= Anomaly::emptyContinuation;
    // Six lost units are reported, five are not. A held-back character removed above counts among
    // them.
    if (continuationUnits - strippedUnits > 5) result.anomaly.bits |= Anomaly::prefixReoutput;
    if (repetition) result.anomaly.bits |= Anomaly::repetition;

    const bool committedEndsWithSpace = endsWithWhitespace(committed);
    if (committedEndsWithSpace) stripped = dropLeadingWhitespace(stripped);

    std::string separator = prefix.boundary;
    if (stripped.empty() || startsWithWhitespace(stripped) || committed.empty() ||
        committedEndsWithSpace) {
        // A blank on either side already separates the words, and with nothing to append a
        // separator would leave a stray blank at the end.
        separator.clear();
    }
    // Reported, not mended: the caller logs a continuation glued onto the last word.
    if (separator.empty() && !committed.empty() && !stripped.empty() &&
        CharClass::isLetterOrDigit(CharClass::last(committed)) &&
        CharClass::isLetterOrDigit(CharClass::first(stripped))) {
        result.anomaly.bits |= Anomaly::noBoundary;
    }

    result.seamKeptInWindow = StreamingDictation::normalize(prefix.text).count() +
                              StreamingDictation::normalize(prefix.heldBackTail).count();
    // With 7 units in the prefix, 1 held back and 5 new ones, the seam is 8 and this is 13. A
    // truncated prefix lacks the front of the window's text, so its sum would be too small and 0
    // is given instead.
    result.windowKept =
        (prefix.truncated || strippedUnits == 0) ? 0 : result.seamKeptInWindow + strippedUnits;
    result.appended = separator + stripped;
    // The committed text is only ever extended, never rewritten.
    result.full = committed + result.appended;
    return result;
}

std::string reconstructWindowHypothesis(const Prefix& prefix, const std::string& continuation) {
    // The continuation of a held-back prefix starts with the held-back character itself.
    if (!prefix.heldBackTail.empty()) return prefix.text + continuation;
    // A decoder that said the prefix's last words again would have them twice in the window,
    // where the seam search takes them for words said twice.
    return reconstructWindowHypothesis(prefix.text,
                                       StreamingDictation::stripLeadingOverlap(continuation, prefix.text, 200));
}

std::string reconstructWindowHypothesis(const std::string& prefix,
                                        const std::string& continuation) {
    // With one side empty the other is returned as it is, without an added blank.
    if (prefix.empty()) return continuation;
    if (continuation.empty()) return prefix;
    if (startsWithWhitespace(continuation) || endsWithWhitespace(prefix)) {
        return prefix + continuation;
    }
    return prefix + " " + continuation;
}

}  // namespace StreamingPrefixMode

}  // namespace qor
