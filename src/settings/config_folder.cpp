#include "settings/config_folder.h"

#include "platform/files/file_system.h"
#include "platform/log/log_sink.h"

#include <fmt/format.h>

#include <mutex>
#include <set>
#include <string>

namespace qor::ConfigFolder {

namespace {

/// True the first time a line of this kind is due for this folder in this process.
bool firstTime(const std::filesystem::path& folder, char kind) {
    static std::mutex* const lock = new std::mutex();
    static std::set<std::string>* const said = new std::set<std::string>();
    std::lock_guard guard(*lock);
    return said->insert(kind + folder.lexically_normal().string()).second;
}

}  // namespace

bool isUsable(const std::filesystem::path& folder) {
    std::string why;
    switch (platform::FileSystem::useOwnFolder(folder, &why)) {
        case platform::FileSystem::OwnFolder::ours:
            return true;
        case platform::FileSystem::OwnFolder::cannotBeMade:
            return true;  // nobody else's either: the write that needs it fails with its own line
        case platform::FileSystem::OwnFolder::madePrivate:
            if (firstTime(folder, 'p')) platform::log("설정 폴더를 남이 쓸 수 있어 나만 쓰게 바꿈(0700): " + folder.string());
            return true;
        case platform::FileSystem::OwnFolder::notOurs:
            if (firstTime(folder, 'n')) {
                platform::log(fmt::format("설정 폴더가 내 것이 아니어서 쓰지 않음 — 이번 실행의 설정은 메모리에만 둠: {} ({})",
                                          folder.string(), why));
            }
            return false;
    }
    return false;
}

bool holds(const std::filesystem::path& file) {
    return isUsable(file.has_parent_path() ? file.parent_path() : std::filesystem::path("."));
}

}  // namespace qor::ConfigFolder
