/*
 * Fills the simulated HAL with devices and checks how they are listed by direction, resolved by
 * UID and queried, and how the system's default output is read and changed. Lookups that fail are
 * expected to give nullopt, 0 or false instead of an error. The output tests also check the log,
 * because the reason for a refused change appears only there.
 */
#include "audio/audio_devices.h"
#include "audio/system_output.h"

#include "audio_test_support.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

using namespace platform;
using testing::AudioTest;

class AudioDevicesTest : public AudioTest {
protected:
    // Adds one device with the given channels for each direction. With 0 input channels it gets no
    // input stream at all, which is what keeps it out of the input list.
    AudioDeviceID add(std::string uid, std::optional<std::string> name, int inputChannels, std::uint32_t outputChannels,
                      bool uidReadable = true, std::uint32_t transport = HALTransport::usb) {
        SimulatedDeviceSpec spec;
        spec.uid = std::move(uid);
        spec.name = std::move(name);
        spec.uidReadable = uidReadable;
        if (inputChannels > 0) spec.inputStreams = {{makePCMFormat(48000, inputChannels, 32, true), true}};
        spec.outputChannels = outputChannels;
        spec.transport = transport;
        return hal.addDevice(spec);
    }
};

std::vector<std::string> uids(const std::vector<AudioInputDevice>& devices) {
    std::vector<std::string> out;
    for (const auto& d : devices) out.push_back(d.uid);
    return out;
}

// "aggregate" has no channels and appears in neither list. "no-uid" has channels both ways but is
// left out too, since without a readable UID it could not be saved or found again. A missing name
// is no reason to drop a device; it gets a placeholder.
TEST_F(AudioDevicesTest, ListsDevicesWithChannelsInTheScopeInHALOrder) {
    const AudioDeviceID mic = add("mic", "USB Mic", 1, 0);
    add("speaker", "Speaker", 0, 2);
    const AudioDeviceID both = add("headset", "Headset", 1, 2);
    add("aggregate", "Aggregate", 0, 0);
    add("no-uid", "Ghost", 2, 2, /*uidReadable=*/false);
    const AudioDeviceID nameless = add("nameless", std::nullopt, 1, 0);

    EXPECT_EQ(uids(AudioDevices::list(AudioScope::input)), (std::vector<std::string>{"mic", "headset", "nameless"}));
    EXPECT_EQ(uids(AudioDevices::list(AudioScope::output)), (std::vector<std::string>{"speaker", "headset"}));
    EXPECT_EQ(AudioDevices::list(AudioScope::input).back().name, "(이름 없음)");
    EXPECT_EQ(AudioDevices::list(AudioScope::input).front(), (AudioInputDevice{mic, "mic", "USB Mic"}));

    struct Case { const char* name; std::optional<AudioDeviceID> got, expected; };
    // The lookups run while this table is built, so a failure names its case but the calls are
    // already over. An existing UID still fails to resolve when the device has no channels in the
    // direction asked for.
    const Case cases[] = {
        {"input UID", AudioDevices::resolve("mic"), mic},
        {"output-only UID is not an input", AudioDevices::resolve("speaker"), std::nullopt},
        {"input-only UID is not an output", AudioDevices::resolveOutput("mic"), std::nullopt},
        {"a device in both lists", AudioDevices::resolveOutput("headset"), both},
        {"UIDs compare exactly", AudioDevices::resolve("MIC"), std::nullopt},
        {"nameless devices still resolve", AudioDevices::resolve("nameless"), nameless},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.expected);
    }
}

TEST_F(AudioDevicesTest, NeutralAnswersForDevicesThatDoNotExist) {
    const AudioDeviceID headset = add("bt", "AirPods", 1, 2, true, HALTransport::bluetooth);
    const AudioDeviceID le = add("le", "Hearing Aid", 1, 0, true, HALTransport::bluetoothLE);
    EXPECT_TRUE(AudioDevices::isBluetooth(headset));
    EXPECT_TRUE(AudioDevices::isBluetooth(le));
    // 9999 is an ID that no device here has; each query must answer with its neutral value.
    EXPECT_FALSE(AudioDevices::isBluetooth(9999));
    EXPECT_EQ(AudioDevices::nominalSampleRate(9999), 0.0);
    EXPECT_EQ(AudioDevices::nominalSampleRate(headset), 48000.0);
    EXPECT_EQ(AudioDevices::cfStringProperty(9999, HALProperty::objectName), std::nullopt);
    EXPECT_EQ(AudioDevices::defaultOutputID(), std::nullopt) << "device 0 means none";
    hal.setDefaultOutput(headset);
    EXPECT_EQ(AudioDevices::defaultOutputID(), headset);
}

TEST_F(AudioDevicesTest, SystemOutputReadsAndSetsTheDefaultAndLogsTheOutcome) {
    const AudioDeviceID speaker = add("speaker", "Speaker", 0, 2);
    const AudioDeviceID mic = add("mic", "Mic", 1, 0);
    EXPECT_EQ(SystemOutput::currentDefault(), std::nullopt);
    EXPECT_TRUE(log.contains("시스템 기본 출력이 없음(kAudioObjectUnknown)"));

    EXPECT_TRUE(SystemOutput::setDefault(speaker));
    EXPECT_TRUE(log.contains("시스템 기본 출력 변경(deviceID=" + std::to_string(speaker) + ")"));
    EXPECT_EQ(SystemOutput::currentDefault(), speaker);

    // The microphone has no output channels, so the HAL refuses it. The log must carry the status
    // code, and the speaker set before must remain the default.
    EXPECT_FALSE(SystemOutput::setDefault(mic));
    EXPECT_TRUE(log.contains("시스템 기본 출력 변경 실패(deviceID=" + std::to_string(mic) + ", status=" +
                             std::to_string(HALStatus::illegalOperation) + ")"))
        << log.text();
    EXPECT_EQ(SystemOutput::currentDefault(), speaker);
}

}  // namespace
}  // namespace qor
