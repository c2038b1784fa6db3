// Characters synthesised per second by espeak-ng through our buffer path (sanitising, the
// synthesis callback into float samples, and the WAV image the announcer plays), and the ratio
// of speech produced to time spent ("x real time").
#include "platform/speech/espeak_speech_synthesizer.h"
#include "platform/text/text.h"
#include "tts/tts_engine.h"

#include <benchmark/benchmark.h>

namespace {

void speak(benchmark::State& state, const char* text, const char* tag) {
    auto* espeak = qor::platform::EspeakSpeechSynthesizer::shared();
    if (!espeak) {
        state.SkipWithError("espeak-ng did not start");
        return;
    }
    const auto voice = espeak->voiceForLanguage(tag);
    const std::string id = voice ? voice->id : std::string();
    const double chars = static_cast<double>(qor::platform::Text::graphemeCount(text));
    double audioSeconds = 0;
    for (auto _ : state) {
        auto buffer = espeak->synthesize(text, id, tag);
        if (!buffer) {
            state.SkipWithError("synthesis failed");
            return;
        }
        const qor::TTSAudio audio{std::move(buffer->pcm), buffer->sampleRateHz};
        benchmark::DoNotOptimize(audio.wavData());
        audioSeconds += audio.durationSec();
    }
    state.counters["chars_per_s"] = benchmark::Counter(chars * state.iterations(), benchmark::Counter::kIsRate);
    // Seconds of speech per second of work: above 1 means faster than real time.
    state.counters["x_real_time"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
}

void BM_EspeakEnglishLine(benchmark::State& state) {
    speak(state, "The build finished and all two hundred tests passed; the branch is ready to merge.", "en-US");
}
void BM_EspeakKoreanLine(benchmark::State& state) {
    speak(state, "빌드가 끝났고 테스트 이백 개가 모두 통과했어요. 이제 합칠 수 있어요.", "ko-KR");
}

}  // namespace

BENCHMARK(BM_EspeakEnglishLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EspeakKoreanLine)->Unit(benchmark::kMillisecond);
