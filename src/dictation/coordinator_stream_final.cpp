// The end of a streamed take: the final recognition (the speculative result, the tail after the
// last stable point, the whole take, or the longest hypothesis), and its application to what
// was typed while the user spoke — corrected into the final text, or retracted for a command,
// an agent reply, a filtered text or a blocked application.
#include "dictation/coordinator.h"

#include "audio/audio_trim.h"
#include "audio/voice_archive.h"
#include "dictation/char_class.h"
#include "dictation/coordinator_streaming.h"
#include "dictation/noise_filter.h"
#include "dictation/take_typing_sink.h"
#include "output/command_feedback.h"
#include "platform/clock/clock.h"
#include "platform/dispatch/dispatch_queue.h"
#include "settings/journal_context.h"
#include "settings/log_line.h"
#include "settings/ui_strings.h"
#include "settings/utterance_metric.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>

namespace qor {

using SD = StreamingDictation;
using namespace CoordinatorStreaming;

/// One streamed take's final pass: what it captured when the take ended.
/// Queue: the pass's chain on the global queue, then the stream queue.
struct Coordinator::StreamFinal {
    std::vector<float> audio;
    std::vector<float> trimmed;
    std::optional<SpecStreamHandOver> spec;
    std::string language;
    std::shared_ptr<STTEngine> engine;
    bool archiveAllowed = false;
    bool autoEnterOff = false;
    std::uint64_t gen = 0;
    std::shared_ptr<StreamingDictation> session;  // touched only on the stream queue
    std::shared_ptr<TakeTypingSink> sink;          // the session's typing; settled when the pass ends
    std::shared_ptr<TakeTypingSink> cutPredecessor;  // the cut take this one goes on from, if any
    std::shared_ptr<UtteranceMetric> metric;
    std::string best;       // the longest hypothesis; no merge lands after the take ended
    std::string committed;  // the typed text when the take ended
    std::atomic<bool> ended{false};
    std::shared_ptr<platform::DispatchWorkItem> watchdog;

    /// True for the one way out that ends the pass (the watchdog or a result).
    bool claimEnd() {
        if (ended.exchange(true)) return false;
        // The watchdog's work holds the pass; letting go of it here ends that loop.
        if (watchdog) watchdog->cancel();
        watchdog.reset();
        return true;
    }
    /// The cancelled watchdog keeps the pass until its time: the take's audio goes now.
    void dropAudio() {
        std::vector<float>().swap(audio);
        std::vector<float>().swap(trimmed);
    }
};

namespace {

// How often a take after the length cap's cut looks again whether the cut take has settled.
constexpr double kCutWaitRecheckSec = 0.05;

bool isLowConfidence(const std::optional<TranscriptionConfidence>& conf) {
    return conf && NoiseFilter::isLowConfidence(conf->avgNoSpeechProb, conf->avgLogProb, conf->segmentCount);
}

}  // namespace

std::string Coordinator::previewText(const std::string& text) {
    const std::size_t count = CharClass::count(text);
    if (count <= 80) return "\"" + text + "\"";
    return fmt::format("\"{}…{}\" (len {})", CharClass::prefix(text, 40),
                       CharClass::charsFrom(text, static_cast<int>(count - 40)), count);
}

// MARK: the streaming final pass

/// Queue: "com.velmora.qor.audio-io", at the end of a streamed take; returns at once.
void Coordinator::finalizeStreaming(std::vector<float> take, std::optional<SpecStreamHandOver> spec) {
    emit(AppStatus::processing);
    auto pass = std::make_shared<StreamFinal>();
    const auto record = settingsNow();
    pass->audio = std::move(take);
    pass->spec = std::move(spec);
    pass->language = record->language;
    pass->engine = engine();
    pass->archiveAllowed = record->voiceArchiveEnabled;
    pass->autoEnterOff = record->autoEnterDelay < 0;
    {
        std::lock_guard guard(streamLock);
        pass->gen = streamGeneration;
        streamActive = false;  // no further stream pass starts for this take
        pass->session = streaming;
        pass->sink = takeSink;
        pass->cutPredecessor = cutPredecessor;
        pass->metric = streamMetric;
        pass->best = bestHypothesis;
        pass->committed = streamCommittedNow;
        ++specRunToken;  // an early commit still on its way is dropped
        catchingUpActive = false;
    }
    if (pass->metric) pass->metric->journal->setAllowed(pass->archiveAllowed);
    beginTranscription();
    const std::weak_ptr<Coordinator> weak = weak_from_this();
    // An engine that never answers must not leave the take processing (and the pipeline busy,
    // which holds every later automatic Return): the typed text stays as it is.
    pass->watchdog = replyQueue().asyncAfter(kFinalPassTimeoutSec, [weak, pass] {
        auto self = weak.lock();
        if (!self || !pass->claimEnd()) return;
        logLine(fmt::format("최종 전사 응답 없음({:.0f}s) — 발화 종료 처리", kFinalPassTimeoutSec));
        self->streamQueue->async([weak, pass] {
            auto owner = weak.lock();
            if (!owner) return;
            // Without a final the longest hypothesis stands in for it, as for a failed one.
            if (pass->best.empty()) {
                owner->endStreamFinalKeepingTyped(pass);
                return;
            }
            owner->applyFinal(pass, pass->best, std::nullopt);
            // The take has typed its last key: a take held behind it goes on now.
            if (pass->sink) pass->sink->settle();
            pass->dropAudio();
            owner->endTranscription();
        });
    });
    replyQueue().async([weak, pass] {
        if (auto self = weak.lock()) self->runStreamFinal(pass);
    });
}

void Coordinator::runStreamFinal(const std::shared_ptr<StreamFinal>& pass) {
    pass->trimmed = AudioTrim::trimTrailingSilence(pass->audio, 40, 0.3, 1.5f, 0.005f);
    const std::size_t before = pass->audio.size();
    const std::size_t after = pass->trimmed.size();
    if (after < before) {
        logLine(fmt::format("최종 전사 입력 트림: {:.2f}s → {:.2f}s (끝 침묵 {:.2f}s 제거)", seconds(before),
                            seconds(after), seconds(before - after)));
    }
    if (pass->metric) pass->metric->setTrim(seconds(before - after));

    bool current = false;
    {
        std::lock_guard guard(streamLock);
        current = pass->gen == streamGeneration;
    }
    const std::weak_ptr<Coordinator> weak = weak_from_this();
    // A newer take that waits for this one has typed nothing yet: this take still finishes its
    // own text, ahead of the newer one's.
    const bool typesAhead = pass->sink && pass->sink->holdsNewerTake();
    if (!current && !typesAhead) {
        logLine("스트림 최종 전사 생략: 새 발화가 이미 시작됨(세대 불일치) — 디코드 안 함");
        streamQueue->async([weak, pass] {
            auto self = weak.lock();
            if (!self || !pass->claimEnd()) return;
            self->settleOvertakenStreamFinal(pass, pass->session ? pass->session->committedText() : "");
            if (pass->sink) pass->sink->settle();
            pass->dropAudio();
            self->emitUtteranceDone();
            self->endTranscription();
        });
        return;
    }
    if (after < minTrimmedSamples) {
        logLine(fmt::format("유효 발화 짧음({:.2f}s<0.4s) — 스트림 최종 전사 스킵(유령 입력 방어 C)", seconds(after)));
        if (pass->metric) {
            pass->metric->journal->noteFinal("", "skipped", std::nullopt);
            pass->metric->flushJournal();
        }
        streamQueue->async([weak, pass] {
            auto self = weak.lock();
            if (!self || !pass->claimEnd()) return;
            bool previewed = false;
            bool mine = false;
            {
                std::lock_guard guard(self->streamLock);
                mine = pass->gen == self->streamGeneration;
                previewed = mine && self->didPreviewCommand;
            }
            if (previewed) self->emitCommandPreviewRevert();
            // Once a newer take types, backspaces would eat its words: only the take's own
            // session is retracted, or one whose newer take still waits for it.
            const bool ahead = pass->sink && pass->sink->holdsNewerTake();
            if ((mine || ahead) && pass->session) self->retractTake(pass);
            if (pass->sink) pass->sink->settle();
            pass->dropAudio();
            self->endStreamingSession(pass->gen);
            self->emitUtteranceDone();
            self->endTranscription();
        });
        return;
    }

    if (!pass->spec || !pass->spec->task) {
        streamFinalTailOrFull(pass);
        return;
    }
    if (pass->spec->trimmedCount != after) {
        logLine("추측성 최종 불일치(스트림: 발화 재개/트림 이동) → 일반 finalize");
        if (pass->metric) pass->metric->journal->setSpecMatched(false);
        streamFinalTailOrFull(pass);
        return;
    }
    // The pass lets go of the task before it waits on it: the task holds the waiter, which holds
    // the pass, and an engine that never answers must not leave that loop behind.
    const auto task = std::move(pass->spec->task);
    task->whenDone(replyQueue(), [weak, pass](std::optional<SpecStreamResult> result) {
        if (auto self = weak.lock()) self->reuseSpeculativeStreamFinal(pass, std::move(result));
    });
}

void Coordinator::reuseSpeculativeStreamFinal(const std::shared_ptr<StreamFinal>& pass,
                                              std::optional<SpecStreamResult> result) {
    if (pass->ended.load()) return;  // the watchdog ended the take
    const auto missed = [&pass] {
        if (pass->metric) pass->metric->journal->setSpecMatched(false);
    };
    if (!result) {
        logLine("추측성 최종(스트림) 전사 실패 → 일반 finalize");
        missed();
        streamFinalTailOrFull(pass);
        return;
    }
    if (result->kind == SpecStreamResult::Kind::full) {
        logLine("추측성 최종 적중(스트림 full) — 즉시 확정");
        if (pass->metric) pass->metric->journal->setSpecMatched(true);
        handStreamFinal(pass, std::move(result->text), result->conf);
        return;
    }
    if (isLowConfidence(result->conf)) {
        logLine("추측성 최종(스트림 tail) 신뢰도 미달(유령 의심) → 전체 finalize 폴백");
        missed();
        streamFinalTailOrFull(pass);
        return;
    }
    std::string committed;
    std::optional<int> kept;
    {
        std::lock_guard guard(streamLock);
        committed = pass->gen == streamGeneration ? streamCommittedNow : pass->committed;
        if (pass->gen == streamGeneration && slidingWindow) kept = slidingWindow->committedKept(result->tailStartSec);
    }
    const auto prior = seamPrior(unitCount(result->committed), kept, false);
    std::optional<std::string> merged;
    if (committed == result->committed) merged = SD::mergeWindow(result->committed, result->text, prior, 3, 200);
    if (!merged) {
        logLine("추측성 최종(스트림 tail) 병합 실패/커밋 변경 → 일반 finalize");
        missed();
        streamFinalTailOrFull(pass);
        return;
    }
    logLine("추측성 최종 적중(스트림 tail) — 병합·즉시 확정");
    if (pass->metric) pass->metric->journal->setSpecMatched(true);
    if (tailHeardCommand(pass->sink.get(), committed, result->text, *merged, result->tailStartSec)) {
        merged = result->text;
    }
    handStreamFinal(pass, std::move(*merged), std::nullopt);
}

void Coordinator::streamFinalTailOrFull(const std::shared_ptr<StreamFinal>& pass) {
    if (pass->ended.load()) return;  // the watchdog ended the take
    std::string committed;
    double anchor = 0;
    bool stall = false;
    bool inFlight = false;
    bool windowOn = false;
    {
        std::lock_guard guard(streamLock);
        const bool mine = pass->gen == streamGeneration;
        committed = mine ? streamCommittedNow : pass->committed;
        anchor = mine && slidingWindow ? slidingWindow->anchor() : 0;
        windowOn = mine && slidingWindow.has_value();  // a newer take owns the window now
        stall = streamHadStall;
        inFlight = streamPassInFlight;
    }
    const double trimmedSec = seconds(pass->trimmed.size());
    const bool useTail = !committed.empty() && streamConfig.slidingWindow && windowOn && !stall && !inFlight &&
                         anchor >= trimmedSec - 2.0 && !dispatcher->matchWakeWord(committed).first;
    if (!useTail || !pass->engine) {
        streamFinalFull(pass);
        return;
    }
    const double tailStart = std::max(anchor - streamConfig.windowOverlap - 1.0, 0.0);
    const auto first = std::min(pass->trimmed.size(), static_cast<std::size_t>(tailStart * kSampleRate));
    std::optional<int> kept;
    {
        std::lock_guard guard(streamLock);
        if (slidingWindow) kept = slidingWindow->committedKept(tailStart);
    }
    const auto prior = seamPrior(unitCount(committed), kept, false);
    std::vector<float> tail(pass->trimmed.begin() + static_cast<std::ptrdiff_t>(first), pass->trimmed.end());
    const std::weak_ptr<Coordinator> weak = weak_from_this();
    pass->engine->transcribeDetailed(
        std::move(tail), replyQueue(),
        [weak, pass, committed, prior, tailStart, trimmedSec](EngineResult<DetailedTranscript> result) {
            auto self = weak.lock();
            if (!self) return;
            if (auto* error = std::get_if<EngineError>(&result)) {
                logLine("스트림 tail finalize 전사 실패 → 전체 finalize 폴백: " + error->description);
                self->streamFinalFull(pass);
                return;
            }
            const DetailedTranscript& transcript = std::get<DetailedTranscript>(result);
            if (isLowConfidence(transcript.confidence)) {
                logLine("스트림 tail finalize 신뢰도 미달(유령 의심) → 전체 finalize 폴백");
                self->streamFinalFull(pass);
                return;
            }
            std::optional<std::string> merged = SD::mergeWindow(committed, transcript.text, prior, 3, 200);
            if (!merged) {
                logLine("스트림 tail finalize 병합 실패 → 전체 finalize 폴백");
                self->streamFinalFull(pass);
                return;
            }
            logLine(fmt::format("스트림 tail finalize: tail {:.1f}~{:.1f}s 전사·병합 성공(committed {}자, 전체재전사 회피)",
                                tailStart, trimmedSec, charCount(committed)));
            if (self->tailHeardCommand(pass->sink.get(), committed, transcript.text, *merged, tailStart)) {
                merged = transcript.text;
            }
            self->handStreamFinal(pass, std::move(*merged), std::nullopt);
        });
}

void Coordinator::streamFinalFull(const std::shared_ptr<StreamFinal>& pass) {
    if (pass->ended.load()) return;  // the watchdog ended the take
    const std::weak_ptr<Coordinator> weak = weak_from_this();
    auto reply = [weak, pass](EngineResult<DetailedTranscript> result) {
        auto self = weak.lock();
        if (!self) return;
        if (auto* transcript = std::get_if<DetailedTranscript>(&result)) {
            logLine("스트림 최종 raw 전사(" + std::to_string(charCount(transcript->text)) +
                    "자): " + previewText(transcript->text));
            self->handStreamFinal(pass, std::move(transcript->text), transcript->confidence);
            return;
        }
        const std::string description = std::get<EngineError>(result).description;
        if (!pass->best.empty()) {
            logLine("스트리밍 최종 전사 실패 — 최장 가설(" + std::to_string(charCount(pass->best)) +
                    "자)로 폴백: " + description);
            self->handStreamFinal(pass, pass->best, std::nullopt);
            return;
        }
        logLine("스트리밍 최종 전사 실패, 폴백 가설 없음 — 이미 입력분 유지: " + description);
        self->streamQueue->async([weak, pass] {
            auto owner = weak.lock();
            if (owner && pass->claimEnd()) owner->endStreamFinalKeepingTyped(pass);
        });
    };
    if (!pass->engine) {
        reply(EngineError{"Transcriber", 1, "엔진 없음"});
        return;
    }
    pass->engine->transcribeDetailed(pass->trimmed, replyQueue(), std::move(reply));
}

void Coordinator::endStreamFinalKeepingTyped(const std::shared_ptr<StreamFinal>& pass) {
    bool previewed = false;
    {
        std::lock_guard guard(streamLock);
        previewed = pass->gen == streamGeneration && didPreviewCommand;
    }
    if (previewed) emitCommandPreviewRevert();
    if (pass->metric) {
        pass->metric->finish(platform::uptime(), 0, 0, true, std::nullopt, "none");
        pass->metric->emitOnce();
    }
    pass->dropAudio();
    if (pass->sink) pass->sink->settle();
    endStreamingSession(pass->gen);
    emitUtteranceDone();
    endTranscription();
}

void Coordinator::handStreamFinal(const std::shared_ptr<StreamFinal>& pass, std::string text,
                                  std::optional<TranscriptionConfidence> conf) {
    const std::weak_ptr<Coordinator> weak = weak_from_this();
    streamQueue->async([weak, pass, text = std::move(text), conf]() mutable {
        auto self = weak.lock();
        if (!self || pass->ended.load()) return;  // gone, or the watchdog already ended the take
        // A take after the length cap's cut settles after the cut take, whose final tells which
        // of the words both heard it typed (that take's own time-out bounds the wait).
        if (pass->cutPredecessor && !pass->cutPredecessor->isSettled()) {
            self->streamQueue->asyncAfter(kCutWaitRecheckSec, [weak, pass, text = std::move(text), conf]() mutable {
                if (auto owner = weak.lock()) owner->handStreamFinal(pass, std::move(text), conf);
            });
            return;
        }
        if (!pass->claimEnd()) return;
        if (pass->cutPredecessor) text = dropCutOverlap(text, pass->cutPredecessor->deliveredText());
        self->applyFinal(pass, text, conf);
        if (pass->sink) pass->sink->settle();
        pass->dropAudio();
        self->endTranscription();
    });
}

// MARK: the streaming final application (stream queue)

bool Coordinator::mayRetract(const std::shared_ptr<StreamFinal>& pass) const {
    return !pass->sink || pass->sink->mayRetract();
}

int Coordinator::retractTake(const std::shared_ptr<StreamFinal>& pass) {
    if (!pass->session) return 0;
    if (!mayRetract(pass)) {
        logLine(fmt::format("스트림 입력 회수 생략: 발화 뒤 다른 입력 또는 앱 전환 — 입력분 {}자 유지",
                            charCount(pass->session->committedText())));
        return 0;
    }
    return pass->session->discardAll();
}

void Coordinator::settleOvertakenStreamFinal(const std::shared_ptr<StreamFinal>& pass, const std::string& text) {
    const std::string committed = pass->session ? pass->session->committedText() : "";
    const std::string t = applyDictionaryOnce(text, committed, settingsNow()->userDictionary);
    logLine(fmt::format("스트림 최종 교정 생략: 새 발화가 이미 입력 중 — 앞 발화 입력분 유지({}자), 기록만 저장",
                        charCount(committed)));
    if (!t.empty()) recentHistory.insert(t);
    archiveVoice(pass->trimmed, t, "dictation", pass->archiveAllowed, pass->metric);
    if (!pass->metric) return;
    pass->metric->finish(platform::uptime(), pass->session ? pass->session->totalDeleted() : 0, charCount(committed),
                         t.empty(), std::nullopt, "none");
    pass->metric->emitOnce();
}

void Coordinator::applyFinal(const std::shared_ptr<StreamFinal>& pass, std::string text,
                             std::optional<TranscriptionConfidence> conf) {
    const std::shared_ptr<StreamingDictation> s = pass->session;
    bool current = false;
    bool previewed = false;
    {
        std::lock_guard guard(streamLock);
        current = pass->gen == streamGeneration && streaming == s;
        previewed = current && didPreviewCommand;
    }
    if (!s) {
        emitUtteranceDone();
        return;
    }
    // A newer take opened before this final landed. While it waits for this take (it has typed
    // nothing), this take's final is applied as usual; its Return is not armed, as the user
    // went on speaking.
    const bool overtaken = !current;
    if (overtaken && !(pass->sink && pass->sink->holdsNewerTake())) {
        settleOvertakenStreamFinal(pass, text);
        emitUtteranceDone();
        return;
    }
    if (overtaken) logLine("스트림 최종: 새 발화가 대기 중 — 앞 발화 최종분 먼저 입력");
    const std::shared_ptr<UtteranceMetric>& metric = pass->metric;
    const double finalUptime = platform::uptime();
    const double speechDurSec = seconds(pass->trimmed.size());
    const auto record = settingsNow();
    const auto revertPreview = [&] {
        if (previewed) emitCommandPreviewRevert();
    };
    const auto finishMetric = [&](int committedChars, bool filtered, std::optional<std::string> command,
                                  const std::string& autoEnter) {
        if (!metric) return;
        metric->finish(finalUptime, s->totalDeleted(), committedChars, filtered, std::move(command), autoEnter);
        metric->emitOnce();
    };
    const auto done = [&] {
        endStreamingSession(pass->gen);
        emitUtteranceDone();
    };

    // The final text is the recognition of the whole take whenever it heard anything: a live
    // hypothesis is older and worse, even when it is longer ("すこし" against a final "少し").
    // The longest hypothesis stands in only for a final that heard nothing.
    const std::string& best = pass->best;
    const int rawKept = unitCount(text);
    const int bestKept = unitCount(best);
    const std::string counts = std::to_string(charCount(text)) + "자";
    if (rawKept > 0 || bestKept == 0) {
        logLine("스트림 최종 채택=전체전사(" + counts + ", best " + std::to_string(charCount(best)) + "자)");
    } else if (SD::isDegenerateRepetition(best, 120, 0.25)) {
        logLine("스트림 최종 채택=전체전사(반복 가드): 최장가설(" + std::to_string(charCount(best)) +
                "자) 퇴화 반복 감지 → raw(" + counts + ")");
    } else {
        logLine("스트림 최종 채택=최장가설: 전체전사(" + counts + ") < 최장가설(" + std::to_string(charCount(best)) +
                "자) → 꼬리 보존");
        logLine("  raw =" + previewText(text));
        logLine("  best=" + previewText(best));
        text = best;
    }
    if (!text.empty() && pass->language == "ko") text = NoiseFilter::stripTailHallucination(text, pass->language);

    bool filtered = false;
    if (isLowConfidence(conf)) {
        logLine(fmt::format("신뢰도 미달 폐기: nsp={:.2f}, alp={:.2f} (스트림 최종)", conf->avgNoSpeechProb,
                            conf->avgLogProb));
        filtered = true;
    }
    if (!text.empty() && NoiseFilter::exceedsSpeechRate(text, speechDurSec, pass->language)) {
        logLine(fmt::format("발화 속도 초과 폐기(스트림): {:.1f}s에 {}자 — 환각 판정", speechDurSec, charCount(text)));
        filtered = true;
    }
    if (!filtered && !text.empty()) {
        if (auto gate = agentGateNow(); gate && gate->consumeFinal(text)) {
            const int n = retractTake(pass);
            logLine("스트림 최종 에이전트로 전달(부분 " + std::to_string(n) + "자 회수)");
            revertPreview();
            archiveVoice(pass->trimmed, text, "command", pass->archiveAllowed, metric);
            finishMetric(0, false, "agent", "none");
            done();
            return;
        }
    }
    if (text.empty() || NoiseFilter::isNoise(text, pass->language)) filtered = true;

    if (filtered) {
        const int n = retractTake(pass);
        if (!text.empty()) {
            logLine("스트림 최종 필터됨(부분 " + std::to_string(n) + "자 회수): " + text);
            recentHistory.insert("⚠️ " + text);
        }
        archiveVoice(pass->trimmed, text, "filtered", pass->archiveAllowed, metric);
        revertPreview();
        finishMetric(0, true, std::nullopt, "none");
        done();
        return;
    }

    const Classification classification = dispatcher->classifyResult(text, false);
    switch (classification.kind) {
        case Classification::Kind::emptyAfterWake:
        case Classification::Kind::unrecognized: {
            const bool empty = classification.kind == Classification::Kind::emptyAfterWake;
            const int n = retractTake(pass);
            if (empty) {
                logLine("스트림 최종 웨이크워드+구두점만(부분 " + std::to_string(n) + "자 회수) — 조용히 소비");
            } else {
                logLine("스트림 최종 명령 미인식(부분 " + std::to_string(n) + "자 회수) — ❓ 표시, 타이핑 0");
            }
            revertPreview();
            if (!empty) emitCommandUnrecognized();
            archiveVoice(pass->trimmed, text, "command", pass->archiveAllowed, metric);
            finishMetric(0, false, empty ? "consumed" : "unrecognized", "none");
            done();
            return;
        }
        case Classification::Kind::command: {
            const Command& cmd = *classification.command;
            if (!mayRetract(pass)) {
                // Taking the words back would erase what reached the field after them, and the
                // command would act on a field the user has gone on with: the words stay, the
                // command does not run, and the user is told what was heard.
                logLine("스트림 최종 명령 보류: 발화 뒤 다른 입력 — 입력분 유지, 명령 실행 안 함: " + previewText(text));
                revertPreview();
                recentHistory.insert(text);
                CommandFeedback::notify(UIStrings::t(LKey::commandNotRunFmt, text));
                archiveVoice(pass->trimmed, text, "command", pass->archiveAllowed, metric);
                finishMetric(charCount(s->committedText()), false, std::nullopt, "none");
                done();
                return;
            }
            const int n = retractTake(pass);
            logLine("스트림 최종 명령(부분 " + std::to_string(n) + "자 회수): " + cmd.category + "." + cmd.action);
            recentHistory.insert(text);
            if (!handleVoiceDictAdd(cmd)) {
                dispatcher->executeAsync(cmd);
                emitCommand(cmd);
            }
            archiveVoice(pass->trimmed, text, "command", pass->archiveAllowed, metric);
            finishMetric(0, false, cmd.name(), "command");
            done();
            return;
        }
        case Classification::Kind::dictation: break;
    }

    revertPreview();
    const std::string committedBefore = s->committedText();
    const std::string t = applyDictionaryOnce(text, committedBefore, record->userDictionary);
    if (excludedBlocksTyping()) {
        const int n = retractTake(pass);
        if (!t.empty()) recentHistory.insert(t);
        logLine("제외 앱 최전면(스트림 최종) — 받아쓰기 차단(부분 " + std::to_string(n) + "자 회수, 최근 문장 저장)");
        archiveVoice(pass->trimmed, t, "dictation", pass->archiveAllowed, nullptr);
        if (metric) metric->journal->noteFinal(t, "blocked", std::nullopt);
        finishMetric(0, true, std::nullopt, "none");
        done();
        return;
    }
    if (isShortDuplicateGhost(text)) {
        const int n = retractTake(pass);
        recentHistory.insert("⚠️ " + text);
        logLine("짧은 동일 문구 반복 — 유령 입력 루프 차단(스트림, 부분 " + std::to_string(n) + "자 회수): \"" + text +
                "\"");
        archiveVoice(pass->trimmed, text, "filtered", pass->archiveAllowed, metric);
        finishMetric(0, true, std::nullopt, "none");
        done();
        return;
    }

    archiveVoice(pass->trimmed, t, "dictation", pass->archiveAllowed, metric);
    const SD::FinalizeResult result = s->finalize(t);
    const std::string& committed = s->committedText();
    logLine("스트림 최종 확정: 삭제 " + std::to_string(result.deleted) + "자 + 추가 " +
            std::to_string(charCount(result.appended)) + "자 (총 교정 " + std::to_string(s->totalDeleted()) + "자)");
    logLine("  최종본(" + std::to_string(charCount(t)) + "자)=" + previewText(t));
    logLine("  확정텍스트(" + std::to_string(charCount(committed)) + "자)=" + previewText(committed));
    const int holdback = streamConfig.holdbackWords;
    if (result.deleted == 0 && charCount(result.appended) <= holdback && !committed.empty()) {
        logLine("⚠️ 스트림 최종 꼬리 유실 의심: 추가 " + std::to_string(charCount(result.appended)) + "자(보류 " +
                std::to_string(holdback) + "어절) — 최종 전사가 발화 끝을 못 담았을 수 있음");
    }
    recentHistory.insert(t);
    const bool lostApplication = pass->sink && pass->sink->lostApplication();
    if (lostApplication) keepUntypedRest(*pass->sink, t);
    // A Return goes only where the take typed, and not ahead of a newer take's words.
    const bool armsEnter = !overtaken && !lostApplication;
    if (metric) {
        metric->setFinalJudgement(std::string(SentenceCompleteness::name(judgeSentence(t))));
        const char* enter = pass->autoEnterOff ? "off" : armsEnter ? "scheduled" : "none";
        finishMetric(charCount(committed), false, std::nullopt, enter);
        if (armsEnter) dispatcher->setMetricUttId(metric->id);
    }
    if (armsEnter) dispatcher->scheduleEnter(t);
    done();
}

}  // namespace qor
