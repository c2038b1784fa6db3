#include "platform/backends/portal_backends.h"

#include "platform/desktop/key_event_monitors.h"
#include "platform/desktop/portal_remote_desktop.h"
#include "platform/files/file_system.h"

#include <mutex>

namespace qor::platform::PortalBackends {

namespace {

struct Shortcuts {
    std::mutex lock;
    SimulatedKeyEventMonitors* monitors = nullptr;  // guarded by lock
    PortalGlobalShortcuts* session = nullptr;       // guarded by lock; never destroyed on purpose
};

Shortcuts& shortcuts() {
    // Never destroyed on purpose: the portal's thread may still deliver while the process exits.
    static Shortcuts* const state = new Shortcuts();
    return *state;
}

}  // namespace

std::unique_ptr<PortalRemoteDesktop> startKeyboard() {
    PortalRemoteDesktop::Options options;
    // A grant of the desktop's, not a preference: beside the settings, never in them.
    options.tokenFile = FileSystem::homeDirectory() / ".config" / "velmora-qor" / "remote-desktop-token";
    return PortalRemoteDesktop::start(options);
}

void useShortcutsFor(SimulatedKeyEventMonitors& monitors) {
    Shortcuts& state = shortcuts();
    std::lock_guard guard(state.lock);
    state.monitors = &monitors;
}

void bindPushToTalk(PortalShortcut shortcut) {
    Shortcuts& state = shortcuts();
    std::lock_guard guard(state.lock);
    if (!state.monitors) return;
    if (state.session) {
        state.session->rebind(std::move(shortcut));
        return;
    }
    PortalGlobalShortcuts::Options options;
    options.onSettled = [](bool bound) {
        KeyEventMonitors::setSystemWideKeys(bound ? SystemWideKeys::available : SystemWideKeys::needsGlobalShortcuts);
    };
    state.session = PortalGlobalShortcuts::start(*state.monitors, std::move(shortcut), std::move(options)).release();
}

}  // namespace qor::platform::PortalBackends
