#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

namespace qor::platform {

/// One keyboard or pointer-button event as a monitor sees it: its kind, the platform's virtual
/// key code (for a button, its number: 1 left, 2 middle, 3 right …), the modifier-flag bits
/// held (device-independent bits plus the side-specific low bits) and whether it is an
/// auto-repeat of a held key.
/// Queue: a plain value.
struct MonitoredKeyEvent {
    enum class Kind : std::uint8_t {
        leftMouseDown = 1,
        rightMouseDown = 3,
        keyDown = 10,
        keyUp = 11,
        flagsChanged = 12,
        otherMouseDown = 25,
    };
    Kind kind = Kind::keyDown;
    std::uint16_t keyCode = 0;
    std::uint64_t modifierFlags = 0;
    bool isARepeat = false;
};

/// Event masks: bit sets of event kinds (1 shifted left by the kind).
namespace KeyEventMask {
inline constexpr std::uint64_t keyDown = 1ull << 10;
inline constexpr std::uint64_t keyUp = 1ull << 11;
inline constexpr std::uint64_t flagsChanged = 1ull << 12;
inline constexpr std::uint64_t leftMouseDown = 1ull << 1;
inline constexpr std::uint64_t rightMouseDown = 1ull << 3;
inline constexpr std::uint64_t otherMouseDown = 1ull << 25;
/// Any pointer button going down (the middle button's paste included).
inline constexpr std::uint64_t mouseDown = leftMouseDown | rightMouseDown | otherMouseDown;
inline constexpr bool matches(std::uint64_t mask, MonitoredKeyEvent::Kind kind) {
    return (mask & (1ull << static_cast<unsigned>(kind))) != 0;
}
}  // namespace KeyEventMask

/// Whether an event is a pointer button going down.
inline constexpr bool isMouseDown(MonitoredKeyEvent::Kind kind) {
    return KeyEventMask::matches(KeyEventMask::mouseDown, kind);
}

/// The mouse-down of pointer button `button` (1 left, 2 middle, 3 right …), as a monitor sees it.
inline MonitoredKeyEvent mouseDownEvent(int button, std::uint64_t modifierFlags = 0) {
    MonitoredKeyEvent event;
    event.kind = button == 1   ? MonitoredKeyEvent::Kind::leftMouseDown
                 : button == 3 ? MonitoredKeyEvent::Kind::rightMouseDown
                               : MonitoredKeyEvent::Kind::otherMouseDown;
    event.keyCode = static_cast<std::uint16_t>(button);
    event.modifierFlags = modifierFlags;
    return event;
}

/// Whether keys pressed in other applications' windows reach the global monitors in this session.
enum class SystemWideKeys : std::uint8_t {
    unknown,               // no backend has said (the simulated desktop, or still starting)
    available,             // the X11 key tap, or a desktop's global shortcut
    needsGlobalShortcuts,  // a Wayland session whose desktop offers no global shortcuts
};

/// Global monitors see keyboard and pointer-button events sent to other applications; local monitors see this
/// application's own events and may swallow one (answer nothing) or pass it on.
/// Queue: any to register; handlers run on the main queue.
class KeyEventMonitors {
public:
    using MonitorId = std::uint64_t;
    using GlobalHandler = std::function<void(const MonitoredKeyEvent&)>;
    using LocalHandler = std::function<std::optional<MonitoredKeyEvent>(const MonitoredKeyEvent&)>;

    virtual ~KeyEventMonitors() = default;

    virtual MonitorId addGlobalMonitor(std::uint64_t mask, GlobalHandler handler) = 0;
    virtual MonitorId addLocalMonitor(std::uint64_t mask, LocalHandler handler) = 0;
    /// Unknown ids are ignored.
    virtual void removeMonitor(MonitorId id) = 0;

    /// The service in use; never null. The default is a simulated service: the application
    /// feeds it its own windows' key events and, on X11, the display's system-wide keys.
    static KeyEventMonitors& current();
    /// Installs `service` (not owned; it must outlive its use). nullptr restores the default.
    static void install(KeyEventMonitors* service);

    /// What the backend that feeds the global monitors said of this session; the settings
    /// window reads it to say why push-to-talk cannot work. Any thread.
    static SystemWideKeys systemWideKeys();
    static void setSystemWideKeys(SystemWideKeys keys);
};

/// Monitors that tests, the application's own windows and the X11 key tap press keys into.
/// Queue: any (guarded by lock); deliveries must be made on the main queue, and no handler runs
/// under the lock.
class SimulatedKeyEventMonitors final : public KeyEventMonitors {
public:
    MonitorId addGlobalMonitor(std::uint64_t mask, GlobalHandler handler) override;
    MonitorId addLocalMonitor(std::uint64_t mask, LocalHandler handler) override;
    void removeMonitor(MonitorId id) override;

    /// An event sent to another application: every matching global monitor sees it.
    void deliverToOtherApplication(const MonitoredKeyEvent& event);
    /// An event sent to this application: matching local monitors see it in the order they
    /// were added, each getting what the previous one passed on; answers the event that reaches
    /// the application, or nothing when a monitor swallowed it.
    std::optional<MonitoredKeyEvent> deliverToThisApplication(const MonitoredKeyEvent& event);

    std::size_t monitorCount() const;

private:
    struct Monitor {
        std::uint64_t mask = 0;
        GlobalHandler global;
        LocalHandler local;
    };
    mutable std::mutex lock;
    std::map<MonitorId, Monitor> monitors;
    MonitorId nextId = 1;
};

}  // namespace qor::platform
