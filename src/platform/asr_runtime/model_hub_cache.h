#pragma once

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qor::platform {

/// The model-hub cache layout the recogniser runtimes share: the hub root, the folder of a
/// repository inside it, and reading a model's JSON configuration files.
/// Queue: any (reads the environment and files only).
namespace ModelHubCache {

/// `$HF_HUB_CACHE` when set and not empty, else `$HF_HOME/hub`, else `~/.cache/huggingface/hub`.
std::filesystem::path hubRoot();
/// The same rule over the variables `lookup` gives ("" for an unset one).
std::filesystem::path hubRoot(const std::function<std::string(const char* name)>& lookup);

/// The folder name of a repository id: "models--" + the id with every "/" written as "--".
/// nullopt for an id that is empty, absolute, or has an empty, "." or ".." component, so an id
/// can never name a folder outside the cache.
std::optional<std::string> repoFolderName(std::string_view repoId);

/// True when `folder` holds a regular file of more than zero bytes whose name ends in
/// `extension` (".safetensors"): the weights of a model are there.
bool hasNonEmptyFile(const std::filesystem::path& folder, std::string_view extension);

/// The file's JSON object; nullopt with one log line when it is missing, unreadable or not an
/// object.
std::optional<nlohmann::json> readConfig(const std::filesystem::path& path);

}  // namespace ModelHubCache

}  // namespace qor::platform
