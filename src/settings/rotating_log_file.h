#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace qor {

/// An append-only file that rotates into numbered generations once it grows past `maxBytes`.
/// The size test runs before each append, so a file may end one line past the limit.
/// Queue: any (guarded by lock).
class RotatingLogFile final {
public:
    /// Opens (creating with mode 0600) the file; when that fails nothing is ever written. Only
    /// a regular file of our own user is opened, never through a link; an empty path opens
    /// nothing.
    RotatingLogFile(std::filesystem::path fileURL, std::uint64_t maxBytes, int maxGenerations);
    ~RotatingLogFile();
    RotatingLogFile(const RotatingLogFile&) = delete;
    RotatingLogFile& operator=(const RotatingLogFile&) = delete;

    /// Appends `data`; when a rotation happened first, the line `rotationMarker()` returns starts
    /// the fresh file.
    void write(std::string_view data, const std::function<std::string()>& rotationMarker);

    const std::filesystem::path& fileURL() const { return path; }
    bool isOpen() const;
    /// Why the file is not open ("a link", "a file of another user (uid 65534)", the system's
    /// error text); empty while it is.
    std::string whyNotOpen() const;

private:
    void open();  // under lock

    mutable std::mutex lock;
    const std::filesystem::path path;
    const std::uint64_t maxBytes;
    const int maxGenerations;
    int handle = -1;  // file descriptor, -1 when the file could not be opened
    std::string refusal;  // why it could not, for the one line that says so
};

}  // namespace qor
