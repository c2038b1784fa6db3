#pragma once

#include <filesystem>

namespace qor {

namespace platform {
class Qwen3Runtime;
}

/// Whether the local model cache holds a complete model.
/// Queue: any (reads files only).
namespace ModelStore {

/// True when the runtime's weights test passes for `folder` and "vocab.json", "merges.txt" and
/// "tokenizer_config.json" all exist in it (tested in that order; the first missing one ends it).
bool qwen3IsComplete(const std::filesystem::path& folder, platform::Qwen3Runtime& runtime);

}  // namespace ModelStore

}  // namespace qor
