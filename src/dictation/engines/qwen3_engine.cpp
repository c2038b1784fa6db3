/*
 * Loads a Qwen3 speech model and decodes audio with it, one job at a time on the engine's serial
 * queue. The public calls only post work there; the functions ending in Now do it and reply
 * through postReply, so the model, the hint and the use times need no lock as long as they are
 * touched on that queue. Plain, forced and sampled decodes share decodeNormalized, and a detailed
 * one compares a plain result with repeated samples. A load has to succeed first, since decodes
 * without a model return an error.
 */
#include "dictation/engines/qwen3_engine.h"

#include "audio/audio_normalize.h"
#include "dictation/engines/model_store.h"
#include "dictation/engines/runtime_failure.h"
#include "dictation/engines/warmup_gate.h"
#include "output/hint_echo.h"
#include "platform/asr_runtime/asr_runtimes.h"
#include "platform/clock/clock.h"
#include "platform/text/printf_format.h"
#include "platform/text/text.h"
#include "settings/log_line.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace qor {

namespace {

// Samples per second; lengths are divided by it to get seconds, so 48000 samples count as 3 s.
constexpr int kSampleRate = 16000;
// Upper limit of the token budget for Korean, and the fixed budget for other languages.
constexpr int kDefaultMaxTokens = 448;
// Audio whose speech level stands at least this far above its noise floor is clearly speech.
constexpr double kClearSpeechRatio = 4.0;
constexpr double kAgreementThreshold = 0.3;
// Above zero so that repeated decodes of the same audio can differ; the plain decode uses 0.
constexpr float kSampleTemperature = 0.4f;
constexpr int kMaxSamples = 6;
// Shorter texts have so few character pairs that one changed character would swing the similarity:
// 7 characters make only 6 pairs.
constexpr std::size_t kMinCharactersForSampling = 8;

EngineError notLoadedError() {
    return {"Qwen3Engine", 1, "Qwen3-ASR 모델이 아직 로드되지 않음"};
}

EngineError runtimeError(const platform::AsrRuntimeError& error) {
    return {"Qwen3ASR", 0, RuntimeFailure::describe(error)};
}

std::u32string withoutWhitespace(std::string_view text) {
    std::u32string kept;
    for (char32_t c : platform::Text::toUtf32(text)) {
        if (!platform::Text::isWhitespace(c)) kept.push_back(c);
    }
    return kept;
}

// Counts user-perceived characters without blanks, so "안녕 하세요" counts as 5.
std::size_t visibleCharacterCount(std::string_view text) {
    return platform::Text::graphemeCount(platform::Text::fromUtf32(withoutWhitespace(text)));
}

double speechRatio(const std::vector<float>& samples) {
    const auto stats = AudioNormalize::stats(samples);
    // The lower bound on the floor prevents a division by zero: a level of 0 over a floor of 0
    // gives 0, not NaN.
    return static_cast<double>(stats.level) / std::max(static_cast<double>(stats.floor), 0.000001);
}

using Bigram = std::pair<std::string, std::string>;

// Pairs of neighbouring characters with whitespace ignored, so different word spacing does not
// lower the similarity: "ab c" gives (a,b) and (b,c).
std::vector<Bigram> bigrams(std::string_view text) {
    const auto characters = platform::Text::graphemes(platform::Text::fromUtf32(withoutWhitespace(text)));
    std::vector<Bigram> pairs;
    if (characters.empty()) return pairs;
    if (characters.size() == 1) {
        // A lone character is paired with an empty string, so that two one-character texts can
        // still match.
        pairs.emplace_back(characters.front(), std::string());
        return pairs;
    }
    for (std::size_t i = 0; i + 1 < characters.size(); ++i) pairs.emplace_back(characters[i], characters[i + 1]);
    return pairs;
}

}  // namespace

std::string localizedDescription(Qwen3EngineError error) {
    switch (error) {
    case Qwen3EngineError::cacheIncomplete: return "로컬 캐시 미완(가중치/토크나이저 자산 누락)";
    }
    return {};
}

// A null runtime selects the shared one. The first prompt is kept untrimmed, unlike in
// setVocabPrompt, but decodingOptions leaves out a blank one.
Qwen3Engine::Qwen3Engine(std::string modelId, std::string language, std::string displayName,
                         std::optional<std::string> vocabPrompt, bool supportsVocabHint, EngineProgress onProgress,
                         std::shared_ptr<platform::Qwen3Runtime> runtime)
    : engineModelId(std::move(modelId)),
      language(std::move(language)),
      engineDisplayName(std::move(displayName)),
      vocabHintSupported(supportsVocabHint),
      onProgress(std::move(onProgress)),
      runtime(runtime ? std::move(runtime) : platform::AsrRuntimes::qwen3()),
      queue(platform::DispatchQueue::serial("com.velmora.qor.engine.qwen3")),
      vocabContext(supportsVocabHint ? std::move(vocabPrompt) : std::nullopt) {}

// MARK: asynchronous operations

void Qwen3Engine::load(platform::DispatchQueue& replyQueue, LoadCompletion done) {
    // The captured self keeps the engine alive until the job has run, which requires the engine to
    // be owned by a shared_ptr. The reply queue is captured by reference and must outlive the job.
    queue->async([self = shared_from_this(), &replyQueue, done = std::move(done)]() mutable {
        postReply(replyQueue, std::move(done), self->loadNow());
    });
}

void Qwen3Engine::transcribe(std::vector<float> audio, platform::DispatchQueue& replyQueue, TextCompletion done) {
    queue->async([self = shared_from_this(), audio = std::move(audio), &replyQueue, done = std::move(done)]() mutable {
        postReply(replyQueue, std::move(done), self->transcribeNow(audio));
    });
}

void Qwen3Engine::transcribeDetailed(std::vector<float> audio, platform::DispatchQueue& replyQueue,
                                     DetailedCompletion done) {
    queue->async([self = shared_from_this(), audio = std::move(audio), &replyQueue, done = std::move(done)]() mutable {
        postReply(replyQueue, std::move(done), self->transcribeDetailedNow(audio));
    });
}

void Qwen3Engine::transcribeForced(std::vector<float> audio, std::string forcedPrefix,
                                   platform::DispatchQueue& replyQueue, TextCompletion done) {
    queue->async([self = shared_from_this(), audio = std::move(audio), prefix = std::move(forcedPrefix), &replyQueue,
                  done = std::move(done)]() mutable {
        postReply(replyQueue, std::move(done), self->transcribeForcedNow(audio, prefix));
    });
}

void Qwen3Engine::setVocabPrompt(std::optional<std::string> prompt) {
    // Queued like the decodes, so a new hint applies to takes asked for after it and leaves those
    // already waiting with the old one.
    queue->async([self = shared_from_this(), prompt = std::move(prompt)] {
        if (!self->vocabHintSupported || !prompt) {
            self->vocabContext.reset();
            return;
        }
        std::string trimmed = platform::Text::trim(*prompt);
        if (trimmed.empty()) {
            self->vocabContext.reset();
        } else {
            self->vocabContext = std::move(trimmed);
        }
    });
}

void Qwen3Engine::warmupIfIdle(double now, bool force, platform::DispatchQueue& replyQueue, WarmupCompletion done) {
    queue->async([self = shared_from_this(), now, force, &replyQueue, done = std::move(done)]() mutable {
        postReply(replyQueue, std::move(done), self->warmupIfIdleNow(now, force));
    });
}

// MARK: work on the engine's queue

std::optional<EngineError> Qwen3Engine::loadNow() {
    // A repeated load succeeds at once and does not warm up again.
    if (model) return std::nullopt;
    if (!runtime->hasInference()) {
        // Nothing to download or decode with: the runtime's own refusal says why, and no model
        // hub is asked.
        auto refused = runtime->load(engineModelId, /*offline=*/true, {});
        // Even if the refusal brings no error the load still fails here, with "no model" as its
        // text.
        const EngineError failure = std::holds_alternative<platform::AsrRuntimeError>(refused)
                                        ? runtimeError(std::get<platform::AsrRuntimeError>(refused))
                                        : EngineError{"Qwen3ASR", 0, "no model"};
        // The cache is still read, so the log tells whether the model's files are there.
        const auto cached = runtime->cacheFolder(engineModelId);
        const bool complete = cached && ModelStore::qwen3IsComplete(*cached, *runtime);
        logLine("Qwen3-ASR 로드 불가(" + engineDisplayName + "): 이 빌드에는 온디바이스 추론 없음 (모델 파일 " +
                (complete ? "캐시에 있음" : "캐시에 없음") + ")");
        return failure;
    }
    logLine("Qwen3-ASR 로드 시작: modelId=" + engineModelId + " (최초 실행 시 다운로드 발생)");
    // Holds a copy of the callback instead of the engine, and accepts an empty one.
    const platform::AsrProgress progress = [report = onProgress](double fraction, const std::string& status) {
        if (report) report(fraction, status);
    };

    std::string offlineFailure;
    const auto folder = runtime->cacheFolder(engineModelId);
    // With files missing, the offline attempt is skipped and the online load below fetches them.
    if (!folder || !ModelStore::qwen3IsComplete(*folder, *runtime)) {
        logLine("Qwen3-ASR 캐시 미완(가중치/vocab.json) → 오프라인 시도 생략, 온라인 보수 다운로드: " + engineModelId);
        offlineFailure = localizedDescription(Qwen3EngineError::cacheIncomplete);
    } else {
        auto loaded = runtime->load(engineModelId, /*offline=*/true, progress);
        // A result holding a null model is treated as a failure, so the model member is never set
        // to null with success reported.
        if (auto* found = std::get_if<std::shared_ptr<platform::Qwen3Model>>(&loaded); found && *found) {
            model = *found;
            logLine("Qwen3-ASR 캐시 로드 완료: " + engineDisplayName);
            // Warms up before returning, so the load's completion arrives only after the first
            // decode has been paid for.
            warmup();
            return std::nullopt;
        }
        // An offline failure is only logged; the online attempt decides what the caller gets.
        offlineFailure = std::holds_alternative<platform::AsrRuntimeError>(loaded)
                             ? RuntimeFailure::describe(std::get<platform::AsrRuntimeError>(loaded))
                             : std::string("no model");
    }
    logLine("Qwen3-ASR 캐시 미스(" + engineDisplayName + ") → 온라인 다운로드: " + offlineFailure);

    auto loaded = runtime->load(engineModelId, /*offline=*/false, progress);
    if (auto* found = std::get_if<std::shared_ptr<platform::Qwen3Model>>(&loaded); found && *found) {
        model = *found;
        logLine("Qwen3-ASR 로드 완료: " + engineDisplayName);
        warmup();
        return std::nullopt;
    }
    const EngineError failure = std::holds_alternative<platform::AsrRuntimeError>(loaded)
                                    ? runtimeError(std::get<platform::AsrRuntimeError>(loaded))
                                    : EngineError{"Qwen3ASR", 0, "no model"};
    logLine("Qwen3-ASR 로드 실패(" + engineDisplayName + "): " + failure.description);
    return failure;
}

// Decodes one second of silence, without a hint and with the text thrown away, so the first real
// take does not bear the cost of the first run.
void Qwen3Engine::warmup() {
    if (!model) return;
    const double start = platform::uptime();
    const std::vector<float> silence(kSampleRate, 0.0f);
    (void)model->decode(silence, kSampleRate, decodingOptions(1.0, language, std::nullopt));
    noteDecodeDone();
    // Copied instead of reading the clock again, so both times are equal after a warm-up.
    lastWarmUptime = lastDecodeUptime;
    logLine(platform::formatPrintf("Qwen3-ASR 웜업 완료(%.1fs): %@", {platform::uptime() - start, engineDisplayName}));
}

void Qwen3Engine::noteDecodeDone() {
    // Stamped when a decode ends, so a long decode does not count as idle time.
    lastDecodeUptime = platform::uptime();
}

// Gives the hint only for clear speech, since on weak audio the model may recite the hint instead
// of transcribing. A level of 0.08 over a floor of 0.02 gives 4 and passes; over 0.03 it gives
// about 2.7 and the hint is left out.
std::optional<std::string> Qwen3Engine::hintContext(const std::vector<float>& samples) const {
    if (!vocabContext) return std::nullopt;
    if (speechRatio(samples) >= kClearSpeechRatio) return vocabContext;
    return std::nullopt;
}

// Takes the context of the decode in question, not the stored hint, so the text is compared with
// what the model was really given. An echo becomes an empty result, not an error.
std::string Qwen3Engine::emptyIfHintEcho(std::string text, const std::optional<std::string>& context) const {
    if (!HintEcho::isEcho(text, context)) return text;
    logLine("단어장 되읊기 감지(" + std::to_string(platform::Text::graphemeCount(text)) +
            "자) — 오디오의 전사가 아니므로 빈 결과로 처리");
    return {};
}

// The caller must have checked that a model is loaded. On success the untrimmed text is both
// stored in raw and returned; on failure raw is left as it was.
EngineResult<std::string> Qwen3Engine::decodeNormalized(const std::vector<float>& samples, float temperature,
                                                        const std::optional<std::string>& context,
                                                        const std::optional<std::string>& forcedPrefix,
                                                        std::string& raw) {
    const std::vector<float> normalized = AudioNormalize::normalized(samples);
    auto options = decodingOptions(static_cast<double>(normalized.size()) / kSampleRate, language, context);
    options.temperature = temperature;
    options.forcedPrefix = forcedPrefix;
    auto decoded = model->decode(normalized, kSampleRate, options);
    // A failed decode did not exercise the model, so it does not count as recent use.
    if (auto* failure = std::get_if<platform::AsrRuntimeError>(&decoded)) return runtimeError(*failure);
    noteDecodeDone();
    raw = std::move(std::get<std::string>(decoded));
    return raw;
}

EngineResult<std::string> Qwen3Engine::transcribeNow(const std::vector<float>& samples) {
    if (!model) return notLoadedError();
    // Judged on the samples as recorded, before decodeNormalized changes their level.
    const auto context = hintContext(samples);
    std::string raw;
    auto decoded = decodeNormalized(samples, 0.0f, context, std::nullopt, raw);
    if (std::holds_alternative<EngineError>(decoded)) return decoded;
    return emptyIfHintEcho(platform::Text::trim(raw), context);
}

EngineResult<std::string> Qwen3Engine::transcribeForcedNow(const std::vector<float>& samples,
                                                           const std::string& forcedPrefix) {
    const std::string prefix = platform::Text::trim(forcedPrefix);
    // A blank prefix forces nothing, so this becomes a plain decode with its trimmed result.
    if (prefix.empty()) return transcribeNow(samples);
    if (!model) return notLoadedError();
    const auto context = hintContext(samples);
    std::string raw;
    auto decoded = decodeNormalized(samples, 0.0f, context, prefix, raw);
    if (std::holds_alternative<EngineError>(decoded)) return decoded;
    // Uses the untrimmed text, because trimming first would lose the leading blank examined below.
    const std::string continuation = emptyIfHintEcho(raw, context);
    const std::u32string points = platform::Text::toUtf32(continuation);
    // "  world " becomes " world", "ld" stays "ld", and blanks alone become an empty text.
    const bool removedLeading = !points.empty() && platform::Text::isWhitespace(points.front());
    const std::string trimmed = platform::Text::trim(continuation);
    // One leading blank tells the streaming merge that a new word starts after the prefix;
    // the decoder's own spacing is not passed on.
    if (removedLeading && !trimmed.empty()) return " " + trimmed;
    return trimmed;
}

// One decode at a chosen temperature for the agreement test. It has no echo check:
// transcribeDetailedNow samples only below the clear-speech ratio, where hintContext gives no hint
// to echo.
EngineResult<std::string> Qwen3Engine::sampleDecode(const std::vector<float>& samples, float temperature) {
    if (!model) return notLoadedError();
    std::string raw;
    auto decoded = decodeNormalized(samples, temperature, hintContext(samples), std::nullopt, raw);
    if (std::holds_alternative<EngineError>(decoded)) return decoded;
    return platform::Text::trim(raw);
}

// Costs one decode for short or clearly spoken takes and up to seven otherwise. The text is the
// plain result in each case; the samples only decide whether a confidence is attached.
EngineResult<DetailedTranscript> Qwen3Engine::transcribeDetailedNow(const std::vector<float>& samples) {
    auto plain = transcribeNow(samples);
    if (auto* failure = std::get_if<EngineError>(&plain)) return *failure;
    const std::string raw = std::get<std::string>(plain);
    // An empty transcript also ends here, so the comparisons below have at least 8 visible
    // characters on the plain side.
    if (visibleCharacterCount(raw) < kMinCharactersForSampling) return DetailedTranscript{raw, std::nullopt};
    // Clearly spoken audio is trusted; the test is for noisy audio, where the model hallucinates.
    if (speechRatio(samples) >= kClearSpeechRatio) return DetailedTranscript{raw, std::nullopt};

    int misses = 0;
    for (int attempt = 1; attempt <= kMaxSamples; ++attempt) {
        auto sampled = sampleDecode(samples, kSampleTemperature);
        // A failed sample counts as an empty text and therefore as a miss; it does not fail the
        // whole transcription.
        const std::string sample = std::holds_alternative<std::string>(sampled) ? std::get<std::string>(sampled) : "";
        const double similarity = withoutWhitespace(sample).empty() ? 0.0 : bigramDice(raw, sample);
        if (similarity < kAgreementThreshold) {
            logLine(platform::formatPrintf("자기일치도 미달 %d표: sim=%.2f<%.2f, 온도=%.1f, %d/%d회차 (자기일치 게이트)",
                                           {misses + 1, similarity, kAgreementThreshold,
                                            static_cast<double>(kSampleTemperature), attempt, kMaxSamples}));
            // The second miss settles it, and the remaining samples are not decoded: misses on
            // attempts 1 and 2 end the loop after two samples. A single miss among the six is
            // forgiven and leaves the confidence empty.
            if (misses == 1) return DetailedTranscript{raw, TranscriptionConfidence{0.9f, -2.0f, 1}};
            misses = 1;
        }
    }
    return DetailedTranscript{raw, std::nullopt};
}

// The given time must come from the same clock as platform::uptime, because the gate weighs it
// against times stamped from that clock. Returns true only when a warm-up decode was run.
bool Qwen3Engine::warmupIfIdleNow(double now, bool force) {
    if (!model) return false;
    const WarmupGate gate{60.0, 90.0};
    const WarmupDecision decision = gate.decide(now, lastDecodeUptime, lastWarmUptime);
    // Force overrides the gate but not a missing model. The gate is asked even then, because its
    // reason goes into the log line.
    if (!force && !decision.shouldWarm()) return false;
    const double start = platform::uptime();
    // 4800 samples are 0.3 s at 16000 per second, the duration passed to the options below; keep
    // the two in step.
    const std::vector<float> silence(4800, 0.0f);
    (void)model->decode(silence, kSampleRate, decodingOptions(0.3, language, std::nullopt));
    noteDecodeDone();
    lastWarmUptime = lastDecodeUptime;
    const std::string reason = force ? "강제(" + decision.reason() + ")" : decision.reason();
    logLine(platform::formatPrintf("엔진 keep-warm(%@) 완료 %.2fs", {reason, platform::uptime() - start}));
    return true;
}

// MARK: pure helpers

platform::Qwen3DecodingOptions Qwen3Engine::decodingOptions(double durationSec, const std::string& language,
                                                            const std::optional<std::string>& context) {
    platform::Qwen3DecodingOptions options;
    options.maxNewTokens = kDefaultMaxTokens;
    options.language = language;
    // Only Korean gets a budget scaled to the audio's length; other languages keep the full 448
    // tokens.
    if (language == "ko") options.maxNewTokens = maxTokens(durationSec, kDefaultMaxTokens);
    // A blank context is left unset, so the model is not prompted with mere whitespace.
    if (context && !platform::Text::trim(*context).empty()) options.context = context;
    // The penalty starts strictly above 12 s: a take of exactly 12 s still gets 1.0, which
    // penalises nothing.
    options.repetitionPenalty = durationSec > 12.0 ? 1.1f : 1.0f;
    return options;
}

// Allows 40 tokens per second, at least 96 and at most the given maximum. With 448 as maximum, 1 s
// gives 40 and is raised to 96, 5 s gives 200, and 20 s gives 800 and is cut to 448. This bounds
// how long a decode stuck in repetition can run.
int Qwen3Engine::maxTokens(double durationSec, int defaultMax) {
    const double tokens = std::ceil(std::max(durationSec, 0.0) * 40.0);
    // Compared before the cast, because converting a double too large for an int is undefined
    // behaviour.
    const int budget = tokens < 1e9 ? static_cast<int>(tokens) : defaultMax;  // NaN takes the maximum too
    // The maximum is applied last, so it wins even if it is below 96.
    return std::min(std::max(budget, 96), defaultMax);
}

// Dice similarity of two texts, from 0 for no shared pair to 1 for the same pairs. "abab" has ab,
// ba, ab and "abb" has ab, bb; one pair matches, giving 2 * 1 / (3 + 2) = 0.4.
double Qwen3Engine::bigramDice(std::string_view a, std::string_view b) {
    const auto first = bigrams(a);
    const auto second = bigrams(b);
    // Two blank texts count as equal. Together with the next line this also keeps the final
    // divisor above zero.
    if (first.empty()) return second.empty() ? 1.0 : 0.0;
    if (second.empty()) return 0.0;
    std::map<Bigram, int> available;
    for (const auto& pair : first) ++available[pair];
    int matches = 0;
    for (const auto& pair : second) {
        auto it = available.find(pair);
        if (it != available.end() && it->second > 0) {
            // Each pair is used up when matched, so repeated text cannot score more often than it
            // occurs in the other: "aaaa" against "aa" gives 2 * 1 / (3 + 1) = 0.5.
            --it->second;
            ++matches;
        }
    }
    return 2.0 * matches / static_cast<double>(first.size() + second.size());
}

}  // namespace qor
