#include "audio/audio_devices.h"

namespace qor::AudioDevices {

using namespace platform;

namespace {

std::optional<AudioDeviceID> systemDevice(std::uint32_t selector) {
    std::uint32_t id = kAudioObjectUnknown;
    if (AudioHAL::current().uint32Property(kAudioObjectSystemObject, {selector}, id) != HALStatus::noError) return std::nullopt;
    if (id == kAudioObjectUnknown) return std::nullopt;
    return id;
}

std::optional<AudioDeviceID> resolveIn(AudioScope scope, const std::string& uid) {
    for (const AudioInputDevice& d : list(scope))
        if (d.uid == uid) return d.id;
    return std::nullopt;
}

}  // namespace

std::vector<AudioInputDevice> list(AudioScope scope) {
    AudioHAL& hal = AudioHAL::current();
    const std::uint32_t halScope = scope == AudioScope::input ? HALScope::input : HALScope::output;
    std::vector<AudioInputDevice> out;
    std::vector<std::uint32_t> channels;
    for (const AudioDeviceID id : allDeviceIDs()) {
        if (hal.streamConfiguration(id, halScope, channels) != HALStatus::noError || channels.empty()) continue;
        std::uint64_t total = 0;
        for (const std::uint32_t n : channels) total += n;
        if (total < 1) continue;
        const std::string uid = cfStringProperty(id, HALProperty::deviceUID).value_or("");
        if (uid.empty()) continue;
        out.push_back({id, uid, cfStringProperty(id, HALProperty::objectName).value_or("(이름 없음)")});
    }
    return out;
}

std::vector<AudioDeviceID> allDeviceIDs() {
    std::vector<AudioObjectID> ids;
    if (AudioHAL::current().objectList(kAudioObjectSystemObject, {HALProperty::hardwareDevices}, ids) != HALStatus::noError)
        return {};
    return ids;
}

std::optional<AudioDeviceID> defaultInputID() { return systemDevice(HALProperty::defaultInputDevice); }
std::optional<AudioDeviceID> defaultOutputID() { return systemDevice(HALProperty::defaultOutputDevice); }

std::optional<std::uint32_t> transportType(AudioDeviceID device) {
    std::uint32_t transport = 0;
    if (AudioHAL::current().uint32Property(device, {HALProperty::transportType}, transport) != HALStatus::noError)
        return std::nullopt;
    return transport;
}

bool isBluetooth(AudioDeviceID device) {
    const auto transport = transportType(device);
    return transport && (*transport == HALTransport::bluetooth || *transport == HALTransport::bluetoothLE);
}

double nominalSampleRate(AudioDeviceID device) {
    double rate = 0;
    if (AudioHAL::current().float64Property(device, {HALProperty::nominalSampleRate}, rate) != HALStatus::noError) return 0;
    return rate;
}

std::optional<std::string> cfStringProperty(AudioObjectID object, std::uint32_t selector) {
    std::optional<std::string> value;
    if (AudioHAL::current().stringProperty(object, {selector}, value) != HALStatus::noError) return std::nullopt;
    return value;
}

std::optional<AudioDeviceID> resolve(const std::string& uid) { return resolveIn(AudioScope::input, uid); }
std::optional<AudioDeviceID> resolveOutput(const std::string& uid) { return resolveIn(AudioScope::output, uid); }

}  // namespace qor::AudioDevices
