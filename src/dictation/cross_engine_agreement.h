#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qor {

struct StreamingConfig;

/// The cross-engine agreement gate: before the first words of a take are typed, the candidate is
/// compared with the live-preview observer's latest partial text (a second, independent
/// recogniser) and the commit is held when the two plainly disagree or the observer has heard
/// nothing. Texts are compared in a Korean-aware normal form in which digit runs are read as
/// Sino-Korean numerals, so "3시" and "삼시" agree.
/// Queue: any (pure functions); the coordinator calls them on "com.velmora.qor.stream".
namespace CrossEngineAgreement {

struct Policy {
    enum class Rule { anySignal, diceAndWords };
    Rule rule = Rule::anySignal;
    double minDice = 0.2;
    double minContainment = 0.35;
    bool acceptWordOverlap = true;
    int minCandidateKept = 2;   // characters of the candidate's normal form
    int minReferenceKept = 2;   // characters of the reference's normal form
};

struct Gate {
    bool enabled = true;
    int maxCommittedKept = 20;
    Policy policy;
    double firstCommitWaitMs = 900;
    bool silentObserverHolds = true;

    static Gate fromConfig(const StreamingConfig& config);
};

/// What the observer has at the moment of a check.
struct Observation {
    enum class Kind { nothingHeard, latestText, unavailable };
    Kind kind = Kind::unavailable;
    double elapsedMs = 0;  // nothingHeard: since the utterance started
    std::string text;      // latestText

    static Observation nothingHeard(double ms) { return {Kind::nothingHeard, ms, {}}; }
    static Observation latest(std::string partial) {
        return {Kind::latestText, 0, std::move(partial)};
    }
    static Observation unavailable() { return {}; }
};

struct Verdict {
    enum class Kind { agree, disagree, noReference };
    Kind kind = Kind::noReference;
    int commonWords = 0;
    double dice = -1;         // -1 when not computed
    double containment = -1;  // -1 when not computed
};

/// A held commit; no decision means the commit may proceed.
struct Decision {
    enum class Kind { disagreement, waitingForObserver, silentObserverHold };
    Kind kind = Kind::disagreement;
    Verdict verdict;       // disagreement
    double elapsedMs = 0;  // waitingForObserver, silentObserverHold
};

/// Lower-cased, digit runs read out, only letters and numbers kept: "오늘 3시에" → "오늘삼시에".
std::string normalize(std::string_view text);
/// "" for no digits; more than 9 digits or a leading zero of a longer run digit by digit with
/// "공" for 0; otherwise the number in Sino-Korean ("2024" → "이천이십사", "100000000" → "억").
std::string sinoKoreanReading(std::string_view digits);
/// 0 … 9,999 in Sino-Korean; "" for 0.
std::string fourDigitReading(int n);
/// "0" → `zero`, "1" … "9" → their Sino-Korean word, anything else unchanged.
std::string digitChar(std::string_view digit, std::string_view zero);

std::map<std::string, int> bigrams(std::string_view text);
/// Dice coefficient and containment of two normal forms' character bigrams.
std::pair<double, double> diceAndContainment(std::string_view a, std::string_view b);
std::vector<std::string> words(std::string_view text);
int commonWordCount(std::string_view candidate, std::string_view reference);

Verdict judge(std::string_view candidate, const std::optional<std::string>& reference,
              const Policy& policy);
std::optional<Decision> decide(std::string_view candidate, int committedKept,
                               const Observation& observation, const Gate& gate);

/// The log line for a held commit. `path` labels the commit ("라이브" live, "조기" early);
/// `latestPartial` is the observer's latest partial text ("" when none).
std::string holdMessage(const Decision& decision, std::string_view path,
                        std::string_view candidate, std::string_view latestPartial,
                        const Gate& gate);

}  // namespace CrossEngineAgreement

}  // namespace qor
