/*
 * Stands in for a real speech engine with a settable voice list and a generated tone whose length
 * follows the text, recording each request under the same mutex that guards the voices.
 */
#include "platform/speech/simulated_speech_synthesizer.h"

#include "platform/text/text.h"

#include <cmath>
#include <numbers>

namespace qor::platform {

SimulatedSpeechSynthesizer::SimulatedSpeechSynthesizer()
    : installed{
          {"sim.voice.ko-KR.Yuna", "Yuna", "ko-KR", 1},
          {"sim.voice.en-US.Samantha", "Samantha", "en-US", 1},
          {"sim.voice.ja-JP.Kyoko", "Kyoko", "ja-JP", 1},
          {"sim.voice.zh-CN.Tingting", "Tingting", "zh-CN", 1},
      } {}

void SimulatedSpeechSynthesizer::setVoices(std::vector<SpeechVoice> voices) {
    std::lock_guard guard(lock);
    installed = std::move(voices);
}

std::vector<SpeechSynthesisCall> SimulatedSpeechSynthesizer::calls() const {
    std::lock_guard guard(lock);
    return recorded;
}

std::vector<SpeechVoice> SimulatedSpeechSynthesizer::voices() {
    std::lock_guard guard(lock);
    return installed;
}

std::optional<SpeechVoice> SimulatedSpeechSynthesizer::voiceForLanguage(std::string_view tag) {
    std::lock_guard guard(lock);
    // An exact tag anywhere in the list wins over a match on language alone, so "en-GB" falls back
    // to the en-US voice only when no en-GB voice is listed.
    for (const SpeechVoice& voice : installed) {
        if (Text::equalsIgnoringCase(voice.language, tag)) return voice;
    }
    // Without a hyphen, find returns npos and substr keeps the whole tag, so "en" works as well as
    // "en-GB". The first voice in list order wins.
    const std::string base = Text::lower(tag.substr(0, tag.find('-')));
    for (const SpeechVoice& voice : installed) {
        if (Text::lower(std::string_view(voice.language).substr(0, voice.language.find('-'))) == base) return voice;
    }
    return std::nullopt;
}

std::optional<SpeechBuffer> SimulatedSpeechSynthesizer::synthesize(std::string_view text, std::string_view voiceId,
                                                                   std::string_view languageTag) {
    const std::string clean = SpeechText::sanitize(text);
    {
        // The lock covers the record alone; the tone is computed outside it.
        std::lock_guard guard(lock);
        recorded.push_back({clean, std::string(voiceId), std::string(languageTag)});
    }
    SpeechBuffer buffer;
    buffer.sampleRateHz = kSampleRateHz;
    // Length follows visible characters, not bytes: five of them give 5 × 0.06 × 22,050 = 6,615
    // frames. Blank text gives an empty buffer but is still recorded.
    const std::size_t chars = Text::graphemeCount(Text::trim(clean));
    const auto frames = static_cast<std::size_t>(std::lround(chars * kSecondsPerChar * kSampleRateHz));
    buffer.pcm.resize(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        buffer.pcm[i] = 0.3f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 220.0 * i / kSampleRateHz));
    }
    return buffer;
}

}  // namespace qor::platform
