// The streaming merge of one take: a run of window hypotheses, pauses and a final text.
// Invariant: after every call the transcript the application shows equals `committedText()`,
// and live hypotheses never delete anything.
#include "dictation/streaming_dictation.h"

#include "fuzz/fuzz_environment.h"
#include "tests/dictation/recording_sink.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

// libFuzzer calls this once before the first input, so the scratch HOME and log path are set
// before a StreamingDictation is built.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qor::fuzzing::useScratchHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static constexpr std::array<std::string_view, 4> kLanguages = {"en", "ko", "ja", "yue"};
    FuzzedDataProvider input(data, size);
    const std::string language(kLanguages[input.ConsumeIntegralInRange<std::size_t>(0, kLanguages.size() - 1)]);
    auto sink = std::make_shared<qor::testing::RecordingSink>();
    // rfind with start position 0 can match only at the very beginning, so this is a prefix test:
    // "computer stop" passes, "my computer" does not.
    qor::StreamingDictation dictation(
        sink, [](const std::string& text) { return text.rfind("computer", 0) == 0; }, qor::StreamingConfig{},
        language);
    const auto check = [&] {
        if (sink->transcript != dictation.committedText()) std::abort();
    };

    // At most 24 steps; whatever bytes they leave over become the final text below.
    for (int step = 0; step < 24 && input.remaining_bytes() > 0; ++step) {
        switch (input.ConsumeIntegralInRange<int>(0, 3)) {
            case 0:
            case 1:
                (void)dictation.onHypothesis(input.ConsumeRandomLengthString(200));
                // Nothing here clears the list, so a deletion recorded in an earlier step fails at
                // the next hypothesis too. Finalizing is not held to this rule.
                if (!sink->backspaces.empty()) std::abort();
                break;
            case 2:
                (void)dictation.flushHoldback();
                break;
            case 3: {
                // The merge result is discarded: this step looks only for crashes, and the check
                // after it shows that the take's own text still agrees.
                const std::string window = input.ConsumeRandomLengthString(200);
                (void)qor::StreamingDictation::mergeWindow(dictation.committedText(), window, std::nullopt, 3, 60);
                break;
            }
        }
        check();
    }
    (void)dictation.finalize(input.ConsumeRemainingBytesAsString());
    check();
    return 0;
}
