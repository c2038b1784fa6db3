/*
 * Checks the engine's own rules against a scripted recogniser: when it loads, which options it
 * decodes with, how it reduces segments to a text and a confidence, and when it warms up. The
 * fixture installs a model by writing its config file where the scripted runtime looks for it, and
 * the tests then queue replies or failures that later decodes use up in order. Replies come
 * through the main queue, so nothing can be checked before pump() has run. The runtime keeps every
 * call it received, which is how the tests see what the engine asked for.
 */
#include "dictation/engines/whisper_engine.h"

#include "engine_test_support.h"
#include "platform/asr_runtime/scripted_whisper_runtime.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qor {
namespace {

using platform::ScriptedWhisperRuntime;
using platform::WhisperResult;
using platform::WhisperSegment;
using testing::LogCapture;
using testing::mainQueue;
using testing::steadyNoise;

class WhisperEngineTest : public testing::PlatformTest {
protected:
    // Placed below the test's home folder, so no installed model is carried over to another test.
    std::shared_ptr<ScriptedWhisperRuntime> runtime = std::make_shared<ScriptedWhisperRuntime>(home() / "hub");

    // The config file is what makes a model count as installed: without it the load fails as a
    // download that is not possible. Its special_token_begin sets the first token id that counts
    // as special.
    void installModel(const std::string& name, std::optional<std::string> repo = std::nullopt,
                      const std::string& config = R"({"special_token_begin": 50257})") {
        testing::writeText(*runtime->modelFolder({name, std::move(repo)}) / "config.json", config);
    }

    // Builds the engine only. Nothing is installed or loaded, so tests of a failing load can begin
    // here.
    std::shared_ptr<WhisperEngine> makeEngine(std::optional<std::string> prompt = std::nullopt,
                                              std::string model = "large-v3_turbo",
                                              std::optional<std::string> repo = std::nullopt) {
        return std::make_shared<WhisperEngine>(std::move(model), std::move(repo), "ko", std::move(prompt), runtime);
    }

    // An empty outer optional means that no reply came, an empty inner one that the load
    // succeeded. A missing reply becomes an error, so it cannot pass for success.
    std::optional<EngineError> load(WhisperEngine& engine) {
        std::optional<std::optional<EngineError>> outcome;
        engine.load(mainQueue(), [&](std::optional<EngineError> failure) { outcome = std::move(failure); });
        pump();
        EXPECT_TRUE(outcome.has_value());
        return outcome.value_or(EngineError{"test", -1, "no reply"});
    }

    // Installs the model before loading, as the load would fail otherwise. The config is a
    // parameter because it decides how the scripted tokenizer treats a prompt.
    std::shared_ptr<WhisperEngine> loadedEngine(std::optional<std::string> prompt = std::nullopt,
                                                const std::string& config = R"({"special_token_begin": 50257})") {
        installModel("large-v3_turbo", std::nullopt, config);
        auto engine = makeEngine(std::move(prompt));
        EXPECT_EQ(load(*engine), std::nullopt);
        return engine;
    }

    EngineResult<DetailedTranscript> transcribeDetailed(WhisperEngine& engine) {
        std::optional<EngineResult<DetailedTranscript>> result;
        engine.transcribeDetailed(steadyNoise(), mainQueue(), [&](EngineResult<DetailedTranscript> r) { result = std::move(r); });
        pump();
        EXPECT_TRUE(result.has_value());
        return result.value_or(EngineError{"test", -1, "no reply"});
    }

    // False can mean that the warm-up was not due, that the engine is not loaded or that the
    // decode failed. Tests that need to tell these apart look at the decode calls or the log.
    bool warmup(WhisperEngine& engine, double now, bool force) {
        std::optional<bool> warmed;
        engine.warmupIfIdle(now, force, mainQueue(), [&](bool w) { warmed = w; });
        pump();
        EXPECT_TRUE(warmed.has_value());
        return warmed.value_or(false);
    }
};

// The segment's own text stays empty, as the engine takes the transcript from the result around it
// and only the two figures from its segments.
WhisperSegment segment(float noSpeech, float logProb) {
    return {"", noSpeech, logProb};
}

TEST_F(WhisperEngineTest, LoadsTheNamedModelFromItsRepository) {
    installModel("medium", std::string("Velmora/whisper-hi"));
    auto engine = makeEngine(std::nullopt, "medium", std::string("Velmora/whisper-hi"));
    EXPECT_EQ(load(*engine), std::nullopt);
    ASSERT_EQ(runtime->createCalls().size(), 1u);
    EXPECT_EQ(runtime->createCalls()[0].modelName, "medium");
    EXPECT_EQ(runtime->createCalls()[0].modelRepo, std::optional<std::string>("Velmora/whisper-hi"));
    EXPECT_EQ(engine->displayName(), "Whisper turbo");
    // Loaded once: a second load does not create another recogniser, and nothing was decoded.
    EXPECT_EQ(load(*engine), std::nullopt);
    EXPECT_EQ(runtime->createCalls().size(), 1u);
    EXPECT_TRUE(runtime->decodeCalls().empty());
}

// No model is installed at first, so the load fails. The engine must then refuse to decode, yet
// still accept a later load.
TEST_F(WhisperEngineTest, AFailedLoadLeavesTheEngineUnloadedAndRetriesLater) {
    auto engine = makeEngine();
    LogCapture log;
    const auto failure = load(*engine);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->description, "model download is not available on this host");
    EXPECT_TRUE(log.contains("Whisper 모델 다운로드 불가"));

    const auto result = transcribeDetailed(*engine);
    ASSERT_TRUE(std::holds_alternative<EngineError>(result));
    EXPECT_EQ(std::get<EngineError>(result), (EngineError{"Transcriber", 1, "모델이 아직 로드되지 않음"}));
    // Even a forced warm-up does nothing without a loaded model: forcing skips the idle check, not
    // the need for a recogniser.
    EXPECT_FALSE(warmup(*engine, platform.clock().uptime(), true));

    installModel("large-v3_turbo");
    EXPECT_EQ(load(*engine), std::nullopt);
    // One call for the failed attempt and one for the retry, so a failure is not remembered as the
    // final answer.
    EXPECT_EQ(runtime->createCalls().size(), 2u);
}

TEST_F(WhisperEngineTest, DecodesWithTheFixedConfiguration) {
    auto engine = loadedEngine();
    (void)transcribeDetailed(*engine);
    const auto calls = runtime->decodeCalls();
    ASSERT_EQ(calls.size(), 1u);
    const auto& options = calls[0].options;
    // This comparison ties the decode to the shared factory function. The checks below pin its
    // values one by one, so a change to the function itself is noticed too.
    EXPECT_EQ(options, WhisperEngine::decodingOptions("ko"));
    EXPECT_EQ(options.task, platform::WhisperTask::transcribe);
    EXPECT_EQ(options.language, "ko");
    EXPECT_FLOAT_EQ(options.temperature, 0.0f);
    EXPECT_FLOAT_EQ(options.temperatureIncrementOnFallback, 0.2f);
    EXPECT_EQ(options.temperatureFallbackCount, 5);
    EXPECT_EQ(options.sampleLength, std::nullopt);
    EXPECT_EQ(options.topK, 5);
    EXPECT_TRUE(options.usePrefillPrompt);
    EXPECT_FALSE(options.skipSpecialTokens);
    EXPECT_TRUE(options.withoutTimestamps);
    EXPECT_FALSE(options.wordTimestamps);
    EXPECT_TRUE(options.clipTimestamps.empty());
    EXPECT_FLOAT_EQ(options.windowClipTime, 1.0f);
    EXPECT_EQ(options.promptTokens, std::nullopt);
    EXPECT_EQ(options.prefixTokens, std::nullopt);
    EXPECT_TRUE(options.suppressBlank);
    EXPECT_FLOAT_EQ(options.compressionRatioThreshold, 2.4f);
    EXPECT_FLOAT_EQ(options.logProbThreshold, -1.0f);
    EXPECT_FLOAT_EQ(options.firstTokenLogProbThreshold, -1.5f);
    EXPECT_FLOAT_EQ(options.noSpeechThreshold, 0.6f);
    EXPECT_FALSE(options.chunking);
    EXPECT_EQ(calls[0].samples, steadyNoise());  // no level normalisation
}

TEST_F(WhisperEngineTest, PromptTokensKeepOnlyTextTokens) {
    struct Case {
        const char* name;
        std::optional<std::string> prompt;
        std::optional<std::string> setLater;  // a later setVocabPrompt, when set
        const char* config;
        std::optional<std::vector<int>> expected;
    };
    // The scripted tokenizer uses character codes as ids: blank is 32, Q 81, o 111 and r 114. With
    // special ids from 100 on, only the blank and Q remain. When nothing is left the option is
    // absent, not an empty list.
    const Case cases[] = {
        {"a leading blank is encoded before the prompt", std::string("Qor"), std::nullopt,
         R"({"special_token_begin": 50257})", std::vector<int>{' ', 'Q', 'o', 'r'}},
        {"special ids are dropped, order kept", std::string("Qor"), std::nullopt, R"({"special_token_begin": 100})",
         std::vector<int>{' ', 'Q'}},
        {"all special gives none", std::string("Qor"), std::nullopt, R"({"special_token_begin": 0})", std::nullopt},
        {"no tokenizer gives none", std::string("Qor"), std::nullopt, R"({"tokenizer": false})", std::nullopt},
        {"a blank hint gives none", std::string("   "), std::nullopt, R"({"special_token_begin": 50257})",
         std::nullopt},
        {"a later blank prompt clears the hint", std::string("Qor"), std::string(" \n "),
         R"({"special_token_begin": 50257})", std::nullopt},
        {"a later prompt is trimmed", std::nullopt, std::string("  ab "), R"({"special_token_begin": 50257})",
         std::vector<int>{' ', 'a', 'b'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto engine = loadedEngine(c.prompt, c.config);
        // Set after the load, so the new prompt has to take effect on the next decode without
        // loading again.
        if (c.setLater) engine->setVocabPrompt(c.setLater);
        (void)transcribeDetailed(*engine);
        // The runtime is shared by all cases and its list of calls keeps growing, so the last
        // entry is the one of this case.
        EXPECT_EQ(runtime->decodeCalls().back().options.promptTokens, c.expected);
    }
}

TEST_F(WhisperEngineTest, ReducesSegmentsToTextAndConfidence) {
    struct Case {
        const char* name;
        std::vector<WhisperResult> results;
        DetailedTranscript expected;
    };
    // The mean over all segments decides: 0.7 and 0.8 give 0.75 and blank the text, 0.6 and 0.7
    // give 0.65 and keep it. Segments of several results count together, so 0.1 and 0.3 give 0.2.
    // No result at all gives no confidence, while a result without segments gives one with zeros
    // and a count of 0.
    const Case cases[] = {
        {"no results", {}, {"", std::nullopt}},
        {"one result without segments keeps its text",
         {{" 안녕하세요 ", {}}},
         {"안녕하세요", TranscriptionConfidence{0.0f, 0.0f, 0}}},
        {"a no-speech mean of 0.75 blanks the text but keeps the figures",
         {{"thanks for watching", {segment(0.7f, -0.4f), segment(0.8f, -0.6f)}}},
         {"", TranscriptionConfidence{0.75f, -0.5f, 2}}},
        {"a no-speech mean of 0.65 keeps the text",
         {{"hello there", {segment(0.6f, -0.2f), segment(0.7f, -0.4f)}}},
         {"hello there", TranscriptionConfidence{0.65f, -0.3f, 2}}},
        {"texts of several results are joined without a separator and trimmed",
         {{" Hello", {segment(0.1f, -0.1f)}}, {" world \n", {segment(0.3f, -0.3f)}}},
         {"Hello world", TranscriptionConfidence{0.2f, -0.2f, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto engine = loadedEngine();
        runtime->queueDecode(c.results);
        const auto result = transcribeDetailed(*engine);
        ASSERT_TRUE(std::holds_alternative<DetailedTranscript>(result));
        const auto& got = std::get<DetailedTranscript>(result);
        EXPECT_EQ(got.text, c.expected.text);
        // Has to stop the case on a mismatch, because the comparisons below read the expected
        // confidence whenever there is an actual one.
        ASSERT_EQ(got.confidence.has_value(), c.expected.confidence.has_value());
        if (got.confidence) {
            // Compared with a small tolerance, as a mean of floats such as 0.6 and 0.7 need not be
            // exactly 0.65.
            EXPECT_NEAR(got.confidence->avgNoSpeechProb, c.expected.confidence->avgNoSpeechProb, 1e-6);
            EXPECT_NEAR(got.confidence->avgLogProb, c.expected.confidence->avgLogProb, 1e-6);
            EXPECT_EQ(got.confidence->segmentCount, c.expected.confidence->segmentCount);
        }
    }
}

TEST_F(WhisperEngineTest, PlainTranscribeGetsTheSameBlankingAndErrors) {
    auto engine = loadedEngine();
    // The queued replies are used in the order of the decodes: the first call gets the ghost
    // words, the second the failure. The third finds the queue empty and gets the runtime's
    // default reply, which has no text.
    runtime->queueDecode({{"ghost words", {segment(0.9f, -1.0f)}}});
    runtime->queueDecodeFailure("decoder crashed");
    std::vector<EngineResult<std::string>> results;
    engine->transcribe(steadyNoise(), mainQueue(), [&](EngineResult<std::string> r) { results.push_back(r); });
    engine->transcribe(steadyNoise(), mainQueue(), [&](EngineResult<std::string> r) { results.push_back(r); });
    // The default forced decode ignores the prefix.
    engine->transcribeForced(steadyNoise(), "prefix", mainQueue(), [&](EngineResult<std::string> r) { results.push_back(r); });
    pump();
    ASSERT_EQ(results.size(), 3u);
    // The only segment has a no-speech probability of 0.9, so the plain call blanks the text just
    // as the detailed one does.
    EXPECT_EQ(std::get<std::string>(results[0]), "");
    EXPECT_EQ(std::get<EngineError>(results[1]).description, "decoder crashed");
    EXPECT_EQ(std::get<std::string>(results[2]), "");
    EXPECT_EQ(runtime->decodeCalls().size(), 3u);
}

TEST_F(WhisperEngineTest, KeepWarmHonoursTheGateAndForce) {
    auto engine = loadedEngine();
    LogCapture log;
    // Never decoded: the first warm-up is due.
    EXPECT_TRUE(warmup(*engine, platform.clock().uptime(), false));
    ASSERT_EQ(runtime->decodeCalls().size(), 1u);
    // The warm-up decodes 4800 zeros, 0.3 seconds at 16000 samples a second. It also goes without
    // prompt tokens.
    EXPECT_EQ(runtime->decodeCalls()[0].samples, std::vector<float>(4800, 0.0f));
    EXPECT_EQ(runtime->decodeCalls()[0].options.promptTokens, std::nullopt);
    // Right after it: not due, unless forced.
    EXPECT_FALSE(warmup(*engine, platform.clock().uptime() + 1, false));
    EXPECT_TRUE(warmup(*engine, platform.clock().uptime() + 1, true));
    // Two and not three: the warm-up that was not due never reached the recogniser.
    EXPECT_EQ(runtime->decodeCalls().size(), 2u);
    EXPECT_TRUE(log.contains("엔진 keep-warm(최초(디코드 이력 없음)) 완료 0.00s"));
    EXPECT_TRUE(log.contains("엔진 keep-warm(강제(직전 워밍 1s 전)) 완료 0.00s"));

    runtime->queueDecodeFailure("device lost");
    LogCapture failureLog;
    // A failed decode is answered with false and written to the log, so the caller needs no error
    // handling for a warm-up.
    EXPECT_FALSE(warmup(*engine, platform.clock().uptime() + 500, true));
    EXPECT_TRUE(failureLog.contains("엔진 keep-warm 실패(Whisper): device lost"));
}

TEST_F(WhisperEngineTest, OnlyASuccessfulDecodeKeepsTheEngineHot) {
    struct Case { const char* name; bool decodeFails; bool warmsUp; };
    const Case cases[] = {
        {"a decode that succeeded keeps the engine hot", false, false},
        {"a failed decode does not count as use", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto engine = loadedEngine();
        if (c.decodeFails) {
            runtime->queueDecodeFailure("decoder crashed");
        } else {
            runtime->queueDecode({{"hello", {segment(0.1f, -0.2f)}}});
        }
        (void)transcribeDetailed(*engine);
        // Asked one second later and not forced, so the answer depends only on whether the decode
        // counted as use. After a failed one the engine still has no decode on record, and the
        // first warm-up is due.
        EXPECT_EQ(warmup(*engine, platform.clock().uptime() + 1, false), c.warmsUp);
    }
}

// The engine does not serialise its decodes: a keep-warm asked while a take's decode runs goes
// to the recogniser at once, beside it, and neither waits for the other.
TEST_F(WhisperEngineTest, DecodesRunBesideEachOtherWithoutWaiting) {
    auto engine = loadedEngine();
    // Held decodes stay open until they are released one by one, so both can be seen in progress
    // at the same moment.
    runtime->holdDecodes(true);
    std::vector<std::string> order;
    engine->transcribeDetailed(steadyNoise(), mainQueue(), [&](EngineResult<DetailedTranscript>) { order.push_back("final"); });
    // Forced, so the idle check cannot be the reason for a missing second decode.
    engine->warmupIfIdle(platform.clock().uptime(), true, mainQueue(),
                         [&](bool warmed) { order.push_back(warmed ? "forced warm-up ran" : "forced warm-up skipped"); });
    pump();
    EXPECT_EQ(runtime->decodeCalls().size(), 2u);
    EXPECT_EQ(runtime->heldDecodes(), 2u);
    // Two calls alone could also have run one after the other; the highest number at the same time
    // shows that they overlapped.
    EXPECT_EQ(runtime->maxConcurrentDecodes(), 2u);

    ASSERT_TRUE(runtime->releaseNextDecode());
    ASSERT_TRUE(runtime->releaseNextDecode());
    pump();
    // Nothing is left to release, so the engine had not put a further decode behind the first two.
    EXPECT_FALSE(runtime->releaseNextDecode());
    // The replies come in the order of release, which is the order in which the decodes were asked
    // for.
    EXPECT_EQ(order, (std::vector<std::string>{"final", "forced warm-up ran"}));
}

}  // namespace
}  // namespace qor
