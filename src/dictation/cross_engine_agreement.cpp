/*
 * Decides whether a commit should be held back because a second recognizer, the observer, heard
 * something else or nothing yet. decide is the entry: it checks the gate, then for an observed
 * text calls judge, which normalizes both sides and scores them by shared character pairs and
 * shared words. Normalizing spells digits out in Korean, so a number matches whether an engine
 * wrote it in digits or in words. holdMessage turns the resulting Decision into a log text. The
 * functions keep no state between calls.
 */
#include "dictation/cross_engine_agreement.h"

#include "dictation/char_class.h"
#include "dictation/streaming_config.h"
#include "platform/text/text.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

namespace qor {

namespace Text = platform::Text;

namespace CrossEngineAgreement {

namespace {

bool isAsciiDigit(std::string_view c) { return c.size() == 1 && c[0] >= '0' && c[0] <= '9'; }

}  // namespace

// The values are positional, so their order has to follow Gate's fields.
Gate Gate::fromConfig(const StreamingConfig& config) {
    return Gate{config.crossEngineAgreement, config.crossEngineMaxCommittedKept,
                config.crossEnginePolicy, config.crossEngineFirstCommitWaitMs,
                config.crossEngineSilentObserverHolds};
}

// The caller picks the word for zero, since numbers and digit-by-digit codes read it differently;
// anything but a single ASCII digit comes back unchanged.
std::string digitChar(std::string_view digit, std::string_view zero) {
    static constexpr const char* kWords[] = {"일", "이", "삼", "사", "오", "육", "칠", "팔", "구"};
    if (digit == "0") return std::string(zero);
    if (digit.size() == 1 && digit[0] >= '1' && digit[0] <= '9') return kWords[digit[0] - '1'];
    return std::string(digit);
}

// Reads 0 to 9999 and gives an empty string for 0. A one is left unspoken before 천, 백 and 십 but
// kept in the last place: 1234 becomes 천이백삼십사.
std::string fourDigitReading(int n) {
    static constexpr std::pair<int, const char*> kPlaces[] = {
        {1000, "천"}, {100, "백"}, {10, "십"}, {1, ""}};
    std::string out;
    for (const auto& [place, word] : kPlaces) {
        const int d = (n / place) % 10;
        if (d == 0) continue;
        if (d == 1 && place > 1) {
            out += word;
            continue;
        }
        out += digitChar(std::string(1, static_cast<char>('0' + d)), "영");
        out += word;
    }
    return out;
}

std::string sinoKoreanReading(std::string_view digits) {
    // The nine-digit limit also keeps the 억 group below to a single digit. 010 comes out as 공일공.
    if (digits.empty()) return {};
    // Long runs and runs with a leading zero are codes or telephone numbers: read digit by digit.
    if (digits.size() > 9 || (digits.size() >= 2 && digits[0] == '0')) {
        std::string out;
        for (char c : digits) out += digitChar(std::string_view(&c, 1), "공");
        return out;
    }
    long long value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::string(digits);
        value = value * 10 + (c - '0');
    }
    // Only a single "0" gets here, as longer runs with a leading zero were read above; without
    // this line every group would be skipped and the result empty.
    if (value == 0) return "영";
    // Splits by ten-thousands: 123456789 gives 1, 2345 and 6789, each small enough for
    // fourDigitReading.
    const int groups[] = {static_cast<int>(value / 100000000), static_cast<int>(value / 10000 % 10000),
                          static_cast<int>(value % 10000)};
    static constexpr const char* kUnits[] = {"억", "만", ""};
    std::string out;
    for (int g = 0; g < 3; ++g) {
        if (groups[g] == 0) continue;
        // "10000" is "만" and "100000000" is "억", never "일만" or "일억".
        if (groups[g] == 1 && g < 2 && out.empty()) {
            out += kUnits[g];
            continue;
        }
        out += fourDigitReading(groups[g]);
        out += kUnits[g];
    }
    return out;
}

// Lowercases, reads each digit run as a whole and drops spaces and punctuation, so "3시 20분"
// becomes 삼시이십분.
std::string normalize(std::string_view text) {
    const std::vector<std::string> chars = CharClass::characters(Text::lower(text));
    std::string out;
    std::string run;
    for (const std::string& c : chars) {
        if (isAsciiDigit(c)) {
            run += c;
            continue;
        }
        if (!run.empty()) {
            out += sinoKoreanReading(run);
            run.clear();
        }
        if (CharClass::isLetterOrDigit(c)) out += c;
    }
    // A text that ends in digits still has its last run waiting here.
    if (!run.empty()) out += sinoKoreanReading(run);
    return out;
}

// Counts overlapping pairs with repeats: "abab" gives ab twice and ba once. A text under two
// characters gives an empty map.
std::map<std::string, int> bigrams(std::string_view text) {
    const std::vector<std::string> chars = CharClass::characters(text);
    std::map<std::string, int> result;
    for (std::size_t i = 0; i + 1 < chars.size(); ++i) result[chars[i] + chars[i + 1]] += 1;
    return result;
}

// Dice weighs the shared pairs against both texts, containment against the shorter one, so a
// fragment of a long text can still score high on the second. For "abab" and "abc" one pair is
// shared out of 3 and 2: dice 0.4, containment 0.5.
std::pair<double, double> diceAndContainment(std::string_view a, std::string_view b) {
    const std::map<std::string, int> ba = bigrams(a);
    const std::map<std::string, int> bb = bigrams(b);
    // With no pairs on one side the divisions below could be by zero, so a plain substring test
    // decides between full and no match.
    if (ba.empty() || bb.empty()) {
        const bool aInB = !a.empty() && b.find(a) != std::string_view::npos;
        const bool bInA = !b.empty() && a.find(b) != std::string_view::npos;
        return (aInB || bInA) ? std::make_pair(1.0, 1.0) : std::make_pair(0.0, 0.0);
    }
    int sizeA = 0;
    int sizeB = 0;
    int common = 0;
    for (const auto& [bigram, count] : ba) sizeA += count;
    for (const auto& [bigram, count] : bb) sizeB += count;
    for (const auto& [bigram, count] : ba) {
        const auto found = bb.find(bigram);
        if (found != bb.end()) common += std::min(count, found->second);
    }
    return {2.0 * common / (sizeA + sizeB), static_cast<double>(common) / std::min(sizeA, sizeB)};
}

std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> out;
    std::string current;
    for (const std::string& c : CharClass::characters(text)) {
        if (CharClass::isWhitespace(c) || !CharClass::isLetterOrDigit(c)) {
            if (!current.empty()) out.push_back(std::move(current));
            // The string was just moved from, so its content is unspecified until cleared.
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.empty()) out.push_back(std::move(current));
    return out;
}

// Counts distinct normalized words of the candidate that occur anywhere in the reference. Both
// sides lose their spaces, so different word spacing does not prevent a match; words shorter than
// two are ignored as too easily found by chance.
int commonWordCount(std::string_view candidate, std::string_view reference) {
    const std::string ref = normalize(reference);
    if (ref.empty()) return 0;
    std::set<std::string> found;
    for (const std::string& word : words(candidate)) {
        const std::string form = normalize(word);
        if (CharClass::count(form) < 2) continue;
        if (ref.find(form) != std::string::npos) found.insert(form);
    }
    return static_cast<int>(found.size());
}

Verdict judge(std::string_view candidate, const std::optional<std::string>& reference,
              const Policy& policy) {
    if (!reference) return Verdict{};
    const std::string ref = normalize(*reference);
    if (static_cast<int>(CharClass::count(ref)) < policy.minReferenceKept) return Verdict{};
    const std::string cand = normalize(candidate);
    // A candidate too short to compare counts as agreeing; the -1 scores lie outside the real
    // range of 0 to 1 and mark that nothing was measured.
    if (static_cast<int>(CharClass::count(cand)) < policy.minCandidateKept) {
        return Verdict{Verdict::Kind::agree, 0, -1, -1};
    }
    const auto [dice, containment] = diceAndContainment(cand, ref);
    // This takes the raw texts, because normalize has already removed the word breaks from cand.
    const int common = commonWordCount(candidate, *reference);
    bool agree = false;
    switch (policy.rule) {
        case Policy::Rule::diceAndWords:
            agree = dice >= policy.minDice && common >= 1;
            break;
        case Policy::Rule::anySignal:
            agree = dice >= policy.minDice || containment >= policy.minContainment ||
                    (common >= 1 && policy.acceptWordOverlap);
            break;
    }
    return Verdict{agree ? Verdict::Kind::agree : Verdict::Kind::disagree, common, dice,
                   containment};
}

// Returns nullopt when nothing speaks for holding the commit. Once committedKept reaches the
// gate's limit, the observer is no longer consulted.
std::optional<Decision> decide(std::string_view candidate, int committedKept,
                               const Observation& observation, const Gate& gate) {
    if (!gate.enabled || committedKept >= gate.maxCommittedKept) return std::nullopt;
    switch (observation.kind) {
        case Observation::Kind::nothingHeard: {
            // Only the first commit of a take waits for a silent observer.
            if (gate.firstCommitWaitMs <= 0 || committedKept != 0) return std::nullopt;
            const double e = observation.elapsedMs;
            // With a wait of 600 ms, 400 ms of silence keeps the commit waiting; from 600 ms on,
            // silentObserverHolds chooses between holding it and letting it through.
            if (e < gate.firstCommitWaitMs) {
                return Decision{Decision::Kind::waitingForObserver, {}, e};
            }
            if (gate.silentObserverHolds) {
                return Decision{Decision::Kind::silentObserverHold, {}, e};
            }
            return std::nullopt;
        }
        case Observation::Kind::latestText: {
            const Verdict verdict = judge(candidate, observation.text, gate.policy);
            // Only a clear disagreement holds; a verdict without enough text to judge does not.
            if (verdict.kind != Verdict::Kind::disagree) return std::nullopt;
            return Decision{Decision::Kind::disagreement, verdict, 0};
        }
        case Observation::Kind::unavailable:
            return std::nullopt;
    }
    return std::nullopt;
}

std::string holdMessage(const Decision& decision, std::string_view path,
                        std::string_view candidate, std::string_view latestPartial,
                        const Gate& gate) {
    // Both texts are cut to 40 for the log; the comparison itself used them in full.
    const std::string shortCandidate = CharClass::prefix(candidate, 40);
    switch (decision.kind) {
        case Decision::Kind::waitingForObserver:
            return fmt::format("교차 합의 대기({}): 관찰자 침묵 {:.0f}ms < {:.0f}ms — 첫 커밋 보류",
                               path, decision.elapsedMs, gate.firstCommitWaitMs);
        case Decision::Kind::silentObserverHold:
            return fmt::format(
                "교차 합의 보류({}): 관찰자가 {:.0f}ms 동안 아무것도 못 들음 — 후보=\"{}\"", path,
                decision.elapsedMs, shortCandidate);
        case Decision::Kind::disagreement:
            return fmt::format(
                "교차 합의 보류({}): 후보=\"{}\" Apple=\"{}\" sim={:.2f}(담김 {:.2f}, 공통어절 {})",
                path, shortCandidate, CharClass::prefix(latestPartial, 40),
                decision.verdict.dice, decision.verdict.containment,
                decision.verdict.commonWords);
    }
    return {};
}

}  // namespace CrossEngineAgreement

}  // namespace qor
