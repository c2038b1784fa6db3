// The typography guard. Invariants: valid UTF-8 in gives valid UTF-8 out, a whole utterance
// never ends in whitespace, and its cleaning does not grow the text.
#include "output/typography_guard.h"
#include "platform/text/text.h"

#include "fuzz/fuzz_environment.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qor::fuzzing::useScratchHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static constexpr std::array<std::string_view, 6> kLanguages = {"en", "ko", "fr", "th", "ja", "yue"};
    FuzzedDataProvider input(data, size);
    // The range includes both ends, hence size() - 1: six languages give the indices 0 to 5.
    const std::string_view language = kLanguages[input.ConsumeIntegralInRange<std::size_t>(0, kLanguages.size() - 1)];
    const std::string prefix = input.ConsumeRandomLengthString(256);
    // Must come last, because it takes every byte the earlier calls left.
    const std::string text = input.ConsumeRemainingBytesAsString();

    const std::string whole = qor::TypographyGuard::sanitize(text, language);
    const std::string piece = qor::TypographyGuard::sanitizeIncrement(prefix, text, language);
    (void)qor::TypographyGuard::trailingPunct(text);
    // The calls above also run on malformed bytes, to catch crashes; the promises below hold for
    // valid input only. The prefix counts as input too, since the increment is computed from it.
    if (!qor::platform::Text::isValidUtf8(text) || !qor::platform::Text::isValidUtf8(prefix)) return 0;
    if (!qor::platform::Text::isValidUtf8(whole) || !qor::platform::Text::isValidUtf8(piece)) std::abort();
    if (whole.size() > text.size()) std::abort();
    // Only the whole utterance is held to this and to the size limit; an increment may end in a
    // space or come out longer than its text.
    if (!whole.empty() && (whole.back() == ' ' || whole.back() == '\n' || whole.back() == '\t')) std::abort();
    return 0;
}
