#pragma once

#include <optional>
#include <string>

namespace qor {

/// The verdict of `WarmupGate::decide` and the reason the engines log with it.
/// Queue: a plain value.
struct WarmupDecision {
    enum class Kind { warm, firstWarm, stillHot, recentlyWarmed };

    Kind kind = Kind::firstWarm;
    double seconds = 0.0;  // idle seconds (warm, stillHot) or seconds since the last warm-up

    static WarmupDecision warm(double idleSeconds) { return {Kind::warm, idleSeconds}; }
    static WarmupDecision firstWarm() { return {Kind::firstWarm, 0.0}; }
    static WarmupDecision stillHot(double idleSeconds) { return {Kind::stillHot, idleSeconds}; }
    static WarmupDecision recentlyWarmed(double secondsAgo) { return {Kind::recentlyWarmed, secondsAgo}; }

    /// True for `warm` and `firstWarm`.
    bool shouldWarm() const;
    /// "유휴 %.0fs", "최초(디코드 이력 없음)", "아직 뜨거움(유휴 %.0fs)" or "직전 워밍 %.0fs 전".
    std::string reason() const;

    bool operator==(const WarmupDecision&) const = default;
};

/// Whether an idle on-device engine should warm up now.
/// Queue: a plain value.
struct WarmupGate {
    double minIdleSeconds = 60.0;
    double minIntervalSeconds = 90.0;

    /// `lastDecode` and `lastWarm` are uptimes in seconds, absent when there was none yet.
    WarmupDecision decide(double now, std::optional<double> lastDecode, std::optional<double> lastWarm) const;
};

}  // namespace qor
