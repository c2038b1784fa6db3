#include "platform/desktop/atspi_caret.h"
#include "platform/dispatch/dispatch_queue.h"
#include "support/test_teardown.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    // A test binary that reads the caret starts itself as the accessibility reader, as the
    // application does.
    if (qor::platform::AtspiCaret::isReaderRun(argc, argv)) return qor::platform::AtspiCaret::runReader();
    ::testing::InitGoogleTest(&argc, argv);
    // The process log of a test run never lands in the real configuration folder. It stays
    // behind only when a test failed; a passing run takes its folder with it.
    std::filesystem::path ownLogFolder;
    if (!std::getenv("VELMORA_LOG_PATH")) {
        ownLogFolder = std::filesystem::temp_directory_path() / ("qor-test-log-" + std::to_string(::getpid()));
        // A folder left by an earlier process of the same number holds its lines, not ours.
        std::error_code ignored;
        std::filesystem::remove_all(ownLogFolder, ignored);
        ::setenv("VELMORA_LOG_PATH", (ownLogFolder / "qor.log").c_str(), 1);
    }
    // No test reaches the real model hub: the Whisper runtime finds models in the cache only,
    // unless a test names a stand-in hub of its own.
    if (!std::getenv("HF_HUB_OFFLINE")) ::setenv("HF_HUB_OFFLINE", "1", 1);
    // Every test binary runs its queues manually unless a test switches to threads itself.
    qor::platform::DispatchRuntime::setMode(qor::platform::DispatchRuntime::Mode::manual);
    const int result = RUN_ALL_TESTS();
    qor::testing::runTestsEnd();
    if (result == 0 && !ownLogFolder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(ownLogFolder, ignored);
    }
    return result;
}
