#include "dictation/engines/whisper_engine.h"

#include "dictation/engines/runtime_failure.h"
#include "dictation/engines/warmup_gate.h"
#include "platform/asr_runtime/asr_runtimes.h"
#include "platform/clock/clock.h"
#include "platform/text/printf_format.h"
#include "platform/text/text.h"
#include "settings/log_line.h"

#include <utility>

namespace qor {

namespace {

constexpr float kNoSpeechCutoff = 0.7f;

EngineError notLoadedError() {
    return {"Transcriber", 1, "모델이 아직 로드되지 않음"};
}

EngineError runtimeError(const platform::AsrRuntimeError& error) {
    return {"WhisperRecognizer", 0, RuntimeFailure::describe(error)};
}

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
                             std::optional<std::string> vocabPrompt, std::shared_ptr<platform::WhisperRuntime> runtime)
    : engineModelName(std::move(modelName)),
      engineModelRepo(std::move(modelRepo)),
      language(std::move(language)),
      runtime(runtime ? std::move(runtime) : platform::AsrRuntimes::whisper()),
      queue(platform::DispatchQueue::serial("com.velmora.qor.engine.whisper")),
      vocabPrompt(std::move(vocabPrompt)) {}

platform::WhisperDecodingOptions WhisperEngine::decodingOptions(const std::string& language) {
    platform::WhisperDecodingOptions options;
    options.task = platform::WhisperTask::transcribe;
    options.language = language;
    options.temperature = 0.0f;
    options.temperatureIncrementOnFallback = 0.2f;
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
    queue->async([self = shared_from_this(), &replyQueue, done = std::move(done)]() mutable {
        postReply(replyQueue, std::move(done), self->loadNow());
    });
}

void WhisperEngine::transcribe(std::vector<float> audio, platform::DispatchQueue& replyQueue, TextCompletion done) {
    queue->async([self = shared_from_this(), audio = std::move(audio), &replyQueue, done = std::move(done)]() mutable {
        self->transcribeDetailedNow(std::move(audio), [&replyQueue, done](EngineResult<DetailedTranscript> result) {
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
    queue->async([self = shared_from_this(), audio = std::move(audio), &replyQueue, done = std::move(done)]() mutable {
        self->transcribeDetailedNow(std::move(audio), [&replyQueue, done](EngineResult<DetailedTranscript> result) {
            postReply(replyQueue, done, std::move(result));
        });
    });
}

void WhisperEngine::setVocabPrompt(std::optional<std::string> prompt) {
    queue->async([self = shared_from_this(), prompt = std::move(prompt)] {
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

// MARK: work on the engine's queue

std::optional<EngineError> WhisperEngine::loadNow() {
    if (recognizer) return std::nullopt;
    auto created = runtime->create({engineModelName, engineModelRepo});
    if (auto* failure = std::get_if<platform::AsrRuntimeError>(&created)) return runtimeError(*failure);
    auto made = std::get<std::shared_ptr<platform::WhisperRecognizer>>(std::move(created));
    if (!made) return EngineError{"WhisperRecognizer", 0, "no recogniser"};
    recognizer = std::move(made);
    isLoaded = true;
    return std::nullopt;
}

std::optional<std::vector<int>> WhisperEngine::promptTokens() const {
    if (!vocabPrompt || platform::Text::trim(*vocabPrompt).empty() || !recognizer) return std::nullopt;
    const platform::WhisperTokenizer* tokenizer = recognizer->tokenizer();
    if (!tokenizer) return std::nullopt;
    const int specialBegin = tokenizer->specialTokenBegin();
    std::vector<int> kept;
    for (int id : tokenizer->encode(" " + *vocabPrompt)) {
        if (id < specialBegin) kept.push_back(id);
    }
    if (kept.empty()) return std::nullopt;
    return kept;
}

void WhisperEngine::transcribeDetailedNow(std::vector<float> samples,
                                          std::function<void(EngineResult<DetailedTranscript>)> reply) {
    if (!recognizer) {
        reply(notLoadedError());
        return;
    }
    auto options = decodingOptions(language);
    options.promptTokens = promptTokens();
    enqueueDecode([self = shared_from_this(), samples = std::move(samples), options, reply]() mutable {
        self->recognizer->decode(std::move(samples), options, [self, reply](platform::WhisperDecodeResult result) {
            self->queue->async([self, result = std::move(result), reply] {
                // A failed decode did not exercise the model, so it does not count as recent use.
                if (auto* failure = std::get_if<platform::AsrRuntimeError>(&result)) {
                    reply(runtimeError(*failure));
                } else {
                    self->lastDecodeUptime = platform::uptime();
                    reply(reduce(std::get<std::vector<platform::WhisperResult>>(result)));
                }
                self->decodeFinished();
            });
        });
    });
}

void WhisperEngine::warmupNow(double now, bool force, std::function<void(bool)> reply) {
    if (!recognizer) {
        reply(false);
        return;
    }
    // The gate is asked when this decode's turn comes, so a warm-up queued behind a real
    // decode sees that decode and stays idle.
    enqueueDecode([self = shared_from_this(), now, force, reply] {
        const WarmupGate gate{60.0, 90.0};
        const WarmupDecision decision = gate.decide(now, self->lastDecodeUptime, self->lastWarmUptime);
        if (!force && !decision.shouldWarm()) {
            reply(false);
            self->decodeFinished();
            return;
        }
        const double start = platform::uptime();
        const std::string reason = force ? "강제(" + decision.reason() + ")" : decision.reason();
        self->recognizer->decode(
            std::vector<float>(4800, 0.0f), decodingOptions(self->language),
            [self, reply, start, reason](platform::WhisperDecodeResult result) {
                self->queue->async([self, result = std::move(result), reply, start, reason] {
                    if (auto* failure = std::get_if<platform::AsrRuntimeError>(&result)) {
                        logLine("엔진 keep-warm 실패(Whisper): " + failure->description);
                        reply(false);
                    } else {
                        const double end = platform::uptime();
                        self->lastDecodeUptime = end;
                        self->lastWarmUptime = end;
                        logLine(platform::formatPrintf("엔진 keep-warm(%@) 완료 %.2fs", {reason, end - start}));
                        reply(true);
                    }
                    self->decodeFinished();
                });
            });
    });
}

void WhisperEngine::enqueueDecode(DecodeStep step) {
    pendingDecodes.push_back(std::move(step));
    startNextDecode();
}

void WhisperEngine::decodeFinished() {
    decodeInFlight = false;
    startNextDecode();
}

void WhisperEngine::startNextDecode() {
    if (decodeInFlight || pendingDecodes.empty()) return;
    DecodeStep next = std::move(pendingDecodes.front());
    pendingDecodes.pop_front();
    decodeInFlight = true;
    next();
}

}  // namespace qor
