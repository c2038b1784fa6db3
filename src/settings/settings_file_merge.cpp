#include "settings/settings_file_merge.h"

#include "platform/files/file_system.h"
#include "settings/config_json.h"

#include <nlohmann/json.hpp>

namespace qor::SettingsFileMerge {

namespace {

using json = nlohmann::json;

}  // namespace

std::optional<std::string> merge(const std::optional<std::string>& existing, std::string_view encoded,
                                 const std::set<std::string>& knownKeys, std::string* error) {
    std::optional<json> result = ConfigJSON::parse(encoded, ConfigJSON::WideIntegers::keepExact);
    if (!result) {
        if (error) *error = "기록을 JSON으로 읽을 수 없습니다";
        return std::nullopt;
    }
    if (!result->is_object()) return std::string(encoded);
    if (existing) {
        // Content nested too deep to copy safely counts as unusable, like text that is not JSON.
        std::optional<json> old = ConfigJSON::parse(*existing, ConfigJSON::WideIntegers::keepExact);
        if (old && old->is_object()) {
            for (auto& [key, value] : old->items()) {
                if (!knownKeys.contains(key)) (*result)[key] = std::move(value);
            }
        }
    }
    return ConfigJSON::dump(*result);
}

bool write(std::string_view encoded, const std::filesystem::path& url, const std::set<std::string>& knownKeys,
           std::string* error, unsigned mode) {
    if (url.has_parent_path() && !platform::FileSystem::makeDirectories(url.parent_path(), 0700, error)) {
        return false;
    }
    // A save killed mid-write left its temporary behind: a whole copy of the record, gone stale.
    (void)platform::FileSystem::removeStaleTemporaries(url);
    const auto existing = platform::FileSystem::readFile(url);
    const auto merged = merge(existing, encoded, knownKeys, error);
    if (!merged) return false;
    return platform::FileSystem::atomicWrite(url, *merged, mode, error);
}

std::string prettyJSON(std::string_view text) {
    const std::optional<json> parsed = ConfigJSON::parse(text, ConfigJSON::WideIntegers::keepExact);
    if (!parsed) return std::string(text);
    return ConfigJSON::dump(*parsed);
}

}  // namespace qor::SettingsFileMerge
