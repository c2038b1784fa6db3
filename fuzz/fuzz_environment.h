#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace qor::fuzzing {

/// Points HOME and the process log at a scratch folder of this run, so a fuzz run never writes
/// into the user's configuration folder. Call once from LLVMFuzzerInitialize.
inline void useScratchHome() {
    const auto home = std::filesystem::temp_directory_path() / ("qor-fuzz-" + std::to_string(::getpid()));
    std::error_code ignored;
    std::filesystem::create_directories(home, ignored);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("VELMORA_LOG_PATH", (home / "qor.log").c_str(), 1);
}

}  // namespace qor::fuzzing
