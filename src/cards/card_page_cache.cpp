#include "cards/card_page_cache.h"

#include "platform/files/file_system.h"
#include "settings/log_line.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>

namespace qor::CardPageCache {

namespace {

constexpr unsigned kFolderMode = 0700;
constexpr unsigned kFileMode = 0600;

/// The process id in a page name "page-<pid>-<n>.html"; none for any other name.
std::optional<long> ownerOf(const std::string& name) {
    if (name.rfind("page-", 0) != 0 || name.size() < 12 || name.substr(name.size() - 5) != ".html") return std::nullopt;
    long pid = 0;
    std::size_t at = 5;
    for (; at < name.size() && name[at] >= '0' && name[at] <= '9' && pid < 100000000; ++at) pid = pid * 10 + (name[at] - '0');
    if (at == 5 || at >= name.size() || name[at] != '-') return std::nullopt;
    return pid;
}

bool isRunning(long pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH); }

}  // namespace

int removeStale(const std::filesystem::path& dir) {
    std::error_code error;
    std::filesystem::directory_iterator entries(dir, error);
    if (error) return 0;
    int removed = 0;
    for (const auto& entry : entries) {
        const auto owner = ownerOf(entry.path().filename().string());
        if (!owner || isRunning(*owner)) continue;
        std::error_code removeError;
        if (std::filesystem::remove(entry.path(), removeError)) ++removed;
    }
    return removed;
}

std::filesystem::path defaultDir() { return platform::FileSystem::userCacheDirectory() / "Velmora" / "pages"; }

std::optional<std::filesystem::path> write(std::string_view html, const std::filesystem::path& dir) {
    std::string error;
    // The pages hold the answers: keep the folder private even when something else made it.
    if (!platform::FileSystem::makePrivateDirectories(dir, kFolderMode, &error)) {
        logLine("답변 카드 페이지 저장 실패: " + error);
        return std::nullopt;
    }
    // Pages of a process that ended without removing them (a crash) go with the first write.
    static std::atomic<bool> swept{false};
    if (!swept.exchange(true)) (void)removeStale(dir);
    static std::atomic<unsigned long> counter{0};
    const std::filesystem::path target =
        dir / ("page-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".html");
    if (!platform::FileSystem::atomicWrite(target, html, kFileMode, &error)) {
        logLine("답변 카드 페이지 저장 실패: " + error);
        return std::nullopt;
    }
    return target;
}

void remove(const std::filesystem::path& page) {
    std::error_code ignored;
    std::filesystem::remove(page, ignored);
}

}  // namespace qor::CardPageCache
