#include "settings/settings_file_merge.h"

#include "platform/files/file_system.h"
#include "settings/config_folder.h"
#include "settings/config_json.h"
#include "settings/log_line.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <vector>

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

/// Calls `each` for the members of `existing` that `knownKeys` does not name, in key order, and
/// for a key written more than once only its last member (as a reader takes it); values are not
/// built, so a file holding millions of them costs its text. false (nothing called) for text
/// that is not an object or is nested too deep to copy safely.
bool forEachKeptMember(std::string_view existing, const std::set<std::string>& knownKeys,
                       const std::function<void(const ConfigJSON::MemberText&)>& each) {
    // Checked whole first, building nothing: depth, and JSON that a walk could misread.
    static const std::set<std::string> nothing;
    ConfigJSON::Bounds checkOnly;
    checkOnly.keepOnly = &nothing;
    const std::optional<json> checked = ConfigJSON::parse(existing, ConfigJSON::WideIntegers::keepExact, checkOnly, nullptr);
    if (!checked || !checked->is_object()) return false;
    const auto isKept = [&](const ConfigJSON::MemberText& member) {
        return !knownKeys.contains(ConfigJSON::keyOf(member.quotedKey));
    };
    // A file this writer wrote has its keys in order already: it is walked twice and nothing is
    // held. Only a file put in another order has its members' places sorted.
    std::optional<std::string_view> previous;
    const bool ordered = ConfigJSON::forEachMember(existing, [&](const ConfigJSON::MemberText& member) {
        if (!isKept(member)) return true;
        if (previous && ConfigJSON::keyLess(member.quotedKey, *previous)) return false;
        previous = member.quotedKey;
        return true;
    });
    const auto sameKey = [](const ConfigJSON::MemberText& a, const ConfigJSON::MemberText& b) {
        return !ConfigJSON::keyLess(a.quotedKey, b.quotedKey) && !ConfigJSON::keyLess(b.quotedKey, a.quotedKey);
    };
    if (ordered) {
        std::optional<ConfigJSON::MemberText> pending;
        (void)ConfigJSON::forEachMember(existing, [&](const ConfigJSON::MemberText& member) {
            if (!isKept(member)) return true;
            if (pending && !sameKey(*pending, member)) each(*pending);
            pending = member;
            return true;
        });
        if (pending) each(*pending);
        return true;
    }
    std::vector<ConfigJSON::MemberText> members;
    (void)ConfigJSON::forEachMember(existing, [&](const ConfigJSON::MemberText& member) {
        if (isKept(member)) members.push_back(member);
        return true;
    });
    std::stable_sort(members.begin(), members.end(), [](const ConfigJSON::MemberText& a, const ConfigJSON::MemberText& b) {
        return ConfigJSON::keyLess(a.quotedKey, b.quotedKey);
    });
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (i + 1 < members.size() && sameKey(members[i], members[i + 1])) continue;
        each(members[i]);
    }
    return true;
}

/// `value` dumped as a member of the top-level object: its lines after the first one level in.
std::string memberValueText(const json& value) {
    std::string text = ConfigJSON::dump(value);
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        out += c;
        // A newline only ever stands between a value's lines: inside a string it is escaped.
        if (c == '\n') out += "  ";
    }
    return out;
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
    // The other writers' members go back as the file holds them, in text: none is built, so
    // their size costs no more than the file's. The record's members are few; both are written
    // in one sorted run, as `ConfigJSON::dump` writes an object, and a key both hold is the
    // file's.
    std::string out = "{";
    bool first = true;
    const auto add = [&](std::string_view quotedKey, std::string_view valueText) {
        out += first ? "\n  " : ",\n  ";
        first = false;
        out += quotedKey;
        out += ": ";
        out += valueText;
    };
    auto own = result->items().begin();
    const auto ownEnd = result->items().end();
    const auto addOwn = [&] {
        const std::string key = ConfigJSON::dump(json(own.key()));
        add(key, memberValueText(own.value()));
        ++own;
    };
    if (existing) {
        (void)forEachKeptMember(*existing, knownKeys, [&](const ConfigJSON::MemberText& member) {
            const std::string name = ConfigJSON::keyOf(member.quotedKey);
            while (own != ownEnd && own.key() < name) addOwn();
            if (own != ownEnd && own.key() == name) ++own;
            add(member.quotedKey, member.value);
        });
    }
    while (own != ownEnd) addOwn();
    out += first ? "}" : "\n}";
    return out;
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
