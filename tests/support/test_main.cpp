#include "platform/dispatch/dispatch_queue.h"
#include "support/test_teardown.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The process log of a test run never lands in the real configuration folder.
    if (!std::getenv("VELMORA_LOG_PATH")) {
        const auto path = std::filesystem::temp_directory_path() /
                          ("qor-test-log-" + std::to_string(::getpid())) / "qor.log";
        ::setenv("VELMORA_LOG_PATH", path.c_str(), 1);
    }
    // Every test binary runs its queues manually unless a test switches to threads itself.
    qor::platform::DispatchRuntime::setMode(qor::platform::DispatchRuntime::Mode::manual);
    const int result = RUN_ALL_TESTS();
    qor::testing::runTestsEnd();
    return result;
}
