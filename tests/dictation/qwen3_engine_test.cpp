/*
 * Drives the Qwen3 engine against a scripted runtime that replays queued decode results and
 * records the load and decode calls it receives. Engine calls answer through a callback on the
 * main queue, so the fixture's wrappers start a call, pump the queue and hand back the reply. A
 * successful load runs one silent warm-up decode, which tests must subtract when they count
 * decodes. The static tests cover the token budget, decoding options and text similarity; the
 * others follow loading, plain and forced decoding, the vocabulary hint, the self-agreement check
 * and keep-warm.
 */
#include "dictation/engines/qwen3_engine.h"

#include "dictation/engines/model_store.h"
#include "engine_test_support.h"
#include "platform/asr_runtime/scripted_qwen3_runtime.h"
#include "platform/text/text.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qor {
namespace {

using platform::Qwen3DecodeCall;
using platform::ScriptedQwen3Runtime;
using testing::LogCapture;
using testing::clearSpeech;
using testing::mainQueue;
using testing::steadyNoise;

constexpr const char* kModelId = "brennholt/Qwen3-ASR-0.6B-MLX-4bit";

// Writes a set of files that counts as a complete model. Without merges.txt the cache is
// incomplete, but an existing merges.txt is not removed, so withMerges = false has an effect just
// in a new folder.
void writeModelFiles(const std::filesystem::path& folder, bool withMerges = true) {
    testing::writeText(folder / "config.json", R"({"model_type": "qwen3_asr"})");
    testing::writeText(folder / "model.safetensors", "weights");
    testing::writeText(folder / "vocab.json", "{}");
    if (withMerges) testing::writeText(folder / "merges.txt", "#version: 0.2\n");
    testing::writeText(folder / "tokenizer_config.json", "{}");
}

class Qwen3EngineTest : public testing::PlatformTest {
protected:
    std::shared_ptr<ScriptedQwen3Runtime> runtime = std::make_shared<ScriptedQwen3Runtime>(home() / "hub");
    std::vector<std::pair<double, std::string>> progress;

    std::shared_ptr<Qwen3Engine> makeEngine(std::optional<std::string> prompt = std::nullopt, bool supportsHint = true,
                                            std::string language = "ko") {
        return std::make_shared<Qwen3Engine>(
            kModelId, std::move(language), "Qwen3-ASR 0.6B (고속)", std::move(prompt), supportsHint,
            [this](double fraction, const std::string& status) { progress.emplace_back(fraction, status); }, runtime);
    }

    void installModel() { writeModelFiles(*runtime->modelFolder(kModelId)); }

    std::optional<EngineError> load(Qwen3Engine& engine) {
        // The outer optional tells whether load replied, the inner one whether it failed: success
        // arrives as nullopt and still fills the outer one.
        std::optional<std::optional<EngineError>> outcome;
        engine.load(mainQueue(), [&](std::optional<EngineError> failure) { outcome = std::move(failure); });
        pump();
        EXPECT_TRUE(outcome.has_value()) << "load never replied";
        return outcome.value_or(EngineError{"test", -1, "no reply"});
    }

    std::shared_ptr<Qwen3Engine> loadedEngine(std::optional<std::string> prompt = std::nullopt, bool supportsHint = true,
                                              std::string language = "ko") {
        // The files must be there before load, because no download is scripted here.
        installModel();
        auto engine = makeEngine(std::move(prompt), supportsHint, std::move(language));
        EXPECT_EQ(load(*engine), std::nullopt);
        return engine;
    }

    EngineResult<std::string> transcribe(Qwen3Engine& engine, std::vector<float> audio) {
        std::optional<EngineResult<std::string>> result;
        engine.transcribe(std::move(audio), mainQueue(), [&](EngineResult<std::string> r) { result = std::move(r); });
        // The callback writes to a local by reference, so it has to run before this function
        // returns.
        pump();
        EXPECT_TRUE(result.has_value());
        return result.value_or(EngineError{"test", -1, "no reply"});
    }

    EngineResult<std::string> transcribeForced(Qwen3Engine& engine, std::vector<float> audio, std::string prefix) {
        std::optional<EngineResult<std::string>> result;
        engine.transcribeForced(std::move(audio), std::move(prefix), mainQueue(),
                                [&](EngineResult<std::string> r) { result = std::move(r); });
        pump();
        EXPECT_TRUE(result.has_value());
        return result.value_or(EngineError{"test", -1, "no reply"});
    }

    EngineResult<DetailedTranscript> transcribeDetailed(Qwen3Engine& engine, std::vector<float> audio) {
        std::optional<EngineResult<DetailedTranscript>> result;
        engine.transcribeDetailed(std::move(audio), mainQueue(),
                                  [&](EngineResult<DetailedTranscript> r) { result = std::move(r); });
        pump();
        EXPECT_TRUE(result.has_value());
        return result.value_or(EngineError{"test", -1, "no reply"});
    }

    bool warmup(Qwen3Engine& engine, double now, bool force) {
        std::optional<bool> warmed;
        // now is passed in, so a test can ask about a later moment without moving the clock.
        engine.warmupIfIdle(now, force, mainQueue(), [&](bool w) { warmed = w; });
        pump();
        EXPECT_TRUE(warmed.has_value());
        return warmed.value_or(false);
    }

    // Fits tests that load one engine; a further load adds another warm-up in the middle of the
    // list, which this does not drop.
    std::vector<Qwen3DecodeCall> decodesAfterLoad() {
        auto calls = runtime->decodeCalls();
        if (!calls.empty()) calls.erase(calls.begin());  // the load's warm-up
        return calls;
    }
};

TEST(Qwen3EngineStaticTest, KoreanTokenBudgetFollowsTheAudioLength) {
    struct Case { const char* name; double seconds; int expected; };
    // The budget is 40 tokens per second, rounded up and held between 96 and the given maximum:
    // 2.41 s gives 96.4 and so 97, 1 s gives 40 and so 96, and 30 s would give 1200 but stops at
    // 448.
    const Case cases[] = {
        {"no audio gets the floor", 0.0, 96},
        {"a negative length gets the floor", -3.0, 96},
        {"one second is still under the floor", 1.0, 96},
        {"2.41 s rounds 96.4 up", 2.41, 97},
        {"five seconds", 5.0, 200},
        {"11.2 s reaches the maximum", 11.2, 448},
        {"longer audio stays at the maximum", 30.0, 448},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Qwen3Engine::maxTokens(c.seconds, 448), c.expected);
    }
}

TEST(Qwen3EngineStaticTest, DecodingOptionsDependOnLengthLanguageAndContext) {
    struct Case {
        const char* name;
        double seconds;
        const char* language;
        std::optional<std::string> context;
        int maxTokens;
        float penalty;
        std::optional<std::string> expectedContext;
    };
    // Exactly 12 s keeps the penalty at 1.0 and 12.01 s raises it to 1.1. The budget follows the
    // length for Korean, where 5 s gives 200, while English gets the full 448 even for 1 s. A
    // context of white space alone is passed on as none.
    const Case cases[] = {
        {"korean 12 s keeps the plain penalty", 12.0, "ko", std::nullopt, 448, 1.0f, std::nullopt},
        {"korean just over 12 s raises the penalty", 12.01, "ko", std::nullopt, 448, 1.1f, std::nullopt},
        {"korean one second gets the floor budget", 1.0, "ko", std::nullopt, 96, 1.0f, std::nullopt},
        {"english never shrinks the budget", 1.0, "en", std::nullopt, 448, 1.0f, std::nullopt},
        {"english long audio", 30.0, "en", std::nullopt, 448, 1.1f, std::nullopt},
        {"blank context is dropped", 5.0, "ko", std::string(" \n "), 200, 1.0f, std::nullopt},
        {"empty context is dropped", 5.0, "ko", std::string(), 200, 1.0f, std::nullopt},
        {"a context is kept", 5.0, "ko", std::string("Velmora, Qor"), 200, 1.0f, std::string("Velmora, Qor")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto options = Qwen3Engine::decodingOptions(c.seconds, c.language, c.context);
        EXPECT_EQ(options.maxNewTokens, c.maxTokens);
        EXPECT_FLOAT_EQ(options.repetitionPenalty, c.penalty);
        EXPECT_EQ(options.context, c.expectedContext);
        EXPECT_EQ(options.language, c.language);
        EXPECT_EQ(options.noRepeatNgramSize, 0);
        EXPECT_FLOAT_EQ(options.temperature, 0.0f);
        EXPECT_DOUBLE_EQ(options.longInputThresholdSec, 15.0);
        EXPECT_EQ(options.longInputNoRepeatNgramSize, 3);
        // A forced decode fills this in for its own call; the shared options leave it absent.
        EXPECT_EQ(options.forcedPrefix, std::nullopt);
    }
}

TEST(Qwen3EngineStaticTest, BigramDiceCountsSharedPairsOnce) {
    struct Case { const char* name; const char* a; const char* b; double expected; };
    // The score is twice the shared letter pairs divided by the pairs of both texts. aab has aa
    // and ab, abb has ab and bb, so one shared pair gives 2 * 1 / 4 = 0.5. In aaaa and aa, the
    // single aa of the second text can match once, not three times. Texts of one letter have no
    // pairs and are compared whole, and two empty texts count as equal rather than dividing by
    // zero.
    const Case cases[] = {
        {"two empty texts agree", "", "", 1.0},
        {"one letter against nothing", "a", "", 0.0},
        {"nothing against one letter", "", "a", 0.0},
        {"white space does not count", "hello world", "h e l l o   w o r l d", 1.0},
        {"pairs are matched as a multiset", "aab", "abb", 0.5},
        {"single letters compare as themselves", "a", "a", 1.0},
        {"different single letters", "a", "b", 0.0},
        {"korean syllables", "오늘 회의", "오늘회의록", 2.0 * 3 / 7},
        {"repeated pairs only match as often as they occur", "aaaa", "aa", 2.0 * 1 / 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(Qwen3Engine::bigramDice(c.a, c.b), c.expected, 1e-9);
    }
}

TEST_F(Qwen3EngineTest, LoadsFromACompleteCacheOfflineAndWarmsUp) {
    installModel();
    auto engine = makeEngine();
    LogCapture log;
    EXPECT_EQ(load(*engine), std::nullopt);

    const auto loads = runtime->loadCalls();
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_TRUE(loads[0].offline);
    const auto decodes = runtime->decodeCalls();
    ASSERT_EQ(decodes.size(), 1u);
    // The warm-up is one second of silence: 16000 samples at 16 kHz, hence the options for 1.0 s.
    EXPECT_EQ(decodes[0].samples, std::vector<float>(16000, 0.0f));
    EXPECT_EQ(decodes[0].options, Qwen3Engine::decodingOptions(1.0, "ko", std::nullopt));
    EXPECT_TRUE(log.contains("Qwen3-ASR 로드 시작: modelId=" + std::string(kModelId) + " (최초 실행 시 다운로드 발생)"));
    EXPECT_TRUE(log.contains("Qwen3-ASR 캐시 로드 완료: Qwen3-ASR 0.6B (고속)"));
    EXPECT_TRUE(log.contains("Qwen3-ASR 웜업 완료(0.0s): Qwen3-ASR 0.6B (고속)"));
    EXPECT_FALSE(log.contains("온라인"));
    ASSERT_FALSE(progress.empty());
    EXPECT_DOUBLE_EQ(progress.back().first, 1.0);

    // A second load returns at once.
    EXPECT_EQ(load(*engine), std::nullopt);
    EXPECT_EQ(runtime->loadCalls().size(), 1u);
}

TEST_F(Qwen3EngineTest, AnIncompleteCacheSkipsTheOfflineAttemptAndDownloads) {
    // One missing tokenizer file is enough to make the cache incomplete, even with the weights in
    // place.
    writeModelFiles(*runtime->modelFolder(kModelId), /*withMerges=*/false);
    // Plays the download by completing the folder; nullopt means it succeeded, and the engine can
    // then load.
    runtime->setDownload([](const std::string&, const std::filesystem::path& folder) -> std::optional<platform::AsrRuntimeError> {
        writeModelFiles(folder);
        return std::nullopt;
    });
    auto engine = makeEngine();
    LogCapture log;
    EXPECT_EQ(load(*engine), std::nullopt);

    const auto loads = runtime->loadCalls();
    // One load, and it is online: an offline attempt made first would show up as a second call.
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_FALSE(loads[0].offline);
    EXPECT_TRUE(log.contains("Qwen3-ASR 캐시 미완(가중치/vocab.json) → 오프라인 시도 생략, 온라인 보수 다운로드: " +
                             std::string(kModelId)));
    EXPECT_TRUE(log.contains("Qwen3-ASR 캐시 미스(Qwen3-ASR 0.6B (고속)) → 온라인 다운로드: "
                             "로컬 캐시 미완(가중치/토크나이저 자산 누락)"));
    EXPECT_TRUE(log.contains("Qwen3-ASR 로드 완료: Qwen3-ASR 0.6B (고속)"));
    EXPECT_TRUE(log.contains("Qwen3-ASR 웜업 완료"));
    EXPECT_EQ(runtime->decodeCalls().size(), 1u);
}

TEST_F(Qwen3EngineTest, FailsWhenNeitherCacheNorDownloadHasTheModel) {
    auto engine = makeEngine();
    LogCapture log;
    const auto failure = load(*engine);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->description, "model download is not available on this host");
    EXPECT_TRUE(log.contains("Qwen3-ASR 다운로드 불가"));
    EXPECT_TRUE(log.contains("Qwen3-ASR 로드 실패(Qwen3-ASR 0.6B (고속)): model download is not available on this host"));
    EXPECT_TRUE(runtime->decodeCalls().empty());

    // Nothing was loaded: decodes fail and keep-warm does nothing, even when forced.
    const auto result = transcribe(*engine, clearSpeech());
    ASSERT_TRUE(std::holds_alternative<EngineError>(result));
    EXPECT_EQ(std::get<EngineError>(result), (EngineError{"Qwen3Engine", 1, "Qwen3-ASR 모델이 아직 로드되지 않음"}));
    EXPECT_FALSE(warmup(*engine, platform.clock().uptime(), /*force=*/true));
    const auto forced = transcribeForced(*engine, clearSpeech(), "hello");
    EXPECT_TRUE(std::holds_alternative<EngineError>(forced));
}

TEST_F(Qwen3EngineTest, ABuildWithoutInferenceSaysSoAndSpeaksOfNoDownload) {
    // The process's own runtime: this build decodes nothing on the machine.
    auto engine = std::make_shared<Qwen3Engine>(kModelId, "en", "Qwen3-ASR 0.6B (고속)", std::nullopt, true,
                                                EngineProgress{}, nullptr);
    LogCapture log;
    const auto failure = load(*engine);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->description, "This build has no on-device recogniser (Whisper, Qwen3-ASR). Choose the cloud engine.");
    EXPECT_TRUE(log.contains("Qwen3-ASR 로드 불가(Qwen3-ASR 0.6B (고속)): 이 빌드에는 온디바이스 추론 없음 (모델 파일 캐시에 없음)"))
        << log.text();
    // With no inference in the build a download could not help, so the log must not mention one.
    EXPECT_FALSE(log.contains("다운로드")) << log.text();
}

TEST_F(Qwen3EngineTest, ModelStoreChecksWeightsThenTheTokenizerFiles) {
    const auto folder = *runtime->modelFolder(kModelId);
    EXPECT_FALSE(ModelStore::qwen3IsComplete(folder, *runtime));
    writeModelFiles(folder);
    EXPECT_TRUE(ModelStore::qwen3IsComplete(folder, *runtime));
    for (const char* name : {"vocab.json", "merges.txt", "tokenizer_config.json", "model.safetensors"}) {
        SCOPED_TRACE(name);
        // Restoring the full set first means that just the file removed below is missing, not the
        // ones from earlier rounds.
        writeModelFiles(folder);
        std::filesystem::remove(folder / name);
        EXPECT_FALSE(ModelStore::qwen3IsComplete(folder, *runtime));
    }
    // The last round removed the weights; they go back so that the bad config.json alone explains
    // the result.
    writeModelFiles(folder);
    testing::writeText(folder / "config.json", "not json");
    EXPECT_FALSE(ModelStore::qwen3IsComplete(folder, *runtime));
}

TEST_F(Qwen3EngineTest, PlainDecodeTrimsAndUsesTheNormalisedLength) {
    auto engine = loadedEngine();
    runtime->queueDecode("  안녕하세요 여러분 \n");
    // 32000 samples at 16 kHz are 2.0 s, which asks for 80 tokens and gets the floor of 96.
    EXPECT_EQ(std::get<std::string>(transcribe(*engine, steadyNoise(32000))), "안녕하세요 여러분");
    const auto calls = decodesAfterLoad();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].sampleRate, 16000);
    EXPECT_EQ(calls[0].options, Qwen3Engine::decodingOptions(2.0, "ko", std::nullopt));
}

TEST_F(Qwen3EngineTest, ForcedDecodeKeepsOneBlankBeforeANewWord) {
    struct Case { const char* name; const char* prefix; const char* raw; const char* expected; bool forced; };
    // The leading blank tells a new word from the rest of a cut one: "hello" plus " world" starts
    // a word, "hello wor" plus "ld." finishes one. So leading white space shrinks to one blank
    // instead of being trimmed, trailing white space goes, and a continuation of white space alone
    // leaves nothing. A blank prefix forces nothing, so that row is trimmed at both ends like a
    // plain decode.
    const Case cases[] = {
        {"blank then a word", "오늘 회의는", " 세 시에", " 세 시에", true},
        {"several blanks and a line break collapse to one blank", "hello", "\n  world", " world", true},
        {"a word with trailing blanks comes back alone", "hello wor", "ld.   ", "ld.", true},
        {"a continuation of blanks only is empty", "hello", "   ", "", true},
        {"a prefix of blanks is a plain decode", "   ", "  plain text ", "plain text", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto engine = loadedEngine();
        // Taken after loading, because the shared runtime has already recorded this engine's
        // warm-up and the earlier rows.
        const auto before = runtime->decodeCalls().size();
        runtime->queueDecode(c.raw);
        EXPECT_EQ(std::get<std::string>(transcribeForced(*engine, steadyNoise(), c.prefix)), c.expected);
        const auto calls = runtime->decodeCalls();
        ASSERT_EQ(calls.size(), before + 1);
        if (c.forced) {
            // The runtime gets the trimmed prefix, so the blank between prefix and continuation
            // has to come from the decoded text.
            EXPECT_EQ(calls.back().options.forcedPrefix, platform::Text::trim(c.prefix));
        } else {
            EXPECT_EQ(calls.back().options.forcedPrefix, std::nullopt);
        }
    }
}

TEST_F(Qwen3EngineTest, TheHintIsGivenOnlyToClearSpeech) {
    // Both decodes use one engine and one hint, so the difference can come just from the audio.
    auto engine = loadedEngine(std::string("Velmora, Qor"));
    (void)transcribe(*engine, clearSpeech());
    (void)transcribe(*engine, steadyNoise());
    const auto calls = decodesAfterLoad();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].options.context, std::optional<std::string>("Velmora, Qor"));
    EXPECT_EQ(calls[1].options.context, std::nullopt);
}

TEST_F(Qwen3EngineTest, AnEngineWithoutHintSupportNeverSendsOne) {
    auto engine = loadedEngine(std::string("Velmora, Qor"), /*supportsHint=*/false);
    engine->setVocabPrompt(std::string("Another word"));
    (void)transcribe(*engine, clearSpeech());
    const auto calls = decodesAfterLoad();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].options.context, std::nullopt);
}

TEST_F(Qwen3EngineTest, SetVocabPromptTrimsAndClears) {
    struct Case { const char* name; std::optional<std::string> prompt; std::optional<std::string> expected; };
    const Case cases[] = {
        {"trimmed", std::string("  Qor, Velmora \n"), std::string("Qor, Velmora")},
        {"blank clears", std::string(" \n "), std::nullopt},
        {"absent clears", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting with a hint makes the nullopt rows prove that it was cleared, not that there
        // never was one.
        auto engine = loadedEngine(std::string("old words"));
        engine->setVocabPrompt(c.prompt);
        (void)transcribe(*engine, clearSpeech());
        EXPECT_EQ(runtime->decodeCalls().back().options.context, c.expected);
    }
}

TEST_F(Qwen3EngineTest, ARecitalOfTheHintComesBackEmpty) {
    const std::string hint = "Velmora Qor, dictation engine, keep warm";
    auto engine = loadedEngine(hint);
    runtime->queueDecode(hint);
    LogCapture log;
    EXPECT_EQ(std::get<std::string>(transcribe(*engine, clearSpeech())), "");
    // size() counts bytes; that equals the number of characters because the hint is ASCII.
    EXPECT_TRUE(log.contains("단어장 되읊기 감지(" + std::to_string(hint.size()) +
                             "자) — 오디오의 전사가 아니므로 빈 결과로 처리"));
}

TEST_F(Qwen3EngineTest, SelfAgreementMarksHallucinatedFinalsOfNoisyAudio) {
    const std::string raw = "오늘 회의는 세 시에 시작합니다";
    // Differs from raw in one blank, which bigramDice ignores, so the two score 1.0. The text
    // below shares no letter pair with raw and scores 0.
    const std::string agreeing = "오늘 회의는 세시에 시작합니다";
    const std::string different = "전혀 관계없는 말";
    const std::optional<TranscriptionConfidence> low = TranscriptionConfidence{0.9f, -2.0f, 1};
    struct Case {
        const char* name;
        std::vector<float> audio;
        std::vector<std::optional<std::string>> samples;  // nullopt: the sampled decode fails
        std::optional<TranscriptionConfidence> expected;
        std::size_t sampledDecodes;
    };
    // Sampling goes on until the second miss or the sixth sample. In the late row, samples 1 and 5
    // miss, so it stops at 5 and marks the final; with one miss the run goes through all six and
    // no mark is set. A sample that fails or is blank counts as a miss.
    const Case cases[] = {
        {"two misses mark the final low", steadyNoise(), {different, different}, low, 2},
        {"a failed and a blank sample are misses", steadyNoise(), {std::nullopt, std::string("   ")}, low, 2},
        {"the second miss may come late", steadyNoise(), {different, agreeing, agreeing, agreeing, different}, low, 5},
        {"one miss among six samples is fine", steadyNoise(),
         {different, agreeing, agreeing, agreeing, agreeing, agreeing}, std::nullopt, 6},
        {"agreeing samples stop after six", steadyNoise(),
         {agreeing, agreeing, agreeing, agreeing, agreeing, agreeing}, std::nullopt, 6},
        {"clear speech is not sampled", clearSpeech(), {}, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto engine = loadedEngine();
        runtime->queueDecode(raw);
        for (const auto& sample : c.samples) {
            if (sample) {
                runtime->queueDecode(*sample);
            } else {
                runtime->queueDecodeFailure("decoder stalled");
            }
        }
        const auto before = runtime->decodeCalls().size();
        LogCapture log;
        const auto result = transcribeDetailed(*engine, c.audio);
        ASSERT_TRUE(std::holds_alternative<DetailedTranscript>(result));
        EXPECT_EQ(std::get<DetailedTranscript>(result).text, raw);
        EXPECT_EQ(std::get<DetailedTranscript>(result).confidence, c.expected);
        const auto calls = runtime->decodeCalls();
        // One call for the final, then the samples; a count that is too high would mean sampling
        // went on after the verdict.
        ASSERT_EQ(calls.size(), before + 1 + c.sampledDecodes);
        // A temperature above 0 lets the samples vary; at the final's 0.0 they would tend to
        // repeat it and show nothing.
        for (std::size_t i = before + 1; i < calls.size(); ++i) EXPECT_FLOAT_EQ(calls[i].options.temperature, 0.4f);
        if (c.expected) {
            EXPECT_TRUE(log.contains("자기일치도 미달 1표: sim="));
            // The second miss is an unrelated text or a blank sample in these rows; both score
            // 0.00, below the 0.30 limit.
            EXPECT_TRUE(log.contains("자기일치도 미달 2표: sim=0.00<0.30, 온도=0.4, "));
            EXPECT_TRUE(log.contains(std::to_string(c.sampledDecodes) + "/6회차 (자기일치 게이트)"));
        }
    }
}

// Noisy audio alone does not start sampling: 7 visible characters are too few, while the 13 of the
// self-agreement test's sentence are enough.
TEST_F(Qwen3EngineTest, ShortFinalsAreNeverSampled) {
    auto engine = loadedEngine();
    runtime->queueDecode("안녕 하세요 반갑");  // 7 visible characters
    const auto before = runtime->decodeCalls().size();
    const auto result = transcribeDetailed(*engine, steadyNoise());
    EXPECT_EQ(std::get<DetailedTranscript>(result), (DetailedTranscript{"안녕 하세요 반갑", std::nullopt}));
    EXPECT_EQ(runtime->decodeCalls().size(), before + 1);
}

TEST_F(Qwen3EngineTest, KeepWarmFollowsTheGateUnlessForced) {
    auto engine = loadedEngine();  // the load's warm-up counts as the last warm-up and decode
    const double loadedAt = platform.clock().uptime();
    LogCapture log;
    // Asks about 30 s after the load without moving the clock: too soon for the gate, so no decode
    // is made.
    EXPECT_FALSE(warmup(*engine, loadedAt + 30, false));
    EXPECT_EQ(runtime->decodeCalls().size(), 1u);

    EXPECT_TRUE(warmup(*engine, loadedAt + 30, true));
    auto calls = runtime->decodeCalls();
    ASSERT_EQ(calls.size(), 2u);
    // A keep-warm decode is shorter than the one at load: 4800 samples are 0.3 s.
    EXPECT_EQ(calls.back().samples, std::vector<float>(4800, 0.0f));
    EXPECT_EQ(calls.back().options, Qwen3Engine::decodingOptions(0.3, "ko", std::nullopt));

    // The clock is now 100 s past the load, and the log below reports 100 s idle, not the 70 s
    // since the time passed to the forced call.
    advance(100);
    EXPECT_TRUE(warmup(*engine, platform.clock().uptime(), false));
    EXPECT_EQ(runtime->decodeCalls().size(), 3u);
    EXPECT_TRUE(log.contains("엔진 keep-warm(강제(직전 워밍 30s 전)) 완료 0.00s"));
    EXPECT_TRUE(log.contains("엔진 keep-warm(유휴 100s) 완료 0.00s"));
}

TEST_F(Qwen3EngineTest, OnlyASuccessfulDecodeKeepsTheEngineHot) {
    struct Case { const char* name; bool decodeFails; bool warmsUp; };
    const Case cases[] = {
        {"a decode that succeeded keeps the engine hot", false, false},
        {"a failed decode does not count as use", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto engine = loadedEngine();
        // A warm-up would be due by now, so the result below depends on the decode alone.
        advance(100);  // past the load's warm-up
        if (c.decodeFails) {
            runtime->queueDecodeFailure("decoder stalled");
        } else {
            runtime->queueDecode("안녕하세요");
        }
        (void)transcribe(*engine, steadyNoise());
        // A success resets the idle time, so there is nothing to warm; after a failure the 100 s
        // still count.
        EXPECT_EQ(warmup(*engine, platform.clock().uptime(), false), c.warmsUp);
    }
}

}  // namespace
}  // namespace qor
