// The setters: each stores its value in the settings record, saves the file at once, tells the
// component concerned and writes one log line. All run on the main queue.
#include "dictation/coordinator.h"

#include "audio/audio_capture.h"
#include "audio/sound_output.h"
#include "dictation/cloud_url_policy.h"
#include "dictation/core/engine_host.h"
#include "dictation/engines/language_models.h"
#include "dictation/engines/polish_preset.h"
#include "dictation/sensitivity.h"
#include "output/installed_apps.h"
#include "output/nav_registry.h"
#include "output/vocabulary.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/text/text.h"
#include "settings/log_line.h"
#include "settings/setting_values.h"
#include "settings/ui_strings.h"

#include <fmt/format.h>

#include <cmath>

namespace qor {

namespace {

const char* onOff(bool on) { return on ? "켬" : "끔"; }
const char* onOffState(bool on) { return on ? "켜짐" : "꺼짐"; }
// No device identifier means the system's default device, and the log says so.
std::string deviceText(const std::optional<std::string>& uid) { return uid.value_or("시스템 기본"); }
std::string number(double value) { return CommandDispatcher::formatDelay(value); }

/// The canonical form of a base URL the policy accepts; nullopt when it refuses it (the reason
/// is logged, never the text, which may hold a pasted key).
std::optional<std::string> acceptedBaseURL(const std::string& raw, std::string_view area) {
    // An address has to pass both steps: the check and then the rewriting to its canonical form.
    // If either gives nothing, the caller receives nullopt and keeps the address it had.
    const CloudURLValidation validation = CloudURLPolicy::validate(raw);
    std::optional<std::string> normalized = validation.ok ? CloudURLPolicy::normalize(raw) : std::nullopt;
    if (!normalized) {
        logLine(fmt::format("{} 주소 거부({}) — 이전 주소 유지", area, validation.reason.value_or("형식 오류")));
    }
    return normalized;
}

}  // namespace

// Saves the language, updates the command parser and starts loading an engine for it. The load
// finishes later, in languageLoadFinished, so the new engine is not ready when this returns.
void Coordinator::setLanguage(const std::string& language) {
    // Choosing the current language again must stop here, or it would cost a full engine reload.
    if (language == settingsNow()->language) return;
    const EngineType type = savedEngineType();
    const LanguageModel rec = LanguageModels::recommended(language);
    updateSettings([&](Settings& s) {
        s.language = language;
        // A model override wins over the recommendation: the language still changes, but the saved
        // model and its repository stay as they are.
        if (!settingsStore.modelOverride()) {
            s.whisperModel = rec.model;
            s.whisperModelRepo = rec.repo;
        }
    });
    dispatcher->updateLanguage(language);
    std::string line = "언어 변경: " + language + " — 파서 리로드 + 엔진 재로드";
    if (!settingsStore.modelOverride() && rec.isSpecialized) line += " (추천 특화 모델: " + rec.repo.value_or("?") + "/" + rec.model + ")";
    logLine(line);

    // The number marks this load. It travels with the language and engine type to
    // languageLoadFinished, which can then tell this load from another.
    const int generation = engineHost->beginLoad();
    emit(AppStatus::loading);
    // The settings are read again here, after the update above, so the engine is made with the new
    // language and model.
    auto loading = engineHost->make(type, *settingsNow(), makeProgressHandler());
    const std::weak_ptr<Coordinator> weak = weak_from_this();
    // The callback holds `loading`, which keeps the new engine alive until its load has answered.
    // The coordinator is held weakly and may be gone by then.
    loading->load(platform::DispatchQueue::main(),
                  [weak, generation, language, type, loading](std::optional<EngineError> failure) {
                      if (auto self = weak.lock()) {
                          self->languageLoadFinished(generation, language, type, loading, std::move(failure));
                      }
                  });
}

void Coordinator::setVocabulary(std::vector<std::string> words) {
    const std::size_t count = words.size();
    // The list is copied into the record, not moved, because the prompt below is still built from
    // `words`.
    updateSettings([&](Settings& s) { s.vocabulary = words; });
    const EngineType type = savedEngineType();
    auto current = engine();
    // The saved engine type decides, not the running engine, which may be absent. The list is
    // stored either way, so it is not lost under an engine that cannot use it.
    if (takesVocabContext(type)) {
        if (current) current->setVocabPrompt(Vocabulary::promptText(words));
        // More than 30 words adds a remark to the log and nothing else: 30 gives none, 31 does,
        // and the whole list is kept in both cases.
        logLine(fmt::format("단어장 갱신: {}개 단어{}", count, count > 30 ? " (권고 초과)" : ""));
        return;
    }
    // Clears the prompt instead of leaving it alone, so no earlier word list stays in an engine
    // that should have none.
    if (current) current->setVocabPrompt(std::nullopt);
    logLine(fmt::format("단어장 갱신: {}개 단어 — {}은(는) 컨텍스트 미지원, 주입 생략", count, displayName(type)));
}

void Coordinator::setVadSilence(double seconds) {
    // The detector belongs to the audio queue: it takes the new silence with its next block.
    takeCutter.setSilence(seconds);
    updateSettings([&](Settings& s) { s.vadSilence = seconds; });
    logLine("응답 속도 변경: " + number(seconds) + "초");
}

// Returns the word as stored, without surrounding blanks, so the caller can show what took effect.
// nullopt means the word was refused and the old one still holds.
std::optional<std::string> Coordinator::setWakeWord(const std::string& word) {
    const std::string trimmed = platform::Text::trim(word);
    // Tested after trimming, so blanks alone are refused too, before the dispatcher or the
    // settings are touched.
    if (trimmed.empty()) {
        logLine("웨이크워드 변경 거부: 빈 값");
        return std::nullopt;
    }
    dispatcher->updateWakeWord(trimmed);
    updateSettings([&](Settings& s) { s.wakeWord = trimmed; });
    logLine("명령어 단어(웨이크워드) 변경: " + trimmed);
    return trimmed;
}

// The sign carries meaning: finalize treats a value below 0 as auto-enter off, while 0 still
// counts as on.
void Coordinator::setAutoEnterDelay(double seconds) {
    dispatcher->updateAutoEnterDelay(seconds);
    updateSettings([&](Settings& s) { s.autoEnterDelay = seconds; });
    logLine("자동 엔터 변경: " + number(seconds));
}

void Coordinator::setAutoEnterForApp(const std::string& bundleID, bool on) {
    std::map<std::string, bool> map = settingsNow()->autoEnterPerApp;
    // Turning an application off stores false for it and does not erase it, so "off" stays
    // distinct from "never set".
    map[bundleID] = on;
    // The dispatcher takes the whole map, not the single change, so it holds the same entries as
    // the settings.
    dispatcher->updateAutoEnterPerApp(map);
    updateSettings([&](Settings& s) { s.autoEnterPerApp = map; });
    logLine("앱별 자동 엔터 변경: " + bundleID + " → " + onOff(on));
}

void Coordinator::setUserDictionary(UserDictionary::Map map) {
    // Counted before the map is moved into the record, since it cannot be relied on afterwards.
    const std::size_t count = map.size();
    // No component is told. The batch pass reads the dictionary from the settings at each
    // hand-off, so the change applies from the next one.
    updateSettings([&](Settings& s) { s.userDictionary = std::move(map); });
    logLine(fmt::format("사용자 사전 갱신: {}개 항목", count));
}

void Coordinator::setExcludedApps(std::vector<std::string> bundleIDs) {
    // Copied, not moved, because the log line below still reads the size of the list.
    updateSettings([&](Settings& s) { s.excludedApps = bundleIDs; });
    logLine(fmt::format("제외 앱 갱신: {}개", bundleIDs.size()));
}

void Coordinator::setInputDevice(std::optional<std::string> uid) {
    updateSettings([&](Settings& s) { s.inputDeviceUID = uid; });
    logLine("입력 장치 전환 요청: " + deviceText(uid));
    // Noted before the capture is told, so the change is already on record when the switch begins.
    noteDeviceChange();
    // There may be no capture at this moment. The choice is in the settings by now, so nothing is
    // lost.
    if (auto capture = captureNow()) capture->setDevice(uid);
}

void Coordinator::setFallbackInputDevice(std::optional<std::string> uid) {
    updateSettings([&](Settings& s) { s.inputDeviceFallbackUID = uid; });
    if (auto capture = captureNow()) capture->setFallbackDevice(uid);
    logLine("2순위 입력 장치: " + deviceText(uid));
}

void Coordinator::setOutputDevice(std::optional<std::string> uid) {
    updateSettings([&](Settings& s) { s.outputDeviceUID = uid; });
    // A static call: the sound output is shared by the process and is not owned by the
    // coordinator.
    SoundOutput::setDevice(uid);
    logLine("출력 장치(효과음) 전환: " + deviceText(uid));
}

void Coordinator::setPTTHotkey(const PTTHotkey& hotkey) {
    // The three fields describe one key together, so they change in a single update. Separate
    // updates could save a new key code with the old modifiers.
    updateSettings([&](Settings& s) {
        s.pttKeyCode = hotkey.keyCode;
        s.pttModifiers = hotkey.modifiers;
        s.pttModifierOnly = hotkey.isModifierOnly;
    });
    logLine("PTT 키 설정: " + hotkey.displayString());
    // The listener is given the key as read back from the coordinator, not the argument, so it
    // sees what is in force.
    if (onPTTHotkeyChanged) onPTTHotkeyChanged(pttHotkey());
}

void Coordinator::setKakaoNavBeta(bool on) {
    updateSettings([&](Settings& s) { s.kakaoNavBeta = on; });
    dispatcher->setKakaoNavBeta(on);
    logLine(std::string("카톡 이동(β) 설정: ") + onOffState(on));
}

void Coordinator::setVoiceArchive(bool on) {
    // A batch pass copies this setting when it starts, so a take already being transcribed keeps
    // the old choice and the next one follows the new.
    updateSettings([&](Settings& s) { s.voiceArchiveEnabled = on; });
    logLine(std::string("음성 로컬 아카이브 ") + onOff(on) + " (전송 없음, ~/Documents/벨모라녹음)");
}

void Coordinator::setLivePreview(bool on) {
    updateSettings([&](Settings& s) { s.livePreview = on; });
    // The running preview is switched as well as the record, so the change shows without a
    // restart.
    livePreview->setEnabled(on);
    logLine(std::string("실시간 미리보기 ") + onOff(on));
}

// A partial update: each argument left empty keeps its saved value. Passing a font size alone
// changes the size and leaves the position, screen, contrast and opacity as they were.
void Coordinator::setPreviewDisplay(std::optional<PreviewPosition> position, std::optional<PreviewScreenChoice> screen,
                                    std::optional<PreviewFontSize> fontSize,
                                    std::optional<PreviewTextContrastMode> textContrast,
                                    std::optional<PreviewOpacity> opacity) {
    updateSettings([&](Settings& s) {
        if (position) s.previewPosition = *position;
        if (screen) s.previewScreen = *screen;
        if (fontSize) s.previewFontSize = *fontSize;
        if (textContrast) s.previewTextContrast = *textContrast;
        if (opacity) s.previewOpacity = *opacity;
    });
    // Read back after the update because the preview needs all five values, including those this
    // call did not change.
    const auto record = settingsNow();
    livePreview->setDisplay(record->previewDisplay());
    logLine(fmt::format("미리보기 표시: 위치 {} · 모니터 {} · 글자 {} · 대비 {} · 농도 {}",
                        PreviewPositions::rawValue(record->previewPosition), record->previewScreen.encoded(),
                        PreviewFontSizes::rawValue(record->previewFontSize),
                        PreviewTextContrastModes::rawValue(record->previewTextContrast),
                        PreviewOpacities::rawValue(record->previewOpacity)));
}

void Coordinator::showPreviewSample(std::optional<PreviewWindowRect> window) {
    livePreview->showSample(UIStrings::t(LKey::previewSample), window);
}

void Coordinator::setSpeedPreset(const std::string& key) {
    // Stored before the log line is built, so the interval and catch-up time printed there are
    // those of the new preset.
    updateSettings([&](Settings& s) { s.speedPreset = key; });
    logLine(fmt::format("반응 속도 프리셋: {} (패스 간격 {:.1f}s, 캐치업 {:.1f}s)", key, effectivePassMinInterval(),
                        catchupAfterSec()));
}

void Coordinator::saveNavTarget(std::optional<std::string> originalName, NavTarget target) {
    // The registry's change callback stores the list in the settings and saves it.
    if (originalName && InstalledApps::normalize(*originalName) != InstalledApps::normalize(target.name)) {
        // Reached on a real change of name, where upsert alone would leave the old entry beside
        // the new one. Names that are equal once normalized count as the same target, so nothing
        // is removed for them.
        NavRegistry::shared().remove(*originalName);
    }
    // Moved last, since the comparison above still reads the target's name.
    NavRegistry::shared().upsert(std::move(target));
}

void Coordinator::setInputTrigger(InputTrigger trigger) {
    updateSettings([&](Settings& s) { s.inputTrigger = std::string(InputTriggers::rawValue(trigger)); });
    InputGate& inputGate = takeCutter.gate();
    // Push-to-talk state from the old trigger must not carry over into the new one.
    inputGate.resetPTT();
    // A call-word session must not outlive a change of trigger. Listeners hear of it when one was
    // open, so a change without a session sends no false "ended" notice.
    if (inputGate.sessionActive()) {
        inputGate.deactivateSession();
        emitSessionState(false);
    }
    logLine("입력 트리거 변경: " + InputTriggers::displayName(trigger));
}

void Coordinator::setCallwordConfig(const std::string& callWord, const std::string& stopWord, double silenceTimeout) {
    const std::string start = platform::Text::trim(callWord);
    const std::string stop = platform::Text::trim(stopWord);
    // A time-out that is not a number (or infinite) would never close a session the way the
    // user sees it logged; it becomes the shortest allowed one.
    const double timeout = std::isfinite(silenceTimeout) ? std::max(silenceTimeout, 3.0) : 3.0;
    // The time-out saved here is at least 3 seconds: 1.5 becomes 3, 10 stays 10, and a value that
    // is not a number becomes 3.
    updateSettings([&](Settings& s) {
        // An empty word keeps the saved one. Storing it would leave the gate without a phrase to
        // look for.
        if (!start.empty()) s.callWord = start;
        if (!stop.empty()) s.callStopWord = stop;
        s.callSilenceTimeout = timeout;
    });
    // Read back so that the log shows the words in force, including one that was kept because its
    // field was empty.
    const auto record = settingsNow();
    // The cast drops the fraction in the log alone: 4.7 is saved as 4.7 and printed as 4.
    logLine(fmt::format("호출어 설정: 시작={} 종료={} 침묵={}s", record->callWord, record->callStopWord,
                        static_cast<long long>(record->callSilenceTimeout)));
}

void Coordinator::setRealtimeTyping(bool on) {
    updateSettings([&](Settings& s) { s.realtimeTyping = on; });
    logLine(std::string("입력 방식 변경: ") + (on ? "실시간 입력(스트리밍)" : "한 번에 입력(배치)"));
}

void Coordinator::enableCloudEngine() {
    // Both fields change in one update, and before the switch, so the cloud engine is not started
    // while the settings still ask for real-time typing.
    updateSettings([](Settings& s) {
        s.cloudEngineEnabled = true;
        s.realtimeTyping = false;
    });
    logLine("클라우드 엔진 활성화 요청 (실시간 자동 꺼짐)");
    switchEngine(EngineType::cloud);
}

void Coordinator::disableCloudEngine() {
    // Real-time typing is not turned back on here. It was switched off together with enabling the
    // cloud engine, and the user has to choose it again.
    updateSettings([](Settings& s) { s.cloudEngineEnabled = false; });
    logLine("클라우드 엔진 비활성화 → 로컬 기본 복귀");
    switchEngine(EngineType::whisper);
}

// The two values are handled separately: a refused address keeps the old one, but the model name
// is saved all the same.
void Coordinator::setCloudConfig(const std::string& baseURL, const std::string& model) {
    const std::optional<std::string> url = acceptedBaseURL(baseURL, "클라우드 설정:");
    const std::string trimmedModel = platform::Text::trim(model);
    updateSettings([&](Settings& s) {
        if (url) s.cloudBaseURL = *url;
        // An empty model name is stored as empty, unlike in setPolishConfig, where it brings back
        // the default.
        s.cloudModel = trimmedModel;
    });
    const auto record = settingsNow();
    logLine("클라우드 설정 저장: " + record->cloudBaseURL + " (model=" + record->cloudModel + ")");
}

void Coordinator::setPolishConfig(bool enabled, const std::string& preset, const std::string& customPrompt,
                                  const std::string& model, const std::string& baseURL) {
    // A fresh record, used as the source of the default server and model for fields the user has
    // emptied.
    const Settings defaults;
    // Passing the name through the enum means that what is saved is a preset the code knows; an
    // unknown name is saved as grammar.
    const std::string presetRaw =
        std::string(rawValue(polishPresetFromRawValue(preset).value_or(PolishPreset::grammar)));
    const std::string trimmedModel = platform::Text::trim(model);
    const std::string trimmedURL = platform::Text::trim(baseURL);
    // An emptied field restores the default server; any other refused text keeps the old one.
    const std::optional<std::string> url =
        trimmedURL.empty() ? std::optional<std::string>(defaults.polishBaseURL) : acceptedBaseURL(baseURL, "AI 다듬기 설정:");
    updateSettings([&](Settings& s) {
        s.polishEnabled = enabled;
        s.polishPreset = presetRaw;
        s.polishCustomPrompt = platform::Text::trim(customPrompt);
        // An emptied model field goes back to the default model, so the polish step is not left
        // without one.
        s.polishModel = trimmedModel.empty() ? defaults.polishModel : trimmedModel;
        if (url) s.polishBaseURL = *url;
    });
    // Logged from the saved record, so a refused address does not appear here; the line shows the
    // one still in use.
    const auto record = settingsNow();
    logLine(std::string("AI 다듬기 설정 저장: ") + onOffState(enabled) + ", preset=" + record->polishPreset +
            ", model=" + record->polishModel + ", url=" + record->polishBaseURL);
}

void Coordinator::setLaunchAtLogin(bool on) {
    updateSettings([&](Settings& s) { s.launchAtLogin = on; });
    logLine(std::string("로그인 시 자동 실행 설정: ") + onOffState(on));
}

// The face's own calls.

std::shared_ptr<DictationCore> DictationCore::create(std::optional<std::string> modelOverride,
                                                     CoordinatorServices services) {
    return Coordinator::create(std::move(modelOverride), std::move(services));
}

void Coordinator::installCallbacks(CoreCallbacks callbacks) {
    // The whole set is replaced. A callback left empty in the argument clears the one installed
    // before, so a caller has to pass all it wants to keep.
    onStatus = std::move(callbacks.onStatus);
    onEngineChanged = std::move(callbacks.onEngineChanged);
    onLoadProgress = std::move(callbacks.onLoadProgress);
    onWarning = std::move(callbacks.onWarning);
    onMicRank = std::move(callbacks.onMicRank);
    onCommand = std::move(callbacks.onCommand);
    onCommandPreview = std::move(callbacks.onCommandPreview);
    onCommandPreviewRevert = std::move(callbacks.onCommandPreviewRevert);
    onCommandUnrecognized = std::move(callbacks.onCommandUnrecognized);
    onCommandResult = std::move(callbacks.onCommandResult);
    onDictAddFeedback = std::move(callbacks.onDictAddFeedback);
    onSessionState = std::move(callbacks.onSessionState);
    onTakeFailed = std::move(callbacks.onTakeFailed);
}

void Coordinator::setHistoryOnChange(std::function<void(const std::vector<std::string>&)> onChange) {
    // Goes to the history object itself, so this listener is not touched when installCallbacks
    // replaces the others.
    recentHistory.setOnChange(std::move(onChange));
}

void Coordinator::setOnPTTHotkeyChanged(std::function<void(const PTTHotkey&)> onChanged) {
    // Kept apart from installCallbacks as well. setPTTHotkey tests it before calling, so leaving
    // it empty is allowed.
    onPTTHotkeyChanged = std::move(onChanged);
}

std::string Coordinator::sensitivityLabel(const std::string& key) const { return Sensitivity::preset(key).label(); }

}  // namespace qor
