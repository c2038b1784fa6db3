#pragma once

#include "audio/mic_choice.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qor {

/// The microphone-ranking policy: once a second the capture hands it what it knows of every
/// ranked microphone and of the open stream, and it answers what to open. A value type; it makes
/// no HAL calls, starts no timers and logs nothing.
/// Queue: "com.velmora.qor.audio-capture" (stored by value in AudioCapture).
struct MicRouter {
    /// The decision of one tick.
    struct Action {
        enum class Kind { open, reopen, none };
        Kind kind = Kind::none;
        MicChoice choice;          // open
        std::string reason;        // open, reopen
        bool warnAllFailed = false;  // open
        double after = 0;          // reopen

        static Action none() { return {}; }
        static Action open(MicChoice c, std::string r, bool warn) { return {Kind::open, std::move(c), std::move(r), warn, 0}; }
        static Action reopen(double delay, std::string r) { return {Kind::reopen, {}, std::move(r), false, delay}; }
        bool operator==(const Action&) const = default;
    };

    static constexpr std::array<double, 4> cooldownSteps = {15, 30, 60, 120};
    static constexpr std::array<double, 3> reopenBackoff = {0.3, 1.0, 3.0};

    std::optional<std::string> primary;
    std::optional<std::string> secondary;
    std::optional<MicChoice> current;
    std::map<std::string, int> failures;
    std::map<std::string, double> cooldownUntil;
    int reopenCount = 0;
    bool warnedAllFailed = false;

    MicRouter() = default;
    MicRouter(std::optional<std::string> primary, std::optional<std::string> secondary)
        : primary(std::move(primary)), secondary(std::move(secondary)) {}

    /// [] without a primary; [primary] when the secondary is absent or the same; else both.
    std::vector<std::string> ranks() const;
    void noteOpened(const MicChoice& choice);
    /// A failed open: at least 5 s of cooldown, growing with repeated failures; forgets the choice.
    void noteOpenFailed(const std::string& uid, double now, bool monitorable);
    Action tick(double now, const std::map<std::string, MicDeviceSample>& devices,
                const std::optional<EngineReading>& engine, bool utteranceActive);
    std::map<std::string, MicObservation> observations(double now, const std::map<std::string, MicDeviceSample>& devices,
                                                       const std::optional<MicLevel>& currentLevel) const;

private:
    Action reopen(const std::string& reason);
};

}  // namespace qor
