#pragma once

#include "platform/audio_hal/audio_hal.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qor::platform {

/// A simulated input stream of a device.
struct SimulatedStream {
    AudioStreamBasicDescription format;
    bool formatReadable = true;
};

/// What a test declares about one simulated device.
struct SimulatedDeviceSpec {
    std::string uid;
    std::optional<std::string> name;          // nullopt: the name cannot be read
    bool uidReadable = true;
    std::vector<SimulatedStream> inputStreams;
    std::uint32_t outputChannels = 0;
    double nominalRate = 48000;
    std::uint32_t transport = HALTransport::usb;
    OSStatus createIOProcStatus = HALStatus::noError;  // failure injection
    OSStatus startStatus = HALStatus::noError;
};

/// One buffer as the simulated HAL hands it to an I/O callback (owned bytes).
struct SimulatedBuffer {
    std::uint32_t channels = 0;
    std::vector<std::uint8_t> bytes;
};

/// A linear-PCM stream format in the common layouts, for building simulated devices.
AudioStreamBasicDescription makePCMFormat(double rate, std::uint32_t channels, std::uint32_t bitsPerSample,
                                          bool isFloat, bool bigEndian = false, bool nonInterleaved = false);

/// A deterministic HAL driven by tests: devices appear and vanish, change format or rate,
/// deliver buffers in any of the layouts the HAL may use, or stop delivering (a stall).
/// I/O procs created with a queue get each delivery posted to that queue; those without one
/// run inside `deliver` on the calling thread (the "HAL I/O thread").
/// Queue: any (guarded by lock; listeners and I/O blocks are called outside it).
class SimulatedAudioHAL final : public AudioHAL {
public:
    SimulatedAudioHAL();
    ~SimulatedAudioHAL() override;

    // AudioHAL
    OSStatus objectList(AudioObjectID object, const AudioObjectPropertyAddress& address,
                        std::vector<AudioObjectID>& out) override;
    OSStatus uint32Property(AudioObjectID object, const AudioObjectPropertyAddress& address,
                            std::uint32_t& out) override;
    OSStatus float64Property(AudioObjectID object, const AudioObjectPropertyAddress& address,
                             double& out) override;
    OSStatus stringProperty(AudioObjectID object, const AudioObjectPropertyAddress& address,
                            std::optional<std::string>& out) override;
    OSStatus streamFormat(AudioStreamID stream, const AudioObjectPropertyAddress& address,
                          AudioStreamBasicDescription& out) override;
    OSStatus streamConfiguration(AudioDeviceID device, std::uint32_t scope,
                                 std::vector<std::uint32_t>& channelsPerBuffer) override;
    OSStatus setUInt32Property(AudioObjectID object, const AudioObjectPropertyAddress& address,
                               std::uint32_t value) override;
    OSStatus addPropertyListener(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                 std::shared_ptr<DispatchQueue> queue, PropertyListener listener) override;
    OSStatus removePropertyListener(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                    std::shared_ptr<DispatchQueue> queue, PropertyListener listener) override;
    OSStatus createIOProc(AudioDeviceID device, std::shared_ptr<DispatchQueue> queue, IOProcBlock block,
                          IOProcID& out) override;
    OSStatus destroyIOProc(AudioDeviceID device, IOProcID proc) override;
    OSStatus deviceStart(AudioDeviceID device, IOProcID proc) override;
    OSStatus deviceStop(AudioDeviceID device, IOProcID proc) override;

    // Driving the simulation.

    /// Adds a device (its streams get object ids of their own) and notifies 'dev#' listeners.
    AudioDeviceID addDevice(SimulatedDeviceSpec spec);
    /// The device stops being alive ('livn' listeners), leaves the list ('dev#' listeners) and,
    /// when it was a default, the default becomes unknown ('dIn '/'dOut' listeners).
    void removeDevice(AudioDeviceID device);
    void setDefaultInput(AudioDeviceID device);
    void setDefaultOutput(AudioDeviceID device);
    /// Replaces one input stream's format and notifies its 'sfmt' listeners.
    void setStreamFormat(AudioDeviceID device, std::size_t streamIndex, const AudioStreamBasicDescription& format);
    /// Sets the nominal rate and notifies 'nsrt' listeners.
    void setNominalRate(AudioDeviceID device, double rate);
    /// Fires the listeners of one property without changing anything.
    void notify(AudioObjectID object, const AudioObjectPropertyAddress& address);
    /// Failure injection for the next I/O proc creations and starts of a device.
    void setIOFailures(AudioDeviceID device, OSStatus createStatus, OSStatus startStatus);
    /// Makes 'livn' read as 0 (without notifying) while the device stays listed.
    void setAliveFlag(AudioDeviceID device, bool alive);

    /// Hands these buffers to every started I/O proc of the device; returns how many got them.
    std::size_t deliver(AudioDeviceID device, std::vector<SimulatedBuffer> buffers);
    /// Builds one cycle of `frames` frames in the device's current stream formats from
    /// `sample(channel, frame)` (channels numbered across streams) and delivers it.
    std::size_t deliverFrames(AudioDeviceID device, std::size_t frames,
                              const std::function<float(std::size_t channel, std::size_t frame)>& sample);
    /// The buffers one stream of this format carries for these per-channel samples.
    static std::vector<SimulatedBuffer> encode(const AudioStreamBasicDescription& format,
                                               const std::vector<std::vector<float>>& channels);

    // Inspection.
    std::vector<AudioObjectID> streamIDs(AudioDeviceID device) const;
    std::size_t startedProcs(AudioDeviceID device) const;
    std::size_t liveProcs(AudioDeviceID device) const;
    std::size_t listenerCount(AudioObjectID object) const;
    std::size_t totalListenerCount() const;
    std::size_t startCount(AudioDeviceID device) const;
    AudioObjectID defaultInput() const;
    AudioObjectID defaultOutput() const;

private:
    struct Device;
    struct Proc;
    struct Listener;
    struct State;
    std::unique_ptr<State> state;

    void fire(AudioObjectID object, const AudioObjectPropertyAddress& address);
};

}  // namespace qor::platform
