/*
 * Builds the dictation hub, connects its parts and answers the small questions the rest of the
 * class asks. `create` loads the settings, constructs the object and only then calls
 * `wireComponents`, because the handlers installed there need a weak pointer to an object that
 * already has an owner. The parts call back through those weak pointers and find nothing once the
 * coordinator is gone. Outgoing events take the opposite way: each `emit…` method copies its
 * callback and posts it to the main queue. Derived values are worked out from the settings
 * snapshot at each call, so a changed setting counts from the next call on.
 */
#include "dictation/coordinator.h"

#include "audio/audio_capture.h"
#include "audio/sound_output.h"
#include "dictation/coordinator_streaming.h"
#include "dictation/core/text_handoff.h"
#include "dictation/core/engine_host.h"
#include "dictation/core/stream_session.h"
#include "dictation/engines/engine_factory.h"
#include "dictation/first_start_defaults.h"
#include "dictation/ghost_ring.h"
#include "dictation/sensitivity.h"
#include "dictation/take_buffer_pool.h"
#include "dictation/text_typer_sink.h"
#include "output/actions/nav_actions.h"
#include "output/actions/route_capture.h"
#include "output/actions/system_command_actions.h"
#include "output/chinese_script.h"
#include "output/excluded_app_gate.h"
#include "output/frontmost_app.h"
#include "output/installed_apps.h"
#include "output/nav_registry.h"
#include "output/shortcuts.h"
#include "output/take_join.h"
#include "output/text_typer.h"
#include "output/typography_guard.h"
#include "platform/asr_runtime/asr_runtimes.h"
#include "platform/asr_runtime/qwen3_runtime.h"
#include "platform/asr_runtime/whisper_runtime.h"
#include "platform/clock/clock.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/key_event_monitors.h"
#include "platform/desktop/workspace.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/files/file_system.h"
#include "settings/config_folder.h"
#include "settings/config_json.h"
#include "settings/log_line.h"
#include "settings/setting_values.h"
#include "settings/ui_strings.h"
#include "settings/ui_strings/preferred_languages.h"
#include "settings/utterance_metric.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qor {

namespace {

/// A preview that shows nothing, until the application wires the overlay.
class SilentPreview final : public PreviewSink {
public:
    void setEnabled(bool) override {}
    void setDisplay(const PreviewDisplayConfig&) override {}
    void showSample(const std::string&, const std::optional<PreviewWindowRect>&) override {}
    void begin(int, const std::string&, const std::optional<std::string>&) override {}
    void notePreroll(double) override {}
    void feed(std::span<const float>) override {}
    void endAudio() override {}
    void finish() override {}
    void pushHypothesis(const std::string&, const std::string&) override {}
};

// Works on the value before it becomes the const member `services`, since nothing can be filled in
// afterwards. Only empty seams are replaced, so whatever a harness supplied stays.
Coordinator::Services withDefaults(Coordinator::Services services) {
    if (!services.captureSpeechStartSnapshot) {
        services.captureSpeechStartSnapshot = [](std::uint64_t seq, const std::string& bundleID) {
            NavActions::captureSpeechStartSnapshot(seq, bundleID);
        };
    }
    if (!services.startRouteCapture) {
        services.startRouteCapture = []() -> std::shared_ptr<JournalRouteCapture> { return RouteCaptureJob::start(); };
    }
    if (!services.dispatcher.actions) services.dispatcher.actions = SystemCommandActions::create();
    return services;
}

}  // namespace

/// No settings file at all (a link or anything else in its place is a file someone put there),
/// in a folder that is ours to write.
bool noSettingsFileYet() {
    // `symlink_status` does not follow a link, so a link whose target is gone still counts as a
    // file in place.
    const std::filesystem::path url = Settings::settingsURL();
    std::error_code error;
    const auto status = std::filesystem::symlink_status(url, error);
    // A lookup that fails for another reason, such as a denied permission, is not `not_found`
    // either, so it is not taken for a first start and no defaults are saved over that file.
    if (status.type() != std::filesystem::file_type::not_found) return false;
    return ConfigFolder::holds(url);
}

/// A settings file that holds no call words (written by hand, or by a writer that left them
/// out) gets those of the interface language, not the record's Korean defaults.
static void takeInterfaceCallWords(Settings& settings) {
    // Without call words for the interface language the record stays as loaded. The change is made
    // in memory only; nothing here writes the file.
    const auto words = FirstStartDefaults::callWords(UIStrings::uiLanguage());
    if (!words) return;
    const auto bytes = platform::FileSystem::readOwnFile(Settings::settingsURL());
    if (!bytes) return;
    const Settings defaults;
    // The loaded record cannot tell a member that is missing from one written with the default
    // value, so the file's own text is asked. The second test keeps a word that differs from the
    // default.
    if (!ConfigJSON::memberText(*bytes, "callWord") && settings.callWord == defaults.callWord) {
        settings.callWord = std::string(words->start);
    }
    if (!ConfigJSON::memberText(*bytes, "callStopWord") && settings.callStopWord == defaults.callStopWord) {
        settings.callStopWord = std::string(words->stop);
    }
}

std::shared_ptr<Coordinator> Coordinator::create(std::optional<std::string> modelOverride, Services services) {
    // Asked before the save below, which puts a settings file in place.
    const bool firstStart = services.applyFirstStartDefaults && noSettingsFileYet();
    Settings onDisk = Settings::load();  // logs an undecodable file itself
    if (firstStart) {
        const bool onDevice = platform::AsrRuntimes::whisper()->hasInference() ||
                              platform::AsrRuntimes::qwen3()->hasInference();
        // Whisper wins when both recognisers can run; `none` means this build can run neither.
        const auto recogniser = platform::AsrRuntimes::whisper()->hasInference()  ? FirstStartDefaults::OnDeviceRecogniser::whisper
                                : platform::AsrRuntimes::qwen3()->hasInference() ? FirstStartDefaults::OnDeviceRecogniser::qwen3
                                                                                 : FirstStartDefaults::OnDeviceRecogniser::none;
        FirstStartDefaults::apply(onDisk, PreferredLanguages::current(), recogniser);
        logLine(fmt::format("첫 실행: 인식 언어 {}(시스템 언어), 엔진 {}{}", onDisk.language, onDisk.engineType,
                            onDevice ? "" : "(이 빌드에는 온디바이스 인식기 없음)"));
    } else if (services.applyFirstStartDefaults) {
        takeInterfaceCallWords(onDisk);
    }
    // The constructor is private, which rules out `std::make_shared`.
    std::shared_ptr<Coordinator> coordinator(
        new Coordinator(std::move(modelOverride), std::move(services), std::move(onDisk)));
    coordinator->firstStart = firstStart;
    // Saved at once, so the next start finds them and says nothing of a first start again.
    if (firstStart) coordinator->settingsStore.save(*coordinator->settingsNow());
    // Has to wait until the shared pointer owns the object: inside the constructor
    // `weak_from_this` would be empty, and each handler would find no coordinator for good.
    coordinator->wireComponents();
    return coordinator;
}

// Members are built in the order the class declares them, and later ones read earlier ones:
// `engineHost` takes its factories from the member `services`, as `givenServices` has been moved
// from by then, and `takeCutter` needs `settingsStore`. The first-pass minimum is nullopt when its
// setting is zero or less; otherwise 8000 samples are added to it, half a second at 16 kHz, so 1 s
// of speech would give 16000 + 8000 = 24000.
Coordinator::Coordinator(std::optional<std::string> override, Services givenServices, Settings onDisk)
    : services(withDefaults(std::move(givenServices))),
      settingsStore(onDisk, std::move(override)),
      engineHost(EngineHost::create(services.makeEngine, services.observeDidWake)),
      typer(TextTyper::create()),
      audioControl(platform::DispatchQueue::serial("com.velmora.qor.audio-control")),
      takeCutter(settingsStore),
      streamQueue(platform::DispatchQueue::serial("com.velmora.qor.stream")),
      streamMinPassSamples(static_cast<int>(streamConfig.minPassSeconds * kSampleRate)),
      streamFirstPassMinSamples(streamConfig.firstPassMinSpeechSeconds <= 0
                                    ? std::nullopt
                                    : std::optional<int>(static_cast<int>(streamConfig.firstPassMinSpeechSeconds *
                                                                          kSampleRate) +
                                                         8000)) {
    GhostRing::Config ringConfig;
    ringConfig.url = services.ghostRingURL ? *services.ghostRingURL : GhostRing::defaultURL();
    ghostRing = std::make_unique<GhostRing>(ringConfig);

    // The shared pointer keeps this snapshot alive for as long as `record` refers into it.
    const std::shared_ptr<const Settings> published = settingsStore.now();
    const Settings& record = *published;

    dispatcher = CommandDispatcher::create(typer, record, services.dispatcher);
    lastTake = dispatcher->lastTake();
    // An engine name this build does not know falls back to Whisper instead of failing the start.
    const EngineType type = engineTypeFromRawValue(record.engineType).value_or(EngineType::whisper);
    engineHost->install(engineHost->make(type, record, nullptr));
    livePreview = services.makePreview ? services.makePreview(record.livePreview, record.previewDisplay()) : nullptr;
    // From here on `livePreview` is never null, which lets `emit` call it unchecked, also when a
    // supplied factory returned nothing.
    if (!livePreview) livePreview = std::make_shared<SilentPreview>();
    SoundOutput::setDevice(record.outputDeviceUID);
}

// No weak pointer to this object locks any more at this point, so a monitor event that still
// arrives is dropped by its handler. The null tests below cover a coordinator that was never
// wired.
Coordinator::~Coordinator() {
    stop();
    // The monitor service may have been replaced (tests install their own): an id is only
    // handed back to the service that gave it.
    if (keyMonitors && keyMonitors == &platform::KeyEventMonitors::current()) keyMonitors->removeMonitor(userKeyMonitor);
    if (activationDesktop && activationDesktop == &platform::Desktop::current()) {
        activationDesktop->workspace().removeActivationObserver(activationObserver);
    }
}

// Runs once, from `create`. The handlers hold the coordinator weakly because it owns the
// dispatcher and the typer: a strong pointer stored in them would form a cycle, and neither side
// would be freed.
void Coordinator::wireComponents() {
    const std::weak_ptr<Coordinator> weak = weak_from_this();
    dispatcher->isPipelineIdle = [weak] {
        auto self = weak.lock();
        return self ? self->isPipelineIdle() : true;
    };
    typer->onAccessibilityStatus = [weak](bool trusted) {
        if (auto self = weak.lock()) self->emitWarning(MicWarning::accessibility, !trusted);
    };
    // The user's own keys and clicks: a take may take back its text only while nothing else
    // reached its field. A click moves the caret and a middle click pastes, as keys would.
    // Repeats of a held key and the push-to-talk key itself are no typing.
    keyMonitors = &platform::KeyEventMonitors::current();
    // Clicks are noted before the hotkey is looked at. The push-to-talk key is skipped only in
    // button mode and only when it is an ordinary key; in the other trigger modes the same key
    // counts as typing.
    userKeyMonitor = keyMonitors->addGlobalMonitor(
        platform::KeyEventMask::keyDown | platform::KeyEventMask::mouseDown,
        [weak](const platform::MonitoredKeyEvent& event) {
            auto self = weak.lock();
            if (!self || event.isARepeat) return;
            if (platform::isMouseDown(event.kind)) {
                self->lastTake->noteFieldActivity(platform::uptime());
                return;
            }
            const PTTHotkey hotkey = self->pttHotkey();
            if (self->inputTriggerMode() == InputTrigger::button && !hotkey.isModifierOnly &&
                hotkey.keyCode == event.keyCode) {
                return;
            }
            self->lastTake->noteFieldActivity(platform::uptime());
        });
    activationDesktop = &platform::Desktop::current();
    const std::optional<platform::RunningApplication> front = activationDesktop->workspace().frontmostApplication();
    // The application already in front is noted with time 0, older than any take, so it does not
    // look like a switch made during one. Later activations carry the real uptime.
    lastTake->noteActivation(front ? front->bundleID : std::nullopt, 0);
    activationObserver = activationDesktop->workspace().addActivationObserver(
        [weak](const std::optional<platform::RunningApplication>& app) {
            if (auto self = weak.lock()) self->lastTake->noteActivation(app ? app->bundleID : std::nullopt, platform::uptime());
        });
    dispatcher->excludedTypingGuard = [weak] {
        auto self = weak.lock();
        return self ? self->excludedBlocksTyping() : false;
    };
    const auto record = settingsNow();
    // The saved targets go in before the change handler is attached, so loading them is not
    // reported back as a change and saved again.
    NavRegistry::shared().setTargets(record->navTargets);
    NavRegistry::shared().setOnChange([weak](const std::vector<NavTarget>& targets) {
        // Settings change on the main queue only, so the handler moves there first. The weak
        // pointer is locked inside the queued block, so waiting work does not keep the coordinator
        // alive.
        platform::DispatchQueue::main().async([weak, targets] {
            auto self = weak.lock();
            if (!self) return;
            self->updateSettings([&](Settings& s) { s.navTargets = targets; });
            logLine(fmt::format("내비 대상 갱신: {}개", targets.size()));
        });
    });
    // Dictionary and language are read for each text, so an edit applies to the next dictation
    // without wiring this again. Once the coordinator is gone the text passes unchanged.
    dispatcher->dictationPostProcess = [weak](const std::string& text) {
        auto self = weak.lock();
        if (!self) return text;
        const auto now = self->settingsNow();
        return cleanDictation(text, now->userDictionary, now->language);
    };
    dispatcher->setKakaoNavBeta(record->kakaoNavBeta);
    // Made after the dispatcher and before the final pass, as each is handed the one before it.
    // The gate's nullopt is a real answer, distinct from the fallback that lets the text through
    // when no coordinator is left.
    textHandoff = TextHandoff::create(dispatcher, &Coordinator::cleanDictation,
                                      [weak](const std::string& text, bool beganInSession) -> std::optional<std::string> {
                                          auto self = weak.lock();
                                          if (!self) return text;
                                          return self->gateDictation(text, beganInSession);
                                      });
    finalPass = FinalPass::create(FinalPass::Limits{}, finalPassLinks(), takeCutter.buffers(), dispatcher, textHandoff);
    dispatcher->onCommandFinished = [weak](const Command& command, bool acted) {
        auto self = weak.lock();
        if (!self || command.category == "dict") return;
        if (auto callback = self->onCommandResult.get()) {
            platform::DispatchQueue::main().async([callback, command, acted] { callback(command, acted); });
        }
    };

    // The queue is serial, so this warm-up ends before any pass queued later begins. It captures
    // nothing and may outlive the coordinator.
    streamQueue->async([] { CoordinatorStreaming::warmStreamThread(); });

}

// MARK: settings

Settings Coordinator::settings() const { return *settingsNow(); }

// MARK: derived values

InputTrigger Coordinator::inputTriggerMode() const { return settingsStore.inputTrigger(); }

bool Coordinator::useStreaming() const { return streamingPassesAvailable() && settingsStore.wantsStreaming(); }

// Both Qwen3 engines force prefixes whatever the streaming configuration says; for the others its
// flag decides.
bool Coordinator::prefixForcingEnabled() const {
    const auto type = engineTypeFromRawValue(settingsNow()->engineType);
    return streamConfig.prefixForcing || type == EngineType::qwen3 || type == EngineType::qwen3Fast;
}

// Any preset other than "fast" and "max", an unknown name included, gets the slowest value, 4 s.
double Coordinator::catchupAfterSec() const {
    const std::string preset = settingsNow()->speedPreset;
    if (preset == "fast") return 2.5;
    if (preset == "max") return 2.0;
    return 4.0;
}

double Coordinator::effectivePassMinInterval() const {
    const std::string preset = settingsNow()->speedPreset;
    if (preset == "fast") return 0.35;
    if (preset == "max") return 0.25;
    return streamConfig.passMinInterval;
}

// Half the silence that ends a take, at most 0.7 s, so it is always reached before the take ends:
// a wanted silence of 1.0 s gives 0.5, one of 2.0 s gives 0.7.
double Coordinator::specSilenceThreshold() const { return std::min(takeCutter.wantedSilence() * 0.5, 0.7); }

// MARK: status and callbacks

void Coordinator::emit(AppStatus status) {
    // The preview is finished at once on the calling thread, while the status callback follows
    // later on the main queue.
    if (status == AppStatus::idle) livePreview->finish();
    // The queued block holds its own copy of the callback and the value, not the coordinator, so
    // it still runs if the coordinator goes first. The other `emit…` methods work the same way.
    if (auto callback = onStatus.get()) {
        platform::DispatchQueue::main().async([callback, status] { callback(status); });
    }
}

void Coordinator::emitWarning(MicWarning warning, bool active) {
    // The end of the silence warning also asks the engine host for keep-warm; the start of the
    // warning changes nothing there.
    if (warning == MicWarning::silence && !active) engineHost->requestKeepWarm(true);
    if (auto callback = onWarning.get()) {
        platform::DispatchQueue::main().async([callback, warning, active] { callback(warning, active); });
    }
}

void Coordinator::emitEngineChanged(EngineType type) {
    if (auto callback = onEngineChanged.get()) {
        platform::DispatchQueue::main().async([callback, type] { callback(type); });
    }
}

void Coordinator::emitProgress(double fraction, const std::string& text) {
    if (auto callback = onLoadProgress.get()) {
        platform::DispatchQueue::main().async([callback, fraction, text] { callback(fraction, text); });
    }
}

void Coordinator::emitSessionState(bool active) {
    if (auto callback = onSessionState.get()) {
        platform::DispatchQueue::main().async([callback, active] { callback(active); });
    }
}

void Coordinator::emitTakeFailed(const std::string& cause) {
    if (auto callback = onTakeFailed.get()) {
        platform::DispatchQueue::main().async([callback, cause] { callback(cause); });
    }
}

void Coordinator::emitCommand(const Command& command) {
    if (auto callback = onCommand.get()) {
        platform::DispatchQueue::main().async([callback, command] { callback(command); });
    }
}

void Coordinator::emitCommandUnrecognized() {
    if (auto callback = onCommandUnrecognized.get()) {
        platform::DispatchQueue::main().async([callback] { callback(); });
    }
}

// The final of one take can finish after the user has begun the next. Going idle then would finish
// the preview the new take is using, so the signal is dropped, and the new take reports its own
// end.
void Coordinator::emitUtteranceDone() {
    if (pipeline.isTakeOpen()) {
        logLine("앞 발화의 종료 신호 생략: 새 발화 진행 중 — 미리보기·상태 표시 유지");
        return;
    }
    emit(AppStatus::idle);
}

// MARK: idle tests

bool Coordinator::isPipelineIdle() const {
    // Read once, so the microphone and typer windows are measured from the same moment.
    const double now = platform::uptime();
    if (!pipeline.isIdle()) return false;
    if (pipeline.heardLoudWithin(kMicQuietWindowSec, now)) return false;
    if (const std::shared_ptr<StreamSession> session = streamNow()) {
        // The session lock ends with this block, before the typer is asked, so it is never held
        // across a call into another component.
        StreamSession::Locked s = session->locked();
        if ((s->current && s->active) || s->passInFlight) return false;
    }
    return !typer->sentEventWithin(kTyperQuietWindowSec, now);
}

bool Coordinator::isUtteranceOpen() const { return pipeline.isTakeOpen(); }

// The fixed windows of `isPipelineIdle` remain the lower limit: with `seconds` at 0.1, a key event
// 0.5 s ago still gives false, as it lies within the typer's 0.8 s. Larger values widen both
// windows.
bool Coordinator::isQuiescent(double seconds) const {
    if (!isPipelineIdle()) return false;
    const double now = platform::uptime();
    if (pipeline.heardLoudWithin(seconds, now)) return false;
    return !typer->sentEventWithin(seconds, now);
}

// MARK: small shared helpers

bool Coordinator::excludedBlocksTyping() const {
    const std::shared_ptr<const Settings> record = settingsNow();
    // With no excluded applications the answer is known without looking up the frontmost one.
    if (record->excludedApps.empty()) return false;
    return ExcludedAppGate::isDictationBlocked(frontmost().bundleID(), record->excludedApps);
}

// The application supplied with the services wins over the shared one, so a harness can decide
// what counts as being in front.
FrontmostApp& Coordinator::frontmost() const {
    return services.dispatcher.frontmost ? *services.dispatcher.frontmost : FrontmostApp::shared();
}

int Coordinator::nextUttId() { return takeMetrics.nextId(); }

std::shared_ptr<UtteranceMetric> Coordinator::currentMetricNow() const { return takeMetrics.current(); }

std::shared_ptr<AgentGate> Coordinator::agentGateNow() const { return agentGate; }

void Coordinator::setAgentGate(std::shared_ptr<AgentGate> gate) {
    // Every reader runs after `start`: a gate changed under them would be a race.
    if (started) {
        logLine("에이전트 게이트 설정 거부: 받아쓰기 시작 후");
        return;
    }
    agentGate = std::move(gate);
}

// The order matters: the dictionary runs first, so its replacements also go through the script
// conversion and the typography check. It is static and reads only its arguments, so `textHandoff`
// can hold it without holding the coordinator.
std::string Coordinator::cleanDictation(const std::string& text, const UserDictionary::Map& dictionary,
                                        const std::string& language) {
    const std::string replaced = UserDictionary::apply(text, dictionary);
    return TypographyGuard::sanitize(ChineseScript::forOutput(replaced, language), language);
}

// All three fields come from one snapshot, so a hotkey changed meanwhile cannot give the new key
// code with the old modifiers.
PTTHotkey Coordinator::pttHotkey() const {
    const auto record = settingsNow();
    PTTHotkey hotkey;
    hotkey.keyCode = SettingValues::pttKeyCode(record->pttKeyCode);
    hotkey.modifiers = record->pttModifiers;
    hotkey.isModifierOnly = record->pttModifierOnly;
    return hotkey;
}

}  // namespace qor
