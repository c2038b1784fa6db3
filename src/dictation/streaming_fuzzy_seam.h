#pragma once

#include "dictation/streaming_dictation.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace qor {

/// The bigram Dice search behind `StreamingDictation::fuzzySeamSearch` and `fuzzySeamNear`, over
/// units as the 64-bit keys of one `StreamingWords::Keys`.
/// Queue: any (pure functions).
namespace StreamingFuzzySeam {

/// (end, dice) of the best stretch of `text` as long as `pattern`, nullopt when none passes the
/// threshold or a rival 3+ units away comes within 0.1 of the best dice.
std::optional<std::pair<int, double>> search(const std::vector<std::uint64_t>& pattern,
                                             const std::vector<std::uint64_t>& text, int anchor,
                                             std::optional<int> tolerance, double threshold);

/// The end in `windowKept` of the typed text's last units (at most `maxPattern`, at least 8),
/// searched near the prior's expected end; nullopt when not found.
std::optional<int> near(const std::vector<std::uint64_t>& committedKept,
                        const std::vector<std::uint64_t>& windowKept,
                        const StreamingDictation::SeamPrior& prior, int maxPattern, double threshold);

}  // namespace StreamingFuzzySeam

}  // namespace qor
