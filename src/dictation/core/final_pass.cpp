#include "dictation/core/final_pass.h"

#include "audio/audio_trim.h"
#include "dictation/core/final_pass_watchdog.h"
#include "dictation/core/take_cutter.h"
#include "dictation/energy_vad.h"
#include "dictation/noise_filter.h"
#include "dictation/take_buffer_pool.h"
#include "output/command_dispatcher.h"
#include "platform/clock/clock.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/text/text.h"
#include "settings/log_line.h"
#include "settings/ui_strings.h"
#include "settings/utterance_metric.h"

#include <fmt/format.h>

#include <atomic>
#include <utility>

namespace qor {

/// One take's final pass: the take as it was handed over and how far its pass got.
/// Queue: the pass's chain on the global queue (`ended` is the one field the watchdog shares).
struct FinalPass::Run : Take {
    std::vector<float> trimmed;
    std::atomic<bool> ended{false};
    std::weak_ptr<FinalPassWatchdog> watchdog;  // set in `run` before the pass is posted
};

namespace {

platform::DispatchQueue& finalPassQueue() { return platform::DispatchQueue::global(platform::QoS::userInitiated); }

double seconds(std::size_t samples) { return static_cast<double>(samples) / TakeCutter::kSampleRate; }

}  // namespace

std::shared_ptr<FinalPass> FinalPass::create(Limits limits, Links links, std::shared_ptr<TakeBufferPool> buffers,
                                             std::shared_ptr<CommandDispatcher> dispatcher,
                                             std::shared_ptr<TextHandoff> handoff) {
    return std::shared_ptr<FinalPass>(
        new FinalPass(limits, std::move(links), std::move(buffers), std::move(dispatcher), std::move(handoff)));
}

FinalPass::FinalPass(Limits limits, Links links, std::shared_ptr<TakeBufferPool> buffers,
                     std::shared_ptr<CommandDispatcher> dispatcher, std::shared_ptr<TextHandoff> handoff)
    : passLimits(limits),
      links(std::move(links)),
      buffers(std::move(buffers)),
      dispatcher(std::move(dispatcher)),
      handoff(std::move(handoff)) {}

bool FinalPass::hearsSpeech(std::span<const float> audio) const {
    return audio.size() >= passLimits.minSamples && EnergyVAD::rms(audio) >= passLimits.minRMS;
}

void FinalPass::run(Take take) {
    auto pass = std::make_shared<Run>();
    static_cast<Take&>(*pass) = std::move(take);

    const std::weak_ptr<FinalPass> weak = weak_from_this();
    // The watchdog holds the pass until it has run or the pass ends, so a pass whose engine
    // never answers still ends; a wait for the start's load does not count towards it.
    const std::shared_ptr<STTEngine> current = links.engine();
    auto timeout = [weak, pass] {
        auto self = weak.lock();
        if (!self || pass->ended.load()) return;
        logLine(fmt::format("최종 전사 응답 없음({:.0f}s) — 발화 종료 처리", kTimeoutSec));
        self->end(pass);
    };
    pass->watchdog = FinalPassWatchdog::start(current.get(), finalPassQueue(), kTimeoutSec, std::move(timeout));
    finalPassQueue().async([weak, pass] {
        if (auto self = weak.lock()) self->runPass(pass);
    });
}

/// Every way out of a pass: the status back to idle (unless a newer take is open) and the
/// in-flight count lowered, exactly once.
void FinalPass::end(const std::shared_ptr<Run>& pass) {
    if (pass->ended.exchange(true)) return;
    // The watchdog and a speculative result's waiter both hold the pass: letting go of them
    // here breaks those cycles, which would otherwise keep every pass (and its audio) alive.
    if (auto watchdog = pass->watchdog.lock()) watchdog->cancel();
    pass->spec.reset();
    links.onEnded();
}

void FinalPass::runPass(const std::shared_ptr<Run>& pass) {
    pass->trimmed = AudioTrim::trimTrailingSilence(pass->audio, 40, 0.3, 1.5f, 0.005f);
    const std::size_t before = pass->audio.size();
    const std::size_t after = pass->trimmed.size();
    buffers->giveBack(std::move(pass->audio));  // room for two minutes: the next take's now
    if (after < before) {
        logLine(fmt::format("배치 최종 전사 입력 트림: {:.2f}s → {:.2f}s (끝 침묵 {:.2f}s 제거)", seconds(before),
                            seconds(after), seconds(before - after)));
        if (pass->metric) pass->metric->setTrim(seconds(before - after));
    }
    if (after < passLimits.minTrimmedSamples) {
        logLine(fmt::format("유효 발화 짧음({:.2f}s<0.4s) — 전사 스킵(유령 입력 방어 C)", seconds(after)));
        if (pass->metric) {
            pass->metric->journal->noteFinal("", "skipped", std::nullopt);
            pass->metric->flushJournal();
        }
        end(pass);
        return;
    }

    if (!pass->spec || !pass->spec->task) {
        transcribe(pass);
        return;
    }
    if (pass->spec->trimmedCount != after) {
        logLine("추측성 최종 불일치(배치: 발화 재개/트림 이동) → 일반 전사");
        if (pass->metric) pass->metric->journal->setSpecMatched(false);
        // Its result will not be used: a run still decoding would take cores from this one.
        pass->spec->task->cancel();
        transcribe(pass);
        return;
    }
    const std::weak_ptr<FinalPass> weak = weak_from_this();
    // The pass lets go of the task before it waits on it: the task holds the waiter, which holds
    // the pass, and an engine that never answers must not leave that loop behind.
    const auto task = std::move(pass->spec->task);
    task->whenDone(finalPassQueue(), [weak, pass](EngineResult<DetailedTranscript> result) {
        auto self = weak.lock();
        if (!self || pass->ended.load()) return;
        if (auto* transcript = std::get_if<DetailedTranscript>(&result)) {
            if (pass->metric) pass->metric->journal->setSpecMatched(true);
            logLine("추측성 최종 적중(배치) — 전사 대기 없이 재사용");
            self->finish(pass, std::move(*transcript));
            return;
        }
        if (pass->metric) pass->metric->journal->setSpecMatched(false);
        logLine("추측성 최종 전사 실패(배치) → 일반 전사");
        self->transcribe(pass);
    });
}

void FinalPass::transcribe(const std::shared_ptr<Run>& pass) {
    auto current = links.engine();
    if (!current) {
        logLine("전사 실패: 엔진 없음");
        end(pass);
        return;
    }
    const std::weak_ptr<FinalPass> weak = weak_from_this();
    current->transcribeDetailed(pass->trimmed, finalPassQueue(), [weak, pass](EngineResult<DetailedTranscript> result) {
        auto self = weak.lock();
        if (!self || pass->ended.load()) return;  // gone, or the watchdog already ended the take
        if (auto* error = std::get_if<EngineError>(&result)) {
            logLine("전사 실패: " + error->description);
            self->links.onTakeFailed(error->description);
            self->end(pass);
            return;
        }
        self->finish(pass, std::move(std::get<DetailedTranscript>(result)));
    });
}

void FinalPass::finish(const std::shared_ptr<Run>& pass, DetailedTranscript transcript) {
    const double finalUptime = platform::uptime();
    const auto& metric = pass->metric;
    std::string text = std::move(transcript.text);

    const auto& conf = transcript.confidence;
    if (conf && NoiseFilter::isLowConfidence(conf->avgNoSpeechProb, conf->avgLogProb, conf->segmentCount)) {
        logLine(fmt::format("신뢰도 미달 폐기: nsp={:.2f}, alp={:.2f} (배치)", conf->avgNoSpeechProb, conf->avgLogProb));
        if (!text.empty()) links.remember("⚠️ " + text);
        links.archive(pass->trimmed, text, "filtered", pass->archiveAllowed, metric);
        if (metric) metric->flushJournal();
        end(pass);
        return;
    }
    if (!text.empty() && pass->language == "ko") text = NoiseFilter::stripTailHallucination(text, pass->language);
    // Blanks and line breaks alone are no text either: they must not reach a waiting agent.
    if (platform::Text::trim(text).empty()) {
        if (metric) {
            metric->finish(finalUptime, 0, 0, true, std::nullopt, "none");
            metric->emitOnce();
        }
        end(pass);
        return;
    }
    const double durSec = seconds(pass->trimmed.size());
    if (NoiseFilter::exceedsSpeechRate(text, durSec)) {
        logLine(fmt::format("발화 속도 초과 폐기(배치): {:.1f}s에 {}자 — 환각 판정", durSec,
                            platform::Text::graphemeCount(text)));
        links.onTakeFailed(UIStrings::t(LKey::takeDroppedSpeechRate));
        links.remember("⚠️ " + text);
        links.archive(pass->trimmed, text, "filtered", pass->archiveAllowed, metric);
        if (metric) metric->flushJournal();
        end(pass);
        return;
    }
    if (links.agentTakes(text, pass->questionTail)) {
        links.archive(pass->trimmed, text, "command", pass->archiveAllowed, metric);
        if (metric) {
            metric->finish(finalUptime, 0, 0, false, "agent", "none");
            metric->emitOnce();
        }
        end(pass);
        return;
    }
    if (NoiseFilter::isNoise(text, pass->language)) {
        logLine("필터됨: " + text);
        links.remember("⚠️ " + text);
        links.archive(pass->trimmed, text, "filtered", pass->archiveAllowed, metric);
        if (metric) {
            metric->finish(finalUptime, 0, 0, true, std::nullopt, "none");
            metric->emitOnce();
        }
        end(pass);
        return;
    }

    links.remember(text);
    if (metric) dispatcher->setMetricUttId(metric->id);
    HandoffTake take = links.handoffTake(text, pass->language, pass->beganInSession);
    handoff->post(std::move(take), [weak = weak_from_this(), pass, text, finalUptime](DispatchOutcome outcome) {
        if (auto self = weak.lock()) self->finishHandoff(pass, text, finalUptime, outcome);
    });
}

void FinalPass::finishHandoff(const std::shared_ptr<Run>& pass, const std::string& text, double finalUptime,
                              const DispatchOutcome& outcome) {
    const auto& metric = pass->metric;
    switch (outcome.kind) {
        case DispatchOutcome::Kind::command: {
            const Command& cmd = *outcome.command;
            logLine("명령: " + cmd.category + "." + cmd.action + (cmd.argument ? " (" + *cmd.argument + ")" : ""));
            links.onCommand(cmd);
            links.archive(pass->trimmed, text, "command", pass->archiveAllowed, metric);
            if (metric) metric->finish(finalUptime, 0, 0, false, cmd.name(), "command");
            break;
        }
        case DispatchOutcome::Kind::typed: {
            logLine("전사: " + outcome.text);
            links.archive(pass->trimmed, outcome.text, "dictation", pass->archiveAllowed, metric);
            if (metric) {
                metric->setFinalJudgement(std::string(SentenceCompleteness::name(links.judge(outcome.text))));
                metric->finish(finalUptime, 0, static_cast<int>(platform::Text::graphemeCount(outcome.text)), false,
                               std::nullopt, pass->autoEnterOff ? "off" : "scheduled");
            }
            break;
        }
        case DispatchOutcome::Kind::unrecognized:
            links.onCommandUnrecognized();
            links.archive(pass->trimmed, text, "command", pass->archiveAllowed, metric);
            if (metric) metric->finish(finalUptime, 0, 0, false, "unrecognized", "none");
            break;
        case DispatchOutcome::Kind::consumed:
            links.archive(pass->trimmed, text, "command", pass->archiveAllowed, metric);
            if (metric) metric->finish(finalUptime, 0, 0, false, "consumed", "none");
            break;
    }
    if (metric) metric->emitOnce();
    end(pass);
}

}  // namespace qor
