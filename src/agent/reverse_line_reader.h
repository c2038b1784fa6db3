#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qor {

/// Reads a file's lines from the last to the first, `chunk` bytes at a time from the end, so
/// only the tail of a long file is ever read. Lines come back whole (without their line feed);
/// a line longer than `maxLine` bytes is skipped without ever being held whole; empty lines
/// are skipped; a carriage return stays part of its line.
/// Queue: any, but one reader must not be used from two threads at once.
class ReverseLineReader final {
public:
    /// nullptr when the file cannot be opened for reading or is not a regular file (a FIFO or
    /// device put in its place is never waited on).
    static std::unique_ptr<ReverseLineReader> open(const std::string& path, std::size_t chunk,
                                                   std::size_t maxLine = SIZE_MAX);
    ~ReverseLineReader();
    ReverseLineReader(const ReverseLineReader&) = delete;
    ReverseLineReader& operator=(const ReverseLineReader&) = delete;

    /// The line before the last one returned; false at the start of the file.
    [[nodiscard]] bool previousLine(std::string& line);
    /// Everything has been returned.
    bool atStart() const { return pos == 0 && carryBytes == 0 && pending.empty(); }

private:
    std::string takeCarry();
    ReverseLineReader(int fd, std::uint64_t length, std::size_t chunk, std::size_t maxLine);

    int fd = -1;
    std::uint64_t pos = 0;             // nothing before this offset has been read yet
    // A line whose start lies before `pos`, as the blocks it spans, the latest-read (earliest
    // in the file) last: kept apart so a very long line is joined once, not once per block.
    std::vector<std::string> carry;
    std::size_t carryBytes = 0;
    bool carryTooLong = false;         // the carried line passed `maxLine`: its bytes are gone
    std::vector<std::string> pending;  // lines split off, oldest first
    std::size_t chunk = 0;
    std::size_t maxLine = SIZE_MAX;
};

}  // namespace qor
