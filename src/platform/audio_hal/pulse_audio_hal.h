#pragma once

#include "platform/audio_hal/audio_hal.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qor::platform {

/// The audio HAL on a PulseAudio server (PipeWire's PulseAudio server too): the server's
/// sources (monitors of sinks excepted) are input devices, its sinks output devices; a device's
/// UID is its server name, which stays the same across reconnects and restarts, and its name is
/// the server's description. Object ids are ours and stay with a UID for the life of the HAL.
/// Property reads answer from a copy of the server's state that the server's subscription keeps
/// current; listeners fire from the same refresh. Each started I/O proc records from its source
/// in 32-bit float at the source's own rate and channel count, or in the layout it asked for.
/// Queue: any (the state copy is guarded by a lock; server calls run on the client library's
/// thread; listeners are posted to their queues, or to "com.velmora.qor.pulse-notify" when
/// registered without one; I/O blocks registered without a queue run on the library's thread
/// and must not call back into the HAL).
class PulseAudioHAL final : public AudioHAL {
public:
    /// Connects to the server the environment names (PULSE_SERVER, XDG_RUNTIME_DIR) without
    /// starting one; nullptr when none answers within `timeoutSec`.
    static std::unique_ptr<PulseAudioHAL> connect(double timeoutSec = 2.0);
    ~PulseAudioHAL() override;
    PulseAudioHAL(const PulseAudioHAL&) = delete;
    PulseAudioHAL& operator=(const PulseAudioHAL&) = delete;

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
    /// Default input or output ('dIn ' / 'dOut'): asks the server and waits for its answer.
    OSStatus setUInt32Property(AudioObjectID object, const AudioObjectPropertyAddress& address,
                               std::uint32_t value) override;
    OSStatus addPropertyListener(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                 std::shared_ptr<DispatchQueue> queue, PropertyListener listener) override;
    OSStatus removePropertyListener(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                    std::shared_ptr<DispatchQueue> queue, PropertyListener listener) override;
    OSStatus createIOProc(AudioDeviceID device, std::shared_ptr<DispatchQueue> queue, IOProcBlock block,
                          IOProcID& out) override;
    OSStatus destroyIOProc(AudioDeviceID device, IOProcID proc) override;
    /// 32-bit float, packed, any rate and channel count the server accepts: the server mixes
    /// and resamples on its side, so the client does neither for every fragment.
    OSStatus requestIOProcFormat(AudioDeviceID device, IOProcID proc, const AudioStreamBasicDescription& format) override;
    /// Opens the record stream and waits until the server has accepted it.
    OSStatus deviceStart(AudioDeviceID device, IOProcID proc) override;
    OSStatus deviceStop(AudioDeviceID device, IOProcID proc) override;

    using PlaybackID = std::uint64_t;
    /// Plays interleaved float samples on an output device (`kAudioObjectUnknown`: the default
    /// sink). `onPlayedBack` runs on the library's thread once the server has played every
    /// sample; it never runs for a playback that failed or was stopped. Answers 0 after one log
    /// line when the playback cannot start.
    PlaybackID play(AudioDeviceID device, std::vector<float> interleaved, double rate, std::uint32_t channels,
                    std::function<void()> onPlayedBack);
    void stopPlayback(PlaybackID playback);

    /// Whether the server still answers (it may go away and come back while the HAL lives).
    bool isConnected() const;
    /// "PulseAudio 16.1 (/run/user/0/pulse/native)" and the like.
    std::string serverDescription() const;

    struct Impl;

private:
    PulseAudioHAL();
    std::unique_ptr<Impl> impl;
};

}  // namespace qor::platform
