#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace qor::platform {

/// The whisper.cpp file of a model in a model-hub repository.
struct WhisperModelFile {
    std::string repo;
    std::string filename;

    bool operator==(const WhisperModelFile&) const = default;
};

/// Which ggml file of which hub repository a Whisper model name stands for.
/// Queue: any (pure functions).
namespace WhisperModelFiles {

/// The repository that publishes whisper.cpp's files of the Whisper models.
inline constexpr const char* kDefaultRepo = "ggerganov/whisper.cpp";

/// The file of a model name: in the default repository the five-bit (q5_0) file of the large
/// and medium models and the plain file of the others; in another repository
/// "ggml-<name>.bin". "_" reads as "-" ("large-v3_turbo" is "large-v3-turbo") except in a
/// quantisation suffix ("-q8_0"); a name given as "ggml-<name>.bin" is taken as it is. nullopt
/// for an empty name, or one with characters outside [A-Za-z0-9._-] or starting with ".".
std::optional<WhisperModelFile> file(const std::string& modelName, const std::optional<std::string>& modelRepo);

/// What the hub's copy of a file of the default repository weighs, for telling the user before
/// the download starts; nullopt for a file this table does not know.
std::optional<std::uint64_t> approximateBytes(const std::string& filename);

/// The repository's folder in the hub cache `root`, nullopt for a bad repository id.
std::optional<std::filesystem::path> cacheFolder(const std::filesystem::path& root, const std::string& repo);

}  // namespace WhisperModelFiles

}  // namespace qor::platform
