#pragma once

#include "platform/desktop/running_application.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace qor {

namespace platform {
class Workspace;
}

/// The process-wide tracker of the front application's bundle id, kept current by the
/// workspace's activation notifications (it never polls).
/// Queue: `bundleID` from any thread (guarded by lock, no other lock taken under it); `start`,
/// the notification handler and `onChange` on the main thread.
class FrontmostApp final {
public:
    /// The tracker in use: the installed one, else the process's own (created on first use).
    static FrontmostApp& shared();
    /// Installs `tracker` (not owned) as `shared()`; nullptr restores the process's own.
    static void install(FrontmostApp* tracker);

    /// Tracks `workspace` (not owned), or the current desktop's workspace at `start` when null.
    explicit FrontmostApp(platform::Workspace* workspace = nullptr);
    ~FrontmostApp();
    FrontmostApp(const FrontmostApp&) = delete;
    FrontmostApp& operator=(const FrontmostApp&) = delete;

    /// Reads the front application and registers for activations; only the first call acts.
    /// There is no stop: the registration lasts as long as the tracker.
    void start();

    /// The front application's bundle id; absent before `start` and while the front
    /// application has none.
    std::optional<std::string> bundleID() const;

    /// Set before `start`; posted to the main queue after every activation.
    std::function<void()> onChange;

private:
    void setBundleID(std::optional<std::string> value);
    void appActivated(const std::optional<platform::RunningApplication>& app);

    mutable std::mutex lock;
    std::optional<std::string> cachedBundleID;
    bool started = false;  // main thread only
    platform::Workspace* workspace = nullptr;
    std::uint64_t observerId = 0;
    // Notifications already posted to the main queue check it, so they do nothing once the
    // tracker is gone.
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
};

}  // namespace qor
