#pragma once

#include "platform/clock/clock.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qor {

/// The folder where pictures pasted or dropped into a reply field are kept as PNG files (and
/// promised files get folders of their own), their names, and the removal of entries older than
/// seven days. The folder is private to the user (0700, files 0600).
/// Queue: any (synchronous file work on the calling thread; callers use the main thread).
namespace CardAttachCache {

inline constexpr double kMaxAgeSeconds = 604800;

/// "Velmora/attachments" in the user's cache folder ($XDG_CACHE_HOME when it is an absolute
/// path, else ~/.cache); computed at every call.
std::filesystem::path defaultDir();
/// "clip-" + "yyyyMMdd-HHmmss" in local time + "-" + index for index ≥ 1 + ".png".
std::string fileName(platform::WallTime at, int index);
/// Stores the bytes under a fresh name (the first free index of this second), after removing
/// old entries. none, with the line "첨부 이미지 저장 실패: …", when the folder or the file
/// cannot be written.
std::optional<std::filesystem::path> save(std::string_view png, const std::filesystem::path& dir,
                                          platform::WallTime now);
/// Deletes every entry (hidden ones too, folders as a whole) whose modification time is more
/// than seven days before `now`; an entry without a readable time stays. The number deleted; 0
/// when the folder cannot be listed.
int cleanup(const std::filesystem::path& dir, platform::WallTime now);
/// A name that is safe to create inside the cache folder from a name an outside source gave:
/// path separators become "_", control characters go, leading dots and blanks go, at most 200
/// bytes (cut on a character boundary); "file" when nothing is left.
std::string safeFileName(std::string_view name);

}  // namespace CardAttachCache

}  // namespace qor
