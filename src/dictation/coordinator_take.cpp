// Take handling per audio block: device grace, pre-roll, the input triggers, the detector's
// speech start, speaking and speech end, push-to-talk, the forced end and the device switch.
#include "dictation/coordinator.h"

#include "audio/voice_archive.h"
#include "dictation/coordinator_streaming.h"
#include "dictation/core/engine_host.h"
#include "dictation/core/stream_session.h"
#include "dictation/ghost_ring.h"
#include "dictation/streaming_dictation.h"
#include "dictation/take_buffer_pool.h"
#include "dictation/take_typing_sink.h"
#include "output/command_feedback.h"
#include "output/frontmost_app.h"
#include "output/speech_start_nav.h"
#include "platform/clock/clock.h"
#include "platform/dispatch/dispatch_queue.h"
#include "settings/journal_context.h"
#include "settings/log_line.h"
#include "settings/ui_strings.h"
#include "settings/utterance_metric.h"

#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <utility>

namespace qor {

/// The coordinator's answers to the cutter's events, made for one block.
class Coordinator::TakeEvents final : public TakeCutter::Events {
public:
    explicit TakeEvents(Coordinator& owner) : c(owner) {}
    void abandonTakeForDeviceSwitch() override { c.abandonUtteranceForDeviceSwitch(); }
    void deviceGraceBegan() override { c.emit(AppStatus::deviceSwitching); }
    void deviceSettled() override {
        c.emit(c.engineHost->isLoadPending() ? AppStatus::loading : AppStatus::idle);
        c.engineHost->requestKeepWarm(true);
    }
    void callSessionTimedOut(double timeout) override {
        logLine(fmt::format("호출어 세션 자동 종료(침묵 {}초)", static_cast<long long>(timeout)));
        c.emitSessionState(false);
    }
    void pushToTalkReleased() override { c.forceEndUtterance(); }
    void loudBlock(double now) override { c.pipeline.noteLoudBlock(now); }
    void speechStarted(double now) override { c.handleSpeechStart(now); }
    void speaking(std::span<const float> block) override { c.handleSpeaking(block); }
    void speechEnded(std::span<const float> block, double now) override { c.handleSpeechEnd(block, now); }

private:
    Coordinator& c;
};

/// Queue: "com.velmora.qor.audio-io". Runs once per block.
void Coordinator::handleBlock(std::span<const float> block) {
    const double now = platform::uptime();
    if (!windowPathWarm) {
        // hot path: once, at the first block, long before a take can start: this queue makes
        // the streaming windows, so the first pass of the first take finds its room and its
        // code in place instead of faulting them in.
        windowPathWarm = true;
        CoordinatorStreaming::warmWindowPath(streamWindowCapacity());
    }
    TakeEvents events(*this);
    takeCutter.process(block, now, events);
}

void Coordinator::noteDeviceChange() { takeCutter.noteDeviceChange(); }

void Coordinator::handleSpeechStart(double now) {
    const auto gate = agentGateNow();
    if (gate && gate->blocksSpeechStart()) {
        logLine("벨모라 음성 출력 중 — 발화 무시(자기 목소리 차단)");
        // The end of this speech must not touch the previous take's metric or journal record,
        // nor may its blocks reach a card the previous take answered.
        ignoredSpeechOpen = true;
        agentCardUtterance = false;
        return;
    }
    ignoredSpeechOpen = false;
    takeBeganInSession = inputTriggerMode() == InputTrigger::callword && takeCutter.gate().sessionActive();
    const AgentUtteranceStart start = gate ? gate->beginUtterance() : AgentUtteranceStart{};
    agentCardUtterance = start.previewTarget.has_value();
    takeQuestionTail = start.questionTail;

    dispatcher->resolvePendingEnterOnNewSpeech(hadSpeechEnd ? now - lastSpeechEndUptime
                                                            : std::numeric_limits<double>::max());
    pipeline.setTakeOpen(true);

    const std::optional<std::string> front = frontmost().bundleID();
    const std::uint64_t seq = SpeechStartNav::shared().begin(front);
    if (front && !front->empty() && services.captureSpeechStartSnapshot) {
        platform::DispatchQueue::global(platform::QoS::utility)
            .async([capture = services.captureSpeechStartSnapshot, seq, bundle = *front] { capture(seq, bundle); });
    }

    const auto record = settingsNow();
    const EnergyVAD& vad = takeCutter.vad();
    const double lead = vad.lastStartLeadSeconds();
    const int id = nextUttId();
    const bool blocked = excludedBlocksTyping();
    // The METRIC line says whether this take is typed while spoken, not what the setting asks.
    const bool streams = useStreaming() && !blocked && !start.capture;
    auto metric = std::make_shared<UtteranceMetric>(id, record->engineType, streams, now - lead);
    takeMetrics.begin(metric);
    dispatcher->setMetricUttId(id);
    metric->journal->setFrontBundleId(front);
    if (record->voiceArchiveEnabled && services.startRouteCapture) {
        metric->journal->setRouteCapture(services.startRouteCapture());
    }

    // Speech the length cap cut goes on in this take, after the quiet blocks (if any) since the
    // cut, and the previous take already holds the audio before the cut. A streamed take hears
    // its last seconds again, so the word said across the cut is heard whole, and drops the
    // words the cut take typed (`dropCutOverlap`); a batch take hears none of it again (its
    // final could not tell the words heard twice), only what came after it.
    const bool afterCut = vad.lastStartContinuesCut();
    const std::size_t quietSinceCut = kBlockSamples * static_cast<std::size_t>(vad.lastCutGapBlocks());
    const std::size_t sinceCut = quietSinceCut + kBlockSamples;  // with this block
    const std::size_t preroll =
        afterCut ? (streams ? std::min(kCutOverlapSamples + quietSinceCut, takeCutter.preroll().capacity()) : sinceCut)
                 : kPrerollSamples + kBlockSamples * static_cast<std::size_t>(vad.lastStartLead());
    const std::size_t taken = takeCutter.beginTake(preroll);
    // The seconds of the take before the cut: the cut take's end, which this take's text leaves out.
    const double reheardSec =
        afterCut && taken > sinceCut ? static_cast<double>(taken - sinceCut) / kSampleRate : 0.0;

    cancelSpeculativeTasks();

    logLine("VAD 발화 시작");
    emit(AppStatus::listening);
    engineHost->requestKeepWarm(false);

    if (useStreaming()) {
        if (streams) {
            beginStreaming(metric, lead, afterCut ? TakeStart::afterCut : TakeStart::fresh, reheardSec);
        } else if (start.capture) {
            logLine("에이전트 질문 대기 — 스트리밍 미시작(대답을 배치로 받음)");
        } else {
            logLine("제외 앱 최전면 — 스트리밍 미시작(배치로 처리, 받아쓰기 차단)");
        }
    }

    if (!blocked && (start.previewTarget || !start.capture)) {
        livePreview->begin(id, record->language, start.previewTarget);
        livePreview->notePreroll(static_cast<double>(takeCutter.previewPreroll().size()) / kSampleRate);
        takeCutter.previewPreroll().forEachSpan([this](std::span<const float> piece) {
            for (std::size_t at = 0; at < piece.size(); at += kBlockSamples) {
                livePreview->feed(piece.subspan(at, std::min(kBlockSamples, piece.size() - at)));
            }
        });
    }
}

void Coordinator::handleSpeaking(std::span<const float> block) {
    takeCutter.appendToTake(block);
    livePreview->feed(block);
    if (agentCardUtterance && services.cardLevels) {  // set only when a bridge named a card
        // hot path: the card centre posts the level to the main queue, once per block of a card reply.
        services.cardLevels->voiceLevel(rmsOf(block));
    }

    if (specRunState != SpecRunState::idle && takeCutter.vad().trailingSilenceSeconds() == 0) {
        if (specRunState == SpecRunState::started) markSpecShadowResumed();
        specRunState = SpecRunState::idle;
        if (specBatchTask) specBatchTask->cancel();
        if (specStreamTask) specStreamTask->cancel();
        specBatchTask.reset();
        specStreamTask.reset();
        if (streamSession) ++streamSession->locked()->specRunToken;
    }

    const bool streamingOn = useStreaming();
    const std::vector<float>* take = takeCutter.take();
    if (streamingOn) maybeEmitCatchingUp();
    if (streamingOn && take) maybeCatchupPass(*take);
    if (streamingOn) maybePauseFlush();
    if (take) maybeSpeculativeFinal(*take);
    if (streamingOn && take) maybeStreamPass(*take);
}

void Coordinator::handleSpeechEnd(std::span<const float> block, double now) {
    takeCutter.appendToTake(block);
    livePreview->feed(block);
    livePreview->endAudio();

    std::vector<float> take = takeCutter.closeTake();
    const bool ignored = ignoredSpeechOpen && take.empty();
    ignoredSpeechOpen = false;
    if (ignored) takeCutter.buffers()->giveBack(std::move(take));

    pipeline.setTakeOpen(false);
    const double durSec = static_cast<double>(take.size()) / kSampleRate;
    lastSpeechEndUptime = now;
    hadSpeechEnd = true;
    logLine(fmt::format("VAD 발화 종료 ({:.1f}초)", durSec));
    if (ignored) {
        // Speech the agent voice blocked opened no take: there is nothing to record or finalise.
        emitUtteranceDone();
        return;
    }
    if (auto metric = currentMetricNow()) metric->markSpeechEnd(now, durSec);
    finishTake(std::move(take));
}

/// Hands the take and the speculative task of its kind to the final pass of its kind.
void Coordinator::finishTake(std::vector<float> take) {
    std::optional<SpecBatchHandOver> batch;
    if (specBatchTask) batch = SpecBatchHandOver{specBatchTrimmedCount, specBatchTask};
    std::optional<SpecStreamHandOver> stream;
    if (specStreamTask) stream = SpecStreamHandOver{specStreamTrimmedCount, specStreamTask};
    specBatchTask.reset();
    specStreamTask.reset();
    specRunState = SpecRunState::idle;

    bool active = false;
    if (streamSession) {
        StreamSession::Locked s = streamSession->locked();
        active = s->current && s->active;
    }
    if (active) {
        finalizeStreaming(std::move(take), std::move(stream));
    } else {
        finalize(std::move(take), std::move(batch));
    }
}

void Coordinator::forceEndUtterance() {
    if (!takeCutter.takeOpen()) return;
    std::vector<float> take = takeCutter.closeTake();
    ignoredSpeechOpen = false;
    pipeline.setTakeOpen(false);
    livePreview->endAudio();
    const double now = platform::uptime();
    const double durSec = static_cast<double>(take.size()) / kSampleRate;
    lastSpeechEndUptime = now;
    hadSpeechEnd = true;
    if (auto metric = currentMetricNow()) metric->markSpeechEnd(now, durSec);
    logLine(fmt::format("PTT 해제 — 발화 강제 종료·확정 ({:.1f}초)", durSec));
    finishTake(std::move(take));
    // The speech is over but the room is the same: keep the noise floor, so the next press is
    // heard at once instead of after another warm-up.
    takeCutter.abortSpeech();
}

void Coordinator::cancelSpeculativeTasks() {
    if (specBatchTask) specBatchTask->cancel();
    if (specStreamTask) specStreamTask->cancel();
    specBatchTask.reset();
    specStreamTask.reset();
    specRunState = SpecRunState::idle;
}

void Coordinator::abandonUtteranceForDeviceSwitch() {
    const std::size_t length = takeCutter.dropTake();
    ignoredSpeechOpen = false;
    cancelSpeculativeTasks();
    takeCutter.abortSpeech();
    pipeline.setTakeOpen(false);
    std::shared_ptr<StreamingDictation> session;
    std::shared_ptr<TakeTypingSink> sink;
    bool wasActive = false;
    if (streamSession) {
        sink = streamSession->sink;
        StreamSession::Locked s = streamSession->locked();
        // The take is abandoned: nothing of it may touch the take after it.
        wasActive = s->current && s->active;
        s->current = false;
        ++s->specRunToken;
        s->catchingUpActive = false;
        session = s->dictation;
        s->active = false;
        s->passInFlight = false;
        s->dictation.reset();
        if (auto stale = std::exchange(s->catchupStale, nullptr)) stale->store(true);
    }
    if (wasActive && session) {
        const std::weak_ptr<Coordinator> weak = weak_from_this();
        streamQueue->async([weak, abandoned = streamSession, session, sink] {
            auto self = weak.lock();
            if (!self) return;
            // A session begun since the device switch is newer than the abandoned take's.
            const bool newerBegun = self->streamNow() != abandoned;
            if (!newerBegun) {
                const int deleted = session->discardAll();
                if (deleted > 0) logLine(fmt::format("장치 전환 — 스트림 부분 입력 회수({}자)", deleted));
            }
            // The abandoned take types nothing more: a take waiting behind it goes on.
            if (sink) sink->settle();
        });
    }
    logLine(fmt::format("장치 전환 유예 — 진행 중 발화 폐기 ({:.2f}초)", static_cast<double>(length) / kSampleRate));
    // The user spoke and nothing will be typed: they must hear of it (a sound server that
    // restarts, a microphone unplugged), or the words are lost without a trace.
    CommandFeedback::notify(UIStrings::t(LKey::takeLostMicInterrupted));
}

// MARK: push-to-talk (main queue)

void Coordinator::pttDown() {
    if (inputTriggerMode() != InputTrigger::button) return;
    InputGate& inputGate = takeCutter.gate();
    const bool flipped = inputGate.pttDown(platform::uptime(), kDoubleTapWindowSec, settingsNow()->pttDoubleTapToggle);
    // The word names the latch ("keep listening"): the key is down, so the gate is active either way.
    if (flipped) logLine(std::string("PTT 2연타 토글: 계속 듣기 ") + (inputGate.pttLatched() ? "켬" : "끔"));
    emit(inputGate.pttActive() ? AppStatus::listening : AppStatus::idle);
}

void Coordinator::pttUp() {
    if (inputTriggerMode() != InputTrigger::button) return;
    takeCutter.gate().pttUp();
    if (!takeCutter.gate().pttActive()) emitUtteranceDone();
}

// MARK: operations of the final passes

void Coordinator::archiveVoice(const std::vector<float>& samples, const std::string& text, const std::string& kind,
                               bool allowed, const std::shared_ptr<UtteranceMetric>& metric) {
    if (metric) {
        const std::optional<std::string> typedBundle = kind == "dictation" ? frontmost().bundleID() : std::nullopt;
        metric->journal->noteFinal(text, kind, typedBundle);
    }
    if (!allowed || samples.empty()) return;
    VoiceArchive::save(samples, text, kind, settingsNow()->engineType, archiveModelId());
}

std::string Coordinator::archiveModelId() const {
    const auto record = settingsNow();
    const EngineType type = engineTypeFromRawValue(record->engineType).value_or(EngineType::whisper);
    switch (type) {
        case EngineType::whisper: return record->whisperModelRepo.value_or(record->whisperModel);
        case EngineType::qwen3:
        case EngineType::qwen3Fast:
        case EngineType::velmoraV1:
        case EngineType::velmoraFast: return std::string(qwen3ModelId(type).value_or(""));
        case EngineType::cloud: return "cloud:" + record->cloudModel;
    }
    return record->whisperModel;
}

void Coordinator::journalSkipped(const std::string& kind) {
    auto metric = currentMetricNow();
    if (!metric) return;
    metric->journal->setAllowed(settingsNow()->voiceArchiveEnabled);
    metric->journal->noteFinal("", kind, std::nullopt);
    metric->flushJournal();
}

bool Coordinator::isShortDuplicateGhost(const std::string& text) {
    const double wall =
        std::chrono::duration<double>(platform::wallNow().time_since_epoch()).count();
    return ghostRing->note(text, platform::uptime(), wall);
}

}  // namespace qor
