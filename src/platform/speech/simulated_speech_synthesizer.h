#pragma once

#include "platform/speech/speech_synthesizer.h"

#include <mutex>

namespace qor::platform {

/// What one synthesis of the simulated synthesiser was asked for.
struct SpeechSynthesisCall {
    std::string text;
    std::string voiceId;
    std::string languageTag;
};

/// A deterministic system synthesiser for tests and hosts without espeak-ng: the voices a test
/// sets, and for every utterance a 220 Hz tone of `kSecondsPerChar` per character at 22,050 Hz.
/// Every call is recorded.
/// Queue: any (guarded by lock).
class SimulatedSpeechSynthesizer final : public SpeechSynthesizer {
public:
    static constexpr int kSampleRateHz = 22050;
    static constexpr double kSecondsPerChar = 0.06;

    SimulatedSpeechSynthesizer();

    void setVoices(std::vector<SpeechVoice> voices);
    std::vector<SpeechSynthesisCall> calls() const;

    std::vector<SpeechVoice> voices() override;
    std::optional<SpeechVoice> voiceForLanguage(std::string_view tag) override;
    std::optional<SpeechBuffer> synthesize(std::string_view text, std::string_view voiceId,
                                           std::string_view languageTag) override;
    std::string name() const override { return "simulated"; }

private:
    mutable std::mutex lock;
    std::vector<SpeechVoice> installed;
    std::vector<SpeechSynthesisCall> recorded;
};

}  // namespace qor::platform
