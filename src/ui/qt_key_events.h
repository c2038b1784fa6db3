#pragma once

#include "platform/desktop/key_event_monitors.h"

#include <optional>

class QKeyEvent;

namespace qor::ui {

/// The application's own key events as the platform's key-event monitors see them.
/// Queue: main.
namespace QtKeyEvents {

/// The monitored form of a Qt key event: the platform's virtual key code and modifier flags
/// (Super counts as Command, Alt as Option); a modifier key gives a flags-changed event whose
/// flags carry that key's side bit while it is down. Nothing for a key without a code here.
std::optional<platform::MonitoredKeyEvent> translate(const QKeyEvent& event);

/// Feeds every key event of the application's windows to the local monitors of `monitors`
/// (not owned; it must outlive its use); an event a monitor swallows never reaches the window.
/// nullptr stops the routing.
void routeToLocalMonitors(platform::SimulatedKeyEventMonitors* monitors);

}  // namespace QtKeyEvents

}  // namespace qor::ui
