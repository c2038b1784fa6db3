#pragma once

#include "platform/speech/speech_transcriber.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace qor::platform {

class DispatchQueue;
class PocketSphinxDecoder;

/// This platform's on-device speech transcriber: PocketSphinx with the US English model that
/// Debian packages (pocketsphinx-en-us). It answers English locales only; every other
/// language has no transcriber here. Decoding runs on its own serial queue, one analysis at a
/// time on one decoder (a newer analysis ends the one before).
/// Queue: any (guarded by lock); the decoder is touched only on "com.velmora.qor.sphinx".
class PocketSphinxTranscriber final : public SpeechTranscriberSystem {
public:
    /// The packaged model's folder.
    static std::filesystem::path defaultModelFolder();
    /// A transcriber over the model in `folder` (the acoustic model "en-us", "en-us.lm.bin" and
    /// "cmudict-en-us.dict"); nullptr when a piece is missing. The decoder itself is made on
    /// first use, off the caller's queue.
    static std::unique_ptr<PocketSphinxTranscriber> open(const std::filesystem::path& folder = defaultModelFolder());
    ~PocketSphinxTranscriber() override;
    PocketSphinxTranscriber(const PocketSphinxTranscriber&) = delete;
    PocketSphinxTranscriber& operator=(const PocketSphinxTranscriber&) = delete;

    bool isPresent() const override { return true; }
    std::string recogniserName() const override { return "PocketSphinx"; }
    /// False when the decoder could not be made from the model.
    bool isAvailable() override;
    /// "en_US" for any English locale ("en", "en-US", "en_GB" …); absent otherwise.
    std::optional<std::string> supportedLocale(const std::string& localeID) override;
    AssetRequest assetInstallationRequest(const std::string& locale) override;
    std::optional<std::string> downloadAndInstall(const std::string& locale) override;
    void reserve(const std::string&) override {}
    std::optional<SpeechAudioFormat> bestAvailableAudioFormat(const std::string& locale) override;
    StartResult startAnalyzer(const std::string& locale, const SpeechAudioFormat& format, Handlers handlers) override;

private:
    explicit PocketSphinxTranscriber(std::filesystem::path folder);
    std::shared_ptr<PocketSphinxDecoder> decoder();

    const std::filesystem::path folder;
    std::shared_ptr<DispatchQueue> decodeQueue;
    std::mutex lock;
    std::shared_ptr<PocketSphinxDecoder> made;  // shared with the analyses that decode on it
    bool triedToMake = false;
};

/// Installs PocketSphinx as `SpeechTranscriberSystem::current()` when its model is there;
/// otherwise the system stays absent. One log line saying which; once per process.
bool installPocketSphinxIfAvailable();

}  // namespace qor::platform
