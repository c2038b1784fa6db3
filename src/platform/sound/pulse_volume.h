#pragma once

#include <optional>

namespace qor::platform {

/// The default PulseAudio sink's volume and mute (PipeWire's PulseAudio server too): what the
/// spoken volume commands change. Each call opens a short connection of its own, bounded by
/// `timeoutSec`, so a server that went away costs one time-out and never blocks for good.
/// Queue: any (no shared state); every call blocks its caller while it talks to the server.
class PulseVolume final {
public:
    explicit PulseVolume(double timeoutSec = 2.0) : timeoutSec(timeoutSec) {}

    /// The default sink's volume in percent of the normal level (rounded); nothing when the
    /// server does not answer.
    std::optional<int> volumePercent() const;
    std::optional<bool> muted() const;
    /// Sets the default sink's volume (0…100, clamped), keeping its balance, and unmutes it,
    /// as a volume key does. False when the server refused or did not answer.
    bool setVolumePercent(int percent) const;
    /// Moves the volume by `delta` percent from where it is, clamped to 0…100.
    bool stepVolumePercent(int delta) const;
    bool setMuted(bool muted) const;

private:
    double timeoutSec;
};

}  // namespace qor::platform
