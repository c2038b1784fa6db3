// The memory a settings file that another writer filled costs a load and a save: a `language`
// of 60 MB, and six million elements of a list the application does not know. The counters
// are the process's peak resident size above what it held before the step (in MB), read from
// the kernel's high-water mark, which is reset before each step; the file is written in pieces
// so that making it adds nothing to the peak.
#include "settings/settings.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

enum Shape { longLanguage = 0, manyUnknownElements = 1 };

/// One of the status file's sizes in kB ("VmRSS", "VmHWM"); 0 when it cannot be read.
double statusKB(const std::string& key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1));
    return 0;
}

/// Resets the high-water mark of the resident size to the present one.
bool resetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return static_cast<bool>(clear.flush());
}

void writeSettingsFile(const std::filesystem::path& url, Shape shape) {
    std::filesystem::create_directories(url.parent_path());
    std::ofstream out(url, std::ios::binary | std::ios::trunc);
    out << "{\"callWord\":\"short\",";
    const std::string piece(1 << 16, 'x');
    switch (shape) {
        case longLanguage:
            out << "\"language\":\"";
            for (int i = 0; i < 60 * 16; ++i) out << piece;  // 60 MB
            out << "\"";
            break;
        case manyUnknownElements:
            out << "\"otherWriter\":[";
            for (int i = 0; i < 6'000'000; ++i) out << (i ? ",\"e" : "\"e") << (i % 1000) << "\"";
            out << "]";
            break;
    }
    out << "}";
}

/// The peak above the resident size before `step`, in MB.
template <typename Step>
double peakAboveMB(Step&& step) {
    const double before = statusKB("VmRSS");
    if (!resetPeak()) return -1;
    step();
    return (statusKB("VmHWM") - before) / 1024.0;
}

void BM_SettingsFileOfAnotherWriterPeakMemory(benchmark::State& state) {
    const auto shape = static_cast<Shape>(state.range(0));
    const auto url = qor::velmoraConfigDir() / "settings.json";
    writeSettingsFile(url, shape);
    double loadMB = 0, saveMB = 0;
    for (auto _ : state) {
        std::optional<qor::Settings> loaded;
        loadMB = peakAboveMB([&] { loaded = qor::Settings::load(url); });
        loaded->callWord = "changed";
        saveMB = peakAboveMB([&] {
            if (!loaded->save(url)) state.SkipWithError("save failed");
        });
    }
    state.counters["fileMB"] = static_cast<double>(std::filesystem::file_size(url)) / (1024.0 * 1024.0);
    state.counters["loadPeakMB"] = loadMB;
    state.counters["savePeakMB"] = saveMB;
}
BENCHMARK(BM_SettingsFileOfAnotherWriterPeakMemory)
    ->ArgName("shape")
    ->Arg(longLanguage)
    ->Arg(manyUnknownElements)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
