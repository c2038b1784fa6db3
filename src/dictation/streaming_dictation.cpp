#include "dictation/streaming_dictation.h"

#include "dictation/char_class.h"
#include "dictation/typing_sink.h"
#include "output/chinese_script.h"
#include "output/typography_guard.h"
#include "platform/text/text.h"

#include <algorithm>
#include <unordered_set>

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

StreamingDictation::Normalized StreamingDictation::normalize(std::string_view text) {
    Normalized result;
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

std::string StreamingDictation::sanitizeIncrement(const std::string& increment) const {
    // Cuts land just after a unit, so an increment after held-back words starts with the blank
    // the committed text already ends with; typing it again would double the space.
    std::string text = increment;
    if (!committed.empty() && CharClass::isWhitespace(CharClass::last(committed))) {
        std::size_t drop = 0;
        const std::vector<std::string> chars = CharClass::characters(text);
        while (drop < chars.size() && CharClass::isWhitespace(chars[drop])) ++drop;
        if (drop > 0) text = CharClass::charsFrom(text, static_cast<int>(drop));
    }
    if (rules.sanitizeIncrement) return rules.sanitizeIncrement(committed, text, languageCode);
    return TypographyGuard::sanitizeIncrement(committed, text, languageCode);
}

void StreamingDictation::commit(const std::string& increment) {
    committed += increment;
    typedCount += static_cast<int>(CharClass::count(increment));
    if (sink) sink->typeText(increment);
}

std::optional<std::string> StreamingDictation::onHypothesis(const std::string& hypothesis) {
    const std::string h = forOutput(hypothesis);

    // A take that starts with a command prefix types nothing while streaming.
    if (committed.empty() && startsWithWakeWord && startsWithWakeWord(h)) {
        remember(h);
        return std::nullopt;
    }
    if (!previous) {
        remember(h);
        return std::nullopt;
    }

    const Normalized nh = normalize(h);
    const int agree = normalizedAgreementLength(normalize(*previous), nh);
    if (agree < 1) {
        remember(h);
        return std::nullopt;
    }
    // The agreed text stops at its last agreed unit even when the whole hypothesis agrees: a mark
    // after it may only be where the window ended ("moved." of "moved before"), so it waits for
    // the next pass or the final to confirm it.
    const auto agreedEnd = static_cast<std::size_t>(nh.sourceIndices[static_cast<std::size_t>(agree - 1)] + 1);
    const std::string agreed = CharClass::prefix(h, agreedEnd);
    lastAgreed = agreed;

    // The first commit of a take does not wait for two more words once enough units agree.
    const bool firstCommitWhole =
        committed.empty() && settings.warmupEnabled && agree >= settings.warmupMinCommitChars;
    const std::string candidate =
        firstCommitWhole ? agreed : committablePrefix(agreed, settings.holdbackWords);

    const Normalized nc = normalize(committed);
    const Normalized ncand = normalize(candidate);
    if (candidate.empty() || nc.count() >= ncand.count() || !isKeptPrefix(nc, ncand)) {
        remember(h);
        return std::nullopt;
    }

    const std::string raw = CharClass::charsFrom(candidate, originalCutIndex(ncand, nc.count()));
    const std::string increment = sanitizeIncrement(raw);
    if (increment.empty()) {
        remember(h);
        return std::nullopt;
    }
    if (commitGate && !commitGate(committed, increment)) {
        remember(h);
        return std::nullopt;
    }
    commit(increment);
    remember(h);
    return increment;
}

std::string StreamingDictation::flushHoldback() {
    if (!lastAgreed || lastAgreed->empty()) return {};
    const Normalized la = normalize(*lastAgreed);
    const Normalized nc = normalize(committed);
    const bool enoughToStart = nc.count() > 0 || la.count() >= settings.warmupMinCommitChars;
    if (!enoughToStart || nc.count() >= la.count() || !isKeptPrefix(nc, la)) return {};

    const std::string raw = CharClass::charsFrom(*lastAgreed, originalCutIndex(la, nc.count()));
    const std::string increment = sanitizeIncrement(raw);
    if (increment.empty()) return {};
    if (commitGate && !commitGate(committed, increment)) return {};
    commit(increment);
    return increment;
}

}  // namespace qor
