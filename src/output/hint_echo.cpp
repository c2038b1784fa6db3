#include "output/hint_echo.h"

#include "platform/text/text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <vector>

namespace qor::HintEcho {

namespace {

bool isLetterOrNumber(std::string_view cluster) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(cluster.data());
    int32_t offset = 0;
    UChar32 c = 0;
    U8_NEXT(bytes, offset, static_cast<int32_t>(cluster.size()), c);
    if (c < 0) return false;
    const uint32_t mask = U_GET_GC_MASK(c);
    return (mask & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

/// Lower-cased characters that are letters or numbers (Hangul syllables and CJK ideographs are
/// letters), in order; blanks, punctuation and symbols go.
std::vector<std::string> normalize(std::string_view text) {
    std::vector<std::string> kept;
    for (std::string& cluster : platform::Text::graphemes(platform::Text::lower(text))) {
        if (isLetterOrNumber(cluster)) kept.push_back(std::move(cluster));
    }
    return kept;
}

/// Length of the longest common substring, by the row-by-row table of common-suffix lengths.
std::size_t longestCommonRun(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    if (a.empty() || b.empty()) return 0;
    std::vector<std::size_t> previous(b.size() + 1, 0);
    std::vector<std::size_t> current(b.size() + 1, 0);
    std::size_t best = 0;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            current[j] = a[i - 1] == b[j - 1] ? previous[j - 1] + 1 : 0;
            best = std::max(best, current[j]);
        }
        std::swap(previous, current);
    }
    return best;
}

}  // namespace

bool isEcho(std::string_view transcript, const std::optional<std::string>& context) {
    if (!context || context->empty()) return false;
    const std::vector<std::string> spoken = normalize(transcript);
    if (spoken.size() < kMinReducedLength) return false;
    const std::vector<std::string> hint = normalize(*context);
    if (hint.size() < kMinReducedLength) return false;
    const std::size_t run = longestCommonRun(spoken, hint);
    return static_cast<double>(run) >= kEchoShare * static_cast<double>(spoken.size());
}

}  // namespace qor::HintEcho
