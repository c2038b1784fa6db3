// Realtime typing while the user speaks: when a streaming pass may run and over which window,
// and the intake of each pass's hypothesis.
#include "dictation/coordinator_streaming.h"

#include "dictation/coordinator.h"

#include "audio/audio_trim.h"
#include "dictation/char_class.h"
#include "dictation/core/stream_session.h"
#include "dictation/streaming_prefix_mode.h"
#include "dictation/streaming_words.h"
#include "dictation/take_typing_sink.h"
#include "dictation/text_typer_sink.h"
#include "output/frontmost_app.h"
#include "platform/clock/clock.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/text/text.h"
#include "dictation/take_buffer_pool.h"
#include "settings/log_line.h"
#include "settings/qor_logger.h"
#include "settings/utterance_metric.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace qor {

namespace CoordinatorStreaming {

double seconds(std::size_t samples) { return static_cast<double>(samples) / Coordinator::kSampleRate; }

platform::DispatchQueue& replyQueue() { return platform::DispatchQueue::global(platform::QoS::userInitiated); }

int charCount(const std::string& text) { return static_cast<int>(CharClass::count(text)); }

int unitCount(const std::string& text) { return StreamingDictation::normalize(text).count(); }

int committedChars(const StreamingDictation& session) { return session.totalTyped() - session.totalDeleted(); }

std::string lastChars(const std::string& text, std::size_t n) {
    const std::size_t count = CharClass::count(text);
    return count <= n ? text : CharClass::charsFrom(text, static_cast<int>(count - n));
}

std::span<const float> spanOf(const std::vector<float>& take, double fromSec, double toSec) {
    const auto from = std::min(take.size(), static_cast<std::size_t>(std::max(fromSec, 0.0) * Coordinator::kSampleRate));
    const auto to = std::clamp(static_cast<std::size_t>(std::max(toSec, 0.0) * Coordinator::kSampleRate), from,
                               take.size());
    return std::span<const float>(take).subspan(from, to - from);
}

std::vector<float> sliceOf(const std::vector<float>& take, double fromSec, double toSec,
                           std::size_t capacitySamples) {
    const std::span<const float> samples = spanOf(take, fromSec, toSec);
    std::vector<float> slice;
    slice.reserve(std::max(capacitySamples, samples.size()));
    slice.assign(samples.begin(), samples.end());
    return slice;
}

void warmStreamThread() {
    (void)StreamingDictation::mergeWindowDetailed("one two three four", "three four five six", std::nullopt, 3, 200);
    // Two hypotheses that agree commit their first words through the typography clean-up, into
    // no sink; a character of two code points (an accent that combines) builds this thread's
    // character iterators.
    StreamingDictation scratch(nullptr, nullptr, StreamingConfig{}, "en");
    (void)scratch.onHypothesis("one two three cafe\u0301 four five");
    (void)scratch.onHypothesis("one two three cafe\u0301 four five six");
    // The wake-word match of every pass splits and lower-cases the hypothesis' opening.
    (void)platform::Text::graphemes("One two");
    (void)platform::Text::lower("One two");
    (void)charCount("one two");
    (void)QorLogger::formatLine("");
}

void warmWindowPath(std::size_t capacitySamples) {
    TakeBufferPool::primeWindowRoom(capacitySamples);
    static constexpr std::array<float, Coordinator::kBlockSamples> kQuiet{};
    const AudioTrim::MeasuredCopy window(kQuiet, capacitySamples);
    (void)window.trimmedLength(0.3, 1.5f, 0.005f);
}

}  // namespace CoordinatorStreaming

using SD = StreamingDictation;
using namespace CoordinatorStreaming;

bool Coordinator::streamingPassesAvailable() const { return true; }

// Every window takes a buffer of the widest window's size, whatever its own: the buffer the
// previous pass gave back is then the one the allocator hands out again, already paged in,
// instead of fresh pages for each larger window as the take grows.
std::size_t Coordinator::streamWindowCapacity() const {
    return static_cast<std::size_t>(streamConfig.windowHardMax * 1.5 * kSampleRate);
}

// MARK: session start and end

/// Queue: "com.velmora.qor.audio-io", at the speech start of a streamed take.
void Coordinator::beginStreaming(std::shared_ptr<UtteranceMetric> metric, double startLead, TakeStart start,
                                 double reheardSec) {
    if (!typingSink) typingSink = std::make_shared<TextTyperSink>(typer);
    const auto record = settingsNow();
    const std::weak_ptr<Coordinator> weak = weak_from_this();
    auto sink = std::make_shared<TakeTypingSink>(
        typingSink,
        [weak]() -> std::optional<std::string> {
            auto self = weak.lock();
            return self ? self->frontmost().bundleID() : std::nullopt;
        },
        lastTake);
    auto dictation = std::make_shared<StreamingDictation>(
        sink,
        [weak](const std::string& text) {
            auto self = weak.lock();
            return self ? self->holdsCommandPrefix(text) : false;
        },
        streamConfig, record->language);
    dictation->setHeldKeys(record->userDictionary);

    // The previous take's final may still be out: its words go first, then this take's.
    const std::shared_ptr<TakeTypingSink> previous = streamSession ? streamSession->sink : nullptr;
    sink->holdBehind(previous);
    auto session = std::make_shared<StreamSession>(dictation, sink,
                                                   start == TakeStart::afterCut ? previous : nullptr);
    // The session holds its typing logic, which holds the gate: the gate holds the session weakly.
    dictation->setCommitGate([weak, weakSession = std::weak_ptr<StreamSession>(session)](
                                 const std::string& committed, const std::string& increment) {
        auto self = weak.lock();
        auto owner = weakSession.lock();
        return self && owner ? self->crossEngineAllowsCommit(*owner, committed, committed + increment, "라이브")
                             : true;
    });
    const double now = platform::uptime();
    {
        StreamSession::Locked s = session->locked();
        s->metric = std::move(metric);
        s->lastCommitUptime = now - startLead;
        if (streamConfig.slidingWindow) {
            SlidingWindow window;
            window.overlap = streamConfig.windowOverlap;
            window.hardMax = streamConfig.windowHardMax;
            if (start == TakeStart::afterCut) window.ownTextFrom = reheardSec;
            s->slidingWindow = std::move(window);
        }
        s->lastPassUptime = now - startLead;
    }
    if (streamSession) streamSession->makeStale();
    {
        std::lock_guard guard(streamLock);
        streamSession = std::move(session);
    }
    auto current = engine();
    logLine("스트리밍 받아쓰기 시작 (엔진: " + (current ? current->displayName() : std::string("없음")) + ")");
}

std::shared_ptr<StreamSession> Coordinator::streamNow() const {
    std::lock_guard guard(streamLock);
    return streamSession;
}

// MARK: pass scheduling (audio queue)

void Coordinator::maybeStreamPass(const std::vector<float>& take) {
    if (specRunState == SpecRunState::pending || specRunState == SpecRunState::started) return;
    const double now = platform::uptime();
    const double interval = effectivePassMinInterval();
    const bool forcing = prefixForcingEnabled();
    const std::size_t needed =
        static_cast<std::size_t>(streamFirstPassMinSamples.value_or(streamMinPassSamples));

    if (!streamSession) return;
    SlidingWindow::Plan plan;
    bool widened = false;
    std::string committed;
    std::optional<int> keptAtStart;
    bool wantsPrefix = false;
    // hot path: a settings snapshot above and one short uncontended session lock here per
    // speaking block decide whether a pass is due; nothing else runs between passes.
    {
        StreamSession::Locked s = streamSession->locked();
        if (!s->current || !s->active || s->passInFlight || s->fellBack) return;
        if (now - s->lastPassUptime < interval || take.size() < needed) return;
        s->passInFlight = true;
        s->lastPassUptime = now;
        const double total = seconds(take.size());
        if (s->slidingWindow) {
            widened = s->extendWindowOnce;
            s->extendWindowOnce = false;
            plan = s->slidingWindow->plan(total, widened);
        } else {
            plan = SlidingWindow::Plan{0, total, 0, false};
        }
        wantsPrefix = forcing && s->slidingWindow && plan.start > 0.05;
        if (wantsPrefix) {
            committed = s->committedSnapshot;
            keptAtStart = s->slidingWindow->committedKept(plan.start);
        }
    }

    const double total = seconds(take.size());
    if (widened) {
        logLine(fmt::format("스트림 창 확장(교착 탈출): {}회 연속 봉합 실패 → 창 {:.1f}~{:.1f}s 를 현재까지 전사",
                            streamReAnchorThreshold, plan.start, plan.end));
    } else if (plan.endPulledBack) {
        logLine(fmt::format("스트림 창 끝 앞당김(복구): 앵커 {:.1f}s, 창 {:.1f}~{:.1f}s(현재 {:.1f}s) — 겹침 유지 우선",
                            plan.anchor, plan.start, plan.end, total));
    }
    // The window's frames are measured for the trim as they are copied: the copy and the trim
    // are most of a pass's own cost, and both are a walk over up to 18 s of samples.
    AudioTrim::MeasuredCopy window(spanOf(take, plan.start, plan.end), streamWindowCapacity());
    ForcedPrefix prefix;
    if (wantsPrefix) prefix = StreamingPrefixMode::forcedPrefix(committed, keptAtStart, 120, streamConfig.prefixStyle);

    const std::weak_ptr<Coordinator> weak = weak_from_this();
    const std::weak_ptr<StreamSession> session = streamSession;
    replyQueue().async([weak, window = std::move(window), start = plan.start, session, prefix]() mutable {
        auto self = weak.lock();
        if (!self) return;
        self->runStreamPass(std::move(window), start, self->engine(), session, std::move(prefix));
    });
}

/// Queue: a global queue. One recognition of one window; the hypothesis goes to the stream queue.
void Coordinator::runStreamPass(AudioTrim::MeasuredCopy window, double winStart, std::shared_ptr<STTEngine> passEngine,
                                const std::weak_ptr<StreamSession>& session, ForcedPrefix forcedPrefix) {
    bool valid = false;
    if (const auto owner = session.lock()) {
        StreamSession::Locked s = owner->locked();
        valid = s->current && s->active;
        if (!valid) s->passInFlight = false;
    }
    if (!valid) {
        logLine("스트림 패스 생략: 이미 무효(새 발화 시작 또는 발화 종료) — 디코드 안 함");
        return;
    }
    const double windowSec = seconds(window.audio.size());
    const std::size_t kept = window.trimmedLength(0.3, 1.5f, 0.005f);  // a window never ends in a long silence
    std::vector<float> trimmed = std::move(window.audio);
    trimmed.resize(kept);
    const double trimmedSec = seconds(trimmed.size());
    const double started = platform::uptime();

    const std::weak_ptr<Coordinator> weak = weak_from_this();
    auto reply = [weak, session, winStart, windowSec, trimmedSec, started,
                  forcedPrefix](EngineResult<std::string> result) {
        auto self = weak.lock();
        if (!self) return;
        const auto owner = session.lock();
        if (auto* error = std::get_if<EngineError>(&result)) {
            logLine("스트리밍 패스 실패 — 이 발화 추가 패스 중단: " + error->description);
            if (!owner) return;
            StreamSession::Locked s = owner->locked();
            s->passInFlight = false;
            s->fellBack = true;
            return;
        }
        const double ms = (platform::uptime() - started) * 1000.0;
        const std::shared_ptr<UtteranceMetric> metric = owner ? owner->currentMetric() : nullptr;
        if (metric) metric->addPass(trimmedSec, ms);
        const double cut = windowSec - trimmedSec;
        logLine(fmt::format("스트림 패스: 윈도우 {:.1f}~{:.1f}s(입력 {:.1f}s{}) 전사 {:.0f}ms", winStart,
                            winStart + trimmedSec, trimmedSec, cut > 0 ? fmt::format(", 끝침묵 -{:.1f}s", cut) : "",
                            ms));
        self->streamQueue->async([weak, text = std::move(std::get<std::string>(result)), winStart, trimmedSec, session,
                                  forcedPrefix] {
            if (auto owner = weak.lock()) {
                owner->feedHypothesis(text, winStart, winStart + trimmedSec, session, forcedPrefix);
            }
        });
    };
    if (!passEngine) {
        reply(EngineError{"Transcriber", 1, "no engine"});
        return;
    }
    if (forcedPrefix) {
        passEngine->transcribeForced(std::move(trimmed), forcedPrefix->text, replyQueue(), std::move(reply));
    } else {
        passEngine->transcribe(std::move(trimmed), replyQueue(), std::move(reply));
    }
}

// MARK: hypothesis intake (stream queue)

std::string Coordinator::dropCutOverlap(const std::string& text, const std::string& before) {
    if (before.empty() || text.empty()) return text;
    const auto restFrom = [](const std::string& rest) {
        const std::size_t first = rest.find_first_not_of(" \t\n");
        return first == std::string::npos ? std::string() : rest.substr(first);
    };
    const std::optional<SD::MergeDetail> joined = SD::mergeWindowDetailed(before, text, std::nullopt, 3, 200);
    if (joined && joined->seamEndInWindow > 0 && joined->merged.size() >= before.size()) {
        return restFrom(joined->merged.substr(before.size()));
    }
    // The typed end found in several places of the text (a word said just before the cut and
    // again just after it: "…134食べて135" typed, "食べて135食べて135" heard). The text begins
    // where the overlap begins, inside the cut take's last words, so what it heard before the
    // seam is what the cut take typed last: where all of its head is the typed end, when that
    // is one place, is the seam.
    const SD::Normalized nb = SD::normalize(before);
    const SD::Normalized nt = SD::normalize(text);
    if (const std::optional<int> head = StreamingWords::headEndingTyped(nb, nt, 3)) {
        return restFrom(CharClass::charsFrom(text, SD::originalCutIndex(nt, *head)));
    }
    // The text heard the cut take's last words a little differently ("vamo225" for the typed
    // "vamos225", the word before cut in half at the text's start): the words aligned one by one
    // tell where the cut take's words end, when one place fits best.
    const std::optional<int> aligned = SD::alignWordsEnd(nb, nt, std::nullopt);
    if (!aligned || *aligned <= 0) return text;
    return restFrom(CharClass::charsFrom(text, SD::originalCutIndex(nt, *aligned)));
}

std::optional<StreamingDictation::SeamPrior> Coordinator::seamPrior(int committedKeptNow,
                                                                    std::optional<int> keptAtWindowStart,
                                                                    bool allowApprox) {
    if (!keptAtWindowStart) return std::nullopt;
    const int kept = std::clamp(*keptAtWindowStart, 0, std::max(committedKeptNow, 0));
    const int expected = committedKeptNow - kept;
    if (expected < 3) return std::nullopt;
    return StreamingDictation::SeamPrior{expected, 10, allowApprox};
}

bool Coordinator::holdsCommandPrefix(const std::string& text) {
    if (dispatcher->matchWakeWord(text).first) return true;
    auto gate = agentGateNow();
    return gate && gate->holdsPrefix(text);
}

void Coordinator::emitCommandPreview(const Command& command) {
    if (auto callback = onCommandPreview.get()) {
        platform::DispatchQueue::main().async([callback, command] { callback(command); });
    }
}

void Coordinator::emitCommandPreviewRevert() {
    if (auto callback = onCommandPreviewRevert.get()) {
        platform::DispatchQueue::main().async([callback] { callback(); });
    }
}

std::string Coordinator::applyDictionaryOnce(const std::string& text, const std::string& alreadyApplied,
                                             const UserDictionary::Map& dictionary) {
    if (dictionary.empty()) return text;
    // The values already written (the typed head, a window merged after it) are not replaced again.
    std::string whole = UserDictionary::applyAgain(text, dictionary);
    if (whole == text || alreadyApplied.empty() || SD::isKeptPrefix(SD::normalize(alreadyApplied), SD::normalize(whole))) {
        return whole;
    }
    // The typed head went through the dictionary when it was committed; a rule whose replacement
    // contains its source would grow it again on every pass ("GitHub" → "GitHubHub"), so only
    // what follows the head is replaced.
    if (text.size() >= alreadyApplied.size() && text.compare(0, alreadyApplied.size(), alreadyApplied) == 0) {
        return alreadyApplied + UserDictionary::applyAgain(text.substr(alreadyApplied.size()), dictionary);
    }
    return whole;
}

void Coordinator::feedHypothesis(const std::string& rawText, double winStart, double winEnd,
                                 const std::weak_ptr<StreamSession>& session, const ForcedPrefix& forcedPrefix) {
    const std::shared_ptr<StreamSession> owner = session.lock();
    if (!owner) return;
    const auto clearInFlight = [&owner] { owner->endPass(); };
    std::shared_ptr<StreamingDictation> s;
    std::string snapshot;
    std::optional<int> keptAtStart;
    bool haveWindow = false;
    const std::shared_ptr<TakeTypingSink>& predecessor = owner->cutPredecessor;
    {
        StreamSession::Locked state = owner->locked();
        if (state->active && state->current) s = state->dictation;
        snapshot = state->committedSnapshot;
        haveWindow = state->slidingWindow.has_value();
        if (haveWindow) keptAtStart = state->slidingWindow->committedKept(winStart);
    }
    if (!s) {
        clearInFlight();
        return;
    }
    if (SD::isDegenerateRepetition(rawText, 120, 0.25)) {
        logLine("스트림 패스 가설 퇴화 반복 감지 — 이번 패스 보류(커밋 없음)");
        clearInFlight();
        return;
    }

    const std::string committedBefore = s->committedText();
    const int v = s->committedUnits();
    std::string text = rawText;
    if (predecessor) {
        // The head of this take is the cut take's end heard again: which words of it that take
        // typed is known only once its final has landed.
        if (!predecessor->isSettled()) {
            logLine("스트림 패스 보류: 길이 제한 앞 발화의 최종 대기 중 — 겹친 구간 중복 방지");
            clearInFlight();
            return;
        }
        if (committedBefore.empty() || winStart <= 0.05) text = dropCutOverlap(text, predecessor->deliveredText());
    }
    std::string merged;
    int seamEnd = 0;
    int windowKept = 0;
    bool joined = false;            // a merge succeeded
    std::optional<int> mergedKept;  // the merged text's units, where the merge tells them

    if (forcedPrefix && snapshot != committedBefore) {
        text = StreamingPrefixMode::reconstructWindowHypothesis(*forcedPrefix, text);
        logLine("접두 강제 폴백: 패스 도중 확정 텍스트 변경 — 창 가설 재구성 후 기존 봉합 경로");
    } else if (forcedPrefix) {
        const StreamingPrefixMode::Merge m = StreamingPrefixMode::merge(committedBefore, text, *forcedPrefix);
        owner->locked()->seamFailStreak = 0;
        if (!m.anomaly.empty()) {
            logLine(fmt::format("접두 강제 이상({}): 접두 {}자 / 이어쓰기 {}자", m.anomaly.description(),
                                charCount(forcedPrefix->text), charCount(text)));
        }
        merged = m.full;
        seamEnd = m.seamKeptInWindow;
        windowKept = m.windowKept;
        joined = true;
    }

    if (!joined && haveWindow && winStart > 0.05) {
        const auto prior = seamPrior(v, keptAtStart, true);
        // The typed text went through the dictionary: the window joins it as it will be typed,
        // "Kubernetes" typed found again in a window that heard "k eight s".
        text = UserDictionary::applyAgain(text, settingsNow()->userDictionary);
        const auto detail = SD::mergeWindowDetailed(committedBefore, text, prior, 3, 200);
        if (!detail) {
            int streak = 0;
            bool reAnchor = false;
            std::shared_ptr<UtteranceMetric> metric;
            {
                StreamSession::Locked state = owner->locked();
                streak = ++state->seamFailStreak;
                state->hadSeamHold = true;
                if (state->current) metric = state->metric;
                if (state->seamFailStreak >= streamReAnchorThreshold) {
                    state->seamFailStreak = 0;
                    state->hadStall = true;
                    state->extendWindowOnce = true;
                    reAnchor = true;
                }
            }
            if (metric) metric->addSeamFail();
            if (metric && reAnchor) metric->addReAnchor();
            s->windowMissedSeam(text);
            logLine(fmt::format("스트림 병합 보류#{}: seam 불확실 (win {:.1f}~{:.1f}s, committed kept={}, window "
                                "kept={}(전체탐색), 접미사 \"…{}\")",
                                streak, winStart, winEnd, v, unitCount(text), lastChars(committedBefore, 24)));
            clearInFlight();
            return;
        }
        std::shared_ptr<UtteranceMetric> metric;
        {
            StreamSession::Locked state = owner->locked();
            state->seamFailStreak = 0;
            if (state->current) metric = state->metric;
        }
        if (detail->via != SD::SeamVia::exact) {
            if (metric) metric->addSeamTimeFix();
            logLine(fmt::format("시간 앵커 봉합 적용({}): 기대 seam 끝 {}±{}, win {:.1f}~{:.1f}s",
                                detail->via == SD::SeamVia::priorFuzzy ? "근사" : "다중매칭판별",
                                prior ? prior->expectedEnd : -1, 10, winStart, winEnd));
        }
        merged = detail->merged;
        seamEnd = detail->seamEndInWindow;
        windowKept = detail->windowKept;
        joined = true;
        // The committed text plus the window's units after the seam.
        mergedKept = v + std::max(windowKept - std::max(seamEnd, 0), 0);
    } else if (!joined) {
        merged = text;
        seamEnd = v;
        windowKept = unitCount(text);
        joined = true;
        mergedKept = windowKept;
    }

    const bool preview = !owner->locked()->didPreviewCommand;
    if (preview) {
        if (const std::optional<Command> command = dispatcher->previewCommand(merged)) {
            owner->locked()->didPreviewCommand = true;
            logLine("명령 조기 프리뷰: " + command->category + "." + command->action);
            emitCommandPreview(*command);
        }
    }
    if (!mergedKept) mergedKept = unitCount(merged);
    {
        StreamSession::Locked state = owner->locked();
        // Of hypotheses as long, the later one heard more of the audio: its last words whole,
        // where an earlier one heard them cut or revised at its window's end.
        if (*mergedKept >= state->bestHypothesisKept) {
            state->bestHypothesis = merged;
            state->bestHypothesisKept = *mergedKept;
        }
    }

    std::optional<std::string> increment;
    if (!excludedBlocksTyping()) {
        increment = s->onHypothesis(applyDictionaryOnce(merged, committedBefore, settingsNow()->userDictionary));
    }
    livePreview->pushHypothesis(merged, s->committedText());
    if (increment) {
        noteStreamCommit(*owner, s->committedText());
        logLine(fmt::format("TL commit win={:.1f}s +{}자 총{}자 \"{}\"", winEnd, charCount(*increment),
                            committedChars(*s), CharClass::prefix(*increment, 24)));
    }

    // The committed text only grew by the increment, so its count need not be taken again.
    const int committedAfter = v + (increment ? unitCount(*increment) : 0);
    double nextStart = 0;
    {
        const std::string committedText = s->committedText();
        StreamSession::Locked state = owner->locked();
        if (state->slidingWindow) {
            state->committedSnapshot = committedText;
            state->slidingWindow->noteMerge(winStart, winEnd, seamEnd, windowKept, v, committedAfter);
            nextStart = state->slidingWindow->startTime;
        }
    }
    logLine(fmt::format("스트림 병합: +{}자 (확정 {}자, 다음 윈도우 시작 {:.1f}s)",
                        increment ? charCount(*increment) : 0, committedChars(*s), nextStart));
    clearInFlight();
}

/// Stream queue: a commit of `session` landed; the catching-up status ends with it.
void Coordinator::noteStreamCommit(StreamSession& session, const std::string& committed) {
    const double now = platform::uptime();
    std::shared_ptr<UtteranceMetric> metric;
    bool wasCatchingUp = false;
    {
        StreamSession::Locked s = session.locked();
        if (!s->current) return;
        s->committedNow = committed;
        s->lastCommitUptime = now;
        wasCatchingUp = s->catchingUpActive;
        s->catchingUpActive = false;
        metric = s->metric;
    }
    if (metric) metric->markFirstCommit(now);
    if (wasCatchingUp) emit(AppStatus::listening);
}

}  // namespace qor
