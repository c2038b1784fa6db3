#pragma once

#include "platform/audio_hal/audio_hal.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qor {

namespace platform {
class DispatchQueue;
}

/// The format a stream converts to: 32-bit float, mono, non-interleaved, at this rate.
struct AudioTargetFormat {
    double sampleRate = 16000;
    std::uint32_t channels = 1;
};

/// One input device opened directly on the HAL: an I/O callback on the owner's I/O queue decodes
/// every linear-PCM layout the device's streams carry, mixes all channels to mono, converts to
/// the target rate and hands each chunk to `onSamples`. It also watches the device's layout,
/// rate and liveness and reports changes; the owner decides what to do.
/// Queue: created and stopped on the owner's control queue (never on `ioQueue`); the I/O work
/// runs on `ioQueue`, the listeners on `notifyQueue`.
class HALInputStream final {
public:
    /// rate, channel count and one "formatID/flags/bits/bytesPerFrame" text per stream.
    struct Signature {
        double rate = 0;
        int channels = 0;
        std::vector<std::string> formats;
        bool operator==(const Signature&) const = default;
    };

    /// Called on `ioQueue` once per device callback that reached the conversion (empty when the
    /// conversion failed). The span is valid only during the call.
    using SamplesCallback = std::function<void(std::span<const float>)>;

    /// Opens and starts the device; nullptr after one log line when anything fails.
    static std::unique_ptr<HALInputStream> open(platform::AudioDeviceID deviceID, AudioTargetFormat target,
                                                std::shared_ptr<platform::DispatchQueue> ioQueue,
                                                std::shared_ptr<platform::DispatchQueue> notifyQueue,
                                                SamplesCallback onSamples,
                                                std::function<void(const std::string&)> onFormatChange,
                                                std::function<void()> onGone);
    ~HALInputStream();
    HALInputStream(const HALInputStream&) = delete;
    HALInputStream& operator=(const HALInputStream&) = delete;

    /// Stops the device, removes every listener it added and waits until no I/O work runs;
    /// after it returns `onSamples` is never called again. A second call does nothing.
    void stop();

    static Signature signature(platform::AudioDeviceID deviceID);
    static bool isAlive(platform::AudioDeviceID deviceID);

    platform::AudioDeviceID deviceID() const { return device; }
    double sampleRate() const { return rate; }
    int channels() const { return channelCount; }
    /// The sizes of the mono and converted scratch buffers. For tests: read only while the
    /// I/O queue is idle.
    std::pair<std::size_t, std::size_t> scratchCapacity() const;

    struct IOState;
    struct Watch;

private:
    HALInputStream() = default;

    platform::AudioDeviceID device = 0;
    double rate = 0;
    int channelCount = 0;
    std::shared_ptr<platform::DispatchQueue> ioQueue;
    std::shared_ptr<platform::DispatchQueue> notifyQueue;
    std::optional<platform::IOProcID> procID;
    std::shared_ptr<IOState> io;
    std::shared_ptr<Watch> watch;
    struct Registration {
        platform::AudioObjectID object;
        platform::AudioObjectPropertyAddress address;
        platform::PropertyListener block;
    };
    std::vector<Registration> listeners;
};

}  // namespace qor
