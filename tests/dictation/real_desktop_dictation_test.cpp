#include "coordinator_test_support.h"

#include "dictation/cloud_key_store.h"
#include "dictation/engines/cloud_openai_engine.h"
#include "local_http_server.h"
#include "platform/asr_runtime/scripted_whisper_runtime.h"
#include "platform/audio_hal/pulse_audio_hal.h"
#include "platform/desktop/x11_desktop.h"
#include "settings/memory_secret_store.h"
#include "support/real_servers.h"
#include "support/x11_test_peers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace qor {
namespace {

using testing::pumpUntil;

/// The whole way on real servers: speech played into a private PulseAudio's null sink, the
/// coordinator's capture on that server, the cloud engine on a local OpenAI-compatible server,
/// and the text typed through XTest into a window on a private Xvfb.
class RealDesktopDictationTest : public testing::PlatformTest {
protected:
    void SetUp() override {
        QOR_REQUIRE_SERVER(pulse);
        QOR_REQUIRE_SERVER(xserver);
        hal = platform::PulseAudioHAL::connect();
        ASSERT_NE(hal, nullptr);
        desktop = platform::X11Desktop::open(fallback, xserver.displayName().c_str());
        ASSERT_NE(desktop, nullptr);
        platform::AudioHAL::install(hal.get());
        platform::Desktop::install(desktop.get());
        platform::ProcessRunner::install(&runner);
        editor = std::make_unique<testing::X11TextWindow>(xserver.displayName(), "gedit", "Gedit", 4242);
        ASSERT_TRUE(editor->ok());
        editor->activate();
        tracker = std::make_unique<FrontmostApp>(desktop.get());
        FrontmostApp::install(tracker.get());
        tracker->start();
        CloudKeyStore::setStore(std::make_shared<MemorySecretStore>());
        ASSERT_TRUE(CloudKeyStore::setKey("sk-test-1234"));
        testing::writeText(*whisper->modelFolder({"large-v3_turbo", std::nullopt}) / "config.json", "{}");
    }

    void TearDown() override {
        if (coordinator) coordinator->stop();
        pump();
        coordinator.reset();
        pump();
        if (player.joinable()) player.join();
        FrontmostApp::install(nullptr);
        CloudKeyStore::setStore(nullptr);
        platform::ProcessRunner::install(nullptr);
        platform::Desktop::install(nullptr);
        platform::AudioHAL::install(nullptr);
    }

    bool runUntil(const std::function<bool()>& done, double timeoutSec) {
        return testing::pumpAdvancingUntil(platform, done, timeoutSec);
    }

    testing::PrivatePulseServer pulse;
    testing::PrivateXServer xserver;
    std::unique_ptr<platform::PulseAudioHAL> hal;
    platform::SimulatedDesktop fallback;
    std::unique_ptr<platform::X11Desktop> desktop;
    testing::NoProcessRunner runner;
    std::unique_ptr<testing::X11TextWindow> editor;
    std::unique_ptr<FrontmostApp> tracker;
    std::shared_ptr<platform::ScriptedWhisperRuntime> whisper =
        std::make_shared<platform::ScriptedWhisperRuntime>(home() / "hub");
    testing::LocalHttpServer server;
    std::shared_ptr<Coordinator> coordinator;
    std::thread player;
    std::atomic<bool> played{false};
};

TEST_F(RealDesktopDictationTest, SpeechIntoTheNullSinkEndsAsTextInTheFrontWindow) {
    std::atomic<std::size_t> audioBytes{0};
    server.post("/v1/audio/transcriptions", [&](const httplib::Request& req, httplib::Response& res) {
        for (const auto& [name, file] : req.files)
            if (name == "file") audioBytes = file.content.size();
        res.set_content(R"({"text":"Hello from the null sink."})", "application/json");
    });
    server.start();

    Settings settings;
    settings.engineType = "cloud";
    settings.language = "en";
    settings.cloudBaseURL = server.baseURL();
    ASSERT_TRUE(settings.save());

    Coordinator::Services services;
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
    ASSERT_TRUE(runUntil([&] { return CoordinatorTestPeer::capture(*coordinator) &&
                                      CoordinatorTestPeer::capture(*coordinator)->openedDeviceUID() == "qor_mic"; }, 10));
    int rate = 0;
    std::vector<float> speech = testing::synthesizeSpeech("Hello from the null sink, this is a dictation test.", &rate);
    ASSERT_FALSE(speech.empty());
    float peak = 0;
    for (const float x : speech) peak = std::max(peak, std::fabs(x));
    ASSERT_GT(peak, 0.05f) << "the synthesiser made silence";
    // 2.5 s of room for the detector to learn before anyone speaks, and the pause that ends the take.
    speech.insert(speech.begin(), static_cast<std::size_t>(rate) * 5 / 2, 0.0f);
    speech.resize(speech.size() + static_cast<std::size_t>(rate) * 2, 0.0f);
    const auto wav = home() / "speech.wav";
    testing::writeWav(wav, speech, rate);
    player = pulse.playInBackground(wav, &played);

    EXPECT_TRUE(runUntil([&] { return editor->text().find("Hello from the null sink.") != std::string::npos; }, 30))
        << "window text: \"" << editor->text() << "\"";
    EXPECT_GT(audioBytes.load(), 16000u * 2) << "the server got at least a second of 16 kHz audio";
}

}  // namespace
}  // namespace qor
