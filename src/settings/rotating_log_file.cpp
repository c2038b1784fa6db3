#include "settings/rotating_log_file.h"

#include "platform/files/file_system.h"
#include "settings/log_rotation.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qor {

RotatingLogFile::RotatingLogFile(std::filesystem::path fileURL, std::uint64_t maxBytes, int maxGenerations)
    : path(std::move(fileURL)), maxBytes(maxBytes), maxGenerations(maxGenerations) {
    std::lock_guard guard(lock);
    open();
}

RotatingLogFile::~RotatingLogFile() {
    std::lock_guard guard(lock);
    if (handle >= 0) ::close(handle);
}

void RotatingLogFile::open() {
    refusal.clear();
    if (path.empty()) return;
    // The log holds what the user dictates: only the user may read it. Appending mode keeps
    // the lines of other processes writing the same file (hook, tool server) from being
    // overwritten; the offset after each write is still the file's size for the rotation test.
    // Never through a link and never waiting: a link planted at the log's name, or a FIFO,
    // must not make us append to (or create) a file that is not our own log.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY,
                          0600);
    if (fd < 0) {
        refusal = errno == ELOOP ? std::string("a link") : std::string(std::strerror(errno));
        return;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        refusal = !S_ISREG(info.st_mode) ? "not a regular file" : fmt::format("a file of another user (uid {})", info.st_uid);
        ::close(fd);
        return;
    }
    handle = fd;
    ::lseek(handle, 0, SEEK_END);
}

std::string RotatingLogFile::whyNotOpen() const {
    std::lock_guard guard(lock);
    return refusal;
}

bool RotatingLogFile::isOpen() const {
    std::lock_guard guard(lock);
    return handle >= 0;
}

void RotatingLogFile::write(std::string_view data, const std::function<std::string()>& rotationMarker) {
    std::lock_guard guard(lock);
    if (handle < 0) return;
    const off_t offset = ::lseek(handle, 0, SEEK_CUR);
    if (offset >= 0 && static_cast<std::uint64_t>(offset) > maxBytes) {
        ::close(handle);
        handle = -1;
        LogRotation::rotate(path, maxGenerations);
        open();
        if (handle < 0) return;
        if (rotationMarker) (void)platform::FileSystem::writeAll(handle, rotationMarker());
    }
    (void)platform::FileSystem::writeAll(handle, data);  // a failed log write has nowhere to go
}

}  // namespace qor
