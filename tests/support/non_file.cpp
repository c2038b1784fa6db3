/*
 * Replaces whatever stands at a path with a FIFO, a link to /dev/zero or a folder, and names each
 * kind for test traces.
 */
#include "support/non_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace qor::testing {

void makeNonFile(const std::filesystem::path& path, NonFile kind) {
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    // A symbolic link is removed itself, not its target, so a link left by an earlier call goes
    // without touching /dev/zero.
    std::filesystem::remove_all(path, ignored);
    switch (kind) {
        case NonFile::fifo:
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
            return;
        case NonFile::zeroDevice:
            std::filesystem::create_symlink("/dev/zero", path);
            return;
        case NonFile::folder:
            std::filesystem::create_directory(path);
            return;
    }
}

const char* nonFileName(NonFile kind) {
    switch (kind) {
        case NonFile::fifo: return "a FIFO";
        case NonFile::zeroDevice: return "a link to /dev/zero";
        case NonFile::folder: return "a folder";
    }
    return "";
}

}  // namespace qor::testing
