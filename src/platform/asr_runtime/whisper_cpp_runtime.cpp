#include "platform/asr_runtime/whisper_cpp_runtime.h"

#include "platform/asr_runtime/whisper_model_files.h"

#include "platform/asr_runtime/model_hub_cache.h"
#include "platform/cpu/cpu_features.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/hash/sha256.h"
#include "platform/log/log_sink.h"

#include <fmt/format.h>
#include <whisper.h>
#if QOR_WHISPER_GRAPH_ABORT
#include <ggml-cpu.h>
#endif

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <tuple>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <variant>

namespace qor::platform {

namespace fs = std::filesystem;

namespace {

// The flag of the decode this thread computes, for ggml's graphs (see `GraphAbortScope`), and
// whether it stopped one of them.
thread_local const WhisperAbortFlag* graphAbort = nullptr;
thread_local bool graphStopped = false;

}  // namespace

bool WhisperCppRuntime::hasGraphAbort() {
#if QOR_WHISPER_GRAPH_ABORT
    return true;
#else
    return false;
#endif
}

WhisperCppRuntime::GraphAbortScope::GraphAbortScope(const WhisperAbortFlag* abort)
    : previous(graphAbort), previousStopped(graphStopped) {
    graphAbort = abort;
    graphStopped = false;
}

WhisperCppRuntime::GraphAbortScope::~GraphAbortScope() {
    graphAbort = previous;
    graphStopped = previousStopped;
}

bool WhisperCppRuntime::GraphAbortScope::stoppedAGraph() const { return graphStopped; }

}  // namespace qor::platform

#if QOR_WHISPER_GRAPH_ABORT
// whisper.cpp computes its encoder with none of its abort callback: a stale decode would hold
// its cores to the encoder's end (seconds on a slow machine, while the final it made way for
// waits). ggml's CPU backend computes every graph through this function, on the thread that asks
// for it (the decode's) as the thread that checks a plan's abort callback after each step; the
// link wraps it (--wrap) to give a plan without a callback the decode's flag.
extern "C" enum ggml_status __real_ggml_graph_compute(struct ggml_cgraph* graph, struct ggml_cplan* plan);

extern "C" enum ggml_status __wrap_ggml_graph_compute(struct ggml_cgraph* graph, struct ggml_cplan* plan) {
    const qor::platform::WhisperAbortFlag* abort = qor::platform::graphAbort;
    if (!plan || plan->abort_callback || !abort) return __real_ggml_graph_compute(graph, plan);
    plan->abort_callback = [](void* data) { return static_cast<const qor::platform::WhisperAbortFlag*>(data)->isSet(); };
    plan->abort_callback_data = const_cast<qor::platform::WhisperAbortFlag*>(abort);
    const enum ggml_status status = __real_ggml_graph_compute(graph, plan);
    // A plan may be computed again (ggml's graph plans): it keeps no flag of this decode.
    plan->abort_callback = nullptr;
    plan->abort_callback_data = nullptr;
    if (status == GGML_STATUS_ABORTED) qor::platform::graphStopped = true;
    return status;
}
#endif

namespace qor::platform {

namespace {

constexpr int kSampleRate = 16000;
// The encoder sees one frame of its context for every 320 samples (a 10 ms hop, halved by
// its second convolution); a little more than the take keeps its last word whole.
constexpr int kSamplesPerAudioFrame = 320;
constexpr int kAudioContextMargin = 32;
constexpr int kMinAudioContext = 64;

/// The cores this process may run on: those of its CPU affinity (a cpuset, taskset, a
/// container's share), not every core of the machine. ggml's threads wait for each other by
/// spinning, so more threads than usable cores burn the cores the decode needs.
int usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

void routeLibraryLog(ggml_log_level level, const char* text, void*) {
    // Load and decode chatter stays out of our log; warnings and errors come in, one per line.
    if (level != GGML_LOG_LEVEL_ERROR && level != GGML_LOG_LEVEL_WARN) return;
    // A stopped decode is no failure: whisper.cpp's "aborting" and "failed to encode" stay out.
    if (graphAbort && graphAbort->isSet()) return;
    std::string line = text ? text : "";
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (!line.empty()) log("whisper.cpp: " + line);
}

void installLogOnce() {
    static std::once_flag once;
    std::call_once(once, [] { whisper_log_set(routeLibraryLog, nullptr); });
}

AsrRuntimeError failed(std::string description, AsrRuntimeErrorKind kind = AsrRuntimeErrorKind::failed) {
    AsrRuntimeError error;
    error.description = std::move(description);
    error.kind = kind;
    return error;
}

/// Blobs whose bytes were found to match their name in this run (path, size, change time):
/// a model is checked once per run, not at every engine load.
/// Whether the file's header, mel filters and vocabulary hold sizes whisper.cpp can read: it
/// sizes its buffers from them before it checks anything, so a damaged or foreign file could
/// make it ask for exabytes (a crash) or for the machine's whole memory. Reads the header, skips
/// the filters and walks the vocabulary's lengths; the tensors are whisper.cpp's to check.
bool hasReadableLayout(const fs::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(file, std::fclose);
    std::error_code error;
    const std::uintmax_t bytes = fs::file_size(path, error);
    if (error) return false;
    const auto readInt = [&](std::int64_t& value) {
        std::int32_t raw = 0;
        if (std::fread(&raw, sizeof raw, 1, file) != 1) return false;
        value = raw;
        return true;
    };
    std::int64_t magic = 0;
    if (!readInt(magic) || static_cast<std::uint32_t>(magic) != 0x67676d6cu) return false;
    // n_vocab, n_audio_ctx, n_audio_state, n_audio_head, n_audio_layer, n_text_ctx, n_text_state,
    // n_text_head, n_text_layer, n_mels, ftype.
    std::array<std::int64_t, 11> header{};
    for (auto& value : header) {
        if (!readInt(value)) return false;
    }
    constexpr std::int64_t kLargestDimension = 1 << 20;
    for (std::size_t i = 0; i + 1 < header.size(); ++i) {
        if (header[i] <= 0 || header[i] > kLargestDimension) return false;
    }
    std::int64_t melCount = 0;
    std::int64_t fftCount = 0;
    if (!readInt(melCount) || !readInt(fftCount) || melCount <= 0 || fftCount <= 0 ||
        melCount > kLargestDimension || fftCount > kLargestDimension) {
        return false;
    }
    const std::uintmax_t filterBytes = static_cast<std::uintmax_t>(melCount * fftCount) * sizeof(float);
    const long afterHeader = std::ftell(file);
    if (afterHeader < 0 || filterBytes > bytes - static_cast<std::uintmax_t>(afterHeader)) return false;
    if (std::fseek(file, static_cast<long>(filterBytes), SEEK_CUR) != 0) return false;
    std::int64_t words = 0;
    if (!readInt(words) || words < 0 || words > kLargestDimension) return false;
    for (std::int64_t i = 0; i < words; ++i) {
        std::int64_t length = 0;
        if (!readInt(length)) return false;
        const long at = std::ftell(file);
        const auto length32 = static_cast<std::uint32_t>(length);
        if (at < 0 || length32 > bytes - static_cast<std::uintmax_t>(at)) return false;
        if (std::fseek(file, static_cast<long>(length32), SEEK_CUR) != 0) return false;
    }
    return true;
}

bool alreadyVerified(const fs::path& blob, bool remember) {
    static std::mutex lock;
    static std::set<std::tuple<std::string, long long, long long>> verified;
    struct stat info {};
    if (::stat(blob.c_str(), &info) != 0) return false;
    const auto key = std::make_tuple(fs::absolute(blob).lexically_normal().string(),
                                     static_cast<long long>(info.st_size),
                                     static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec);
    std::lock_guard guard(lock);
    if (remember) {
        verified.insert(key);
        return true;
    }
    return verified.count(key) > 0;
}

/// whisper.cpp's tokenizer of a loaded context.
class WhisperCppTokenizer final : public WhisperTokenizer {
public:
    explicit WhisperCppTokenizer(whisper_context* context) : context(context) {}

    std::vector<int> encode(const std::string& text) const override {
        std::vector<whisper_token> tokens(text.size() + 8);
        int count = whisper_tokenize(context, text.c_str(), tokens.data(), static_cast<int>(tokens.size()));
        if (count < 0) {
            tokens.resize(static_cast<std::size_t>(-count));
            count = whisper_tokenize(context, text.c_str(), tokens.data(), static_cast<int>(tokens.size()));
        }
        if (count < 0) return {};
        return std::vector<int>(tokens.begin(), tokens.begin() + count);
    }
    // whisper.cpp's special tokens begin at the end-of-text token.
    int specialTokenBegin() const override { return whisper_token_eot(context); }

private:
    whisper_context* context;  // owned by the recogniser, which outlives its tokenizer
};

/// One loaded model. Every decode runs on a global queue with a decoding state of its own
/// (made when no idle one is left, kept for the next decode), so decodes may overlap; they share
/// the usable cores as `WhisperCppRuntime` says.
/// Queue: any (guarded by lock).
class WhisperCppRecognizer final : public WhisperRecognizer, public std::enable_shared_from_this<WhisperCppRecognizer> {
public:
    WhisperCppRecognizer(whisper_context* context, int maxThreads,
                         std::function<void(const WhisperCppRuntime::DecodeEvent&)> onDecode)
        : context(context),
          tokenizerOfModel(context),
          maxThreads(std::max(1, maxThreads)),
          onDecode(std::move(onDecode)) {}
    WhisperCppRecognizer(const WhisperCppRecognizer&) = delete;
    WhisperCppRecognizer& operator=(const WhisperCppRecognizer&) = delete;
    ~WhisperCppRecognizer() override {
        for (whisper_state* state : idleStates) whisper_free_state(state);
        whisper_free(context);
    }

    const WhisperTokenizer* tokenizer() const override { return &tokenizerOfModel; }

    void decode(std::vector<float> samples, const WhisperDecodingOptions& options,
                std::function<void(WhisperDecodeResult)> done) override {
        DispatchQueue::global(QoS::userInitiated)
            .async([self = shared_from_this(), samples = std::move(samples), options, done = std::move(done)] {
                WhisperDecodeResult result = self->decodeNow(samples, options);
                if (done) done(std::move(result));
            });
    }

private:
    using DecodeEvent = WhisperCppRuntime::DecodeEvent;

    /// A decode between its start on whisper.cpp and its end.
    struct Running {
        const WhisperAbortFlag* abort;
        int threads;
    };

    /// Runs on a global queue.
    WhisperDecodeResult decodeNow(const std::vector<float>& samples, const WhisperDecodingOptions& options) {
        const auto cancelled = [] {
            return WhisperDecodeResult(failed("decode cancelled", AsrRuntimeErrorKind::cancelled));
        };
        if (options.abort.isSet()) return cancelled();
        whisper_state* state = nullptr;
        Running self{&options.abort, 1};
        int beside = 0;
        {
            std::unique_lock guard(lock);
            const auto staleCount = [this] {
                return static_cast<int>(std::count_if(running.begin(), running.end(),
                                                      [](const Running* r) { return r->abort->isSet(); }));
            };
            if (const int stale = staleCount(); stale > 0) {
                if (onDecode) {
                    guard.unlock();
                    onDecode({DecodeEvent::Kind::waitsForStale, samples.size(), 0, stale});
                    guard.lock();
                }
                // Stale decodes end soon after whisper.cpp looks at their flags; this one's own
                // flag is set by other threads without a word, so it is looked at now and then.
                while (staleCount() > 0 && !options.abort.isSet()) ended.wait_for(guard, std::chrono::milliseconds(20));
                if (options.abort.isSet()) return cancelled();
            }
            // The cores the running decodes leave, but never less than an even share: whisper.cpp
            // keeps a decode's threads to its end, and one started on a single thread beside a
            // long decode would stay that slow after the other ended.
            int busy = 0;
            for (const Running* other : running) busy += other->threads;
            beside = static_cast<int>(running.size());
            const int cores = usableCores();
            self.threads = std::clamp(std::max(cores - busy, cores / (beside + 1)), 1, maxThreads);
            running.push_back(&self);
            if (!idleStates.empty()) {
                state = idleStates.back();
                idleStates.pop_back();
            }
        }
        if (onDecode) onDecode({DecodeEvent::Kind::starts, samples.size(), self.threads, beside});
        if (!state) state = whisper_init_state(context);
        const WhisperCppRuntime::GraphAbortScope stopsGraphs(&options.abort);
        WhisperDecodeResult result = state ? run(state, samples, options, self.threads)
                                           : WhisperDecodeResult(failed("whisper.cpp could not make a decoding state"));
        // A decode stopped inside a graph leaves its state as no decode to its end does: it goes
        // (one stopped before its encoder began, or between steps, keeps it).
        if (state && stopsGraphs.stoppedAGraph()) {
            whisper_free_state(state);
            state = nullptr;
        }
        {
            std::lock_guard guard(lock);
            std::erase(running, &self);
            if (state) idleStates.push_back(state);
        }
        ended.notify_all();
        return result;
    }

    WhisperDecodeResult run(whisper_state* state, const std::vector<float>& samples,
                            const WhisperDecodingOptions& options, int threads) {
        whisper_full_params params = whisper_full_default_params(WHISPER_SAMPLING_GREEDY);
        params.n_threads = threads;
        params.translate = options.task == WhisperTask::translate;
        params.no_context = true;
        params.no_timestamps = options.withoutTimestamps;
        params.token_timestamps = options.wordTimestamps;
        params.single_segment = false;
        params.print_special = false;
        params.print_progress = false;
        params.print_realtime = false;
        params.print_timestamps = false;
        // The language is fixed (no detection) unless none is given or whisper.cpp does not
        // know the code.
        const bool knownLanguage = !options.language.empty() && whisper_lang_id(options.language.c_str()) >= 0;
        params.language = knownLanguage ? options.language.c_str() : "auto";
        params.detect_language = options.detectLanguage.value_or(false) && !knownLanguage;
        params.suppress_blank = options.suppressBlank;
        params.temperature = options.temperature;
        // whisper.cpp raises the temperature by this step until it passes 1.0: from 0 by 0.2
        // that is five fallbacks, as configured.
        params.temperature_inc = options.temperatureFallbackCount > 0 ? options.temperatureIncrementOnFallback : 0.0f;
        // whisper.cpp judges a repetitive decode by the entropy of its last tokens where the
        // usual decoders use the compression ratio; the same threshold (2.4) is its default.
        params.entropy_thold = options.compressionRatioThreshold;
        params.logprob_thold = options.logProbThreshold;
        params.no_speech_thold = options.noSpeechThreshold;
        // Top-k sampling has no counterpart: at a raised temperature whisper.cpp samples
        // best_of candidates and keeps the most likely, which stands in for the top-k of five.
        params.greedy.best_of = std::max(1, options.topK);
        if (options.sampleLength) params.max_tokens = *options.sampleLength;
        std::vector<whisper_token> prompt;
        if (options.promptTokens) {
            prompt.assign(options.promptTokens->begin(), options.promptTokens->end());
            params.prompt_tokens = prompt.data();
            params.prompt_n_tokens = static_cast<int>(prompt.size());
        }
        // A take shorter than the model's 30 s window does not pay for all of it.
        const int fullContext = whisper_model_n_audio_ctx(context);
        const long frames = (static_cast<long>(samples.size()) + kSamplesPerAudioFrame - 1) / kSamplesPerAudioFrame;
        if (frames + kAudioContextMargin < fullContext) {
            params.audio_ctx = static_cast<int>(std::max<long>(frames + kAudioContextMargin, kMinAudioContext));
        }
        // `options` outlives the decode, and so do its flags.
        const WhisperAbortFlag* abortFlag = &options.abort;
        params.abort_callback = [](void* data) { return static_cast<const WhisperAbortFlag*>(data)->isSet(); };
        params.abort_callback_user_data = const_cast<WhisperAbortFlag*>(abortFlag);
        params.encoder_begin_callback = [](whisper_context*, whisper_state*, void* data) {
            return !static_cast<const WhisperAbortFlag*>(data)->isSet();
        };
        params.encoder_begin_callback_user_data = const_cast<WhisperAbortFlag*>(abortFlag);

        int status = 0;
        try {
            status = whisper_full_with_state(context, state, params, samples.data(), static_cast<int>(samples.size()));
        } catch (const std::exception& error) {
            // A model whose vocabulary lacks what the decoder looks up (a blank) throws from inside.
            return failed(fmt::format("whisper.cpp decode failed: {}", error.what()));
        }
        if (abortFlag->isSet()) return failed("decode cancelled", AsrRuntimeErrorKind::cancelled);
        if (status != 0) return failed(fmt::format("whisper.cpp decode failed ({})", status));

        const whisper_token firstSpecial = whisper_token_eot(context);
        const std::optional<float> noSpeech =
            samples.size() <= static_cast<std::size_t>(30 * kSampleRate) ? noSpeechAtStart(state, prompt, threads) : std::nullopt;
        if (abortFlag->isSet()) return failed("decode cancelled", AsrRuntimeErrorKind::cancelled);
        WhisperResult whole;
        const int segments = whisper_full_n_segments_from_state(state);
        for (int i = 0; i < segments; ++i) {
            WhisperSegment segment;
            const char* text = whisper_full_get_segment_text_from_state(state, i);
            segment.text = text ? text : "";
            segment.noSpeechProb = noSpeech.value_or(whisper_full_get_segment_no_speech_prob_from_state(state, i));
            double logProbSum = 0.0;
            int textTokens = 0;
            const int tokens = whisper_full_n_tokens_from_state(state, i);
            for (int t = 0; t < tokens; ++t) {
                const whisper_token_data data = whisper_full_get_token_data_from_state(state, i, t);
                if (data.id >= firstSpecial) continue;
                logProbSum += data.plog;
                ++textTokens;
            }
            segment.avgLogProb = textTokens > 0 ? static_cast<float>(logProbSum / textTokens) : 0.0f;
            whole.text += segment.text;
            whole.segments.push_back(std::move(segment));
        }
        return std::vector<WhisperResult>{std::move(whole)};
    }

    /// The probability of the no-speech token where the transcript starts: the decoder's
    /// distribution at the start-of-transcript token, after the prompt, over the audio just
    /// encoded. whisper.cpp's own figure reads a row of logits its decoder never filled when the
    /// start sequence has more than one token (every multilingual model), so it says 1/vocab
    /// for any audio. nullopt when the decode fails.
    std::optional<float> noSpeechAtStart(whisper_state* state, const std::vector<whisper_token>& prompt, int threads) {
        std::vector<whisper_token> tokens;
        if (!prompt.empty()) {
            tokens.push_back(whisper_token_prev(context));
            // The decoder keeps at most half its text context of prompt, as whisper_full does.
            const std::size_t kept = std::min<std::size_t>(prompt.size(), whisper_n_text_ctx(context) / 2);
            tokens.insert(tokens.end(), prompt.end() - static_cast<std::ptrdiff_t>(kept), prompt.end());
        }
        tokens.push_back(whisper_token_sot(context));
        if (whisper_decode_with_state(context, state, tokens.data(), static_cast<int>(tokens.size()), 0, threads) != 0) {
            return std::nullopt;
        }
        const int vocab = whisper_n_vocab(context);
        const float* logits = whisper_get_logits_from_state(state);
        if (!logits || vocab <= 0) return std::nullopt;
        // Only the last token's row is filled.
        logits += static_cast<std::size_t>(tokens.size() - 1) * static_cast<std::size_t>(vocab);
        const float top = *std::max_element(logits, logits + vocab);
        double sum = 0.0;
        for (int i = 0; i < vocab; ++i) sum += std::exp(static_cast<double>(logits[i] - top));
        const double p = std::exp(static_cast<double>(logits[whisper_token_nosp(context)] - top)) / sum;
        return static_cast<float>(p);
    }

    whisper_context* const context;
    const WhisperCppTokenizer tokenizerOfModel;
    const int maxThreads;
    const std::function<void(const DecodeEvent&)> onDecode;
    std::mutex lock;
    std::condition_variable ended;           // a decode let go of its cores
    std::vector<whisper_state*> idleStates;  // guarded by lock
    std::vector<const Running*> running;     // guarded by lock
};

}  // namespace

WhisperCppRuntime::WhisperCppRuntime() = default;

WhisperCppRuntime::WhisperCppRuntime(Options given) : options(std::move(given)) {}

AsrLoadResult<WhisperRecognizer> WhisperCppRuntime::create(const WhisperModelConfig& config) {
    installLogOnce();
    if (!CpuFeatures::hasAvx2()) {
        return failed("this processor lacks AVX2, which this build of whisper.cpp needs",
                      AsrRuntimeErrorKind::unsupportedProcessor);
    }
    const auto file = WhisperModelFiles::file(config.modelName, config.modelRepo);
    if (!file) return failed(fmt::format("not a Whisper model name: {}", config.modelName));
    const HubPlace place = options.place ? *options.place : HubPlace::fromEnvironment();
    HubFetchOptions fetchOptions = options.fetch;
    fetchOptions.cancellation = config.cancelled;
    if (config.onDownloadProgress) {
        fetchOptions.progress = [progress = config.onDownloadProgress, name = file->filename](std::uint64_t received,
                                                                                             std::uint64_t total) {
            progress(received, total, name);
        };
    }
    const HubFetchResult fetched = ModelHubDownload::fetch(place, {file->repo, file->filename}, fetchOptions);
    if (const auto* refused = std::get_if<HubFetchFailure>(&fetched)) {
        AsrRuntimeError error = failed(refused->description, AsrRuntimeErrorKind::downloadFailed);
        if (refused->kind == HubFetchError::cancelled) error.kind = AsrRuntimeErrorKind::cancelled;
        if (refused->kind == HubFetchError::offlineNoCopy || refused->kind == HubFetchError::unreachable) {
            error.kind = AsrRuntimeErrorKind::noModelReachable;
            error.modelFile = file->filename;
            const auto folder = ModelHubCache::repoFolderName(file->repo);
            error.modelFolder = (place.cacheRoot / folder.value_or("") / "snapshots").string();
        }
        return error;
    }
    const fs::path path = std::get<fs::path>(fetched);
    if (config.cancelled && config.cancelled->isCancelled()) return failed("cancelled", AsrRuntimeErrorKind::cancelled);

    // A blob of the cache is named by its SHA-256: bytes that do not match (a cut copy, a
    // changed file) are removed, so the next load fetches the file again.
    if (const auto digest = ModelHubDownload::announcedDigest(path)) {
        std::error_code error;
        const fs::path blob = fs::is_symlink(path, error) ? (path.parent_path() / fs::read_symlink(path, error)).lexically_normal()
                                                          : path;
        if (!alreadyVerified(blob, false)) {
            if (Sha256::ofFile(blob) != *digest) {
                ::unlink(blob.c_str());
                ::unlink(path.c_str());
                return failed(fmt::format("{} in the model cache is damaged (its SHA-256 is not {}): removed; "
                                          "choose Whisper again to fetch it anew",
                                          file->filename, *digest),
                              AsrRuntimeErrorKind::downloadFailed);
            }
            alreadyVerified(blob, true);
        }
    }

    if (!hasReadableLayout(path)) {
        return failed(fmt::format("{} is not a whisper.cpp model this build can load ({})", file->filename, path.string()),
                      AsrRuntimeErrorKind::downloadFailed);
    }
    whisper_context_params contextParams = whisper_context_default_params();
    contextParams.use_gpu = false;
    // whisper.cpp's own default, and its tool's: on the CPU too it keeps the encoder's attention
    // from filling a matrix of the audio context squared per head (some 70 MB more at 15 s with
    // the turbo model, and a quarter more CPU time).
    contextParams.flash_attn = true;
    whisper_context* context = nullptr;
    try {
        context = whisper_init_from_file_with_params_no_state(path.c_str(), contextParams);
    } catch (const std::exception& error) {
        context = nullptr;
        log(fmt::format("whisper.cpp: {}", error.what()));
    }
    // A file that is no more than a header loads as an "empty model" (whisper.cpp's test case)
    // with its default dimensions: a model holds at least its token embedding, of four or more
    // bits a weight.
    std::error_code sizeError;
    const auto fileBytes = fs::file_size(path, sizeError);
    const auto leastBytes = context ? static_cast<std::uintmax_t>(whisper_model_n_vocab(context)) *
                                          static_cast<std::uintmax_t>(whisper_model_n_text_state(context)) / 2
                                    : 0;
    if (context && (sizeError || fileBytes < leastBytes || whisper_model_n_audio_layer(context) <= 0)) {
        whisper_free(context);
        context = nullptr;
    }
    if (!context) {
        return failed(fmt::format("{} is not a whisper.cpp model this build can load ({})", file->filename, path.string()),
                      AsrRuntimeErrorKind::downloadFailed);
    }
    return std::shared_ptr<WhisperRecognizer>(std::make_shared<WhisperCppRecognizer>(context, options.maxThreads, options.onDecode));
}

}  // namespace qor::platform
