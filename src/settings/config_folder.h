#pragma once

#include <filesystem>
#include <string>

namespace qor {

/// The configuration folder's one rule: stored files (settings, agent settings, highlights, the
/// mute list, the ghost ring, the journal, the log, the instance locks and sockets) are kept only
/// in a folder of our own that nobody else may write to, reached from the home folder down
/// through folders of ours or root's that nobody else may write to either. Like OpenSSH's own
/// checks: a folder of ours that group or others may write is made 0700 with one log line; one
/// that is not ours (or a link to one that is not, a link another user could have put in its
/// place, a level above it of another user, or one others may write to that we cannot make
/// ours) is not used, and the run keeps its settings in memory, saying so once. What another
/// user left in the folder while others could write to it is moved aside once per run, with one
/// line; never in a folder reached through a link.
/// Queue: any (the once-per-folder work is guarded by a lock).
namespace ConfigFolder {

/// Whether stored files may be read from and written to `folder` (made 0700 when missing). Logs
/// through the platform layer's log, so the process log may call it while it is being made.
[[nodiscard]] bool isUsable(const std::filesystem::path& folder);

/// `isUsable` for the folder that holds `file`.
[[nodiscard]] bool holds(const std::filesystem::path& file);

/// `isUsable`, and the folder as it was judged, opened (a descriptor the caller closes), so the
/// files in it are opened relative to it and never through a link swapped in above it; -1 when
/// it is not usable (said once; `error` is left alone) or cannot be made (the cause in `error`).
[[nodiscard]] int open(const std::filesystem::path& folder, std::string* error = nullptr);

}  // namespace ConfigFolder

}  // namespace qor
