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
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>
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

/// Whether the place is a link someone else may have put there: one in a folder of the home
/// folder's that others may write to (a sticky shared home), or one that neither we nor root
/// own. The home folder itself and places named by the environment are the user's choice.
bool isPlantedLink(const std::filesystem::path& place, std::string* error) {
    const std::filesystem::path home = withoutTrailingSeparator(homeDirectory());
    if (home == home.root_path() || !isStrictlyBelow(place, home)) return false;
    struct stat entry {};
    if (::lstat(place.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) return false;
    struct stat holder {};
    if (::stat(place.parent_path().c_str(), &holder) == 0 && (holder.st_mode & kOthersWrite) != 0) {
        setError(error, fmt::format("refused {}: a link in a folder others could write to", place.string()));
        return true;
    }
    if (entry.st_uid != ::geteuid() && entry.st_uid != 0) {
        setError(error, fmt::format("refused {}: a link of another user (uid {})", place.string(), entry.st_uid));
        return true;
    }
    return false;
}

/// Opens the place a private folder is made in. Followed when a link (the user chose it), but a
/// place others could swap our folder out of, or a link they could have planted, is refused.
int openPlace(const std::filesystem::path& place, std::string* error) {
    if (isPlantedLink(place, error)) return -1;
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

namespace {

/// A folder descriptor that closes itself.
struct Descriptor {
    int fd = -1;
    explicit Descriptor(int opened) : fd(opened) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    int release() { return std::exchange(fd, -1); }
};

bool othersMayWrite(const struct stat& info) { return (info.st_mode & kOthersWrite) != 0; }

/// How far `useOwnFolder` has come: whether the level just opened was open to others (a link
/// in it may have been planted or moved there, even once narrowed), and whether a link was
/// followed on the way down.
struct Descent {
    bool levelWasOpen = false;
    bool throughLink = false;
};

/// One level below the start of `useOwnFolder` (`next` the level below it, empty for the
/// folder itself), made (0700) when missing and opened without following a link; a link is
/// followed only when it lies in a level nobody else could write to, is ours or root's, and
/// names a folder of our own user that nobody else may write to; and nothing reached through
/// one is ever changed. -1 with the status in `status`.
int openOwnLevel(int parent, const std::filesystem::path& path, const std::filesystem::path& next, bool nextIsLast,
                 OpenToOthers open, Descent& descent, OwnFolder& status, std::string* error) {
    const bool last = next.empty();
    const std::string name = path.filename().string();
    if (::mkdirat(parent, name.c_str(), 0700) != 0 && errno != EEXIST) {
        status = OwnFolder::cannotBeMade;
        setError(error, errnoText("mkdir", path));
        return -1;
    }
    // Levels above the folder itself may be root's (a shared configuration root); the folder
    // that holds our files is ours alone.
    const auto ownerOK = [last](uid_t owner) { return owner == ::geteuid() || (!last && owner == 0); };
    const auto place = [&](const std::string& what) { return last ? what : path.string() + ": " + what; };
    status = OwnFolder::notOurs;
    const bool parentWasOpen = descent.levelWasOpen;
    const int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int cause = errno;
        struct stat entry {};
        if (::fstatat(parent, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(entry.st_mode)) {
            status = OwnFolder::cannotBeMade;
            errno = cause;
            setError(error, cause == ENOTDIR ? "not a folder: " + path.string() : errnoText("open", path));
            return -1;
        }
        // Anyone could have put a link there, or moved one of ours into this name; the kernel's
        // protected_symlinks may be off, so nothing below stops it being followed.
        if (parentWasOpen) {
            setError(error, place("a link in a folder others could write to"));
            return -1;
        }
        if (entry.st_uid != ::geteuid() && entry.st_uid != 0) {
            setError(error, place(fmt::format("a link of another user (uid {})", entry.st_uid)));
            return -1;
        }
        // A dotfile manager's link: what it opened is judged, so nothing can be swapped in between.
        Descriptor linked(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat info {};
        if (linked.fd < 0 || ::fstat(linked.fd, &info) != 0) {
            setError(error, place("a link to no folder"));
            return -1;
        }
        if (info.st_uid != ::geteuid()) {
            setError(error, place(fmt::format("a link to a folder of another user (uid {})", info.st_uid)));
            return -1;
        }
        if (othersMayWrite(info)) {
            // Not narrowed: the folder it names may be a shared one (a temporary folder).
            setError(error, place(fmt::format("a link to a folder others may write to ({:04o})", info.st_mode & 07777)));
            return -1;
        }
        descent.throughLink = true;
        descent.levelWasOpen = false;
        status = OwnFolder::ours;
        return linked.release();
    }
    Descriptor opened(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        setError(error, errnoText("stat", path));
        return -1;
    }
    if (!ownerOK(info.st_uid)) {
        setError(error, place(fmt::format("a folder of another user (uid {})", info.st_uid)));
        return -1;
    }
    descent.levelWasOpen = othersMayWrite(info);
    status = OwnFolder::ours;
    if (!othersMayWrite(info)) return opened.release();
    if (info.st_uid != ::geteuid()) {
        setError(error, place(fmt::format("a folder of root's others may write to ({:04o})", info.st_mode & 07777)));
        status = OwnFolder::notOurs;
        return -1;
    }
    // Below a link the folders are the user's own arrangement, not ours to change; a folder the
    // user named (the log's) may be a shared one at any level.
    if (descent.throughLink || open == OpenToOthers::refuse) {
        setError(error, place(fmt::format("others may write to it ({:04o})", info.st_mode & 07777)));
        status = OwnFolder::notOurs;
        return -1;
    }
    // A link in the next level's place may be anyone's doing, and once the level is narrowed a
    // later run could not tell: the level is left as it is, so every run refuses the link.
    const auto linkNext = [&] {
        if (next.empty()) return false;
        struct stat entry {};
        if (::fstatat(fd, next.filename().c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(entry.st_mode)) return false;
        setError(error, nextIsLast ? std::string("a link in a folder others could write to")
                                   : next.string() + ": a link in a folder others could write to");
        status = OwnFolder::notOurs;
        return true;
    };
    if (linkNext()) return -1;
    // The folder itself becomes owner-only; a level above it only loses the others' write.
    const mode_t narrowed = last ? 0700 : (info.st_mode & 07777 & ~kOthersWrite);
    if (::fchmod(fd, narrowed) != 0) {
        setError(error, errnoText("chmod", path));
        status = OwnFolder::notOurs;
        return -1;
    }
    if (linkNext()) {  // put there while it was being narrowed
        (void)::fchmod(fd, info.st_mode & 07777);
        return -1;
    }
    if (last) {
        status = OwnFolder::madePrivate;
    } else {
        log(fmt::format("남이 쓸 수 있던 폴더를 나만 쓰게 바꿈({:04o}): {}", narrowed, path.string()));
    }
    return opened.release();
}

}  // namespace

OwnFolder useOwnFolder(const std::filesystem::path& folder, std::string* error, int* descriptor, OpenToOthers open,
                       bool* reachedThroughLink) {
    if (descriptor) *descriptor = -1;
    if (reachedThroughLink) *reachedThroughLink = false;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
    const std::filesystem::path target = withoutTrailingSeparator(ec ? folder : absolute);
    const std::filesystem::path home = withoutTrailingSeparator(homeDirectory());
    // From the home folder down when it lies there, else from the folder that holds it: the
    // start is the user's choice (followed when a link), every level below it is looked at.
    const bool belowHome = home != home.root_path() && (target == home || isStrictlyBelow(target, home));
    const std::filesystem::path start = belowHome ? home : target.parent_path();
    if (!belowHome && !makeDirectories(start, 0700, error)) return OwnFolder::cannotBeMade;
    Descriptor dir(::open(start.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat info {};
    if (dir.fd < 0 || ::fstat(dir.fd, &info) != 0) {
        setError(error, errnoText("open", start));
        return OwnFolder::cannotBeMade;
    }
    if (info.st_uid != ::geteuid() && info.st_uid != 0) {
        setError(error, fmt::format("{}: a folder of another user (uid {})", start.string(), info.st_uid));
        return OwnFolder::notOurs;
    }
    // Others may add names to a sticky shared folder (a temporary folder) but never move ours:
    // each level below is looked at without following a link.
    if (othersMayWrite(info) && (info.st_mode & S_ISVTX) == 0) {
        setError(error, fmt::format("{}: others may write to it ({:04o})", start.string(), info.st_mode & 07777));
        return OwnFolder::notOurs;
    }
    const std::filesystem::path relative = target.lexically_relative(start);
    const std::vector<std::filesystem::path> levels(relative.begin(), relative.end());
    std::filesystem::path reached = start;
    OwnFolder status = OwnFolder::ours;
    Descent descent{.levelWasOpen = othersMayWrite(info)};
    for (std::size_t i = 0; i < levels.size(); ++i) {
        reached /= levels[i];
        const std::filesystem::path next = i + 1 < levels.size() ? reached / levels[i + 1] : std::filesystem::path();
        const int opened = openOwnLevel(dir.fd, reached, next, i + 2 == levels.size(), open, descent, status, error);
        if (opened < 0) return status;
        ::close(dir.release());
        dir.fd = opened;
    }
    if (reachedThroughLink) *reachedThroughLink = descent.throughLink;
    if (descriptor) *descriptor = dir.release();
    return status;
}

namespace {

/// Whether `name` is a copy some earlier move put aside ("x.unreadable", "x.unreadable.2").
bool isMovedAside(std::string_view name) {
    constexpr std::string_view kAside = ".unreadable";
    const std::size_t at = name.rfind(kAside);
    if (at == std::string_view::npos || at == 0) return false;
    const std::string_view rest = name.substr(at + kAside.size());
    return rest.empty() || (rest.size() > 1 && rest[0] == '.' &&
                            rest.substr(1).find_first_not_of("0123456789") == std::string_view::npos);
}

}  // namespace

std::vector<std::string> moveAsideEntriesOfOthers(int folder, const std::filesystem::path& path, std::string* error) {
    std::vector<std::string> theirs;
    const int listed = ::dup(folder);
    DIR* const list = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!list) {
        if (listed >= 0) ::close(listed);
        setError(error, errnoText("list", path));
        return {};
    }
    ::rewinddir(list);
    while (const dirent* entry = ::readdir(list)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == ".." || isMovedAside(name)) continue;
        struct stat info {};
        if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && info.st_uid != ::geteuid()) {
            theirs.emplace_back(name);
        }
    }
    ::closedir(list);
    std::vector<std::string> moved;
    std::string failures;
    for (const std::string& name : theirs) {
        constexpr int kMaxNumber = 1000;
        bool done = false;
        for (int number = 1; number <= kMaxNumber && !done; ++number) {
            const std::string aside = name + ".unreadable" + (number == 1 ? "" : "." + std::to_string(number));
            // Never over an existing name; the entry itself is moved, never what a link names.
            if (::renameat2(folder, name.c_str(), folder, aside.c_str(), RENAME_NOREPLACE) == 0) {
                moved.push_back(name + " → " + aside);
                done = true;
            } else if (errno != EEXIST) {
                failures += (failures.empty() ? "" : "; ") + errnoText("rename", path / name);
                break;
            }
        }
    }
    if (!moved.empty()) ::fsync(folder);
    if (!failures.empty()) setError(error, failures);
    return moved;
}

int openPrivateSubfolder(int parent, const std::filesystem::path& path, unsigned mode, std::string* error) {
    return openLevel(parent, path, mode, /*last=*/true, error);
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
