#include "coordinator_replay_support.h"
#include "coordinator_test_support.h"

#include "dictation/cloud_key_store.h"
#include "dictation/engines/cloud_openai_engine.h"
#include "local_http_server.h"
#include "platform/asr_runtime/scripted_whisper_runtime.h"
#include "platform/audio_hal/pulse_audio_hal.h"
#include "platform/desktop/atspi_caret.h"
#include "platform/desktop/key_event_monitors.h"
#include "platform/desktop/x11_desktop.h"
#include "platform/desktop/x11_key_tap.h"
#include "platform/notifications/simulated_notification_center.h"
#include "settings/memory_secret_store.h"
#include "settings/ui_strings.h"
#include "support/caret_reader.h"
#include "support/desktop_session.h"
#include "support/log_capture.h"
#include "support/real_servers.h"
#include "support/x11_test_peers.h"
#include "support/test_paths.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <sstream>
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
        desktop = platform::X11Desktop::open(fallback, xserver.displayName().c_str(), fieldTextReader());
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
    /// What reads the focused field's text; none here: the window's text cannot be read.
    virtual std::unique_ptr<platform::AtspiCaret> fieldTextReader() { return nullptr; }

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
                                      CoordinatorTestPeer::capture(*coordinator)->openedDeviceUID() == "qor_mic"; }, 120));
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

    EXPECT_TRUE(runUntil([&] { return editor->text().find("Hello from the null sink.") != std::string::npos; }, 120))
        << "window text: \"" << editor->text() << "\"";
    EXPECT_GT(audioBytes.load(), 16000u * 2) << "the server got at least a second of 16 kHz audio";
}

// The sound server restarts while the user speaks: the take cannot go on with the audio of
// the device that came back, and the user is told so instead of the words vanishing.
TEST_F(RealDesktopDictationTest, ATakeCutByASoundServerRestartIsReportedAndTheNextListensAgain) {
    platform::SimulatedNotificationCenter notifications;
    platform::NotificationCenter::install(&notifications);
    std::atomic<int> requests{0};
    server.post("/v1/audio/transcriptions", [&](const httplib::Request&, httplib::Response& res) {
        ++requests;
        res.set_content(R"({"text":"Cut by a restart."})", "application/json");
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
    auto capturing = [&] {
        return CoordinatorTestPeer::capture(*coordinator) &&
               CoordinatorTestPeer::capture(*coordinator)->openedDeviceUID() == "qor_mic";
    };
    ASSERT_TRUE(runUntil(capturing, 120));
    int rate = 0;
    std::vector<float> speech = testing::synthesizeSpeech(
        "Hello from the null sink, this is a long dictation that goes on for a good while longer.", &rate);
    ASSERT_FALSE(speech.empty());
    speech.insert(speech.begin(), static_cast<std::size_t>(rate) * 5 / 2, 0.0f);
    const auto wav = home() / "speech.wav";
    testing::writeWav(wav, speech, rate);
    player = pulse.playInBackground(wav, &played);
    ASSERT_TRUE(runUntil([&] {
        return CoordinatorTestPeer::takeOpen(*coordinator) &&
               CoordinatorTestPeer::takeSize(*coordinator) > Coordinator::kSampleRate / 2;
    }, 120));

    const testing::LogCapture log;
    pulse.stop();
    if (player.joinable()) player.join();
    testing::PrivatePulseServer again;  // points PULSE_SERVER at itself
    ASSERT_TRUE(again.running()) << again.failure();
    EXPECT_TRUE(runUntil([&] { return !notifications.deliveredNotifications().empty(); }, 120)) << log.text();
    ASSERT_EQ(notifications.deliveredNotifications().size(), 1u);
    EXPECT_EQ(notifications.deliveredNotifications()[0].content.title, UIStrings::t(LKey::takeLostMicInterrupted));
    EXPECT_TRUE(log.contains("장치 전환 유예 — 진행 중 발화 폐기")) << log.text();
    // Listening again on the server that came back; nothing of the cut take was typed.
    EXPECT_TRUE(runUntil(capturing, 120));
    EXPECT_EQ(requests.load(), 0);
    EXPECT_EQ(editor->text(), "");
    coordinator->stop();
    pump();
    platform::NotificationCenter::install(nullptr);
}

/// Streamed takes typed through XTest into the window on the private X server, the user's keys
/// seen by the system-wide key tap, and a scripted recogniser that hears words by audio
/// position; the blocks go to the coordinator directly, on the test's clock.
class RealDesktopStreamingTest : public RealDesktopDictationTest {
protected:
    void SetUp() override {
        RealDesktopDictationTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        platform::KeyEventMonitors::install(&keys);
        tap = platform::X11KeyTap::start(keys, xserver.displayName().c_str());
        ASSERT_NE(tap, nullptr);
        Settings settings;
        settings.language = "en";
        settings.engineType = "whisper";
        settings.realtimeTyping = realtimeTyping;
        settings.autoEnterDelay = autoEnterDelay;
        ASSERT_TRUE(settings.save());
        Coordinator::Services services;
        services.makeEngine = [this](EngineType, const Settings&, EngineProgress) { return recogniser; };
        services.makePreview = [](bool, const PreviewDisplayConfig&) {
            return std::make_shared<testing::RecordingPreview>();
        };
        services.dispatcher.frontmost = tracker.get();
        services.ghostRingURL = home() / "ghost-ring-test.json";
        services.warmCommandIndexes = false;
        coordinator = Coordinator::create(std::nullopt, services);
        coordinator->onCommand = [this](const Command& c) { commands.push_back(c.name()); };
        for (int i = 0; i < 40; ++i) block(testing::PositionSignal::kRoom);
    }
    void TearDown() override {
        tap.reset();
        RealDesktopDictationTest::TearDown();
        platform::KeyEventMonitors::install(nullptr);
    }
    void block(float level) {
        const bool wasOpen = CoordinatorTestPeer::takeOpen(*coordinator);
        coordinator->handleBlock(voice.block(level));
        if (!wasOpen && CoordinatorTestPeer::takeOpen(*coordinator)) {
            recogniser->noteTakeStart(voice.position() - CoordinatorTestPeer::takeSize(*coordinator));
        }
        pump();
        advance(0.064);
        pump();
    }
    /// Speaks the recogniser's words and 1 s more, then pauses 0.45 s (the pause types the words
    /// held back).
    void speak() {
        for (int i = 0; i < 3 || static_cast<double>(CoordinatorTestPeer::takeSize(*coordinator)) /
                                         Coordinator::kSampleRate <
                                     recogniser->words.back().end + 1.0;
             ++i) {
            block(testing::PositionSignal::kSpeech);
        }
        for (int i = 0; i < 7; ++i) block(testing::PositionSignal::kRoom);
    }
    /// Quiet until the take has ended and every final has landed.
    void endTake() {
        for (int i = 0; i < 60 && CoordinatorTestPeer::takeOpen(*coordinator); ++i) block(testing::PositionSignal::kRoom);
        for (int i = 0; i < 400 && !coordinator->isPipelineIdle(); ++i) block(testing::PositionSignal::kRoom);
    }

    bool realtimeTyping = true;   // false: each take is pasted whole once recognised
    double autoEnterDelay = -1;  // off
    platform::SimulatedKeyEventMonitors keys;
    std::unique_ptr<platform::X11KeyTap> tap;
    std::shared_ptr<testing::ScriptedRecogniser> recogniser = std::make_shared<testing::ScriptedRecogniser>();
    testing::PositionSignal voice;
    std::vector<std::string> commands;
};

// The user's key reaches the window through the X server and the key tap, as in the
// application: a take whose whole recognition is a command then leaves the window's text as it
// is, and the command does not run.
TEST_F(RealDesktopStreamingTest, ACommandHeardAfterTheUserTypedOnLeavesTheWindowsTextAlone) {
    recogniser->words = testing::scriptedWords({"A", "computer,", "volume", "up."}, 0.6, 0.5);
    recogniser->finalText = [](const testing::ScriptedRecogniser::Decode& d) {
        return d.start <= 0 ? std::string("Hey computer, volume up.") : std::string("uh");
    };
    speak();
    ASSERT_TRUE(runUntil([&] { return editor->text() == "A computer, volume up"; }, 120)) << editor->text();

    // The typer's own keys must be back through the tap first, so the next key read is the user's.
    ASSERT_TRUE(pumpUntil([&] { return tap->ownKeysInFlight() == 0; }, 120));
    const std::size_t read = tap->keysRead();
    ASSERT_TRUE(testing::pressKey(xserver.displayName(), XK_x, true));
    ASSERT_TRUE(testing::pressKey(xserver.displayName(), XK_x, false));
    ASSERT_TRUE(runUntil([&] { return tap->keysRead() >= read + 2 && editor->text() == "A computer, volume upx"; }, 120))
        << editor->text();

    endTake();
    ASSERT_TRUE(runUntil([&] { return coordinator->isPipelineIdle(); }, 120));
    EXPECT_EQ(editor->text(), "A computer, volume upx") << "the user's key and the words before it stay";
    EXPECT_TRUE(commands.empty());
}

// A click of the user reaches the X server between the take's words and its final, which is a
// command: the window's text cannot be read, so only the tap's raw button press tells the take
// that the words may no longer be where the caret is. They stay, and the command does not run.
TEST_F(RealDesktopStreamingTest, AClickBetweenTheTakeAndACommandsFinalLeavesTheWindowsTextAlone) {
    recogniser->words = testing::scriptedWords({"A", "computer,", "volume", "up."}, 0.6, 0.5);
    recogniser->finalText = [](const testing::ScriptedRecogniser::Decode& d) {
        return d.start <= 0 ? std::string("Hey computer, volume up.") : std::string("uh");
    };
    speak();
    ASSERT_TRUE(runUntil([&] { return editor->text() == "A computer, volume up"; }, 120)) << editor->text();

    const std::size_t read = tap->buttonsRead();
    ASSERT_TRUE(testing::clickButton(xserver.displayName(), 1));
    ASSERT_TRUE(runUntil([&] { return tap->buttonsRead() > read; }, 120));
    pump();

    endTake();
    ASSERT_TRUE(runUntil([&] { return coordinator->isPipelineIdle(); }, 120));
    EXPECT_EQ(editor->text(), "A computer, volume up") << "the words before the click stay";
    EXPECT_TRUE(commands.empty());
}

// Two sentences dictated one after the other into the window are set apart by a blank.
TEST_F(RealDesktopStreamingTest, TwoTakesInARowIntoTheWindowAreSetApartByABlank) {
    recogniser->words = testing::scriptedWords({"we", "meet", "this", "evening."}, 0.6, 0.5);
    speak();
    endTake();
    ASSERT_TRUE(runUntil([&] { return editor->text() == "we meet this evening."; }, 120)) << editor->text();
    recogniser->words = testing::scriptedWords({"Also", "bring", "the", "maps."}, 0.6, 0.5);
    speak();
    endTake();
    EXPECT_TRUE(runUntil([&] { return editor->text() == "we meet this evening. Also bring the maps."; }, 120))
        << editor->text();
}

/// The streamed takes typed through XTest into another application's Qt text field, whose text
/// the desktop reads over the accessibility bus, as in the application. The bus is one for the
/// whole process (repeated runs too): the process's connection to it is made once and kept.
class RealDesktopFieldTextTest : public RealDesktopStreamingTest {
protected:
    static void SetUpTestSuite() {
        static testing::PrivateAccessibilityBus shared;
        bus = &shared;
    }

    std::unique_ptr<platform::AtspiCaret> fieldTextReader() override { return testing::connectedCaretReader(); }

    void SetUp() override {
        QOR_REQUIRE_SERVER(*bus);
        RealDesktopStreamingTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        field = std::make_unique<testing::ChildProgram>(
            std::vector<std::string>{testing::qtTextFieldExecutable(), "", "0"},
            std::vector<std::string>{"QT_QPA_PLATFORM=xcb", "QT_ACCESSIBILITY=1", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1",
                                     "DISPLAY=" + xserver.displayName(),
                                     "DBUS_SESSION_BUS_ADDRESS=" + bus->sessionAddress()});
        const std::optional<std::string> ready = field->readLine(120);
        ASSERT_TRUE(ready) << "the Qt text field did not start";
        std::istringstream in(*ready);
        std::string word;
        unsigned long window = 0;
        in >> word >> window;
        ASSERT_EQ(word, "ready");
        testing::setActiveWindow(xserver.displayName(), window);
        ASSERT_TRUE(runUntil([&] { return tracker->bundleID() && tracker->bundleID() != std::string("gedit"); }, 120))
            << "the Qt field's window never came to the front";
        // The field answers over the bus once its application has registered there.
        ASSERT_TRUE(pumpUntil([&] { return desktop->focusedTextBeforeCaret(8) == std::string(); }, 120))
            << "the field's text cannot be read over the accessibility bus";
    }
    void TearDown() override {
        field.reset();
        RealDesktopStreamingTest::TearDown();
    }

    /// The field's text as the field itself tells it.
    std::string fieldText() {
        if (!field->writeLine("text")) return "<no field>";
        const std::optional<std::string> line = field->readLine(120);
        if (!line || !line->starts_with("text ")) return "<no answer>";
        return line->substr(5);
    }

    static testing::PrivateAccessibilityBus* bus;
    std::unique_ptr<testing::ChildProgram> field;
};

testing::PrivateAccessibilityBus* RealDesktopFieldTextTest::bus = nullptr;

// A take whose whole recognition is a command is taken back only while the field, read over the
// accessibility bus, still ends with the take's words; text that reached it without any key
// (written by its own program) stays, and the command does not run.
TEST_F(RealDesktopFieldTextTest, ACommandIsTakenBackOnlyWhileTheFieldStillEndsWithTheTakesWords) {
    struct Case {
        const char* name;
        std::optional<std::string> writtenWithoutAKey;
        const char* field;  // after the take
        bool runs;
    };
    // The take that is taken back first: a take after one whose words stayed would go on from
    // them with a blank.
    const Case cases[] = {
        {"the field still ends with the take's words", std::nullopt, "", true},
        {"the field was written on without a key", "A computer, volume up and more", "A computer, volume up and more",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(field->writeLine("set "));
        ASSERT_EQ(field->readLine(120), std::string("set"));
        commands.clear();
        testing::LogCapture log;
        recogniser->words = testing::scriptedWords({"A", "computer,", "volume", "up."}, 0.6, 0.5);
        recogniser->finalText = [](const testing::ScriptedRecogniser::Decode& d) {
            return d.start <= 0 ? std::string("Hey computer, volume up.") : std::string("uh");
        };
        speak();
        ASSERT_TRUE(runUntil([&] { return fieldText() == "A computer, volume up"; }, 120)) << fieldText();
        if (c.writtenWithoutAKey) {
            ASSERT_TRUE(field->writeLine("set " + *c.writtenWithoutAKey));
            ASSERT_EQ(field->readLine(120), std::string("set"));
        }
        endTake();
        ASSERT_TRUE(runUntil([&] { return coordinator->isPipelineIdle(); }, 120));
        // Backspaces reach the field after the server has them.
        ASSERT_TRUE(pumpUntil([&] { return tap->ownKeysInFlight() == 0; }, 120));
        EXPECT_TRUE(runUntil([&] { return fieldText() == c.field; }, 120)) << fieldText();
        EXPECT_EQ(commands, c.runs ? std::vector<std::string>{"volume.up"} : std::vector<std::string>{});
        EXPECT_EQ(log.count("스트림 최종 명령 보류: 발화 뒤 다른 입력"), c.runs ? 0 : 1);
    }
}

/// Pasted takes (realtime typing off): each take's final goes through the command dispatcher
/// and the typer's paste into the window on the private X server, the user's keys seen by the
/// key tap, the activations by the X11 desktop, and an automatic Return where the front
/// application takes one.
class RealDesktopPastingTest : public RealDesktopStreamingTest {
protected:
    RealDesktopPastingTest() {
        realtimeTyping = false;
        autoEnterDelay = 0.5;  // a terminal gets it; an editor (gedit) never does
    }
    /// One take whose whole recognition is `text`, and its paste into the front window.
    void dictate(const std::string& text) {
        recogniser->words = testing::scriptedWords({"one", "two", "three"}, 0.6, 0.5);
        recogniser->finalText = [text](const testing::ScriptedRecogniser::Decode&) { return text; };
        speak();
        endTake();
    }
    /// A window of an application of its own, in front; `bundle` is set to the application's
    /// name as the desktop gives it (its desktop id or WM_CLASS).
    testing::X11TextWindow& window(const char* instance, const char* windowClass, std::string* bundle) {
        const std::optional<std::string> before = tracker->bundleID();
        windows.push_back(std::make_unique<testing::X11TextWindow>(xserver.displayName(), instance, windowClass,
                                                                   5000 + static_cast<int>(windows.size())));
        windows.back()->activate();
        EXPECT_TRUE(runUntil([&] { return tracker->bundleID() && tracker->bundleID() != before; }, 120));
        *bundle = tracker->bundleID().value_or("");
        return *windows.back();
    }
    void bringForward(testing::X11TextWindow& w, const std::string& bundle) {
        w.activate();
        EXPECT_TRUE(runUntil([&] { return tracker->bundleID() == bundle; }, 120)) << tracker->bundleID().value_or("-");
    }
    // Every window stays open: a window made after one closed could get its id again.
    std::vector<std::unique_ptr<testing::X11TextWindow>> windows;
};

// Two sentences dictated one after the other into the window, each pasted whole, are set apart
// by a blank, as streamed takes are; none where the script is written without blanks or when
// something else reached the field in between. (A dictated take never opens with a comma here:
// the clean-up drops it; the dispatcher's X11 test shows that case.)
TEST_F(RealDesktopPastingTest, TwoPastedTakesInARowIntoTheWindowAreSetApartByABlank) {
    editor->activate();
    dictate("First sentence.");
    ASSERT_TRUE(runUntil([&] { return editor->text() == "First sentence."; }, 120)) << editor->text();
    dictate("Second sentence.");
    EXPECT_TRUE(runUntil([&] { return editor->text() == "First sentence. Second sentence."; }, 120)) << editor->text();
    EXPECT_TRUE(editor->submits().empty()) << "an editor gets no Return";
}

TEST_F(RealDesktopPastingTest, TheScriptTheMarkAndWhatReachedTheFieldBetweenDecideTheBlank) {
    enum class Between { nothing, userTyped, otherApplication, returnPressed };
    struct Case {
        const char* name;
        const char* language;
        const char* instance;
        const char* windowClass;
        std::string first, second;
        Between between;
        std::string field;
    };
    // Editors (no automatic Return) but for the terminal, each window an application of its own.
    const Case cases[] = {
        {"korean", "ko", "kate", "Kate", "오늘 저녁에 만나요.", "지도도 가져오세요.", Between::nothing,
         "오늘 저녁에 만나요. 지도도 가져오세요."},
        {"japanese", "ja", "pluma", "Pluma", "今日は晴れです。", "明日は雨です。", Between::nothing, "今日は晴れです。明日は雨です。"},
        {"the user typed", "en", "leafpad", "Leafpad", "The train was late.", "Nobody minded.",
         Between::userTyped, "The train was late.xNobody minded."},
        {"another application came forward", "en", "featherpad", "FeatherPad", "Lunch is ready.", "Come downstairs.",
         Between::otherApplication, "Lunch is ready.Come downstairs."},
        {"the automatic Return", "en", "xterm", "XTerm", "echo one", "echo two", Between::returnPressed, "echo oneecho two"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        coordinator->setLanguage(c.language);
        pump();
        std::string bundle;
        testing::X11TextWindow& field = window(c.instance, c.windowClass, &bundle);
        ASSERT_TRUE(field.ok());
        dictate(c.first);
        ASSERT_TRUE(runUntil([&] { return field.text() == c.first; }, 120)) << field.text();
        // The paste is over (its Control key is up again, the clipboard back).
        ASSERT_TRUE(runUntil([&] { return !CoordinatorTestPeer::typer(*coordinator)->isBusy() &&
                                          !CoordinatorTestPeer::dispatcher(*coordinator).isWorking(); }, 120));
        switch (c.between) {
        case Between::nothing: break;
        case Between::userTyped: {
            // The typer's own keys must be back through the tap first, so the next key read is the user's.
            ASSERT_TRUE(pumpUntil([&] { return tap->ownKeysInFlight() == 0; }, 120));
            const std::size_t read = tap->keysRead();
            ASSERT_TRUE(testing::pressKey(xserver.displayName(), XK_x, true));
            ASSERT_TRUE(testing::pressKey(xserver.displayName(), XK_x, false));
            ASSERT_TRUE(runUntil([&] { return tap->keysRead() >= read + 2 && field.text() == c.first + "x"; }, 120))
                << field.text();
            break;
        }
        case Between::otherApplication: {
            std::string otherBundle;
            testing::X11TextWindow& other = window("mousepad", "Mousepad", &otherBundle);
            ASSERT_TRUE(other.ok());
            bringForward(field, bundle);
            break;
        }
        case Between::returnPressed:
            ASSERT_TRUE(runUntil([&] { return field.submits().size() == 1; }, 120)) << "the terminal gets its Return";
            break;
        }
        dictate(c.second);
        EXPECT_TRUE(runUntil([&] { return field.text() == c.field; }, 120)) << field.text();
    }
}

}  // namespace
}  // namespace qor
