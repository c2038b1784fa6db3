#include "cards/card_page_cache.h"

#include "platform/files/file_system.h"
#include "settings/log_line.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <system_error>

namespace qor::CardPageCache {

namespace {

constexpr unsigned kFolderMode = 0700;
constexpr unsigned kFileMode = 0600;

}  // namespace

std::filesystem::path defaultDir() {
    std::filesystem::path caches;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/') {
        caches = xdg;
    } else {
        caches = platform::FileSystem::homeDirectory() / ".cache";
    }
    return caches / "Velmora" / "pages";
}

std::optional<std::filesystem::path> write(std::string_view html, const std::filesystem::path& dir) {
    std::string error;
    if (!platform::FileSystem::makeDirectories(dir, kFolderMode, &error)) {
        logLine("답변 카드 페이지 저장 실패: " + error);
        return std::nullopt;
    }
    // The pages hold the answers: keep the folder private even when something else made it.
    std::error_code ignored;
    std::filesystem::permissions(dir, static_cast<std::filesystem::perms>(kFolderMode),
                                 std::filesystem::perm_options::replace, ignored);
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
