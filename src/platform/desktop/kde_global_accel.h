#pragma once

#include <string>

struct _GDBusConnection;

namespace qor::platform::KdeGlobalAccel {

/// KDE's own global shortcut service, which KDE's portal fronts and which KWin runs.
constexpr const char* kService = "org.kde.kglobalaccel";
/// The interface of a component's object, whose globalShortcutPressed and
/// globalShortcutReleased (component, action, timestamp) tell our key's edges.
constexpr const char* kComponentInterface = "org.kde.kglobalaccel.Component";
/// Our component's name at the service.
constexpr const char* kComponent = "velmora-qor";

/// The Qt key code (modifiers included) the service names the key of `trigger` by (the
/// portal's form: "CTRL+ALT+space", "F9", "Super_R"); 0 for a lone modifier, which KWin never
/// hands the service as a shortcut, or for a key without a name here.
int keyCode(const std::string& trigger);

enum class Outcome { bound, noService, taken };

struct Binding {
    Outcome outcome = Outcome::noService;
    std::string componentPath;  // where the edges are signalled, when bound
};

/// Binds action `action` (described to the user as `description`) of our component to
/// `keyCode` (0: takes its key away); blocking calls on `bus`, so only on a thread of its own.
/// `taken` when the service kept another key (the key is another action's).
Binding bind(_GDBusConnection* bus, const std::string& action, const std::string& description, int keyCode);

}  // namespace qor::platform::KdeGlobalAccel
