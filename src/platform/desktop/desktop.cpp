#include "platform/desktop/desktop.h"

#include "platform/desktop/apple_script_host.h"
#include "platform/desktop/simulated_desktop.h"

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

}  // namespace

Desktop& Desktop::current() {
    if (Desktop* desktop = installedDesktop.load()) return *desktop;
    return defaultDesktop();
}

void Desktop::install(Desktop* desktop) { installedDesktop.store(desktop); }

}  // namespace qor::platform
