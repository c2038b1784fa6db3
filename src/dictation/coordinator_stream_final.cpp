// The end of a streamed take: the final recognition (the speculative result, the tail after the
// last stable point, the whole take, or the longest hypothesis), handed to its application
// (coordinator_stream_apply.cpp).
#include "dictation/coordinator_stream_final.h"

#include "dictation/coordinator.h"

#include "audio/audio_trim.h"
#include "dictation/char_class.h"
#include "dictation/coordinator_streaming.h"
#include "dictation/core/final_pass_watchdog.h"
#include "dictation/core/stream_session.h"
#include "dictation/noise_filter.h"
#include "dictation/take_typing_sink.h"
#include "platform/clock/clock.h"
#include "platform/dispatch/dispatch_queue.h"
#include "settings/journal_context.h"
#include "settings/log_line.h"
#include "settings/utterance_metric.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <utility>

namespace qor {

using SD = StreamingDictation;
using namespace CoordinatorStreaming;

namespace {

// How often a take after the length cap's cut looks again whether the cut take has settled.
constexpr double kCutWaitRecheckSec = 0.05;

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
    pass->takeBuffers = takeCutter.buffers();
    pass->spec = std::move(spec);
    pass->language = record->language;
    pass->engine = engine();
    pass->archiveAllowed = record->voiceArchiveEnabled;
    pass->autoEnterOff = record->autoEnterDelay < 0;
    pass->stream = streamSession;
    pass->sink = streamSession->sink;
    pass->cutPredecessor = streamSession->cutPredecessor;
    {
        StreamSession::Locked s = streamSession->locked();
        s->active = false;  // no further stream pass starts for this take
        pass->session = s->dictation;
        pass->metric = s->metric;
        pass->best = s->bestHypothesis;
        pass->committed = s->committedNow;
        ++s->specRunToken;  // an early commit still on its way is dropped
        s->catchingUpActive = false;
        // A catch-up still decoding would only be dropped: stopped, it leaves the final every core.
        if (auto stale = std::exchange(s->catchupStale, nullptr)) stale->store(true);
    }
    if (pass->metric) pass->metric->journal->setAllowed(pass->archiveAllowed);
    beginTranscription();
    const std::weak_ptr<Coordinator> weak = weak_from_this();
    // An engine that never answers must not leave the take processing (and the pipeline busy,
    // which holds every later automatic Return): the typed text stays as it is. A wait for the
    // start's load does not count.
    pass->watchdog = FinalPassWatchdog::start(pass->engine.get(), replyQueue(), kFinalPassTimeoutSec, [weak, pass] {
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

    const bool current = pass->stream->isCurrent();
    const std::weak_ptr<Coordinator> weak = weak_from_this();
    // A speculative run whose result will not be used would go on decoding beside what follows.
    const auto stopSpeculative = [&pass] {
        if (pass->spec && pass->spec->task) pass->spec->task->cancel();
    };
    // A newer take that waits for this one has typed nothing yet: this take still finishes its
    // own text, ahead of the newer one's.
    const bool typesAhead = pass->sink && pass->sink->holdsNewerTake();
    if (!current && !typesAhead) {
        logLine("스트림 최종 전사 생략: 새 발화가 이미 시작됨(세대 불일치) — 디코드 안 함");
        stopSpeculative();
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
    if (after < finalPass->limits().minTrimmedSamples) {
        logLine(fmt::format("유효 발화 짧음({:.2f}s<0.4s) — 스트림 최종 전사 스킵(유령 입력 방어 C)", seconds(after)));
        stopSpeculative();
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
                StreamSession::Locked s = pass->stream->locked();
                mine = s->current;
                previewed = mine && s->didPreviewCommand;
            }
            if (previewed) self->emitCommandPreviewRevert();
            // Once a newer take types, backspaces would eat its words: only the take's own
            // session is retracted, or one whose newer take still waits for it.
            const bool ahead = pass->sink && pass->sink->holdsNewerTake();
            if ((mine || ahead) && pass->session) self->retractTake(pass);
            if (pass->sink) pass->sink->settle();
            pass->dropAudio();
            pass->stream->end();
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
        stopSpeculative();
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
    if (isLowConfidenceFinal(result->conf)) {
        logLine("추측성 최종(스트림 tail) 신뢰도 미달(유령 의심) → 전체 finalize 폴백");
        missed();
        streamFinalTailOrFull(pass);
        return;
    }
    std::string committed;
    std::optional<int> kept;
    {
        StreamSession::Locked s = pass->stream->locked();
        committed = s->current ? s->committedNow : pass->committed;
        if (s->current && s->slidingWindow) kept = s->slidingWindow->committedKept(result->tailStartSec);
    }
    const auto prior = seamPrior(unitCount(result->committed), kept, false);
    std::optional<std::string> merged;
    // The tail joins the typed text as it will be typed, through the dictionary.
    const std::string heard = UserDictionary::applyAgain(result->text, settingsNow()->userDictionary);
    if (committed == result->committed) merged = SD::mergeWindow(result->committed, heard, prior, 3, 200);
    if (merged && unitCount(heard) == 0) {
        // A tail that heard nothing says nothing of the words held back at its start: the take's
        // longest hypothesis holds them.
        logLine("추측성 최종(스트림 tail) 빈 전사 — 최장 가설로 확정");
        handStreamFinal(pass, unitCount(pass->best) > 0 ? std::string() : std::move(*merged), std::nullopt, true);
        return;
    }
    if (!merged && result->tailStartSec <= 0) {
        // A tail from the take's first sample heard the whole take, as a full final would: the
        // append-only final finds where the typed text ends in it, and the take's final lands
        // without two more decodes of the same audio (while the user may already go on).
        logLine("추측성 최종(스트림 tail) 병합 실패 — tail이 발화 전체 → 전체 전사로 확정");
        if (pass->metric) pass->metric->journal->setSpecMatched(true);
        handStreamFinal(pass, std::move(result->text), result->conf);
        return;
    }
    if (!merged) {
        logLine("추측성 최종(스트림 tail) 병합 실패/커밋 변경 → 일반 finalize");
        missed();
        // Onto the same typed text, a tail of the same audio would not go on either: with a slow
        // recogniser the two more decodes would land the final after the user went on.
        streamFinalTailOrFull(pass, committed == result->committed ? std::optional<double>(result->tailStartSec)
                                                                   : std::nullopt);
        return;
    }
    logLine("추측성 최종 적중(스트림 tail) — 병합·즉시 확정");
    if (pass->metric) pass->metric->journal->setSpecMatched(true);
    const bool heardCommand = tailHeardCommand(pass->sink.get(), committed, result->text, *merged, result->tailStartSec);
    if (heardCommand) merged = result->text;
    handStreamFinal(pass, std::move(*merged), std::nullopt, !heardCommand && !committed.empty());
}

void Coordinator::streamFinalTailOrFull(const std::shared_ptr<StreamFinal>& pass, std::optional<double> heardTailFrom) {
    if (pass->ended.load()) return;  // the watchdog ended the take
    std::string committed;
    double anchor = 0;
    bool stall = false;
    bool inFlight = false;
    bool windowOn = false;
    {
        StreamSession::Locked s = pass->stream->locked();
        const bool mine = s->current;
        committed = mine ? s->committedNow : pass->committed;
        anchor = mine && s->slidingWindow ? s->slidingWindow->anchor() : 0;
        windowOn = mine && s->slidingWindow.has_value();  // a newer take owns the window now
        stall = s->hadStall;
        inFlight = s->passInFlight;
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
    if (heardTailFrom &&
        first == std::min(pass->trimmed.size(), static_cast<std::size_t>(*heardTailFrom * kSampleRate))) {
        streamFinalFull(pass);
        return;
    }
    std::optional<int> kept;
    {
        StreamSession::Locked s = pass->stream->locked();
        if (s->slidingWindow) kept = s->slidingWindow->committedKept(tailStart);
    }
    const auto prior = seamPrior(unitCount(committed), kept, false);
    std::vector<float> tail(pass->trimmed.begin() + static_cast<std::ptrdiff_t>(first), pass->trimmed.end());
    const std::weak_ptr<Coordinator> weak = weak_from_this();
    pass->engine->transcribeDetailed(
        std::move(tail), replyQueue(),
        [weak, pass, committed, prior, tailStart, trimmedSec, first](EngineResult<DetailedTranscript> result) {
            auto self = weak.lock();
            if (!self) return;
            if (auto* error = std::get_if<EngineError>(&result)) {
                logLine("스트림 tail finalize 전사 실패 → 전체 finalize 폴백: " + error->description);
                self->streamFinalFull(pass);
                return;
            }
            const DetailedTranscript& transcript = std::get<DetailedTranscript>(result);
            if (isLowConfidenceFinal(transcript.confidence)) {
                logLine("스트림 tail finalize 신뢰도 미달(유령 의심) → 전체 finalize 폴백");
                self->streamFinalFull(pass);
                return;
            }
            const std::string heard = UserDictionary::applyAgain(transcript.text, self->settingsNow()->userDictionary);
            std::optional<std::string> merged = SD::mergeWindow(committed, heard, prior, 3, 200);
            if (merged && unitCount(heard) == 0) {
                // A tail that heard nothing says nothing of the words held back at its start: the
                // take's longest hypothesis holds them.
                logLine("스트림 tail finalize 빈 전사 — 최장 가설로 확정");
                self->handStreamFinal(pass, unitCount(pass->best) > 0 ? std::string() : std::move(*merged),
                                      std::nullopt, true);
                return;
            }
            if (!merged && first == 0) {
                // The tail is the whole take: it is what the full transcription would hear.
                logLine("스트림 tail finalize 병합 실패 — tail이 발화 전체 → 전체 전사로 확정");
                self->handStreamFinal(pass, transcript.text, transcript.confidence);
                return;
            }
            if (!merged) {
                logLine("스트림 tail finalize 병합 실패 → 전체 finalize 폴백");
                self->streamFinalFull(pass);
                return;
            }
            logLine(fmt::format("스트림 tail finalize: tail {:.1f}~{:.1f}s 전사·병합 성공(committed {}자, 전체재전사 회피)",
                                tailStart, trimmedSec, charCount(committed)));
            const bool heardCommand = self->tailHeardCommand(pass->sink.get(), committed, transcript.text, *merged, tailStart);
            if (heardCommand) merged = transcript.text;
            self->handStreamFinal(pass, std::move(*merged), std::nullopt, !heardCommand);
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
            self->handStreamFinal(pass, pass->best, std::nullopt, true);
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
        StreamSession::Locked s = pass->stream->locked();
        previewed = s->current && s->didPreviewCommand;
    }
    if (previewed) emitCommandPreviewRevert();
    if (pass->metric) {
        pass->metric->finish(platform::uptime(), 0, 0, true, std::nullopt, "none");
        pass->metric->emitOnce();
    }
    pass->dropAudio();
    if (pass->sink) pass->sink->settle();
    pass->stream->end();
    emitUtteranceDone();
    endTranscription();
}

void Coordinator::handStreamFinal(const std::shared_ptr<StreamFinal>& pass, std::string text,
                                  std::optional<TranscriptionConfidence> conf, bool joinsTyped) {
    const std::weak_ptr<Coordinator> weak = weak_from_this();
    streamQueue->async([weak, pass, text = std::move(text), conf, joinsTyped]() mutable {
        auto self = weak.lock();
        if (!self || pass->ended.load()) return;  // gone, or the watchdog already ended the take
        // A take after the length cap's cut settles after the cut take, whose final tells which
        // of the words both heard it typed (that take's own time-out bounds the wait).
        if (pass->cutPredecessor && !pass->cutPredecessor->isSettled()) {
            self->streamQueue->asyncAfter(kCutWaitRecheckSec,
                                          [weak, pass, text = std::move(text), conf, joinsTyped]() mutable {
                if (auto owner = weak.lock()) owner->handStreamFinal(pass, std::move(text), conf, joinsTyped);
            });
            return;
        }
        if (!pass->claimEnd()) return;
        // Only a text heard from the take's first seconds holds the cut take's end again: one
        // that goes on from this take's typed text would lose its own first words to a search
        // for that end.
        if (pass->cutPredecessor && !joinsTyped) text = dropCutOverlap(text, pass->cutPredecessor->deliveredText());
        self->applyFinal(pass, text, conf);
        if (pass->sink) pass->sink->settle();
        pass->dropAudio();
        self->endTranscription();
    });
}

}  // namespace qor
