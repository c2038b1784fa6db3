#pragma once

#include "dictation/streaming_config.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qor {

class TypingSink;

/// Turns the stream of sliding-window hypotheses of one take into text that only grows while the
/// user speaks: joins each window to the typed text at a seam, commits only what two consecutive
/// hypotheses agree on, holds back the last words, types each committed increment through the
/// sink, and at the end of the take reconciles the typed text with the final recognition.
/// Invariant: the sink's transcript always equals `committedText()`.
/// Texts are sequences of user-perceived characters; "units" are the characters that are neither
/// whitespace nor punctuation.
/// Queue: "com.velmora.qor.stream" (every call comes from that serial queue; no lock).
/// One per take, owned by Coordinator.
class StreamingDictation final {
public:
    /// The comparison form of a text.
    struct Normalized {
        std::vector<std::string> units;  // characters that are neither whitespace nor punctuation
        std::vector<int> sourceIndices;  // each unit's character index in the full text
        int sourceCount = 0;             // characters of the full text
        int count() const { return static_cast<int>(units.size()); }
    };

    /// Where the time of a window pass expects the committed text to end in the window.
    struct SeamPrior {
        int expectedEnd = 0;  // units into the window hypothesis
        int tolerance = 0;    // allowed distance in units
        bool allowApprox = false;
    };

    enum class SeamVia { exact, priorExact, priorFuzzy };

    struct MergeDetail {
        std::string merged;       // committed text + the window's new tail
        SeamVia via = SeamVia::exact;
        int seamEndInWindow = 0;  // 0 when nothing was committed, -1 when the window had no units
        int windowKept = 0;       // the window hypothesis' unit count
    };

    struct FinalizeResult {
        int deleted = 0;
        std::string appended;  // empty: nothing was typed
        bool operator==(const FinalizeResult&) const = default;
    };

    /// The text-output rules streaming applies. An empty function is the product's rule, built
    /// here and nowhere else: `forOutput` is `ChineseScript::forOutput` (Cantonese in
    /// traditional characters), `sanitizeIncrement` is `TypographyGuard::sanitizeIncrement`
    /// against the committed text. Tests that study the merge alone may set other functions.
    struct TextRules {
        std::function<std::string(const std::string& text, const std::string& language)>
            forOutput;
        std::function<std::string(const std::string& prefix, const std::string& increment,
                                  const std::string& language)>
            sanitizeIncrement;
    };

    using CommitGate =
        std::function<bool(const std::string& committed, const std::string& increment)>;

    StreamingDictation(std::shared_ptr<TypingSink> sink,
                       std::function<bool(const std::string&)> startsWithWakeWord,
                       StreamingConfig config, std::string language, TextRules rules = {});
    StreamingDictation(const StreamingDictation&) = delete;
    StreamingDictation& operator=(const StreamingDictation&) = delete;

    // Comparison form and cuts.
    static Normalized normalize(std::string_view text);
    static int originalCutIndex(const Normalized& normalized, int keptLength);
    static int normalizedAgreementLength(const Normalized& a, const Normalized& b);
    static bool isKeptPrefix(const Normalized& a, const Normalized& of);
    /// The longest of the first `agree` units of `a` and `b` that ends a word in both (0 when
    /// none does): the agreement of two hypotheses, in whole words.
    static int sharedWordEnd(const Normalized& a, const Normalized& b, int agree);
    /// The text up to the `holdbackWords`-th last word start ("" when it has no more words).
    static std::string committablePrefix(std::string_view text, int holdbackWords);
    /// A recogniser loop: at least `minKeptLength` (and 5) units of which fewer than
    /// `uniqueRatioThreshold` of the 4-unit runs are distinct.
    static bool isDegenerateRepetition(std::string_view text, int minKeptLength,
                                       double uniqueRatioThreshold);

    // Window merge (never rewrites the committed text; nullopt when no seam is certain).
    static std::optional<MergeDetail> mergeWindowDetailed(const std::string& committed,
                                                          const std::string& window,
                                                          const std::optional<SeamPrior>& prior,
                                                          int minSeam, int maxOverlapChars);
    static std::optional<std::string> mergeWindow(const std::string& committed,
                                                  const std::string& window,
                                                  const std::optional<SeamPrior>& prior,
                                                  int minSeam, int maxOverlapChars);
    static std::vector<int> matchPositions(const std::vector<std::string>& pattern, int patStart,
                                           int patLen, const std::vector<std::string>& text);
    /// (count, first); first is -1 when count is 0.
    static std::pair<int, int> countMatches(const std::vector<std::string>& pattern,
                                            int patStart, int patLen,
                                            const std::vector<std::string>& text);
    static std::string stripLeadingOverlap(const std::string& tail, const std::string& committed,
                                           int maxOverlapChars);
    static std::map<std::string, int> bigrams(const std::vector<std::string>& chars);
    /// (end, dice) of the best window of `text` matching `pattern`, nullopt when none passes the
    /// threshold or a rival 3+ units away comes within 0.1 of the best dice.
    static std::optional<std::pair<int, double>> fuzzySeamSearch(
        const std::vector<std::string>& pattern, const std::vector<std::string>& text, int anchor,
        std::optional<int> tolerance, double threshold);
    static std::optional<int> fuzzySeamNear(const std::vector<std::string>& committedKept,
                                            const std::vector<std::string>& windowKept,
                                            const SeamPrior& prior, int maxPattern,
                                            double threshold);
    static std::optional<int> fuzzySeamCut(const std::string& committed, const std::string& final,
                                           int window, double threshold);

    // Live commits.
    /// The increment typed, or nullopt.
    std::optional<std::string> onHypothesis(const std::string& hypothesis);
    /// Types the held-back words once the user pauses; the increment typed, or "".
    std::string flushHoldback();
    /// A window that found no seam with the typed text: where it does not hear the words held
    /// back after the typed text as they were agreed ("mes les" agreed, the window hearing "mes
    /// le les"), they are agreed no longer, and a pause does not type them.
    void windowMissedSeam(const std::string& window);

    // End of take.
    FinalizeResult finalize(const std::string& final);
    /// What a text handed to the append-only finalize recognised: the whole take (the typed
    /// text then ends about as many units into it as it has) or a stretch of it.
    enum class FinalSpan { wholeTake, slice };
    FinalizeResult finalizeAppendOnlySeam(const std::string& final, bool allowApprox,
                                          FinalSpan span = FinalSpan::wholeTake);
    FinalizeResult finalizeExact(const std::string& final);
    FinalizeResult finalizeApproxSeam(const std::string& final, const Normalized& nc,
                                      const Normalized& nf);
    /// Whether a tail stops before an ending that begins a dictionary key of several words.
    enum class KeyHold { none, unfinishedKeys };
    FinalizeResult appendTail(const std::string& finalText, const Normalized& nf, int afterKept,
                              KeyHold hold = KeyHold::none);
    /// Types the marks that end the final when every word of it is typed and the typed text
    /// stops at its last word.
    FinalizeResult appendClosingMarks(const std::string& finalText, const Normalized& nc,
                                      const Normalized& nf);
    /// Where the typed text's last words end in the final text, by aligning them word by word
    /// (a unit count into `nf`); nullopt when they fit two places equally or mostly do not fit.
    static std::optional<int> alignWordsEnd(const Normalized& nc, const Normalized& nf);
    /// Where the typed text's last words are expected to end in a text they are aligned with:
    /// `end` units into it, give or take `tolerance`; `startsTogether` when both begin at the
    /// same point (a take's typed text and the final of the whole take).
    struct ExpectedWordsEnd {
        int end = 0;
        int tolerance = 0;
        bool startsTogether = false;
    };
    /// The same, near `expected`; without it every place is as likely, and two that fit equally
    /// well and are not neighbours give nullopt.
    /// The texts `nc` and `nf` were made from: with them a word goes on across marks with no
    /// blank among them ("zo'n", "v2.1"), and a run of up to five words on one side may stand
    /// for one word on the other ("twenty five" for "25", "night rate" for "nitrate").
    struct WordTexts {
        std::string_view typed;
        std::string_view final;
        std::string_view language;  // tells number words ("twenty five" for "25")
        /// Texts of several words that stand as one word where they are written whole: the
        /// dictionary's values ("Falcon 9" is the one word "falcon" the passes heard as "falcons").
        const std::vector<std::string>* phrases = nullptr;
    };
    static std::optional<int> alignWordsEnd(const Normalized& nc, const Normalized& nf,
                                            std::optional<ExpectedWordsEnd> expected,
                                            std::optional<WordTexts> texts = std::nullopt);
    /// For each unit of `n` (made from `text`), whether it goes on the word of the unit before
    /// it across marks with no blank among them ("zo'n", "v2.1"); empty when `text` is empty.
    static std::vector<bool> joinsAcrossMarks(const Normalized& n, std::string_view text);
    /// The typed text's end in the final of the whole take, its words read from both texts.
    static std::optional<int> alignWordsEnd(const Normalized& nc, const Normalized& nf,
                                            std::string_view typedText, std::string_view finalText,
                                            std::string_view language,
                                            const std::vector<std::string>* phrases = nullptr);
    /// A cut `d` (units into `nf`) moved out of the word it falls in: after it when the typed
    /// text ends with that word heard a little differently, else before it.
    static int snapCutToWord(const Normalized& nc, const Normalized& nf, int d);
    /// Whether the word of `a` that holds unit `aUnit` and the word of `b` that holds unit
    /// `bUnit` are one word, maybe heard a little differently ("nôtre" / "notre").
    static bool sameWordHeard(const Normalized& a, int aUnit, const Normalized& b, int bUnit);
    /// In a script without blanks, where every character aligns as a word: whether unit `aUnit`
    /// of `a` begins one of its dictionary words, or the dictionary word of `a` that holds it and
    /// that of `b` that holds unit `bUnit` are one word, maybe heard a little differently.
    static bool beginsOrSameDictionaryWord(const Normalized& a, int aUnit, const Normalized& b, int bUnit);
    /// With `typedEnd` (units into the final where the typed text is expected to end) the
    /// seam is the committed ending found nearest to it, within `typedEndTolerance`; without,
    /// it must be found exactly once.
    static std::optional<std::string> finalizeSeamTail(const std::string& committed,
                                                       const std::string& final, int minSeam,
                                                       int maxOverlapChars,
                                                       std::optional<int> typedEnd = std::nullopt);
    /// How far from where a typed text of `typedUnits` units is expected to end in a final of
    /// the whole take its ending may still be found.
    static int typedEndTolerance(int typedUnits);
    static std::string dedupeSeam(const std::string& keptPrefix, const std::string& appended);
    /// Deletes everything typed in this take; the number of characters deleted.
    int discardAll();
    static bool isTailPreservingBest(const std::string& raw, const std::string& best);

    const std::string& committedText() const { return committed; }
    /// The units of `committedText()`, kept as it changes instead of counted again.
    int committedUnits() const { return shape.units; }
    const std::optional<std::string>& prevHypothesis() const { return previous; }
    const std::optional<std::string>& lastAgreedOriginal() const { return lastAgreed; }
    int totalTyped() const { return typedCount; }
    int totalDeleted() const { return deletedCount; }
    const StreamingConfig& config() const { return settings; }
    const std::string& language() const { return languageCode; }
    /// Consulted before every live commit (committed text, increment); false vetoes it.
    void setCommitGate(CommitGate gate) { commitGate = std::move(gate); }
    /// The replacement dictionary of the take: a live commit or an early one stops before an
    /// ending that begins one of its keys of several words, until the key is complete (and
    /// replaced in the hypotheses) or ruled out, so the key is never typed in part; a value of
    /// several words in the final is one word where the final's words are aligned.
    void setHeldKeys(const std::map<std::string, std::string>& dictionary);

private:
    /// The final reconciliation's one log line: which way it went (`how`) and what it typed.
    static void logReconciled(const std::string& how, const FinalizeResult& result);
    std::string forOutput(const std::string& text) const;
    std::string sanitizeIncrement(const std::string& increment) const;
    /// Appends, counts and types `increment`.
    void append(const std::string& increment);
    /// `append`, then keeps the previous hypothesis' comparison with the grown typed text.
    void commit(const std::string& increment);
    /// The typed text after a deletion or a rewrite.
    void replaceCommitted(std::string text);
    void reshapeCommitted();
    /// Keeps the hypothesis for the next comparison, with its part after the typed text
    /// (`tail` when the caller has it).
    void remember(const std::string& hypothesis, std::optional<Normalized> tail = std::nullopt);
    /// The comparison form of what follows the typed text in `text`, when `text` begins with it
    /// and a character boundary lies between the two.
    std::optional<Normalized> tailAfterCommitted(const std::string& text) const;
    std::optional<std::string> onHypothesisAfterCommitted(const std::string& h, Normalized tail);
    /// The part of `tail` (what a commit would add after the typed text) that may be committed:
    /// it stops before words an earlier hypothesis heard at that place and later ones left out.
    std::string beforeLeftOutWords(const std::string& tail);
    /// `tail` up to the first word from which its ending begins a held key ("k" of "k eight
    /// s"): the whole tail when none does.
    std::string beforeUnfinishedKey(const std::string& tail) const;
    /// `tail` (what a commit would add after the typed text; `after`, what the hypothesis heard
    /// past it) cut back before a phrase the cut would split that the final may write as one
    /// word in digits and marks ("forty | two", "h t m | l", "john dot smith at example | dot
    /// com"): "" when the phrase began in the typed text, the whole tail when the cut splits none.
    /// With `lettersOnly`, a tail with nothing after it waits only where it ends in two or more
    /// letters of an alphabet spelled one by one.
    std::string beforeUnfinishedPhrase(const std::string& tail, std::string_view after, bool lettersOnly = false) const;
    /// The live passes' words after the typed text that finish a phrase the final writes as
    /// one word in digits or marks ("punkt de" when "max at beispiel" was typed for
    /// "max@beispiel.de"): those before the final's word after the typed end `d` (units into
    /// `nf`), or all of them where the phrase ends the final, as the last hypothesis heard them;
    /// "" when there are none. The final's words in digits after `d` are the phrase's too ("10일"
    /// of "3월 10일"): with a rest, `d` moves past them.
    std::string liveRestOfPhrase(const std::string& final, const Normalized& nf, int& d) const;
    /// Where the typed text ends `d` units into the final (`nf`), inside one of its words
    /// written with inner marks: types the live passes' rest of the phrase and the final after
    /// that word; nullopt when it does not end so or the passes heard no rest.
    std::optional<FinalizeResult> appendLiveRestOfWord(const std::string& final, const Normalized& nf, int d);
    /// For a typed text of a word or two: where the final's words it stands for end (units into
    /// `nf`), when the first word the live passes held back after it is the final's next word
    /// ("e" typed from "e de a" stands for the "y" of "y de a vamos"); nullopt otherwise.
    std::optional<int> tinyCommitStandsFor(const Normalized& nf) const;
    /// For a typed text of a word or two (`nc`): where the final's first word ends (units into
    /// `nf`), when it is a number in digits that the typed words say ("십 분" for "10분").
    std::optional<int> tinyCommitSaysFirstNumber(const Normalized& nc, const Normalized& nf, const std::string& final) const;
    /// Where the typed text ends `d` units into the final (`nf`) by its words' alignment but
    /// ends with words the final leaves out: where the final's words the live passes held back
    /// after the typed text begin, when that lies before `d` and none of the final's words from
    /// there to `d` is one the typed text ends with; nullopt otherwise.
    std::optional<int> heldWordsBegin(const std::string& final, const Normalized& nc, const Normalized& nf, int d) const;
    static bool joinsCleanly(std::string_view text, std::size_t at);
    /// The characters of the trailing run of blanks and marks of `text`, in order.
    static std::vector<std::string> trailingSeparators(std::string_view text);
    /// The end of the typed text that the typography clean-up of an increment reads.
    static std::string_view typographyContext(std::string_view text);

    /// What the live commits need to know of the typed text without reading all of it.
    struct CommittedShape {
        int units = 0;                // units of the typed text
        std::size_t lastUnitEnd = 0;  // byte offset just after its last unit
        bool endsWithWhitespace = false;
    };
    /// The previous hypothesis' part after the typed text, while the typed text is unchanged.
    struct PreviousTail {
        std::uint64_t version = 0;  // `committedVersion` it was taken at
        Normalized units;
    };

    std::shared_ptr<TypingSink> sink;
    std::function<bool(const std::string&)> startsWithWakeWord;
    StreamingConfig settings;
    std::string languageCode;
    TextRules rules;
    std::string committed;
    std::optional<std::string> previous;
    std::optional<std::string> lastAgreed;
    int typedCount = 0;
    int deletedCount = 0;
    CommitGate commitGate;
    CommittedShape shape;
    std::uint64_t committedVersion = 0;  // bumped on every change of the typed text
    std::optional<PreviousTail> previousTail;
    /// The hypotheses before `previous`, newest last: the words they heard after the typed text
    /// are not committed past while later hypotheses leave them out.
    std::deque<std::string> earlier;
    /// The hypothesis that heard words the later ones left out, kept until the typed text no
    /// longer leads into it (those words were typed, or the take was rewritten).
    std::optional<std::string> leftOutWitness;
    /// The agreed text the last live commit was cut from, the words it held back included.
    std::optional<std::string> committedFrom;
    /// The dictionary's keys of several words, each split at its blanks.
    std::vector<std::vector<std::string>> heldKeys;
    /// The dictionary's values of several words: one word each where the final's words are
    /// aligned with the typed ones.
    std::vector<std::string> phraseValues;
};

}  // namespace qor
