/*
 * Tests how ModelCatalog fetches and sorts out the model ids a speech or chat server offers. The
 * static tests cover the pure steps: parsing the answer, picking models by name, building the
 * endpoint. The fixture tests run whole fetches against a local server and compare three things:
 * the result, which is either a list of ids or a ModelCatalogError, the headers that arrived, and
 * the log line. The log texts are Korean and the error reasons English, so the fixture fixes the
 * interface language first.
 */
#include "dictation/engines/model_catalog.h"

#include "engine_test_support.h"
#include "local_http_server.h"
#include "settings/ui_strings.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace qor {
namespace {

using testing::LocalHttpServer;
using testing::LogCapture;
using Ids = std::vector<std::string>;

class ModelCatalogTest : public testing::PlatformTest {
protected:
    // ModelCatalogError::reason() is compared with English text below.
    ModelCatalogTest() { (void)UIStrings::setUILanguage("en"); }
    LocalHttpServer server;

    void serve(int status, std::string body) {
        // Captures copies, because the handler runs on a server thread after serve has returned
        // and its parameters are gone.
        server.get("/v1/models", [=](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content(body, "application/json");
        });
        server.start();
    }
};

TEST(ModelCatalogStaticTest, ParsesDeduplicatesAndSortsIds) {
    struct Case { const char* name; const char* body; std::optional<Ids> expected; };
    // nullopt means the answer is unusable, an empty list that the server has no models; callers
    // must keep the two apart. An object with a missing, blank or non-string id is merely skipped,
    // but an element that is no object spoils the whole answer. Trimming comes before the
    // duplicate check, so " whisper-1 " and "whisper-1" become one.
    const Case cases[] = {
        {"trimmed duplicates and an element without id",
         R"({"data": [{"id": "whisper-1"}, {"id": " whisper-1 "}, {"id": "gpt-4o-mini-transcribe"}, {"object": "model"}]})",
         Ids{"gpt-4o-mini-transcribe", "whisper-1"}},
        {"byte order: digits, upper case, lower case", R"({"data": [{"id": "b"}, {"id": "B"}, {"id": "1"}, {"id": "a"}]})",
         Ids{"1", "B", "a", "b"}},
        {"non-string and empty ids are skipped", R"({"data": [{"id": 5}, {"id": "  "}, {"id": "m"}]})", Ids{"m"}},
        {"an empty list", R"({"data": []})", Ids{}},
        {"no data", R"({"models": []})", std::nullopt},
        {"data is not an array", R"({"data": {"id": "x"}})", std::nullopt},
        {"data holds something other than objects", R"({"data": ["x"]})", std::nullopt},
        {"not JSON", "<html></html>", std::nullopt},
        {"not an object", "[]", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ModelCatalog::parseModelIDs(c.body), c.expected);
    }
}

TEST(ModelCatalogStaticTest, FiltersTranscriptionModelsAndOrdersChatModelsFirst) {
    // The name is searched regardless of case, so "Distil-WHISPER-large" stays, and the order of
    // the input is kept.
    EXPECT_EQ(ModelCatalog::transcribeModels({"gpt-4o", "Distil-WHISPER-large", "gpt-4o-transcribe", "tts-1"}),
              (Ids{"Distil-WHISPER-large", "gpt-4o-transcribe"}));
    // Nothing is dropped here: likely chat models move to the front, the others follow, and each
    // group keeps its input order. That is why "text-embedding-3-small" still precedes "dall-e-3".
    EXPECT_EQ(ModelCatalog::chatPreferred({"text-embedding-3-small", "Claude-3-haiku", "dall-e-3", "gpt-4o"}),
              (Ids{"Claude-3-haiku", "gpt-4o", "text-embedding-3-small", "dall-e-3"}));
    // The match is on parts of the name, not on a list of known models: "chatty" counts as a chat
    // model, "mistral" does not and goes last.
    EXPECT_EQ(ModelCatalog::chatPreferred({"o3-mini", "llama3", "mistral", "chatty", "o1"}),
              (Ids{"o3-mini", "llama3", "chatty", "o1", "mistral"}));
}

TEST(ModelCatalogStaticTest, ModelsEndpointNeverDoublesV1) {
    // A base that ends in /v1 gets only /models; the others get /v1/models, even after a path such
    // as /api.
    EXPECT_EQ(ModelCatalog::modelsEndpoint("https://api.example.com/v1"), "https://api.example.com/v1/models");
    EXPECT_EQ(ModelCatalog::modelsEndpoint("https://api.example.com"), "https://api.example.com/v1/models");
    EXPECT_EQ(ModelCatalog::modelsEndpoint("http://localhost:8080/api"), "http://localhost:8080/api/v1/models");
}

TEST_F(ModelCatalogTest, ALocalServerIsAskedWithoutAKey) {
    serve(200, R"({"data": [{"id": "whisper-1"}, {"id": "gpt-4o"}]})");
    LogCapture log;
    std::optional<ModelCatalog::FetchResult> result;
    // The key is only blanks, which counts as no key, and the base ends in a slash, which must not
    // lead to a double slash, since the route is exactly /v1/models. The result is delivered
    // through the main queue, so it is set only once pump has run.
    ModelCatalog::fetchModels("http://localhost:" + std::to_string(server.boundPort()) + "/v1/", "  ",
                              testing::mainQueue(), [&](ModelCatalog::FetchResult r) { result = std::move(r); });
    pump();
    ASSERT_TRUE(result.has_value());
    // Sorted by the parser: the server sent "whisper-1" first.
    EXPECT_EQ(std::get<Ids>(*result), (Ids{"gpt-4o", "whisper-1"}));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_FALSE(server.requests()[0].hasHeader("Authorization"));
    EXPECT_TRUE(log.contains("모델 목록 불러오기 성공: 2개 (키 없음(로컬))"));
}

TEST_F(ModelCatalogTest, SendsAGivenKeyAndLogsItMasked) {
    serve(200, R"({"data": []})");
    LogCapture log;
    // The blanks around the key are trimmed before it goes into the header, and the base without
    // /v1 still reaches /v1/models.
    const auto result = ModelCatalog::fetchModelsNow(server.baseURL(), " sk-secret-9876 ");
    EXPECT_EQ(std::get<Ids>(result), Ids{});
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].header("Authorization"), "Bearer sk-secret-9876");
    // The mask keeps the "sk-" prefix and the last four characters, enough to tell keys apart in a
    // log without revealing them.
    EXPECT_TRUE(log.contains("모델 목록 불러오기 성공: 0개 (키 sk-…9876)"));
    EXPECT_FALSE(log.contains("secret"));
}

TEST_F(ModelCatalogTest, MapsFailuresToTheirErrors) {
    struct Case {
        const char* name;
        int status;
        const char* body;
        ModelCatalogError expected;
        const char* line;
        const char* reason;
    };
    // 401 and 403 both become unauthorized, other failing statuses keep their number, and a 200
    // whose body the parser rejects is a badResponse.
    const Case cases[] = {
        {"403 is unauthorized", 403, "{}", ModelCatalogError::of(ModelCatalogError::Kind::unauthorized),
         "모델 목록 불러오기 실패: 인증(키 무효)", "The key is not valid"},
        {"401 is unauthorized", 401, "{}", ModelCatalogError::of(ModelCatalogError::Kind::unauthorized),
         "모델 목록 불러오기 실패: 인증(키 무효)", "The key is not valid"},
        {"404 keeps its status", 404, "{}", ModelCatalogError::http(404), "모델 목록 불러오기 실패: HTTP 404", "HTTP 404"},
        {"200 without data", 200, R"({"object": "list"})", ModelCatalogError::of(ModelCatalogError::Kind::badResponse),
         "모델 목록 불러오기 실패: 응답 파싱 불가", "The cloud response was empty"},
        {"200 that is not JSON", 200, "<html>", ModelCatalogError::of(ModelCatalogError::Kind::badResponse),
         "모델 목록 불러오기 실패: 응답 파싱 불가", "The cloud response was empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A server per case, so that each one registers its own answer for the same path. The
        // handler may hold c by reference, since the table outlives the server.
        LocalHttpServer local;
        local.get("/v1/models", [&](const httplib::Request&, httplib::Response& res) {
            res.status = c.status;
            res.set_content(c.body, "application/json");
        });
        local.start();
        LogCapture log;
        const auto result = ModelCatalog::fetchModelsNow(local.baseURL(), "sk-x");
        // Checked first, because std::get throws when the variant holds the list of ids instead.
        ASSERT_TRUE(std::holds_alternative<ModelCatalogError>(result));
        EXPECT_EQ(std::get<ModelCatalogError>(result), c.expected);
        EXPECT_EQ(std::get<ModelCatalogError>(result).reason(), c.reason);
        EXPECT_TRUE(log.contains(c.line)) << log.text();
    }
}

TEST_F(ModelCatalogTest, RefusesBeforeAnyRequest) {
    server.start();
    struct Case { const char* name; std::string base; const char* key; ModelCatalogError::Kind kind; };
    const Case cases[] = {
        {"a remote server needs a key", "https://api.example.com/v1", "   ", ModelCatalogError::Kind::noKey},
        {"plain http to a remote host", "http://192.168.1.20/v1", "sk-x", ModelCatalogError::Kind::invalidURL},
        {"not a URL", "api.example.com", "sk-x", ModelCatalogError::Kind::invalidURL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const auto result = ModelCatalog::fetchModelsNow(c.base, c.key);
        EXPECT_EQ(std::get<ModelCatalogError>(result).kind, c.kind);
        // A refusal leaves no line about the model list, unlike a fetch that was tried and failed.
        EXPECT_FALSE(log.contains("모델 목록"));
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(ModelCatalogTest, ARefusedConnectionIsANetworkError) {
    // A port that was free a moment ago and on which nothing listens.
    int port = 0;
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port is still zero from the initialisation, which lets the system pick a free one.
        // The socket is bound but never listens.
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        socklen_t length = sizeof(address);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        // getsockname filled in the port actually chosen, in network byte order.
        port = ntohs(address.sin_port);
        ::close(fd);
    }
    LogCapture log;
    // An empty key is fine for a loopback address, so the fetch gets as far as connecting and
    // fails there.
    const auto result = ModelCatalog::fetchModelsNow("http://127.0.0.1:" + std::to_string(port), "", {2.0, 2.0});
    EXPECT_EQ(std::get<ModelCatalogError>(result), ModelCatalogError::of(ModelCatalogError::Kind::network));
    EXPECT_EQ(std::get<ModelCatalogError>(result).reason(), "Network error");
    EXPECT_TRUE(log.contains("모델 목록 불러오기 실패: 네트워크"));
}

}  // namespace
}  // namespace qor
