#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// Every benchmark program runs with a scratch HOME and log file, so a measurement never writes
// into the user's configuration folder, and with standard error silenced, so the numbers
// measure the work rather than a terminal.
int main(int argc, char** argv) {
    const auto scratch = std::filesystem::temp_directory_path() / ("qor-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch);
    ::setenv("HOME", scratch.c_str(), 1);
    ::setenv("VELMORA_LOG_PATH", (scratch / "qor.log").c_str(), 1);
    if (!std::freopen("/dev/null", "w", stderr)) return 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return 0;
}
