// Realtime typing beyond the regular passes: early commits of whole re-recognitions (catch-up
// and speculative runs), the catching-up status, the pause flush and the cross-engine gate.
#include "dictation/coordinator.h"

#include "dictation/char_class.h"
#include "dictation/coordinator_streaming.h"
#include "dictation/core/stream_session.h"
#include "dictation/take_typing_sink.h"
#include "output/chinese_script.h"
#include "platform/clock/clock.h"
#include "platform/dispatch/dispatch_queue.h"
#include "settings/log_line.h"
#include "settings/utterance_metric.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <memory>

namespace qor {

using SD = StreamingDictation;
using namespace CoordinatorStreaming;

// MARK: early commit (stream queue)

void Coordinator::earlyPartialCommit(const SpecStreamResult& result, const std::weak_ptr<StreamSession>& session,
                                     std::uint64_t token, double trimmedSec, int holdTailWords) {
    const std::shared_ptr<StreamSession> owner = session.lock();
    std::shared_ptr<StreamingDictation> s;
    bool hadSeamHold = false;
    if (owner) {
        StreamSession::Locked state = owner->locked();
        if (state->active && !state->fellBack && state->current && token == state->specRunToken) s = state->dictation;
        hadSeamHold = state->hadSeamHold;
    }
    if (!s) {
        logLine("조기 부분 확정 폐기: 발화 재개/종료·세대 변경(추측 무효) — speechEnd 경로가 처리");
        return;
    }
    const std::string c = s->committedText();
    const bool isFull = result.kind == SpecStreamResult::Kind::full;
    if (excludedBlocksTyping()) {
        logLine("조기 부분 확정 보류: 제외 앱 최전면");
        return;
    }
    if (const auto& conf = result.conf; conf && conf->segmentCount >= 1 &&
                                        (conf->avgNoSpeechProb > 0.85f ||
                                         (conf->avgLogProb < -1.0f && conf->avgNoSpeechProb > 0.6f))) {
        logLine(isFull ? "조기 부분 확정 보류: full 신뢰도 미달(유령 의심)" : "조기 부분 확정 보류: tail 신뢰도 미달(유령 의심)");
        return;
    }

    std::string candidate;
    if (isFull) {
        candidate = result.text;
        // A take after the length cap's cut hears the cut take's end again (see the passes).
        const std::shared_ptr<TakeTypingSink>& predecessor = owner->cutPredecessor;
        if (predecessor && !predecessor->isSettled()) {
            logLine("조기 부분 확정 보류: 길이 제한 앞 발화의 최종 대기 중");
            return;
        }
        if (predecessor) candidate = dropCutOverlap(candidate, predecessor->deliveredText());
    } else {
        std::optional<int> kept;
        {
            StreamSession::Locked state = owner->locked();
            if (state->slidingWindow) kept = state->slidingWindow->committedKept(result.tailStartSec);
        }
        const auto prior = seamPrior(unitCount(c), kept, false);
        std::optional<std::string> merged;
        // The tail joins the typed text as it will be typed, through the dictionary.
        const std::string heard = UserDictionary::applyAgain(result.text, settingsNow()->userDictionary);
        if (result.committed == c) merged = SD::mergeWindow(c, heard, prior, 3, 200);
        if (!merged) {
            logLine("조기 부분 확정 보류: tail 병합 실패/커밋 변경");
            return;
        }
        candidate = *merged;
    }
    if (holdTailWords > 0) {
        candidate = SD::committablePrefix(candidate, holdTailWords);
        if (candidate.empty()) {
            logLine("조기 부분 확정 보류: 끝 어절 보류 후 잔여 없음");
            return;
        }
    }
    if (SD::isDegenerateRepetition(candidate, 120, 0.25)) {
        logLine("조기 부분 확정 보류: 가설 퇴화 반복 감지");
        return;
    }
    if (c.empty() && holdsCommandPrefix(candidate)) {
        logLine("조기 부분 확정 보류: 문두 웨이크워드(명령 후보)");
        return;
    }
    int gap = unitCount(candidate) - unitCount(c);
    if (isFull && result.fullFromSec > 0) {
        // A catch-up of the take's later seconds: what it adds is what follows the typed end in it.
        const std::optional<std::string> tail = SD::finalizeSeamTail(c, candidate, 3, 48);
        gap = tail ? unitCount(*tail) : 0;
    }
    if (gap < earlyCommitMinGapKept && !hadSeamHold) {
        logLine(fmt::format("조기 부분 확정 미발동(정상 흐름): 잔량 {}kept < {}, seam보류 무", gap, earlyCommitMinGapKept));
        return;
    }
    if (!crossEngineAllowsCommit(*owner, c, candidate, "조기")) return;

    const std::string f =
        ChineseScript::forOutput(applyDictionaryOnce(candidate, c, settingsNow()->userDictionary), s->language());
    // A re-recognition of the whole take tells where the typed text ends in it (about as many
    // units in as it has), so a later saying of its last words is no seam; a catch-up of the
    // take's last seconds or a speculative tail hears only a stretch of it.
    const auto span = isFull && result.fullFromSec <= 0 ? StreamingDictation::FinalSpan::wholeTake
                                                        : StreamingDictation::FinalSpan::slice;
    const StreamingDictation::FinalizeResult appended = s->finalizeAppendOnlySeam(f, false, span);
    const std::string committedNow = s->committedText();
    const bool covered =
        SD::isKeptPrefix(SD::normalize(candidate), SD::normalize(committedNow)) || !appended.appended.empty();
    double startTime = 0;
    {
        StreamSession::Locked state = owner->locked();
        if (state->slidingWindow) {
            if (covered) state->slidingWindow->commitAnchor(trimmedSec, unitCount(committedNow));
            startTime = state->slidingWindow->startTime;
        }
    }
    if (covered) noteStreamCommit(*owner, committedNow);
    logLine(fmt::format("조기 부분 확정: +{}자 (확정 {}자, gap {}kept, seam보류 {}, 윈도우 시작 {:.1f}s)",
                        charCount(appended.appended), charCount(committedNow), gap, hadSeamHold ? "유" : "무",
                        startTime));
}

// MARK: catching up and the pause flush (audio queue)

void Coordinator::maybeEmitCatchingUp() {
    if (!streamSession) return;
    const double now = platform::uptime();
    double frozen = 0;
    {
        // hot path: one short uncontended lock per speaking block reads the commit time.
        StreamSession::Locked s = streamSession->locked();
        if (!s->current || !s->active || s->catchingUpActive || s->lastCommitUptime <= 0) return;
        frozen = now - s->lastCommitUptime;
        if (frozen < commitFreezeThreshold) return;
        s->catchingUpActive = true;
    }
    emit(AppStatus::catchingUp);
    logLine(fmt::format("커밋 동결 {:.1f}s — 따라잡는 중(⏳) 표시", frozen));
}

void Coordinator::maybeCatchupPass(const std::vector<float>& take) {
    if (specRunState != SpecRunState::idle) return;
    if (takeCutter.vad().trailingSilenceSeconds() >= specSilenceThreshold()) return;  // a pause: the speculative final's turn
    if (isCloudActive() || !streamSession) return;
    const double now = platform::uptime();
    const double after = catchupAfterSec();

    double frozen = 0;
    bool frozenTrigger = false;
    std::uint64_t token = 0;
    double anchor = 0;
    const auto stale = std::make_shared<std::atomic<bool>>(false);
    {
        // hot path: one short uncontended lock per speaking block outside a pause.
        StreamSession::Locked s = streamSession->locked();
        frozen = s->lastCommitUptime > 0 ? now - s->lastCommitUptime : 0;
        const bool deadlock = frozen >= 1.0 && s->seamFailStreak >= 2;
        frozenTrigger = s->catchingUpActive && frozen >= after;
        const double retry = deadlock ? 2.5 : catchupRetryInterval;
        if (!s->current || !s->active || s->fellBack || !(frozenTrigger || deadlock) || s->passInFlight) return;
        if (lastCatchupUptime > 0 && now - lastCatchupUptime < retry) return;
        lastCatchupUptime = now;
        s->passInFlight = true;
        s->catchupStale = stale;
        token = s->specRunToken;
        anchor = s->slidingWindow ? s->slidingWindow->anchor() : 0;
    }

    const double duration = seconds(take.size());
    double from = 0;
    double to = duration;
    if (duration > catchupMaxSliceSec) {
        // The slice begins before the typed text's end, where the early commit finds it: one that
        // began after it would be typed with the words between left out. A merge stalled for
        // longer than a slice is caught up slice by slice, each going on from the last one's end.
        from = std::max(anchor - 6, 0.0);
        to = std::min(duration, from + catchupMaxSliceSec);
    }
    std::vector<float> slice = sliceOf(take, from, to);
    logLine(fmt::format("캐치업 패스 시작({}): 동결 {:.1f}s, {} {:.1f}s 재전사(연속 발화 — 추측성 최종 불가)",
                        frozenTrigger ? "동결" : "봉합 교착 조기", frozen,
                        from > 0 ? fmt::format("앵커 {:.1f}s부터", from) : std::string("전체"), to - from));

    auto current = engine();
    const std::weak_ptr<Coordinator> weak = weak_from_this();
    const std::weak_ptr<StreamSession> session = streamSession;
    auto reply = [weak, session, token, to, from](EngineResult<DetailedTranscript> result) {
        auto self = weak.lock();
        if (!self) return;
        self->streamQueue->async([weak, result = std::move(result), session, token, to, from] {
            auto owner = weak.lock();
            if (!owner) return;
            const auto* transcript = std::get_if<DetailedTranscript>(&result);
            if (transcript && !transcript->text.empty()) {
                SpecStreamResult full;
                full.kind = SpecStreamResult::Kind::full;
                full.text = transcript->text;
                full.conf = transcript->confidence;
                full.fullFromSec = from;
                owner->earlyPartialCommit(full, session, token, std::max(to - 2.0, 0.0), 2);
            } else {
                logLine("캐치업 패스 폐기: 전사 실패/빈 결과");
            }
            if (const auto take = session.lock()) take->endPass();
        });
    };
    if (!current) {
        reply(EngineError{"Transcriber", 1, "no engine"});
        return;
    }
    // The take's end stops it: its early commit would be dropped then, and its decode would go
    // on beside the take's final.
    current->transcribeDetailedUnlessStale(std::move(slice), stale, replyQueue(), std::move(reply));
}

void Coordinator::maybePauseFlush() {
    const double silence = takeCutter.vad().trailingSilenceSeconds();
    if (silence == 0) {
        pauseFlushArmed = true;
        return;
    }
    if (silence < 0.3 || !pauseFlushArmed) return;
    pauseFlushArmed = false;
    if (!streamSession) return;
    std::shared_ptr<StreamingDictation> s;
    {
        StreamSession::Locked state = streamSession->locked();
        if (!state->current || !state->active || state->fellBack || !state->dictation) return;
        s = state->dictation;
    }
    const std::weak_ptr<Coordinator> weak = weak_from_this();
    streamQueue->async([weak, s, session = std::weak_ptr<StreamSession>(streamSession)] {
        auto self = weak.lock();
        const auto owner = session.lock();
        if (!self || !owner) return;
        {
            StreamSession::Locked state = owner->locked();
            if (!state->current || !state->active) return;
        }
        const std::string increment = s->flushHoldback();
        if (increment.empty()) return;
        self->noteStreamCommit(*owner, s->committedText());
        logLine(fmt::format("멈춤 방출: +{}자 \"{}\" (침묵 0.3s — 보류 어절 커밋)", charCount(increment),
                            CharClass::prefix(increment, 20)));
    });
}

// MARK: cross-engine agreement (stream queue)

CrossEngineAgreement::Observation Coordinator::crossEngineObservation(StreamSession& session) const {
    const PreviewObserverState state = livePreview->observerState();
    switch (state.kind) {
        case PreviewObserverState::Kind::none: return CrossEngineAgreement::Observation::unavailable();
        case PreviewObserverState::Kind::partial: return CrossEngineAgreement::Observation::latest(state.text);
        case PreviewObserverState::Kind::listening: break;
    }
    const std::shared_ptr<UtteranceMetric> metric = session.locked()->metric;
    if (!metric || metric->startUptime <= 0) return CrossEngineAgreement::Observation::unavailable();
    return CrossEngineAgreement::Observation::nothingHeard((platform::uptime() - metric->startUptime) * 1000.0);
}

bool Coordinator::crossEngineAllowsCommit(StreamSession& session, const std::string& committed,
                                          const std::string& candidate, std::string_view path) {
    const int kept = unitCount(committed);
    const CrossEngineAgreement::Gate gate = CrossEngineAgreement::Gate::fromConfig(streamConfig);
    const CrossEngineAgreement::Observation observation = crossEngineObservation(session);
    const auto decision = CrossEngineAgreement::decide(candidate, kept, observation, gate);
    if (!decision) return true;
    if (const std::shared_ptr<UtteranceMetric> metric = session.locked()->metric) metric->addCrossEngineHold();
    const PreviewObserverState state = livePreview->observerState();
    const std::string partial = state.kind == PreviewObserverState::Kind::partial ? state.text : std::string();
    logLine(CrossEngineAgreement::holdMessage(*decision, path, candidate, partial, gate));
    return false;
}

}  // namespace qor
