/*
 * Feeds a simulated microphone chosen sample values at chosen times and checks the reading
 * DeviceLevelMonitor derives from them: its start, the start of the current run of sound and the
 * latest sound. A second test makes creating and starting the callback fail in turn.
 */
#include "audio/device_level_monitor.h"

#include "audio_test_support.h"
#include "platform/clock/clock.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

using namespace platform;
using testing::AudioTest;

class DeviceLevelMonitorTest : public AudioTest {};

TEST_F(DeviceLevelMonitorTest, TracksRunsOfNonZeroWordsOnTheHALThread) {
    const AudioDeviceID mic = addMic("mic", "Desk Mic");
    auto monitor = DeviceLevelMonitor::start(mic);
    ASSERT_NE(monitor, nullptr);
    EXPECT_TRUE(log.contains("[감시] 장치 " + std::to_string(mic) + "(Desk Mic) 소리 감시 시작"));
    const double t0 = uptime();
    // Before the first sound both later times hold the "never" value, so silence is counted from
    // the start.
    EXPECT_EQ(monitor->reading(), (MonitorReading{t0, kNeverUptime, kNeverUptime}));

    auto deliver = [&](float value) { hal.deliverFrames(mic, 480, [value](std::size_t, std::size_t) { return value; }); };
    advance(3.0);
    deliver(-0.0f);  // signed zeros are not sound
    EXPECT_EQ(monitor->reading().level(uptime()), MicLevel::silent(3.0));

    deliver(0.01f);  // runs inline: the monitor's callback has no queue
    EXPECT_EQ(monitor->reading(), (MonitorReading{t0, t0 + 3.0, t0 + 3.0}));
    advance(0.4);
    deliver(0.01f);
    EXPECT_EQ(monitor->reading().runStart, t0 + 3.0) << "0.4 s later the run goes on";
    advance(0.6);
    // The gap is measured from the last sound, not from the start of the run: 4.0 − 3.4 = 0.6 s.
    deliver(0.01f);
    EXPECT_EQ(monitor->reading().runStart, t0 + 4.0) << "0.6 s later a new run begins";

    monitor->stop();
    // A second stop() must change nothing; the log count below would show it.
    monitor->stop();
    EXPECT_EQ(log.count("[감시] 장치 " + std::to_string(mic) + " 소리 감시 중지"), 1);
    EXPECT_EQ(hal.liveProcs(mic), 0u);
}

TEST_F(DeviceLevelMonitorTest, FailsWithOneLogLine) {
    const AudioDeviceID noProc = addMic("a", "A");
    // The second argument makes creating the callback fail, the third makes starting it fail.
    hal.setIOFailures(noProc, -1, 0);
    EXPECT_EQ(DeviceLevelMonitor::start(noProc), nullptr);
    EXPECT_TRUE(log.contains("[감시] 장치 " + std::to_string(noProc) + " IOProc 생성 실패"));

    const AudioDeviceID noStart = addMic("b", "B");
    hal.setIOFailures(noStart, 0, 560947818);
    EXPECT_EQ(DeviceLevelMonitor::start(noStart), nullptr);
    EXPECT_TRUE(log.contains("[감시] 장치 " + std::to_string(noStart) + " 시작 실패(status=560947818)"));
    EXPECT_EQ(hal.liveProcs(noStart), 0u) << "the callback is destroyed again";
}

}  // namespace
}  // namespace qor
