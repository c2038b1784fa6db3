#pragma once

#include "support/real_servers.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qor::testing {

/// A PATH of its own holding the given fake programs; each writes "<name> <arguments>" into a
/// FIFO that the test reads, so a detached start is seen without waiting on a clock.
class FakeDesktopPrograms {
public:
    explicit FakeDesktopPrograms(const std::vector<std::string>& names) {
        std::filesystem::create_directories(bin());
        EXPECT_EQ(::mkfifo(fifo().c_str(), 0600), 0);
        for (const auto& name : names) {
            const auto path = bin() / name;
            std::ofstream(path) << "#!/bin/sh\nprintf '%s %s\\n' \"" << name << "\" \"$*\" > '" << fifo().string() << "'\n";
            std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        }
        if (const char* path = std::getenv("PATH")) previousPath = path;
        ::setenv("PATH", bin().c_str(), 1);
    }
    ~FakeDesktopPrograms() { ::setenv("PATH", previousPath.c_str(), 1); }

    std::filesystem::path bin() const { return dir.path() / "bin"; }
    std::filesystem::path fifo() const { return dir.path() / "started"; }

    /// The line the started program wrote; "" when none started within two minutes (a busy
    /// machine starts a shell script in seconds, not in ten).
    std::string started() const {
        // Opened for reading and writing, a FIFO never blocks the open and never reads as hung
        // up before the program writes, so poll waits for the line itself.
        const int fd = ::open(fifo().c_str(), O_RDWR | O_NONBLOCK);
        if (fd < 0) return {};
        std::string pending;
        const std::optional<std::string> line = lineFrom(fd, pending, 120.0);
        ::close(fd);
        return line ? *line + "\n" : std::string();
    }

private:
    TempDir dir;
    std::string previousPath;
};

}  // namespace qor::testing
