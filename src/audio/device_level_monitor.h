#pragma once

#include "audio/mic_choice.h"
#include "platform/audio_hal/audio_hal.h"

#include <memory>
#include <optional>

namespace qor {

/// A listen-only I/O callback on a ranked microphone that is not open, so the routing policy
/// knows whether it carries sound. It converts nothing and keeps no samples.
/// Queue: created, read and stopped on "com.velmora.qor.audio-capture"; the callback runs on
/// the HAL's I/O thread and shares `reading` with readers under a lock of its own.
class DeviceLevelMonitor final {
public:
    /// nullptr, after one log line, when the callback cannot be created or the device started.
    static std::unique_ptr<DeviceLevelMonitor> start(platform::AudioDeviceID deviceID);
    ~DeviceLevelMonitor();
    DeviceLevelMonitor(const DeviceLevelMonitor&) = delete;
    DeviceLevelMonitor& operator=(const DeviceLevelMonitor&) = delete;

    MonitorReading reading() const;
    platform::AudioDeviceID deviceID() const { return device; }
    /// Stops the callback once; also run by the destructor.
    void stop();

    struct Box;

private:
    DeviceLevelMonitor() = default;
    platform::AudioDeviceID device = 0;
    std::optional<platform::IOProcID> procID;
    std::shared_ptr<Box> box;
};

}  // namespace qor
