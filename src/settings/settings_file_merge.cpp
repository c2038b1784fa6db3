#include "settings/settings_file_merge.h"

#include "platform/files/file_system.h"

#include <nlohmann/json.hpp>

namespace qor::SettingsFileMerge {

namespace {

using json = nlohmann::json;

std::string serialise(const json& value) {
    // nlohmann never escapes "/" and its default object keeps keys sorted.
    return value.dump(2, ' ', false, json::error_handler_t::replace);
}

}  // namespace

std::optional<std::string> merge(const std::optional<std::string>& existing, std::string_view encoded,
                                 const std::set<std::string>& knownKeys, std::string* error) {
    json result = json::parse(encoded, nullptr, false);
    if (result.is_discarded()) {
        if (error) *error = "기록을 JSON으로 읽을 수 없습니다";
        return std::nullopt;
    }
    if (!result.is_object()) return std::string(encoded);
    if (existing) {
        const json old = json::parse(*existing, nullptr, false);
        if (!old.is_discarded() && old.is_object()) {
            for (const auto& [key, value] : old.items()) {
                if (!knownKeys.contains(key)) result[key] = value;
            }
        }
    }
    return serialise(result);
}

bool write(std::string_view encoded, const std::filesystem::path& url, const std::set<std::string>& knownKeys,
           std::string* error, unsigned mode) {
    if (url.has_parent_path() && !platform::FileSystem::makeDirectories(url.parent_path(), 0700, error)) {
        return false;
    }
    const auto existing = platform::FileSystem::readFile(url);
    const auto merged = merge(existing, encoded, knownKeys, error);
    if (!merged) return false;
    return platform::FileSystem::atomicWrite(url, *merged, mode, error);
}

std::string prettyJSON(std::string_view text) {
    const json parsed = json::parse(text, nullptr, false);
    if (parsed.is_discarded()) return std::string(text);
    return serialise(parsed);
}

}  // namespace qor::SettingsFileMerge
