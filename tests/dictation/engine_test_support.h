#pragma once

#include "platform/dispatch/dispatch_queue.h"
#include "support/log_capture.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qor::testing {

/// One second of audio whose speech stands far above its noise floor: four quiet frames,
/// then a loud tone.
inline std::vector<float> clearSpeech(std::size_t count = 16000) {
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        const bool quiet = i < 4 * 1024;
        samples[i] = static_cast<float>((quiet ? 0.001 : 0.3) * std::sin(static_cast<double>(i) * 0.2));
    }
    return samples;
}

/// Audio at one steady level: its speech level equals its noise floor.
inline std::vector<float> steadyNoise(std::size_t count = 16000) {
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i) samples[i] = (i % 2 == 0) ? 0.05f : -0.05f;
    return samples;
}

inline platform::DispatchQueue& mainQueue() { return platform::DispatchQueue::main(); }

}  // namespace qor::testing
