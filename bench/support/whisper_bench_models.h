#pragma once

// What the Whisper benchmarks share: the generated models of the real `large-v3-turbo`
// dimensions (`base` with QOR_BENCH_WHISPER_BASE=1), made five-bit by whisper.cpp's own
// quantizer, a take's audio, the token budget a real take of that length yields, and a child
// process measured from outside.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace qor::bench {

/// Tokens a real take yields: 3 a second, at most 32 (past 32 tokens whisper.cpp's repetition
/// check would refuse the generated decoder's one repeated word and fall back).
int tokenBudgetFor(double seconds);

/// `seconds` of a steady tone, loud enough for the voice-activity detector.
std::vector<float> toneTake(double seconds);

struct ChildResult {
    bool ok = false;
    double cpu = 0;
    double rssMB = 0;
    std::map<std::string, double> reported;  // what the child wrote ("decode_s")
};

/// Runs `argv` to its end with `extraEnv` added, under /usr/bin/time: its CPU time (rusage),
/// its peak resident memory and, when it wrote one, its report. The peak comes from time(1),
/// whose own small process forks the program: a child spawned straight from this process would
/// start its peak at this process's resident size (Linux keeps it across exec).
ChildResult runChild(std::vector<std::string> argv, const std::vector<std::string>& extraEnv = {},
                     const std::filesystem::path& report = {});

/// The generated models, written once per run into the scratch HOME (or kept in
/// QOR_BENCH_WHISPER_MODELS between runs): the decoder that says one word and the one that
/// repeats it until its budget, each as the 16-bit file the generator writes and as
/// whisper.cpp's quantizer makes it five-bit. `quantizer` is whisper.cpp's quantize tool.
struct WhisperBenchModels {
    std::filesystem::path root;  // a model-hub cache
    bool ready = false;

    static WhisperBenchModels& shared(const std::string& quantizer);
    static std::string fileName(bool repeats, bool q5);
    std::filesystem::path path(bool repeats, bool q5) const;
};

}  // namespace qor::bench
