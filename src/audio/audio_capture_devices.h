#pragma once

#include "audio/audio_devices.h"

#include <string>
#include <vector>

namespace qor::capture_devices {

/// The listed input with this UID, or null.
inline const AudioInputDevice* findUID(const std::vector<AudioInputDevice>& inputs, const std::string& uid) {
    for (const AudioInputDevice& d : inputs)
        if (d.uid == uid) return &d;
    return nullptr;
}

}  // namespace qor::capture_devices
