#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace qor {

/// The folder where answer pages too large for the web engine's in-memory load are written for
/// the card to load as files. The folder is private to the user (0700, files 0600); each card
/// removes its page when it loads the next one or goes away.
/// Queue: any (synchronous file work on the calling thread; cards use the main thread).
namespace CardPageCache {

/// "Velmora/pages" in the user's cache folder ($XDG_CACHE_HOME when it is an absolute path,
/// else ~/.cache); computed at every call.
std::filesystem::path defaultDir();
/// Writes the page under a fresh name ("page-" + process id + "-" + a counter + ".html"). none,
/// with the line "답변 카드 페이지 저장 실패: …", when the folder or the file cannot be written.
std::optional<std::filesystem::path> write(std::string_view html, const std::filesystem::path& dir);
/// Removes a page written by `write`; a missing file is no error.
void remove(const std::filesystem::path& page);
/// Removes the pages of processes that have ended (`write` does this once per
/// process); other files stay. The number removed.
int removeStale(const std::filesystem::path& dir);

}  // namespace CardPageCache

}  // namespace qor
