#include "platform/files/file_system.h"

#include "platform/files/file_system_detail.h"
#include "platform/log/log_sink.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <charconv>
#include <cstdio>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace qor::platform::FileSystem {

namespace detail {

void setError(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

std::string errnoText(const std::string& what, const std::filesystem::path& path) {
    return what + " " + path.string() + ": " + std::strerror(errno);
}

bool isRunning(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace detail

namespace {

using detail::errnoText;
using detail::isRunning;
using detail::setError;

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

/// One line per refused path, cause and process: the readers of a file look at it on every save.
void logRefusedOnce(const std::filesystem::path& path, const std::string& why) {
    static std::mutex* const lock = new std::mutex();
    static std::set<std::string>* const logged = new std::set<std::string>();
    {
        std::lock_guard guard(*lock);
        if (!logged->insert(path.string() + '\0' + why).second) return;
    }
    log(fmt::format("파일을 읽지 않음(읽을 수 없는 것으로 처리): {} — {}", path.string(), why));
}

std::string temporaryPrefix(const std::filesystem::path& path) { return "." + path.filename().string() + ".tmp-"; }

/// Writes the bytes to a fresh temporary file beside `path` (mode 0600 while it is written,
/// `mode` once complete and synced); its path, or nullopt with nothing left behind.
std::optional<std::filesystem::path> writeTemporary(const std::filesystem::path& path, std::string_view bytes,
                                                    unsigned mode, std::string* error) {
    const auto folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    static thread_local std::mt19937_64 random{std::random_device{}()};
    const auto temporary = folder / (temporaryPrefix(path) + std::to_string(::getpid()) + "-" +
                                     std::to_string(random() % 1000000007));
    // A copy of the user's data: nobody else may read it, even when a kill leaves it behind.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        setError(error, errnoText("open", temporary));
        return std::nullopt;
    }
    bool ok = writeAll(fd, bytes);
    if (!ok) setError(error, errnoText("write", temporary));
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        setError(error, errnoText("fsync", temporary));
    }
    if (ok && ::fchmod(fd, static_cast<mode_t>(mode)) != 0) {  // the umask must not widen or narrow it
        ok = false;
        setError(error, errnoText("chmod", temporary));
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        setError(error, errnoText("close", temporary));
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return std::nullopt;
    }
    return temporary;
}

void syncFolder(const std::filesystem::path& folder) {
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);  // makes the rename or link itself durable
        ::close(dir);
    }
}

/// The offset just past the last line feed before `end` (0 when there is none).
off_t endOfLastLine(int fd, off_t end) {
    char chunk[4096];
    while (end > 0) {
        const off_t from = end > static_cast<off_t>(sizeof chunk) ? end - static_cast<off_t>(sizeof chunk) : 0;
        const ssize_t n = ::pread(fd, chunk, static_cast<std::size_t>(end - from), from);
        if (n <= 0) return -1;
        for (ssize_t i = n - 1; i >= 0; --i) {
            if (chunk[i] == '\n') return from + i + 1;
        }
        end = from;
    }
    return 0;
}

}  // namespace

std::filesystem::path homeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/";
}

std::filesystem::path userCacheDirectory() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/') return xdg;
    return homeDirectory() / ".cache";
}

std::filesystem::path expandTilde(std::string_view path) {
    if (path == "~") return homeDirectory();
    if (path.size() >= 2 && path[0] == '~' && path[1] == '/') return homeDirectory() / path.substr(2);
    return std::filesystem::path(path);
}

bool makeDirectories(const std::filesystem::path& folder, unsigned mode, std::string* error) {
    if (folder.empty()) return true;
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return true;
    const auto parent = folder.parent_path();
    if (!parent.empty() && parent != folder && !makeDirectories(parent, mode, error)) return false;
    if (::mkdir(folder.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) {
        setError(error, errnoText("mkdir", folder));
        return false;
    }
    if (!std::filesystem::is_directory(folder, ec)) {
        setError(error, "not a folder: " + folder.string());
        return false;
    }
    return true;
}

bool atomicWrite(const std::filesystem::path& path, std::string_view bytes, unsigned mode,
                 std::string* error) {
    const std::optional<std::filesystem::path> temporary = writeTemporary(path, bytes, mode, error);
    if (!temporary) return false;
    if (::rename(temporary->c_str(), path.c_str()) != 0) {
        setError(error, errnoText("rename", path));
        ::unlink(temporary->c_str());
        return false;
    }
    syncFolder(path.has_parent_path() ? path.parent_path() : std::filesystem::path("."));
    return true;
}

std::optional<std::filesystem::path> moveToNewName(const std::filesystem::path& from, const std::filesystem::path& path,
                                                   std::string* error) {
    constexpr int kMaxNumber = 1000;
    for (int number = 1; number <= kMaxNumber; ++number) {
        const std::filesystem::path candidate =
            number == 1 ? path : std::filesystem::path(path.string() + "." + std::to_string(number));
        // Never over an existing name, so two writers cannot take the same one.
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) == 0) {
            syncFolder(path.has_parent_path() ? path.parent_path() : std::filesystem::path("."));
            return candidate;
        }
        if (errno != EEXIST) {
            setError(error, errnoText("rename", candidate));
            return std::nullopt;
        }
    }
    setError(error, fmt::format("{}: {} copies exist already", path.string(), kMaxNumber));
    return std::nullopt;
}

std::optional<std::filesystem::path> writeNewFile(const std::filesystem::path& path, std::string_view bytes,
                                                  unsigned mode, std::string* error) {
    const std::optional<std::filesystem::path> temporary = writeTemporary(path, bytes, mode, error);
    if (!temporary) return std::nullopt;
    auto written = moveToNewName(*temporary, path, error);
    if (!written) ::unlink(temporary->c_str());
    return written;
}

std::size_t removeStaleTemporaries(const std::filesystem::path& path) {
    const auto folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    const std::string prefix = temporaryPrefix(path);
    std::size_t removed = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix)) continue;
        std::error_code typeError;
        if (!it->is_regular_file(typeError) || it->is_symlink(typeError)) continue;
        const std::string_view rest = std::string_view(name).substr(prefix.size());
        pid_t writer = 0;
        const char* const restEnd = rest.data() + rest.size();
        const auto [digitsEnd, parseError] = std::from_chars(rest.data(), restEnd, writer);
        if (parseError != std::errc() || digitsEnd == restEnd || *digitsEnd != '-' || writer <= 0) continue;
        if (writer == ::getpid() || isRunning(writer)) continue;  // still being written
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    if (removed > 0) log(fmt::format("끊긴 저장이 남긴 임시 파일 {}개 지움: {}", removed, path.string()));
    return removed;
}

namespace {

/// The whole regular file open at `fd` (closed here), at most `maxBytes`; a refusal is logged
/// once per path and cause.
std::optional<std::string> readOpened(int fd, const std::filesystem::path& path, std::string* error,
                                      std::size_t maxBytes, bool ownFilesOnly, bool followedLink) {
    const auto refuse = [&](const std::string& why) -> std::optional<std::string> {
        ::close(fd);
        logRefusedOnce(path, why);
        setError(error, "read " + path.string() + ": " + why);
        return std::nullopt;
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        setError(error, errnoText("stat", path));
        ::close(fd);
        return std::nullopt;
    }
    // A folder opens fine but is no file to read; a device (a link to /dev/zero) never ends.
    if (!S_ISREG(info.st_mode)) return refuse(kindOf(info.st_mode));
    // Someone else's file, behind a link of ours or put in our folder while others could
    // write there, is not ours to load or merge from.
    if (ownFilesOnly && info.st_uid != ::geteuid()) {
        return refuse(fmt::format("{} of another user (uid {})", followedLink ? "a link to a file" : "a file",
                                  info.st_uid));
    }
    const auto tooLarge = [&] { return refuse(fmt::format("larger than {} bytes", maxBytes)); };
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) return tooLarge();
    std::string contents;
    contents.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            setError(error, errnoText("read", path));
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        if (contents.size() + static_cast<std::size_t>(n) > maxBytes) return tooLarge();  // it grew meanwhile
        contents.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return contents;
}

constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

}  // namespace

std::optional<std::string> readFile(const std::filesystem::path& path, std::string* error, std::size_t maxBytes) {
    // Non-blocking: a FIFO put in the file's place must not hold the caller until a writer comes.
    const int fd = ::open(path.c_str(), kReadFlags);
    if (fd < 0) {
        setError(error, errnoText("open", path));
        return std::nullopt;
    }
    return readOpened(fd, path, error, maxBytes, /*ownFilesOnly=*/false, /*followedLink=*/false);
}

std::optional<std::string> readOwnFile(const std::filesystem::path& path, std::string* error, std::size_t maxBytes) {
    // The name itself first, never through a link: what it opens is the entry in our folder.
    int fd = ::open(path.c_str(), kReadFlags | O_NOFOLLOW);
    bool followedLink = false;
    if (fd < 0 && errno == ELOOP) {
        // A link: open what it points to, then judge the file actually opened (no race).
        followedLink = true;
        fd = ::open(path.c_str(), kReadFlags);
    }
    if (fd < 0) {
        const int cause = errno;
        setError(error, errnoText("open", path));
        // Absence is the normal first start; anything else hides a file we would write over.
        if (cause != ENOENT && cause != ENOTDIR) logRefusedOnce(path, std::strerror(cause));
        return std::nullopt;
    }
    return readOpened(fd, path, error, maxBytes, /*ownFilesOnly=*/true, followedLink);
}

bool writeAll(int fd, std::string_view bytes) {
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + offset, bytes.size() - offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        offset += static_cast<std::size_t>(n);
    }
    return true;
}

bool exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

bool appendFile(const std::filesystem::path& path, std::string_view bytes, unsigned mode,
                std::string* error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) {
        setError(error, errnoText("open", path));
        return false;
    }
    const bool ok = writeAll(fd, bytes);
    if (!ok) setError(error, errnoText("write", path));
    ::close(fd);
    return ok;
}

bool appendRecord(const std::filesystem::path& path, std::string_view line, unsigned mode,
                  std::string* error, WriteCall write) {
    return appendRecordIn(AT_FDCWD, path, line, mode, error, write);
}

bool appendRecordIn(int folder, const std::filesystem::path& path, std::string_view line, unsigned mode,
                    std::string* error, WriteCall write) {
    // Never through a link and never waiting: the mode change and the cut-back below must only
    // ever reach a regular file of ours, not a device or another user's file planted here.
    const std::filesystem::path name = folder == AT_FDCWD ? path : path.filename();
    const int fd = ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                            static_cast<mode_t>(mode));
    if (fd < 0) {
        setError(error, errno == ELOOP ? "refused " + path.string() + ": a link" : errnoText("open", path));
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        setError(error, errnoText("stat", path));
        ::close(fd);
        return false;
    }
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        setError(error, "refused " + path.string() + ": " +
                            (S_ISREG(info.st_mode) ? fmt::format("a file of another user (uid {})", info.st_uid)
                                                   : std::string(kindOf(info.st_mode))));
        ::close(fd);
        return false;
    }
    // open() leaves the mode of an existing file alone.
    ::fchmod(fd, static_cast<mode_t>(mode));
    const off_t original = info.st_size;
    if (::lseek(fd, 0, SEEK_END) < 0) {
        setError(error, errnoText("seek", path));
        ::close(fd);
        return false;
    }
    off_t kept = original;
    if (original > 0) {
        char last = '\n';
        if (::pread(fd, &last, 1, original - 1) == 1 && last != '\n') kept = endOfLastLine(fd, original);
    }
    // What follows the last line feed is a record an earlier crash cut short: it can never be
    // read back, so it goes before the new record is added.
    if (kept != original && (kept < 0 || ::ftruncate(fd, kept) != 0 || ::lseek(fd, 0, SEEK_END) < 0)) {
        setError(error, errnoText("cut back", path));
        ::close(fd);
        return false;
    }
    if (kept != original) log(fmt::format("잘린 기록 조각 {}바이트 지움: {}", original - kept, path.string()));
    const off_t before = kept;
    const std::string_view bytes = line;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const long n = write ? write(fd, bytes.data() + done, bytes.size() - done)
                             : static_cast<long>(::write(fd, bytes.data() + done, bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            std::string cause = n < 0 ? std::string(std::strerror(errno)) : "no bytes written";
            if (::ftruncate(fd, before) != 0) cause += " (cutting back failed)";
            ::close(fd);
            setError(error, "write " + path.string() + ": " + cause);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) {
        setError(error, errnoText("close", path));
        return false;
    }
    return true;
}

}  // namespace qor::platform::FileSystem
