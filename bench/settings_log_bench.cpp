/*
 * Times one log line on its own, and a save of a filled-in settings object followed by a load of
 * the file just written.
 */
#include "settings/log_line.h"
#include "settings/settings.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_LogLine(benchmark::State& state) {
    const std::string message = "스트리밍 커밋: 12자 (보류 3자) — 예시 메시지";
    for (auto _ : state) qor::logLine(message);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogLine);

void BM_SettingsSaveLoadRoundTrip(benchmark::State& state) {
    qor::Settings settings;
    // Fifty distinct keys ("wrong0" to "wrong49") give fifty entries; a repeated key would only
    // overwrite the one before.
    for (int i = 0; i < 50; ++i) settings.userDictionary["wrong" + std::to_string(i)] = "right";
    settings.vocabulary.assign(30, "Velmora");
    // HOME is a scratch folder in every benchmark program.
    const auto url = qor::velmoraConfigDir() / "settings.json";
    for (auto _ : state) {
        if (!settings.save(url)) state.SkipWithError("save failed");
        benchmark::DoNotOptimize(qor::Settings::load(url));
    }
}
BENCHMARK(BM_SettingsSaveLoadRoundTrip);

}  // namespace
