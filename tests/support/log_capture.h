#pragma once

#include "settings/qor_logger.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace qor::testing {

/// Reads what the process log gained since this object was made. Every test binary's main
/// points the log at a scratch file of its own before the first line, so tests read the lines
/// exactly as the log file gets them.
/// Queue: the test's thread.
class LogCapture final {
public:
    LogCapture() {
        QorLogger::shared();  // from here on platform-layer lines reach the file too
        start = readAll().size();
    }

    /// The raw log text (time stamps included) written since construction. A log that rotated
    /// meanwhile (a long suite fills its 5 MB) has the start of what was written in its first
    /// generation and the rest in the new file.
    std::string text() const {
        const std::string all = readAll();
        if (all.size() >= start) return all.substr(start);
        const std::string rotated = readAll(QorLogger::shared().path().string() + ".1");
        return (rotated.size() > start ? rotated.substr(start) : std::string()) + all;
    }

    /// The messages written since construction, without time stamp and "[VelmoraQor] ".
    std::vector<std::string> lines() const {
        std::vector<std::string> result;
        std::istringstream in(text());
        std::string line;
        constexpr std::string_view kPrefix = "[VelmoraQor] ";
        while (std::getline(in, line)) {
            const auto at = line.find(kPrefix);
            result.push_back(at == std::string::npos ? line : line.substr(at + kPrefix.size()));
        }
        return result;
    }

    std::vector<std::string> linesStartingWith(std::string_view prefix) const {
        std::vector<std::string> matching;
        for (const std::string& line : lines()) {
            if (std::string_view(line).substr(0, prefix.size()) == prefix) matching.push_back(line);
        }
        return matching;
    }

    /// Whether `fragment` occurs anywhere in what was logged.
    bool contains(std::string_view fragment) const { return text().find(fragment) != std::string::npos; }
    /// Whether one message equals `line` exactly.
    bool containsLine(std::string_view line) const {
        for (const std::string& message : lines()) {
            if (message == line) return true;
        }
        return false;
    }
    /// How often `fragment` occurs in what was logged.
    int count(std::string_view fragment) const {
        const std::string all = text();
        int n = 0;
        if (fragment.empty()) return 0;
        for (auto at = all.find(fragment); at != std::string::npos; at = all.find(fragment, at + fragment.size())) ++n;
        return n;
    }

private:
    static std::string readAll() { return readAll(QorLogger::shared().path()); }
    static std::string readAll(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    std::size_t start = 0;
};

}  // namespace qor::testing
