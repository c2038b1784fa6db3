#include "platform/sound/audio_player.h"

#include "audio_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace qor::platform {
namespace {

// A 16-bit mono WAV image of `frames` silent samples.
std::string wavImage(std::uint32_t frames, std::uint32_t rate) {
    std::string out;
    const auto le = [&out](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    out += "RIFF";
    le(36 + 2 * frames, 4);
    out += "WAVEfmt ";
    le(16, 4);
    le(1, 2);
    le(1, 2);
    le(rate, 4);
    le(rate * 2, 4);
    le(2, 2);
    le(16, 2);
    out += "data";
    le(2 * frames, 4);
    out.append(2 * frames, '\0');
    return out;
}

class AudioPlayerTest : public testing::AudioTest {
protected:
    AudioPlayerTest() {
        SimulatedDeviceSpec spec;
        spec.uid = "spk";
        spec.name = "Speaker";
        spec.outputChannels = 2;
        speaker = hal.addDevice(spec);
        hal.setDefaultOutput(speaker);
    }

    AudioDeviceID speaker = 0;
};

TEST_F(AudioPlayerTest, PlaysOnTheDefaultOutputAndReportsTheEndOnce) {
    auto player = AudioPlayer::make(wavImage(22050, 22050));
    ASSERT_NE(player, nullptr);
    EXPECT_DOUBLE_EQ(player->durationSec(), 1.0);
    int finished = 0;
    player->onFinished = [&finished] { ++finished; };
    ASSERT_TRUE(player->play());
    ASSERT_EQ(sound.playbacks().size(), 1u);
    EXPECT_EQ(sound.playbacks().front().device, speaker);
    advance(0.9);
    EXPECT_EQ(finished, 0);
    advance(0.2);
    EXPECT_EQ(finished, 1);
    advance(5);
    EXPECT_EQ(finished, 1);
}

TEST_F(AudioPlayerTest, StopCutsOffWithoutFinishing) {
    auto player = AudioPlayer::make(wavImage(2205, 22050));
    ASSERT_NE(player, nullptr);
    int finished = 0;
    player->onFinished = [&finished] { ++finished; };
    ASSERT_TRUE(player->play());
    player->stop();
    advance(1);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(sound.activePlaybacks(), 0);
}

TEST_F(AudioPlayerTest, StagedFileIsPrivateAndRemovedWithThePlayer) {
    auto player = AudioPlayer::make(wavImage(100, 24000));
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->play());
    const std::filesystem::path staged = sound.playbacks().front().path;
    EXPECT_TRUE(std::filesystem::exists(staged));
    EXPECT_EQ(std::filesystem::status(staged).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    player.reset();
    EXPECT_FALSE(std::filesystem::exists(staged));
    advance(1);  // a completion after the player died is dropped
}

TEST_F(AudioPlayerTest, BadDataOrNoOutputIsOneLogLineAndNoPlayer) {
    EXPECT_EQ(AudioPlayer::make("not a sound"), nullptr);
    EXPECT_EQ(log.linesStartingWith("오디오 재생 불가").size(), 1u);
    hal.setDefaultOutput(kAudioObjectUnknown);
    auto player = AudioPlayer::make(wavImage(100, 24000));
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(player->play());
    EXPECT_TRUE(log.containsLine("오디오 재생 실패: 기본 출력 장치 없음"));
}

}  // namespace
}  // namespace qor::platform
