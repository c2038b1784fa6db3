#pragma once

#include "audio/audio_trim.h"
#include "audio/mic_warning.h"
#include "dictation/agent_gate.h"
#include "dictation/app_status.h"
#include "dictation/coordinator_services.h"
#include "dictation/core/final_pass.h"
#include "dictation/core/pipeline_activity.h"
#include "dictation/core/sentence_judge.h"
#include "dictation/core/take_cutter.h"
#include "dictation/core/take_metrics.h"
#include "dictation/core/settings_store.h"
#include "dictation/dictation_core.h"
#include "dictation/engines/engine_type.h"
#include "dictation/engines/stt_engine.h"
#include "dictation/guarded_callback.h"
#include "dictation/input_trigger.h"
#include "dictation/preview_sink.h"
#include "dictation/ptt_hotkey.h"
#include "dictation/sliding_window.h"
#include "dictation/speculative_task.h"
#include "dictation/streaming_config.h"
#include "dictation/streaming_dictation.h"
#include "output/command.h"
#include "output/command_dispatcher.h"
#include "output/dispatch_outcome.h"
#include "output/sentence_completeness.h"
#include "output/user_dictionary.h"
#include "settings/history.h"
#include "settings/settings.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

namespace platform {
class DispatchQueue;
class DispatchWorkItem;
class KeyEventMonitors;
class Desktop;
}  // namespace platform
class AudioCapture;
class EngineHost;
class GhostRing;
class JournalRouteCapture;
class StreamingDictation;
class LastTake;
class PendingEngine;
class TakeBufferPool;
class TakeTypingSink;
class TextHandoff;
class TextTyper;
class TypingSink;
class UtteranceMetric;

/// The hub of dictation: turns microphone blocks into takes (pre-roll, device grace, the three
/// input triggers, the voice-activity detector), runs the final recognition pass of each take
/// on the current engine, filters the text, offers it to the agent bridge and hands it to the
/// command dispatcher; loads and switches engines, keeps them warm, and owns the one settings
/// record, which only its setters change.
///
/// Threads and owners:
/// The settings record is `settingsStore`'s (core/settings_store.h): every change of it
/// (setters, engine loads and their fallbacks, navigation targets) is made on the main queue;
/// other threads read a snapshot, the hot path the few fields the store keeps in atomics.
/// "com.velmora.qor.audio-io" (the capture's delivery queue) owns `takeCutter`
/// (core/take_cutter.h: device grace, pre-roll, the input gate, the detector, the open take)
/// and the speculative-final state; the main queue owns the capture.
/// "com.velmora.qor.stream" owns the streaming session (`streamLock` guards what others read);
/// `engineHost` (core/engine_host.h) owns the engine in use, its load generations and the
/// keep-warm timer; "com.velmora.qor.audio-control" runs gain changes. `finalPass`
/// (core/final_pass.h) runs a batch take's final pass on a global queue, one chain per take.
/// The parts in core/ own the rest of the shared state: see docs/dictation-core.md.
/// Locks (`streamLock`, `agentLock`) are held for a few field accesses, never
/// nested and never across calls into other components; the parts keep their own.
/// Every `on…` callback is posted to the main queue with the value it has at the event.
/// Owned through `create` by the application delegate; queued work holds it weakly.
class Coordinator final : public DictationCore, public std::enable_shared_from_this<Coordinator> {
public:
    using Services = CoordinatorServices;

    /// State of the speculative final of the open take.
    enum class SpecRunState { idle, pending, started, declined };

    /// What a speculative streaming final computed.
    struct SpecStreamResult {
        enum class Kind { tail, full };
        Kind kind = Kind::full;
        std::string committed;  // tail: the committed text the tail follows
        std::string text;       // tail: the tail hypothesis; full: the raw text
        std::optional<TranscriptionConfidence> conf;
        double tailStartSec = 0;
        double fullFromSec = 0;  // full: where in the take the recognised audio starts (0: all of it)
    };
    using SpecBatchTask = FinalPass::SpecTaskType;
    using SpecStreamTask = SpecTask<std::optional<SpecStreamResult>>;
    /// A speculative batch final handed to the final pass, with the trimmed length it ran on.
    using SpecBatchHandOver = FinalPass::SpecHandOver;
    struct SpecStreamHandOver {
        std::size_t trimmedCount = 0;
        std::shared_ptr<SpecStreamTask> task;
    };

    /// The measured level of a microphone test and the preset it recommends.
    using MicTestResult = MicTestReading;

    static constexpr double kSampleRate = TakeCutter::kSampleRate;
    static constexpr std::size_t kBlockSamples = TakeCutter::kBlockSamples;
    static constexpr std::size_t kPrerollSamples = TakeCutter::kPrerollSamples;
    static constexpr std::size_t kPreviewPrerollSamples = TakeCutter::kPreviewPrerollSamples;
    static constexpr std::size_t kCutOverlapSamples = TakeCutter::kCutOverlapSamples;
    static constexpr double kDeviceGraceSec = TakeCutter::kDeviceGraceSec;
    static constexpr double kDoubleTapWindowSec = 0.4;
    static constexpr std::size_t kMinSamples = FinalPass::kMinSamples;
    static constexpr float kMinRMS = FinalPass::kMinRMS;
    static constexpr std::size_t kMinTrimmedSamples = FinalPass::kMinTrimmedSamples;
    static constexpr double kTyperQuietWindowSec = 0.8;
    static constexpr double kMicQuietWindowSec = 0.35;
    static constexpr double kAutoCalibrationSec = 0.5;
    static constexpr double kMicTestSec = 2.0;
    static constexpr double kFinalPassTimeoutSec = FinalPass::kTimeoutSec;

    /// Builds the coordinator: loads the settings (the Whisper model of `modelOverride` applies
    /// to this run only), creates its queues, the detector, typer, dispatcher, preview, history,
    /// input gate and ghost ring, and the (unloaded) engine. Opens nothing.
    static std::shared_ptr<Coordinator> create(std::optional<std::string> modelOverride = std::nullopt,
                                               Services services = {});
    ~Coordinator() override;
    Coordinator(const Coordinator&) = delete;
    Coordinator& operator=(const Coordinator&) = delete;

    // Life cycle (main queue).
    /// Shows `loading`, opens the microphone and loads the saved engine beside it: a take spoken
    /// before the load ends is decoded once the engine to hear it is known.
    void start() override;
    /// Closes the microphone, the keep-warm timer and the did-wake registration.
    void stop() override;

    // Idle tests (any thread).
    /// False while a take is open, a final pass runs, a streaming pass runs, within 0.35 s of a
    /// loud block or within 0.8 s of the typer's last key event.
    bool isPipelineIdle() const override;
    bool isUtteranceOpen() const override;
    /// Idle, and neither a loud block nor a typer event within `seconds`.
    bool isQuiescent(double seconds) const override;

    // Push-to-talk (main queue).
    void pttDown() override;
    void pttUp() override;
    PTTHotkey pttHotkey() const override;

    // Engines (main queue).
    void switchEngine(EngineType target) override;
    void markEngineManuallyChosen() override;
    bool shouldSuggestWhisper(std::string_view language) const override;
    void markEngineHintShown(const std::string& language) override;
    bool isCloudActive() const override;
    /// The cloud engine's base URL and model are fixed when it is created: while it is the
    /// engine in use, this creates it anew from the stored ones and installs it once loaded,
    /// reported through `onEngineChanged`; until then, and when the new one fails to load, the
    /// running engine keeps serving. False, doing nothing, while another engine is in use.
    bool reloadCloudEngine() override;
    /// The command word the settings window shows: the user's wake word, else the first wake
    /// word of the loaded commands (main queue).
    std::string displayWakeWord() override { return dispatcher->displayWakeWord(); }

    /// Records 2 s of raw input; `completion` runs on the main queue with the level and the
    /// recommended preset, or nullopt when no microphone is open or nothing arrived.
    void testMicrophone(std::function<void(std::optional<MicTestResult>)> completion) override;
    /// Root mean square; 0 for no samples.
    static float rmsOf(std::span<const float> samples);

    /// A copy of the current settings record (any thread).
    Settings settings() const override;
    /// The agent bridge; set once by the application after launch (none: no agent routing).
    void setAgentGate(std::shared_ptr<AgentGate> gate) override;
    std::shared_ptr<TextTyper> textTyper() const override { return typer; }
    History& history() { return recentHistory; }
    /// The microphone in use in place of the first-ranked one, "" when none (main queue).
    std::string fallbackDeviceName() const override { return fallbackName; }
    /// Why no engine can transcribe: the description of the failed start load (after its
    /// fallback failed too); none while an engine is ready or loading (main queue).
    std::optional<std::string> engineProblem() const override { return engineFailure; }
    /// Whether this run began without a settings file and took its defaults from the host.
    bool isFirstStart() const override { return firstStart; }
    void installCallbacks(CoreCallbacks callbacks) override;
    void setHistoryOnChange(std::function<void(const std::vector<std::string>&)> onChange) override;
    void setOnPTTHotkeyChanged(std::function<void(const PTTHotkey&)> onChanged) override;
    std::string sensitivityLabel(const std::string& key) const override;

    // Setters (main queue): each stores, saves the settings file, tells its component, logs.
    void setLanguage(const std::string& language) override;
    void setVocabulary(std::vector<std::string> words) override;
    void setVadSilence(double seconds) override;
    /// The trimmed word, or nullopt (nothing saved) when it is empty.
    std::optional<std::string> setWakeWord(const std::string& word) override;
    void setAutoEnterDelay(double seconds) override;
    void setAutoEnterForApp(const std::string& bundleID, bool on) override;
    void setUserDictionary(UserDictionary::Map map) override;
    void setExcludedApps(std::vector<std::string> bundleIDs) override;
    void setInputDevice(std::optional<std::string> uid) override;
    void setFallbackInputDevice(std::optional<std::string> uid) override;
    void setOutputDevice(std::optional<std::string> uid) override;
    void setSensitivity(const std::string& key) override;
    void setPTTHotkey(const PTTHotkey& hotkey) override;
    void setKakaoNavBeta(bool on) override;
    void setVoiceArchive(bool on) override;
    void setLivePreview(bool on) override;
    void setPreviewDisplay(std::optional<PreviewPosition> position, std::optional<PreviewScreenChoice> screen,
                           std::optional<PreviewFontSize> fontSize,
                           std::optional<PreviewTextContrastMode> textContrast,
                           std::optional<PreviewOpacity> opacity) override;
    void showPreviewSample(std::optional<PreviewWindowRect> window) override;
    void setSpeedPreset(const std::string& key) override;
    void saveNavTarget(std::optional<std::string> originalName, NavTarget target) override;
    void setInputTrigger(InputTrigger trigger) override;
    void setCallwordConfig(const std::string& callWord, const std::string& stopWord, double silenceTimeout) override;
    void setRealtimeTyping(bool on) override;
    void enableCloudEngine() override;
    void disableCloudEngine() override;
    /// The base URL is stored only when the URL policy accepts it; a refused one keeps the
    /// previous URL and is logged without its text.
    void setCloudConfig(const std::string& baseURL, const std::string& model) override;
    void setPolishConfig(bool enabled, const std::string& preset, const std::string& customPrompt,
                         const std::string& model, const std::string& baseURL) override;
    void setLaunchAtLogin(bool on) override;

    // Callbacks, set by the application shell; each is posted to the main queue.
    GuardedCallback<void(AppStatus)> onStatus;
    GuardedCallback<void(EngineType)> onEngineChanged;
    GuardedCallback<void(double fraction, const std::string& text)> onLoadProgress;
    GuardedCallback<void(MicWarning, bool active)> onWarning;
    GuardedCallback<void(std::optional<int> rank)> onMicRank;
    GuardedCallback<void(const Command&)> onCommand;
    GuardedCallback<void(const Command&)> onCommandPreview;
    GuardedCallback<void()> onCommandPreviewRevert;
    GuardedCallback<void()> onCommandUnrecognized;
    /// After a command has run: whether its action acted (voice dictionary entries report
    /// through `onDictAddFeedback` instead).
    GuardedCallback<void(const Command&, bool acted)> onCommandResult;
    GuardedCallback<void(UserDictionary::VoiceEntryCheck, const std::string& from, const std::string& to)>
        onDictAddFeedback;
    GuardedCallback<void(bool sessionOpen)> onSessionState;
    /// A take the engine could not transcribe, with the cause as the user reads it.
    GuardedCallback<void(const std::string& cause)> onTakeFailed;

    /// One 1,024-sample block of 16 kHz audio. Called by the capture on "com.velmora.qor.audio-io"
    /// (and by benchmarks); never blocks and, between events, never allocates.
    void handleBlock(std::span<const float> block);
    /// Starts the 1.2 s device grace (any thread).
    void noteDeviceChange();

    /// Runs the final pass of a take that was not typed while spoken; returns at once.
    /// Called on "com.velmora.qor.audio-io" at the end of a take.
    void finalize(std::vector<float> audio, std::optional<SpecBatchHandOver> spec);
    /// The sentence-end judgement of `text` in the current language (any thread).
    SentenceCompleteness::Judgement judgeSentence(const std::string& text);

private:
    friend class CoordinatorTestPeer;
    friend class CoordinatorStreamingTestPeer;

    Coordinator(std::optional<std::string> modelOverride, Services services, Settings onDisk);
    void wireComponents();

    // Settings (`settingsStore`; main queue for changes).
    std::shared_ptr<const Settings> settingsNow() const { return settingsStore.now(); }
    void updateSettings(const std::function<void(Settings&)>& change, bool save = true) {
        settingsStore.update(change, save);
    }

    // Status and callbacks.
    void emit(AppStatus status);
    void emitWarning(MicWarning warning, bool active);
    void emitEngineChanged(EngineType type);
    void emitProgress(double fraction, const std::string& text);
    void emitSessionState(bool active);
    void emitTakeFailed(const std::string& cause);
    void emitCommand(const Command& command);
    void emitCommandUnrecognized();
    void emitUtteranceDone();

    // Derived values of the current settings.
    InputTrigger inputTriggerMode() const;
    bool useStreaming() const;
    bool prefixForcingEnabled() const;
    double catchupAfterSec() const;
    double effectivePassMinInterval() const;
    double specSilenceThreshold() const;

    bool excludedBlocksTyping() const;
    int nextUttId();
    std::shared_ptr<UtteranceMetric> currentMetricNow() const;
    std::shared_ptr<AgentGate> agentGateNow() const;
    /// Main queue: the capture, created and dropped there.
    std::shared_ptr<AudioCapture> captureNow() const { return audioCapture; }
    FrontmostApp& frontmost() const;

    // Capture.
    void startCapture();
    void recalibrateAuto(AudioCapture& capture, const std::vector<float>& samples);

    // Take handling ("com.velmora.qor.audio-io"), at the take cutter's events.
    class TakeEvents;
    void handleSpeechStart(double now);
    void handleSpeaking(std::span<const float> block);
    void handleSpeechEnd(std::span<const float> block, double now);
    void forceEndUtterance();
    void abandonUtteranceForDeviceSwitch();
    void cancelSpeculativeTasks();
    void finishTake(std::vector<float> take);

    // Final-pass helpers.
    void beginTranscription();
    void endTranscription();
    /// The final pass's links back, each holding the coordinator weakly.
    FinalPass::Links finalPassLinks();
    /// A batch final text's hand-off take, with the settings it needs now (any thread).
    HandoffTake handoffTake(const std::string& text, const std::string& language, bool beganInSession) const;
    /// The call-word gate of a final text: `beganInSession` takes a take that began while a
    /// session was open, which is typed even when the session ended before its final came.
    std::optional<std::string> gateDictation(const std::string& text, bool beganInSession = false);
    bool handleVoiceDictAdd(const Command& command);
    void archiveVoice(const std::vector<float>& samples, const std::string& text, const std::string& kind,
                      bool allowed, const std::shared_ptr<UtteranceMetric>& metric);
    std::string archiveModelId() const;
    void journalSkipped(const std::string& kind);
    bool isShortDuplicateGhost(const std::string& text);
    /// Replacement dictionary, output script and typography of a dictation text.
    static std::string cleanDictation(const std::string& text, const UserDictionary::Map& dictionary,
                                      const std::string& language);

    // Streaming and speculative hooks, called by the take handling. `streamingPassesAvailable()`
    // says whether this build types while the user speaks (it does).
    bool streamingPassesAvailable() const;
    /// How a take began: after a pause, or straight on from speech the length cap cut.
    enum class TakeStart { fresh, afterCut };
    /// `reheardSec`: for a take after the cut, the seconds of its audio before the cut.
    void beginStreaming(double startLead, TakeStart start = TakeStart::fresh, double reheardSec = 0);
    /// `text`, heard by a take that goes on after the length cap's cut, without its head that
    /// the cut take (whose field holds `before`) already typed; `text` itself when no seam
    /// between the two is certain.
    static std::string dropCutOverlap(const std::string& text, const std::string& before);
    void maybeEmitCatchingUp();
    void maybeCatchupPass(const std::vector<float>& take);
    void maybePauseFlush();
    void maybeStreamPass(const std::vector<float>& take);
    void markSpecShadowResumed();
    void maybeSpeculativeFinal(const std::vector<float>& take);
    void finalizeStreaming(std::vector<float> take, std::optional<SpecStreamHandOver> spec);

    // Realtime typing (coordinator_streaming.cpp, coordinator_speculative.cpp,
    // coordinator_stream_final.cpp).
    struct SpecShadowRun {
        int seq = 0;
        double silenceAtStart = 0;
        double startUptime = 0;
        std::shared_ptr<UtteranceMetric> metric;
    };
    using ForcedPrefix = std::optional<StreamingPrefixMode::Prefix>;
    /// The room every streaming window is made with: the widest window's.
    std::size_t streamWindowCapacity() const;
    void runStreamPass(AudioTrim::MeasuredCopy window, double winStart, std::shared_ptr<STTEngine> passEngine,
                       std::uint64_t gen, ForcedPrefix forcedPrefix);
    void feedHypothesis(const std::string& text, double winStart, double winEnd, std::uint64_t gen,
                        const ForcedPrefix& forcedPrefix);
    static std::optional<StreamingDictation::SeamPrior> seamPrior(int committedKeptNow,
                                                                  std::optional<int> keptAtWindowStart,
                                                                  bool allowApprox);
    bool holdsCommandPrefix(const std::string& text);
    /// `text` through the replacement dictionary; when that would change `alreadyApplied`, a head
    /// of `text` that was committed (and replaced) before, only the rest is replaced.
    static std::string applyDictionaryOnce(const std::string& text, const std::string& alreadyApplied,
                                           const UserDictionary::Map& dictionary);
    void emitCommandPreview(const Command& command);
    void emitCommandPreviewRevert();
    void earlyPartialCommit(const SpecStreamResult& result, std::uint64_t gen, std::uint64_t token,
                            double trimmedSec, int holdTailWords);
    /// Stream queue: the session of `gen` now holds `committed` after a commit.
    void noteStreamCommit(std::uint64_t gen, const std::string& committed);
    bool crossEngineAllowsCommit(const std::string& committed, const std::string& candidate, std::string_view path);
    CrossEngineAgreement::Observation crossEngineObservation() const;
    void noteCrossEngineHold();
    void endStreamingSession(std::uint64_t gen);
    void specStreamFinal(const std::vector<float>& take);
    void specBatchFinal(const std::vector<float>& take);
    SpecShadowRun beginSpecShadowRun();
    void recordSpecShadow(const SpecShadowRun& run, const std::string& text);
    struct StreamFinal;
    void runStreamFinal(const std::shared_ptr<StreamFinal>& pass);
    void reuseSpeculativeStreamFinal(const std::shared_ptr<StreamFinal>& pass, std::optional<SpecStreamResult> result);
    /// `heardTailFrom`: where a speculative tail began that did not go onto the same typed text; a
    /// tail from there hears that audio again, so the whole take is transcribed instead.
    void streamFinalTailOrFull(const std::shared_ptr<StreamFinal>& pass,
                               std::optional<double> heardTailFrom = std::nullopt);
    void streamFinalFull(const std::shared_ptr<StreamFinal>& pass);
    /// Stream queue. Ends a streamed take without a final text: what was typed stays, the
    /// METRIC line says filtered.
    void endStreamFinalKeepingTyped(const std::shared_ptr<StreamFinal>& pass);
    /// Posts `applyFinal` to the stream queue; the pass's in-flight count ends after it.
    /// `joinsTyped`: the text is the take's typed text with what followed it (a tail merged onto
    /// it, the longest hypothesis), so it holds nothing a cut take before it typed.
    void handStreamFinal(const std::shared_ptr<StreamFinal>& pass, std::string text,
                         std::optional<TranscriptionConfidence> conf, bool joinsTyped = false);
    /// Whether the take's typed text may be taken back: nothing else reached its field since
    /// its first key (see `TakeTypingSink::mayRetract`), and the field, where its text can be
    /// read, still ends with what the take typed. Not on the main queue (the read may wait).
    bool mayRetract(const std::shared_ptr<StreamFinal>& pass) const;
    /// Stream queue. Takes back what the take typed when `mayRetract`; otherwise leaves it and
    /// logs so. The characters taken back.
    int retractTake(const std::shared_ptr<StreamFinal>& pass);
    /// Stream queue. Settles a streamed take with its final text.
    void applyFinal(const std::shared_ptr<StreamFinal>& pass, std::string text,
                    std::optional<TranscriptionConfidence> conf);
    /// Stream queue. The final of a take whose session a newer take replaced: its typed text
    /// stays as it is, its history entry, METRIC line and journal record are still written.
    void settleOvertakenStreamFinal(const std::shared_ptr<StreamFinal>& pass, const std::string& text);
    /// Stream queue. A take that lost its application: what its application did not get goes to
    /// the clipboard, and the user is told.
    void keepUntypedRest(const TakeTypingSink& sink, const std::string& finalText);
    /// True when the tail decode of a streamed take began at the take's first sample (so it is
    /// the whole take's recognition) and parses as a command while its merge with the typed
    /// words (`committed`) does not (the passes misheard the wake word): the command is then
    /// the final text.
    bool tailHeardCommand(const TakeTypingSink* sink, const std::string& committed, const std::string& tailText,
                          const std::string& merged, double tailStartSec);
    /// The short form of a text for log lines: quoted, and cut to its first and last 40
    /// characters with its length when longer than 80.
    static std::string previewText(const std::string& text);

    // Engines.
    EngineProgress makeProgressHandler();
    /// Installs `newEngine` in `engineHost` with the vocabulary prompt its type takes.
    void setEngine(std::shared_ptr<STTEngine> newEngine, EngineType type);
    std::shared_ptr<STTEngine> engine() const;
    EngineType savedEngineType() const;
    void startLoadFinished(int generation, EngineType type, std::optional<EngineError> failure);
    /// Main queue. The start's load has ended: the engine in use hears the decodes held so far.
    void releaseStartDecodes();
    void adoptDefaultWhisper(std::shared_ptr<STTEngine> fallback);
    void loadDefaultWhisper(int generation, std::function<void(std::shared_ptr<STTEngine>)> completion);
    void switchLoadFinished(int generation, EngineType target, std::shared_ptr<STTEngine> loaded,
                            std::optional<EngineError> failure);
    void languageLoadFinished(int generation, const std::string& language, EngineType type,
                              std::shared_ptr<STTEngine> loaded, std::optional<EngineError> failure);
    void cloudReloadFinished(int generation, std::shared_ptr<STTEngine> loaded, std::optional<EngineError> failure);

    const Services services;  // empty seams filled with their defaults at construction
    SettingsStore settingsStore;  // the settings record (see the class comment)
    /// The engine in use, its load generations and keep-warm; shared with its keep-warm timer.
    const std::shared_ptr<EngineHost> engineHost;

    mutable std::mutex agentLock;
    std::shared_ptr<AgentGate> agentGate;  // guarded by agentLock
    bool agentCardUtterance = false;       // audio-io

    std::shared_ptr<TextTyper> typer;
    std::shared_ptr<PreviewSink> livePreview;
    std::shared_ptr<CommandDispatcher> dispatcher;
    /// The batch final text's way to the dispatcher (clean, gate, polish off the dispatcher);
    /// shared with the work queued on its own queue, which holds it weakly.
    std::shared_ptr<TextHandoff> textHandoff;
    /// The batch final pass of each take; shared with its queued work, which holds it weakly.
    std::shared_ptr<FinalPass> finalPass;
    History recentHistory;

    PipelineActivity pipeline;  // final passes in flight, the open take, the last loud block
    /// What the last take (streamed or pasted) put where, shared with the dispatcher (it is the
    /// dispatcher's): the key monitor notes there when the user last pressed a key anywhere on
    /// the desktop, the activation observer when an application last came to the front (both on
    /// the main queue); with the typer's last Return that is the last moment something besides
    /// a take's text may have reached a field, which takes read to tell whether their field
    /// still ends with their text.
    std::shared_ptr<LastTake> lastTake;
    platform::KeyEventMonitors* keyMonitors = nullptr;  // main: where `userKeyMonitor` is registered
    std::uint64_t userKeyMonitor = 0;                   // main
    platform::Desktop* activationDesktop = nullptr;  // main: whose workspace holds `activationObserver`
    std::uint64_t activationObserver = 0;                // main

    std::shared_ptr<AudioCapture> audioCapture;  // main: created by `startCapture`, dropped by `stop`

    std::shared_ptr<platform::DispatchQueue> audioControl;     // "com.velmora.qor.audio-control"

    // The take ("com.velmora.qor.audio-io").
    /// Device grace, pre-roll, the input gate, the detector and the open take's buffer.
    TakeCutter takeCutter;
    bool windowPathWarm = false;  // the window copy has run once here, its room is in the heap
    bool ignoredSpeechOpen = false;                   // a speech start was ignored (agent voice)
    bool takeBeganInSession = false;                  // the open take began inside a call-word session
    int takeQuestionTail = 0;                         // the open take's `AgentUtteranceStart::questionTail`
    double lastSpeechEndUptime = 0;
    bool hadSpeechEnd = false;

    // Streaming session (see the streaming hooks).
    std::shared_ptr<platform::DispatchQueue> streamQueue;  // "com.velmora.qor.stream"
    mutable std::mutex streamLock;
    std::shared_ptr<TypingSink> typingSink;
    std::shared_ptr<TakeTypingSink> takeSink;  // guarded by streamLock: the newest streamed take's
    /// Guarded by streamLock: for a take that goes on after the length cap's cut, the cut take's
    /// typing, whose text its own words must follow; none otherwise.
    std::shared_ptr<TakeTypingSink> cutPredecessor;
    std::shared_ptr<StreamingDictation> streaming;  // guarded by streamLock
    bool streamActive = false;                      // guarded by streamLock
    bool streamPassInFlight = false;                // guarded by streamLock
    bool streamFellBack = false;
    bool didPreviewCommand = false;
    double lastStreamPassTime = 0;
    std::string bestHypothesis;
    int bestHypothesisKept = 0;  // guarded by streamLock: the units of bestHypothesis
    std::string streamCommittedSnapshot;
    std::string streamCommittedNow;  // guarded by streamLock: the session's text after its last commit
    const StreamingConfig streamConfig{};
    const int streamMinPassSamples;
    const std::optional<int> streamFirstPassMinSamples;
    std::uint64_t streamGeneration = 0;  // guarded by streamLock
    int streamSeamFailStreak = 0;
    bool streamHadStall = false;
    int streamReAnchorThreshold = 4;
    bool streamExtendWindowOnce = false;
    bool streamHadSeamHold = false;
    double lastCommitUptime = 0;
    bool catchingUpActive = false;  // guarded by streamLock
    double commitFreezeThreshold = 3.0;
    double catchupMaxSliceSec = 30.0;
    double lastCatchupUptime = 0;
    /// Guarded by streamLock: set to stop the running catch-up, whose result the take's final
    /// replaces (its engine stops the decode, which would take cores from the final).
    std::shared_ptr<std::atomic<bool>> catchupStale;
    double catchupRetryInterval = 6.0;
    int earlyCommitMinGapKept = 12;
    std::shared_ptr<UtteranceMetric> streamMetric;  // guarded by streamLock
    std::optional<SlidingWindow> slidingWindow;     // guarded by streamLock; none: whole-take passes
    bool pauseFlushArmed = true;

    // Speculative final ("com.velmora.qor.audio-io", but for the token).
    std::shared_ptr<SpecBatchTask> specBatchTask;
    std::size_t specBatchTrimmedCount = 0;
    std::shared_ptr<SpecStreamTask> specStreamTask;
    std::size_t specStreamTrimmedCount = 0;
    SpecRunState specRunState = SpecRunState::idle;
    std::uint64_t specRunToken = 0;  // guarded by streamLock
    double specFullMaxSec = 12.0;
    int specRunSeq = 0;

    SentenceJudge sentenceJudge;

    TakeMetrics takeMetrics;  // the take numbers and the newest take's METRIC record

    std::string fallbackName;                      // main
    std::optional<std::string> engineFailure;      // main
    std::function<void(const PTTHotkey&)> onPTTHotkeyChanged;  // main
    bool firstStart = false;                       // set at creation only

    /// The engine in use while the start's load runs; null once the load has ended.
    std::shared_ptr<PendingEngine> startPending;  // main

    std::unique_ptr<GhostRing> ghostRing;
};

}  // namespace qor
