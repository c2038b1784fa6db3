/*
 * Accepts a model folder once the runtime finds its weights and the tokenizer files exist.
 */
#include "dictation/engines/model_store.h"

#include "platform/asr_runtime/qwen3_runtime.h"

#include <system_error>

namespace qor {

bool ModelStore::qwen3IsComplete(const std::filesystem::path& folder, platform::Qwen3Runtime& runtime) {
    if (!runtime.weightsPresent(folder)) return false;
    for (const char* name : {"vocab.json", "merges.txt", "tokenizer_config.json"}) {
        std::error_code error;
        // With an error_code, a folder that cannot be examined counts as incomplete instead of
        // throwing.
        if (!std::filesystem::exists(folder / name, error)) return false;
    }
    return true;
}

}  // namespace qor
