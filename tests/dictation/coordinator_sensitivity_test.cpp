#include "dictation/coordinator.h"

#include "coordinator_test_support.h"
#include "dictation/sensitivity.h"
#include "settings/ui_strings.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

using testing::CoordinatorTest;
using testing::SignalSource;

TEST(SensitivityTest, PresetsMapKeysToGainAndThreshold) {
    struct Case {
        const char* key;
        std::optional<float> gain;
        float threshold;
    };
    const Case cases[] = {
        {"auto", std::nullopt, 0.03f}, {"low", 1.0f, 0.05f},          {"medium", 3.0f, 0.03f},
        {"high", 5.0f, 0.02f},         {"very_high", 10.0f, 0.015f}, {"loud-room", 3.0f, 0.03f},
        {"", 3.0f, 0.03f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const SensitivityPreset preset = Sensitivity::preset(c.key);
        EXPECT_EQ(preset.gain, c.gain);
        EXPECT_FLOAT_EQ(preset.vadThreshold, c.threshold);
    }
    EXPECT_EQ(Sensitivity::presets()[4].key, "very_high");
}

TEST(SensitivityTest, RecommendationBoundsAreExclusive) {
    struct Case {
        float rms;
        const char* key;
    };
    const Case cases[] = {{0.0501f, "low"},   {0.05f, "medium"}, {0.0101f, "medium"}, {0.01f, "high"},
                          {0.0031f, "high"},  {0.003f, "very_high"}, {0.0f, "very_high"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rms);
        EXPECT_EQ(Sensitivity::recommend(c.rms), c.key);
    }
}

TEST(SensitivityTest, AutomaticGainAimsAtAnAmbientLevelOfOneHundredth) {
    struct Case {
        float rms;
        float gain;
    };
    const Case cases[] = {{0.002f, 5.0f},  {0.0015f, 6.6667f}, {0.0008f, 1.0f}, {0.0005f, 1.0f},
                          {0.001f, 1.0f},  {0.05f, 1.0f},      {0.0009999f, 1.0f}, {0.00101f, 9.901f},
                          {std::nanf(""), 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rms);
        EXPECT_NEAR(Sensitivity::autoGain(c.rms), c.gain, 0.001f);
    }
}

TEST(AppStatusTest, EveryStatusHasItsIconAndALabelFromTheInterfaceTexts) {
    struct Case {
        AppStatus status;
        const char* icon;
        LKey key;
    };
    const Case cases[] = {
        {AppStatus::loading, "⏳", LKey::statusLoading},       {AppStatus::idle, "🎙", LKey::statusIdle},
        {AppStatus::listening, "👂", LKey::statusListening},   {AppStatus::processing, "🧠", LKey::statusProcessing},
        {AppStatus::deviceSwitching, "🎧", LKey::statusDeviceSwitching},
        {AppStatus::catchingUp, "⏳", LKey::statusCatchingUp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(AppStatuses::name(c.status));
        EXPECT_EQ(AppStatuses::icon(c.status), c.icon);
        EXPECT_EQ(AppStatuses::label(c.status), UIStrings::t(c.key));
        EXPECT_NE(AppStatuses::label(c.status), rawValue(c.key)) << "the key has a text";
    }
}

class CoordinatorSensitivityTest : public CoordinatorTest {
protected:
    platform::AudioDeviceID startWithMic(const char* sensitivity) {
        const auto mic = addMic();
        saveSettings([sensitivity](Settings& s) { s.micSensitivity = sensitivity; });
        makeCoordinator();
        coordinator->start();
        pump();
        return mic;
    }
    float gain() const { return CoordinatorTestPeer::capture(*coordinator)->gainValue(); }
};

TEST_F(CoordinatorSensitivityTest, AutoCalibratesTheGainFromHalfASecondOfRoomWhenTheMicrophoneOpens) {
    struct Case {
        const char* name;
        float level;
        float gain;
    };
    const Case cases[] = {
        {"a quiet room is raised to 0.01", 0.002f, 5.0f},
        {"a loud room is never lowered", 0.05f, 1.0f},
        {"near silence is not measured", 0.0005f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (coordinator) coordinator->stop();
        coordinator.reset();
        hal.removeDevice(hal.defaultInput());
        pump();
        const testing::LogCapture log;
        const auto mic = startWithMic("auto");
        EXPECT_FLOAT_EQ(gain(), 1.0f) << "auto opens at unit gain";
        deliverLevel(mic, c.level, 8);  // 8,192 raw samples: more than half a second
        EXPECT_NEAR(gain(), c.gain, 1e-4f);
        EXPECT_EQ(log.count("자동 게인 보정: "), 1);
    }
}

TEST_F(CoordinatorSensitivityTest, AFixedPresetSetsGainAndThresholdAndAutoMeasuresAgain) {
    const auto mic = startWithMic("medium");
    EXPECT_FLOAT_EQ(gain(), 3.0f);
    const testing::LogCapture log;
    coordinator->setSensitivity("very_high");
    pump();
    EXPECT_FLOAT_EQ(gain(), 10.0f);
    EXPECT_FLOAT_EQ(CoordinatorTestPeer::vadThreshold(*coordinator), 0.015f);
    EXPECT_TRUE(log.containsLine("감도 변경: very_high (게인 10.0x, VAD 0.015)"));
    EXPECT_EQ(Settings::load().micSensitivity, "very_high");

    coordinator->setSensitivity("auto");
    pump();
    EXPECT_TRUE(log.containsLine("감도 변경: auto (자동 보정)"));
    deliverLevel(mic, 0.002f, 8);
    EXPECT_NEAR(gain(), 5.0f, 1e-4f);
    EXPECT_FLOAT_EQ(CoordinatorTestPeer::vadThreshold(*coordinator), 0.03f);
}

TEST_F(CoordinatorSensitivityTest, WithTheMicrophoneClosedAPresetIsSavedAndNothingMeasured) {
    makeCoordinator();
    const testing::LogCapture log;
    coordinator->setSensitivity("shouting");
    pump();
    EXPECT_EQ(Settings::load().micSensitivity, "shouting") << "an unknown key is stored as given";
    EXPECT_FLOAT_EQ(CoordinatorTestPeer::vadThreshold(*coordinator), 0.03f) << "and behaves as medium";
    EXPECT_EQ(log.count("감도 변경"), 0);
}

TEST_F(CoordinatorSensitivityTest, MicrophoneTestMeasuresTwoSecondsAndRecommendsAPreset) {
    struct Case {
        const char* name;
        bool open;
        int blocks;
        float level;
        std::optional<Coordinator::MicTestResult> expected;
    };
    const Case cases[] = {
        {"closed microphone answers at once", false, 0, 0, std::nullopt},
        {"a loud room recommends low", true, 32, 0.08f, Coordinator::MicTestResult{0.08f, "low"}},
        {"a quiet room recommends high", true, 32, 0.005f, Coordinator::MicTestResult{0.005f, "high"}},
        {"nothing arrives", true, 0, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (coordinator) coordinator->stop();
        coordinator.reset();
        if (hal.defaultInput() != 0) hal.removeDevice(hal.defaultInput());
        pump();
        platform::AudioDeviceID mic = 0;
        if (c.open) {
            mic = startWithMic("medium");
        } else {
            makeCoordinator();
        }
        std::vector<std::optional<Coordinator::MicTestResult>> answers;
        coordinator->testMicrophone([&](std::optional<Coordinator::MicTestResult> r) { answers.push_back(r); });
        pump();
        if (c.open) deliverLevel(mic, c.level, c.blocks);
        advance(c.blocks == 0 && c.open ? 5.1 : 0.0);  // the collection's grace time
        ASSERT_EQ(answers.size(), 1u);
        ASSERT_EQ(answers[0].has_value(), c.expected.has_value());
        if (!c.expected) continue;
        EXPECT_NEAR(answers[0]->rms, c.expected->rms, 1e-5f);
        EXPECT_EQ(answers[0]->sensitivityKey, c.expected->sensitivityKey);
    }
}

class CoordinatorIdleTest : public CoordinatorTest {
public:
    using CoordinatorTest::advance;
    using CoordinatorTest::coordinator;
    using CoordinatorTest::feedBlocks;

    /// One loud block that opens no take (a start needs three), `seconds` ago.
    void loudBlockAgo(double seconds) {
        coordinator->handleBlock(signal.block(SignalSource::kSpeech));
        pump();
        advance(seconds);
    }
    void typerEventAgo(double seconds) {
        CoordinatorTestPeer::typer(*coordinator)->deleteBackward(1);
        pump();
        advance(seconds);
    }
};

TEST_F(CoordinatorIdleTest, IdleAndQuietTestsFollowTheirWindows) {
    struct Case {
        const char* name;
        std::function<void(CoordinatorIdleTest&)> arrange;
        bool idle;
    };
    const Case cases[] = {
        {"at rest", [](CoordinatorIdleTest&) {}, true},
        {"0.30 s after a loud block", [](CoordinatorIdleTest& t) { t.loudBlockAgo(0.30); }, false},
        {"0.40 s after a loud block", [](CoordinatorIdleTest& t) { t.loudBlockAgo(0.40); }, true},
        {"0.75 s after a typer event", [](CoordinatorIdleTest& t) { t.typerEventAgo(0.75); }, false},
        {"0.85 s after a typer event", [](CoordinatorIdleTest& t) { t.typerEventAgo(0.85); }, true},
        {"a final pass in flight", [](CoordinatorIdleTest& t) { CoordinatorTestPeer::beginTranscription(*t.coordinator); },
         false},
        {"a take open",
         [](CoordinatorIdleTest& t) {
             t.feedBlocks(SignalSource::kSpeech, 3);
             t.advance(1.0);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        coordinator.reset();
        makeCoordinator();
        warmUp();
        advance(1.0);
        c.arrange(*this);
        EXPECT_EQ(coordinator->isPipelineIdle(), c.idle);
        EXPECT_EQ(coordinator->isQuiescent(0.1), c.idle);
    }
}

TEST_F(CoordinatorIdleTest, QuiescenceNeedsTheWholeWindowWithoutALoudBlock) {
    makeCoordinator();
    warmUp();
    loudBlockAgo(599);
    EXPECT_TRUE(coordinator->isPipelineIdle());
    EXPECT_FALSE(coordinator->isQuiescent(600));
    advance(2);
    EXPECT_TRUE(coordinator->isQuiescent(600));
}

}  // namespace
}  // namespace qor
