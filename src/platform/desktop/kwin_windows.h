#pragma once

#include "platform/desktop/top_level_windows.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qor::platform {

/// The top-level windows of KWin on Wayland, which lists them to no client: asked through its
/// scripting service (org.kde.KWin, /Scripting) on the session bus. Each question loads a small
/// script of ours that reads every normal window (its process id, resource class, caption, and
/// whether it has the keyboard), activates the one asked for, and calls the list back to this
/// connection; only KWin's own bus name is listened to. The script is unloaded once it has
/// answered or the bound passed.
/// Queue: any but the main queue (every call waits on the bus, up to `answerBoundSec`); calls
/// are made one at a time.
class KwinWindows final : public TopLevelWindows {
public:
    /// How long KWin may take to run the script and answer.
    static constexpr double answerBoundSec = 5.0;

    /// `busAddress`: the session bus (empty: this process's). Nothing is sent until the first call.
    explicit KwinWindows(std::string busAddress = "");
    ~KwinWindows() override;
    KwinWindows(const KwinWindows&) = delete;
    KwinWindows& operator=(const KwinWindows&) = delete;

    /// Whether KWin's scripting service is on the bus (asked once; the first call connects).
    bool available();

    /// The normal windows (each with its process id); empty when KWin did not answer in time.
    std::vector<TopLevelWindow> list() override;
    /// Nullopt: KWin names its windows by its own numbers, not by a terminal's WINDOWID.
    std::optional<std::uint64_t> topLevelOf(std::uint64_t window) override;
    /// Asks KWin to activate the window; false when it is no longer listed or KWin did not answer.
    bool activateWindow(std::uint64_t id) override;
    std::optional<std::uint64_t> activeWindow() override;

    struct Impl;

private:
    std::unique_ptr<Impl> impl;
};

}  // namespace qor::platform
