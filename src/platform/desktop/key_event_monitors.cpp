#include "platform/desktop/key_event_monitors.h"

#include <atomic>
#include <vector>

namespace qor::platform {

namespace {

std::atomic<KeyEventMonitors*> installedMonitors{nullptr};
std::atomic<SystemWideKeys> sessionKeys{SystemWideKeys::unknown};

}  // namespace

KeyEventMonitors& KeyEventMonitors::current() {
    if (KeyEventMonitors* service = installedMonitors.load()) return *service;
    // Never destroyed on purpose: the application's monitors live as long as the process.
    static SimulatedKeyEventMonitors* const fallback = new SimulatedKeyEventMonitors();
    return *fallback;
}

void KeyEventMonitors::install(KeyEventMonitors* service) { installedMonitors.store(service); }

SystemWideKeys KeyEventMonitors::systemWideKeys() { return sessionKeys.load(); }

void KeyEventMonitors::setSystemWideKeys(SystemWideKeys keys) { sessionKeys.store(keys); }

KeyEventMonitors::MonitorId SimulatedKeyEventMonitors::addGlobalMonitor(std::uint64_t mask, GlobalHandler handler) {
    std::lock_guard guard(lock);
    const MonitorId id = nextId++;
    monitors[id] = Monitor{mask, std::move(handler), nullptr};
    return id;
}

KeyEventMonitors::MonitorId SimulatedKeyEventMonitors::addLocalMonitor(std::uint64_t mask, LocalHandler handler) {
    std::lock_guard guard(lock);
    const MonitorId id = nextId++;
    monitors[id] = Monitor{mask, nullptr, std::move(handler)};
    return id;
}

void SimulatedKeyEventMonitors::removeMonitor(MonitorId id) {
    std::lock_guard guard(lock);
    monitors.erase(id);
}

void SimulatedKeyEventMonitors::deliverToOtherApplication(const MonitoredKeyEvent& event) {
    std::vector<GlobalHandler> handlers;
    {
        std::lock_guard guard(lock);
        for (const auto& [id, monitor] : monitors) {
            if (monitor.global && KeyEventMask::matches(monitor.mask, event.kind)) handlers.push_back(monitor.global);
        }
    }
    for (const auto& handler : handlers) handler(event);
}

std::optional<MonitoredKeyEvent> SimulatedKeyEventMonitors::deliverToThisApplication(const MonitoredKeyEvent& event) {
    std::vector<LocalHandler> handlers;
    {
        std::lock_guard guard(lock);
        for (const auto& [id, monitor] : monitors) {
            if (monitor.local && KeyEventMask::matches(monitor.mask, event.kind)) handlers.push_back(monitor.local);
        }
    }
    std::optional<MonitoredKeyEvent> passed = event;
    for (const auto& handler : handlers) {
        passed = handler(*passed);
        if (!passed) return std::nullopt;
    }
    return passed;
}

std::size_t SimulatedKeyEventMonitors::monitorCount() const {
    std::lock_guard guard(lock);
    return monitors.size();
}

}  // namespace qor::platform
