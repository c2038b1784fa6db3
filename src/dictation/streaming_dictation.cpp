#include "dictation/streaming_dictation.h"

#include "dictation/char_class.h"
#include "dictation/streaming_words.h"
#include "dictation/typing_sink.h"
#include "output/chinese_script.h"
#include "output/typography_guard.h"
#include "platform/text/text.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace qor {

namespace Text = platform::Text;

StreamingDictation::StreamingDictation(std::shared_ptr<TypingSink> sink,
                                       std::function<bool(const std::string&)> startsWithWakeWord,
                                       StreamingConfig config, std::string language,
                                       TextRules rules)
    : sink(std::move(sink)),
      startsWithWakeWord(std::move(startsWithWakeWord)),
      settings(config),
      languageCode(std::move(language)),
      rules(std::move(rules)) {}

namespace {


// The comparison form of a text whose code points all stand alone, read code point by code
// point; false (and `result` unusable) at the first one that does not.
bool normalizeSimple(std::string_view text, StreamingDictation::Normalized& result) {
    result.units.reserve(text.size());
    result.sourceIndices.reserve(text.size());
    return CharClass::forEachStandaloneScalar(text, result.sourceCount, [&](std::string_view scalar, int index) {
        result.units.emplace_back(scalar);
        result.sourceIndices.push_back(index);
    });
}

}  // namespace

int StreamingDictation::sharedWordEnd(const Normalized& a, const Normalized& b, int agree) {
    // Two hypotheses that agree letter by letter into a word ("Año" and "Ano") heard different
    // words there: only the words both end where they agree, broken alike, are agreed on. A
    // text's last unit ends a word, for a window may end there.
    int k = std::min({agree, a.count(), b.count()});
    // The same letters broken into other words ("réunion soir" / "réunions oir") are other words.
    for (int u = 1; u < k; ++u) {
        if (StreamingWords::startsWord(a, u) != StreamingWords::startsWord(b, u)) {
            k = u;
            break;
        }
    }
    while (k > 0 && !(StreamingWords::endsWord(a, k - 1) && StreamingWords::endsWord(b, k - 1))) --k;
    return k;
}

StreamingDictation::Normalized StreamingDictation::normalize(std::string_view text) {
    Normalized result;
    if (normalizeSimple(text, result)) return result;
    result = Normalized{};
    const std::vector<std::string> chars = CharClass::characters(text);
    result.sourceCount = static_cast<int>(chars.size());
    result.units.reserve(chars.size());
    result.sourceIndices.reserve(chars.size());
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (CharClass::isSeparator(chars[i])) continue;
        result.units.push_back(chars[i]);
        result.sourceIndices.push_back(static_cast<int>(i));
    }
    return result;
}

int StreamingDictation::originalCutIndex(const Normalized& normalized, int keptLength) {
    if (keptLength < 1) return 0;
    if (keptLength >= normalized.count()) return normalized.sourceCount;
    return normalized.sourceIndices[static_cast<std::size_t>(keptLength - 1)] + 1;
}

int StreamingDictation::normalizedAgreementLength(const Normalized& a, const Normalized& b) {
    const auto mismatch = std::mismatch(a.units.begin(), a.units.end(), b.units.begin(),
                                        b.units.end());
    return static_cast<int>(mismatch.first - a.units.begin());
}

bool StreamingDictation::isKeptPrefix(const Normalized& a, const Normalized& of) {
    return a.count() <= of.count() && std::equal(a.units.begin(), a.units.end(), of.units.begin());
}

std::string StreamingDictation::committablePrefix(std::string_view text, int holdbackWords) {
    if (text.empty() || holdbackWords <= 0) return std::string(text);
    const std::vector<std::string> chars = CharClass::characters(text);
    std::vector<std::size_t> wordStarts;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (CharClass::isWhitespace(chars[i])) continue;
        if (i == 0 || CharClass::isWhitespace(chars[i - 1])) wordStarts.push_back(i);
    }
    const auto n = static_cast<std::size_t>(holdbackWords);
    if (n >= wordStarts.size()) return {};
    return CharClass::prefix(text, wordStarts[wordStarts.size() - n]);
}

bool StreamingDictation::isDegenerateRepetition(std::string_view text, int minKeptLength,
                                                double uniqueRatioThreshold) {
    const Normalized n = normalize(text);
    const int u = n.count();
    if (u < minKeptLength || u < 5) return false;
    std::unordered_set<std::string> distinct;
    const int runs = u - 3;
    distinct.reserve(static_cast<std::size_t>(runs));
    for (int i = 0; i < runs; ++i) {
        std::string run;
        for (int j = 0; j < 4; ++j) run += n.units[static_cast<std::size_t>(i + j)];
        distinct.insert(std::move(run));
    }
    return static_cast<double>(distinct.size()) / runs < uniqueRatioThreshold;
}

std::string StreamingDictation::forOutput(const std::string& text) const {
    if (rules.forOutput) return rules.forOutput(text, languageCode);
    return ChineseScript::forOutput(text, languageCode);
}

namespace {

// The hyphens that join the parts of one word (an apostrophe may begin one: "'s morgens").
bool isJoiningMark(char32_t c) { return c == U'-' || c == 0x2010 || c == 0x2011; }

}  // namespace

std::string StreamingDictation::sanitizeIncrement(const std::string& increment) const {
    // Cuts land just after a unit, so an increment after held-back words starts with the blank
    // the committed text already ends with; typing it again would double the space.
    std::string text = increment;
    if (!committed.empty() && CharClass::isWhitespace(CharClass::last(committed))) {
        std::size_t drop = 0;
        const std::vector<std::string> chars = CharClass::characters(text);
        while (drop < chars.size() && CharClass::isWhitespace(chars[drop])) ++drop;
        // A word the passes heard as two ("Release Notes", "peut être") and later with its inner
        // mark ("Release-Notes"): the typed blank already set its first part apart, so its rest
        // goes on as a word of its own, not as "-Notes" after the blank.
        if (drop + 1 < chars.size() && isJoiningMark(CharClass::firstScalar(chars[drop]))) {
            const char32_t next = CharClass::firstScalar(chars[drop + 1]);
            if (platform::Text::isLetterOrDigit(next) && !(next >= U'0' && next <= U'9')) ++drop;
        }
        if (drop > 0) text = CharClass::charsFrom(text, static_cast<int>(drop));
    }
    if (rules.sanitizeIncrement) return rules.sanitizeIncrement(committed, text, languageCode);
    return TypographyGuard::sanitizeIncrement(typographyContext(committed), text, languageCode);
}

std::string_view StreamingDictation::typographyContext(std::string_view text) {
    // The clean-up reads the typed text's last character and its last mark before any trailing
    // blanks; the end from the last other character on tells both, at the cost of a few bytes
    // instead of the whole take.
    std::size_t end = text.size();
    while (end > 0) {
        std::size_t start = end - 1;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
        if (!joinsCleanly(text, start) || !joinsCleanly(text, end)) return text;
        const char32_t c = CharClass::firstScalar(text.substr(start, end - start));
        if (c == 0xFFFD || !CharClass::standsAloneScalar(c)) return text;
        if (!CharClass::isWhitespaceScalar(c)) return text.substr(start);
        end = start;
    }
    return text;
}

bool StreamingDictation::joinsCleanly(std::string_view text, std::size_t at) {
    if (at == 0 || at >= text.size()) return true;
    std::size_t before = at - 1;
    while (before > 0 && (static_cast<unsigned char>(text[before]) & 0xC0) == 0x80) --before;
    const std::size_t length = CharClass::scalarLength(static_cast<unsigned char>(text[at]));
    if (length == 0 || at + length > text.size()) return false;
    const char32_t previous = CharClass::firstScalar(text.substr(before, at - before));
    const char32_t next = CharClass::firstScalar(text.substr(at, length));
    if (previous == 0xFFFD || next == 0xFFFD) return false;
    if (CharClass::standsAloneScalar(previous) && CharClass::standsAloneScalar(next)) return true;
    // Other letters ("å", Cyrillic, Devanagari) may join the next code point into one character
    // (a vowel sign, a combining mark): the character boundaries around the cut tell, from a
    // few code points before it to a few after.
    constexpr std::size_t kAround = 24;
    std::size_t from = at > kAround ? at - kAround : 0;
    while (from > 0 && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80) --from;
    std::size_t to = std::min(text.size(), at + kAround);
    while (to < text.size() && (static_cast<unsigned char>(text[to]) & 0xC0) == 0x80) ++to;
    const std::vector<std::size_t> marks = CharClass::boundaries(text.substr(from, to - from));
    return std::binary_search(marks.begin(), marks.end(), at - from);
}

std::optional<StreamingDictation::Normalized> StreamingDictation::tailAfterCommitted(
    const std::string& text) const {
    if (committed.empty() || text.size() < committed.size() ||
        text.compare(0, committed.size(), committed) != 0 || !joinsCleanly(text, committed.size())) {
        return std::nullopt;
    }
    return normalize(std::string_view(text).substr(committed.size()));
}

void StreamingDictation::remember(const std::string& hypothesis, std::optional<Normalized> tail) {
    // Three hypotheses before the previous one reach back past two passes in a row that left a
    // word out.
    constexpr std::size_t kEarlierKept = 3;
    if (!previous || *previous != hypothesis) {
        // The room of the hypothesis that drops out of `earlier` takes the new one, so a pass
        // asks the allocator for no room as long as the take.
        std::string room;
        if (previous) {
            earlier.push_back(std::move(*previous));
            if (earlier.size() > kEarlierKept) {
                room = std::move(earlier.front());
                earlier.pop_front();
            }
        }
        room.assign(hypothesis);
        previous = std::move(room);
    }
    if (!tail) tail = tailAfterCommitted(hypothesis);
    previousTail.reset();
    if (tail) previousTail = PreviousTail{committedVersion, std::move(*tail)};
}

std::string StreamingDictation::beforeLeftOutWords(const std::string& tail) {
    const auto leadsOn = [this](const std::string& text) {
        return text.size() > committed.size() && text.compare(0, committed.size(), committed) == 0 &&
               joinsCleanly(text, committed.size());
    };
    if (leftOutWitness && !leadsOn(*leftOutWitness)) leftOutWitness.reset();
    const Normalized later = normalize(tail);
    if (later.count() == 0) return tail;
    std::optional<int> cut;
    // Nothing typed yet: the first commit skips the hold-back, so a word the passes before it
    // heard last and then replaced is not typed past.
    const auto lastWord = committed.empty() ? StreamingWords::EarlierLastWord::leftOutWhenReplaced
                                            : StreamingWords::EarlierLastWord::heardDifferently;
    const auto check = [&](const std::string& hypothesis) {
        if (!leadsOn(hypothesis)) return false;
        const Normalized heard = normalize(std::string_view(hypothesis).substr(committed.size()));
        const std::optional<int> at = StreamingWords::leftOutStretch(later, heard, lastWord);
        if (!at) return false;
        if (!cut || *at < *cut) cut = at;
        return true;
    };
    if (leftOutWitness) check(*leftOutWitness);
    for (const std::string& hypothesis : earlier) {
        if (check(hypothesis)) leftOutWitness = hypothesis;
    }
    if (!cut) return tail;
    return CharClass::prefix(tail, static_cast<std::size_t>(*cut));
}

void StreamingDictation::reshapeCommitted() {
    const Normalized n = normalize(committed);
    shape.units = n.count();
    const auto lastUnit = n.count() == 0 ? 0 : static_cast<std::size_t>(n.sourceIndices.back() + 1);
    shape.lastUnitEnd = n.count() == 0 ? 0 : CharClass::prefix(committed, lastUnit).size();
    shape.endsWithWhitespace = CharClass::isWhitespace(CharClass::last(committed));
}

void StreamingDictation::append(const std::string& increment) {
    const std::size_t before = committed.size();
    committed += increment;
    typedCount += static_cast<int>(CharClass::count(increment));
    ++committedVersion;
    if (joinsCleanly(committed, before)) {
        const Normalized n = normalize(increment);
        shape.units += n.count();
        if (n.count() > 0) {
            const auto lastUnit = static_cast<std::size_t>(n.sourceIndices.back() + 1);
            shape.lastUnitEnd = before + CharClass::prefix(increment, lastUnit).size();
        }
        if (!increment.empty()) {
            shape.endsWithWhitespace = CharClass::isWhitespace(CharClass::last(increment));
        }
    } else {
        reshapeCommitted();
    }
    if (sink) sink->typeText(increment);
}

void StreamingDictation::commit(const std::string& increment) {
    append(increment);
    if (previous) remember(*previous);
}

void StreamingDictation::replaceCommitted(std::string text) {
    committed = std::move(text);
    ++committedVersion;
    reshapeCommitted();
    if (previous) remember(*previous);
}

std::optional<std::string> StreamingDictation::onHypothesisAfterCommitted(const std::string& h,
                                                                         Normalized tail) {
    // Both hypotheses begin with the typed text, so they agree on all of it: only what follows
    // it is compared and cut, and the cost of a pass does not grow with the take. Every step
    // gives what the whole-text steps below give.
    const std::string_view hTail = std::string_view(h).substr(committed.size());
    const int agreeTail =
        sharedWordEnd(previousTail->units, tail, normalizedAgreementLength(previousTail->units, tail));
    if (agreeTail == 0) {
        lastAgreed = committed.substr(0, shape.lastUnitEnd);
        remember(h, std::move(tail));
        return std::nullopt;
    }
    const auto agreedEnd = tail.sourceIndices[static_cast<std::size_t>(agreeTail - 1)] + 1;
    const std::string agreedTail = CharClass::prefix(hTail, static_cast<std::size_t>(agreedEnd));
    if (!lastAgreed) lastAgreed.emplace();
    lastAgreed->assign(committed).append(agreedTail);

    std::string candidateTail = agreedTail;
    if (settings.holdbackWords > 0) {
        // The hold-back cut lies before the holdbackWords-th last word start; one inside or at
        // the end of the typed text leaves nothing new.
        const std::vector<std::size_t> marks = CharClass::boundaries(agreedTail);
        std::vector<std::size_t> wordStarts;  // byte offsets
        bool afterBlank = shape.endsWithWhitespace;
        for (std::size_t i = 0; i + 1 < marks.size(); ++i) {
            const std::string_view character =
                std::string_view(agreedTail).substr(marks[i], marks[i + 1] - marks[i]);
            const bool blank = CharClass::isWhitespace(character);
            if (!blank && afterBlank) wordStarts.push_back(marks[i]);
            afterBlank = blank;
        }
        const auto n = static_cast<std::size_t>(settings.holdbackWords);
        if (wordStarts.size() < n || wordStarts[wordStarts.size() - n] == 0) {
            remember(h, std::move(tail));
            return std::nullopt;
        }
        candidateTail = agreedTail.substr(0, wordStarts[wordStarts.size() - n]);
    }
    candidateTail = beforeUnfinishedPhrase(candidateTail, hTail.substr(candidateTail.size()));
    candidateTail = beforeUnfinishedKey(beforeLeftOutWords(candidateTail));
    if (normalize(candidateTail).count() == 0) {
        remember(h, std::move(tail));
        return std::nullopt;
    }

    const std::string increment = sanitizeIncrement(committed.substr(shape.lastUnitEnd) + candidateTail);
    if (increment.empty() || (commitGate && !commitGate(committed, increment))) {
        remember(h, std::move(tail));
        return std::nullopt;
    }
    append(increment);
    committedFrom = lastAgreed;
    remember(h);
    return increment;
}

std::optional<std::string> StreamingDictation::onHypothesis(const std::string& hypothesis) {
    // Only a rule of its own or a language that changes script rewrites the hypothesis; the
    // others read it where it is instead of a copy of the whole take, unless it is one of this
    // session's own texts, which the pass changes.
    const bool ownText = &hypothesis == &committed || (previous && &hypothesis == &*previous) ||
                         (lastAgreed && &hypothesis == &*lastAgreed) ||
                         (committedFrom && &hypothesis == &*committedFrom);
    std::optional<std::string> rewritten;
    if (rules.forOutput || ChineseScript::changesScript(languageCode) || ownText) rewritten = forOutput(hypothesis);
    const std::string& h = rewritten ? *rewritten : hypothesis;

    // A take that starts with a command prefix types nothing while streaming.
    if (committed.empty() && startsWithWakeWord && startsWithWakeWord(h)) {
        remember(h);
        return std::nullopt;
    }
    if (!previous) {
        remember(h);
        return std::nullopt;
    }
    if (shape.units > 0 && previousTail && previousTail->version == committedVersion) {
        if (std::optional<Normalized> tail = tailAfterCommitted(h)) {
            return onHypothesisAfterCommitted(h, std::move(*tail));
        }
    }

    const Normalized nh = normalize(h);
    const Normalized np = normalize(*previous);
    const int agree = sharedWordEnd(np, nh, normalizedAgreementLength(np, nh));
    if (agree < 1) {
        remember(h);
        return std::nullopt;
    }
    // The agreed text stops at its last agreed unit even when the whole hypothesis agrees: a mark
    // after it may only be where the window ended ("moved." of "moved before"), so it waits for
    // the next pass or the final to confirm it.
    const auto agreedEnd =
        static_cast<std::size_t>(nh.sourceIndices[static_cast<std::size_t>(agree - 1)] + 1);
    const std::string agreed = CharClass::prefix(h, agreedEnd);
    lastAgreed = agreed;

    // The first commit of a take does not wait for two more words once enough units agree.
    const bool firstCommitWhole =
        committed.empty() && settings.warmupEnabled && agree >= settings.warmupMinCommitChars;
    const std::string candidate =
        firstCommitWhole ? agreed : committablePrefix(agreed, settings.holdbackWords);

    const Normalized nc = normalize(committed);
    const Normalized ncand = normalize(candidate);
    if (candidate.empty() || nc.count() >= ncand.count() || !StreamingWords::beginsWithWords(nc, ncand)) {
        remember(h);
        return std::nullopt;
    }

    const std::string raw = beforeUnfinishedKey(beforeLeftOutWords(beforeUnfinishedPhrase(
        CharClass::charsFrom(candidate, originalCutIndex(ncand, nc.count())), std::string_view(h).substr(candidate.size()))));
    const std::string increment = normalize(raw).count() == 0 ? std::string() : sanitizeIncrement(raw);
    if (increment.empty()) {
        remember(h);
        return std::nullopt;
    }
    if (commitGate && !commitGate(committed, increment)) {
        remember(h);
        return std::nullopt;
    }
    append(increment);
    committedFrom = lastAgreed;
    remember(h);
    return increment;
}

void StreamingDictation::windowMissedSeam(const std::string& window) {
    if (!lastAgreed) return;
    const Normalized la = normalize(*lastAgreed);
    const Normalized nc = normalize(committed);
    if (nc.count() >= la.count() || !StreamingWords::beginsWithWords(nc, la)) return;
    const Normalized held = normalize(CharClass::charsFrom(*lastAgreed, originalCutIndex(la, nc.count())));
    const Normalized heard = normalize(window);
    if (held.count() == 0) return;
    // The held words may begin and end inside a word ("G" typed of "Geschwindigkeits", "mel" held
    // of "melde"): their letters in a row are what the window must hear.
    if (!matchPositions(held.units, 0, held.count(), heard.units).empty()) return;
    lastAgreed.reset();
}

std::string StreamingDictation::flushHoldback() {
    if (!lastAgreed || lastAgreed->empty()) return {};
    const Normalized la = normalize(*lastAgreed);
    const Normalized nc = normalize(committed);
    const bool enoughToStart = nc.count() > 0 || la.count() >= settings.warmupMinCommitChars;
    if (!enoughToStart || nc.count() >= la.count() || !StreamingWords::beginsWithWords(nc, la)) return {};

    // Nothing is heard after the pause yet: letters spelled one by one the agreed words end with
    // may go on after it ("u s b a p" of "USB API"), and typed in part they become no later
    // text's words. A number or an address said before a pause is typed: it is whole as often.
    const std::string raw = beforeUnfinishedKey(beforeLeftOutWords(
        beforeUnfinishedPhrase(CharClass::charsFrom(*lastAgreed, originalCutIndex(la, nc.count())), {}, true)));
    if (normalize(raw).count() == 0) return {};
    const std::string increment = sanitizeIncrement(raw);
    if (increment.empty()) return {};
    if (commitGate && !commitGate(committed, increment)) return {};
    commit(increment);
    return increment;
}

}  // namespace qor
