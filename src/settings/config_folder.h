#pragma once

#include <filesystem>

namespace qor {

/// The configuration folder's one rule: stored files (settings, agent settings, highlights, the
/// mute list, the ghost ring, the journal, the log, the instance locks and sockets) are kept only
/// in a folder of our own that nobody else may write to. Like OpenSSH's own checks: a folder of
/// ours that group or others may write is made 0700 with one log line; one that is not ours (or a
/// link to one that is not) is not used, and the run keeps its settings in memory, saying so once.
/// Queue: any (the once-per-folder lines are guarded by a lock).
namespace ConfigFolder {

/// Whether stored files may be read from and written to `folder` (made 0700 when missing). Logs
/// through the platform layer's log, so the process log may call it while it is being made.
[[nodiscard]] bool isUsable(const std::filesystem::path& folder);

/// `isUsable` for the folder that holds `file`.
[[nodiscard]] bool holds(const std::filesystem::path& file);

}  // namespace ConfigFolder

}  // namespace qor
