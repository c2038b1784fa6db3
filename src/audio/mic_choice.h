#pragma once

#include <limits>
#include <optional>
#include <string>

namespace qor {

/// Which input the capture should have open: one microphone by UID, or the system default.
/// The small value types the routing policy reads live beside it.
/// Queue: plain values (the capture's control queue holds them).
struct MicChoice {
    enum class Kind { device, systemDefault };
    Kind kind = Kind::systemDefault;
    std::string uid;  // set for `device`

    static MicChoice device(std::string uid) { return {Kind::device, std::move(uid)}; }
    static MicChoice systemDefault() { return {Kind::systemDefault, {}}; }
    bool isDevice() const { return kind == Kind::device; }
    /// The UID, or "시스템 기본".
    std::string description() const { return isDevice() ? uid : std::string("시스템 기본"); }
    bool operator==(const MicChoice&) const = default;
};

/// An uptime before anything happened, and a duration without end.
inline constexpr double kNeverUptime = -std::numeric_limits<double>::infinity();
inline constexpr double kForeverSec = std::numeric_limits<double>::infinity();

/// What is known of a microphone's level: carrying non-zero samples for `seconds`, carrying none
/// for `seconds`, or unknowable (not monitorable).
struct MicLevel {
    enum class Kind { sound, silent, unknown };
    Kind kind = Kind::unknown;
    double seconds = 0;

    static MicLevel sound(double s) { return {Kind::sound, s}; }
    static MicLevel silent(double s) { return {Kind::silent, s}; }
    static MicLevel unknown() { return {Kind::unknown, 0}; }
    bool operator==(const MicLevel&) const = default;
};

/// What the policy knows of one ranked microphone.
struct MicObservation {
    bool connected = false;
    double connectedFor = 0;  // seconds since first listed in this run
    MicLevel level;
    bool operator==(const MicObservation&) const = default;
};

/// A level monitor's times (uptimes; `kNeverUptime` before the first non-zero word).
struct MonitorReading {
    double startedAt = 0;
    double lastNonZero = kNeverUptime;
    double runStart = kNeverUptime;

    /// Silent since the monitor started or the last non-zero word more than 0.5 s ago;
    /// otherwise carrying sound since the current run began.
    MicLevel level(double now) const;
    bool operator==(const MonitorReading&) const = default;
};

/// What the capture reports of one listed microphone each tick.
struct MicDeviceSample {
    double connectedSince = kNeverUptime;  // kNeverUptime: present at start
    bool monitorable = false;
    std::optional<MonitorReading> monitor;
    bool operator==(const MicDeviceSample&) const = default;
};

/// The open stream's times (uptimes; `lastRealSignal` is kNeverUptime before the first non-zero sample).
struct EngineReading {
    double openedAt = 0;
    double lastCallback = 0;
    double lastRealSignal = kNeverUptime;
    bool operator==(const EngineReading&) const = default;
};

}  // namespace qor
