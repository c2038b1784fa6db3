/*
 * Gives a test a temporary HOME, a manual clock and queues that run when pumped, then puts HOME
 * back and uninstalls the clock. Time and queues move together: advancing drains queued work,
 * fires the timers with a pump after each, and drains again, so a timer's consequences are
 * finished when the call returns.
 */
#include "support/test_platform.h"

#include "platform/dispatch/dispatch_queue.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace qor::testing {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qor-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "mkdtemp failed";
    }
    root = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // A test may have taken rights from its folder; without owner rights the removal below would
    // fail.
    std::filesystem::permissions(root, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(root, ignored);
}

TestPlatform::TestPlatform() {
    platform::DispatchRuntime::setMode(platform::DispatchRuntime::Mode::manual);
    platform::DispatchRuntime::pumpUntilIdle();  // nothing from an earlier test leaks in
    if (const char* home = std::getenv("HOME")) {
        hadHome = true;
        previousHome = home;
    }
    ::setenv("HOME", homeDir.path().c_str(), 1);
    manualClock.afterFire = [] { platform::DispatchRuntime::pumpUntilIdle(); };
    platform::Clock::install(&manualClock);
}

TestPlatform::~TestPlatform() {
    platform::DispatchRuntime::pumpUntilIdle();
    // The clock is a member and dies after this body, so the global pointer to it must go first.
    platform::Clock::install(nullptr);
    if (hadHome) ::setenv("HOME", previousHome.c_str(), 1);
    else ::unsetenv("HOME");
}

std::size_t TestPlatform::pump() { return platform::DispatchRuntime::pumpUntilIdle(); }

void TestPlatform::advance(double seconds) {
    pump();
    manualClock.advance(seconds);
    pump();
}

std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    // A missing file inserts nothing, which leaves "".
    out << in.rdbuf();
    return out.str();
}

void writeText(const std::filesystem::path& path, const std::string& text) {
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

}  // namespace qor::testing
