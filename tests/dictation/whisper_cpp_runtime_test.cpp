// The Whisper engine on the real whisper.cpp runtime, with models the tests' generator writes
// (no weights can be fetched here) served by a stand-in of the model hub on loopback.
#include "platform/asr_runtime/whisper_cpp_runtime.h"

#include "dictation/cloud_key_store.h"
#include "dictation/engines/cloud_openai_engine.h"
#include "dictation/engines/whisper_engine.h"
#include "local_http_server.h"
#include "settings/memory_secret_store.h"
#include "settings/ui_strings.h"
#include "support/scoped_whisper_runtime.h"
#include "engine_test_support.h"
#include "platform/asr_runtime/model_hub_download.h"
#include "platform/asr_runtime/whisper_model_files.h"
#include "support/model_hub_stand_in.h"
#include "support/whisper_model_writer.h"

#include <ggml-backend.h>
#include <ggml-cpu.h>
#include <ggml.h>
#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace qor {
namespace {

namespace fs = std::filesystem;
using platform::WhisperCppRuntime;
using testing::mainQueue;
using testing::ModelHubStandIn;
using testing::WhisperModelSpec;

// Runs the speech engine end to end: a generated model goes into the loopback hub, the runtime
// downloads it into a cache below the test's home folder, and the engine loads it and decodes
// made-up audio. Work and replies are queued, so the fixture's helpers start a request, call
// pump() to drain the queues and only then look at the answer. A few tests go below the engine, to
// the recogniser or to ggml itself. Those that need real concurrency switch the dispatch mode to
// threaded and put it back to manual, because pump() and the other tests rely on manual mode.
constexpr const char* kDefaultFile = "ggml-large-v3-turbo-q5_0.bin";

/// A recogniser that hands every decode on to the real one and keeps the options it was given.
class RecordingRuntime final : public platform::WhisperRuntime {
public:
    explicit RecordingRuntime(std::shared_ptr<platform::WhisperRuntime> real) : real(std::move(real)) {}
    platform::AsrLoadResult<platform::WhisperRecognizer> create(const platform::WhisperModelConfig& config) override {
        auto made = real->create(config);
        // Only a successful create is wrapped. An error goes on unchanged, so a failed load looks
        // the same with or without the recorder.
        if (auto* recognizer = std::get_if<std::shared_ptr<platform::WhisperRecognizer>>(&made)) {
            // The wrapper is handed out as a pointer to the interface, which is the alternative
            // the result type holds.
            return std::shared_ptr<platform::WhisperRecognizer>(std::make_shared<Recognizer>(*recognizer, options));
        }
        return made;
    }
    // Returns a copy made under the lock, so a caller can walk through it while another decode is
    // being recorded.
    std::vector<platform::WhisperDecodingOptions> decodeOptions() const {
        std::lock_guard guard(options->lock);
        return options->seen;
    }

private:
    // Shared by the runtime and the recognisers it makes, so the recorded options stay readable
    // whichever of them is destroyed first.
    struct Seen {
        mutable std::mutex lock;
        std::vector<platform::WhisperDecodingOptions> seen;
    };
    class Recognizer final : public platform::WhisperRecognizer {
    public:
        Recognizer(std::shared_ptr<platform::WhisperRecognizer> real, std::shared_ptr<Seen> seen)
            : real(std::move(real)), seen(std::move(seen)) {}
        // Passes on the real tokenizer, so prompt tokens recorded through this wrapper are the ids
        // of the loaded model.
        const platform::WhisperTokenizer* tokenizer() const override { return real->tokenizer(); }
        void decode(std::vector<float> samples, const platform::WhisperDecodingOptions& options,
                    std::function<void(platform::WhisperDecodeResult)> done) override {
            {
                // The options are noted before the real decode starts, so the list is in the order
                // of the calls. The block ends before the call is passed on, so the lock is not
                // held while the real recogniser works or replies.
                std::lock_guard guard(seen->lock);
                seen->seen.push_back(options);
            }
            real->decode(std::move(samples), options, std::move(done));
        }

    private:
        std::shared_ptr<platform::WhisperRecognizer> real;
        std::shared_ptr<Seen> seen;
    };
    std::shared_ptr<platform::WhisperRuntime> real;
    std::shared_ptr<Seen> options = std::make_shared<Seen>();
};

// Gives each test a hub of its own and one cache folder, shared by the runtimes that runtime()
// makes.
class WhisperCppRuntimeTest : public testing::PlatformTest {
protected:
    ModelHubStandIn hub;
    fs::path root() { return home() / "hub-cache"; }

    // Each call builds a separate runtime on the same cache and hub. A test can therefore download
    // with one runtime and then check with an offline one what the cache alone can do.
    std::shared_ptr<WhisperCppRuntime> runtime(bool offline = false) {
        WhisperCppRuntime::Options options;
        options.place = platform::HubPlace{root(), hub.endpoint(), offline};
        options.fetch.stallTimeoutSec = 5.0;
        options.maxThreads = 2;
        return std::make_shared<WhisperCppRuntime>(options);
    }
    /// The model a test decodes with: the smallest dimensions; the decoder says " hello" at
    /// every step with the given no-speech probability.
    static WhisperModelSpec answering(float noSpeech) {
        WhisperModelSpec spec;
        spec.answerToken = spec.tokenId(" hello");
        spec.noSpeechProb = noSpeech;
        return spec;
    }
    // Puts the model in the default repository, which is where an engine made by engine() looks,
    // as it names no repository. It has to come before a load that is meant to download.
    std::string publish(const WhisperModelSpec& spec, const std::string& file = kDefaultFile) {
        return hub.put(platform::WhisperModelFiles::kDefaultRepo, file, {testing::whisperModelBytes(spec)});
    }
    std::shared_ptr<WhisperEngine> engine(std::shared_ptr<platform::WhisperRuntime> on,
                                          std::optional<std::string> prompt = std::nullopt, EngineProgress progress = nullptr) {
        return std::make_shared<WhisperEngine>("large-v3_turbo", std::nullopt, "en", std::move(prompt), std::move(on),
                                               std::move(progress));
    }
    // The outcome has two levels: an empty outer optional means that no reply came, an empty inner
    // one that the load succeeded. A missing reply is turned into an error, so a caller comparing
    // with nullopt cannot take silence for success.
    std::optional<EngineError> load(WhisperEngine& engine) {
        std::optional<std::optional<EngineError>> outcome;
        engine.load(mainQueue(), [&](std::optional<EngineError> failure) { outcome = std::move(failure); });
        // The reply writes to a local variable by reference, so the queues have to be drained
        // before this method returns.
        pump();
        EXPECT_TRUE(outcome.has_value());
        return outcome.value_or(EngineError{"test", -1, "no reply"});
    }
    // Takes the general engine interface, so the cloud engine's fallback test can use it as well
    // as the Whisper tests.
    EngineResult<DetailedTranscript> transcribeDetailed(STTEngine& engine, std::vector<float> audio) {
        std::optional<EngineResult<DetailedTranscript>> result;
        engine.transcribeDetailed(std::move(audio), mainQueue(), [&](EngineResult<DetailedTranscript> r) { result = std::move(r); });
        pump();
        EXPECT_TRUE(result.has_value());
        return result.value_or(EngineError{"test", -1, "no reply"});
    }
    // Audio is counted at 16000 samples a second: the default 2.0 seconds gives 32000 samples, 1.5
    // gives 24000.
    static std::vector<float> speech(double seconds = 2.0) { return testing::clearSpeech(static_cast<std::size_t>(seconds * 16000)); }
};

// Puts an error into the text with the prefix "error: ", so comparing with the expected words
// fails with the reason shown instead of throwing on the wrong alternative.
std::string textOf(const EngineResult<DetailedTranscript>& result) {
    if (const auto* error = std::get_if<EngineError>(&result)) return "error: " + error->description;
    return std::get<DetailedTranscript>(result).text;
}

TEST_F(WhisperCppRuntimeTest, DownloadsTheDefaultModelWithProgressThenLoadsAndDecodes) {
    publish(answering(0.05f));
    std::vector<std::pair<double, std::string>> progress;
    // Guards the list while the callback appends to it. The reads below take no lock, as they come
    // after the load has replied.
    std::mutex progressLock;
    auto whisper = engine(runtime(), std::nullopt, [&](double fraction, const std::string& text) {
        std::lock_guard guard(progressLock);
        progress.emplace_back(fraction, text);
    });
    ASSERT_EQ(load(*whisper), std::nullopt);
    ASSERT_FALSE(progress.empty());
    // Only the last report is checked, and how many come before it is left open. It must be the
    // full fraction, so the progress does not stop short of the end.
    EXPECT_DOUBLE_EQ(progress.back().first, 1.0);
    EXPECT_NE(progress.back().second.find(std::string("Downloading ") + kDefaultFile), std::string::npos)
        << progress.back().second;

    const auto result = transcribeDetailed(*whisper, speech());
    ASSERT_TRUE(std::holds_alternative<DetailedTranscript>(result)) << textOf(result);
    const DetailedTranscript& transcript = std::get<DetailedTranscript>(result);
    // The made-up model says its one word.
    EXPECT_EQ(transcript.text, "hello");
    ASSERT_TRUE(transcript.confidence.has_value());
    EXPECT_GE(transcript.confidence->segmentCount, 1);
    EXPECT_NEAR(transcript.confidence->avgNoSpeechProb, 0.05f, 0.02f);
    // Its one token, with end-of-text suppressed at the start, has some three quarters of the mass.
    EXPECT_NEAR(transcript.confidence->avgLogProb, -0.28f, 0.05f);
}

TEST_F(WhisperCppRuntimeTest, LoadsFromTheCacheOfflineAndSaysHowToAddAModelWhenThereIsNone) {
    // Nothing in the cache, no hub to ask: one line saying what to put where.
    auto missing = engine(runtime(/*offline=*/true));
    const auto failure = load(*missing);
    ASSERT_TRUE(failure.has_value());
    // The folder is written from the home folder on ("~/…"), so the menu line stays readable.
    EXPECT_NE(failure->description.find(std::string("Copy ") + kDefaultFile + " into a new folder inside " +
                                        "~/hub-cache/models--ggerganov--whisper.cpp/snapshots"),
              std::string::npos)
        << failure->description;
    // The runtime was given the hub's endpoint although it is offline, so one that ignored the
    // offline setting would show up here as a request.
    EXPECT_EQ(hub.requests().size(), 0u);

    // A model put there by hand, in a folder of its own, is loaded offline.
    ASSERT_TRUE(testing::writeWhisperModel(root() / "models--ggerganov--whisper.cpp" / "snapshots" / "by-hand" / kDefaultFile,
                                           answering(0.05f)));
    auto present = engine(runtime(/*offline=*/true));
    ASSERT_EQ(load(*present), std::nullopt);
    // A search from position 0 that must give 0 is a test for the beginning of the text. An error
    // would begin with "error: " and fail it.
    EXPECT_EQ(textOf(transcribeDetailed(*present, speech())).rfind("hello", 0), 0u);
    EXPECT_EQ(hub.requests().size(), 0u);
}

TEST_F(WhisperCppRuntimeTest, ADamagedOrForeignModelIsRefusedWithOneLineAndADamagedOneRemoved) {
    publish(answering(0.05f));
    // The engine and its runtime are temporaries. What the next steps work on is the file this
    // load leaves in the cache.
    ASSERT_EQ(load(*engine(runtime())), std::nullopt);
    const auto cached = platform::ModelHubDownload::cachedFile(root(), {platform::WhisperModelFiles::kDefaultRepo, kDefaultFile});
    ASSERT_TRUE(cached.has_value());
    // The cached file is a link whose target is written relative to its own folder, so the two are
    // joined and the ".." parts folded away. For example, a link in snapshots/x reading
    // ../../blobs/y leads to blobs/y beside snapshots. The damage must go into that blob, and its
    // removal is checked on it below.
    const fs::path blob = (cached->parent_path() / fs::read_symlink(*cached)).lexically_normal();
    {
        // Opening for both reading and writing keeps the contents, so a single byte in the middle
        // is overwritten. The block closes the stream, which writes the byte out before the next
        // load reads the file.
        std::fstream flip(blob, std::ios::in | std::ios::out | std::ios::binary);
        flip.seekp(4000);
        flip.put('\x7f');
    }
    testing::LogCapture log;
    const auto damaged = load(*engine(runtime(/*offline=*/true)));
    ASSERT_TRUE(damaged.has_value());
    EXPECT_NE(damaged->description.find("is damaged"), std::string::npos) << damaged->description;
    // The blob itself has to go, not just the link to it. Left in place, it could be found again
    // and keep the model from being fetched anew.
    EXPECT_FALSE(fs::exists(blob));
    // The next load online fetches it anew.
    ASSERT_EQ(load(*engine(runtime())), std::nullopt);
    EXPECT_TRUE(fs::exists(blob));

    // A file that is not a model at all, put in by hand, is refused; nothing crashes.
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::string model = testing::whisperModelBytes(answering(0.05f));
    // From bytes that never were a model to the first third and the first 4 bytes of a real one,
    // and a file with nothing to read. Wherever the reading stops, the user gets the same message.
    const Case cases[] = {
        {"text", "not a model\n"},
        {"a model cut short", model.substr(0, model.size() / 3)},
        {"the magic alone", model.substr(0, 4)},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path own = home() / "own-cache";
        // Each case starts from an empty cache, so the file just written is the only model the
        // load can find.
        fs::remove_all(own);
        // The path follows the cache's naming: the slash of the repository name becomes two dashes
        // after "models--", and the model name "small" becomes ggml-small.bin. The snapshot folder
        // can have any name, as a copy made by hand has no revision.
        const fs::path file = own / "models--Velmora--whisper-own" / "snapshots" / "mine" / "ggml-small.bin";
        fs::create_directories(file.parent_path());
        // The stream is a temporary that closes at the end of the statement, so the whole file is
        // on disk before the load opens it.
        std::ofstream(file, std::ios::binary) << c.bytes;
        WhisperCppRuntime::Options options;
        // Offline, so the refusal can come only from the file in the cache and not from a
        // download.
        options.place = platform::HubPlace{own, hub.endpoint(), true};
        auto foreign = std::make_shared<WhisperEngine>("small", std::string("Velmora/whisper-own"), "en", std::nullopt,
                                                       std::make_shared<WhisperCppRuntime>(options));
        const auto refused = load(*foreign);
        ASSERT_TRUE(refused.has_value());
        EXPECT_NE(refused->description.find("is not a whisper.cpp model"), std::string::npos) << refused->description;
    }
}

TEST_F(WhisperCppRuntimeTest, BlanksOnTheSegmentsRealNoSpeechProbability) {
    struct Case {
        const char* name;
        float noSpeech;
        bool kept;
    };
    // 0.62 is kept on purpose: it lies above the 0.6 no-speech threshold in the decoding options
    // but below the engine's own cut-off for blanking a text. Only 0.9 is beyond that cut-off.
    const Case cases[] = {
        {"clearly speech", 0.1f, true},
        {"just below the cut-off", 0.62f, true},
        {"most likely silence", 0.9f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases publish different models under the same file name. Without clearing the cache,
        // a later case could load the model of the one before and measure its probability.
        fs::remove_all(root());
        ModelHubStandIn local;
        local.put(platform::WhisperModelFiles::kDefaultRepo, kDefaultFile, {testing::whisperModelBytes(answering(c.noSpeech))});
        WhisperCppRuntime::Options options;
        options.place = platform::HubPlace{root(), local.endpoint(), false};
        auto whisper = engine(std::make_shared<WhisperCppRuntime>(options));
        ASSERT_EQ(load(*whisper), std::nullopt);
        const auto result = transcribeDetailed(*whisper, speech());
        ASSERT_TRUE(std::holds_alternative<DetailedTranscript>(result)) << textOf(result);
        const DetailedTranscript& transcript = std::get<DetailedTranscript>(result);
        // The figures must be there for the blanked case too: the text is emptied, but the
        // probability that led to it is still reported.
        ASSERT_TRUE(transcript.confidence.has_value());
        EXPECT_NEAR(transcript.confidence->avgNoSpeechProb, c.noSpeech, 0.03f);
        EXPECT_EQ(!transcript.text.empty(), c.kept) << transcript.text;
    }
}

TEST_F(WhisperCppRuntimeTest, PromptTokensComeFromWhispersTokenizerBelowItsSpecialTokens) {
    publish(answering(0.05f));
    // The engine talks to the recorder, which passes everything on to the real runtime. The
    // options checked below are thus the ones a real decode ran with.
    auto recording = std::make_shared<RecordingRuntime>(runtime());
    // "[_EOT_]" is whisper.cpp's own name of its end-of-text token: its id is special.
    auto whisper = engine(recording, std::string("hello world [_EOT_]"));
    ASSERT_EQ(load(*whisper), std::nullopt);
    ASSERT_TRUE(std::holds_alternative<DetailedTranscript>(transcribeDetailed(*whisper, speech())));

    // Built from the same values as the published model, so its token ids are those of the loaded
    // vocabulary.
    const WhisperModelSpec spec = answering(0.05f);
    const auto options = recording->decodeOptions();
    // Exactly one: loading the model must not decode anything, or the entry at index 0 might not
    // be the transcription's.
    ASSERT_EQ(options.size(), 1u);
    ASSERT_TRUE(options[0].promptTokens.has_value());
    const std::vector<int>& tokens = *options[0].promptTokens;
    // Guards the two reads below. The exact count is left open, since the bracketed name may be
    // cut into any number of plain text pieces.
    ASSERT_GE(tokens.size(), 2u);
    // The prompt began without a blank, yet its first token is the word with one: the engine puts
    // a blank before the prompt when it encodes it.
    EXPECT_EQ(tokens[0], spec.tokenId(" hello"));
    EXPECT_EQ(tokens[1], spec.tokenId(" world"));
    // In Whisper's vocabulary the special tokens begin with end-of-text, so an id below it is
    // plain text.
    for (int token : tokens) EXPECT_LT(token, spec.endOfTextToken());
    EXPECT_EQ(options[0].language, "en");
    EXPECT_FLOAT_EQ(options[0].temperatureIncrementOnFallback, 0.2f);
    EXPECT_EQ(options[0].temperatureFallbackCount, 5);
}

TEST_F(WhisperCppRuntimeTest, KeepWarmDecodesRealSilence) {
    publish(answering(0.05f));
    auto whisper = engine(runtime());
    ASSERT_EQ(load(*whisper), std::nullopt);
    testing::LogCapture log;
    std::optional<bool> warmed;
    // Forced, so the time since the last decode plays no part. What is tested is whether the real
    // recogniser takes a short stretch of zeros without an error.
    whisper->warmupIfIdle(platform.clock().uptime(), true, mainQueue(), [&](bool w) { warmed = w; });
    pump();
    ASSERT_TRUE(warmed.has_value());
    EXPECT_TRUE(*warmed);
    EXPECT_TRUE(log.contains("엔진 keep-warm(강제(")) << log.text();
    // A failed warm-up is only logged and answered with false, so the log is checked for the
    // failure line as well.
    EXPECT_FALSE(log.contains("keep-warm 실패")) << log.text();
}

// A final decode makes the pass still running stale: the pass is aborted, not waited for, and
// says nothing; the final decodes as usual.
TEST_F(WhisperCppRuntimeTest, AFinalDecodeAbortsTheStalePassInsteadOfWaitingForIt) {
    publish(answering(0.05f));
    auto whisper = engine(runtime());
    ASSERT_EQ(load(*whisper), std::nullopt);
    std::optional<EngineResult<std::string>> pass;
    std::optional<EngineResult<DetailedTranscript>> final;
    // Both requests are made before the queues are pumped, and their order matters: the detailed
    // decode has to come second to make this one stale.
    whisper->transcribe(speech(), mainQueue(), [&](EngineResult<std::string> r) { pass = std::move(r); });
    whisper->transcribeDetailed(speech(), mainQueue(), [&](EngineResult<DetailedTranscript> r) { final = std::move(r); });
    pump();
    ASSERT_TRUE(pass.has_value());
    // The abort reaches the caller as an empty text and not as an error, so a superseded pass does
    // not look like a broken engine.
    ASSERT_TRUE(std::holds_alternative<std::string>(*pass));
    EXPECT_EQ(std::get<std::string>(*pass), "") << "the aborted pass heard nothing";
    ASSERT_TRUE(final.has_value());
    EXPECT_EQ(textOf(*final).rfind("hello", 0), 0u) << textOf(*final);

    // Alone, the same pass hears the model's word.
    std::optional<EngineResult<std::string>> alone;
    // The same engine and the same audio, with no final decode behind it. This shows that the
    // empty text above came from the abort and not from the sound.
    whisper->transcribe(speech(), mainQueue(), [&](EngineResult<std::string> r) { alone = std::move(r); });
    pump();
    ASSERT_TRUE(alone.has_value() && std::holds_alternative<std::string>(*alone));
    EXPECT_EQ(std::get<std::string>(*alone).rfind("hello", 0), 0u);
}

// Two decodes at once on one loaded model, each with a decoding state of its own, on threads:
// both give what one alone gives.
TEST_F(WhisperCppRuntimeTest, TwoDecodesAtOnceEachGiveWhatOneAloneGives) {
    publish(answering(0.05f));
    // Goes to the recogniser directly. Through the engine, a later request could make an earlier
    // one stale, and here every decode has to run to its end.
    auto made = runtime()->create({"large-v3_turbo", std::nullopt});
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<platform::WhisperRecognizer>>(made));
    auto recognizer = std::get<std::shared_ptr<platform::WhisperRecognizer>>(made);
    const auto options = WhisperEngine::decodingOptions("en");

    std::mutex lock;
    std::condition_variable changed;
    std::vector<platform::WhisperDecodeResult> results;
    // Switched only after the model is loaded. In manual mode the decodes would wait for someone
    // to pump instead of running at the same time.
    platform::DispatchRuntime::setMode(platform::DispatchRuntime::Mode::threaded);
    // Three decodes are started without waiting for a reply in between. Their callbacks write to
    // the locals above by reference, so the test has to wait for all of them.
    for (int i = 0; i < 3; ++i) {
        recognizer->decode(speech(1.5), options, [&](platform::WhisperDecodeResult result) {
            std::lock_guard guard(lock);
            results.push_back(std::move(result));
            changed.notify_all();
        });
    }
    {
        std::unique_lock guard(lock);
        // An EXPECT and not an ASSERT, so a timeout still reaches the line that puts manual mode
        // back. The count is asserted after that.
        EXPECT_TRUE(changed.wait_for(guard, std::chrono::seconds(120), [&] { return results.size() == 3; }));
    }
    platform::DispatchRuntime::setMode(platform::DispatchRuntime::Mode::manual);
    ASSERT_EQ(results.size(), 3u);
    std::vector<std::string> texts;
    for (const auto& result : results) {
        ASSERT_TRUE(std::holds_alternative<std::vector<platform::WhisperResult>>(result));
        const auto& windows = std::get<std::vector<platform::WhisperResult>>(result);
        // Whisper works in windows of 30 seconds, so 1.5 seconds of audio makes exactly one.
        ASSERT_EQ(windows.size(), 1u);
        texts.push_back(windows[0].text);
    }
    // Checked first, because three empty texts would also be equal to each other.
    EXPECT_FALSE(texts[0].empty());
    EXPECT_EQ(texts[1], texts[0]);
    EXPECT_EQ(texts[2], texts[0]);
}

// The usable cores are shared among the decodes running at once: a decode starting beside a live
// one that holds them all takes an even share; beside a stale one (whose encoder
// whisper.cpp runs to its end whatever its flag says) it waits for it to stop, then takes every
// core rather than what the stale one held.
TEST_F(WhisperCppRuntimeTest, DecodesShareTheCoresAndOneBesideAStaleDecodeWaitsForItToStop) {
    publish(answering(0.05f));
    cpu_set_t set;
    CPU_ZERO(&set);
    // Asks for the cores this thread may run on, not those of the machine. In a container or under
    // a CPU limit they can be fewer, and the shares expected below are worked out from this
    // number.
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    const int cores = CPU_COUNT(&set);
    const int maxThreads = cores;  // the first decode alone takes them all
    using Event = WhisperCppRuntime::DecodeEvent;
    // This is 1.5 seconds at 16000 samples a second. The second decode gets 1.0 second, 16000
    // samples, so the sample count tells the hook which of the two it is looking at.
    constexpr std::size_t kHeldSamples = 24000;  // the decode that holds its cores until let go
    // Shared by the test and the decode hook. The hook holds it by shared pointer, so it stays
    // valid for as long as the recogniser keeps the hook.
    struct Seen {
        std::mutex lock;
        std::condition_variable changed;
        std::vector<Event> events;
        bool released = false;
    };
    struct Case {
        const char* name;
        bool firstStale;
        bool staleByCaller;  // the first decode's caller gave it up (a catch-up at the take's end)
        Event second;  // what the second decode hears when it starts
    };
    // With 8 cores the second decode gets 4 beside a live one, and all 8 with nobody beside it
    // once a stale one has stopped. The lower bound of 1 matters on a single core, where half
    // would be 0.
    const Case cases[] = {
        {"beside a live decode", false, false, {Event::Kind::starts, 16000, std::max(1, cores / 2), 1}},
        {"beside a stale decode", true, false, {Event::Kind::starts, 16000, cores, 0}},
        {"beside a decode its caller gave up", true, true, {Event::Kind::starts, 16000, cores, 0}},
    };
    platform::DispatchRuntime::setMode(platform::DispatchRuntime::Mode::threaded);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto seen = std::make_shared<Seen>();
        WhisperCppRuntime::Options options;
        options.place = platform::HubPlace{root(), hub.endpoint(), false};
        options.maxThreads = maxThreads;
        // Runs as part of a decode, so blocking here keeps the first decode at its start with its
        // cores taken. Waiting on the condition gives up the lock, which lets the second decode
        // report its events meanwhile.
        options.onDecode = [seen](const Event& event) {
            std::unique_lock guard(seen->lock);
            seen->events.push_back(event);
            seen->changed.notify_all();
            if (event.kind == Event::Kind::starts && event.samples == kHeldSamples) {
                seen->changed.wait_for(guard, std::chrono::seconds(120), [&] { return seen->released; });
            }
        };
        auto made = WhisperCppRuntime(options).create({"large-v3_turbo", std::nullopt});
        ASSERT_TRUE(std::holds_alternative<std::shared_ptr<platform::WhisperRecognizer>>(made));
        auto recognizer = std::get<std::shared_ptr<platform::WhisperRecognizer>>(made);
        // Waits until at least that many events have been reported, and gives false after 120
        // seconds so a decode that hangs fails the test.
        const auto waitFor = [&](std::size_t count) {
            std::unique_lock guard(seen->lock);
            const auto seenAll = [&] { return seen->events.size() >= count; };
            return seen->changed.wait_for(guard, std::chrono::seconds(120), seenAll);
        };
        std::vector<platform::WhisperDecodeResult> results;
        // Replies use the same lock and condition as the events. They are kept in the order they
        // arrive, which need not be the order of the decodes.
        const auto record = [&](platform::WhisperDecodeResult result) {
            std::lock_guard guard(seen->lock);
            results.push_back(std::move(result));
            seen->changed.notify_all();
        };

        auto firstOptions = WhisperEngine::decodingOptions("en");
        // One flag object is put in either of two places: the abort's own flag or the caller's.
        // The runtime has to treat a decode as stale through both.
        auto stale = std::make_shared<std::atomic<bool>>(false);
        if (c.staleByCaller) {
            firstOptions.abort.callerFlag = stale;
        } else {
            firstOptions.abort.flag = stale;
        }
        recognizer->decode(speech(1.5), firstOptions, record);
        // The second decode may only be asked for once the first holds its cores; otherwise it
        // might find them all free and the case would test nothing.
        ASSERT_TRUE(waitFor(1));
        EXPECT_EQ(seen->events[0].threads, cores);
        // Set only after the decode has started, so it is a running decode that becomes stale and
        // not one that could be dropped beforehand.
        if (c.firstStale) stale->store(true);
        recognizer->decode(speech(1.0), WhisperEngine::decodingOptions("en"), record);
        if (c.firstStale) {
            ASSERT_TRUE(waitFor(2));
            // The waiting is reported as an event of its own, before the second decode starts and
            // while the first is still held.
            EXPECT_EQ(seen->events[1].kind, Event::Kind::waitsForStale);
            EXPECT_EQ(seen->events[1].beside, 1);
        } else {
            // The second decode must have started before the first is let go. Released sooner, the
            // first could finish and leave all its cores to the second.
            ASSERT_TRUE(waitFor(2));
        }
        {
            std::lock_guard guard(seen->lock);
            seen->released = true;
            seen->changed.notify_all();
        }
        {
            std::unique_lock guard(seen->lock);
            ASSERT_TRUE(seen->changed.wait_for(guard, std::chrono::seconds(120), [&] { return results.size() == 2; }));
        }
        // The last event is the start of the second decode in every case. Beside a live decode it
        // is the second event; beside a stale one it is the third, after the first start and the
        // wait.
        const Event& second = seen->events.back();
        EXPECT_EQ(second.kind, c.second.kind);
        EXPECT_EQ(second.samples, c.second.samples);
        EXPECT_EQ(second.threads, c.second.threads);
        EXPECT_EQ(second.beside, c.second.beside);
        // Counted over all replies instead of looked up by index, as either decode can be the
        // first to reply.
        int cancelled = 0;
        for (const auto& result : results) {
            const auto* failure = std::get_if<platform::AsrRuntimeError>(&result);
            if (!failure) continue;
            EXPECT_EQ(failure->kind, platform::AsrRuntimeErrorKind::cancelled) << failure->description;
            ++cancelled;
        }
        EXPECT_EQ(cancelled, c.firstStale ? 1 : 0) << "only the stale decode is cancelled";
    }
    platform::DispatchRuntime::setMode(platform::DispatchRuntime::Mode::manual);
}

// whisper.cpp computes its encoder without its abort callback; a decode's flag reaches ggml's
// graphs computed on the decode's thread all the same, between two of their steps, and only
// while the decode holds it.
TEST_F(WhisperCppRuntimeTest, ADecodesFlagStopsGgmlsGraphsOnItsThreadBetweenTheirSteps) {
    if (!WhisperCppRuntime::hasGraphAbort()) GTEST_SKIP() << "a system whisper.cpp: its graphs run to their end";
    // The flag is set in the first case too, but no scope is open there. Such a graph must run to
    // its end, which shows that a flag works only through a scope.
    struct Case {
        const char* name;
        bool scoped;
        bool set;
        ggml_status expected;
    };
    const Case cases[] = {
        {"no decode's flag", false, true, GGML_STATUS_SUCCESS},
        {"a flag not set", true, false, GGML_STATUS_SUCCESS},
        {"a flag set", true, true, GGML_STATUS_ABORTED},
    };
    ggml_backend_t backend = ggml_backend_cpu_init();
    ASSERT_NE(backend, nullptr);
    ggml_backend_cpu_set_n_threads(backend, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 16 MiB for the context, with ggml allocating the tensor data inside it, so the values
        // can be written directly below. The nine tensors of 4096 floats take 16 KiB each, 144 KiB
        // together.
        ggml_init_params params{16 * 1024 * 1024, nullptr, false};
        ggml_context* context = ggml_init(params);
        ASSERT_NE(context, nullptr);
        ggml_tensor* value = ggml_new_tensor_1d(context, GGML_TYPE_F32, 4096);
        for (int i = 0; i < 4096; ++i) ggml_set_f32_1d(value, i, 1.0f);
        ggml_tensor* sum = value;
        for (int step = 0; step < 8; ++step) sum = ggml_add(context, sum, value);  // eight steps
        ggml_cgraph* graph = ggml_new_graph(context);
        ggml_build_forward_expand(graph, sum);
        auto flag = std::make_shared<std::atomic<bool>>(c.set);
        platform::WhisperAbortFlag abort;
        abort.flag = flag;
        // Starts as a status that no case expects, so a computation that was left out could not
        // pass.
        ggml_status status = GGML_STATUS_FAILED;
        if (c.scoped) {
            // The scope is given a pointer to the abort flag, so the flag is declared outside and
            // outlives it. The scope ends with this block, before the next case computes its
            // graph.
            const WhisperCppRuntime::GraphAbortScope scope(&abort);
            status = ggml_backend_graph_compute(backend, graph);
            EXPECT_EQ(scope.stoppedAGraph(), c.expected == GGML_STATUS_ABORTED);
        } else {
            status = ggml_backend_graph_compute(backend, graph);
        }
        EXPECT_EQ(status, c.expected);
        if (c.expected == GGML_STATUS_SUCCESS) {
            // The first tensor holds ones and is added eight times to itself, so each element ends
            // as 1 + 8 = 9. The last element is read to show that the additions reached the end of
            // the tensor.
            EXPECT_FLOAT_EQ(ggml_get_f32_1d(sum, 4095), 9.0f);
        }
        ggml_free(context);
    }
    ggml_backend_free(backend);
}

// A newer engine load cancels a download in progress: the load fails at once instead of
// waiting on a server that has stopped sending.
TEST_F(WhisperCppRuntimeTest, CancellingTheLoadStopsADownloadInProgress) {
    const std::string bytes = testing::whisperModelBytes(answering(0.05f));
    // Half the model's size is the point where the hub stops sending until release() is called, so
    // the download is caught midway.
    hub.put(platform::WhisperModelFiles::kDefaultRepo, kDefaultFile, {bytes, std::string::npos, bytes.size() / 2});
    WhisperCppRuntime::Options options;
    options.place = platform::HubPlace{root(), hub.endpoint(), false};
    options.fetch.stallTimeoutSec = 600;  // only the cancellation can end this download
    auto whisper = engine(std::make_shared<WhisperCppRuntime>(options));
    std::optional<std::optional<EngineError>> outcome;
    whisper->load(mainQueue(), [&](std::optional<EngineError> failure) { outcome = std::move(failure); });
    // In manual mode the work runs on the thread that pumps. Pumping here would block the test
    // inside the stalled download, so a second thread does it and this one stays free to cancel.
    std::thread pumping([] { platform::DispatchRuntime::pumpUntilIdle(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (hub.count("GET") < 1 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    // The request must have reached the hub, or the cancellation would come before there is a
    // download to stop.
    ASSERT_EQ(hub.count("GET"), 1u);
    whisper->cancelLoad();
    // Returns once the queues are idle, which needs the load to have ended.
    pumping.join();
    pump();
    // The hub is let go only after the load has ended, so the rest of the file cannot be what
    // finished it.
    hub.release();
    ASSERT_TRUE(outcome.has_value());
    ASSERT_TRUE(outcome->has_value());
    EXPECT_EQ((*outcome)->description, "cancelled");
}

// A take the cloud server loses is transcribed on this machine by the process's own Whisper
// runtime (whisper.cpp), which fetches the default model for it.
TEST_F(WhisperCppRuntimeTest, ATakeTheCloudLosesIsTranscribedOnThisMachine) {
    (void)UIStrings::setUILanguage("en");
    CloudKeyStore::setStore(std::make_shared<MemorySecretStore>());
    ASSERT_TRUE(CloudKeyStore::setKey("sk-test-1234"));
    publish(answering(0.05f));
    // Has to live until the transcription is done: the cloud engine is given no local runtime of
    // its own and finds this one through the process.
    const testing::ScopedWhisperRuntime onDevice(runtime());
    testing::LocalHttpServer cloud;
    // Every upload is answered with a server error, so the text expected below can only come from
    // the local model.
    cloud.post("/v1/audio/transcriptions", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("{}", "application/json");
    });
    cloud.start();
    auto engine = std::make_shared<CloudOpenAIEngine>(cloud.baseURL() + "/v1", "whisper-1", "en", std::nullopt);
    testing::LogCapture log;
    const auto result = transcribeDetailed(*engine, speech());
    // The key store is shared by the whole process, so it is reset here before the checks and no
    // later test finds this one.
    CloudKeyStore::setStore(nullptr);
    EXPECT_EQ(textOf(result), "hello");
    EXPECT_TRUE(log.contains("클라우드 전사 실패 → 로컬 폴백: Cloud transcription failed (HTTP 500)")) << log.text();
    // At least one and not an exact number, as a download may take more than one request.
    EXPECT_GE(hub.count("GET"), 1u) << "the default model was fetched for the fallback";
}

}  // namespace
}  // namespace qor
