#pragma once

#include "platform/audio_hal/simulated_audio_hal.h"
#include "platform/sound/simulated_sound_system.h"
#include "support/log_capture.h"
#include "support/test_platform.h"

#include <cmath>
#include <string>
#include <vector>

namespace qor::testing {

/// A platform test on a simulated HAL and sound system, with a log capture.
class AudioTest : public PlatformTest {
protected:
    AudioTest();
    ~AudioTest() override;

    /// A listed input device with one stream of this format.
    platform::AudioDeviceID addMic(const std::string& uid, const std::string& name,
                                   const platform::AudioStreamBasicDescription& format,
                                   std::uint32_t transport = platform::HALTransport::usb);
    platform::AudioDeviceID addMic(const std::string& uid, const std::string& name) {
        return addMic(uid, name, platform::makePCMFormat(48000, 1, 32, true));
    }

    platform::SimulatedAudioHAL hal;
    platform::SimulatedSoundSystem sound;
    LogCapture log;
};

inline float sine(double freq, double rate, std::size_t n, double amplitude = 0.5) {
    return static_cast<float>(amplitude * std::sin(2.0 * M_PI * freq * static_cast<double>(n) / rate));
}

/// Power of one frequency in a signal (Goertzel), normalised to the amplitude of a pure tone.
double toneAmplitude(const std::vector<float>& x, double freq, double rate);

}  // namespace qor::testing
