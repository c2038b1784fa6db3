#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

class RotatingLogFile;

/// The process log: timestamped lines to standard error and to a rotating file in the
/// configuration folder (or wherever VELMORA_LOG_PATH points). The file is only ever a regular
/// file of our own user, opened without following a link; anything else there, or a
/// configuration folder that is not ours, leaves standard error alone with the lines.
/// Queue: any (the file guards itself; formatting takes no lock).
class QorLogger final {
public:
    static constexpr std::uint64_t kMaxBytes = 5'242'880;
    static constexpr int kMaxGenerations = 5;

    /// Created on first use from the process's arguments (see `setProcessArguments`).
    static QorLogger& shared();

    /// The command line the log file name is chosen from; call before the first log line.
    static void setProcessArguments(const std::vector<std::string>& arguments);
    static std::vector<std::string> processArguments();
    /// True when an argument after the first begins with a harness or test prefix ("--test",
    /// "--preview-", "--sandbox", …): such runs log and journal into files of their own.
    static bool isHarnessArguments(const std::vector<std::string>& arguments);

    /// The log file name the arguments select: "qor-agent-test.log" when one argument after the
    /// first is exactly "--agent-serve", "qor-harness.log" when one begins with a harness
    /// prefix, "qor.log" otherwise.
    static std::string fileName(const std::vector<std::string>& arguments);
    /// The full path: VELMORA_LOG_PATH ("~" expanded) when set and not empty, else the
    /// configuration folder joined with `fileName`. The folder VELMORA_LOG_PATH names is made
    /// (0700) and judged as the configuration folder is (levels of ours or root's, no link but to
    /// a folder of ours), except that one others may write to is refused, not narrowed: a
    /// refused folder gives an empty path (standard error only) and one line.
    static std::filesystem::path filePath(const std::vector<std::string>& arguments);
    /// Whether VELMORA_LOG_PATH is set and not empty.
    static bool hasCustomPath();

    /// For tests: a logger on an explicit file.
    explicit QorLogger(const std::filesystem::path& path);
    ~QorLogger();
    QorLogger(const QorLogger&) = delete;
    QorLogger& operator=(const QorLogger&) = delete;

    /// One line: timestamp, a blank, the message, a line feed.
    void log(std::string_view message);
    /// The line `log` would write for `message` now (without the line feed).
    static std::string formatLine(std::string_view message);

    const std::filesystem::path& path() const;

private:
    /// Appends a finished line (line feed included) to the file only, rotating as needed.
    void appendToFile(std::string_view line);

    std::unique_ptr<RotatingLogFile> file;
};

}  // namespace qor
