#pragma once

#include "platform/clock/clock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace qor::testing {

/// A temporary folder removed with everything in it when the object dies.
class TempDir final {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return root; }
    std::filesystem::path operator/(const std::string& name) const { return root / name; }

private:
    std::filesystem::path root;
};

/// The deterministic platform every test runs on: a manual clock, manually pumped queues and a
/// temporary HOME (so nothing touches the real home folder). Restores everything on teardown.
class TestPlatform final {
public:
    TestPlatform();
    ~TestPlatform();
    TestPlatform(const TestPlatform&) = delete;
    TestPlatform& operator=(const TestPlatform&) = delete;

    /// Runs queued work of every queue (main included) until nothing is left.
    std::size_t pump();
    /// Moves the clock forward, firing timers in order and pumping after each one.
    void advance(double seconds);

    platform::ManualClock& clock() { return manualClock; }
    const std::filesystem::path& home() const { return homeDir.path(); }

private:
    platform::ManualClock manualClock;
    TempDir homeDir;
    std::string previousHome;
    bool hadHome = false;
};

/// A gtest fixture wrapping `TestPlatform`.
class PlatformTest : public ::testing::Test {
protected:
    TestPlatform platform;
    std::size_t pump() { return platform.pump(); }
    void advance(double seconds) { platform.advance(seconds); }
    const std::filesystem::path& home() const { return platform.home(); }
};

/// Reads a whole file ("" when missing).
std::string readText(const std::filesystem::path& path);
/// Writes a whole file, creating parent folders.
void writeText(const std::filesystem::path& path, const std::string& text);

}  // namespace qor::testing
