#include "agent/reverse_line_reader.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qor {

std::unique_ptr<ReverseLineReader> ReverseLineReader::open(const std::string& path, std::size_t chunk,
                                                           std::size_t maxLine) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come; the kind of
    // file is checked on what was opened, not on the path.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return nullptr;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<ReverseLineReader>(
        new ReverseLineReader(fd, static_cast<std::uint64_t>(info.st_size), std::max<std::size_t>(chunk, 1), maxLine));
}

ReverseLineReader::ReverseLineReader(int fileDescriptor, std::uint64_t length, std::size_t chunkBytes,
                                     std::size_t maxLineBytes)
    : fd(fileDescriptor), pos(length), chunk(chunkBytes), maxLine(maxLineBytes) {}

ReverseLineReader::~ReverseLineReader() {
    if (fd >= 0) ::close(fd);  // a closing error changes nothing for a read-only file
}

std::string ReverseLineReader::takeCarry() {
    std::string joined;
    joined.reserve(carryBytes);
    for (auto it = carry.rbegin(); it != carry.rend(); ++it) joined += *it;
    carry.clear();
    carryBytes = 0;
    return joined;
}

bool ReverseLineReader::previousLine(std::string& line) {
    while (pending.empty()) {
        if (pos == 0) {
            if (carryTooLong) {
                carryTooLong = false;
                return false;
            }
            if (carryBytes == 0) return false;
            line = takeCarry();
            return true;
        }
        const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(pos, chunk));
        pos -= size;
        std::string block(size, '\0');
        std::size_t got = 0;
        while (got < size) {
            const ssize_t n = ::pread(fd, block.data() + got, size - got, static_cast<off_t>(pos + got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        // A failed read gives an empty block rather than half a line glued to stale bytes.
        if (got < size) block.clear();

        std::vector<std::string> newestFirst;
        std::size_t end = block.size();
        bool joinedCarry = false;
        while (end > 0) {
            const auto lf = block.rfind('\n', end - 1);
            if (lf == std::string::npos) break;
            std::string segment(block, lf + 1, end - lf - 1);
            bool skipped = false;
            if (!joinedCarry) {
                // The bytes after the block's last line feed begin the line carried so far.
                skipped = carryTooLong || segment.size() + carryBytes > maxLine;
                if (skipped) {
                    carry.clear();
                    carryBytes = 0;
                    carryTooLong = false;
                } else {
                    segment += takeCarry();
                }
                joinedCarry = true;
            }
            if (segment.size() > maxLine) skipped = true;
            if (!skipped && !segment.empty()) newestFirst.push_back(std::move(segment));
            end = lf;
        }
        block.resize(end);
        if (carryTooLong || carryBytes + block.size() > maxLine) {
            // Only its length matters now: the line is skipped once its start is found.
            carry.clear();
            carryBytes = 0;
            carryTooLong = true;
        } else {
            carryBytes += block.size();
            carry.push_back(std::move(block));
        }
        pending.assign(std::make_move_iterator(newestFirst.rbegin()), std::make_move_iterator(newestFirst.rend()));
    }
    line = std::move(pending.back());
    pending.pop_back();
    return true;
}

}  // namespace qor
