/*
 * Checks that EngineFactory::make turns an engine type and the user's Settings into the right
 * concrete engine, and that the vocabulary reaches it or is reported as skipped. The fixture
 * installs scripted Qwen3 and Whisper runtimes in the global AsrRuntimes registry, so engines
 * built here run against them. Most tests stop after construction and inspect the engine through a
 * dynamic cast. One goes on to load and transcribe on the main queue, with pump() running the
 * queued work.
 */
#include "dictation/engines/engine_factory.h"

#include "dictation/engines/cloud_openai_engine.h"
#include "dictation/engines/qwen3_engine.h"
#include "dictation/engines/whisper_engine.h"
#include "engine_test_support.h"
#include "platform/asr_runtime/asr_runtimes.h"
#include "platform/asr_runtime/scripted_qwen3_runtime.h"
#include "platform/asr_runtime/scripted_whisper_runtime.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <memory>

namespace qor {
namespace {

using testing::LogCapture;

class EngineFactoryTest : public testing::PlatformTest {
protected:
    // Both members are initialised before this body runs, so real runtimes are installed. The
    // registry outlives the fixture, which is why the destructor puts null back.
    EngineFactoryTest() { platform::AsrRuntimes::install(qwen3, whisper); }
    ~EngineFactoryTest() override { platform::AsrRuntimes::install(nullptr, nullptr); }

    std::shared_ptr<platform::ScriptedQwen3Runtime> qwen3 = std::make_shared<platform::ScriptedQwen3Runtime>(home() / "hub");
    std::shared_ptr<platform::ScriptedWhisperRuntime> whisper =
        std::make_shared<platform::ScriptedWhisperRuntime>(home() / "hub");
};

TEST_F(EngineFactoryTest, GivesTheHintOnlyToEnginesThatTakeAContext) {
    Settings settings;
    // The blanks around the second word don't disqualify it: both words count, hence the 2 in each
    // expected line.
    settings.vocabulary = {"Velmora", " Qor "};
    struct Case { EngineType type; const char* line; };
    const Case cases[] = {
        {EngineType::qwen3, "단어장 힌트: Qwen3-ASR 1.7B (정확)에 적용(2개)"},
        {EngineType::velmoraV1, "단어장 힌트: 벨모라 V2.1 (한국어 정확)은(는) 컨텍스트 미지원 — 주입 생략(2개)"},
        {EngineType::velmoraFast, "단어장 힌트: 벨모라 Fast (한국어 고속)은(는) 컨텍스트 미지원 — 주입 생략(2개)"},
        {EngineType::whisper, "단어장 힌트: Whisper turbo에 적용(2개)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.type)));
        LogCapture log;
        auto engine = EngineFactory::make(c.type, settings);
        EXPECT_TRUE(log.contains(c.line)) << log.text();
        EXPECT_EQ(log.count("단어장 힌트"), 1u);
        // The cast result picks the checks. qwen3ModelId() has no value for whisper, so it is
        // dereferenced only in this branch.
        if (auto qwen = std::dynamic_pointer_cast<Qwen3Engine>(engine)) {
            EXPECT_EQ(qwen->modelId(), *qwen3ModelId(c.type));
            EXPECT_EQ(qwen->supportsVocabHint(), takesVocabContext(c.type));
            EXPECT_EQ(qwen->displayName(), displayName(c.type));
        } else {
            EXPECT_NE(std::dynamic_pointer_cast<WhisperEngine>(engine), nullptr);
        }
    }
}

TEST_F(EngineFactoryTest, AnEmptyWordListLogsNothing) {
    Settings settings;
    // Nothing is left of either entry once blanks are trimmed. velmoraV1 logs a skip line for a
    // list with words, so the silence here comes from the list and not from the engine.
    settings.vocabulary = {"  ", ""};
    LogCapture log;
    auto engine = EngineFactory::make(EngineType::velmoraV1, settings);
    EXPECT_FALSE(log.contains("단어장 힌트"));
    EXPECT_NE(std::dynamic_pointer_cast<Qwen3Engine>(engine), nullptr);
}

TEST_F(EngineFactoryTest, TheQwenEngineDecodesWithTheBuiltPrompt) {
    Settings settings;
    settings.vocabulary = {"Velmora", "Qor"};
    // The model files must be in the folder the runtime names for this model id before load() is
    // called.
    const auto folder = *qwen3->modelFolder(std::string(*qwen3ModelId(EngineType::qwen3)));
    testing::writeText(folder / "config.json", "{}");
    testing::writeText(folder / "model.safetensors", "w");
    for (const char* name : {"vocab.json", "merges.txt", "tokenizer_config.json"}) testing::writeText(folder / name, "{}");
    auto engine = EngineFactory::make(EngineType::qwen3, settings);
    engine->load(testing::mainQueue(), nullptr);
    engine->transcribe(testing::clearSpeech(), testing::mainQueue(), nullptr);
    pump();
    // One load and one transcription together make two decodes. The checks read the last one, and
    // the ASSERT keeps back() from being called on an empty list.
    ASSERT_EQ(qwen3->decodeCalls().size(), 2u);
    EXPECT_EQ(qwen3->decodeCalls().back().options.context, std::optional<std::string>("Velmora, Qor"));
    EXPECT_EQ(qwen3->decodeCalls().back().options.language, "ko");
}

TEST_F(EngineFactoryTest, WhisperGetsTheSavedModelAndRepositoryUnchanged) {
    Settings settings;
    settings.whisperModel = "medium";
    // Hindi has a recommended repository in LanguageModels, so a factory that filled in
    // recommendations would show up here: with none saved, modelRepo() must stay empty.
    settings.language = "hi";
    auto engine = std::dynamic_pointer_cast<WhisperEngine>(EngineFactory::make(EngineType::whisper, settings));
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->modelName(), "medium");
    EXPECT_EQ(engine->modelRepo(), std::nullopt);
    settings.whisperModelRepo = "Velmora/whisper-hi";
    engine = std::dynamic_pointer_cast<WhisperEngine>(EngineFactory::make(EngineType::whisper, settings));
    EXPECT_EQ(engine->modelRepo(), std::optional<std::string>("Velmora/whisper-hi"));
}

TEST_F(EngineFactoryTest, TheCloudCaseIsTheCloudEngine) {
    Settings settings;
    // The outer blanks and the closing slash must both go. Looking for the slash before trimming
    // would miss it behind the last blank.
    settings.cloudBaseURL = "  https://api.example.com/v1/ ";
    auto engine = std::dynamic_pointer_cast<CloudOpenAIEngine>(EngineFactory::make(EngineType::cloud, settings));
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->baseURL(), "https://api.example.com/v1");
}

}  // namespace
}  // namespace qor
