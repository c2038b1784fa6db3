#pragma once

#include "platform/audio_hal/audio_hal.h"

#include <optional>
#include <string>
#include <vector>

namespace qor {

/// One listed device (input or output). `id` is valid for this run only; devices are
/// remembered by `uid`.
struct AudioInputDevice {
    platform::AudioDeviceID id = 0;
    std::string uid;   // never empty in a listed device
    std::string name;  // "(이름 없음)" when the name cannot be read
    bool operator==(const AudioInputDevice&) const = default;
};

enum class AudioScope { input, output };

/// Every device question of the application, answered from the HAL afresh on each call.
/// A HAL error gives the neutral answer (empty list, nullopt, false, 0) and no log line.
/// Queue: any (stateless).
namespace AudioDevices {

/// Devices with at least one channel in the scope, in the HAL's device order.
std::vector<AudioInputDevice> list(AudioScope scope);
std::vector<platform::AudioDeviceID> allDeviceIDs();
std::optional<platform::AudioDeviceID> defaultInputID();
std::optional<platform::AudioDeviceID> defaultOutputID();
/// True for the Bluetooth and Bluetooth LE transports; false for anything else or unreadable.
bool isBluetooth(platform::AudioDeviceID device);
std::optional<std::uint32_t> transportType(platform::AudioDeviceID device);
/// 0 when it cannot be read.
double nominalSampleRate(platform::AudioDeviceID device);
/// A string property in the global scope, main element.
std::optional<std::string> cfStringProperty(platform::AudioObjectID object, std::uint32_t selector);
/// The first listed input device with exactly this UID.
std::optional<platform::AudioDeviceID> resolve(const std::string& uid);
/// The first listed output device with exactly this UID.
std::optional<platform::AudioDeviceID> resolveOutput(const std::string& uid);

}  // namespace AudioDevices

}  // namespace qor
