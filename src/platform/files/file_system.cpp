#include "platform/files/file_system.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace qor::platform::FileSystem {

namespace {

void setError(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

std::string errnoText(const std::string& what, const std::filesystem::path& path) {
    return what + " " + path.string() + ": " + std::strerror(errno);
}

}  // namespace

std::filesystem::path homeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/";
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
    const auto folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    static thread_local std::mt19937_64 random{std::random_device{}()};
    const auto temporary = folder / ("." + path.filename().string() + ".tmp-" +
                                     std::to_string(::getpid()) + "-" + std::to_string(random() % 1000000007));
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                          static_cast<mode_t>(mode));
    if (fd < 0) {
        setError(error, errnoText("open", temporary));
        return false;
    }
    bool ok = writeAll(fd, bytes);
    if (!ok) setError(error, errnoText("write", temporary));
    if (ok && ::fchmod(fd, static_cast<mode_t>(mode)) != 0) {  // the umask must not widen or narrow it
        ok = false;
        setError(error, errnoText("chmod", temporary));
    }
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        setError(error, errnoText("fsync", temporary));
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        setError(error, errnoText("close", temporary));
    }
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        setError(error, errnoText("rename", path));
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);  // makes the rename itself durable
        ::close(dir);
    }
    return true;
}

std::optional<std::string> readFile(const std::filesystem::path& path, std::string* error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        setError(error, errnoText("open", path));
        return std::nullopt;
    }
    // A folder opens fine but is no file to read; its read error must not pass for an empty file.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        if (S_ISDIR(info.st_mode)) errno = EISDIR;
        setError(error, errnoText("read", path));
        ::close(fd);
        return std::nullopt;
    }
    std::string contents;
    if (S_ISREG(info.st_mode) && info.st_size > 0) contents.reserve(static_cast<std::size_t>(info.st_size));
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
        contents.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return contents;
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
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) {
        setError(error, errnoText("open", path));
        return false;
    }
    // open() leaves the mode of an existing file alone.
    ::fchmod(fd, static_cast<mode_t>(mode));
    struct stat info {};
    const off_t original = ::fstat(fd, &info) == 0 ? info.st_size : -1;
    if (original < 0 || ::lseek(fd, 0, SEEK_END) < 0) {
        setError(error, errnoText("seek", path));
        ::close(fd);
        return false;
    }
    std::string bytes;
    if (original > 0) {
        char last = '\n';
        if (::pread(fd, &last, 1, original - 1) == 1 && last != '\n') bytes += '\n';
    }
    bytes += line;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const long n = write ? write(fd, bytes.data() + done, bytes.size() - done)
                             : static_cast<long>(::write(fd, bytes.data() + done, bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            std::string cause = n < 0 ? std::string(std::strerror(errno)) : "no bytes written";
            if (::ftruncate(fd, original) != 0) cause += " (cutting back failed)";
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
