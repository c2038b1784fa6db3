#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qor::testing {

/// Reads the lines the process log gained since this object was made. The output test binary
/// points the log at a file of its own before the first line is written.
class LogCapture final {
public:
    LogCapture();
    /// The messages (without time stamp and "[VelmoraQor] " prefix) written since construction.
    std::vector<std::string> lines() const;
    /// Whether any new line contains `text`.
    bool contains(std::string_view text) const;
    /// How many new lines contain `text`.
    std::size_t count(std::string_view text) const;

private:
    std::size_t startOffset = 0;
};

}  // namespace qor::testing
