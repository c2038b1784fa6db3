/*
 * Reads and changes one property of the HAL's system object, the default output device, and turns
 * the status codes into an optional or a bool plus a log line.
 */
#include "audio/system_output.h"

#include "settings/log_line.h"

#include <string>

namespace qor::SystemOutput {

using namespace platform;

std::optional<AudioDeviceID> currentDefault() {
    std::uint32_t id = kAudioObjectUnknown;
    const OSStatus status = AudioHAL::current().uint32Property(kAudioObjectSystemObject, {HALProperty::defaultOutputDevice}, id);
    if (status != HALStatus::noError) {
        logLine("시스템 기본 출력 조회 실패(status=" + std::to_string(status) + ")");
        return std::nullopt;
    }
    // A query can succeed and still give the unknown id. It becomes nullopt here, so a caller that
    // gets a value holds a real device id.
    if (id == kAudioObjectUnknown) {
        logLine("시스템 기본 출력이 없음(kAudioObjectUnknown)");
        return std::nullopt;
    }
    return id;
}

bool setDefault(AudioDeviceID device) {
    const OSStatus status =
        AudioHAL::current().setUInt32Property(kAudioObjectSystemObject, {HALProperty::defaultOutputDevice}, device);
    if (status != HALStatus::noError) {
        logLine("시스템 기본 출력 변경 실패(deviceID=" + std::to_string(device) + ", status=" + std::to_string(status) + ")");
        return false;
    }
    logLine("시스템 기본 출력 변경(deviceID=" + std::to_string(device) + ")");
    return true;
}

}  // namespace qor::SystemOutput
