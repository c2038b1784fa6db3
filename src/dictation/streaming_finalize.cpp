// The end-of-take half of StreamingDictation: bringing the typed text in line with the final
// recognition, and retracting a take.
#include "dictation/streaming_dictation.h"

#include "dictation/char_class.h"
#include "dictation/typing_sink.h"
#include "platform/text/text.h"
#include "settings/log_line.h"

#include <algorithm>

namespace qor {

namespace Text = platform::Text;

namespace {

int charCount(const std::string& text) { return static_cast<int>(CharClass::count(text)); }

}  // namespace

StreamingDictation::FinalizeResult StreamingDictation::finalize(const std::string& final) {
    const std::string f = forOutput(final);
    if (settings.appendOnlyFinalize) return finalizeAppendOnlySeam(f, true);
    return finalizeExact(f);
}

StreamingDictation::FinalizeResult StreamingDictation::finalizeAppendOnlySeam(
    const std::string& final, bool allowApprox) {
    const Normalized nc = normalize(committed);
    const Normalized nf = normalize(final);
    const int agree = normalizedAgreementLength(nc, nf);
    if (agree >= nc.count()) {
        if (nf.count() > nc.count()) return appendTail(final, nf, nc.count());
        return {};
    }

    const std::optional<std::string> tail = finalizeSeamTail(committed, final, 3, 48);
    if (!tail) {
        if (allowApprox) return finalizeApproxSeam(final, nc, nf);
        logLine("실시간 부분확정: seam 확신 없음 — 보류(최종 확정에서 복구)");
        return {};
    }
    if (tail->empty()) return {};
    const std::string increment = sanitizeIncrement(*tail);
    if (increment.empty()) return {};
    commit(increment);
    return {0, increment};
}

StreamingDictation::FinalizeResult StreamingDictation::appendTail(const std::string& finalText,
                                                                  const Normalized& nf,
                                                                  int afterKept) {
    const std::string tail = CharClass::charsFrom(finalText, originalCutIndex(nf, afterKept));
    const std::string increment = sanitizeIncrement(tail);
    if (increment.empty()) return {};
    commit(increment);
    return {0, increment};
}

std::optional<std::string> StreamingDictation::finalizeSeamTail(const std::string& committed,
                                                                const std::string& final,
                                                                int minSeam,
                                                                int maxOverlapChars) {
    if (committed.empty()) return final;
    const Normalized nc = normalize(committed);
    const Normalized nf = normalize(final);
    if (nc.count() == 0 || nf.count() == 0) return std::nullopt;
    for (int len = std::min(maxOverlapChars, nc.count()); len >= std::max(minSeam, 1); --len) {
        const auto [count, first] = countMatches(nc.units, nc.count() - len, len, nf.units);
        if (count == 0) continue;
        if (count > 1) return std::nullopt;  // the seam is not certain
        return CharClass::charsFrom(final, originalCutIndex(nf, first + len));
    }
    return std::nullopt;
}

StreamingDictation::FinalizeResult StreamingDictation::finalizeApproxSeam(const std::string& final,
                                                                          const Normalized& nc,
                                                                          const Normalized& nf) {
    int d = 0;
    std::string label;
    if (nc.count() <= 2 && nf.count() >= 8) {
        label = "극소커밋→전체";
    } else if (const std::optional<int> cut = fuzzySeamCut(committed, final, 20, 0.55)) {
        d = *cut;
        label = "바이그램Dice";
    } else if (nf.count() < nc.count() + 8) {
        logLine("실시간 finalize: seam 확신 없음/꼬리 없음 — 라이브 유지(삭제 0, append 0)");
        return {};
    } else {
        // Assume the final text's first units stand for what was committed.
        d = std::min(nf.count(), nc.count());
        label = "길이앵커";
    }

    const std::vector<std::string> chars = CharClass::characters(final);
    const int count = static_cast<int>(chars.size());
    int index = originalCutIndex(nf, d);
    // A cut inside a word moves on to the word's end when that is near.
    if (d >= 1 && index >= 1 && index < count &&
        !CharClass::isWhitespace(chars[static_cast<std::size_t>(index - 1)]) &&
        !CharClass::isWhitespace(chars[static_cast<std::size_t>(index)])) {
        for (int j = index + 1; j <= index + 13 && j < count; ++j) {
            if (CharClass::isWhitespace(chars[static_cast<std::size_t>(j)])) {
                index = j;
                break;
            }
        }
    }

    std::string tail;
    for (int i = index; i < count; ++i) tail += chars[static_cast<std::size_t>(i)];
    if (d == 0 && !committed.empty() && !tail.empty() &&
        !CharClass::isWhitespace(CharClass::first(tail))) {
        tail = " " + tail;
    }

    const std::string increment = sanitizeIncrement(tail);
    if (increment.empty()) {
        logLine("실시간 finalize: 근사 복구(" + label + ") 꼬리 없음 — 라이브 유지");
        return {};
    }
    logLine("실시간 finalize: 근사 복구(" + label + ") — 정확 seam 실패, 꼬리 " +
            std::to_string(charCount(increment)) + "자 append");
    commit(increment);
    return {0, increment};
}

StreamingDictation::FinalizeResult StreamingDictation::finalizeExact(const std::string& final) {
    const Normalized nc = normalize(committed);
    const Normalized nf = normalize(final);
    const int agree = normalizedAgreementLength(nc, nf);
    const int committedCount = charCount(committed);
    // A fully agreed committed text keeps its trailing spaces and punctuation.
    const int index = agree < nc.count() ? originalCutIndex(nc, agree) : committedCount;
    const int deleted = committedCount - index;
    const std::string kept = CharClass::prefix(committed, static_cast<std::size_t>(index));
    const std::string appended = dedupeSeam(kept, CharClass::charsFrom(final, originalCutIndex(nf, agree)));

    if (deleted >= 25) {
        logLine("finalize: 발산 삭제 큼(" + std::to_string(deleted) +
                "자) — 정확성 위해 진행(꼬리 유실 방지 우선)");
    }
    if (deleted >= 1) {
        if (sink) sink->backspace(deleted);
        deletedCount += deleted;
    }
    if (!appended.empty()) {
        typedCount += charCount(appended);
        if (sink) sink->typeText(appended);
    }
    committed = kept + appended;
    return {deleted, appended};
}

std::string StreamingDictation::dedupeSeam(const std::string& keptPrefix,
                                           const std::string& appended) {
    if (appended.empty()) return appended;
    const std::vector<std::string> kept = CharClass::characters(keptPrefix);
    std::size_t runStart = kept.size();
    while (runStart > 0 && CharClass::isSeparator(kept[runStart - 1])) --runStart;
    const std::size_t runLength = kept.size() - runStart;
    if (runLength == 0) return appended;

    const std::vector<std::string> chars = CharClass::characters(appended);
    std::size_t drop = 0;
    while (drop < chars.size() && drop < runLength && CharClass::isSeparator(chars[drop]) &&
           chars[drop] == kept[runStart + drop]) {
        ++drop;
    }
    if (CharClass::isWhitespace(kept.back())) {
        while (drop < chars.size() && CharClass::isWhitespace(chars[drop])) ++drop;
    }
    std::string rest;
    for (std::size_t i = drop; i < chars.size(); ++i) rest += chars[i];
    return rest;
}

int StreamingDictation::discardAll() {
    lastAgreed.reset();
    const int n = charCount(committed);
    if (n > 0) {
        if (sink) sink->backspace(n);
        deletedCount += n;
    }
    committed.clear();
    return n;
}

bool StreamingDictation::isTailPreservingBest(const std::string& raw, const std::string& best) {
    const Normalized nr = normalize(raw);
    const Normalized nb = normalize(best);
    if (nr.count() < 2 || nr.count() >= nb.count()) return false;
    const int agree = normalizedAgreementLength(nr, nb);
    if (nr.count() >= 8) return agree >= nr.count() - 2;
    return agree >= nr.count() && nb.count() - nr.count() <= 16;
}

}  // namespace qor
