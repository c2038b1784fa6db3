#include "settings/log_line.h"
#include "settings/settings.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::filesystem::path scratchFolder() {
    static const auto folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("qor-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

void BM_LogLine(benchmark::State& state) {
    const std::string message = "스트리밍 커밋: 12자 (보류 3자) — 예시 메시지";
    for (auto _ : state) qor::logLine(message);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogLine);

void BM_SettingsSaveLoadRoundTrip(benchmark::State& state) {
    qor::Settings settings;
    for (int i = 0; i < 50; ++i) settings.userDictionary["wrong" + std::to_string(i)] = "right";
    settings.vocabulary.assign(30, "Velmora");
    const auto url = scratchFolder() / "settings.json";
    for (auto _ : state) {
        if (!settings.save(url)) state.SkipWithError("save failed");
        benchmark::DoNotOptimize(qor::Settings::load(url));
    }
}
BENCHMARK(BM_SettingsSaveLoadRoundTrip);

}  // namespace

int main(int argc, char** argv) {
    // The log goes to a scratch file and standard error is silenced, so the numbers measure
    // formatting and the file append rather than a terminal.
    ::setenv("VELMORA_LOG_PATH", (scratchFolder() / "qor.log").c_str(), 1);
    ::setenv("HOME", scratchFolder().c_str(), 1);
    if (!std::freopen("/dev/null", "w", stderr)) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(scratchFolder());
    return 0;
}
