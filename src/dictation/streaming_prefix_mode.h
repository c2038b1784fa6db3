#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

/// Forced-prefix streaming: builds the committed text that a sliding-window pass forces into the
/// recogniser's decoder, joins the recogniser's continuation to the committed text without a
/// seam search, and reports the ways a continuation goes wrong.
/// Queue: any (pure functions).
namespace StreamingPrefixMode {

/// How a forced prefix ends.
enum class Style { wordBoundary, trailingSpace, midWord };

/// "wordBoundary", "trailingSpace", "midWord"; nullopt for any other string.
std::optional<Style> styleFromRaw(std::string_view raw);
std::string_view rawValue(Style style);

/// The prefix of one pass.
struct Prefix {
    std::string text;          // forced into the decoder
    bool truncated = false;    // the committed text was longer than the maximum, cut at its front
    std::string heldBackTail;  // the character taken off `text` ("midWord"), else empty
    std::string boundary;      // the separator expected after the committed text (" " or empty)
};

/// Ways a continuation went wrong; a bit set.
struct Anomaly {
    static constexpr unsigned emptyContinuation = 1;  // nothing left after normalisation
    static constexpr unsigned prefixReoutput = 2;     // more than 5 units repeated the prefix
    static constexpr unsigned repetition = 4;         // a recogniser loop
    static constexpr unsigned noBoundary = 8;         // glued onto the committed text's last word

    unsigned bits = 0;

    bool contains(unsigned member) const { return (bits & member) != 0; }
    bool empty() const { return bits == 0; }
    /// The members' descriptions joined by "+" in bit order, "-" when there is none.
    std::string description() const;
    bool operator==(const Anomaly&) const = default;
};

/// The result of joining a continuation.
struct Merge {
    std::string full;          // committed + separator + continuation without its repeated head
    std::string appended;      // separator + that continuation
    int seamKeptInWindow = 0;  // window units accounted for by the prefix (and its held-back tail)
    int windowKept = 0;        // units of the whole window; 0 when undetermined
    Anomaly anomaly;
};

/// The prefix for a window whose start lies after `keptAtWindowStart` committed units; nullopt
/// when nothing was committed after the window's start, or the prefix would be 3 characters or
/// fewer.
std::optional<Prefix> forcedPrefix(const std::string& committed,
                                   std::optional<int> keptAtWindowStart, int maxChars,
                                   Style style);
Prefix shape(const std::string& text, bool truncated, Style style);
/// Never fails: anomalies are reported in the result for the caller to log.
Merge merge(const std::string& committed, const std::string& continuation, const Prefix& prefix);
std::string reconstructWindowHypothesis(const Prefix& prefix, const std::string& continuation);
std::string reconstructWindowHypothesis(const std::string& prefix,
                                        const std::string& continuation);

/// The start of the word that contains, or ends at, position `at` (clamped); at whitespace, the
/// next non-whitespace position.
int wordStartIndex(const std::vector<std::string>& chars, int at);
/// The characters from the first word after the first whitespace; unchanged without one.
std::vector<std::string> snapToWordStart(const std::vector<std::string>& chars);

}  // namespace StreamingPrefixMode

}  // namespace qor
