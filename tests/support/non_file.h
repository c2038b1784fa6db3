#pragma once

#include <filesystem>

namespace qor::testing {

/// What may stand where one of the program's files belongs without being a file.
enum class NonFile {
    fifo,         // opening it for reading waits for a writer
    zeroDevice,   // a link to /dev/zero: reading it never ends
    folder,
};

inline constexpr NonFile kNonFiles[] = {NonFile::fifo, NonFile::zeroDevice, NonFile::folder};

/// Puts `kind` at `path` (parent folders created, anything there before removed).
void makeNonFile(const std::filesystem::path& path, NonFile kind);
/// "a FIFO", "a link to /dev/zero", "a folder": for SCOPED_TRACE.
const char* nonFileName(NonFile kind);

}  // namespace qor::testing
