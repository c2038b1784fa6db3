// The private folders of file_system.h: folders made and checked level by level, the folder
// that holds stored files, and scratch folders.
#include "platform/files/file_system.h"

#include "platform/files/file_system_detail.h"
#include "platform/log/log_sink.h"

#include <fmt/format.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace qor::platform::FileSystem {

namespace {

using detail::errnoText;
using detail::setError;

constexpr mode_t kOthersWrite = S_IWGRP | S_IWOTH;

std::filesystem::path withoutTrailingSeparator(std::filesystem::path path) {
    path = path.lexically_normal();
    if (!path.has_filename() && path.has_parent_path() && path != path.root_path()) path = path.parent_path();
    return path;
}

bool isStrictlyBelow(const std::filesystem::path& path, const std::filesystem::path& place) {
    const std::filesystem::path relative = path.lexically_relative(place);
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

/// The place `folder` lies in: the deepest of the user's own folders that holds it below
/// itself, else its parent. The root folder is nobody's place: the levels below it are not ours
/// to make private.
std::filesystem::path placeOf(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> places{homeDirectory(), homeDirectory() / ".config", userCacheDirectory()};
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') places.emplace_back(runtime);
    std::filesystem::path best;
    for (const std::filesystem::path& candidate : places) {
        const std::filesystem::path place = withoutTrailingSeparator(candidate);
        if (place == place.root_path() || !isStrictlyBelow(folder, place)) continue;
        if (place.string().size() > best.string().size()) best = place;
    }
    return best.empty() ? folder.parent_path() : best;
}

/// Opens the place a private folder is made in. Followed when a link (the user chose it), but a
/// place others could swap our folder out of is refused.
int openPlace(const std::filesystem::path& place, std::string* error) {
    if (!makeDirectories(place, 0700, error)) return -1;
    const int fd = ::open(place.empty() ? "." : place.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        setError(error, errnoText("open", place));
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        setError(error, errnoText("stat", place));
        ::close(fd);
        return -1;
    }
    if (info.st_uid != ::geteuid() && info.st_uid != 0) {
        setError(error, fmt::format("refused {}: a folder of another user (uid {})", place.string(), info.st_uid));
        ::close(fd);
        return -1;
    }
    if ((info.st_mode & kOthersWrite) != 0 && (info.st_mode & S_ISVTX) == 0) {
        setError(error, fmt::format("refused {}: others may write to it", place.string()));
        ::close(fd);
        return -1;
    }
    return fd;
}

/// Opens the level `name` of the open folder `parent` (made when missing) without following a
/// link, and keeps it ours and private; -1 with the cause in `error`.
int openLevel(int parent, const std::filesystem::path& path, unsigned mode, bool last, std::string* error) {
    const std::string name = path.filename().string();
    if (::mkdirat(parent, name.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) {
        setError(error, errnoText("mkdir", path));
        return -1;
    }
    const int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int cause = errno;
        struct stat what {};
        const bool present = ::fstatat(parent, name.c_str(), &what, AT_SYMLINK_NOFOLLOW) == 0;
        if (present && S_ISLNK(what.st_mode)) {
            setError(error, "refused " + path.string() + ": a link");
        } else if (present && !S_ISDIR(what.st_mode)) {
            setError(error, "refused " + path.string() + ": not a folder");
        } else {
            errno = cause;
            setError(error, errnoText("open", path));
        }
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        setError(error, errnoText("stat", path));
        ::close(fd);
        return -1;
    }
    if (info.st_uid != ::geteuid()) {
        setError(error, fmt::format("refused {}: a folder of another user (uid {})", path.string(), info.st_uid));
        ::close(fd);
        return -1;
    }
    const mode_t current = info.st_mode & 07777;
    // A shared folder of ours with the sticky bit (a temporary folder) keeps its mode: others
    // may add names to it but never move ours.
    const bool othersMayWrite = (current & kOthersWrite) != 0 && (last || (current & S_ISVTX) == 0);
    if (!othersMayWrite && (!last || current == mode)) return fd;
    if (::fchmod(fd, static_cast<mode_t>(mode)) != 0) {
        setError(error, errnoText("chmod", path));
        ::close(fd);
        return -1;
    }
    if (othersMayWrite) log(fmt::format("남이 쓸 수 있던 폴더를 나만 쓰게 바꿈({:04o}): {}", mode, path.string()));
    return fd;
}

std::string pidPrefix(std::string_view prefix, pid_t pid) { return fmt::format("{}-{}-", prefix, pid); }

/// Removes the scratch folders "<prefix>-<pid>-…" in `base` whose process has ended.
void removeEndedScratchFolders(const std::filesystem::path& base, std::string_view prefix) {
    const std::string start = std::string(prefix) + "-";
    std::size_t removed = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(start)) continue;
        const std::string_view rest = std::string_view(name).substr(start.size());
        pid_t owner = 0;
        const char* const restEnd = rest.data() + rest.size();
        const auto [digitsEnd, parseError] = std::from_chars(rest.data(), restEnd, owner);
        if (parseError != std::errc() || digitsEnd == restEnd || *digitsEnd != '-' || owner <= 0) continue;
        if (owner == ::getpid() || detail::isRunning(owner)) continue;
        struct stat info {};
        if (::lstat(it->path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) continue;
        std::error_code removeError;
        // remove_all removes links inside, never what they point to.
        if (std::filesystem::remove_all(it->path(), removeError) > 0 && !removeError) ++removed;
    }
    if (removed > 0) log(fmt::format("끝난 실행이 남긴 임시 폴더 {}개 지움: {}", removed, (base / start).string()));
}

}  // namespace

bool makePrivateDirectories(const std::filesystem::path& folder, unsigned mode, std::string* error) {
    if (folder.empty()) return true;
    const std::filesystem::path target = withoutTrailingSeparator(folder);
    const std::filesystem::path place = placeOf(target);
    int dir = openPlace(place, error);
    if (dir < 0) return false;
    const std::filesystem::path relative = target.lexically_relative(place);
    std::vector<std::filesystem::path> levels(relative.begin(), relative.end());
    std::filesystem::path reached = place;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        reached /= levels[i];
        const int next = openLevel(dir, reached, mode, i + 1 == levels.size(), error);
        ::close(dir);
        if (next < 0) return false;
        dir = next;
    }
    ::close(dir);
    return true;
}

OwnFolder useOwnFolder(const std::filesystem::path& folder, std::string* error) {
    struct stat entry {};
    const bool isLink = ::lstat(folder.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode);
    if (!makeDirectories(folder, 0700, error)) return OwnFolder::cannotBeMade;
    // A link is followed (a dotfile manager's), and what it opened is judged: no race.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        setError(error, errnoText("open", folder));
        return OwnFolder::notOurs;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        setError(error, errnoText("stat", folder));
        ::close(fd);
        return OwnFolder::notOurs;
    }
    if (info.st_uid != ::geteuid()) {
        setError(error, fmt::format("{} of another user (uid {})", isLink ? "a link to a folder" : "a folder", info.st_uid));
        ::close(fd);
        return OwnFolder::notOurs;
    }
    if ((info.st_mode & kOthersWrite) == 0) {
        ::close(fd);
        return OwnFolder::ours;
    }
    const bool narrowed = ::fchmod(fd, 0700) == 0;
    if (!narrowed) setError(error, errnoText("chmod", folder));
    ::close(fd);
    return narrowed ? OwnFolder::madePrivate : OwnFolder::notOurs;
}

bool isPrivateFolder(const std::filesystem::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & 07777) == 0700;
}

std::optional<std::filesystem::path> makeScratchFolder(std::string_view prefix, std::string* error) {
    std::filesystem::path base;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/' && isPrivateFolder(runtime)) {
        base = runtime;
    } else {
        base = userCacheDirectory() / "Velmora";
        if (!makePrivateDirectories(base, 0700, error)) return std::nullopt;
        if (!isPrivateFolder(base)) {
            setError(error, "not a private folder of ours: " + base.string());
            return std::nullopt;
        }
    }
    // A run killed before its exit handler ran left its folder, and the audio in it, behind.
    removeEndedScratchFolders(base, prefix);
    // The process id lets a later run tell a folder whose run has ended from a live one.
    std::string pattern = (base / (pidPrefix(prefix, ::getpid()) + "XXXXXX")).string();
    // mkdtemp makes a fresh name with mode 0700 and never takes an existing one.
    if (::mkdtemp(pattern.data()) == nullptr) {
        setError(error, errnoText("mkdtemp", pattern));
        return std::nullopt;
    }
    if (!isPrivateFolder(pattern)) {
        setError(error, "not a private folder of ours: " + pattern);
        ::rmdir(pattern.c_str());
        return std::nullopt;
    }
    return std::filesystem::path(pattern);
}

}  // namespace qor::platform::FileSystem
