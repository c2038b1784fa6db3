// A take's hand-over to the final pass, the pass's links back and the text it hands on, the
// call-word gate, spoken dictionary entries and the sentence-end judgement.
#include "dictation/coordinator.h"

#include "dictation/core/text_handoff.h"
#include "dictation/engines/polish_engine.h"
#include "dictation/engines/polish_preset.h"
#include "dictation/phrase_match.h"
#include "dictation/take_buffer_pool.h"
#include "platform/clock/clock.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/text/text.h"
#include "settings/journal_context.h"
#include "settings/log_line.h"
#include "settings/utterance_metric.h"

#include <fmt/format.h>

#include <utility>

namespace qor {

// MARK: in-flight count

void Coordinator::beginTranscription() { pipeline.beginTranscription(); }

void Coordinator::endTranscription() { pipeline.endTranscription(); }

// MARK: the batch final pass

void Coordinator::finalize(std::vector<float> audio, std::optional<SpecBatchHandOver> spec) {
    if (!finalPass->hearsSpeech(audio)) {
        takeCutter.buffers()->giveBack(std::move(audio));
        journalSkipped("skipped");
        emitUtteranceDone();
        return;
    }
    emit(AppStatus::processing);

    FinalPass::Take take;
    const auto record = settingsNow();
    take.audio = std::move(audio);
    take.spec = std::move(spec);
    take.language = record->language;
    take.beganInSession = takeBeganInSession;
    take.questionTail = takeQuestionTail;
    take.autoEnterOff = record->autoEnterDelay < 0;
    take.archiveAllowed = record->voiceArchiveEnabled;
    take.metric = currentMetricNow();
    if (take.metric) take.metric->journal->setAllowed(take.archiveAllowed);
    beginTranscription();
    finalPass->run(std::move(take));
}

FinalPass::Links Coordinator::finalPassLinks() {
    const std::weak_ptr<Coordinator> weak = weak_from_this();
    FinalPass::Links links;
    links.engine = [weak]() -> std::shared_ptr<STTEngine> {
        auto self = weak.lock();
        return self ? self->engine() : nullptr;
    };
    links.onEnded = [weak] {
        if (auto self = weak.lock()) {
            self->emitUtteranceDone();
            self->endTranscription();
        }
    };
    links.onTakeFailed = [weak](const std::string& cause) {
        if (auto self = weak.lock()) self->emitTakeFailed(cause);
    };
    links.remember = [weak](const std::string& entry) {
        if (auto self = weak.lock()) self->recentHistory.insert(entry);
    };
    links.archive = [weak](const std::vector<float>& samples, const std::string& text, const std::string& kind,
                           bool allowed, const std::shared_ptr<UtteranceMetric>& metric) {
        if (auto self = weak.lock()) self->archiveVoice(samples, text, kind, allowed, metric);
    };
    links.agentTakes = [weak](const std::string& text, int questionTail) {
        auto self = weak.lock();
        if (!self) return false;
        auto gate = self->agentGateNow();
        return gate && gate->consumeFinal(text, questionTail);
    };
    links.handoffTake = [weak](const std::string& text, const std::string& language, bool beganInSession) {
        auto self = weak.lock();
        if (!self) return HandoffTake{text, language, {}, beganInSession, std::nullopt, ""};
        return self->handoffTake(text, language, beganInSession);
    };
    links.onCommand = [weak](const Command& command) {
        auto self = weak.lock();
        if (self && !self->handleVoiceDictAdd(command)) self->emitCommand(command);
    };
    links.onCommandUnrecognized = [weak] {
        if (auto self = weak.lock()) self->emitCommandUnrecognized();
    };
    links.judge = [weak](const std::string& text) {
        auto self = weak.lock();
        return self ? self->judgeSentence(text) : SentenceCompleteness::Judgement::unknown;
    };
    return links;
}

HandoffTake Coordinator::handoffTake(const std::string& text, const std::string& language, bool beganInSession) const {
    const auto record = settingsNow();
    HandoffTake take;
    take.text = text;
    take.language = language;
    take.dictionary = record->userDictionary;
    take.beganInSession = beganInSession;
    if (record->polishEnabled && !useStreaming()) {
        PolishEngine polish;
        polish.baseURL = record->polishBaseURL;
        polish.model = record->polishModel;
        polish.preset = polishPresetFromRawValue(record->polishPreset).value_or(PolishPreset::grammar);
        polish.customPrompt = record->polishCustomPrompt;
        polish.timeout = 10.0;
        polish.cloudBaseURL = record->cloudBaseURL;
        take.polish = std::move(polish);
        take.polishPreset = record->polishPreset;
    }
    return take;
}

// MARK: the call-word gate (the hand-off's queue)

std::optional<std::string> Coordinator::gateDictation(const std::string& text, bool beganInSession) {
    if (excludedBlocksTyping()) {
        logLine("제외 앱 최전면 — 받아쓰기 타이핑 차단(배치)");
        return std::nullopt;
    }
    if (isShortDuplicateGhost(text)) {
        recentHistory.insert("⚠️ " + text);
        logLine("짧은 동일 문구 반복 — 유령 입력 루프 차단(배치): \"" + text + "\"");
        return std::nullopt;
    }
    if (inputTriggerMode() != InputTrigger::callword) return text;

    const auto record = settingsNow();
    const double now = platform::uptime();
    InputGate& inputGate = takeCutter.gate();
    if (inputGate.sessionActive()) {
        if (PhraseMatch::stripLeadingPhrase(text, record->callStopWord)) {
            inputGate.deactivateSession();
            logLine("호출어 세션 종료(종료어)");
            emitSessionState(false);
            return std::nullopt;
        }
        inputGate.noteActivity(now);
        return text;
    }
    const std::optional<std::string> rest = PhraseMatch::stripLeadingPhrase(text, record->callWord);
    if (!rest) {
        // The session ended while this take's final was on its way: the user spoke inside it.
        if (!beganInSession || PhraseMatch::stripLeadingPhrase(text, record->callStopWord)) return std::nullopt;
        logLine("호출어 세션 중 시작된 발화 — 세션 종료 후 도착, 입력");
        return text;
    }
    inputGate.activateSession(now);
    logLine("호출어 세션 시작");
    emitSessionState(true);
    if (rest->empty()) return std::nullopt;
    return rest;
}

// MARK: spoken dictionary entries

namespace {

std::string_view checkName(UserDictionary::VoiceEntryCheck check) {
    switch (check) {
        case UserDictionary::VoiceEntryCheck::ok: return "ok";
        case UserDictionary::VoiceEntryCheck::tooShort: return "tooShort";
        case UserDictionary::VoiceEntryCheck::tooLong: return "tooLong";
        case UserDictionary::VoiceEntryCheck::emptyTo: return "emptyTo";
    }
    return "ok";
}

}  // namespace

bool Coordinator::handleVoiceDictAdd(const Command& command) {
    if (command.category != "dict" || command.action != "add") return false;
    const std::string source = platform::Text::trim(command.argument.value_or(""));
    const std::string replacement = platform::Text::trim(command.replaceTo.value_or(""));
    const std::weak_ptr<Coordinator> weak = weak_from_this();
    platform::DispatchQueue::main().async([weak, source, replacement] {
        auto self = weak.lock();
        if (!self) return;
        const auto check = UserDictionary::validateVoiceEntry(source, replacement);
        if (check != UserDictionary::VoiceEntryCheck::ok) {
            logLine(fmt::format("음성 치환 등록 거부({}): from={} to={}", checkName(check), source, replacement));
        } else {
            UserDictionary::Map dictionary = self->settingsNow()->userDictionary;
            dictionary[source] = replacement;
            self->setUserDictionary(std::move(dictionary));
            logLine("음성 치환 등록: " + source + " → " + replacement);
        }
        if (auto callback = self->onDictAddFeedback.get()) callback(check, source, replacement);
    });
    return true;
}

// MARK: sentence judgement

SentenceCompleteness::Judgement Coordinator::judgeSentence(const std::string& text) {
    return sentenceJudge.judge(text, settingsNow()->language);
}

}  // namespace qor
