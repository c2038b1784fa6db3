#pragma once

#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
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
        constexpr auto kStartBound = std::chrono::seconds(120);
        const auto deadline = std::chrono::steady_clock::now() + kStartBound;
        std::string line;
        pollfd wait{fd, POLLIN, 0};
        while (line.find('\n') == std::string::npos) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || ::poll(&wait, 1, static_cast<int>(left.count())) <= 0) break;
            char buffer[256];
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got > 0) line.append(buffer, static_cast<std::size_t>(got));
        }
        ::close(fd);
        return line;
    }

private:
    TempDir dir;
    std::string previousPath;
};

}  // namespace qor::testing
