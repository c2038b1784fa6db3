// The speculative final: the final recognition starts while the trailing silence is still being
// confirmed, and its result is reused at the end of speech when the user stayed silent. Each
// run is also judged for sentence completeness as a shadow record in the metric and journal.
#include "dictation/coordinator.h"

#include "audio/audio_trim.h"
#include "dictation/coordinator_streaming.h"
#include "dictation/core/stream_session.h"
#include "platform/clock/clock.h"
#include "platform/dispatch/dispatch_queue.h"
#include "settings/journal_context.h"
#include "settings/log_line.h"
#include "settings/utterance_metric.h"

#include <fmt/format.h>

#include <algorithm>

namespace qor {

using namespace CoordinatorStreaming;

/// Queue: "com.velmora.qor.audio-io", for every block while speech is open.
void Coordinator::maybeSpeculativeFinal(const std::vector<float>& take) {
    // The state lets one run at most start from here: started and declined are final for this
    // function, so later blocks fall out at once. Pending means the silence was long enough once
    // but the run could not start yet. It skips the silence check and tries again with every
    // block.
    switch (specRunState) {
        case SpecRunState::started:
        case SpecRunState::declined: return;
        case SpecRunState::idle:
            if (takeCutter.vad().trailingSilenceSeconds() < specSilenceThreshold()) return;
            specRunState = SpecRunState::pending;
            break;
        case SpecRunState::pending: break;
    }
    // A cloud engine declines rather than stays pending, so the remaining blocks don't ask again.
    if (isCloudActive()) {
        specRunState = SpecRunState::declined;
        return;
    }
    // The flags are copied out and the lock is dropped at the end of the inner scope, because
    // specStreamFinal takes the same lock again. Without an active stream session the take goes
    // the batch way.
    bool active = false;
    bool inFlight = false;
    if (streamSession) {
        StreamSession::Locked s = streamSession->locked();
        active = s->current && s->active;
        inFlight = s->passInFlight;
    }
    if (active && inFlight) return;  // pending: the next block tries again
    if (active) {
        specStreamFinal(take);
    } else {
        specBatchFinal(take);
    }
}

void Coordinator::specBatchFinal(const std::vector<float>& take) {
    // Length and loudness are tested on the raw take first, so a short or near-silent one costs no
    // trimming. The trimmed length has its own lower limit below.
    if (take.size() < finalPass->limits().minSamples || rmsOf(take) < kMinRMS) {
        specRunState = SpecRunState::declined;
        return;
    }
    std::vector<float> trimmed = AudioTrim::trimTrailingSilence(take, 40, 0.3, 1.5f, 0.005f);
    auto current = engine();
    if (trimmed.size() < finalPass->limits().minTrimmedSamples || !current) {
        specRunState = SpecRunState::declined;
        return;
    }
    specRunState = SpecRunState::started;
    // Noted before the samples are moved into the engine call, which leaves the vector without a
    // usable size.
    specBatchTrimmedCount = trimmed.size();
    logLine(fmt::format("추측성 최종 시작(배치): 침묵 {:.1f}s, 입력 {:.1f}s", takeCutter.vad().trailingSilenceSeconds(),
                        seconds(trimmed.size())));
    const SpecShadowRun run = beginSpecShadowRun();
    auto task = std::make_shared<SpecBatchTask>();
    specBatchTask = task;
    const std::weak_ptr<Coordinator> weak = weak_from_this();
    current->transcribeDetailedUnlessStale(std::move(trimmed), task->staleFlag(), replyQueue(),
                                [weak, task, run](EngineResult<DetailedTranscript> result) {
                                    // A failed run leaves no shadow record, but the task is
                                    // completed either way, even when the coordinator is gone, so
                                    // that whoever waits on it gets an answer.
                                    if (auto* transcript = std::get_if<DetailedTranscript>(&result)) {
                                        if (auto self = weak.lock()) self->recordSpecShadow(run, transcript->text);
                                    }
                                    task->complete(std::move(result));
                                });
}

void Coordinator::specStreamFinal(const std::vector<float>& take) {
    // runStreamFinal trims with these same arguments and drops the speculative result when the two
    // lengths differ. A change to the arguments has to be made in both places, or unchanged speech
    // would no longer match.
    std::vector<float> trimmed = AudioTrim::trimTrailingSilence(take, 40, 0.3, 1.5f, 0.005f);
    auto current = engine();
    if (trimmed.size() < finalPass->limits().minTrimmedSamples || !current) {
        specRunState = SpecRunState::declined;
        return;
    }
    std::uint64_t token = 0;
    std::string committed;
    double anchor = 0;
    bool stall = false;
    const std::shared_ptr<StreamSession> session = streamSession;
    {
        if (!session) {
            specRunState = SpecRunState::declined;
            return;
        }
        StreamSession::Locked s = session->locked();
        if (!s->current || !s->active || s->fellBack) {
            specRunState = SpecRunState::declined;
            return;
        }
        // Returns without touching specRunState: it stays pending and the next block tries again,
        // unlike the declined exits above.
        if (s->passInFlight) return;
        // finalizeStreaming raises this counter, so an early commit that still carries the older
        // value can be told apart and dropped.
        token = s->specRunToken;
        committed = s->committedNow;
        anchor = s->slidingWindow ? s->slidingWindow->anchor() : 0;
        stall = s->hadStall;
    }
    const double d = seconds(trimmed.size());
    // The tail alone is enough when typed text exists and the stable anchor is at most two seconds
    // before the end. With 12.0 s of trimmed audio, an anchor at 10.5 s allows the tail and one at
    // 9.0 s calls for the whole take. A stall or a wake word in the typed text also forces the
    // whole take.
    const bool tail = !committed.empty() && streamConfig.slidingWindow && !stall && anchor >= d - 2.0 &&
                      !dispatcher->matchWakeWord(committed).first;
    // Only a whole-take run is held to the length limit, as a tail's decode starts near the anchor
    // however long the take is.
    if (!tail && d > specFullMaxSec) {
        specRunState = SpecRunState::declined;
        logLine(fmt::format("추측성 최종 건너뜀(스트림 full, 입력 {:.1f}s > {:.0f}s) — 일반 패스 유지", d, specFullMaxSec));
        return;
    }
    {
        StreamSession::Locked s = session->locked();
        // The wake-word check ran outside the lock: a pass may have started meanwhile.
        if (!s->current || !s->active || s->passInFlight) return;
        s->passInFlight = true;  // the run holds the pass slot, so the two never share the engine
    }
    specRunState = SpecRunState::started;
    specStreamTrimmedCount = trimmed.size();
    // The tail begins one second plus the window overlap before the anchor, so it hears some typed
    // words again and can be merged onto them. With an overlap of 2 s, an anchor at 10.5 s gives
    // 7.5 s. An anchor at 2 s is clamped to 0, which reuseSpeculativeStreamFinal treats as having
    // heard the whole take.
    const double tailStart = std::max(anchor - streamConfig.windowOverlap - 1.0, 0.0);
    logLine(fmt::format("추측성 최종 시작(스트림 {}): 침묵 {:.1f}s, {}", tail ? "tail" : "full",
                        takeCutter.vad().trailingSilenceSeconds(),
                        tail ? fmt::format("tail {:.1f}~{:.1f}s", tailStart, d) : fmt::format("입력 {:.1f}s", d)));
    const SpecShadowRun run = beginSpecShadowRun();
    auto task = std::make_shared<SpecStreamTask>();
    specStreamTask = task;

    std::vector<float> samples;
    if (tail) {
        const auto first = std::min(trimmed.size(), static_cast<std::size_t>(tailStart * kSampleRate));
        samples.assign(trimmed.begin() + static_cast<std::ptrdiff_t>(first), trimmed.end());
    } else {
        samples = std::move(trimmed);
    }
    const std::weak_ptr<Coordinator> weak = weak_from_this();
    current->transcribeDetailedUnlessStale(
        std::move(samples), task->staleFlag(), replyQueue(),
        [weak, task, run, tail, committed, tailStart, weakSession = std::weak_ptr<StreamSession>(session), token,
         d](EngineResult<DetailedTranscript> result) {
            auto self = weak.lock();
            // Called on the failure path and the success path alike, after the task is completed.
            // A path that left it out would keep passInFlight set, and the checks above would hold
            // off further runs.
            const auto releaseSlot = [&self, &weakSession] {
                if (!self) return;
                if (const auto owner = weakSession.lock()) owner->endPass();
            };
            if (auto* error = std::get_if<EngineError>(&result)) {
                logLine("추측성 최종(스트림) 전사 실패 — 폐기: " + error->description);
                task->complete(std::nullopt);
                releaseSlot();
                return;
            }
            const DetailedTranscript& transcript = std::get<DetailedTranscript>(result);
            SpecStreamResult value;
            value.kind = tail ? SpecStreamResult::Kind::tail : SpecStreamResult::Kind::full;
            value.text = transcript.text;
            value.conf = transcript.confidence;
            if (tail) {
                // The typed text as it was at the start travels with the result: the tail is
                // merged only if the session's committed text still equals it.
                value.committed = committed;
                value.tailStartSec = tailStart;
            }
            // Judging needs the whole sentence, so a tail is put behind the typed text. The two
            // are joined without a merge, so words in the overlap may occur twice here. An empty
            // tail leaves the typed text alone.
            const std::string shadow =
                !tail ? transcript.text : transcript.text.empty() ? committed : committed + " " + transcript.text;
            if (self) self->recordSpecShadow(run, shadow);
            if (self && !task->isCancelled()) {
                self->streamQueue->async([weak, value, weakSession, token, d] {
                    if (auto owner = weak.lock()) owner->earlyPartialCommit(value, weakSession, token, d, 0);
                });
            }
            task->complete(value);
            releaseSlot();
        });
}

Coordinator::SpecShadowRun Coordinator::beginSpecShadowRun() {
    ++specRunSeq;
    // Silence and clock are read together, so that recordSpecShadow can work out the silence later
    // without asking the detector from another queue. The metric is held from the start too, which
    // keeps a late reply with the take it belongs to.
    return SpecShadowRun{specRunSeq, takeCutter.vad().trailingSilenceSeconds(), platform::uptime(), currentMetricNow()};
}

/// Any queue (the run's reply queue).
void Coordinator::recordSpecShadow(const SpecShadowRun& run, const std::string& text) {
    const std::string judgement(SentenceCompleteness::name(judgeSentence(text)));
    // Assumes the silence went on while the engine worked: 0.6 s at the start and a reply 0.9 s
    // later give 1.5 s. If the user spoke again meanwhile, the figure is too high.
    const double estimate = run.silenceAtStart + std::max(platform::uptime() - run.startUptime, 0.0);
    if (run.metric) {
        run.metric->recordSpecJudgement(run.seq, judgement, estimate);
        run.metric->journal->recordSpec(text, platform::wallNow());
    }
    logLine(fmt::format("추측성 최종 완결 판정(그림자): {} (침묵 추정 {:.1f}s, run {})", judgement, estimate, run.seq));
}

void Coordinator::markSpecShadowResumed() {
    if (auto metric = currentMetricNow()) metric->markSpecResumed(specRunSeq);
}

}  // namespace qor
