/*
 * Finds the external programs the actions need and runs them through the shared process runner. An
 * empty path stands for an absent program from lookup to launch: `runTool` answers it with
 * nullopt, and `launchFailure` words that as "not found".
 */
#include "output/actions/external_tools.h"

#include <atomic>

namespace qor {

namespace {

std::atomic<const ExternalTools*> installedTools{nullptr};

std::string ifPresent(std::string_view path) {
    const std::string found = platform::findExecutable(std::string(path));
    // Only the exact fixed path counts; any other answer is turned into the empty path.
    return found == path ? found : std::string();
}

}  // namespace

ExternalTools ExternalTools::locate() {
    ExternalTools tools;
    tools.osascript = ifPresent(kOsascriptPath);
    tools.open = ifPresent(kOpenPath);
    tools.screencapture = ifPresent(kScreencapturePath);
    tools.tmux = platform::findExecutable("tmux");
    return tools;
}

const ExternalTools& ExternalTools::shared() {
    // The installed value is asked first on every call, so while one is installed the lookup below
    // is not started.
    if (const ExternalTools* tools = installedTools.load()) return *tools;
    // Never destroyed on purpose: commands may still run while the process exits.
    static const ExternalTools* const located = new ExternalTools(locate());
    return *located;
}

void ExternalTools::install(const ExternalTools* tools) { installedTools.store(tools); }

std::optional<platform::ProcessResult> runTool(const std::string& path, std::vector<std::string> arguments,
                                               double timeoutSec) {
    if (path.empty()) return std::nullopt;
    platform::ProcessRequest request;
    request.executable = path;
    request.arguments = std::move(arguments);
    request.timeoutSec = timeoutSec;
    return platform::ProcessRunner::shared().run(request);
}

std::string launchFailure(const std::optional<platform::ProcessResult>& result) {
    if (!result || result->error.empty()) return "not found";
    return result->error;
}

}  // namespace qor
