/*
 * Runs discovery over a throwaway model hub and over small local HTTP servers, and checks what it
 * reports. The pure rules are tested first as tables: which files and config values make a model,
 * and which path, status and body make a speech server. The scans then apply those rules to
 * folders and sockets, and a last test joins both halves and checks the log line they leave. The
 * hub tests share one fixture path and build their own folders under it, while the server tests
 * read the ports only once the servers have started, because the ports are not fixed beforehand.
 */
#include "tts/tts_discovery.h"

#include "../dictation/local_http_server.h"
#include "platform/files/file_system.h"
#include "support/log_capture.h"
#include "tts_test_support.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace qor {
namespace {

using testing::TTSFixtures::hubSnapshot;
using testing::TTSFixtures::touch;
using testing::TTSFixtures::writeQwen3Repo;
using testing::TTSFixtures::writeSupertonic;
using Probe = TTSDiscovery::Probe;

// These three values together are what the classifier accepts as a Qwen3 model; the classification
// table below changes them one at a time and gets no model. The text must also end in its closing
// brace, because the padding helper in the size test cuts off the last character and puts a brace
// back.
constexpr const char* kQwen3Config =
    R"({"model_type": "qwen3_tts", "tts_model_type": "custom_voice", "tts_model_size": "0b6"})";

class TTSDiscoveryTest : public testing::PlatformTest {
protected:
    // Only a path: nothing exists here until a test writes below it, so a test that needs an empty
    // hub simply creates nothing.
    std::filesystem::path hub = home() / "hub";
};

TEST_F(TTSDiscoveryTest, HubCacheFolderFollowsTheEnvironment) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> env;
        std::filesystem::path expected;
    };
    // Built from the platform's own home directory, so the expectation holds on whatever machine
    // or test home the code runs under.
    const auto homeHub = platform::FileSystem::homeDirectory() / ".cache" / "huggingface" / "hub";
    // An empty variable counts as unset and falls through to the next choice. HF_HUB_CACHE is
    // taken as the hub folder itself, while HF_HOME is its parent: "/data/hf" gives
    // "/data/hf/hub".
    const Case cases[] = {
        {"HF_HUB_CACHE wins", {{"HF_HUB_CACHE", "/data/hub"}, {"HF_HOME", "/data/hf"}}, "/data/hub"},
        {"empty HF_HUB_CACHE falls to HF_HOME", {{"HF_HUB_CACHE", ""}, {"HF_HOME", "/data/hf"}}, "/data/hf/hub"},
        {"both empty", {{"HF_HUB_CACHE", ""}, {"HF_HOME", ""}}, homeHub},
        {"both unset", {}, homeHub},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TTSDiscovery::hubCacheDir(c.env), c.expected);
    }
}

TEST_F(TTSDiscoveryTest, SkipsEntriesThatAreNotModelRepositories) {
    std::filesystem::create_directories(hub / "datasets--x--y" / "snapshots" / "a");
    std::filesystem::create_directories(hub / ".locks");
    // The model here is complete, so the folder name is the only reason to skip it: after the
    // "models--" prefix there is one part, not an owner and a name.
    writeSupertonic(hubSnapshot(hub, "models--single"));
    // The name is well formed this time, but there is no snapshots folder to look into.
    std::filesystem::create_directories(hub / "models--org--nosnapshots");
    EXPECT_TRUE(TTSDiscovery::scanHub(hub).empty());
    // A hub that does not exist gives an empty list, the same as a hub without models; the caller
    // need not check for the folder first.
    EXPECT_TRUE(TTSDiscovery::scanHub(home() / "missing").empty());
}

TEST_F(TTSDiscoveryTest, FindsModelsInTheLastSnapshotByName) {
    writeSupertonic(hubSnapshot(hub, "models--org--super", "f0aaaa"));
    // This snapshot holds no model files. Picking by time would choose it and lose org/super,
    // whereas picking the last name chooses f0aaaa, since "f" sorts after "a".
    hubSnapshot(hub, "models--org--super", "a1bbbb");  // newer on disk, but sorts first
    writeQwen3Repo(hubSnapshot(hub, "models--org--qwen3"), kQwen3Config);
    // The tokenizer repository has weights too, but its empty config does not name a model type.
    // It therefore serves as the companion of org/qwen3 and is not listed itself, which is why
    // four repositories give three models.
    writeQwen3Repo(hubSnapshot(hub, "models--Qwen--Qwen3-TTS-Tokenizer-12Hz"), "{}");
    // Each double dash after the prefix becomes a slash, so this folder is reported as
    // "org/deep/nested".
    writeSupertonic(hubSnapshot(hub, "models--org--deep--nested"));

    const auto models = TTSDiscovery::scanHub(hub);
    ASSERT_EQ(models.size(), 3u);
    const auto tokenizer = hub / "models--Qwen--Qwen3-TTS-Tokenizer-12Hz" / "snapshots" / "f0e1d2";
    // The order is alphabetical by repository name, not the order of creation: deep was written
    // last and comes first. A Supertonic model carries no tokenizer path.
    EXPECT_EQ(models[0], (TTSFoundModel{TTSEngineKind::supertonic, "org/deep/nested",
                                        hub / "models--org--deep--nested" / "snapshots" / "f0e1d2", std::nullopt}));
    // The tokenizer path comes from a different repository than the model, and points to its
    // snapshot folder, not to the repository root.
    EXPECT_EQ(models[1], (TTSFoundModel{TTSEngineKind::qwen3tts, "org/qwen3",
                                        hub / "models--org--qwen3" / "snapshots" / "f0e1d2", tokenizer}));
    EXPECT_EQ(models[2], (TTSFoundModel{TTSEngineKind::supertonic, "org/super",
                                        hub / "models--org--super" / "snapshots" / "f0aaaa", std::nullopt}));
}

TEST_F(TTSDiscoveryTest, Qwen3NeedsItsTokenizer) {
    // The model alone is complete and correctly configured, so the empty result can only come from
    // the absent tokenizer.
    writeQwen3Repo(hubSnapshot(hub, "models--org--qwen3"), kQwen3Config);
    EXPECT_TRUE(TTSDiscovery::scanHub(hub).empty());
    // The hub is wiped so that the second half sees the tokenizer alone; otherwise the pair would
    // be complete and a model would be found.
    std::filesystem::remove_all(hub);
    writeQwen3Repo(hubSnapshot(hub, "models--Qwen--Qwen3-TTS-Tokenizer-12Hz"), "{}");
    EXPECT_TRUE(TTSDiscovery::scanHub(hub).empty());
}

TEST_F(TTSDiscoveryTest, ConfigOfTwoMillionBytesIsNotRead) {
    writeQwen3Repo(hubSnapshot(hub, "models--Qwen--Qwen3-TTS-Tokenizer-12Hz"), "{}");
    const auto snapshot = hubSnapshot(hub, "models--org--qwen3");
    // The weights stay in place for the whole test, and only config.json is rewritten between
    // scans. Each change in the result is then due to the config.
    touch(snapshot / "model.safetensors");
    const std::string base = kQwen3Config;
    const auto padded = [&base](std::size_t size) {
        // The same object, padded with blanks before its closing brace to `size` bytes.
        return base.substr(0, base.size() - 1) + std::string(size - base.size(), ' ') + "}";
    };
    // One byte under the limit is still read. This also proves that the padding does no harm, so
    // the failure at 2,000,000 bytes is due to size and not to content.
    touch(snapshot / "config.json", padded(1'999'999));
    EXPECT_EQ(TTSDiscovery::scanHub(hub).size(), 1u);
    touch(snapshot / "config.json", padded(2'000'000));
    EXPECT_TRUE(TTSDiscovery::scanHub(hub).empty());
    // Valid JSON that is not an object must be turned down without an exception, and so must the
    // broken text after it.
    touch(snapshot / "config.json", "[1, 2]");
    EXPECT_TRUE(TTSDiscovery::scanHub(hub).empty());
    touch(snapshot / "config.json", "{ not json");
    EXPECT_TRUE(TTSDiscovery::scanHub(hub).empty());
}

TEST_F(TTSDiscoveryTest, ClassifiesSnapshotsByFilesAndConfig) {
    const std::set<std::string> supertonicFiles{"tts.json", "unicode_indexer.json", "voice_styles",
                                                "DurationPredictor.mlpackage", "TextEncoder.mlpackage",
                                                "VectorEstimator.mlpackage", "Vocoder.mlpackage"};
    // One required entry is removed from an otherwise complete set, which shows that a partial
    // Supertonic folder does not count.
    std::set<std::string> noStyles = supertonicFiles;
    noStyles.erase("voice_styles");
    // The model type has a default so that a case can vary one field and leave the others at
    // accepted values.
    const auto config = [](const char* type, const char* size, const char* model = "qwen3_tts") {
        return nlohmann::json{{"model_type", model}, {"tts_model_type", type}, {"tts_model_size", size}};
    };
    struct Case {
        const char* name;
        std::set<std::string> files;
        // No value here means that no config could be read, which reaches the classifier as a null
        // pointer.
        std::optional<nlohmann::json> config;
        std::optional<TTSEngineKind> expected;
    };
    // An index of sharded weights counts as weights just like a single file. The last case stores
    // the size as the number 6: a field of the wrong JSON type must give no model instead of
    // throwing.
    const Case cases[] = {
        {"Supertonic", supertonicFiles, std::nullopt, TTSEngineKind::supertonic},
        {"Supertonic without voice styles", noStyles, std::nullopt, std::nullopt},
        {"Qwen3-TTS 0.6B custom voice", {"model.safetensors", "config.json"}, config("custom_voice", "0b6"),
         TTSEngineKind::qwen3tts},
        {"sharded weights", {"model.safetensors.index.json", "config.json"}, config("custom_voice", "0b6"),
         TTSEngineKind::qwen3tts},
        {"a larger model", {"model.safetensors"}, config("custom_voice", "1b7"), std::nullopt},
        {"another model type", {"model.safetensors"}, config("voice_design", "0b6"), std::nullopt},
        {"not Qwen3-TTS", {"model.safetensors"}, config("custom_voice", "0b6", "llama"), std::nullopt},
        {"no weights", {"config.json"}, config("custom_voice", "0b6"), std::nullopt},
        {"no config", {"model.safetensors"}, std::nullopt, std::nullopt},
        {"size not a string", {"model.safetensors"},
         nlohmann::json{{"model_type", "qwen3_tts"}, {"tts_model_type", "custom_voice"}, {"tts_model_size", 6}},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pointer refers to the JSON held by the case itself, which outlives the call.
        EXPECT_EQ(TTSDiscovery::classifyRepo("any/repo", c.files, c.config ? &*c.config : nullptr), c.expected);
    }
}

TEST(TTSDiscoveryServerTest, ClassifiesAnswers) {
    struct Case {
        const char* name;
        const char* path;
        int status;
        const char* body;
        Probe expected;
    };
    // The path decides which shape of body is looked for, so a version object under "/health"
    // means nothing. The status is checked as well: the same version body counts with 200 and not
    // with 404. In a model list one element that is not an object voids the whole list, even when
    // "tts-1" stands before it.
    const Case cases[] = {
        {"Ollama version", "/api/version", 200, R"({"version": "0.5.1"})", Probe::version},
        {"version not a string", "/api/version", 200, R"({"version": 5})", Probe::none},
        {"version answer not JSON", "/api/version", 200, "ok", Probe::none},
        {"error status", "/api/version", 404, R"({"version": "0.5.1"})", Probe::none},
        {"voices object", "/v1/audio/voices", 200, R"({"voices": ["af_bella"]})", Probe::voices},
        {"empty voices object", "/v1/audio/voices", 200, R"({"voices": []})", Probe::none},
        {"voices array", "/v1/audio/voices", 200, R"(["af_bella", "am_adam"])", Probe::voices},
        {"empty array", "/v1/audio/voices", 200, "[]", Probe::none},
        {"voices not an array", "/v1/audio/voices", 200, R"({"voices": "af"})", Probe::none},
        {"tts model", "/v1/models", 200, R"({"data": [{"id": "llama3"}, {"id": "tts-1"}]})", Probe::ttsModels},
        {"keyword in any case", "/v1/models", 200, R"({"data": [{"id": "hexgrad/Kokoro-82M"}]})", Probe::ttsModels},
        {"chat models only", "/v1/models", 200, R"({"data": [{"id": "llama3"}, {"id": "qwen2.5"}]})", Probe::none},
        {"id not a string", "/v1/models", 200, R"({"data": [{"id": 7}]})", Probe::none},
        {"a non-object element spoils the list", "/v1/models", 200, R"({"data": [{"id": "tts-1"}, "x"]})", Probe::none},
        {"data not an array", "/v1/models", 200, R"({"data": {"id": "tts-1"}})", Probe::none},
        {"server error", "/v1/models", 500, R"({"data": [{"id": "tts-1"}]})", Probe::none},
        {"unknown path", "/health", 200, R"({"version": "1"})", Probe::none},
        {"garbage bytes", "/v1/models", 200, "\x01\x02\xff", Probe::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TTSDiscovery::classifyServer(c.path, c.status, c.body), c.expected);
    }
}

TEST(TTSDiscoveryServerTest, KeywordsAndKnownPorts) {
    // The samples mix upper and lower case and place the keyword at different positions, as in
    // "my-voice".
    for (const char* id : {"tts-1", "Kokoro", "speech-01", "my-voice", "Chatterbox", "phonon", "supertonic-3", "orpheus"}) {
        EXPECT_TRUE(TTSDiscovery::looksLikeTTS(id)) << id;
    }
    // Whisper recognises speech and does not produce it, so its name must not match.
    EXPECT_FALSE(TTSDiscovery::looksLikeTTS("whisper-large"));
    ASSERT_EQ(TTSDiscovery::knownPorts().size(), 6u);
    EXPECT_EQ(TTSDiscovery::knownPorts().front().port, 11434);
    EXPECT_EQ(TTSDiscovery::knownPorts().back().name, "Chatterbox");
}

// The status is left alone, which httplib sends as 200.
void answer(httplib::Response& res, const std::string& body) { res.set_content(body, "application/json"); }

TEST(TTSDiscoveryServerTest, ProbesServersAndSortsThemByPort) {
    testing::LocalHttpServer ollama, kokoro, chatty, chatOnly, garbage;
    ollama.get("/api/version", [](const auto&, auto& res) { answer(res, R"({"version": "0.5.1"})"); });
    // The version answer alone would not list this server; it is the model id, matched regardless
    // of case, that does.
    ollama.get("/v1/models", [](const auto&, auto& res) { answer(res, R"({"data": [{"id": "KOKORO-v1"}]})"); });
    // An empty voice list is not enough, so the scan has to go on to the model list, where "tts-1"
    // settles it.
    kokoro.get("/v1/audio/voices", [](const auto&, auto& res) { answer(res, R"({"voices": []})"); });
    kokoro.get("/v1/models", [](const auto&, auto& res) { answer(res, R"({"data": [{"id": "tts-1"}]})"); });
    chatty.get("/v1/audio/voices", [](const auto&, auto& res) { answer(res, R"(["a", "b"])"); });
    chatOnly.get("/api/version", [](const auto&, auto& res) { answer(res, R"({"version": "0.5.1"})"); });
    chatOnly.get("/v1/models", [](const auto&, auto& res) { answer(res, R"({"data": [{"id": "llama3"}]})"); });
    // Bytes that are not valid UTF-8 or JSON must not stop the scan of the other servers.
    garbage.get("/v1/audio/voices", [](const auto&, auto& res) { res.set_content(std::string(4096, '\xff'), "text/plain"); });
    garbage.get("/v1/models", [](const auto&, auto& res) { res.status = 500; });
    for (auto* server : {&ollama, &kokoro, &chatty, &chatOnly, &garbage}) server->start();

    const std::vector<TTSDiscovery::KnownPort> ports{
        {ollama.boundPort(), "Ollama"},       {kokoro.boundPort(), "Kokoro-FastAPI"},
        {chatty.boundPort(), "Chatterbox"},   {chatOnly.boundPort(), "Ollama"},
        {garbage.boundPort(), "LocalAI"},
    };
    // The bound is far above what local answers need, so a slow machine does not turn into a
    // missing server.
    const auto servers = TTSDiscovery::scanServers(60.0, ports);
    // The last field is true only for the server that listed voices; the other two were recognised
    // by their model ids. chatOnly and garbage are absent.
    std::vector<TTSFoundServer> expected{{"Ollama", ollama.boundPort(), false},
                                         {"Kokoro-FastAPI", kokoro.boundPort(), false},
                                         {"Chatterbox", chatty.boundPort(), true}};
    // The ports differ from run to run, so the expected order has to be computed as well.
    std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.port < b.port; });
    EXPECT_EQ(servers, expected);

    // A server that lists voices is never asked for its models; Ollama answering chat models
    // only was asked for both.
    for (const auto& request : chatty.requests()) EXPECT_NE(request.path, "/v1/models");
    EXPECT_EQ(chatOnly.requests().size(), 2u);
}

TEST(TTSDiscoveryServerTest, SilentServerIsBoundedByTheTimeOut) {
    testing::LocalHttpServer silent;
    silent.get("/v1/audio/voices", silent.neverAnswers());
    silent.start();
    // The second entry, port 1, has no server started by this test, so the scan meets a port
    // without an answer next to one that hangs.
    const std::vector<TTSDiscovery::KnownPort> ports{{silent.boundPort(), "mlx-audio"}, {1, "LocalAI"}};
    EXPECT_TRUE(TTSDiscovery::scanServers(0.1, ports).empty());
    // The handler is let go only after the scan has returned, so the empty result cannot come from
    // a late answer.
    silent.release();
}

TEST_F(TTSDiscoveryTest, ScanLogsOneLineWithModelsAndServers) {
    writeSupertonic(hubSnapshot(hub, "models--org--super"));
    testing::LocalHttpServer first, second;
    for (auto* server : {&first, &second}) {
        server->get("/v1/audio/voices", [](const auto&, auto& res) { answer(res, R"(["x"])"); });
        server->start();
    }
    testing::LogCapture log;
    TTSDiscovery::ScanOptions options;
    options.timeoutSec = 60.0;  // every server answers: the bound only ends a failing scan
    options.environment = {{"HF_HUB_CACHE", hub.string()}};
    // The entries are handed over second server first; the result must be ordered by port number,
    // whichever server got the lower one.
    options.ports = {{second.boundPort(), "Chatterbox"}, {first.boundPort(), "Chatterbox"}};
    const TTSDiscoveryResult result = TTSDiscovery::scan(options);
    ASSERT_EQ(result.models.size(), 1u);
    ASSERT_EQ(result.servers.size(), 2u);
    const int low = std::min(first.boundPort(), second.boundPort());
    const int high = std::max(first.boundPort(), second.boundPort());
    EXPECT_EQ(result.servers[0].port, low);
    EXPECT_TRUE(log.containsLine(fmt::format(
        "음성 자동 발견: 모델 1개(supertonic) · 서버 2개(Chatterbox (127.0.0.1:{}), Chatterbox (127.0.0.1:{}))", low, high)));

    // A fresh capture, so the line checked below can only come from the second scan.
    const testing::LogCapture empty;
    options.environment = {{"HF_HUB_CACHE", (home() / "nothing").string()}};
    options.ports = {};
    // Finding nothing is an ordinary result equal to a default one, and it is still logged, with
    // zero counts and empty brackets.
    EXPECT_EQ(TTSDiscovery::scan(options), TTSDiscoveryResult{});
    EXPECT_TRUE(empty.containsLine("음성 자동 발견: 모델 0개() · 서버 0개()"));
}

}  // namespace
}  // namespace qor
