#include "platform/audio_hal/audio_hal.h"

#include "platform/audio_hal/simulated_audio_hal.h"

#include <atomic>

namespace qor::platform {

namespace {

std::atomic<AudioHAL*> installed{nullptr};

AudioHAL& fallbackHAL() {
    // Never destroyed: audio threads may still query it while the process exits.
    static SimulatedAudioHAL* const hal = new SimulatedAudioHAL();
    return *hal;
}

}  // namespace

AudioHAL& AudioHAL::current() {
    AudioHAL* hal = installed.load(std::memory_order_acquire);
    return hal ? *hal : fallbackHAL();
}

void AudioHAL::install(AudioHAL* hal) { installed.store(hal, std::memory_order_release); }

}  // namespace qor::platform
