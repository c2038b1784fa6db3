#include "settings/config_folder.h"

#include "platform/files/file_system.h"
#include "platform/log/log_sink.h"

#include <fmt/format.h>

#include <mutex>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace qor::ConfigFolder {

namespace {

/// True the first time work of this kind is due for this folder in this process.
bool firstTime(const std::filesystem::path& folder, char kind) {
    static std::mutex* const lock = new std::mutex();
    static std::set<std::string>* const said = new std::set<std::string>();
    std::lock_guard guard(*lock);
    return said->insert(kind + folder.lexically_normal().string()).second;
}

/// Entries another user left while the folder was open to others (a journal link, lock files
/// that would keep the single-instance guard off, a socket in the agent bridge's place) go
/// aside once per run: nobody else can add one once the folder is ours alone.
void moveOthersEntriesAside(int dir, const std::filesystem::path& folder, bool reachedThroughLink) {
    // The home folder itself holds far more than files of ours; and a folder a link led to may
    // be anything (another user's home among others), nobody else could write to it, and its
    // entries are never ours to move.
    if (reachedThroughLink) return;
    if (folder.lexically_normal() == platform::FileSystem::homeDirectory().lexically_normal()) return;
    if (!firstTime(folder, 'm')) return;
    std::string error;
    const std::vector<std::string> moved = platform::FileSystem::moveAsideEntriesOfOthers(dir, folder, &error);
    if (!moved.empty()) {
        std::string list;
        for (const std::string& move : moved) list += (list.empty() ? "" : ", ") + move;
        platform::log(fmt::format("설정 폴더에 있던 남의 항목을 옮겨 둠: {} ({})", folder.string(), list));
    }
    if (!error.empty()) platform::log(fmt::format("설정 폴더의 남의 항목을 옮기지 못함: {}", error));
}

/// The folder judged and opened (-1 when it cannot be opened); whether it may be used.
bool judge(const std::filesystem::path& folder, int* descriptor, std::string* cause) {
    std::string why;
    int dir = -1;
    bool throughLink = false;
    const platform::FileSystem::OwnFolder found = platform::FileSystem::useOwnFolder(
        folder, &why, &dir, platform::FileSystem::OpenToOthers::makePrivate, &throughLink);
    switch (found) {
        case platform::FileSystem::OwnFolder::ours:
        case platform::FileSystem::OwnFolder::madePrivate:
            if (found == platform::FileSystem::OwnFolder::madePrivate && firstTime(folder, 'p')) {
                platform::log("설정 폴더를 남이 쓸 수 있어 나만 쓰게 바꿈(0700): " + folder.string());
            }
            moveOthersEntriesAside(dir, folder, throughLink);
            if (descriptor) {
                *descriptor = dir;
            } else {
                ::close(dir);
            }
            return true;
        case platform::FileSystem::OwnFolder::cannotBeMade:
            if (cause) *cause = why;
            return true;  // nobody else's either: the write that needs it fails with its own line
        case platform::FileSystem::OwnFolder::notOurs:
            if (firstTime(folder, 'n')) {
                platform::log(fmt::format("설정 폴더가 내 것이 아니어서 쓰지 않음 — 이번 실행의 설정은 메모리에만 둠: {} ({})",
                                          folder.string(), why));
            }
            return false;
    }
    return false;
}

}  // namespace

bool isUsable(const std::filesystem::path& folder) { return judge(folder, nullptr, nullptr); }

bool holds(const std::filesystem::path& file) {
    return isUsable(file.has_parent_path() ? file.parent_path() : std::filesystem::path("."));
}

int open(const std::filesystem::path& folder, std::string* error) {
    int dir = -1;
    std::string cause;
    if (!judge(folder, &dir, &cause)) return -1;
    if (dir < 0 && error) *error = cause;
    return dir;
}

}  // namespace qor::ConfigFolder
