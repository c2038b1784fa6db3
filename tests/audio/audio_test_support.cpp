/*
 * Installs the simulated audio systems around a test and measures how strong one frequency is in a
 * signal.
 */
#include "audio_test_support.h"

#include <cstdlib>
#include <unistd.h>

namespace qor::testing {

AudioTest::AudioTest() {
    platform::AudioHAL::install(&hal);
    platform::SoundSystem::install(&sound);
}

AudioTest::~AudioTest() {
    // Runs queued work while the simulations are still installed, since it may use them.
    pump();
    platform::AudioHAL::install(nullptr);
    platform::SoundSystem::install(nullptr);
}

platform::AudioDeviceID AudioTest::addMic(const std::string& uid, const std::string& name,
                                          const platform::AudioStreamBasicDescription& format, std::uint32_t transport) {
    platform::SimulatedDeviceSpec spec;
    spec.uid = uid;
    spec.name = name;
    spec.inputStreams = {{format, true}};
    spec.nominalRate = format.mSampleRate;
    spec.transport = transport;
    return hal.addDevice(spec);
}

// Correlates x with a cosine and a sine. Over whole cycles a tone of amplitude 0.5 sums to 0.5 × N
// / 2, which 2 / N turns back into 0.5. x must not be empty.
double toneAmplitude(const std::vector<float>& x, double freq, double rate) {
    const double w = 2.0 * M_PI * freq / rate;
    double re = 0, im = 0;
    for (std::size_t n = 0; n < x.size(); ++n) {
        re += x[n] * std::cos(w * static_cast<double>(n));
        im -= x[n] * std::sin(w * static_cast<double>(n));
    }
    return 2.0 * std::sqrt(re * re + im * im) / static_cast<double>(x.size());
}

}  // namespace qor::testing
