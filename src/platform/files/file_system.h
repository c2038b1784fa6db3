#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor::platform {

/// File helpers used by every area. None throws; failures come back as false / nullopt with
/// the cause in `error` when one is passed.
namespace FileSystem {

/// The current user's home folder: $HOME when set and not empty, else the password database.
std::filesystem::path homeDirectory();
/// The user's cache folder: $XDG_CACHE_HOME when it is an absolute path, else ~/.cache.
std::filesystem::path userCacheDirectory();
/// Expands a leading "~" or "~/" to the home folder; other paths come back unchanged.
std::filesystem::path expandTilde(std::string_view path);

/// mkdir -p. Folders it creates get `mode`; existing ones are left as they are.
[[nodiscard]] bool makeDirectories(const std::filesystem::path& folder, unsigned mode = 0755,
                                   std::string* error = nullptr);

/// Makes `folder` a private folder of ours, level by level and never through a link. The
/// levels below the place it lies in (the user's cache, configuration, runtime or home folder,
/// else the folder's parent) are each looked at with lstat: a link or anything but a folder is
/// refused and left as it is, so is a folder of another user; a folder of ours that group or
/// others may write is given `mode`, and `folder` itself always gets `mode`. The place itself
/// is the user's choice (followed when a link) but must be a folder of ours or root's that
/// others cannot write to, or have the sticky bit. false with the cause in `error`.
[[nodiscard]] bool makePrivateDirectories(const std::filesystem::path& folder, unsigned mode,
                                          std::string* error = nullptr);

/// What `useOwnFolder` found.
enum class OwnFolder { ours, madePrivate, notOurs, cannotBeMade };

/// A folder that holds stored files of ours by a known name (the configuration folder), looked
/// at level by level from the home folder down when it lies there (else from the folder that
/// holds it): that start must be a folder of ours or root's that nobody else may write to, or a
/// sticky shared folder (others may add names there, never move ours); each level below is made (0700) when missing and
/// opened without following a link; a level above the folder may be root's, the folder itself
/// must be ours. A link is followed only when it lies in a level that nobody else could write
/// to when it was reached (not even one narrowed since), is ours or root's, and names a folder of
/// ours that nobody else may write to; nothing reached through a link is ever changed (a folder
/// there that others may write to is `notOurs`), and `reachedThroughLink` says whether one was. A folder of ours that group or others may
/// write is given mode 0700 (`madePrivate`); a level above it of ours loses the others' write
/// bits, with one log line. One of another user, or that others may write and we may not
/// change, is `notOurs`; one that cannot be made (a file in the way, no permission)
/// `cannotBeMade`, with the cause in `error`. When `descriptor` is given and the folder is
/// usable (`ours`, `madePrivate`), it receives the folder opened (the caller closes it), so
/// files can be opened in exactly the folder that was judged; -1 otherwise.
/// `OpenToOthers::refuse`: a folder of ours that others may write to, at any level, is `notOurs`
/// instead of narrowed (a folder the user named that may be a shared one, such as the log's).
enum class OpenToOthers { makePrivate, refuse };
OwnFolder useOwnFolder(const std::filesystem::path& folder, std::string* error = nullptr,
                       int* descriptor = nullptr, OpenToOthers open = OpenToOthers::makePrivate,
                       bool* reachedThroughLink = nullptr);

/// Moves every entry of the open folder `folder` (named `path` in messages) that is not our own
/// user's (a file, a link, a socket, a folder) to "<name>.unreadable" (or ".unreadable.2", …)
/// beside it, never over an existing name: what another user left in a folder of ours while it
/// was open to others must not stand in for a file of ours, and is kept, not deleted. Copies
/// moved aside before stay where they are. The moves done ("name → name.unreadable"); failures
/// in `error`. Nothing is logged.
std::vector<std::string> moveAsideEntriesOfOthers(int folder, const std::filesystem::path& path,
                                                  std::string* error = nullptr);

/// Opens the folder `path` (whose name is looked up in the open folder `parent`), made with
/// `mode` when missing, never through a link, and only when it is a folder of our own user;
/// its mode becomes `mode` (one log line when others could write to it). The descriptor (the
/// caller closes it), or -1 with the cause in `error`.
int openPrivateSubfolder(int parent, const std::filesystem::path& path, unsigned mode, std::string* error = nullptr);

/// Writes `bytes` to a temporary file in the same folder, fsyncs it, gives it `mode` and renames
/// it over `path`, so a reader sees the old file or the new one, never half of one. The
/// temporary file is the owner's alone (0600) until it is complete.
[[nodiscard]] bool atomicWrite(const std::filesystem::path& path, std::string_view bytes,
                               unsigned mode = 0644, std::string* error = nullptr);

/// What `readFile` reads at most unless told otherwise: far more than any file the program
/// keeps, far less than a link to an endless device would give.
inline constexpr std::size_t kMaxReadBytes = 64u << 20;

/// The whole file, or nullopt when it cannot be read (with the cause in `error`). Only a regular
/// file (links followed) of at most `maxBytes` is read, and opening never waits: a FIFO, a
/// device, a socket or a folder in its place, or a file past the cap, is unreadable, and that
/// is logged once per path, since something put it where a file of ours belongs.
std::optional<std::string> readFile(const std::filesystem::path& path, std::string* error = nullptr,
                                    std::size_t maxBytes = kMaxReadBytes);

/// `readFile` for a file of ours opened by a known name (a stored file): a link is followed only
/// to a regular file of our own user (a dotfile manager's link), anything else in its place is
/// unreadable. A file that is absent gives nullopt quietly; one that is there but cannot be read
/// (its mode, a link to another user's file, not a file) is logged once per path and cause.
std::optional<std::string> readOwnFile(const std::filesystem::path& path, std::string* error = nullptr,
                                       std::size_t maxBytes = kMaxReadBytes);

/// Whether `path` itself (not followed) is a folder of our own user with mode 0700: ours to
/// write in, nobody else's to enter.
bool isPrivateFolder(const std::filesystem::path& path);

/// A new scratch folder of our own, mode 0700, named "<prefix>-<pid>-XXXXXX" (unpredictable):
/// in $XDG_RUNTIME_DIR when that is a private folder of ours, else in the user's cache folder
/// ("Velmora", kept 0700). Never in the shared temporary folder. Folders of the same prefix that
/// runs which have ended left there (killed before they removed them) are removed first; those
/// of running processes and of other users stay. nullopt with the cause in `error`. The caller
/// removes it.
std::optional<std::filesystem::path> makeScratchFolder(std::string_view prefix, std::string* error = nullptr);

/// Removes the temporary files that an `atomicWrite` of `path` killed mid-write left beside it
/// (".<name>.tmp-<pid>-<n>" whose process is gone); those of a running writer stay.
/// Returns how many it removed.
std::size_t removeStaleTemporaries(const std::filesystem::path& path);

/// Writes `bytes` as a new file at `path`, or, when that name is taken, at the first free one
/// of "<path>.2", "<path>.3", …, atomically and never over an existing file. The path written,
/// or nullopt with the cause in `error`.
std::optional<std::filesystem::path> writeNewFile(const std::filesystem::path& path, std::string_view bytes,
                                                  unsigned mode, std::string* error = nullptr);
/// Renames `from` to `path`, or to the first free one of "<path>.2", "<path>.3", …, never over
/// an existing file. The new path, or nullopt with the cause in `error`.
std::optional<std::filesystem::path> moveToNewName(const std::filesystem::path& from, const std::filesystem::path& path,
                                                   std::string* error = nullptr);

bool exists(const std::filesystem::path& path);

/// Writes every byte to an open descriptor, retrying short writes and EINTR; false on error.
[[nodiscard]] bool writeAll(int fd, std::string_view bytes);

/// Appends bytes to a file, creating it with `mode`. Not atomic: for line-per-record files.
[[nodiscard]] bool appendFile(const std::filesystem::path& path, std::string_view bytes,
                              unsigned mode = 0644, std::string* error = nullptr);

/// The write(2) an append goes through; tests replace it to cut a write short.
using WriteCall = long (*)(int fd, const void* data, unsigned long size);

/// Appends one record line (ending in a line feed) so that the file never keeps a fragment:
/// a write that fails part-way (a full disk) is cut back to the old size, and a fragment an
/// earlier crash left at the end (bytes after the last line feed) is cut off first, so every
/// line of the file stays a whole record. The file is created with `mode` and given `mode` when
/// it exists already. Only a regular file of our own user is touched: a link, a FIFO, a device
/// or another user's file at `path` is refused unchanged (opening never follows a link and never
/// waits). false with the cause in `error`; the caller logs it.
[[nodiscard]] bool appendRecord(const std::filesystem::path& path, std::string_view line,
                                unsigned mode, std::string* error = nullptr,
                                WriteCall write = nullptr);
/// `appendRecord` of the file named `path.filename()` in the open folder `folder` (`path` names
/// it in messages); with AT_FDCWD, of `path` itself.
[[nodiscard]] bool appendRecordIn(int folder, const std::filesystem::path& path, std::string_view line,
                                  unsigned mode, std::string* error = nullptr, WriteCall write = nullptr);

}  // namespace FileSystem

}  // namespace qor::platform
