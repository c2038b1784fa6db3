/*
 * Keeps numbered older copies of a log file by renaming them along a chain, each step going ahead
 * whether or not the one before succeeded.
 */
#include "settings/log_rotation.h"

#include <system_error>

namespace qor::LogRotation {

std::filesystem::path url(const std::filesystem::path& base, int generation) {
    if (generation <= 0) return base;
    // Appended to the whole path, so the extension stays: `app.log` with generation 2 becomes
    // `app.log.2`.
    return std::filesystem::path(base.string() + "." + std::to_string(generation));
}

void rotate(const std::filesystem::path& base, int maxGenerations) {
    std::error_code ignored;
    if (maxGenerations < 1) {
        std::filesystem::remove(base, ignored);
        return;
    }
    std::filesystem::remove(url(base, maxGenerations), ignored);
    // Runs from the oldest down so each target is vacated before it is filled. With a maximum of
    // 3: `.3` is deleted, `.2` becomes `.3`, `.1` becomes `.2`, then the base becomes `.1`.
    // Counting upwards would move one file onto the next.
    for (int n = maxGenerations - 1; n >= 1; --n) {
        const auto from = url(base, n);
        if (std::filesystem::exists(from, ignored)) std::filesystem::rename(from, url(base, n + 1), ignored);
    }
    if (std::filesystem::exists(base, ignored)) std::filesystem::rename(base, url(base, 1), ignored);
}

}  // namespace qor::LogRotation
