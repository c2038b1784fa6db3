#pragma once

#include "platform/speech/speech_synthesizer.h"

#include <memory>
#include <mutex>

namespace qor::platform {

/// The system voices of this host: espeak-ng, synthesising at its native rate (22,050 Hz) into
/// our buffers. espeak-ng keeps one global engine per process and hangs when it is terminated
/// and started again, so it is started once, on first use, and never terminated.
/// Queue: any (one lock serialises every call into espeak-ng, which is not re-entrant).
class EspeakSpeechSynthesizer final : public SpeechSynthesizer {
public:
    /// The process-wide instance, or nullptr when espeak-ng does not start (no data files);
    /// the failure is logged once.
    static EspeakSpeechSynthesizer* shared();

    EspeakSpeechSynthesizer(const EspeakSpeechSynthesizer&) = delete;
    EspeakSpeechSynthesizer& operator=(const EspeakSpeechSynthesizer&) = delete;

    std::vector<SpeechVoice> voices() override;
    std::optional<SpeechVoice> voiceForLanguage(std::string_view tag) override;
    std::optional<SpeechBuffer> synthesize(std::string_view text, std::string_view voiceId,
                                           std::string_view languageTag) override;
    std::string name() const override { return "espeak-ng"; }

    int sampleRateHz() const { return rateHz; }

    /// The prefix of every espeak-ng voice identifier we hand out ("org.espeak-ng." + file id).
    static constexpr const char* kVoicePrefix = "org.espeak-ng.";

private:
    explicit EspeakSpeechSynthesizer(int sampleRateHz);

    std::mutex lock;  // guards every espeak-ng call and `cachedVoices`
    int rateHz = 0;
    std::vector<SpeechVoice> cachedVoices;
    std::vector<std::string> fileIds;  // espeak-ng's own identifier of each cached voice
};

}  // namespace qor::platform
