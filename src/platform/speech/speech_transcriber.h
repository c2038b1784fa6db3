#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace qor::platform {

/// The audio format an analyzer takes.
/// Queue: a plain value.
struct SpeechAudioFormat {
    enum class CommonFormat { float32, int16 };
    double sampleRate = 16000;
    int channelCount = 1;
    CommonFormat commonFormat = CommonFormat::float32;
    bool interleaved = false;
    bool operator==(const SpeechAudioFormat&) const = default;
};

/// One result of a running transcriber: the text, whether it is final (else volatile), and its
/// time range in seconds on the analyzer's input timeline (0 at the first yielded buffer).
/// Queue: a plain value.
struct SpeechResult {
    std::string text;
    bool isFinal = false;
    double rangeStart = 0;
    double rangeEnd = 0;
};

/// One running analysis with its transcriber: one long input stream of buffers and one result
/// stream. Results and a failure of the result stream arrive through the handlers given at
/// start, on any thread.
/// Queue: any (implementations are thread-safe).
class SpeechAnalysis {
public:
    virtual ~SpeechAnalysis() = default;

    /// Hands one buffer (in the analyzer's format, mono) to the input stream.
    virtual void yield(std::vector<float> samples) = 0;
    /// Finishes the input stream.
    virtual void finishInput() = 0;
    /// Finalises every result of the audio yielded so far; `done` runs on any thread once it
    /// has (a failure is not reported).
    virtual void finalize(std::function<void()> done) = 0;
    /// Cancels the analysis and ends its result stream at once.
    virtual void cancelAndFinishNow() = 0;
};

/// The system's on-device speech transcriber: its availability, locales, language assets and
/// analyzer. On systems without it (`isPresent` false) nothing else may be called. Every call
/// may take a while and is made off the caller's serial queue.
/// Queue: any (implementations are thread-safe).
class SpeechTranscriberSystem {
public:
    struct Handlers {
        std::function<void(const SpeechResult&)> onResult;
        std::function<void(const std::string& description)> onResultsFailed;
    };
    /// An asset installation request: needed or not, or the error that kept it from being made.
    using AssetRequest = std::variant<bool, std::string>;
    using StartResult = std::variant<std::shared_ptr<SpeechAnalysis>, std::string>;

    virtual ~SpeechTranscriberSystem() = default;

    /// Whether the framework exists on this system at all.
    virtual bool isPresent() const = 0;
    /// The recogniser's name as the log gives it ("미리보기: <name> 분석기 준비 완료").
    virtual std::string recogniserName() const { return "Apple"; }
    /// Whether the transcriber can run on this machine.
    virtual bool isAvailable() = 0;
    /// The supported locale equivalent to `localeID`, or absent.
    virtual std::optional<std::string> supportedLocale(const std::string& localeID) = 0;
    virtual AssetRequest assetInstallationRequest(const std::string& locale) = 0;
    /// Downloads and installs the locale's assets; the error's description on failure.
    virtual std::optional<std::string> downloadAndInstall(const std::string& locale) = 0;
    /// Reserves the locale's assets; failures are not reported.
    virtual void reserve(const std::string& locale) = 0;
    virtual std::optional<SpeechAudioFormat> bestAvailableAudioFormat(const std::string& locale) = 0;
    /// Starts an analyzer with volatile and fast results; the error's description on failure.
    virtual StartResult startAnalyzer(const std::string& locale, const SpeechAudioFormat& format,
                                      Handlers handlers) = 0;

    /// The system in use; never null. Without an installed one the framework is absent (this
    /// host has no on-device system transcriber).
    static SpeechTranscriberSystem& current();
    /// Installs `system` (not owned; it must outlive its use). nullptr restores the default.
    static void install(SpeechTranscriberSystem* system);
};

class ScriptedSpeechTranscriber;

/// The analysis a scripted transcriber starts: records what reaches it; the test emits
/// results and stream failures.
/// Queue: any (guarded by lock); handlers run on the thread that emits, outside the lock.
class ScriptedSpeechAnalysis final : public SpeechAnalysis {
public:
    explicit ScriptedSpeechAnalysis(SpeechTranscriberSystem::Handlers handlers, bool holdFinalize);

    void yield(std::vector<float> samples) override;
    void finishInput() override;
    void finalize(std::function<void()> done) override;
    void cancelAndFinishNow() override;

    /// Delivers one result (nothing once the analysis was cancelled).
    void emit(const SpeechResult& result);
    void failResults(const std::string& description);
    /// Runs the finalisations that `holdFinalize` kept back.
    void completeFinalize();

    std::vector<std::vector<float>> yielded() const;
    std::size_t yieldedSamples() const;
    int finalizeCount() const;
    bool inputFinished() const;
    bool cancelled() const;

private:
    SpeechTranscriberSystem::Handlers handlers;
    const bool holdFinalize;
    mutable std::mutex lock;
    std::vector<std::vector<float>> buffers;
    std::vector<std::function<void()>> heldFinalize;
    int finalizations = 0;
    bool finished = false;
    bool wasCancelled = false;
};

/// A deterministic transcriber that tests script: availability, locales, assets, the format
/// and whether the analyzer starts. Every started analysis is kept for the test.
/// Queue: any (guarded by lock).
class ScriptedSpeechTranscriber final : public SpeechTranscriberSystem {
public:
    struct Script {
        bool available = true;
        std::map<std::string, std::string> supportedLocales{{"ko-KR", "ko_KR"}, {"en-US", "en_US"},
                                                            {"ja-JP", "ja_JP"}, {"zh-CN", "zh_CN"},
                                                            {"de-DE", "de_DE"}, {"fr-FR", "fr_FR"}};
        bool assetsInstalled = true;
        std::optional<std::string> assetRequestError;
        std::optional<std::string> downloadError;
        std::optional<SpeechAudioFormat> format = SpeechAudioFormat{};
        std::optional<std::string> startError;
        bool holdFinalize = false;  // finalisations wait for `completeFinalize`
    };

    ScriptedSpeechTranscriber() = default;
    explicit ScriptedSpeechTranscriber(Script script) : script(std::move(script)) {}

    bool isPresent() const override { return true; }
    bool isAvailable() override;
    std::optional<std::string> supportedLocale(const std::string& localeID) override;
    AssetRequest assetInstallationRequest(const std::string& locale) override;
    std::optional<std::string> downloadAndInstall(const std::string& locale) override;
    void reserve(const std::string& locale) override;
    std::optional<SpeechAudioFormat> bestAvailableAudioFormat(const std::string& locale) override;
    StartResult startAnalyzer(const std::string& locale, const SpeechAudioFormat& format,
                              Handlers handlers) override;

    void setScript(Script newScript);
    /// The analyses started so far, oldest first.
    std::vector<std::shared_ptr<ScriptedSpeechAnalysis>> analyses() const;
    std::shared_ptr<ScriptedSpeechAnalysis> lastAnalysis() const;
    int downloads() const;
    int reservations() const;

private:
    mutable std::mutex lock;
    Script script;
    std::vector<std::shared_ptr<ScriptedSpeechAnalysis>> started;
    int downloadCount = 0;
    int reserveCount = 0;
};

}  // namespace qor::platform
