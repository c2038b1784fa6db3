// The batch final pass and its hand-off's reply, the call-word gate, spoken dictionary entries
// and the sentence-end judgement.
#include "dictation/coordinator.h"

#include "audio/audio_trim.h"
#include "dictation/core/text_handoff.h"
#include "dictation/engines/polish_engine.h"
#include "dictation/engines/polish_preset.h"
#include "dictation/noise_filter.h"
#include "dictation/phrase_match.h"
#include "dictation/take_buffer_pool.h"
#include "platform/clock/clock.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/text/text.h"
#include "settings/journal_context.h"
#include "settings/log_line.h"
#include "settings/ui_strings.h"
#include "settings/utterance_metric.h"

#include <fmt/format.h>

#include <atomic>
#include <utility>

namespace qor {

/// One take's final pass: what it snapshotted at its start and how far it got.
/// Queue: the final pass's chain on the global queue (`ended` is the one field the watchdog
/// shares).
struct Coordinator::FinalPass {
    // The take as recorded. runFinalPass moves it back to the buffer pool once it is trimmed, so
    // later steps must read `trimmed` instead.
    std::vector<float> audio;
    // The samples that get decoded, measured and archived. It stays filled until the pass itself
    // is freed, because the archive needs it after the hand-off.
    std::vector<float> trimmed;
    // A decode started before the take ended, with the sample count it covered. Empty when there
    // was none.
    std::optional<SpecBatchHandOver> spec;
    // Fixed at the start, so a language change during the pass does not alter how its text is
    // filtered.
    std::string language;
    bool beganInSession = false;  // the take began inside a call-word session
    int questionTail = 0;         // the agent bridge's mark at the take's start, handed back with its final
    bool autoEnterOff = false;
    bool archiveAllowed = false;
    // May be null, so each use tests it first.
    std::shared_ptr<UtteranceMetric> metric;
    double finalUptime = 0;
    // Atomic because the watchdog and an engine reply can reach the end at the same moment on
    // different threads.
    std::atomic<bool> ended{false};
    std::shared_ptr<platform::DispatchWorkItem> watchdog;
};

namespace {

// A global queue is concurrent. The steps of one pass keep their order because each starts the
// next, not because the queue does it.
platform::DispatchQueue& finalPassQueue() { return platform::DispatchQueue::global(platform::QoS::userInitiated); }

// The cast comes before the division, so a fraction of a second survives: half of kSampleRate
// samples gives 0.5, not 0.
double seconds(std::size_t samples) { return static_cast<double>(samples) / Coordinator::kSampleRate; }

}  // namespace

// MARK: in-flight count

void Coordinator::beginTranscription() { pipeline.beginTranscription(); }

void Coordinator::endTranscription() { pipeline.endTranscription(); }

// MARK: the batch final pass

void Coordinator::finalize(std::vector<float> audio, std::optional<SpecBatchHandOver> spec) {
    // The length test comes first, so a take that is too short is never measured for loudness.
    // Either failure returns the buffer here, since no pass exists yet to do it.
    if (audio.size() < minSamples || rmsOf(audio) < minRMS) {
        takeBuffers->giveBack(std::move(audio));
        journalSkipped("skipped");
        // beginTranscription has not run on this path, so the in-flight count must not be lowered.
        // That is why this does not go through endFinalPass.
        emitUtteranceDone();
        return;
    }
    emit(AppStatus::processing);

    // Shared ownership, because the watchdog, the queued run and the engine's reply each need the
    // pass after this function has returned.
    auto pass = std::make_shared<FinalPass>();
    const auto record = settingsNow();
    pass->audio = std::move(audio);
    pass->spec = std::move(spec);
    pass->language = record->language;
    pass->beganInSession = takeBeganInSession;
    pass->questionTail = takeQuestionTail;
    // Any negative delay means off: -1 gives true, while 0 gives false. The flag is used for the
    // metric's label, not to press Enter.
    pass->autoEnterOff = record->autoEnterDelay < 0;
    pass->archiveAllowed = record->voiceArchiveEnabled;
    pass->metric = currentMetricNow();
    if (pass->metric) pass->metric->journal->setAllowed(pass->archiveAllowed);
    // Raised before any work is queued. From here each way out has to reach endFinalPass, which
    // holds the matching endTranscription.
    beginTranscription();

    const std::weak_ptr<Coordinator> weak = weak_from_this();
    // Stored in the pass before the run is queued, so that even a run which ends at once finds a
    // timer to cancel. The one timer covers the speculative wait, a second decode and the hand-off
    // together.
    pass->watchdog = finalPassQueue().asyncAfter(kFinalPassTimeoutSec, [weak, pass] {
        auto self = weak.lock();
        if (!self || pass->ended.load()) return;
        logLine(fmt::format("최종 전사 응답 없음({:.0f}s) — 발화 종료 처리", kFinalPassTimeoutSec));
        self->endFinalPass(pass);
    });
    finalPassQueue().async([weak, pass] {
        if (auto self = weak.lock()) self->runFinalPass(pass);
    });
}

/// Every way out of a pass: the status back to idle (unless a newer take is open) and the
/// in-flight count lowered, exactly once.
void Coordinator::endFinalPass(const std::shared_ptr<FinalPass>& pass) {
    // exchange returns the earlier value, so the first caller sees false and goes on while a later
    // one sees true and leaves. A plain load followed by a store would let two callers lower the
    // count twice.
    if (pass->ended.exchange(true)) return;
    // The watchdog's work and a speculative result's waiter both hold the pass: letting go of
    // them here breaks those cycles, which would otherwise keep every pass (and its audio) alive.
    if (auto watchdog = std::exchange(pass->watchdog, nullptr)) watchdog->cancel();
    pass->spec.reset();
    emitUtteranceDone();
    endTranscription();
}

// Trims the take, drops it if too little is left, then either waits for the speculative result or
// decodes afresh. It returns before the text is known; the reply carries the pass on.
void Coordinator::runFinalPass(const std::shared_ptr<FinalPass>& pass) {
    pass->trimmed = AudioTrim::trimTrailingSilence(pass->audio, 40, 0.3, 1.5f, 0.005f);
    // Both sizes are read before the move below, after which `audio` can no longer be measured.
    const std::size_t before = pass->audio.size();
    const std::size_t after = pass->trimmed.size();
    takeBuffers->giveBack(std::move(pass->audio));  // room for two minutes: the next take's now
    // This test also protects the unsigned subtraction: before - after cannot wrap when after is
    // the smaller.
    if (after < before) {
        logLine(fmt::format("배치 최종 전사 입력 트림: {:.2f}s → {:.2f}s (끝 침묵 {:.2f}s 제거)", seconds(before),
                            seconds(after), seconds(before - after)));
        if (pass->metric) pass->metric->setTrim(seconds(before - after));
    }
    // finalize measured the raw take, this measures what is left after the trim. A short word
    // followed by long silence passes the first test and stops here.
    if (after < minTrimmedSamples) {
        logLine(fmt::format("유효 발화 짧음({:.2f}s<0.4s) — 전사 스킵(유령 입력 방어 C)", seconds(after)));
        if (pass->metric) {
            pass->metric->journal->noteFinal("", "skipped", std::nullopt);
            // Flushed by hand, because this path leaves without calling finish or emitOnce on the
            // metric.
            pass->metric->flushJournal();
        }
        endFinalPass(pass);
        return;
    }

    if (!pass->spec || !pass->spec->task) {
        transcribeForPass(pass);
        return;
    }
    // The speculative text is valid for exactly the samples it was decoded from. If it covered
    // 48000 and the trim now leaves 52000, speech went on after it started and the text would lack
    // the end.
    if (pass->spec->trimmedCount != after) {
        logLine("추측성 최종 불일치(배치: 발화 재개/트림 이동) → 일반 전사");
        if (pass->metric) pass->metric->journal->setSpecMatched(false);
        // Its result will not be used: a run still decoding would take cores from this one.
        pass->spec->task->cancel();
        transcribeForPass(pass);
        return;
    }
    const std::weak_ptr<Coordinator> weak = weak_from_this();
    // The pass lets go of the task before it waits on it: the task holds the waiter, which holds
    // the pass, and an engine that never answers must not leave that loop behind.
    const auto task = std::move(pass->spec->task);
    // The waiter holds the coordinator weakly and the pass strongly, so a slow engine does not
    // keep the coordinator alive.
    task->whenDone(finalPassQueue(), [weak, pass](EngineResult<DetailedTranscript> result) {
        auto self = weak.lock();
        // The watchdog may have ended the take during the wait. A late result must then be
        // dropped, or its text would be typed after the take was reported done.
        if (!self || pass->ended.load()) return;
        if (auto* transcript = std::get_if<DetailedTranscript>(&result)) {
            if (pass->metric) pass->metric->journal->setSpecMatched(true);
            logLine("추측성 최종 적중(배치) — 전사 대기 없이 재사용");
            self->finishFinalPass(pass, std::move(*transcript));
            return;
        }
        if (pass->metric) pass->metric->journal->setSpecMatched(false);
        logLine("추측성 최종 전사 실패(배치) → 일반 전사");
        // A failed speculation is not a failed take: the same trimmed samples are decoded again,
        // within what remains of the watchdog's time.
        self->transcribeForPass(pass);
    });
}

// The ordinary decode, reached with no speculation, with one of the wrong length, or after one
// that failed. Its reply ends the pass on an error and otherwise hands the transcript to
// finishFinalPass.
void Coordinator::transcribeForPass(const std::shared_ptr<FinalPass>& pass) {
    auto current = engine();
    if (!current) {
        logLine("전사 실패: 엔진 없음");
        endFinalPass(pass);
        return;
    }
    const std::weak_ptr<Coordinator> weak = weak_from_this();
    current->transcribeDetailed(pass->trimmed, finalPassQueue(), [weak, pass](EngineResult<DetailedTranscript> result) {
        auto self = weak.lock();
        if (!self || pass->ended.load()) return;  // gone, or the watchdog already ended the take
        if (auto* error = std::get_if<EngineError>(&result)) {
            logLine("전사 실패: " + error->description);
            // The failure is reported before the pass ends, so it goes out ahead of the
            // utterance-done notice.
            self->emitTakeFailed(error->description);
            self->endFinalPass(pass);
            return;
        }
        self->finishFinalPass(pass, std::move(std::get<DetailedTranscript>(result)));
    });
}

// Runs the text through a row of gates: confidence, invented tail, blank, speech rate, agent,
// noise. A gate that stops the text ends the pass itself; text that gets through leaves the pass
// open until finishHandoff.
void Coordinator::finishFinalPass(const std::shared_ptr<FinalPass>& pass, DetailedTranscript transcript) {
    // Taken on entry and carried through the hand-off, so the time spent on filtering and
    // polishing is not counted as decoding time.
    const double finalUptime = platform::uptime();
    const auto& metric = pass->metric;
    std::string text = std::move(transcript.text);

    const auto& conf = transcript.confidence;
    // The confidence is optional. A transcript without it skips this gate and is judged by the
    // later ones.
    if (conf && NoiseFilter::isLowConfidence(conf->avgNoSpeechProb, conf->avgLogProb, conf->segmentCount)) {
        logLine(fmt::format("신뢰도 미달 폐기: nsp={:.2f}, alp={:.2f} (배치)", conf->avgNoSpeechProb, conf->avgLogProb));
        if (!text.empty()) recentHistory.insert("⚠️ " + text);
        archiveVoice(pass->trimmed, text, "filtered", pass->archiveAllowed, metric);
        if (metric) metric->flushJournal();
        endFinalPass(pass);
        return;
    }
    // Done before the blank test on purpose: a text that was nothing but an invented tail becomes
    // empty here and is then dropped as blank.
    if (!text.empty() && pass->language == "ko") text = NoiseFilter::stripTailHallucination(text, pass->language);
    // Blanks and line breaks alone are no text either: they must not reach a waiting agent.
    if (platform::Text::trim(text).empty()) {
        if (metric) {
            metric->finish(finalUptime, 0, 0, true, std::nullopt, "none");
            metric->emitOnce();
        }
        endFinalPass(pass);
        return;
    }
    // Measured on the trimmed audio. Counting the cut silence would make the speech look slower
    // and let invented text pass the rate test.
    const double durSec = seconds(pass->trimmed.size());
    if (NoiseFilter::exceedsSpeechRate(text, durSec)) {
        logLine(fmt::format("발화 속도 초과 폐기(배치): {:.1f}s에 {}자 — 환각 판정", durSec,
                            platform::Text::graphemeCount(text)));
        // Unlike the confidence and noise discards, this one tells the user that the take was
        // dropped.
        emitTakeFailed(UIStrings::t(LKey::takeDroppedSpeechRate));
        recentHistory.insert("⚠️ " + text);
        archiveVoice(pass->trimmed, text, "filtered", pass->archiveAllowed, metric);
        if (metric) metric->flushJournal();
        endFinalPass(pass);
        return;
    }
    // Asked before the noise filter, so a reply that the filter would discard can still reach a
    // waiting agent. A consumed text is not typed and does not enter the recent history.
    if (auto gate = agentGateNow(); gate && gate->consumeFinal(text, pass->questionTail)) {
        archiveVoice(pass->trimmed, text, "command", pass->archiveAllowed, metric);
        if (metric) {
            metric->finish(finalUptime, 0, 0, false, "agent", "none");
            metric->emitOnce();
        }
        endFinalPass(pass);
        return;
    }
    if (NoiseFilter::isNoise(text, pass->language)) {
        logLine("필터됨: " + text);
        recentHistory.insert("⚠️ " + text);
        archiveVoice(pass->trimmed, text, "filtered", pass->archiveAllowed, metric);
        if (metric) {
            metric->finish(finalUptime, 0, 0, true, std::nullopt, "none");
            metric->emitOnce();
        }
        endFinalPass(pass);
        return;
    }

    // The history receives the text as it stands before the hand-off, so it can differ from what
    // is finally typed.
    recentHistory.insert(text);
    if (metric) dispatcher->setMetricUttId(metric->id);
    // Read afresh, so the dictionary and polish settings are the ones in force now, while the
    // language stays the one the pass began with.
    const auto record = settingsNow();
    HandoffTake take;
    take.text = text;
    take.language = pass->language;
    take.dictionary = record->userDictionary;
    take.beganInSession = pass->beganInSession;
    if (record->polishEnabled && !useStreaming()) {
        PolishEngine polish;
        polish.baseURL = record->polishBaseURL;
        polish.model = record->polishModel;
        // An unknown preset name falls back to grammar here, but `take.polishPreset` below still
        // carries the name as stored.
        polish.preset = polishPresetFromRawValue(record->polishPreset).value_or(PolishPreset::grammar);
        polish.customPrompt = record->polishCustomPrompt;
        polish.timeout = 10.0;
        polish.cloudBaseURL = record->cloudBaseURL;
        take.polish = std::move(polish);
        take.polishPreset = record->polishPreset;
    }
    // `text` is captured by copy because the reply runs after this function has returned. There is
    // no test of `ended` here: if the watchdog fires during the hand-off, the archive and metric
    // are still written and endFinalPass then does nothing.
    textHandoff->post(std::move(take), [weak = weak_from_this(), pass, text, finalUptime](DispatchOutcome outcome) {
        if (auto self = weak.lock()) self->finishHandoff(pass, text, finalUptime, outcome);
    });
}

// Records what became of the text. Each outcome archives the audio and finishes the metric in its
// own way, then all share the emit and the end of the pass.
void Coordinator::finishHandoff(const std::shared_ptr<FinalPass>& pass, const std::string& text, double finalUptime,
                                const DispatchOutcome& outcome) {
    const auto& metric = pass->metric;
    switch (outcome.kind) {
        case DispatchOutcome::Kind::command: {
            // Relies on the outcome carrying a command whenever its kind is `command`; there is no
            // test for an empty one.
            const Command& cmd = *outcome.command;
            logLine("명령: " + cmd.category + "." + cmd.action + (cmd.argument ? " (" + *cmd.argument + ")" : ""));
            // A spoken dictionary entry has its own feedback callback, so it is not announced as a
            // command as well.
            if (!handleVoiceDictAdd(cmd)) emitCommand(cmd);
            archiveVoice(pass->trimmed, text, "command", pass->archiveAllowed, metric);
            if (metric) metric->finish(finalUptime, 0, 0, false, cmd.name(), "command");
            break;
        }
        case DispatchOutcome::Kind::typed: {
            logLine("전사: " + outcome.text);
            // Archives the text that was typed, whereas the other outcomes archive the text that
            // was handed in.
            archiveVoice(pass->trimmed, outcome.text, "dictation", pass->archiveAllowed, metric);
            if (metric) {
                metric->setFinalJudgement(std::string(SentenceCompleteness::name(judgeSentence(outcome.text))));
                // Counts characters as a reader sees them, not bytes: "안녕" counts as 2, though it
                // takes 6 bytes in UTF-8.
                metric->finish(finalUptime, 0, static_cast<int>(platform::Text::graphemeCount(outcome.text)), false,
                               std::nullopt, pass->autoEnterOff ? "off" : "scheduled");
            }
            break;
        }
        case DispatchOutcome::Kind::unrecognized:
            emitCommandUnrecognized();
            archiveVoice(pass->trimmed, text, "command", pass->archiveAllowed, metric);
            if (metric) metric->finish(finalUptime, 0, 0, false, "unrecognized", "none");
            break;
        case DispatchOutcome::Kind::consumed:
            archiveVoice(pass->trimmed, text, "command", pass->archiveAllowed, metric);
            if (metric) metric->finish(finalUptime, 0, 0, false, "consumed", "none");
            break;
    }
    if (metric) metric->emitOnce();
    endFinalPass(pass);
}

// MARK: the call-word gate (the hand-off's queue)

std::optional<std::string> Coordinator::gateDictation(const std::string& text, bool beganInSession) {
    // A nullopt from this function means nothing is typed. This test comes before the session
    // logic, so with an excluded application in front the call word does not open a session, nor
    // the stop word close one.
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
    if (inputGate.sessionActive()) {
        // The result is tested for presence alone, so any words spoken after the stop word in the
        // same take are dropped.
        if (PhraseMatch::stripLeadingPhrase(text, record->callStopWord)) {
            inputGate.deactivateSession();
            logLine("호출어 세션 종료(종료어)");
            emitSessionState(false);
            return std::nullopt;
        }
        inputGate.noteActivity(now);
        return text;
    }
    // Three results matter: nullopt when the call word is not at the front, an empty string when
    // it was said alone, and otherwise the words after it.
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
    // The call word alone opens the session and types nothing. Words that follow it in the same
    // take are typed without it.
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

// True means the command was a dictionary entry, not that the entry was accepted. The check runs
// later on the main queue, and a refused entry returns true as well.
bool Coordinator::handleVoiceDictAdd(const Command& command) {
    if (command.category != "dict" || command.action != "add") return false;
    const std::string source = platform::Text::trim(command.argument.value_or(""));
    const std::string replacement = platform::Text::trim(command.replaceTo.value_or(""));
    const std::weak_ptr<Coordinator> weak = weak_from_this();
    // The setters run on the main queue. Copying, changing and storing the dictionary there keeps
    // this from overwriting an edit made by another setter in between.
    platform::DispatchQueue::main().async([weak, source, replacement] {
        auto self = weak.lock();
        if (!self) return;
        const auto check = UserDictionary::validateVoiceEntry(source, replacement);
        if (check != UserDictionary::VoiceEntryCheck::ok) {
            logLine(fmt::format("음성 치환 등록 거부({}): from={} to={}", checkName(check), source, replacement));
        } else {
            UserDictionary::Map dictionary = self->settingsNow()->userDictionary;
            // A source that is already in the dictionary gets the new replacement; there is no
            // second entry.
            dictionary[source] = replacement;
            self->setUserDictionary(std::move(dictionary));
            logLine("음성 치환 등록: " + source + " → " + replacement);
        }
        // Called for refused entries too, with `check` telling the listener which case it was.
        if (auto callback = self->onDictAddFeedback.get()) callback(check, source, replacement);
    });
    return true;
}

// MARK: sentence judgement

SentenceCompleteness::Judgement Coordinator::judgeSentence(const std::string& text) {
    // Uses the language set at this moment, not the one the pass was started with.
    return sentenceJudge.judge(text, settingsNow()->language);
}

}  // namespace qor
