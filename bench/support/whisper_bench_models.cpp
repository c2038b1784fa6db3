/*
 * Builds the model files the Whisper benchmarks decode and runs the child processes they measure.
 * The first call of shared() writes each missing model and quantizes it through runChild, the same
 * function that later runs the decodes; path() then finds the files under the root set there. HOME
 * must be set, since the peak-memory file goes there and so do the models by default. runChild
 * blocks until its child ends, so successive calls can reuse one peak file.
 */
#include "support/whisper_bench_models.h"

#include "support/whisper_model_writer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>

extern char** environ;

namespace qor::bench {

namespace fs = std::filesystem;

namespace {

constexpr int kTokensPerSecond = 3;
constexpr int kLongestBudget = 32;

double cpuSeconds(const rusage& usage) {
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

}  // namespace

// The fraction of a second is dropped before multiplying: 2.9 s gives 6 tokens, 5 s gives 15, and
// 15 s would give 45 but is held at 32.
int tokenBudgetFor(double seconds) { return std::min(kLongestBudget, kTokensPerSecond * static_cast<int>(seconds)); }

std::vector<float> toneTake(double seconds) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * 16000));
    // A step of 0.05 radians at 16000 samples a second is a tone of about 127 Hz.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.3f * std::sin(static_cast<float>(i) * 0.05f);
    return samples;
}

ChildResult runChild(std::vector<std::string> argv, const std::vector<std::string>& extraEnv,
                     const fs::path& report) {
    const fs::path peak = fs::path(std::getenv("HOME")) / ("peak-" + std::to_string(::getpid()));
    argv.insert(argv.begin(), {"/usr/bin/time", "-f", "%M", "-o", peak.string()});
    // The extra variables come first because glibc's getenv returns the first match, so they win
    // over inherited ones of the same name.
    std::vector<std::string> env(extraEnv);
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> args;
    // These pointers reach into the strings of argv, which must not change from here until the
    // spawn.
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ChildResult result;
    if (spawned != 0) return result;
    int status = 0;
    rusage usage{};
    // The usage covers time(1) and the descendants it waited for, so the measured program's CPU
    // time is included.
    if (wait4(child, &status, 0, &usage) != child) return result;
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    result.cpu = cpuSeconds(usage);
    double peakKB = 0;
    std::ifstream(peak) >> peakKB;
    result.rssMB = peakKB / 1024.0;
    if (!report.empty()) {
        std::ifstream in(report);
        std::string key;
        double value = 0;
        while (in >> key >> value) result.reported[key] = value;
        // A benchmark child can skip with an error and still exit 0, so a missing decode time also
        // counts as failure.
        result.ok = result.ok && result.reported.count("decode_s") > 0;
    }
    return result;
}

WhisperBenchModels& WhisperBenchModels::shared(const std::string& quantizer) {
    // Built once, on the first call; a quantizer passed later is ignored. The object is never
    // deleted, so the reference stays valid.
    static WhisperBenchModels* made = [&quantizer] {
        auto* m = new WhisperBenchModels();
        const char* kept = std::getenv("QOR_BENCH_WHISPER_MODELS");
        m->root = kept && *kept ? fs::path(kept) : fs::path(std::getenv("HOME")) / "whisper-bench";
        const fs::path snapshot = m->root / "models--ggerganov--whisper.cpp" / "snapshots" / "bench";
        fs::create_directories(snapshot);
        m->ready = true;
        for (const bool repeats : {false, true}) {
            testing::WhisperModelSpec spec = std::getenv("QOR_BENCH_WHISPER_BASE")
                                                 ? testing::WhisperModelSpec::base()
                                                 : testing::WhisperModelSpec::largeV3Turbo();
            spec.answerToken = spec.tokenId(" hello");
            spec.answerRepeats = repeats;
            const fs::path f16 = snapshot / fileName(repeats, false);
            const fs::path q5 = snapshot / fileName(repeats, true);
            if (fs::exists(q5)) continue;
            // After one failure ready stays false and the short-circuit skips the remaining steps.
            m->ready = m->ready && testing::writeWhisperModel(f16, spec);
            m->ready = m->ready && runChild({quantizer, f16.string(), q5.string(), "q5_0"}).ok;
        }
        return m;
    }();
    return *made;
}

std::string WhisperBenchModels::fileName(bool repeats, bool q5) {
    return std::string("ggml-bench-") + (repeats ? "repeating" : "one-word") + (q5 ? "-q5_0" : "") + ".bin";
}

fs::path WhisperBenchModels::path(bool repeats, bool q5) const {
    return root / "models--ggerganov--whisper.cpp" / "snapshots" / "bench" / fileName(repeats, q5);
}

}  // namespace qor::bench
