#include "settings/settings_file_merge.h"

#include "platform/files/file_system.h"
#include "settings/config_folder.h"
#include "settings/config_json.h"
#include "settings/log_line.h"

#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <unistd.h>

namespace qor::SettingsFileMerge {

namespace {

using json = nlohmann::json;

/// Whether `url` is a plain file of this user's with exactly `mode`, as a write would leave it.
bool isPlainOwnFile(const std::filesystem::path& url, unsigned mode) {
    struct stat info {};
    if (::lstat(url.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    return info.st_uid == ::geteuid() && (info.st_mode & 07777) == mode;
}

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
        // The owned keys' values are dropped below, so they are not built at all: a huge list
        // there costs nothing but its text.
        ConfigJSON::Bounds bounds;
        bounds.leaveOut = &knownKeys;
        std::optional<json> old =
            ConfigJSON::parse(*existing, ConfigJSON::WideIntegers::keepExact, bounds, nullptr);
        if (old && old->is_object()) {
            for (auto& [key, value] : old->items()) {
                if (!knownKeys.contains(key)) (*result)[key] = std::move(value);
            }
        }
    }
    return ConfigJSON::dump(*result);
}

bool moveAsideIfUnreadable(const std::filesystem::path& url, std::string* error) {
    struct stat info {};
    if (::lstat(url.c_str(), &info) != 0) return true;  // nothing there
    // A FIFO, device or folder in the file's place is refused by the write itself.
    if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) return true;
    std::string readError;
    if (platform::FileSystem::readOwnFile(url, &readError)) return true;
    // Only a file holds anything to keep: a dangling link or a link to a device hides nothing.
    struct stat target {};
    if (S_ISLNK(info.st_mode) && (::stat(url.c_str(), &target) != 0 || !S_ISREG(target.st_mode))) return true;
    std::string moveError;
    const auto kept = platform::FileSystem::moveToNewName(url, url.string() + ".unreadable", &moveError);
    if (!kept) {
        if (error) *error = readError + "; " + url.string() + ".unreadable(으)로 옮기지 못함: " + moveError;
        return false;
    }
    logLine("저장 파일을 읽을 수 없어 옮겨 보관: " + kept->string() + " (" + readError + ")");
    return true;
}

bool write(std::string_view encoded, const std::filesystem::path& url, const std::set<std::string>& knownKeys,
           std::string* error, unsigned mode, const Finish& finish) {
    if (!ConfigFolder::holds(url)) {
        if (error) *error = "내 것이 아닌 폴더에는 쓰지 않음: " + url.parent_path().string();
        return false;
    }
    if (url.has_parent_path() && !platform::FileSystem::makeDirectories(url.parent_path(), 0700, error)) {
        return false;
    }
    // A save killed mid-write left its temporary behind: a whole copy of the record, gone stale.
    (void)platform::FileSystem::removeStaleTemporaries(url);
    // A file that is there but cannot be read holds keys of other writers that the merge cannot
    // see: it goes aside instead of being written over.
    if (!moveAsideIfUnreadable(url, error)) return false;
    const auto existing = platform::FileSystem::readOwnFile(url);
    auto merged = merge(existing, encoded, knownKeys, error);
    if (!merged) return false;
    if (finish) finish(*merged, existing);
    // Writing the bytes the file already holds, with the mode it has, would change nothing but
    // its time: that save is left out, and with it two waits for the disk.
    if (existing && *existing == *merged && isPlainOwnFile(url, mode)) return true;
    return platform::FileSystem::atomicWrite(url, *merged, mode, error);
}

std::string prettyJSON(std::string_view text) {
    const std::optional<json> parsed = ConfigJSON::parse(text, ConfigJSON::WideIntegers::keepExact);
    if (!parsed) return std::string(text);
    return ConfigJSON::dump(*parsed);
}

}  // namespace qor::SettingsFileMerge
