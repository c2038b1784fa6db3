/*
 * Chooses the speech engine for the process and cleans text before synthesis. current() prefers
 * the installed pointer and otherwise uses a host engine picked once, so installing nullptr brings
 * back that same object rather than a new one.
 */
#include "platform/speech/speech_synthesizer.h"

#include "platform/log/log_sink.h"
#include "platform/speech/espeak_speech_synthesizer.h"
#include "platform/speech/simulated_speech_synthesizer.h"
#include "platform/text/text.h"

#include <fmt/format.h>

#include <atomic>

namespace qor::platform {

namespace {

std::atomic<SpeechSynthesizer*> installed{nullptr};

SpeechSynthesizer& hostSynthesizer() {
    static SpeechSynthesizer* const chosen = []() -> SpeechSynthesizer* {
        if (auto* espeak = EspeakSpeechSynthesizer::shared()) {
            log(fmt::format("시스템 음성: espeak-ng ({} Hz)", espeak->sampleRateHz()));
            return espeak;
        }
        log("시스템 음성: espeak-ng 없음 — 시뮬레이션 음성 사용");
        // Never destroyed: synthesis queues may still run while the process exits.
        return new SimulatedSpeechSynthesizer();
    }();
    return *chosen;
}

}  // namespace

SpeechSynthesizer& SpeechSynthesizer::current() {
    if (SpeechSynthesizer* synthesizer = installed.load(std::memory_order_acquire)) return *synthesizer;
    return hostSynthesizer();
}

// The release store pairs with the acquire load in current(), so a thread that sees the pointer
// also sees the finished object. References already handed out are not tracked, so the object must
// outlive their use.
void SpeechSynthesizer::install(SpeechSynthesizer* synthesizer) {
    installed.store(synthesizer, std::memory_order_release);
}

std::string SpeechText::sanitize(std::string_view text) {
    std::u32string scalars = Text::toUtf32(text);
    const std::size_t total = scalars.size();
    // Cutting code points rather than bytes cannot split a UTF-8 sequence.
    if (total > kMaxChars) scalars.resize(kMaxChars);
    for (char32_t& c : scalars) {
        // U+0007 and U+0085 become blanks, while the no-break space U+00A0 lies just outside the
        // range and stays.
        const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
        if (control && c != U'\n' && c != U'\t') c = U' ';
        // Surrogates and out-of-range values cannot be spoken or encoded.
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = U'\uFFFD';
    }
    if (total > kMaxChars) log(fmt::format("음성 합성: 글이 너무 길어 앞 {}자만 읽음 ({}자)", kMaxChars, total));
    return Text::fromUtf32(scalars);
}

}  // namespace qor::platform
