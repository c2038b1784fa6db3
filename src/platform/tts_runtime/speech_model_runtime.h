#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace qor::platform {

/// A failure of a speech-model runtime (download, files, inference, an unknown voice), with its
/// text, passed on unchanged to whoever shows or logs it.
struct SpeechRuntimeError {
    std::string description;
};

template <typename T>
using SpeechLoadResult = std::variant<std::shared_ptr<T>, SpeechRuntimeError>;
using SpeechSamples = std::variant<std::vector<float>, SpeechRuntimeError>;

/// Load progress: a fraction from 0 to 1 and a status text, on whatever thread the runtime
/// reports from.
using SpeechProgress = std::function<void(double fraction, const std::string& status)>;

/// Fills `folder` with the files of `repoId`, as a download from the model hub would; a returned
/// error fails the load. Only tests install one: this host never reaches the model hub.
using SpeechDownload =
    std::function<std::optional<SpeechRuntimeError>(const std::string& repoId, const std::filesystem::path& folder)>;

/// The speech models' cache: every repository of both synthesisers lives in the model hub cache
/// under "qwen3-speech", in the recognisers' folder layout ("models--<org>--<name>").
/// Queue: any (reads the environment only).
namespace SpeechModelCache {

inline constexpr const char* kFolderName = "qwen3-speech";

/// The cache folder of a repository id (whether or not it exists); nullopt for an id that could
/// name a folder outside the cache.
std::optional<std::filesystem::path> cacheDir(const std::string& repoId);

}  // namespace SpeechModelCache

}  // namespace qor::platform
