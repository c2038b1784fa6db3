#pragma once

#include "platform/process/process_runner.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

/// Where the external programs of the system and navigation actions live: absolute paths,
/// each looked up once per process. An empty path means the program is not on this machine;
/// its users then fail cleanly (one log line, false) without starting anything.
/// Queue: any (the process-wide value is built once and never changed; tests install theirs).
struct ExternalTools {
    static constexpr std::string_view kOsascriptPath = "/usr/bin/osascript";
    static constexpr std::string_view kOpenPath = "/usr/bin/open";
    static constexpr std::string_view kScreencapturePath = "/usr/sbin/screencapture";

    std::string osascript{kOsascriptPath};
    std::string open{kOpenPath};
    std::string screencapture{kScreencapturePath};
    std::string tmux;  // found on PATH

    /// Every program at its fixed path when it is an executable file there, tmux wherever PATH
    /// has it; the others empty.
    static ExternalTools locate();
    /// The installed value, else the one `locate` gave on first use.
    static const ExternalTools& shared();
    /// Installs `tools` (not owned; it must outlive its use). nullptr restores the located one.
    static void install(const ExternalTools* tools);
};

/// Starts `path` with `arguments` through the process runner and waits for it; nullopt without
/// starting anything when `path` is empty (the program is absent).
std::optional<platform::ProcessResult> runTool(const std::string& path, std::vector<std::string> arguments,
                                               double timeoutSec);

/// The text for a program that could not be started: the runner's reason, or "not found".
std::string launchFailure(const std::optional<platform::ProcessResult>& result);

}  // namespace qor
