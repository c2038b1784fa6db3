/*
 * Keeps one process-wide pointer in an atomic, so install and current can run on different threads
 * without a lock.
 */
#include "platform/desktop/system_controls.h"

#include <atomic>

namespace qor::platform {

namespace {
std::atomic<SystemControls*> installedControls{nullptr};
}

SystemControls* SystemControls::current() { return installedControls.load(); }

void SystemControls::install(SystemControls* controls) { installedControls.store(controls); }

}  // namespace qor::platform
