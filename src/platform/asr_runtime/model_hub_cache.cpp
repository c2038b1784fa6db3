/*
 * Finds the local model hub cache, maps repository ids to its folder names, and inspects what a
 * model folder holds. The root comes from environment variables or a default under the home
 * directory. Bad ids, unreadable folders and broken configs come back as an empty optional or
 * false.
 */
#include "platform/asr_runtime/model_hub_cache.h"

#include "platform/files/file_system.h"
#include "platform/log/log_sink.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <system_error>

namespace qor::platform {

namespace {

// An unset variable reads as empty, so the root lookup treats unset and empty alike.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

}  // namespace

std::filesystem::path ModelHubCache::hubRoot() { return hubRoot(environment); }

// The first non-empty variable wins: HF_HUB_CACHE names the hub folder itself, while HF_HOME names
// its parent, hence the added "hub".
std::filesystem::path ModelHubCache::hubRoot(const std::function<std::string(const char* name)>& lookup) {
    if (const std::string hub = lookup("HF_HUB_CACHE"); !hub.empty()) {
        return FileSystem::expandTilde(hub);
    }
    if (const std::string home = lookup("HF_HOME"); !home.empty()) {
        return FileSystem::expandTilde(home) / "hub";
    }
    return FileSystem::homeDirectory() / ".cache" / "huggingface" / "hub";
}

std::optional<std::string> ModelHubCache::repoFolderName(std::string_view repoId) {
    if (repoId.empty() || repoId.front() == '/') return std::nullopt;
    std::string name = "models";
    std::size_t start = 0;
    // The bound includes the end, so a trailing slash as in "org/" yields an empty last component
    // and is refused.
    while (start <= repoId.size()) {
        const std::size_t slash = repoId.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? repoId.size() : slash;
        const std::string_view component = repoId.substr(start, end - start);
        if (component.empty() || component == "." || component == ".." ||
            component.find('\\') != std::string_view::npos) {
            return std::nullopt;
        }
        // "org/name" becomes "models--org--name", a single folder name with no separator left in
        // it.
        name += "--";
        name += component;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return name;
}

bool ModelHubCache::hasNonEmptyFile(const std::filesystem::path& folder, std::string_view extension) {
    std::error_code error;
    // A folder that is missing or cannot be opened gives no entries, hence false; subfolders are
    // not searched.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->path().extension() != extension) continue;
        std::error_code sizeError;
        // Symbolic links are followed, so a link counts by its target and a dangling one is
        // skipped.
        if (!it->is_regular_file(sizeError) || sizeError) continue;
        const auto size = std::filesystem::file_size(it->path(), sizeError);
        if (!sizeError && size > 0) return true;
    }
    return false;
}

std::optional<nlohmann::json> ModelHubCache::readConfig(const std::filesystem::path& path) {
    std::string error;
    const auto bytes = FileSystem::readFile(path, &error);
    if (!bytes) {
        log(fmt::format("model config missing: {}", path.string()));
        return std::nullopt;
    }
    auto json = nlohmann::json::parse(*bytes, nullptr, /*allow_exceptions=*/false);
    // Without exceptions a syntax error yields a discarded value; valid JSON that is not an object
    // is refused too, so callers can look up keys directly.
    if (json.is_discarded() || !json.is_object()) {
        log(fmt::format("model config unreadable: {}", path.string()));
        return std::nullopt;
    }
    return json;
}

}  // namespace qor::platform
