#include "audio/device_level_monitor.h"

#include "audio/audio_devices.h"
#include "platform/clock/clock.h"
#include "settings/log_line.h"

#include <fmt/format.h>

#include <cstring>
#include <mutex>

namespace qor {

using namespace platform;

struct DeviceLevelMonitor::Box {
    mutable std::mutex lock;
    MonitorReading reading;
};

namespace {

bool hasNonZeroWord(const AudioBuffer& buffer) {
    if (!buffer.mData) return false;
    const std::size_t words = buffer.mDataByteSize / 4;
    const auto* bytes = static_cast<const std::uint8_t*>(buffer.mData);
    for (std::size_t i = 0; i < words; ++i) {
        std::uint32_t w;
        std::memcpy(&w, bytes + i * 4, 4);
        if (w & 0x7FFFFFFFu) return true;  // a float that is neither +0 nor -0
    }
    return false;
}

}  // namespace

std::unique_ptr<DeviceLevelMonitor> DeviceLevelMonitor::start(AudioDeviceID deviceID) {
    AudioHAL& hal = AudioHAL::current();
    auto box = std::make_shared<Box>();
    box->reading = MonitorReading{uptime(), kNeverUptime, kNeverUptime};
    IOProcID proc = 0;
    const OSStatus created = hal.createIOProc(deviceID, nullptr, [box](std::span<const AudioBuffer> input) {
        for (const AudioBuffer& b : input) {
            if (!hasNonZeroWord(b)) continue;
            const double t = uptime();
            // hot path: one short lock per callback publishes three times together to the
            // control queue; this runs on the HAL's thread, not on the capture's I/O queue.
            std::lock_guard guard(box->lock);
            if (t - box->reading.lastNonZero > 0.5) box->reading.runStart = t;
            box->reading.lastNonZero = t;
            return;
        }
    }, proc);
    if (created != HALStatus::noError || proc == 0) {
        logLine(fmt::format("[감시] 장치 {} IOProc 생성 실패", deviceID));
        return nullptr;
    }
    const OSStatus started = hal.deviceStart(deviceID, proc);
    if (started != HALStatus::noError) {
        logLine(fmt::format("[감시] 장치 {} 시작 실패(status={})", deviceID, started));
        hal.destroyIOProc(deviceID, proc);
        return nullptr;
    }
    std::unique_ptr<DeviceLevelMonitor> monitor(new DeviceLevelMonitor());
    monitor->device = deviceID;
    monitor->procID = proc;
    monitor->box = box;
    logLine(fmt::format("[감시] 장치 {}({}) 소리 감시 시작", deviceID,
                        AudioDevices::cfStringProperty(deviceID, HALProperty::objectName).value_or("?")));
    return monitor;
}

DeviceLevelMonitor::~DeviceLevelMonitor() { stop(); }

MonitorReading DeviceLevelMonitor::reading() const {
    std::lock_guard guard(box->lock);
    return box->reading;
}

void DeviceLevelMonitor::stop() {
    if (!procID) return;
    AudioHAL& hal = AudioHAL::current();
    hal.deviceStop(device, *procID);
    hal.destroyIOProc(device, *procID);
    procID.reset();
    logLine(fmt::format("[감시] 장치 {} 소리 감시 중지", device));
}

}  // namespace qor
