#pragma once

#include "dictation/engines/stt_engine.h"
#include "platform/asr_runtime/qwen3_runtime.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

/// The error of a load whose local cache misses weights or tokenizer files.
enum class Qwen3EngineError { cacheIncomplete };
/// "로컬 캐시 미완(가중치/토크나이저 자산 누락)".
std::string localizedDescription(Qwen3EngineError error);

/// The on-device Qwen3-ASR recogniser (the two published models and the two Korean ones).
/// Around the runtime it adds an offline-first load with an online fallback and a warm-up,
/// duration- and language-dependent decoding options, a vocabulary hint given only to clearly
/// spoken audio, removal of transcripts that recite the hint, forced-prefix decoding, a
/// self-agreement test of noisy finals, and keep-warm. Each decode runs to its end before the
/// engine serves another call.
/// Queue: "com.velmora.qor.engine.qwen3" (its own serial queue; all fields live there).
class Qwen3Engine final : public STTEngine, public std::enable_shared_from_this<Qwen3Engine> {
public:
    static constexpr std::string_view largeModelId = "brennholt/Qwen3-ASR-1.7B-MLX-8bit";
    static constexpr std::string_view smallModelId = "brennholt/Qwen3-ASR-0.6B-MLX-4bit";

    /// `vocabPrompt` becomes the hint unchanged when `supportsVocabHint`, else none. No I/O.
    /// A null `runtime` uses the process's Qwen3-ASR runtime.
    Qwen3Engine(std::string modelId, std::string language, std::string displayName,
                std::optional<std::string> vocabPrompt, bool supportsVocabHint, EngineProgress onProgress,
                std::shared_ptr<platform::Qwen3Runtime> runtime = nullptr);
    Qwen3Engine(const Qwen3Engine&) = delete;
    Qwen3Engine& operator=(const Qwen3Engine&) = delete;

    void load(platform::DispatchQueue& replyQueue, LoadCompletion done) override;
    void transcribe(std::vector<float> audio, platform::DispatchQueue& replyQueue, TextCompletion done) override;
    void transcribeDetailed(std::vector<float> audio, platform::DispatchQueue& replyQueue,
                            DetailedCompletion done) override;
    void transcribeForced(std::vector<float> audio, std::string forcedPrefix, platform::DispatchQueue& replyQueue,
                          TextCompletion done) override;
    void setVocabPrompt(std::optional<std::string> prompt) override;
    void warmupIfIdle(double now, bool force, platform::DispatchQueue& replyQueue, WarmupCompletion done) override;
    std::string displayName() const override { return engineDisplayName; }

    const std::string& modelId() const { return engineModelId; }
    bool supportsVocabHint() const { return vocabHintSupported; }

    /// The decoding options for an input of `durationSec` seconds.
    static platform::Qwen3DecodingOptions decodingOptions(double durationSec, const std::string& language,
                                                          const std::optional<std::string>& context);
    /// The Korean token budget: ceil(max(d, 0) × 40), at least 96, at most `defaultMax`.
    static int maxTokens(double durationSec, int defaultMax);
    /// Dice similarity of the two texts' character bigrams (white space ignored), 0 to 1.
    static double bigramDice(std::string_view a, std::string_view b);

private:
    std::optional<EngineError> loadNow();
    void warmup();
    EngineResult<std::string> transcribeNow(const std::vector<float>& samples);
    EngineResult<std::string> transcribeForcedNow(const std::vector<float>& samples, const std::string& forcedPrefix);
    EngineResult<DetailedTranscript> transcribeDetailedNow(const std::vector<float>& samples);
    bool warmupIfIdleNow(double now, bool force);
    std::optional<std::string> hintContext(const std::vector<float>& samples) const;
    std::string emptyIfHintEcho(std::string text, const std::optional<std::string>& context) const;
    EngineResult<std::string> sampleDecode(const std::vector<float>& samples, float temperature);
    EngineResult<std::string> decodeNormalized(const std::vector<float>& samples, float temperature,
                                               const std::optional<std::string>& context,
                                               const std::optional<std::string>& forcedPrefix, std::string& raw);
    void noteDecodeDone();

    // Fixed at creation; readable from any thread.
    const std::string engineModelId;
    const std::string language;
    const std::string engineDisplayName;
    const bool vocabHintSupported;
    const EngineProgress onProgress;
    const std::shared_ptr<platform::Qwen3Runtime> runtime;
    const std::shared_ptr<platform::DispatchQueue> queue;

    // Touched on `queue` only.
    std::shared_ptr<platform::Qwen3Model> model;
    std::optional<std::string> vocabContext;
    std::optional<double> lastDecodeUptime;
    std::optional<double> lastWarmUptime;
};

}  // namespace qor
