#pragma once

#include "audio/audio_capture.h"
#include "dictation/coordinator.h"
#include "dictation/core/engine_host.h"
#include "dictation/core/stream_session.h"
#include "dictation/streaming_dictation.h"
#include "dictation/take_buffer_pool.h"
#include "output/frontmost_app.h"
#include "output/text_typer.h"
#include "platform/audio_hal/simulated_audio_hal.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/simulated_desktop.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/process/process_runner.h"
#include "platform/sound/simulated_sound_system.h"
#include "settings/settings.h"
#include "support/log_capture.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qor {

/// Reaches the coordinator's private state for the tests that must see it.
class CoordinatorTestPeer {
public:
    static std::size_t takeSize(const Coordinator& c) { return c.takeCutter.take() ? c.takeCutter.take()->size() : 0; }
    static bool takeOpen(const Coordinator& c) { return c.takeCutter.takeOpen(); }
    static const float* takeData(const Coordinator& c) { return c.takeCutter.take() ? c.takeCutter.take()->data() : nullptr; }
    static std::size_t keptTakeBuffers(const Coordinator& c) { return c.takeCutter.buffers()->keptCount(); }
    static int inFlight(const Coordinator& c) { return c.pipeline.transcriptionsInFlight(); }
    static void beginTranscription(Coordinator& c) { c.beginTranscription(); }
    static void endTranscription(Coordinator& c) { c.endTranscription(); }
    static EngineHost& engineHost(const Coordinator& c) { return *c.engineHost; }
    static std::shared_ptr<STTEngine> engine(const Coordinator& c) { return c.engine(); }
    static const EnergyVAD& vad(const Coordinator& c) { return c.takeCutter.vad(); }
    /// Makes the coordinator's final pass anew with other limits.
    static void setFinalLimits(Coordinator& c, FinalPass::Limits limits) {
        c.finalPass = FinalPass::create(limits, c.finalPassLinks(), c.takeCutter.buffers(), c.dispatcher, c.textHandoff);
    }
    static std::string archiveModelId(const Coordinator& c) { return c.archiveModelId(); }
    static CommandDispatcher& dispatcher(const Coordinator& c) { return *c.dispatcher; }
    static int vadSilenceBlocks(Coordinator& c) {
        c.takeCutter.applyPendingDetectorSettings();
        return c.takeCutter.vad().silenceLimitBlocks();
    }
    static bool excludedBlocksTyping(const Coordinator& c) { return c.excludedBlocksTyping(); }
    static std::shared_ptr<TextTyper> typer(const Coordinator& c) { return c.typer; }
    static std::shared_ptr<AudioCapture> capture(const Coordinator& c) { return c.captureNow(); }
    static void emitWarning(Coordinator& c, MicWarning w, bool active) { c.emitWarning(w, active); }
    static float vadThreshold(Coordinator& c) {
        c.takeCutter.applyPendingDetectorSettings();
        return c.takeCutter.vad().threshold();
    }
    /// Opens a streaming session for the open take, as the streaming passes would: the newest
    /// take's typing goes on as the new session's (the caller's thread stands in for the audio
    /// queue, the one that changes the session).
    static std::shared_ptr<StreamSession> openStreamingSession(Coordinator& c,
                                                               std::shared_ptr<StreamingDictation> dictation) {
        auto session = std::make_shared<StreamSession>(std::move(dictation), c.streamSession ? c.streamSession->sink : nullptr,
                                                       nullptr);
        if (c.streamSession) c.streamSession->makeStale();
        std::lock_guard guard(c.streamLock);
        c.streamSession = session;
        return session;
    }
    /// Whether the newest streamed take still runs passes.
    static bool streamActive(const Coordinator& c) {
        const auto session = c.streamNow();
        if (!session) return false;
        StreamSession::Locked s = session->locked();
        return s->current && s->active;
    }
    static std::optional<std::string> gateDictation(Coordinator& c, const std::string& text) {
        return c.gateDictation(text);
    }
    static bool handleVoiceDictAdd(Coordinator& c, const Command& command) { return c.handleVoiceDictAdd(command); }
    static void setSpecBatchTask(Coordinator& c, std::shared_ptr<Coordinator::SpecBatchTask> task, std::size_t count) {
        c.specBatchTask = std::move(task);
        c.specBatchTrimmedCount = count;
    }
};

namespace testing {

/// A recogniser whose loads and decodes a test scripts: each load succeeds, fails or waits for
/// the test; each decode answers with the next scripted result (or waits while decodes are held).
/// Queue: the test's thread (replies are posted to the queue the caller names).
class FakeEngine final : public STTEngine {
public:
    enum class LoadMode { succeed, fail, hold };

    struct World {
        std::map<EngineType, LoadMode> loadModes;
        std::deque<EngineResult<DetailedTranscript>> results;
        /// When set, every decode answers with it (speculative runs included) once `results` is empty.
        std::optional<EngineResult<DetailedTranscript>> everyResult;
        bool holdDecodes = false;
        /// The replies of the decodes held by `holdDecodes`, in order; a test answers them.
        std::vector<std::function<void(EngineResult<DetailedTranscript>)>> heldReplies;
        std::vector<std::vector<float>> decoded;  // the audio of every decode, in order
        std::vector<EngineType> finalsBy;         // the engine of every final-pass decode, in order
        std::vector<std::pair<double, bool>> warmups;
        std::vector<std::optional<std::string>> prompts;
        int loads = 0;
        std::vector<EngineType> cancelledLoads;  // the engines whose load a newer one cancelled
    };

    FakeEngine(EngineType type, std::shared_ptr<World> world) : type(type), world(std::move(world)) {}

    void load(platform::DispatchQueue& replyQueue, LoadCompletion done) override {
        ++world->loads;
        const auto mode = world->loadModes.count(type) ? world->loadModes.at(type) : LoadMode::succeed;
        if (mode == LoadMode::hold) {
            heldLoad = [&replyQueue, done](std::optional<EngineError> failure) { postReply(replyQueue, done, failure); };
            return;
        }
        std::optional<EngineError> failure;
        if (mode == LoadMode::fail) failure = EngineError{"Fake", 2, "scripted load failure"};
        postReply(replyQueue, std::move(done), failure);
    }
    /// Answers a held load.
    bool finishLoad(bool succeed) {
        if (!heldLoad) return false;
        auto load = std::move(heldLoad);
        heldLoad = nullptr;
        load(succeed ? std::nullopt : std::optional<EngineError>(EngineError{"Fake", 2, "scripted load failure"}));
        return true;
    }
    bool isLoadHeld() const { return static_cast<bool>(heldLoad); }
    void cancelLoad() override { world->cancelledLoads.push_back(type); }

    void transcribe(std::vector<float> audio, platform::DispatchQueue& replyQueue, TextCompletion done) override {
        world->decoded.push_back(std::move(audio));
        postReply(replyQueue, std::move(done), EngineResult<std::string>(std::string("partial")));
    }
    void transcribeDetailed(std::vector<float> audio, platform::DispatchQueue& replyQueue,
                            DetailedCompletion done) override {
        world->decoded.push_back(std::move(audio));
        world->finalsBy.push_back(type);
        if (world->holdDecodes) {  // answers only when the test answers it
            world->heldReplies.push_back([&replyQueue, done](EngineResult<DetailedTranscript> result) {
                postReply(replyQueue, done, std::move(result));
            });
            return;
        }
        EngineResult<DetailedTranscript> result = DetailedTranscript{"안녕하세요 반갑습니다", std::nullopt};
        if (world->everyResult) result = *world->everyResult;
        if (!world->results.empty()) {
            result = world->results.front();
            world->results.pop_front();
        }
        postReply(replyQueue, std::move(done), std::move(result));
    }
    void setVocabPrompt(std::optional<std::string> prompt) override { world->prompts.push_back(std::move(prompt)); }
    void warmupIfIdle(double now, bool force, platform::DispatchQueue& replyQueue, WarmupCompletion done) override {
        world->warmups.emplace_back(now, force);
        postReply(replyQueue, std::move(done), false);
    }
    std::string displayName() const override { return "Fake " + std::string(rawValue(type)); }

    const EngineType type;

private:
    std::shared_ptr<World> world;
    std::function<void(std::optional<EngineError>)> heldLoad;
};

/// A preview that records what the coordinator asked of it.
class RecordingPreview final : public PreviewSink {
public:
    void setEnabled(bool on) override { calls.push_back(std::string("enabled:") + (on ? "on" : "off")); }
    void setDisplay(const PreviewDisplayConfig& config) override {
        display = config;
        calls.push_back("display");
    }
    void showSample(const std::string& text, const std::optional<PreviewWindowRect>&) override {
        calls.push_back("sample:" + text);
    }
    void begin(int uttId, const std::string& language, const std::optional<std::string>& route) override {
        calls.push_back("begin:" + std::to_string(uttId) + ":" + language + ":" + route.value_or("-"));
        fedSamples = 0;
    }
    void notePreroll(double seconds) override { prerollSeconds = seconds; }
    void feed(std::span<const float> samples) override {
        fedSamples += samples.size();
        largestFeed = std::max(largestFeed, samples.size());
    }
    void endAudio() override { calls.push_back("endAudio"); }
    void finish() override { calls.push_back("finish"); }
    void pushHypothesis(const std::string&, const std::string&) override {}

    int count(const std::string& prefix) const {
        int n = 0;
        for (const auto& c : calls) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    std::vector<std::string> calls;
    std::optional<PreviewDisplayConfig> display;
    double prerollSeconds = 0;
    std::size_t fedSamples = 0;
    std::size_t largestFeed = 0;
};

/// An agent bridge whose answers a test sets.
class FakeAgentGate final : public AgentGate {
public:
    bool blocksSpeechStart() override { return blocking; }
    AgentUtteranceStart beginUtterance() override {
        ++begins;
        return start;
    }
    bool holdsPrefix(const std::string&) override { return false; }
    bool consumeFinal(const std::string& text, int questionTail) override {
        offered.push_back(text);
        offeredTails.push_back(questionTail);
        return consumes;
    }

    bool blocking = false;
    bool consumes = false;
    AgentUtteranceStart start;
    int begins = 0;
    std::vector<std::string> offered;
    std::vector<int> offeredTails;  // the `questionTail` handed back with each offered text
};

class RecordingCardLevels final : public CardLevelSink {
public:
    void voiceLevel(float level) override { levels.push_back(level); }
    std::vector<float> levels;
};

/// A process runner that runs nothing (so no test reaches a real tool).
class NoProcessRunner final : public platform::ProcessRunner {
public:
    platform::ProcessResult run(const platform::ProcessRequest& request) override {
        std::lock_guard guard(lock);
        executables.push_back(request.executable);
        platform::ProcessResult missing;
        missing.error = "No such file or directory";
        return missing;
    }
    std::mutex lock;
    std::vector<std::string> executables;
};

/// A tone for speech and a faint one for the room, both continuous across blocks.
class SignalSource {
public:
    static constexpr float kSpeech = 0.3f;
    static constexpr float kRoom = 0.002f;

    std::vector<float> block(float amplitude) {
        std::vector<float> samples(Coordinator::kBlockSamples);
        for (float& s : samples) {
            s = amplitude * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * static_cast<double>(n) / 16000.0));
            ++n;
        }
        stream.insert(stream.end(), samples.begin(), samples.end());
        return samples;
    }
    std::size_t position() const { return stream.size(); }
    /// Samples [from, to) of everything produced so far.
    std::vector<float> slice(std::size_t from, std::size_t to) const {
        return std::vector<float>(stream.begin() + static_cast<std::ptrdiff_t>(from),
                                  stream.begin() + static_cast<std::ptrdiff_t>(to));
    }

    std::vector<float> stream;

private:
    std::size_t n = 0;
};

/// The simulated platform a coordinator runs on: manual clock and queues, temp HOME, simulated
/// HAL, sound system and desktop (Terminal in front with a focused field), a front-application
/// tracker, no external programs, and fake engines, preview and agent bridge.
class CoordinatorTest : public PlatformTest {
protected:
    static constexpr const char* kFrontApp = "com.apple.Terminal";

    CoordinatorTest() {
        platform::AudioHAL::install(&hal);
        platform::SoundSystem::install(&sound);
        platform::Desktop::install(&desktop);
        platform::ProcessRunner::install(&runner);
        FrontmostApp::install(&tracker);
        tracker.start();
        desktop.activateBundle(kFrontApp);
        pump();
    }

    ~CoordinatorTest() override {
        if (coordinator) coordinator->stop();
        pump();
        coordinator.reset();
        // A load a test left held keeps its completion, and the completion keeps the engine.
        for (const auto& engine : engines) (void)engine->finishLoad(false);
        // So does a decode left held: its reply keeps the pass, the pass the engine, the engine
        // the world that keeps the reply.
        world->heldReplies.clear();
        pump();
        FrontmostApp::install(nullptr);
        platform::ProcessRunner::install(nullptr);
        platform::Desktop::install(nullptr);
        platform::SoundSystem::install(nullptr);
        platform::AudioHAL::install(nullptr);
    }

    /// Writes settings.json before the coordinator reads it.
    void saveSettings(const std::function<void(Settings&)>& change) {
        Settings s;
        change(s);
        ASSERT_TRUE(s.save());
    }

    Coordinator::Services fakeServices() {
        Coordinator::Services services;
        services.makeEngine = [this](EngineType type, const Settings&, EngineProgress progress) {
            progressHandlers.push_back(progress);
            auto engine = std::make_shared<FakeEngine>(type, world);
            engines.push_back(engine);
            return engine;
        };
        services.makePreview = [this](bool, const PreviewDisplayConfig&) { return preview; };
        services.cardLevels = cardLevels;
        // The real captures ask the terminal and the window server and wait on the clock; the
        // coordinator's own tests record the speech-start requests and attach no route.
        services.captureSpeechStartSnapshot = [this](std::uint64_t seq, const std::string& bundleID) {
            std::lock_guard guard(snapshotLock);
            snapshotRequests.emplace_back(seq, bundleID);
        };
        services.startRouteCapture = []() -> std::shared_ptr<JournalRouteCapture> { return nullptr; };
        services.dispatcher.frontmost = &tracker;
        services.ghostRingURL = home() / "ghost-ring-test.json";
        return services;
    }

    /// Builds the coordinator on fake engines and records its callbacks.
    void makeCoordinator(std::optional<std::string> modelOverride = std::nullopt,
                         std::optional<Coordinator::Services> services = std::nullopt) {
        coordinator = Coordinator::create(std::move(modelOverride), services ? *services : fakeServices());
        coordinator->onStatus = [this](AppStatus s) { statuses.push_back(s); };
        coordinator->onEngineChanged = [this](EngineType t) { engineChanges.push_back(t); };
        coordinator->onWarning = [this](MicWarning w, bool active) { warnings.emplace_back(w, active); };
        coordinator->onSessionState = [this](bool open) { sessionStates.push_back(open); };
        coordinator->onCommand = [this](const Command& c) { commands.push_back(c.name()); };
        coordinator->onCommandUnrecognized = [this] { ++unrecognized; };
        coordinator->onCommandResult = [this](const Command& c, bool acted) { commandResults.emplace_back(c.name(), acted); };
        coordinator->onDictAddFeedback = [this](UserDictionary::VoiceEntryCheck check, const std::string& from,
                                                const std::string& to) { dictFeedback.push_back({check, from, to}); };
        coordinator->setAgentGate(agent);
        pump();
    }

    /// One block into the coordinator as the capture would deliver it, then 64 ms pass.
    void feed(float amplitude) {
        const auto samples = signal.block(amplitude);
        coordinator->handleBlock(samples);
        pump();
        advance(0.064);
    }
    void feedBlocks(float amplitude, int count) {
        for (int i = 0; i < count; ++i) feed(amplitude);
    }
    /// Past the detector's 2 s warm-up with room noise.
    void warmUp() { feedBlocks(SignalSource::kRoom, 40); }

    /// A 16 kHz mono float microphone as the system default input.
    platform::AudioDeviceID addMic(const std::string& uid = "mic") {
        platform::SimulatedDeviceSpec spec;
        spec.uid = uid;
        spec.name = "Test Mic";
        spec.inputStreams = {{platform::makePCMFormat(16000, 1, 32, true), true}};
        spec.nominalRate = 16000;
        const auto id = hal.addDevice(spec);
        hal.setDefaultInput(id);
        return id;
    }
    /// Delivers `blocks` blocks of constant level through the simulated microphone, 64 ms apart.
    void deliverLevel(platform::AudioDeviceID mic, float level, int blocks) {
        for (int i = 0; i < blocks; ++i) {
            hal.deliverFrames(mic, Coordinator::kBlockSamples, [&](std::size_t, std::size_t j) {
                return (j % 2 == 0) ? level : -level;
            });
            pump();
            advance(0.064);
        }
    }

    std::string frontText() const { return desktop.text(kFrontApp); }
    int countStatus(AppStatus s) const { return static_cast<int>(std::count(statuses.begin(), statuses.end(), s)); }

    platform::SimulatedAudioHAL hal;
    platform::SimulatedSoundSystem sound;
    platform::SimulatedDesktop desktop;
    NoProcessRunner runner;
    FrontmostApp tracker{&desktop};

    std::shared_ptr<FakeEngine::World> world = std::make_shared<FakeEngine::World>();
    std::vector<std::shared_ptr<FakeEngine>> engines;
    std::vector<EngineProgress> progressHandlers;
    std::shared_ptr<RecordingPreview> preview = std::make_shared<RecordingPreview>();
    std::shared_ptr<FakeAgentGate> agent = std::make_shared<FakeAgentGate>();
    std::shared_ptr<RecordingCardLevels> cardLevels = std::make_shared<RecordingCardLevels>();
    std::mutex snapshotLock;
    std::vector<std::pair<std::uint64_t, std::string>> snapshotRequests;
    SignalSource signal;

    std::shared_ptr<Coordinator> coordinator;
    std::vector<AppStatus> statuses;
    std::vector<EngineType> engineChanges;
    std::vector<std::pair<MicWarning, bool>> warnings;
    std::vector<bool> sessionStates;
    std::vector<std::string> commands;
    std::vector<std::pair<std::string, bool>> commandResults;  // (name, acted) once each has run
    int unrecognized = 0;
    struct DictFeedback {
        UserDictionary::VoiceEntryCheck check;
        std::string from;
        std::string to;
    };
    std::vector<DictFeedback> dictFeedback;
};

}  // namespace testing
}  // namespace qor
