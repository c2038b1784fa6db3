/*
 * Sends the process log to a temporary file and reads back what was added to it. A static
 * initializer picks the path and sets the environment variable; a capture then remembers the file
 * size at its construction, and its queries reread the file from that byte offset.
 */
#include "log_capture.h"

#include "settings/log_line.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace qor::testing {

namespace {

// A function-local static is ready on first use, even from the initializer below. It is also
// constructed before the exit handler is registered, so it is destroyed after that handler has
// used it.
std::filesystem::path& logPath() {
    static std::filesystem::path path;
    return path;
}

// Runs before main, so before the process log is created: every line of this binary goes to
// a file that LogCapture reads.
[[maybe_unused]] const bool logRedirected = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "qor-output-log-XXXXXX").string();
    // mkdtemp replaces the X characters in place, hence the writable string. On failure the path
    // stays empty and readAll returns an empty string.
    if (::mkdtemp(pattern.data()) == nullptr) return false;
    logPath() = std::filesystem::path(pattern) / "qor.log";
    ::setenv("VELMORA_LOG_PATH", logPath().c_str(), 1);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(logPath().parent_path(), ignored);
    });
    return true;
}();

std::string readAll() {
    std::ifstream in(logPath(), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace

LogCapture::LogCapture() {
    logLine("log capture starts");  // makes sure the log file exists
    // Measured after the line above is logged, so that line does not count as new.
    startOffset = readAll().size();
}

std::vector<std::string> LogCapture::lines() const {
    const std::string all = readAll();
    std::vector<std::string> out;
    if (all.size() <= startOffset) return out;
    std::istringstream in(all.substr(startOffset));
    std::string line;
    constexpr std::string_view prefix = "[VelmoraQor] ";
    while (std::getline(in, line)) {
        const std::size_t at = line.find(prefix);
        out.push_back(at == std::string::npos ? line : line.substr(at + prefix.size()));
    }
    return out;
}

bool LogCapture::contains(std::string_view text) const { return count(text) > 0; }

// Counts lines, not occurrences: a line holding the text twice adds one.
std::size_t LogCapture::count(std::string_view text) const {
    std::size_t n = 0;
    for (const std::string& line : lines()) {
        if (line.find(text) != std::string::npos) ++n;
    }
    return n;
}

}  // namespace qor::testing
