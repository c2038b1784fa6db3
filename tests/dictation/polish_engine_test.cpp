/*
 * Covers the rewriting of dictated text by a chat-style language model, from preset names, prompts
 * and request bodies up to the engine calling a local HTTP server. The rule behind the engine
 * tests is that the user's text survives: a skipped or failed call hands back the input unchanged.
 * The fixture swaps in an in-memory secret store, so a test sets the keys it needs before the
 * engine runs. A server gets its handler, is started, and only then is asked for its address.
 */
#include "dictation/engines/polish_engine.h"

#include "dictation/cloud_key_store.h"
#include "dictation/engines/polish_http.h"
#include "dictation/engines/polish_prompt.h"
#include "dictation/polish_key_store.h"
#include "engine_test_support.h"
#include "local_http_server.h"
#include "settings/memory_secret_store.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

namespace qor {
namespace {

using testing::LocalHttpServer;
using testing::LogCapture;

constexpr const char* kChatPath = "/v1/chat/completions";

// nlohmann::json reads a braced list as an object when every element is a pair starting with a
// string, otherwise as an array. The extra brace level after `choices` thus makes an array with
// one object in it.
std::string reply(const std::string& content) {
    return nlohmann::json{{"choices", {{{"message", {{"role", "assistant"}, {"content", content}}}}}}}.dump();
}

TEST(PolishPresetTest, RawValuesRoundTrip) {
    const char* raws[] = {"grammar", "format", "translate", "custom"};
    // Indexes `raws` by the position in kAllPolishPresets, so both lists need the same length and
    // order.
    for (std::size_t i = 0; i < kAllPolishPresets.size(); ++i) {
        SCOPED_TRACE(raws[i]);
        EXPECT_EQ(rawValue(kAllPolishPresets[i]), raws[i]);
        EXPECT_EQ(polishPresetFromRawValue(raws[i]), kAllPolishPresets[i]);
    }
    // Names match by exact case, and an unknown one gives no preset instead of a default.
    EXPECT_EQ(polishPresetFromRawValue("Grammar"), std::nullopt);
    EXPECT_EQ(polishPresetFromRawValue(""), std::nullopt);
}

TEST(PolishPromptTest, GivesEachPresetItsSystemPrompt) {
    EXPECT_EQ(PolishPrompt::system(PolishPreset::grammar, "ignored"),
              "You are a text corrector for dictated speech. Fix only grammar, spelling, and punctuation. Do not "
              "change the meaning, tone, or wording. Keep the original language of the input. Output only the "
              "corrected text, with no explanations, labels, or quotation marks.");
    EXPECT_EQ(PolishPrompt::system(PolishPreset::format, ""),
              "You are a text formatter for dictated speech. Reorganize the text into clean paragraphs and bullet "
              "lists where it improves readability. Do not add, remove, or change any information. Keep the original "
              "language of the input. Output only the formatted text, with no explanations, labels, or quotation marks.");
    EXPECT_EQ(PolishPrompt::system(PolishPreset::translate, ""),
              "You are a translator. Translate the dictated text into natural, fluent English. Output only the "
              "translation, with no explanations, labels, or quotation marks.");
    // The custom preset takes its prompt from the second argument, trimmed at both ends. Blank
    // input becomes an empty prompt, which the engine treats as a reason to skip the call.
    EXPECT_EQ(PolishPrompt::system(PolishPreset::custom, "  Make it formal.\n"), "Make it formal.");
    EXPECT_EQ(PolishPrompt::system(PolishPreset::custom, " \n "), "");
}

TEST(PolishHTTPTest, BuildsTheRequestAndReadsTheReply) {
    const auto body = PolishHTTP::requestBody("gpt-4o-mini", "SYS", "안녕 하세요 ");
    ASSERT_TRUE(body.has_value());
    const auto json = nlohmann::json::parse(*body);
    EXPECT_EQ(json, (nlohmann::json{{"model", "gpt-4o-mini"},
                                    {"temperature", 0},
                                    {"messages",
                                     {{{"role", "system"}, {"content", "SYS"}}, {{"role", "user"}, {"content", "안녕 하세요 "}}}}}));
    // The comparison above would accept 0.0 too, since nlohmann::json treats an integer and a
    // float of the same value as equal; this line fixes the type.
    EXPECT_TRUE(json["temperature"].is_number_integer());
    // These two bytes are not valid UTF-8 and so cannot be put into JSON text; the result is no
    // body at all.
    EXPECT_EQ(PolishHTTP::requestBody("m", "s", std::string("\xff\xfe")), std::nullopt);

    struct Case { const char* name; std::string body; std::optional<std::string> expected; };
    const Case cases[] = {
        {"content is trimmed", reply("  Fixed.\n"), std::string("Fixed.")},
        {"blank content", reply("   "), std::nullopt},
        {"no choices", R"({"id": "x"})", std::nullopt},
        {"empty choices", R"({"choices": []})", std::nullopt},
        {"message is not an object", R"({"choices": [{"message": "hi"}]})", std::nullopt},
        {"content is not a string", R"({"choices": [{"message": {"content": 3}}]})", std::nullopt},
        {"not JSON", "<html>", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PolishHTTP::parseContent(c.body), c.expected);
    }
    // A base address ending in /v1 gets just the rest of the path, one without it gets /v1 as
    // well, so both forms end at the same path.
    EXPECT_EQ(PolishHTTP::chatEndpoint("http://localhost:11434/v1"), "http://localhost:11434/v1/chat/completions");
    EXPECT_EQ(PolishHTTP::chatEndpoint("https://api.example.com"), "https://api.example.com/v1/chat/completions");
}

class PolishEngineTest : public testing::PlatformTest {
protected:
    PolishEngineTest() { CloudKeyStore::setStore(std::make_shared<MemorySecretStore>()); }
    // Drops the memory store, so keys set in one test do not reach the next.
    ~PolishEngineTest() override { CloudKeyStore::setStore(nullptr); }

    LocalHttpServer server;

    void serve(int status, std::string body) {
        // The handler runs after this function has returned, so it captures status and body by
        // copy.
        server.post(kChatPath, [=](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content(body, "application/json");
        });
        server.start();
    }

    PolishEngine engine(double timeout = 5.0) const {
        PolishEngine polish;
        polish.baseURL = server.baseURL() + "/v1";
        polish.model = "gpt-4o-mini";
        polish.timeout = timeout;
        // Both addresses point at the same local server, so the cloud key may be sent to it. A
        // test that needs a different cloud host overwrites this field.
        polish.cloudBaseURL = server.baseURL();
        return polish;
    }
};

TEST_F(PolishEngineTest, ReturnsTheModelsRewrite) {
    ASSERT_TRUE(PolishKeyStore::setKey("sk-polish-1111"));
    ASSERT_TRUE(CloudKeyStore::setKey("sk-cloud-2222"));
    serve(200, reply(" I went to the store. \n"));
    EXPECT_EQ(engine().polish("i goed to the store"), "I went to the store.");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, kChatPath);
    // Both keys are stored and both could be used here; the polish key takes precedence.
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer sk-polish-1111");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    const auto body = nlohmann::json::parse(requests[0].body);
    EXPECT_EQ(body["model"], "gpt-4o-mini");
    // engine() sets no preset, so this also shows that grammar is the default.
    EXPECT_EQ(body["messages"][0]["content"], PolishPrompt::system(PolishPreset::grammar, ""));
    EXPECT_EQ(body["messages"][1]["content"], "i goed to the store");
}

TEST_F(PolishEngineTest, TheCloudKeyGoesOnlyToTheCloudServersHost) {
    ASSERT_TRUE(CloudKeyStore::setKey("sk-cloud-2222"));
    serve(200, reply("Polished."));
    EXPECT_EQ(engine().polish("polish me"), "Polished.");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].header("Authorization"), "Bearer sk-cloud-2222");

    PolishEngine elsewhere = engine();
    // With the cloud server on another host, the cloud key no longer fits the base address, and
    // without a polish key nothing is left to send. The call is skipped, so the request count
    // stays at 1.
    elsewhere.cloudBaseURL = "https://api.openai.com";
    LogCapture log;
    EXPECT_EQ(elsewhere.polish("polish me"), "polish me");
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_TRUE(log.contains("AI 다듬기 스킵"));
    EXPECT_FALSE(log.contains("sk-cloud-2222"));
}

TEST_F(PolishEngineTest, EveryProblemGivesTheTextBack) {
    struct Case {
        const char* name;
        std::optional<int> status;  // nullopt: the server never answers
        std::string body;
        const char* line;
    };
    const Case cases[] = {
        {"too many requests", 429, R"({"error": "rate"})", "AI 다듬기 실패(HTTP 429) → 원문"},
        {"server error", 500, "oops", "AI 다듬기 실패(HTTP 500) → 원문"},
        {"blank content", 200, reply("  "), "AI 다듬기 응답 파싱 실패 → 원문"},
        {"a web page", 200, "<html>login</html>", "AI 다듬기 응답 파싱 실패 → 원문"},
        {"a server that never answers", std::nullopt, "", "AI 다듬기 실패 → 원문: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case keeps the request count checked below from adding up over the
        // loop.
        LocalHttpServer local;
        if (c.status) {
            local.post(kChatPath, [&](const httplib::Request&, httplib::Response& res) {
                res.status = *c.status;
                res.set_content(c.body, "application/json");
            });
        } else {
            local.post(kChatPath, local.neverAnswers());
        }
        local.start();
        ASSERT_TRUE(PolishKeyStore::setKey("sk-polish-1111"));
        // Only the server that never answers is waited out; the others answer at once, and a
        // busy machine's sanitized run needs more than a short bound to hear them.
        PolishEngine polish = engine(c.status ? 60.0 : 0.4);
        polish.baseURL = local.baseURL();
        LogCapture log;
        EXPECT_EQ(polish.polish("keep me"), "keep me");
        EXPECT_TRUE(log.contains(c.line)) << log.text();
        EXPECT_EQ(log.count("AI 다듬기"), 1u) << log.text();
        EXPECT_FALSE(log.contains("타임아웃"));
        // Exactly one request: neither a 429 nor a 500 nor a timeout is tried again.
        EXPECT_EQ(local.requests().size(), 1u);
        local.release();
    }
}

TEST_F(PolishEngineTest, SkipsWithoutARequest) {
    // Started before the table is built, because the rows store the server's address.
    server.start();
    struct Case {
        const char* name;
        const char* text;
        PolishPreset preset;
        const char* custom;
        bool storeKey;
        std::string baseURL;
        const char* line;  // nullptr: nothing is logged
    };
    const Case cases[] = {
        {"blank text", "  \n ", PolishPreset::grammar, "", true, server.baseURL(), nullptr},
        {"empty custom prompt", "text", PolishPreset::custom, "  ", true, server.baseURL(),
         "AI 다듬기 스킵: 프롬프트 비어있음 → 원문"},
        {"no key at all, even for a local server", "text", PolishPreset::grammar, "", false, server.baseURL(),
         "AI 다듬기 스킵: 키 없음 → 원문"},
        {"plain http to a remote host", "text", PolishPreset::grammar, "", true, "http://192.168.1.20/v1",
         "AI 다듬기 스킵: 서버 URL 무효 → 원문"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PolishKeyStore::deleteKey();
        // The cloud key has to go as well: this engine's cloud host matches its base address, so
        // the key would serve as a fallback and the row without a key would send a request.
        CloudKeyStore::deleteKey();
        if (c.storeKey) {
            ASSERT_TRUE(PolishKeyStore::setKey("sk-polish-1111"));
        }
        PolishEngine polish = engine();
        polish.baseURL = c.baseURL;
        polish.preset = c.preset;
        polish.customPrompt = c.custom;
        LogCapture log;
        EXPECT_EQ(polish.polish(c.text), c.text);
        if (c.line) {
            EXPECT_TRUE(log.contains(c.line)) << log.text();
        } else {
            EXPECT_FALSE(log.contains("AI 다듬기"));
        }
    }
    // Checked once after the loop, as the one server is shared by the rows.
    EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace qor
