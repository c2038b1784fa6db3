#pragma once

#include "platform/desktop/running_application.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qor::platform {

/// The desktop's application manager: running applications, the front application and its
/// activation notifications, opening, activating and terminating applications, and where
/// installed applications live.
/// Queue: any (implementations are thread-safe); activation observers run on the main queue.
class Workspace {
public:
    using ObserverId = std::uint64_t;
    /// Receives the activated application, or nothing when the notification carried none.
    using ActivationObserver = std::function<void(const std::optional<RunningApplication>&)>;
    /// The opened application, or an error description, or neither.
    using OpenCompletion = std::function<void(const std::optional<RunningApplication>& app,
                                              const std::optional<std::string>& error)>;

    virtual ~Workspace() = default;

    /// Every running application, in the workspace's own order (launch order).
    virtual std::vector<RunningApplication> runningApplications() const = 0;
    /// The application that receives key events, or nothing.
    virtual std::optional<RunningApplication> frontmostApplication() const = 0;

    /// Registers for the did-activate-application notification; the observer is called on the
    /// main queue after every activation, for the life of the registration.
    virtual ObserverId addActivationObserver(ActivationObserver observer) = 0;
    virtual void removeActivationObserver(ObserverId id) = 0;

    /// Brings the running application with `pid` to the front; false when it is not running.
    virtual bool activate(int pid) = 0;
    /// Opens the application at `url` (launching it when needed, bringing it to the front when
    /// `activates`) and reports on a queue of the workspace's choosing.
    virtual void openApplication(const std::filesystem::path& url, bool activates,
                                 OpenCompletion completion) = 0;
    /// Politely asks the application to quit; false when it is not running.
    virtual bool terminate(int pid) = 0;

    /// Where the installed application with that bundle id lives, or nothing.
    virtual std::optional<std::filesystem::path> urlForApplication(const std::string& bundleID) const = 0;
    /// The file manager's display name of a path (may carry ".app"; empty when unknown).
    virtual std::string displayName(const std::filesystem::path& path) const = 0;
};

}  // namespace qor::platform
