#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace qor {

namespace platform {
class DispatchQueue;
}

/// Keeps the main application's login item (platform `LoginItemService`) in line with the
/// `launchAtLogin` setting. Only an installed copy registers itself.
/// Queue: any (each call reads the item afresh); launch-time `sync` runs on main.
namespace LaunchAtLogin {

/// Registers when `desired` and the item is not enabled, unregisters when not `desired` and it
/// is enabled; otherwise does nothing (a requires-approval item counts as not enabled).
void sync(bool desired);
/// True on success or when the item was already enabled; false (logged) from a copy that is
/// not installed or when registering fails.
bool enable();
/// True on success or when the item was not enabled (no log then); false (logged) on failure.
bool disable();
/// "notRegistered", "enabled", "requiresApproval", "notFound".
const char* statusString();
bool isEnabled();

}  // namespace LaunchAtLogin

/// Applies login-item requests one at a time off the main queue, so a quick series of toggles
/// ends in the last state asked for: a request overtaken by a newer one never runs and never
/// reports.
/// Queue: `apply` and `read` run on "com.velmora.qor.launch-at-login"; completions on main;
/// `enqueued` is guarded by `lock`.
class LaunchAtLoginApplier final : public std::enable_shared_from_this<LaunchAtLoginApplier> {
public:
    using Apply = std::function<bool(bool desired)>;
    using Read = std::function<bool()>;

    /// Defaults: a new serial queue "com.velmora.qor.launch-at-login", `systemApply`, and a test
    /// whether the item is enabled.
    static std::shared_ptr<LaunchAtLoginApplier> make(std::shared_ptr<platform::DispatchQueue> queue = nullptr,
                                                      Apply apply = nullptr, Read read = nullptr);

    /// `enable()` when desired, else `disable()`; then whether the item is enabled.
    static bool systemApply(bool desired);

    /// The completion gets the effective state on the main queue, or is never called when a
    /// newer request overtook this one.
    void request(bool desired, std::function<void(bool enabled)> completion);
    /// Reads the state behind every request queued before it; reports on the main queue.
    void readEffective(std::function<void(bool enabled)> completion);

private:
    LaunchAtLoginApplier(std::shared_ptr<platform::DispatchQueue> queue, Apply apply, Read read);

    const Apply apply;
    const Read read;
    const std::shared_ptr<platform::DispatchQueue> queue;
    std::mutex lock;
    std::uint64_t enqueued = 0;
};

}  // namespace qor
