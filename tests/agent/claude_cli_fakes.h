#pragma once

#include "support/test_platform.h"

#include <filesystem>
#include <string>

namespace qor::testing {

/// Writes an executable shell script.
void writeScript(const std::filesystem::path& path, const std::string& body);

/// A stand-in for the agent CLI at `<home>/.local/bin/claude`. Every run appends its arguments
/// to `<home>/claude-calls.log`; what a run prints and its exit status come from files in
/// `<home>/claude-fake/` named after the arguments (blanks and slashes as "_"): `<key>.out`,
/// `<key>.err`, `<key>.status`, and `<key>.sh`, sourced first (it may change those files).
class FakeClaude final {
public:
    explicit FakeClaude(const std::filesystem::path& home);
    void answer(const std::string& args, const std::string& out, int status = 0, const std::string& err = "");
    void onRun(const std::string& args, const std::string& shell);
    std::string calls() const;
    static std::string key(const std::string& args);

private:
    std::filesystem::path home;
};

}  // namespace qor::testing
