#include "platform/desktop/desktop.h"

#include "platform/desktop/apple_script_host.h"
#include "platform/desktop/simulated_desktop.h"
#include "platform/desktop/top_level_windows.h"
#include "platform/desktop/window_access.h"

#include <atomic>

namespace qor::platform {

namespace {

std::atomic<Desktop*> installedDesktop{nullptr};

Desktop& defaultDesktop() {
    // Never destroyed on purpose: queues may still reach the desktop while the process exits.
    static OsascriptAppleScriptHost* const osascript = new OsascriptAppleScriptHost();
    // It lives as long as the process, so it keeps only the newest of what it records.
    static SimulatedDesktop* const instance =
        new SimulatedDesktop(osascript, DesktopRetention::bounded);
    return *instance;
}

/// Windows of a desktop that cannot see any: every read fails.
class NoWindowAccess final : public WindowAccess {
public:
    std::optional<std::vector<std::string>> windowTitles(int) override { return std::nullopt; }
    std::optional<std::string> focusedWindowTitle(int) override { return std::nullopt; }
    std::optional<std::string> mainWindowTitle(int) override { return std::nullopt; }
    bool raiseWindow(int, std::size_t) override { return false; }
};

/// The top-level windows of a desktop that cannot see any.
class NoTopLevelWindows final : public TopLevelWindows {
public:
    std::vector<TopLevelWindow> list() override { return {}; }
    std::optional<std::uint64_t> topLevelOf(std::uint64_t) override { return std::nullopt; }
    bool activateWindow(std::uint64_t) override { return false; }
    std::optional<std::uint64_t> activeWindow() override { return std::nullopt; }
};

}  // namespace

TopLevelWindows& Desktop::topLevelWindows() {
    // Never destroyed on purpose, like the default desktop.
    static NoTopLevelWindows* const none = new NoTopLevelWindows();
    return *none;
}

WindowAccess& Desktop::windows() {
    // Never destroyed on purpose, like the default desktop.
    static NoWindowAccess* const none = new NoWindowAccess();
    return *none;
}

std::optional<std::string> Desktop::focusedTextBeforeCaret(std::size_t) { return std::nullopt; }

Desktop& Desktop::current() {
    if (Desktop* desktop = installedDesktop.load()) return *desktop;
    return defaultDesktop();
}

void Desktop::install(Desktop* desktop) { installedDesktop.store(desktop); }

}  // namespace qor::platform
