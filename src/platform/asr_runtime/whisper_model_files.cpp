/*
 * Turns a model name into a repository and ggml filename by checking its characters, normalising
 * its separators and then choosing a quantisation. The filename it yields is the key for the size
 * lookup, and its repository is what the cache folder is derived from. The functions keep no state
 * and touch neither disk nor network, so a returned name does not prove that the file exists.
 */
#include "platform/asr_runtime/whisper_model_files.h"

#include "platform/asr_runtime/model_hub_cache.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <utility>

namespace qor::platform {

namespace {

bool isModelNameChar(char c) {
    // The cast matters: std::isalnum is undefined for a negative char, which a non-ASCII byte can
    // be.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
}

bool endsWith(const std::string& text, std::string_view tail) {
    // Strictly longer, so a text that consists of the tail alone does not match.
    return text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The sizes of the hub's files (ggerganov/whisper.cpp), rounded.
constexpr std::array<std::pair<std::string_view, std::uint64_t>, 9> kSizes = {{
    {"ggml-large-v3-turbo-q5_0.bin", 574'000'000},
    {"ggml-large-v3-q5_0.bin", 1'080'000'000},
    {"ggml-large-v2-q5_0.bin", 1'080'000'000},
    {"ggml-medium-q5_0.bin", 539'000'000},
    {"ggml-medium.en-q5_0.bin", 539'000'000},
    {"ggml-small.bin", 488'000'000},
    {"ggml-base.bin", 148'000'000},
    {"ggml-tiny.bin", 78'000'000},
    {"ggml-large-v3-turbo.bin", 1'620'000'000},
}};

}  // namespace

std::optional<WhisperModelFile> WhisperModelFiles::file(const std::string& modelName,
                                                        const std::optional<std::string>& modelRepo) {
    std::string name = modelName;
    if (name.empty() || name.front() == '.' || !std::all_of(name.begin(), name.end(), isModelNameChar)) {
        return std::nullopt;
    }
    // The prefix and extension take 9 characters, so at least one must stand between them.
    if (name.rfind("ggml-", 0) == 0 && endsWith(name, ".bin") && name.size() > 9) {
        return WhisperModelFile{modelRepo.value_or(kDefaultRepo), name};
    }
    std::replace(name.begin(), name.end(), '_', '-');
    // Quantisation suffixes keep their underscore.
    for (std::string_view suffix : {"-q5-0", "-q5-1", "-q8-0", "-q4-0", "-q4-1"}) {
        // The second-last character is the dash inside the suffix: "small_q8_0" became
        // "small-q8-0" above and ends as "small-q8_0".
        if (endsWith(name, suffix)) name[name.size() - 2] = '_';
    }
    if (modelRepo) return WhisperModelFile{*modelRepo, "ggml-" + name + ".bin"};
    // On a CPU the large and medium models run from their five-bit files: a third of the
    // download, the memory and the memory traffic of the 16-bit ones.
    for (std::string_view quantised : {"large-v3-turbo", "large-v3", "large-v2", "medium", "medium.en"}) {
        // Whole names only, so "medium-q8_0" keeps its own quantisation and falls through to the
        // plain form.
        if (name == quantised) return WhisperModelFile{kDefaultRepo, "ggml-" + name + "-q5_0.bin"};
    }
    return WhisperModelFile{kDefaultRepo, "ggml-" + name + ".bin"};
}

std::optional<std::uint64_t> WhisperModelFiles::approximateBytes(const std::string& filename) {
    for (const auto& [name, bytes] : kSizes) {
        // Matches the filename alone; the repository is not considered.
        if (name == filename) return bytes;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> WhisperModelFiles::cacheFolder(const std::filesystem::path& root,
                                                                     const std::string& repo) {
    const auto name = ModelHubCache::repoFolderName(repo);
    if (!name) return std::nullopt;
    return root / *name;
}

}  // namespace qor::platform
