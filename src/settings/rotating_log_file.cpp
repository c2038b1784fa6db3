#include "settings/rotating_log_file.h"

#include "platform/files/file_system.h"
#include "settings/log_rotation.h"

#include <cerrno>
#include <fcntl.h>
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
    // The log holds what the user dictates: only the user may read it. Appending mode keeps
    // the lines of other processes writing the same file (hook, tool server) from being
    // overwritten; the offset after each write is still the file's size for the rotation test.
    handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (handle >= 0) ::lseek(handle, 0, SEEK_END);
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
