// The live preview in a real take, wired as the application wires it: speech played into a
// private PulseAudio's null sink, the coordinator's capture on that server, the cloud engine on
// a local server (it never streams), the system speech transcriber the application installs at
// start, and the application's preview with its capsule window.
#include "audio/sample_rate_converter.h"
#include "dictation/cloud_key_store.h"
#include "dictation/coordinator_test_support.h"
#include "dictation/engines/cloud_openai_engine.h"
#include "dictation/local_http_server.h"
#include "platform/asr_runtime/scripted_whisper_runtime.h"
#include "platform/audio_hal/pulse_audio_hal.h"
#include "platform/desktop/screen_list.h"
#include "platform/speech/pocketsphinx_transcriber.h"
#include "preview_ui/preview_services.h"
#include "preview/live_preview.h"
#include "preview_ui/preview_text_label.h"
#include "settings/memory_secret_store.h"
#include "support/qt_test_app.h"
#include "support/real_servers.h"
#include "ui/window.h"

#include <QApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <thread>

namespace qor {
namespace {

/// The text of the live-preview capsule while one is on screen; empty otherwise.
std::string shownCapsuleText() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* panel = dynamic_cast<ui::Panel*>(window);
        if (!panel || !panel->isVisible() || panel->windowOpacity() <= 0) continue;
        // The label declares no meta-object of its own, so it is found by its C++ type.
        for (const QWidget* child : panel->findChildren<QWidget*>()) {
            const auto* label = dynamic_cast<const PreviewTextLabel*>(child);
            if (label && !label->text().empty()) return label->text();
        }
    }
    return {};
}

/// Keeps the words of the first capsule that showed any. On a busy machine the whole take may
/// run within one pump of the queues, the capsule shown and gone before the test looks again,
/// so the words are taken when the capsule's window is shown (its text is set before it shows).
class CapsuleWatcher final : public QObject {
public:
    CapsuleWatcher() { QCoreApplication::instance()->installEventFilter(this); }
    ~CapsuleWatcher() override { QCoreApplication::instance()->removeEventFilter(this); }

    /// The words of the first capsule seen with words, at a show or at this look; empty until then.
    const std::string& firstWords() {
        if (words.empty()) words = shownCapsuleText();
        return words;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (words.empty() && event->type() == QEvent::Show && dynamic_cast<ui::Panel*>(watched)) {
            words = shownCapsuleText();
        }
        return false;
    }

private:
    std::string words;
};

/// What the application installs at start: PocketSphinx with the packaged English model; false
/// without the model. The application installs it once a process, and these tests leave none
/// installed for the others: each test that wants it puts the one made then back.
bool installSystemTranscriber() {
    static platform::SpeechTranscriberSystem* const installed = []() -> platform::SpeechTranscriberSystem* {
        if (!platform::installPocketSphinxIfAvailable()) return nullptr;
        return &platform::SpeechTranscriberSystem::current();
    }();
    if (installed) platform::SpeechTranscriberSystem::install(installed);
    return installed != nullptr;
}

class PreviewRealTakeTest : public testing::PlatformTest {
protected:
    void SetUp() override {
        QOR_REQUIRE_SERVER(pulse);
        testing::ensureQtApplication();
        hal = platform::PulseAudioHAL::connect();
        ASSERT_NE(hal, nullptr);
        platform::AudioHAL::install(hal.get());
        platform::ProcessRunner::install(&runner);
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
        CloudKeyStore::setStore(nullptr);
        platform::ProcessRunner::install(nullptr);
        platform::AudioHAL::install(nullptr);
        platform::ScreenList::install(nullptr);
        platform::SpeechTranscriberSystem::install(nullptr);  // the other tests' system has none
    }

    bool runUntil(const std::function<bool()>& done, double timeoutSec) {
        return testing::pumpAdvancingUntil(platform, done, timeoutSec);
    }

    testing::PrivatePulseServer pulse;
    std::unique_ptr<platform::PulseAudioHAL> hal;
    testing::NoProcessRunner runner;
    std::shared_ptr<platform::ScriptedWhisperRuntime> whisper =
        std::make_shared<platform::ScriptedWhisperRuntime>(home() / "hub");
    testing::LocalHttpServer server;
    std::shared_ptr<Coordinator> coordinator;
    std::thread player;
};

TEST_F(PreviewRealTakeTest, SpeechShowsItsWordsInTheCapsuleWhileTheTakeLasts) {
    // The test machine has the packaged model.
    if (!installSystemTranscriber()) {
        if (testing::realServersRequired()) FAIL() << "the PocketSphinx English model is not installed";
        GTEST_SKIP() << "the PocketSphinx English model is not installed";
    }
    server.post("/v1/audio/transcriptions", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"text":"Hello from the null sink."})", "application/json");
    });
    server.start();

    Settings settings;
    settings.engineType = "cloud";
    settings.language = "en";
    settings.cloudBaseURL = server.baseURL();
    ASSERT_TRUE(settings.livePreview);
    ASSERT_TRUE(settings.save());

    Coordinator::Services services;
    services.makeEngine = [&](EngineType, const Settings&, EngineProgress) -> std::shared_ptr<STTEngine> {
        CloudOpenAIEngine::Options options;
        options.fallbackRuntime = whisper;
        return std::make_shared<CloudOpenAIEngine>(server.baseURL(), "whisper-1", "en", std::nullopt, options);
    };
    services.makePreview = PreviewServices::makeLivePreview;  // the application's own
    services.ghostRingURL = home() / "ghost-ring-test.json";
    testing::LogCapture log;
    coordinator = Coordinator::create(std::nullopt, services);
    coordinator->start();
    ASSERT_TRUE(runUntil([&] { return CoordinatorTestPeer::capture(*coordinator) &&
                                      CoordinatorTestPeer::capture(*coordinator)->openedDeviceUID() == "qor_mic"; }, 120));
    // The recogniser is made ready once the microphone is open, before anyone speaks: the first
    // take shows its words as soon as later takes do.
    EXPECT_TRUE(runUntil([&] { return log.contains("미리보기: PocketSphinx 분석기 준비 완료(en-US)"); }, 120))
        << log.text();

    int rate = 0;
    std::vector<float> speech = testing::synthesizeSpeech("Hello world, this is a test of the live preview.", &rate);
    ASSERT_FALSE(speech.empty());
    // Room for the detector to learn before anyone speaks, and the pause that ends the take.
    speech.insert(speech.begin(), static_cast<std::size_t>(rate) * 5 / 2, 0.0f);
    speech.resize(speech.size() + static_cast<std::size_t>(rate) * 2, 0.0f);
    const auto wav = home() / "speech.wav";
    testing::writeWav(wav, speech, rate);
    CapsuleWatcher capsule;
    player = pulse.playInBackground(wav);

    EXPECT_TRUE(runUntil([&] { return !capsule.firstWords().empty(); }, 60))
        << "no capsule with words appeared during the take";
    RecordProperty("capsule", capsule.firstWords());
    // The take ends with its cloud text, the capsule goes, and the preview's measurement names
    // the system recogniser as its source.
    EXPECT_TRUE(runUntil([&] { return log.contains("미리보기: 첫 파셜"); }, 60));
    EXPECT_TRUE(log.contains("(PocketSphinx)")) << log.text();
    EXPECT_FALSE(log.contains("(apple)")) << log.text();
    ASSERT_TRUE(runUntil([&] { return !log.linesStartingWith("METRIC preview-stage").empty(); }, 60)) << log.text();
    const std::string stage = log.linesStartingWith("METRIC preview-stage").front();
    EXPECT_NE(stage.find("state=ready"), std::string::npos) << "the first take waited for the recogniser: " << stage;
}

/// The preview the application makes, with the system transcriber it installs, fed directly.
class PreviewLanguageChangeTest : public testing::PlatformTest {
protected:
    void TearDown() override {
        preview.reset();
        pump();
        platform::SpeechTranscriberSystem::install(nullptr);  // the other tests' system has none
    }

    /// Speech from the system synthesiser at the microphone's 16 kHz.
    static std::vector<float> speech16k(const std::string& text) {
        int rate = 0;
        const std::vector<float> spoken = testing::synthesizeSpeech(text, &rate);
        if (spoken.empty()) return {};
        SampleRateConverter converter(rate, 16000);
        std::vector<float> out(spoken.size() * 16000 / static_cast<std::size_t>(rate) + 4096);
        const auto made = converter.process(spoken.data(), spoken.size(), out.data(), out.size());
        out.resize(made.value_or(0));
        return out;
    }

    bool runUntil(const std::function<bool()>& done) { return testing::pumpAdvancingUntil(platform, done, 120); }

    std::shared_ptr<LivePreview> preview;
};

TEST_F(PreviewLanguageChangeTest, ATakeInALanguageWithoutAModelLeavesEnglishWordsOn) {
    testing::ensureQtApplication();
    const bool installed = installSystemTranscriber();
    PreviewDisplayConfig display;
    preview = std::dynamic_pointer_cast<LivePreview>(PreviewServices::makeLivePreview(true, display));
    ASSERT_NE(preview, nullptr);
    if (!installed || !platform::SpeechTranscriberSystem::current().isPresent()) {
        if (testing::realServersRequired()) FAIL() << "the PocketSphinx English model is not installed";
        GTEST_SKIP() << "the PocketSphinx English model is not installed";
    }
    const std::vector<float> speech = speech16k("Hello world, this is a test of the live preview.");
    ASSERT_FALSE(speech.empty());

    // Korean, the default language: PocketSphinx has no model for it, so the take falls back
    // to the recogniser's own hypotheses, and so does the next Korean take.
    preview->begin(1, "ko", std::nullopt);
    ASSERT_TRUE(runUntil([&] { return preview->isSystemSourceBlocked(); }));
    EXPECT_EQ(preview->currentSourceName(), "hyp");
    preview->finish();
    preview->begin(2, "ko", std::nullopt);
    EXPECT_EQ(preview->currentSourceName(), "hyp");
    preview->finish();
    pump();

    // The user switches dictation to English: its live words come from PocketSphinx again.
    testing::LogCapture log;
    preview->begin(3, "en", std::nullopt);
    EXPECT_EQ(preview->currentSourceName(), "apple");
    ASSERT_TRUE(runUntil([&] { return log.contains("미리보기: PocketSphinx 분석기 준비 완료(en-US)"); })) << log.text();
    for (std::size_t at = 0; at < speech.size(); at += Coordinator::kBlockSamples) {
        const std::size_t n = std::min<std::size_t>(Coordinator::kBlockSamples, speech.size() - at);
        preview->feed(std::span<const float>(speech.data() + at, n));
        pump();
    }
    EXPECT_TRUE(runUntil([&] { return preview->latestPartial().has_value(); })) << "no English words arrived";
    EXPECT_FALSE(preview->isSystemSourceBlocked());
    EXPECT_EQ(preview->currentSourceName(), "apple");
    preview->finish();
    pump();
}

TEST(PocketSphinxTranscriberTest, AnswersEnglishLocalesOnly) {
    const auto transcriber = platform::PocketSphinxTranscriber::open();
    if (!transcriber) GTEST_SKIP() << "the PocketSphinx English model is not installed";
    struct Case { const char* locale; bool english; };
    const Case cases[] = {{"en", true}, {"en-US", true}, {"en_GB", true}, {"EN-us", true},
                          {"eng", false}, {"ko-KR", false}, {"e", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(transcriber->supportedLocale(c.locale).has_value(), c.english);
        EXPECT_EQ(transcriber->bestAvailableAudioFormat(c.locale).has_value(), c.english);
    }
    // Audio in any other form is refused rather than decoded as noise.
    platform::SpeechAudioFormat stereo;
    stereo.channelCount = 2;
    EXPECT_TRUE(std::holds_alternative<std::string>(transcriber->startAnalyzer("en_US", stereo, {})));
    EXPECT_TRUE(std::holds_alternative<std::string>(transcriber->startAnalyzer("ko_KR", {}, {})));
}

TEST(PocketSphinxTranscriberTest, AFolderWithoutTheModelHasNoTranscriber) {
    testing::TempDir empty;
    EXPECT_EQ(platform::PocketSphinxTranscriber::open(empty.path()), nullptr);
}

}  // namespace
}  // namespace qor
