#pragma once

#include "ui/ui_application.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace qor::testing {

/// Makes the offscreen Qt application of a test binary that draws widgets (once per process).
inline void ensureQtApplication() { ui::UIApplication::ensureForTests(); }

/// Where a test leaves a picture for people to look at: $QOR_TEST_PICTURES when set, else the
/// system's temporary folder (pictures of a run stay after it, unlike the temp HOME).
inline std::filesystem::path picturePath(const std::string& name) {
    const char* folder = std::getenv("QOR_TEST_PICTURES");
    std::filesystem::path root = folder && *folder ? std::filesystem::path(folder)
                                                   : std::filesystem::temp_directory_path() / "qor-test-pictures";
    std::error_code ignored;
    std::filesystem::create_directories(root, ignored);
    return root / name;
}

}  // namespace qor::testing
