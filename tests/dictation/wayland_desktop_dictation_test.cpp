// The whole way on real servers in a Wayland session: speech played into a private PulseAudio's
// null sink, the coordinator's capture on that server, the cloud engine on a local
// OpenAI-compatible server, and the take pasted into a native Wayland terminal on a private
// sway, with its automatic Return.
#include "coordinator_test_support.h"

#include "dictation/cloud_key_store.h"
#include "dictation/engines/cloud_openai_engine.h"
#include "local_http_server.h"
#include "platform/asr_runtime/scripted_whisper_runtime.h"
#include "platform/audio_hal/pulse_audio_hal.h"
#include "platform/desktop/wayland_desktop.h"
#include "settings/memory_secret_store.h"
#include "support/real_servers.h"
#include "support/wayland_servers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cmath>
#include <thread>

namespace qor {
namespace {

// Holds the private servers and the platform objects the test installs globally. The globals are
// raw pointers to members, so SetUp connects before it installs, and TearDown takes them out again
// before the members are destroyed.
class WaylandDesktopDictationTest : public testing::PlatformTest {
protected:
    void SetUp() override {
        QOR_REQUIRE_SERVER(pulse);
        QOR_REQUIRE_SERVER(sway);
        hal = platform::PulseAudioHAL::connect();
        ASSERT_NE(hal, nullptr);
        desktop = platform::WaylandDesktop::open(fallback, sway.socket().c_str(), nullptr, nullptr);
        ASSERT_NE(desktop, nullptr);
        platform::AudioHAL::install(hal.get());
        platform::Desktop::install(desktop.get());
        platform::ProcessRunner::install(&runner);
        tracker = std::make_unique<FrontmostApp>(desktop.get());
        FrontmostApp::install(tracker.get());
        tracker->start();
        // An in-memory store keeps the test key out of the user's own secret store.
        CloudKeyStore::setStore(std::make_shared<MemorySecretStore>());
        ASSERT_TRUE(CloudKeyStore::setKey("sk-test-1234"));
        testing::writeText(*whisper->modelFolder({"large-v3_turbo", std::nullopt}) / "config.json", "{}");
    }

    void TearDown() override {
        // The coordinator goes first, while audio, desktop and tracker are still installed, with
        // the event loop run after the stop and again after the release so that queued work finds
        // them in place.
        if (coordinator) coordinator->stop();
        pump();
        coordinator.reset();
        pump();
        // A failed assertion can end the test before playback starts, hence the check. A thread
        // that is still joinable when destroyed would terminate the process.
        if (player.joinable()) player.join();
        FrontmostApp::install(nullptr);
        CloudKeyStore::setStore(nullptr);
        platform::ProcessRunner::install(nullptr);
        platform::Desktop::install(nullptr);
        platform::AudioHAL::install(nullptr);
    }

    testing::PrivatePulseServer pulse;
    testing::PrivateSwayServer sway{testing::Xwayland::off};
    std::unique_ptr<platform::PulseAudioHAL> hal;
    // Declared before the desktop that is opened on it, so it is destroyed after it.
    platform::SimulatedDesktop fallback;
    std::unique_ptr<platform::WaylandDesktop> desktop;
    testing::NoProcessRunner runner;
    std::unique_ptr<FrontmostApp> tracker;
    std::shared_ptr<platform::ScriptedWhisperRuntime> whisper =
        std::make_shared<platform::ScriptedWhisperRuntime>(home() / "hub");
    testing::LocalHttpServer server;
    std::shared_ptr<Coordinator> coordinator;
    std::thread player;
    std::atomic<bool> played{false};
};

TEST_F(WaylandDesktopDictationTest, ATakeIsPastedIntoANativeTerminalAndItsReturnFollows) {
    // The server answers with this text whatever audio it receives, so the test proves the path
    // and not the recognition. It differs from the spoken sentence, and its accents, scripts and
    // emoji must survive clipboard and paste.
    const std::string said = "Hello from the Wayland test. é ß ж 한글 漢字 🎉";
    server.post("/v1/audio/transcriptions", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(nlohmann::json{{"text", said}}.dump(), "application/json");
    });
    server.start();
    testing::TempDir files;
    testing::FootTerminal foot(sway, files.path());
    ASSERT_TRUE(foot.waitUntilReady(60.0));
    // The terminal must be known as the front application before dictation starts, because that is
    // where the take is to be pasted. The tracker learns of it through the event loop, so the wait
    // has to pump.
    ASSERT_TRUE(testing::pumpUntil([&] { return tracker->bundleID() == "foot"; }, 60.0));

    Settings settings;
    settings.engineType = "cloud";
    settings.language = "en";
    settings.cloudBaseURL = server.baseURL();
    settings.autoEnterDelay = 0.5;
    ASSERT_TRUE(settings.save());
    Coordinator::Services services;
    // Ignores the settings it is given and builds the cloud engine on the local server, with the
    // scripted runtime as fallback, so no real model is needed.
    services.makeEngine = [&](EngineType, const Settings&, EngineProgress) -> std::shared_ptr<STTEngine> {
        CloudOpenAIEngine::Options options;
        options.fallbackRuntime = whisper;
        return std::make_shared<CloudOpenAIEngine>(server.baseURL(), "whisper-1", "en", std::nullopt, options);
    };
    services.makePreview = [](bool, const PreviewDisplayConfig&) { return std::make_shared<testing::RecordingPreview>(); };
    services.dispatcher.frontmost = tracker.get();
    services.ghostRingURL = home() / "ghost-ring-test.json";
    coordinator = Coordinator::create(std::nullopt, services);
    coordinator->start();
    // Speech played before the capture has opened the microphone would be lost. The first half of
    // the condition guards the second, since there may be no capture yet.
    ASSERT_TRUE(testing::pumpAdvancingUntil(platform, [&] {
        return CoordinatorTestPeer::capture(*coordinator) &&
               CoordinatorTestPeer::capture(*coordinator)->openedDeviceUID() == "qor_mic";
    }, 120));
    int rate = 0;
    std::vector<float> speech = testing::synthesizeSpeech("Hello from the Wayland test, this is a dictation test.", &rate);
    ASSERT_FALSE(speech.empty());
    // Room for the detector to learn before anyone speaks, and the pause that ends the take.
    speech.insert(speech.begin(), static_cast<std::size_t>(rate) * 5 / 2, 0.0f);
    // Lengths are in samples: at a rate of 16000 the silence in front is 16000 * 5 / 2 = 40000 and
    // this one 32000. Multiplying before dividing keeps the half second that 5 / 2 alone would
    // lose in whole numbers.
    speech.resize(speech.size() + static_cast<std::size_t>(rate) * 2, 0.0f);
    const auto wav = home() / "speech.wav";
    testing::writeWav(wav, speech, rate);
    // Plays on its own thread because this one has to keep pumping events and advancing the clock
    // while the sound is captured.
    player = pulse.playInBackground(wav, &played);

    // Pasted with Shift-Control-V from our clipboard, then the automatic Return as its own key.
    std::string got;
    // The Return arrives separately after the paste, so the wait goes on until the received text
    // ends in it. The text is kept outside the lambda for the failure message.
    EXPECT_TRUE(testing::pumpAdvancingUntil(platform, [&] {
        got = testing::readText(foot.received());
        return got.find(said) != std::string::npos && !got.empty() && got.back() == '\r';
    }, 60)) << "terminal got: \"" << got << "\"";
    // Exact equality also rules out a second paste, stray keys or a second Return, which the
    // search above would let through.
    EXPECT_EQ(got, said + "\r");
}

}  // namespace
}  // namespace qor
