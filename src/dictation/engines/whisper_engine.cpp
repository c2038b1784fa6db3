/*
 * Turns audio into text with a Whisper recogniser that a load creates. Apart from cancelling a
 * load, the asynchronous operations post to the engine's serial queue; decodes then leave it for
 * the recogniser, whose callback posts back before it touches engine state or replies. Until a
 * load has succeeded, transcriptions reply an error and warm-ups reply false. Running decodes are
 * listed with an abort flag each, so that a new one can stop those it makes pointless. The end
 * times of successful decodes feed the idle test for warm-ups.
 */
#include "dictation/engines/whisper_engine.h"

#include "dictation/engines/runtime_failure.h"
#include "dictation/engines/warmup_gate.h"
#include "platform/asr_runtime/asr_runtimes.h"
#include "platform/clock/clock.h"
#include "platform/text/printf_format.h"
#include "platform/text/text.h"
#include "settings/log_line.h"
#include "settings/ui_strings.h"

#include <fmt/format.h>

#include <utility>
#include <cstdint>
#include <string>
#include <vector>

namespace qor {

namespace {

// Compared with the mean over a whole transcription in `reduce`; separate from the
// `noSpeechThreshold` of 0.6 handed to the recogniser.
constexpr float kNoSpeechCutoff = 0.7f;

std::string megabytes(std::uint64_t bytes) { return fmt::format("{:.0f} MB", static_cast<double>(bytes) / 1e6); }

EngineError notLoadedError() {
    return {"Transcriber", 1, "모델이 아직 로드되지 않음"};
}

EngineError runtimeError(const platform::AsrRuntimeError& error) {
    return {"WhisperRecognizer", 0, RuntimeFailure::describe(error)};
}

// Joins the texts of all results and averages the figures per segment, so a short segment weighs
// as much as a long one. Two segments with no-speech values 0.9 and 0.6 average 0.75, which
// reaches the cutoff and empties the text. No results at all give empty text without a confidence.
DetailedTranscript reduce(const std::vector<platform::WhisperResult>& results) {
    if (results.empty()) return {};
    double noSpeechSum = 0.0;
    double logProbSum = 0.0;
    int segments = 0;
    std::string joined;
    for (const auto& result : results) {
        joined += result.text;
        for (const auto& segment : result.segments) {
            noSpeechSum += segment.noSpeechProb;
            logProbSum += segment.avgLogProb;
            ++segments;
        }
    }
    TranscriptionConfidence confidence;
    confidence.segmentCount = segments;
    // Guards the division. Without segments both means stay 0, so the cutoff below is not reached
    // and the text is kept.
    if (segments > 0) {
        confidence.avgNoSpeechProb = static_cast<float>(noSpeechSum / segments);
        confidence.avgLogProb = static_cast<float>(logProbSum / segments);
    }
    std::string text = platform::Text::trim(joined);
    // Audio the recogniser judges as most likely silence gives no text, but keeps its figures.
    if (confidence.avgNoSpeechProb >= kNoSpeechCutoff) text.clear();
    return {std::move(text), confidence};
}

}  // namespace

WhisperEngine::WhisperEngine(std::string modelName, std::optional<std::string> modelRepo, std::string language,
                             std::optional<std::string> vocabPrompt, std::shared_ptr<platform::WhisperRuntime> runtime,
                             EngineProgress onProgress)
    : engineModelName(std::move(modelName)),
      engineModelRepo(std::move(modelRepo)),
      language(std::move(language)),
      runtime(runtime ? std::move(runtime) : platform::AsrRuntimes::whisper()),
      queue(platform::DispatchQueue::serial("com.velmora.qor.engine.whisper")),
      onProgress(std::move(onProgress)),
      loadCancellation(std::make_shared<platform::HttpCancellation>()),
      vocabPrompt(std::move(vocabPrompt)) {}

// The settings shared by real decodes and warm-ups; the prompt tokens and abort flags are added by
// the callers.
platform::WhisperDecodingOptions WhisperEngine::decodingOptions(const std::string& language) {
    platform::WhisperDecodingOptions options;
    options.task = platform::WhisperTask::transcribe;
    options.language = language;
    options.temperature = 0.0f;
    options.temperatureIncrementOnFallback = 0.2f;
    // Starting at 0, five fallbacks of 0.2 each reach a temperature of 1.0.
    options.temperatureFallbackCount = 5;
    options.topK = 5;
    options.usePrefillPrompt = true;
    options.skipSpecialTokens = false;
    options.withoutTimestamps = true;
    options.wordTimestamps = false;
    options.windowClipTime = 1.0f;
    options.suppressBlank = true;
    options.compressionRatioThreshold = 2.4f;
    options.logProbThreshold = -1.0f;
    options.firstTokenLogProbThreshold = -1.5f;
    options.noSpeechThreshold = 0.6f;
    options.chunking = false;
    return options;
}

// MARK: asynchronous operations

void WhisperEngine::load(platform::DispatchQueue& replyQueue, LoadCompletion done) {
    // `self` keeps the engine alive until the work has run, but `replyQueue` is captured by
    // reference and must outlive the reply. `loadNow` holds the serial queue until it returns, so
    // operations posted meanwhile wait behind the load.
    queue->async([self = shared_from_this(), &replyQueue, done = std::move(done)]() mutable {
        postReply(replyQueue, std::move(done), self->loadNow());
    });
}

void WhisperEngine::transcribe(std::vector<float> audio, platform::DispatchQueue& replyQueue, TextCompletion done) {
    queue->async([self = shared_from_this(), audio = std::move(audio), &replyQueue, done = std::move(done)]() mutable {
        // Shares the detailed path but drops the confidence. Being a `pass`, this decode can be
        // aborted by a later pass or final, and its caller then receives empty text rather than an
        // error.
        self->transcribeDetailedNow(std::move(audio), DecodeKind::pass, nullptr, [&replyQueue, done](EngineResult<DetailedTranscript> result) {
            if (auto* failure = std::get_if<EngineError>(&result)) {
                postReply(replyQueue, done, EngineResult<std::string>(*failure));
                return;
            }
            postReply(replyQueue, done, EngineResult<std::string>(std::get<DetailedTranscript>(result).text));
        });
    });
}

void WhisperEngine::transcribeDetailed(std::vector<float> audio, platform::DispatchQueue& replyQueue,
                                       DetailedCompletion done) {
    transcribeDetailedUnlessStale(std::move(audio), nullptr, replyQueue, std::move(done));
}

void WhisperEngine::transcribeDetailedUnlessStale(std::vector<float> audio, std::shared_ptr<const std::atomic<bool>> stale,
                                                  platform::DispatchQueue& replyQueue, DetailedCompletion done) {
    queue->async([self = shared_from_this(), audio = std::move(audio), stale = std::move(stale), &replyQueue,
                  done = std::move(done)]() mutable {
        // Run as `final`, so no later decode of this engine aborts it; only the caller's `stale`
        // flag asks it to stop.
        self->transcribeDetailedNow(std::move(audio), DecodeKind::final, std::move(stale),
                                    [&replyQueue, done](EngineResult<DetailedTranscript> result) {
                                        postReply(replyQueue, done, std::move(result));
                                    });
    });
}

void WhisperEngine::setVocabPrompt(std::optional<std::string> prompt) {
    queue->async([self = shared_from_this(), prompt = std::move(prompt)] {
        // An absent prompt and one of nothing but white space both clear the hint. A decode
        // already started keeps the tokens it was given.
        std::string trimmed = prompt ? platform::Text::trim(*prompt) : std::string();
        if (trimmed.empty()) {
            self->vocabPrompt.reset();
        } else {
            self->vocabPrompt = std::move(trimmed);
        }
    });
}

void WhisperEngine::warmupIfIdle(double now, bool force, platform::DispatchQueue& replyQueue, WarmupCompletion done) {
    queue->async([self = shared_from_this(), now, force, &replyQueue, done = std::move(done)]() mutable {
        self->warmupNow(now, force, [&replyQueue, done](bool warmed) { postReply(replyQueue, done, warmed); });
    });
}

// Sets the flag on the calling thread. Posted to the queue, it would wait behind the very load it
// is meant to stop.
void WhisperEngine::cancelLoad() { loadCancellation->cancel(); }

// MARK: work on the engine's queue

std::optional<EngineError> WhisperEngine::loadNow() {
    // A repeated load succeeds at once and keeps the existing recogniser.
    if (recognizer) return std::nullopt;
    platform::WhisperModelConfig config{engineModelName, engineModelRepo};
    config.cancelled = loadCancellation;
    if (onProgress) {
        // Captures a copy of the progress function, not the engine, so the callback touches no
        // state that belongs to the queue.
        config.onDownloadProgress = [progress = onProgress](std::uint64_t received, std::uint64_t total,
                                                            const std::string& file) {
            // An unknown total of 0 reports 0 instead of dividing by zero; 300 MB received of 1500
            // MB reports 0.2.
            const double fraction = total > 0 ? static_cast<double>(received) / static_cast<double>(total) : 0.0;
            progress(fraction, platform::formatPrintf(UIStrings::t(LKey::whisperDownloadingFmt),
                                                      {file, megabytes(received), megabytes(total)}));
        };
    }
    auto created = runtime->create(config);
    if (auto* failure = std::get_if<platform::AsrRuntimeError>(&created)) return runtimeError(*failure);
    auto made = std::get<std::shared_ptr<platform::WhisperRecognizer>>(std::move(created));
    // A null pointer counts as a failure, so `recognizer` is either unset or usable. It is
    // assigned only after both checks, which lets a later load try again after a failed one.
    if (!made) return EngineError{"WhisperRecognizer", 0, "no recogniser"};
    recognizer = std::move(made);
    isLoaded = true;
    return std::nullopt;
}

std::optional<std::vector<int>> WhisperEngine::promptTokens() const {
    // The constructor stores its prompt untrimmed, so blank text is tested again here. The
    // recogniser is needed because it supplies the tokenizer.
    if (!vocabPrompt || platform::Text::trim(*vocabPrompt).empty() || !recognizer) return std::nullopt;
    const platform::WhisperTokenizer* tokenizer = recognizer->tokenizer();
    if (!tokenizer) return std::nullopt;
    const int specialBegin = tokenizer->specialTokenBegin();
    std::vector<int> kept;
    // The leading space makes the first word encode as it would in running text, since Whisper's
    // vocabulary has separate tokens for words after a space.
    for (int id : tokenizer->encode(" " + *vocabPrompt)) {
        // Keeps ordinary text tokens only: ids from `specialBegin` upwards are control tokens,
        // which must not enter the prompt.
        if (id < specialBegin) kept.push_back(id);
    }
    if (kept.empty()) return std::nullopt;
    return kept;
}

// Starts a decode and returns without waiting for it. `reply` runs on the engine's queue, at once
// when nothing is loaded and otherwise after the recogniser's callback, so the callers' functions
// pass the result on to the reply queue themselves.
void WhisperEngine::transcribeDetailedNow(std::vector<float> samples, DecodeKind kind,
                                          std::shared_ptr<const std::atomic<bool>> stale,
                                          std::function<void(EngineResult<DetailedTranscript>)> reply) {
    if (!recognizer) {
        reply(notLoadedError());
        return;
    }
    auto options = decodingOptions(language);
    options.promptTokens = promptTokens();
    // Registered before the decode starts, so a later `beginDecode` finds it in the list and can
    // set its flag.
    const RunningDecode decode = beginDecode(kind);
    options.abort.flag = decode.abort;
    // Two independent ways to stop: the engine's own flag, set by a newer decode, and the caller's
    // flag, which may be null.
    options.abort.callerFlag = std::move(stale);
    // The recogniser decodes off this queue, so other calls (a keep-warm, the next pass, a
    // prompt change) go on meanwhile.
    recognizer->decode(std::move(samples), options, [self = shared_from_this(), id = decode.id, kind, reply](
                                                        platform::WhisperDecodeResult result) {
        // Back to the engine's queue, because the running list and the uptimes are used there
        // without a lock.
        self->queue->async([self, id, kind, result = std::move(result), reply] {
            // Comes before the result is examined, so failed and cancelled decodes leave the list
            // too.
            self->endDecode(id);
            if (auto* failure = std::get_if<platform::AsrRuntimeError>(&result)) {
                // An overtaken pass has nothing to say; its caller drops it as stale anyway.
                if (failure->kind == platform::AsrRuntimeErrorKind::cancelled && kind == DecodeKind::pass) {
                    reply(DetailedTranscript{});
                    return;
                }
                // A failed decode did not exercise the model, so it does not count as recent use.
                reply(runtimeError(*failure));
                return;
            }
            self->lastDecodeUptime = platform::uptime();
            reply(reduce(std::get<std::vector<platform::WhisperResult>>(result)));
        });
    });
}

// `now` is compared with stamps taken from `platform::uptime()`, so it must come from the same
// clock.
void WhisperEngine::warmupNow(double now, bool force, std::function<void(bool)> reply) {
    if (!recognizer) {
        reply(false);
        return;
    }
    const WarmupGate gate{60.0, 90.0};
    // Worked out even when forced, because its reason still goes into the log line.
    const WarmupDecision decision = gate.decide(now, lastDecodeUptime, lastWarmUptime);
    if (!force && !decision.shouldWarm()) {
        reply(false);
        return;
    }
    const double start = platform::uptime();
    const std::string reason = force ? "강제(" + decision.reason() + ")" : decision.reason();
    auto options = decodingOptions(language);
    const RunningDecode decode = beginDecode(DecodeKind::warm);
    options.abort.flag = decode.abort;
    // Decodes 4800 zero samples, 0.3 s of silence at 16 kHz, without the vocabulary prompt. The
    // text is discarded; only success or failure matters.
    recognizer->decode(
        std::vector<float>(4800, 0.0f), options,
        [self = shared_from_this(), id = decode.id, reply, start, reason](platform::WhisperDecodeResult result) {
            self->queue->async([self, id, result = std::move(result), reply, start, reason] {
                self->endDecode(id);
                if (auto* failure = std::get_if<platform::AsrRuntimeError>(&result)) {
                    // A keep-warm that a real decode overtook was not needed: no failure.
                    if (failure->kind != platform::AsrRuntimeErrorKind::cancelled) {
                        logLine("엔진 keep-warm 실패(Whisper): " + failure->description);
                    }
                    reply(false);
                    return;
                }
                const double end = platform::uptime();
                // A warm-up counts as use as well, so both stamps move. One ending at 1000 holds
                // off unforced warm-ups until 1090; by then the idle time is 90 s, past the 60 s
                // minimum, unless a real decode came in between.
                self->lastDecodeUptime = end;
                self->lastWarmUptime = end;
                logLine(platform::formatPrintf("엔진 keep-warm(%@) 완료 %.2fs", {reason, end - start}));
                reply(true);
            });
        });
}

// Flags the decodes that the new one overtakes and adds the new one to the list. A pass or final
// stops running warm-ups and passes; a warm-up stops nothing, and a running final is left alone.
// For example, a final that starts during a pass aborts it, while a pass that starts during a
// final does not.
WhisperEngine::RunningDecode WhisperEngine::beginDecode(DecodeKind kind) {
    for (const RunningDecode& other : running) {
        const bool stale = other.kind == DecodeKind::warm || (other.kind == DecodeKind::pass && kind != DecodeKind::warm);
        if (stale && kind != DecodeKind::warm) other.abort->store(true);
    }
    // The flag is shared by the list entry and the decode's options, so storing true here reaches
    // the running decode. Flagged decodes stay listed until their callback calls `endDecode`.
    RunningDecode decode{nextDecodeId++, kind, std::make_shared<std::atomic<bool>>(false)};
    running.push_back(decode);
    return decode;
}

void WhisperEngine::endDecode(std::uint64_t id) {
    // Matches by id because decodes may finish in another order than they began.
    std::erase_if(running, [id](const RunningDecode& decode) { return decode.id == id; });
}

}  // namespace qor
