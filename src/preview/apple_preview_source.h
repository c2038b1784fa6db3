#pragma once

#include "platform/speech/speech_transcriber.h"
#include "preview/preview_metric.h"
#include "preview/preview_source.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qor {

namespace platform {
class DispatchQueue;
}
class SampleRateConverter;

/// The preview source on the system's on-device speech transcriber. One long-running analysis
/// is started on the first utterance and kept across utterances; results of an earlier
/// utterance's audio are told apart by their time range and dropped. When the engine cannot
/// run (or its result stream fails) the source reports itself unavailable once.
/// Queue: "com.velmora.qor.preview.apple" owns every mutable field; public calls only post
/// there (in call order). `onPartial`, `onUnavailable` and `onDebugResult` run on that queue.
/// Created through `create`; posted work holds it weakly, the engine start and finalisation
/// hold it until they end.
class ApplePreviewSource final : public PreviewSource, public std::enable_shared_from_this<ApplePreviewSource> {
public:
    enum class EngineState { cold, starting, ready, failed };
    static constexpr std::size_t kMaxPendingBlocks = 64;

    /// A source for the language's locale; nullptr when the locale map has none.
    static std::shared_ptr<ApplePreviewSource> create(const std::string& language);
    ~ApplePreviewSource() override;
    ApplePreviewSource(const ApplePreviewSource&) = delete;
    ApplePreviewSource& operator=(const ApplePreviewSource&) = delete;

    std::function<void(const std::string& reason)> onUnavailable;
    std::function<void(const std::string& text, bool isFinal, double rangeStart, double rangeEnd)> onDebugResult;

    const std::string& sourceName() const override { return name; }
    void start(const std::string& language) override;
    void feed(std::span<const float> block) override;
    void stop() override;
    void setUtteranceTag(int tag) override;
    void notePrerollSeconds(double seconds) override;
    /// Starts the engine ahead of the first utterance (its start takes about a second); posts
    /// and returns at once, nothing when it is started already.
    void prepare();
    /// Tears the engine down for good (no trace line, no unavailability report).
    void shutdown();

    const std::string& localeID() const { return locale; }

    static bool formatsMatch(const platform::SpeechAudioFormat& a, const platform::SpeechAudioFormat& b);
    /// One block in the analyzer's format, or nothing (no samples, a failed conversion, no
    /// output). Without a converter the block is passed as it is.
    static std::optional<std::vector<float>> makeBuffer(std::span<const float> samples,
                                                        const platform::SpeechAudioFormat& sourceFormat,
                                                        const platform::SpeechAudioFormat& analyzerFormat,
                                                        SampleRateConverter* converter);
    static const char* stateName(EngineState state);

    /// For tests, read while the queue is idle: the engine state and the current trace.
    EngineState engineState() const { return state; }
    const PreviewStageTrace& stageTrace() const { return stage; }

private:
    explicit ApplePreviewSource(std::string localeID);

    /// On `queue`: a cold engine starts, in a task of its own.
    void startEngineIfCold();
    void startEngine();
    void engineStarted(std::shared_ptr<platform::SpeechAnalysis> analysis, platform::SpeechAudioFormat format);
    void yieldBlock(const std::vector<float>& block);
    void apply(const std::string& text, bool isFinal, double rangeStart);
    void fail(const std::string& reason);
    void logStage();
    std::string joined(const std::string& head, const std::string& tail) const;

    const std::string name = "apple";
    std::shared_ptr<platform::DispatchQueue> queue;
    const std::string locale;
    const bool separatesWords;  // the locale's language puts blanks between words

    // Owned by `queue`.
    EngineState state = EngineState::cold;
    std::shared_ptr<platform::SpeechAnalysis> analysis;
    std::optional<platform::SpeechAudioFormat> analyzerFormat;
    std::unique_ptr<SampleRateConverter> converter;
    const platform::SpeechAudioFormat sourceFormat{};
    std::vector<std::vector<float>> pending;
    bool utteranceOpen = false;
    bool flushing = false;
    std::string finalizedText;
    std::string volatileText;
    double fedSeconds = 0;
    double utteranceFloor = 0;
    PreviewStageTrace stage;
    double utteranceFedSeconds = 0;
    int utteranceTag = -1;
    bool stageLogged = true;
    int generation = 0;
};

}  // namespace qor
