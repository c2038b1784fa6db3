/*
 * Checks that what a caller sets, reads or listens for through the DictationCore interface reaches
 * the real coordinator behind it. The first fixture creates a coordinator without starting it; the
 * second starts one with scripted engines and a simulated microphone. The tests call pump to run
 * queued work before they look at results that depend on it. In the first fixture the desktop
 * fakes go in before the coordinator is created and come out after it is destroyed.
 */
#include "dictation/dictation_core.h"

#include "dictation/coordinator.h"
#include "output/frontmost_app.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/simulated_desktop.h"
#include "settings/settings.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

/// The real core through its face, never started (nothing opens).
class DictationCoreTest : public testing::PlatformTest {
protected:
    void SetUp() override {
        platform::Desktop::install(&desktop);
        FrontmostApp::install(&front);
        Coordinator::Services services;
        services.dispatcher.frontmost = &front;
        services.ghostRingURL = home() / "ghost-ring.json";
        // `real` owns the object and `core` is a plain pointer to the same one: tests act through
        // `core` and use `real` to look behind the interface.
        real = Coordinator::create(std::nullopt, services);
        core = real.get();
        pump();
    }
    void TearDown() override {
        // The borrowed pointer is cleared before its owner lets go. The pump then runs what the
        // destruction left queued while both fakes are still installed; the install points are
        // emptied last because they hold addresses of this fixture's members.
        core = nullptr;
        real.reset();
        pump();
        FrontmostApp::install(nullptr);
        platform::Desktop::install(nullptr);
    }

    platform::SimulatedDesktop desktop;
    // Built from the address of `desktop`, so `desktop` must stay declared above it: members are
    // constructed in declaration order and destroyed in reverse.
    FrontmostApp front{&desktop};
    std::shared_ptr<Coordinator> real;
    DictationCore* core = nullptr;
};

TEST_F(DictationCoreTest, TheFactoryMakesTheRealCore) {
    std::shared_ptr<DictationCore> made = DictationCore::create(std::nullopt, {});
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<Coordinator*>(made.get()), nullptr);
    made.reset();
    pump();
}

TEST_F(DictationCoreTest, SettersReachTheCoreAndItsSettingsFile) {
    core->setAutoEnterDelay(2.5);
    core->setLanguage("en");
    core->setInputDevice(std::string("uid-a"));
    core->setUserDictionary({{"웨이크", "웨이크워드"}});
    core->setPTTHotkey(PTTHotkey{49, PTTHotkey::kOptionFlag, false});
    pump();
    const Settings now = core->settings();
    // 2.5 has an exact binary form, so plain equality suits it both in memory and after the trip
    // through the settings file.
    EXPECT_EQ(now.autoEnterDelay, 2.5);
    EXPECT_EQ(now.language, "en");
    EXPECT_EQ(now.inputDeviceUID, std::optional<std::string>("uid-a"));
    EXPECT_EQ(now.userDictionary.at("웨이크"), "웨이크워드");
    EXPECT_EQ(core->pttHotkey(), (PTTHotkey{49, PTTHotkey::kOptionFlag, false}));
    const Settings saved = Settings::load();
    EXPECT_EQ(saved.autoEnterDelay, 2.5);
    EXPECT_EQ(saved.language, "en");
}

TEST_F(DictationCoreTest, ThePushToTalkListenerHearsEverySavedKey) {
    std::vector<PTTHotkey> heard;
    core->setOnPTTHotkeyChanged([&](const PTTHotkey& key) { heard.push_back(key); });
    core->setPTTHotkey(PTTHotkey{40, PTTHotkey::kControlFlag, false});
    core->setPTTHotkey(PTTHotkey{61, 0, true});
    // There is no pump before this check, so the listener must run inside setPTTHotkey itself,
    // once for each call and in call order.
    EXPECT_EQ(heard, (std::vector<PTTHotkey>{{40, PTTHotkey::kControlFlag, false}, {61, 0, true}}));
    EXPECT_EQ(Settings::load().pttKeyCode, 61);
}

TEST_F(DictationCoreTest, CallbacksAndTheHistoryAreInstalledOnTheCore) {
    std::vector<AppStatus> statuses;
    CoreCallbacks callbacks;
    callbacks.onStatus = [&](AppStatus status) { statuses.push_back(status); };
    core->installCallbacks(std::move(callbacks));
    EXPECT_TRUE(static_cast<bool>(real->onStatus));
    // onWarning was left empty in `callbacks` and must arrive empty, not wrapped in something
    // callable, so that a test for a missing callback still works.
    EXPECT_FALSE(static_cast<bool>(real->onWarning));
    std::vector<std::string> phrases;
    core->setHistoryOnChange([&](const std::vector<std::string>& list) { phrases = list; });
    // Inserted behind the interface, so the listener set through `core` must sit on this same
    // history object.
    real->history().insert("안녕하세요");
    pump();
    EXPECT_EQ(phrases, std::vector<std::string>({"안녕하세요"}));
    EXPECT_TRUE(core->isPipelineIdle());
    EXPECT_FALSE(core->isUtteranceOpen());
    EXPECT_EQ(core->sensitivityLabel("no-such-preset"), core->sensitivityLabel("medium"));
}

}  // namespace
}  // namespace qor

#include "dictation/coordinator_test_support.h"

namespace qor {
namespace {

/// The face of a started coordinator whose capture runs on the simulated microphone.
class DictationCoreCaptureTest : public testing::CoordinatorTest {};

TEST_F(DictationCoreCaptureTest, TheMicrophoneUsedInPlaceOfThePinnedOneIsNamed) {
    // The pinned uid matches no microphone added here, which forces the fallback. What is reported
    // is the device's display name, not the uid "built-in".
    saveSettings([](Settings& s) { s.inputDeviceUID = "unplugged-mic"; });
    addMic("built-in");
    makeCoordinator();
    DictationCore& adapter = *coordinator;
    EXPECT_EQ(adapter.fallbackDeviceName(), "");
    coordinator->start();
    for (auto& engine : engines) (void)engine->finishLoad(true);
    pump();
    advance(1.0);
    pump();
    EXPECT_EQ(adapter.fallbackDeviceName(), "Test Mic");
}

TEST_F(DictationCoreCaptureTest, AnEngineThatCouldNotLoadIsReportedUntilAnotherLoads) {
    addMic("built-in");
    world->loadModes[EngineType::qwen3] = testing::FakeEngine::LoadMode::fail;
    world->loadModes[EngineType::whisper] = testing::FakeEngine::LoadMode::fail;
    saveSettings([](Settings& s) { s.engineType = "qwen3"; });
    makeCoordinator();
    DictationCore& adapter = *coordinator;
    coordinator->start();
    pump();
    // The saved engine's own failure is the cause shown, not its fallback's.
    ASSERT_TRUE(adapter.engineProblem().has_value());
    EXPECT_EQ(*adapter.engineProblem(), "scripted load failure");
    EXPECT_EQ(statuses.back(), AppStatus::idle);

    // Only whisper's scripted failure is lifted; qwen3 would still fail, so it is the other
    // engine's load that clears the problem.
    world->loadModes.erase(EngineType::whisper);
    adapter.switchEngine(EngineType::whisper);
    pump();
    EXPECT_EQ(adapter.engineProblem(), std::nullopt);
}

}  // namespace
}  // namespace qor
