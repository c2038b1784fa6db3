#pragma once

#include "platform/audio_hal/audio_hal.h"

#include <optional>

namespace qor {

/// Reads and sets the system's default output device.
/// Queue: any (stateless).
namespace SystemOutput {

/// nullopt, after one log line, when the query fails or there is no default output.
std::optional<platform::AudioDeviceID> currentDefault();
/// True when the device became the default output; logs the outcome either way.
[[nodiscard]] bool setDefault(platform::AudioDeviceID device);

}  // namespace SystemOutput

}  // namespace qor
