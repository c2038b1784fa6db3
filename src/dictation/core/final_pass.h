#pragma once

#include "dictation/core/text_handoff.h"
#include "dictation/engines/stt_engine.h"
#include "dictation/speculative_task.h"
#include "output/command.h"
#include "output/dispatch_outcome.h"
#include "output/sentence_completeness.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qor {

class CommandDispatcher;
class TakeBufferPool;
class UtteranceMetric;

/// The batch final pass of a take that was not typed while spoken: trims its trailing silence,
/// reuses a speculative result decoded on the same audio or decodes it on the engine in use,
/// drops what the noise filters, the speech rate or the agent bridge take, and hands the rest
/// to the text hand-off; its reply logs, archives and finishes the take's METRIC record. A pass
/// whose engine never answers ends after `kTimeoutSec`.
/// Made by the coordinator with what it uses; what it tells back goes through `Links`, set once
/// at creation, each of which does nothing once the coordinator is gone.
/// Queue: one chain per take on the global queue; the hand-off's reply on "com.velmora.qor.handoff".
/// Shared: queued work and the hand-off's reply hold it weakly.
class FinalPass final : public std::enable_shared_from_this<FinalPass> {
public:
    using SpecTaskType = SpecTask<EngineResult<DetailedTranscript>>;
    /// A speculative batch final handed to the pass, with the trimmed length it ran on.
    struct SpecHandOver {
        std::size_t trimmedCount = 0;
        std::shared_ptr<SpecTaskType> task;
    };

    static constexpr std::size_t kMinSamples = 16000;       // at least 1 s
    static constexpr float kMinRMS = 0.005f;
    static constexpr std::size_t kMinTrimmedSamples = 6400;  // 0.4 s after trimming
    /// A pass whose engine has not answered by then ends the take, so the status never stays
    /// at `processing` (the cloud engine's own limit is 60 s, plus its on-device fallback).
    static constexpr double kTimeoutSec = 150.0;

    /// What is shorter or quieter is no speech.
    struct Limits {
        std::size_t minSamples = kMinSamples;
        float minRMS = kMinRMS;
        std::size_t minTrimmedSamples = kMinTrimmedSamples;
    };

    /// One take, with what the take and the settings said at its end.
    struct Take {
        std::vector<float> audio;
        std::optional<SpecHandOver> spec;
        std::string language;
        bool beganInSession = false;  // the take began inside a call-word session
        int questionTail = 0;         // the agent bridge's mark at the take's start, handed back with its final
        bool autoEnterOff = false;
        bool archiveAllowed = false;
        std::shared_ptr<UtteranceMetric> metric;
    };

    /// The connections back to the rest of the core. Called on the pass's queue or the
    /// hand-off's; each must be safe to call after its owner is gone.
    struct Links {
        std::function<std::shared_ptr<STTEngine>()> engine;
        /// Every pass's end, exactly once: the status back to idle, the in-flight count lowered.
        std::function<void()> onEnded;
        /// A take the engine could not transcribe or the speech rate dropped, as the user reads it.
        std::function<void(const std::string& cause)> onTakeFailed;
        /// A history entry.
        std::function<void(const std::string& entry)> remember;
        std::function<void(const std::vector<float>& samples, const std::string& text, const std::string& kind,
                           bool allowed, const std::shared_ptr<UtteranceMetric>& metric)>
            archive;
        /// Whether the agent bridge takes the final as its answer.
        std::function<bool(const std::string& text, int questionTail)> agentTakes;
        /// The hand-off take of a final text, with the settings it needs now.
        std::function<HandoffTake(const std::string& text, const std::string& language, bool beganInSession)>
            handoffTake;
        /// A command the dispatcher recognised.
        std::function<void(const Command& command)> onCommand;
        std::function<void()> onCommandUnrecognized;
        std::function<SentenceCompleteness::Judgement(const std::string& text)> judge;
    };

    static std::shared_ptr<FinalPass> create(Limits limits, Links links, std::shared_ptr<TakeBufferPool> buffers,
                                             std::shared_ptr<CommandDispatcher> dispatcher,
                                             std::shared_ptr<TextHandoff> handoff);
    FinalPass(const FinalPass&) = delete;
    FinalPass& operator=(const FinalPass&) = delete;

    const Limits& limits() const { return passLimits; }
    /// Whether `audio` is long and loud enough to be speech (any thread).
    bool hearsSpeech(std::span<const float> audio) const;
    /// Starts `take`'s pass; returns at once. The caller has raised the in-flight count, which
    /// `Links::onEnded` lowers.
    void run(Take take);

private:
    struct Run;

    FinalPass(Limits limits, Links links, std::shared_ptr<TakeBufferPool> buffers,
              std::shared_ptr<CommandDispatcher> dispatcher, std::shared_ptr<TextHandoff> handoff);
    void runPass(const std::shared_ptr<Run>& pass);
    void transcribe(const std::shared_ptr<Run>& pass);
    void finish(const std::shared_ptr<Run>& pass, DetailedTranscript transcript);
    void finishHandoff(const std::shared_ptr<Run>& pass, const std::string& text, double finalUptime,
                       const DispatchOutcome& outcome);
    void end(const std::shared_ptr<Run>& pass);

    const Limits passLimits;
    const Links links;
    const std::shared_ptr<TakeBufferPool> buffers;
    const std::shared_ptr<CommandDispatcher> dispatcher;
    const std::shared_ptr<TextHandoff> handoff;
};

}  // namespace qor
