// The coordinator's realtime mode on the real Whisper engine: its streaming passes, speculative
// finals and keep-warm decode run on whisper.cpp, with a model the tests' generator writes (the
// smallest dimensions; its decoder says " dictation" whatever it hears, a word too long for the
// filter of short repeated phrases). A gate between the engine
// and whisper.cpp holds the decodes a test picks, so what runs beside what is the test's choice.
#include "coordinator_replay_support.h"
#include "dictation/engines/whisper_engine.h"
#include "platform/asr_runtime/whisper_cpp_runtime.h"
#include "platform/asr_runtime/whisper_model_files.h"
#include "support/log_capture.h"
#include "support/whisper_model_writer.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qor {
namespace {

using testing::PositionSignal;

constexpr const char* kWord = "dictation";

/// What came of one decode on whisper.cpp.
struct DecodeOutcome {
    std::size_t samples = 0;
    bool silence = false;             // every sample 0 (the keep-warm decode)
    bool callerMayGiveUp = false;     // a speculative final (its caller's stale flag was handed on)
    bool cancelled = false;           // whisper.cpp was stopped (or never started) on an abort
    std::string text;
};

/// The real recogniser behind a gate: a decode `holds` picks waits until `release`; every
/// decode's outcome is recorded when whisper.cpp answers.
/// Queue: any (guarded by lock).
class GatedRecognizer final : public platform::WhisperRecognizer {
public:
    explicit GatedRecognizer(std::shared_ptr<platform::WhisperRecognizer> real) : real(std::move(real)) {}

    const platform::WhisperTokenizer* tokenizer() const override { return real->tokenizer(); }
    void decode(std::vector<float> samples, const platform::WhisperDecodingOptions& options,
                std::function<void(platform::WhisperDecodeResult)> done) override {
        Held decode{std::move(samples), options, std::move(done)};
        {
            std::lock_guard guard(lock);
            if (holds && holds(decode.options, decode.samples)) {
                held.push_back(std::move(decode));
                return;
            }
        }
        start(std::move(decode));
    }

    std::function<bool(const platform::WhisperDecodingOptions&, const std::vector<float>&)> holds;

    std::size_t heldCount() const {
        std::lock_guard guard(lock);
        return held.size();
    }
    /// Hands the held decodes on to whisper.cpp; later ones are no longer held.
    void release() {
        std::vector<Held> going;
        {
            std::lock_guard guard(lock);
            holds = nullptr;
            going.swap(held);
        }
        for (Held& decode : going) start(std::move(decode));
    }
    std::vector<DecodeOutcome> outcomes() const {
        std::lock_guard guard(lock);
        return done;
    }

private:
    struct Held {
        std::vector<float> samples;
        platform::WhisperDecodingOptions options;
        std::function<void(platform::WhisperDecodeResult)> done;
    };

    void start(Held decode) {
        DecodeOutcome outcome;
        outcome.samples = decode.samples.size();
        outcome.silence = std::all_of(decode.samples.begin(), decode.samples.end(), [](float s) { return s == 0.0f; });
        outcome.callerMayGiveUp = decode.options.abort.callerFlag != nullptr;
        real->decode(std::move(decode.samples), decode.options,
                     [this, outcome, reply = std::move(decode.done)](platform::WhisperDecodeResult result) mutable {
                         if (const auto* failure = std::get_if<platform::AsrRuntimeError>(&result)) {
                             outcome.cancelled = failure->kind == platform::AsrRuntimeErrorKind::cancelled;
                         } else {
                             for (const auto& window : std::get<std::vector<platform::WhisperResult>>(result)) {
                                 outcome.text += window.text;
                             }
                         }
                         {
                             std::lock_guard guard(lock);
                             done.push_back(outcome);
                         }
                         reply(std::move(result));
                     });
    }

    const std::shared_ptr<platform::WhisperRecognizer> real;
    mutable std::mutex lock;
    std::vector<Held> held;
    std::vector<DecodeOutcome> done;
};

/// whisper.cpp's runtime, handing out its recogniser behind the gate.
class GatedRuntime final : public platform::WhisperRuntime {
public:
    explicit GatedRuntime(platform::WhisperCppRuntime::Options options) : real(std::move(options)) {}
    platform::AsrLoadResult<platform::WhisperRecognizer> create(const platform::WhisperModelConfig& config) override {
        auto made = real.create(config);
        auto* recognizer = std::get_if<std::shared_ptr<platform::WhisperRecognizer>>(&made);
        if (!recognizer) return made;
        gate = std::make_shared<GatedRecognizer>(*recognizer);
        return std::shared_ptr<platform::WhisperRecognizer>(gate);
    }
    std::shared_ptr<GatedRecognizer> gate;

private:
    platform::WhisperCppRuntime real;
};

class CoordinatorWhisperCppTest : public testing::ReplayTest {
protected:
    ~CoordinatorWhisperCppTest() override {
        if (runtime->gate) runtime->gate->release();
        if (coordinator) coordinator->stop();
        pump();
        coordinator.reset();
        pump();
    }

    /// A coordinator on a loaded Whisper engine on whisper.cpp, the model in the cache (offline),
    /// its decodes on at most `maxThreads` threads.
    void start(bool realtime, int maxThreads = 2) {
        testing::WhisperModelSpec spec;
        spec.answerToken = spec.tokenId(std::string(" ") + kWord);
        const auto cache = home() / "hub";
        ASSERT_TRUE(testing::writeWhisperModel(cache / "models--ggerganov--whisper.cpp" / "snapshots" / "by-hand" /
                                                   "ggml-large-v3-turbo-q5_0.bin",
                                               spec));
        platform::WhisperCppRuntime::Options options;
        options.place = platform::HubPlace{cache, "http://127.0.0.1:1", true};
        options.maxThreads = maxThreads;
        options.onDecode = [events = decodeEvents](const platform::WhisperCppRuntime::DecodeEvent& event) {
            std::lock_guard guard(events->lock);
            events->seen.push_back(event);
        };
        runtime = std::make_shared<GatedRuntime>(options);
        saveSettings([realtime](Settings& s) {
            s.language = "en";
            s.realtimeTyping = realtime;
            s.engineType = "whisper";
            s.autoEnterDelay = -1;
        });
        auto engine = std::make_shared<WhisperEngine>("large-v3_turbo", std::nullopt, "en", std::nullopt, runtime);
        std::optional<std::optional<EngineError>> loaded;
        engine->load(platform::DispatchQueue::main(), [&loaded](std::optional<EngineError> failure) { loaded = failure; });
        for (int i = 0; i < 100 && !loaded; ++i) pump();
        ASSERT_TRUE(loaded.has_value());
        ASSERT_EQ(*loaded, std::nullopt) << (*loaded)->description;
        ASSERT_NE(runtime->gate, nullptr);
        Coordinator::Services services = fakeServices();
        services.makeEngine = [engine](EngineType, const Settings&, EngineProgress) { return engine; };
        makeCoordinator(std::nullopt, services);
        voice = PositionSignal{};
        scheduled.clear();
        pauseFor(2.6);  // the detector's warm-up
    }
    GatedRecognizer& gate() { return *runtime->gate; }
    /// Holds the next speculative final (the decode whose caller may give it up).
    void holdSpeculativeFinals() {
        gate().holds = [](const platform::WhisperDecodingOptions& options, const std::vector<float>&) {
            return options.abort.callerFlag != nullptr;
        };
    }
    static int count(const std::vector<DecodeOutcome>& outcomes, const std::function<bool(const DecodeOutcome&)>& which) {
        return static_cast<int>(std::count_if(outcomes.begin(), outcomes.end(), which));
    }

    /// The decodes whisper.cpp started, as its runtime tells them.
    std::vector<platform::WhisperCppRuntime::DecodeEvent> startedDecodes() const {
        std::lock_guard guard(decodeEvents->lock);
        std::vector<platform::WhisperCppRuntime::DecodeEvent> started;
        for (const auto& event : decodeEvents->seen) {
            if (event.kind == platform::WhisperCppRuntime::DecodeEvent::Kind::starts) started.push_back(event);
        }
        return started;
    }

    struct DecodeEvents {
        std::mutex lock;
        std::vector<platform::WhisperCppRuntime::DecodeEvent> seen;
    };
    std::shared_ptr<DecodeEvents> decodeEvents = std::make_shared<DecodeEvents>();
    std::shared_ptr<GatedRuntime> runtime;
};

// A take's speculative final holds on in whisper.cpp while the next take is spoken: that take's
// streaming passes run on whisper.cpp beside it, each alone, and none waits for it. Once the
// final answers, both takes are typed in order.
TEST_F(CoordinatorWhisperCppTest, PassesOfTheNextTakeRunBesideAFinalStillDecoding) {
    start(/*realtime=*/true);
    testing::LogCapture log;
    speakFor(2.0);
    holdSpeculativeFinals();
    endTake();
    ASSERT_EQ(gate().heldCount(), 1u) << log.text();
    EXPECT_TRUE(log.contains("추측성 최종 시작(스트림")) << log.text();
    const auto before = gate().outcomes();
    const int passesBefore = count(before, [](const DecodeOutcome& d) { return !d.callerMayGiveUp && !d.silence; });
    EXPECT_GE(passesBefore, 2) << "the first take streamed on whisper.cpp";

    speakFor(2.5);
    const auto during = gate().outcomes();
    const int passesDuring =
        count(during, [](const DecodeOutcome& d) { return !d.callerMayGiveUp && !d.silence && !d.cancelled; }) - passesBefore;
    EXPECT_GE(passesDuring, 2) << "the next take's passes decoded while the final was held";
    for (const DecodeOutcome& d : during) {
        if (d.callerMayGiveUp || d.silence) continue;
        EXPECT_EQ(d.text.find(kWord) != std::string::npos, !d.cancelled) << d.text;
    }
    EXPECT_EQ(gate().heldCount(), 1u);
    EXPECT_TRUE(CoordinatorStreamingTestPeer::typingHeld(*coordinator)) << "the next take types after the first";

    gate().release();
    endTake();
    settle();
    std::string typed = typedIn(kFrontApp);
    std::transform(typed.begin(), typed.end(), typed.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_NE(typed.find(kWord), std::string::npos) << typed;
    EXPECT_NE(typed.find(kWord, typed.find(kWord) + 1), std::string::npos) << "both takes typed: " << typed;
    const auto after = gate().outcomes();
    const int finals = count(after, [](const DecodeOutcome& d) { return d.callerMayGiveUp && !d.cancelled; });
    EXPECT_GE(finals, 1) << "the first take's speculative final decoded on whisper.cpp";
}

// Speech that resumes after the speculative final started makes it stale: whisper.cpp is
// stopped instead of decoding it to its end, the take goes on streaming, and its final types.
TEST_F(CoordinatorWhisperCppTest, AStaleSpeculativeFinalIsAbortedOnWhisperCpp) {
    struct Case {
        const char* name;
        bool realtime;
        const char* started;
    };
    const Case cases[] = {
        {"streamed take", true, "추측성 최종 시작(스트림"},
        {"batch take", false, "추측성 최종 시작(배치)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (coordinator) coordinator->stop();
        pump();
        coordinator.reset();
        desktop.setText(kFrontApp, "");
        start(c.realtime);
        testing::LogCapture log;
        speakFor(2.0);
        holdSpeculativeFinals();
        pauseFor(0.8);
        ASSERT_EQ(gate().heldCount(), 1u) << log.text();
        EXPECT_TRUE(log.contains(c.started)) << log.text();
        speakFor(1.5);  // the user goes on: the run is stale
        gate().release();
        pump();
        const auto outcomes = gate().outcomes();
        const auto stale = std::find_if(outcomes.begin(), outcomes.end(), [](const DecodeOutcome& d) { return d.callerMayGiveUp; });
        ASSERT_NE(stale, outcomes.end());
        EXPECT_TRUE(stale->cancelled) << "whisper.cpp decoded a stale run: " << stale->text;
        if (c.realtime) {
            const int passesAfter = count(std::vector<DecodeOutcome>(stale + 1, outcomes.end()),
                                          [](const DecodeOutcome& d) { return !d.callerMayGiveUp && !d.cancelled; });
            speakFor(1.0);
            const auto later = gate().outcomes();
            EXPECT_GT(count(std::vector<DecodeOutcome>(later.begin() + (stale - outcomes.begin()) + 1, later.end()),
                            [](const DecodeOutcome& d) { return !d.callerMayGiveUp && !d.cancelled; }),
                      passesAfter)
                << "the take streams on once the stale run is gone";
        }
        endTake();
        settle();
        std::string typed = typedIn(kFrontApp);
        std::transform(typed.begin(), typed.end(), typed.begin(), [](unsigned char ch) { return std::tolower(ch); });
        EXPECT_NE(typed.find(kWord), std::string::npos) << typed << "\n" << log.text();
    }
}

// Commits frozen for seconds start a catch-up pass of the whole take; when the take ends while
// it still decodes, its result would only be dropped (the final replaces it). It is stopped on
// whisper.cpp rather than left decoding beside the final, which decodes alone on every core the
// process may use, and the take's text is typed.
TEST_F(CoordinatorWhisperCppTest, ACatchUpStillDecodingAtTheTakesEndIsStoppedAndTheFinalHasEveryCore) {
    cpu_set_t set;
    CPU_ZERO(&set);
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    // Two threads at most keep the test quick on a loaded machine: a decode alone takes them both
    // (the runtime's own test shows the cores shared out beside a live or stopped decode).
    const int bound = std::min(2, CPU_COUNT(&set));
    start(/*realtime=*/true, bound);
    testing::LogCapture log;
    std::size_t heldSamples = 0;
    // The catch-up's decode is the first one after its log line (it holds the pass slot).
    gate().holds = [&log, &heldSamples](const platform::WhisperDecodingOptions&, const std::vector<float>& samples) {
        if (heldSamples > 0 || !log.contains("캐치업 패스 시작")) return false;
        heldSamples = samples.size();
        return true;
    };
    speakFor(6.0);  // nothing is committed (one word, held back): the status turns to catching up
    ASSERT_EQ(gate().heldCount(), 1u) << log.text();
    const std::size_t startedBefore = startedDecodes().size();

    endTake();
    for (int i = 0; i < 200 && typedIn(kFrontApp).empty(); ++i) block(PositionSignal::kRoom);
    const auto started = startedDecodes();
    ASSERT_GT(started.size(), startedBefore) << log.text();
    const auto& final = started.back();
    EXPECT_EQ(final.beside, 0) << "the final decodes alone";
    EXPECT_EQ(final.threads, bound) << "on every core it may take";
    EXPECT_NE(typedIn(kFrontApp).find(kWord), std::string::npos) << typedIn(kFrontApp) << "\n" << log.text();

    gate().release();  // the catch-up reaches whisper.cpp after the take's end
    settle();
    const auto outcomes = gate().outcomes();
    const auto catchup = std::find_if(outcomes.begin(), outcomes.end(), [&](const DecodeOutcome& d) {
        return d.samples == heldSamples;
    });
    ASSERT_NE(catchup, outcomes.end());
    EXPECT_TRUE(catchup->cancelled) << "whisper.cpp decoded a catch-up the final replaced: " << catchup->text;
    EXPECT_EQ(startedDecodes().size(), started.size()) << "the stopped catch-up never started on whisper.cpp";
    EXPECT_TRUE(log.contains("캐치업 패스 폐기")) << log.text();
    std::string typed = typedIn(kFrontApp);
    std::transform(typed.begin(), typed.end(), typed.begin(), [](unsigned char ch) { return std::tolower(ch); });
    EXPECT_NE(typed.find(kWord), std::string::npos) << typed;
}

// Idle long enough, the coordinator's keep-warm decodes 0.3 s of silence on whisper.cpp.
TEST_F(CoordinatorWhisperCppTest, KeepWarmDecodesSilenceOnWhisperCpp) {
    start(/*realtime=*/true);
    speakFor(1.5);
    endTake();
    settle();
    const std::size_t decodedBefore = gate().outcomes().size();
    testing::LogCapture log;
    coordinator->start();  // the application starts the keep-warm with the microphone
    advance(91.0);  // past the idle time and the interval since the last keep-warm
    CoordinatorTestPeer::engineHost(*coordinator).keepWarmTick();
    pump();
    const auto outcomes = gate().outcomes();
    ASSERT_EQ(outcomes.size(), decodedBefore + 1) << log.text();
    const DecodeOutcome& warm = outcomes.back();
    EXPECT_TRUE(warm.silence);
    EXPECT_EQ(warm.samples, 4800u) << "0.3 s at 16 kHz";
    EXPECT_FALSE(warm.cancelled);
    EXPECT_TRUE(log.contains("엔진 keep-warm(유휴")) << log.text();
    EXPECT_FALSE(log.contains("keep-warm 실패")) << log.text();
}

}  // namespace
}  // namespace qor
