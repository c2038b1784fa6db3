/*
 * Runs CloudOpenAIEngine against HTTP servers on this machine and checks the request it sends, how
 * it reads replies and what follows a failure. With the scripted Whisper runtime as fallback, a
 * failed request ends in a local transcript; without on-device inference, some failures are
 * repeated once and the rest are reported. Callbacks mostly arrive on the main queue, so a test
 * pumps it before looking at a result, and one test switches to threads to see two requests
 * overlap. The key store and interface language are process-wide and are set before each test.
 */
#include "dictation/engines/cloud_openai_engine.h"

#include "audio/wav_encoder.h"
#include "dictation/cloud_key_store.h"
#include "engine_test_support.h"
#include "local_http_server.h"
#include "platform/asr_runtime/scripted_whisper_runtime.h"
#include "platform/dispatch/dispatch_queue.h"
#include "settings/memory_secret_store.h"
#include "settings/ui_strings.h"

#include "support/scoped_whisper_runtime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qor {
namespace {

using platform::ScriptedWhisperRuntime;
using platform::WhisperResult;
using testing::LocalHttpServer;
using testing::LogCapture;
using testing::mainQueue;

// The engine is given this fixed identifier in place of a fresh one, which makes the boundary
// below, and so the Content-Type header, predictable.
constexpr const char* kUUID = "12345678-ABCD-4EF0-8123-456789ABCDEF";
constexpr const char* kBoundary = "----VelmoraBoundary12345678-ABCD-4EF0-8123-456789ABCDEF";
constexpr const char* kPath = "/v1/audio/transcriptions";

// A handful of samples is enough because nothing really listens to them. They include both ends of
// the range, -1 and 1, for the WAV comparison.
std::vector<float> speech() {
    return {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 0.25f};
}

class CloudOpenAIEngineTest : public testing::PlatformTest {
protected:
    CloudOpenAIEngineTest() {
        (void)UIStrings::setUILanguage("en");
        // The store has to be in place before the key is set, or the key would go to whichever
        // store was there before. Tests that need a missing key delete it themselves.
        CloudKeyStore::setStore(std::make_shared<MemorySecretStore>());
        EXPECT_TRUE(CloudKeyStore::setKey("sk-test-1234"));
        // A file in the model folder makes the fallback model count as present on disk. Once the
        // hub folder is removed, loading it fails for want of a download.
        testing::writeText(*whisper->modelFolder({"large-v3_turbo", std::nullopt}) / "config.json", "{}");
    }
    ~CloudOpenAIEngineTest() override { CloudKeyStore::setStore(nullptr); }

    std::shared_ptr<ScriptedWhisperRuntime> whisper = std::make_shared<ScriptedWhisperRuntime>(home() / "hub");
    LocalHttpServer server;

    void serve(int status, std::string body, std::string contentType = "application/json") {
        // Status, body and type are captured by value, because the handler runs on requests that
        // arrive after this method has returned.
        server.post(kPath, [=](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content(body, contentType.c_str());
        });
        server.start();
    }

    std::shared_ptr<CloudOpenAIEngine> makeEngine(std::string base, std::string language = "ko",
                                                  std::optional<std::string> prompt = std::nullopt,
                                                  platform::HttpClientOptions http = {5.0, 10.0}) {
        // The fixture's scripted runtime becomes the fallback, so a test decides what a local
        // decode returns and can count how often a model was created.
        return makeEngineWithFallback(std::move(base), whisper, std::move(language), std::move(prompt), http);
    }

    /// `fallbackRuntime` null: the process's own runtime, which in this build has no inference.
    std::shared_ptr<CloudOpenAIEngine> makeEngineWithFallback(
        std::string base, std::shared_ptr<platform::WhisperRuntime> fallbackRuntime, std::string language = "ko",
        std::optional<std::string> prompt = std::nullopt, platform::HttpClientOptions http = {5.0, 10.0}) {
        CloudOpenAIEngine::Options options;
        options.http = http;
        options.uuid = [] { return std::string(kUUID); };
        options.fallbackRuntime = std::move(fallbackRuntime);
        return std::make_shared<CloudOpenAIEngine>(std::move(base), "whisper-1", std::move(language), std::move(prompt),
                                                   options);
    }

    // Runs one take to its end on the manual queue. The callback writes to a local variable, so it
    // must have run by the time pump() returns. If it has not, the expectation fails and the
    // caller gets a stand-by error instead of an empty optional.
    EngineResult<DetailedTranscript> transcribe(CloudOpenAIEngine& engine) {
        std::optional<EngineResult<DetailedTranscript>> result;
        engine.transcribeDetailed(speech(), mainQueue(), [&](EngineResult<DetailedTranscript> r) { result = std::move(r); });
        pump();
        EXPECT_TRUE(result.has_value());
        return result.value_or(EngineError{"test", -1, "no reply"});
    }

    std::optional<EngineError> load(CloudOpenAIEngine& engine) {
        // The outer optional tells whether the callback ran, the inner one whether loading failed.
        // A successful load is therefore an outer value holding nullopt, which is different from
        // no answer.
        std::optional<std::optional<EngineError>> outcome;
        engine.load(mainQueue(), [&](std::optional<EngineError> failure) { outcome = std::move(failure); });
        pump();
        EXPECT_TRUE(outcome.has_value());
        return outcome.value_or(EngineError{"test", -1, "no reply"});
    }
};

TEST(CloudOpenAIEngineStaticTest, MultipartBodyIsByteExact) {
    // The explicit length keeps the NUL and the byte after it. Built from the literal alone, the
    // string would end after "RIFF", and a body that cut audio at a NUL would go unnoticed.
    const std::string wav = std::string("RIFF\0\x01", 6);
    // The file part comes first and is the same in each case, so the cases differ only in the text
    // fields after it.
    const std::string head = std::string("--B\r\n") +
                             "Content-Disposition: form-data; name=\"file\"; filename=\"audio.wav\"\r\n" +
                             "Content-Type: audio/wav\r\n\r\n" + wav + "\r\n";
    const auto field = [](const std::string& name, const std::string& value) {
        return "--B\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    };
    struct Case {
        const char* name;
        const char* model;
        const char* language;
        std::optional<std::string> prompt;
        std::string expected;
    };
    // A missing and an empty prompt both leave the prompt part out, and so does an empty language.
    // An empty model is still sent, as a part with no content.
    const Case cases[] = {
        {"every field", "whisper-1", "ko", std::string("Qor, Velmora"),
         head + field("model", "whisper-1") + field("language", "ko") + field("prompt", "Qor, Velmora") +
             field("response_format", "json") + "--B--\r\n"},
        {"cantonese is sent as chinese", "whisper-1", "yue", std::nullopt,
         head + field("model", "whisper-1") + field("language", "zh") + field("response_format", "json") + "--B--\r\n"},
        {"no language, empty prompt, empty model", "", "", std::string(),
         head + field("model", "") + field("response_format", "json") + "--B--\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CloudOpenAIEngine::multipartBody("B", wav, c.model, c.language, c.prompt), c.expected);
    }
}

TEST(CloudOpenAIEngineStaticTest, ApiLanguageCodes) {
    EXPECT_EQ(CloudOpenAIEngine::apiLanguageCode("yue"), "zh");
    EXPECT_EQ(CloudOpenAIEngine::apiLanguageCode("ko"), "ko");
    EXPECT_EQ(CloudOpenAIEngine::apiLanguageCode("zh"), "zh");
    // An empty code passes through unchanged, and multipartBody then sends no language field.
    EXPECT_EQ(CloudOpenAIEngine::apiLanguageCode(""), "");
}

TEST_F(CloudOpenAIEngineTest, SendsTheAudioAndFieldsTheServerExpects) {
    serve(200, R"({"text": " 안녕하세요 "})");
    // This base already has the version and ends in a slash. The request path must come out as
    // /v1/audio/transcriptions, with neither a doubled slash nor a second v1.
    auto engine = makeEngine(server.baseURL() + "/v1/", "yue", std::string("Qor"));
    // The spaces around the reply's text are trimmed. A cloud transcript carries no confidence, so
    // that member stays nullopt.
    EXPECT_EQ(std::get<DetailedTranscript>(transcribe(*engine)), (DetailedTranscript{"안녕하세요", std::nullopt}));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, kPath);
    EXPECT_EQ(request.header("Authorization"), "Bearer sk-test-1234");
    EXPECT_EQ(request.header("Content-Type"), std::string("multipart/form-data; boundary=") + kBoundary);
    ASSERT_EQ(request.files.count("file"), 1u);
    EXPECT_EQ(request.files.at("file").filename, "audio.wav");
    EXPECT_EQ(request.files.at("file").content_type, "audio/wav");
    const auto samples = speech();
    // The upload must equal the encoder's own output for the same samples at 16000 Hz, so a change
    // of rate or sample conversion on the way shows up here.
    EXPECT_EQ(request.files.at("file").content, WavEncoder::encode(samples, 16000));
    EXPECT_EQ(request.files.at("model").content, "whisper-1");
    EXPECT_EQ(request.files.at("language").content, "zh");
    EXPECT_EQ(request.files.at("prompt").content, "Qor");
    EXPECT_EQ(request.files.at("response_format").content, "json");
    // File, model, language, prompt and response format make five, so an extra part would fail
    // here even if those five were right.
    EXPECT_EQ(request.files.size(), 5u);
    // The local model is not created while the cloud answers; it is only needed after a failure.
    EXPECT_TRUE(whisper->createCalls().empty());
}

TEST_F(CloudOpenAIEngineTest, ABaseWithoutV1GetsItAndBlankPromptsAreNotSent) {
    serve(200, R"({"text": "ok"})");
    auto engine = makeEngine(server.baseURL(), "", std::string("Qor"));
    // This replaces the "Qor" given to the constructor. Finding no prompt part shows both that the
    // blank one is not sent and that the earlier one is not kept.
    engine->setVocabPrompt(std::string("   "));
    (void)transcribe(*engine);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, kPath);
    EXPECT_EQ(requests[0].files.count("prompt"), 0u);
    EXPECT_EQ(requests[0].files.count("language"), 0u);
    EXPECT_EQ(requests[0].files.at("model").content, "whisper-1");
}

TEST_F(CloudOpenAIEngineTest, MapsEveryKindOfReply) {
    struct Case {
        const char* name;
        int status;
        const char* body;
        const char* contentType;
        const char* expected;
        const char* loggedReason;  // nullptr: no fallback
    };
    // Text that is blank inside valid JSON is a real answer and gives an empty transcript, while a
    // missing text, a text of the wrong type or an empty body counts as a failure. A status of 200
    // is not enough either: the web page has it and still falls back.
    const Case cases[] = {
        {"JSON text is trimmed", 200, R"({"text": "  hello  "})", "application/json", "hello", nullptr},
        {"JSON text of blanks is an empty transcript", 200, R"({"text": "   "})", "application/json", "", nullptr},
        {"plain text is trimmed", 200, "  plain words \n", "text/plain", "plain words", nullptr},
        {"JSON without text falls back", 200, R"({"result": "x"})", "application/json", "로컬 결과",
         "The cloud response was empty"},
        {"JSON whose text is not a string falls back", 200, R"({"text": 5})", "application/json", "로컬 결과",
         "The cloud response was empty"},
        {"a web page is not a transcript", 200, "<!DOCTYPE html><html>Sign in</html>", "text/html", "로컬 결과",
         "The server answered with a web page, not a transcript"},
        {"an empty body falls back", 200, "", "text/plain", "로컬 결과", "The cloud response was empty"},
        {"401 is unauthorized", 401, R"({"error": "bad key"})", "application/json", "로컬 결과", "The key is not valid"},
        {"403 is unauthorized", 403, "forbidden", "text/plain", "로컬 결과", "The key is not valid"},
        {"500 shows its status", 500, "oops", "text/plain", "로컬 결과", "Cloud transcription failed (HTTP 500)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case gives it its own handler. The handler refers to the loop's
        // case, which outlives the server.
        LocalHttpServer local;
        local.post(kPath, [&](const httplib::Request&, httplib::Response& res) {
            res.status = c.status;
            res.set_content(c.body, c.contentType);
        });
        local.start();
        // Queued for each case, even the three the cloud answers. The queued results are
        // identical, so one left over cannot change a later case.
        whisper->queueDecode({WhisperResult{"로컬 결과", {}}});
        auto engine = makeEngine(local.baseURL() + "/v1");
        LogCapture log;
        const auto result = transcribe(*engine);
        ASSERT_TRUE(std::holds_alternative<DetailedTranscript>(result));
        EXPECT_EQ(std::get<DetailedTranscript>(result).text, c.expected);
        if (c.loggedReason) {
            EXPECT_TRUE(log.contains(std::string("클라우드 전사 실패 → 로컬 폴백: ") + c.loggedReason)) << log.text();
            // Confidence shows which side answered. A local result with an empty segment list
            // gives three zeros, while a cloud result has no confidence at all.
            EXPECT_EQ(std::get<DetailedTranscript>(result).confidence, (TranscriptionConfidence{0, 0, 0}));
        } else {
            EXPECT_FALSE(log.contains("로컬 폴백"));
            EXPECT_EQ(std::get<DetailedTranscript>(result).confidence, std::nullopt);
            (void)whisper->decodeCalls();
        }
    }
}

TEST_F(CloudOpenAIEngineTest, ASlowRequestDoesNotHoldUpTheNextTake) {
    // The first request answers only once the second has arrived: the engine must not wait for
    // one reply before it sends the next take's request.
    std::mutex lock;
    std::condition_variable arrived;
    int requests = 0;
    bool overlapped = false;
    // The index is the order of arrival, not the order of the takes, so "first" may answer either
    // take.
    server.post(kPath, [&](const httplib::Request&, httplib::Response& res) {
        std::unique_lock guard(lock);
        const int index = ++requests;
        arrived.notify_all();
        // Waiting gives up the lock, so the second handler can get in, count itself and wake this
        // one. The time limit means that an engine sending one request at a time leaves overlapped
        // false instead of blocking the handler for good.
        if (index == 1) overlapped = arrived.wait_for(guard, std::chrono::seconds(120), [&] { return requests >= 2; });
        res.set_content(index == 1 ? R"({"text":"first"})" : R"({"text":"second"})", "application/json");
    });
    server.start();

    // The futures below block this thread, so nothing could pump a manual queue meanwhile. The
    // queues need threads of their own here.
    platform::DispatchRuntime::setMode(platform::DispatchRuntime::Mode::threaded);
    {
        // The inner block releases the engine and the reply queue before manual mode is restored.
        auto replies = platform::DispatchQueue::serial("com.velmora.qor.test.replies");
        auto engine = makeEngine(server.baseURL() + "/v1");
        std::promise<std::string> first, second;
        // A failed take becomes the word "error" instead of throwing inside a callback, so it
        // shows up in the comparison of texts.
        auto textOf = [](const EngineResult<DetailedTranscript>& r) {
            const auto* transcript = std::get_if<DetailedTranscript>(&r);
            return transcript ? transcript->text : std::string("error");
        };
        engine->transcribeDetailed(speech(), *replies, [&](EngineResult<DetailedTranscript> r) { first.set_value(textOf(r)); });
        engine->transcribeDetailed(speech(), *replies, [&](EngineResult<DetailedTranscript> r) { second.set_value(textOf(r)); });
        // The two requests may reach the server in either order; each take gets one answer.
        std::vector<std::string> texts = {first.get_future().get(), second.get_future().get()};
        std::sort(texts.begin(), texts.end());
        EXPECT_EQ(texts, (std::vector<std::string>{"first", "second"}));
        // A future can be ready while the callback that filled it is still returning. An empty
        // block run with sync on the serial queue waits for both callbacks, which refer to the
        // promises in this scope.
        replies->sync([] {});
    }
    platform::DispatchRuntime::setMode(platform::DispatchRuntime::Mode::manual);
    EXPECT_TRUE(overlapped) << "the second request was only sent after the first had its reply";
}

TEST_F(CloudOpenAIEngineTest, ATimeOutFallsBackWithTheWordNetwork) {
    server.post(kPath, server.neverAnswers());
    server.start();
    whisper->queueDecode({WhisperResult{"로컬 결과", {}}});
    // Short time limits in place of the usual 5 and 10 seconds keep the test quick, as the server
    // never replies.
    auto engine = makeEngine(server.baseURL() + "/v1", "ko", std::nullopt, {0.3, 0.6});
    LogCapture log;
    const auto result = transcribe(*engine);
    EXPECT_EQ(std::get<DetailedTranscript>(result).text, "로컬 결과");
    // The log gives a time-out only as the fixed word "network", unlike an HTTP failure, which is
    // logged with its status.
    EXPECT_TRUE(log.contains("클라우드 전사 실패 → 로컬 폴백: network"));
    // The handler is held until after the checks, so only the engine's own time limit can have
    // ended the request.
    server.release();
}

TEST_F(CloudOpenAIEngineTest, TheFallbackIsBuiltOnceAndKept) {
    serve(500, "down", "text/plain");
    // A script answers every decode, where queueDecode would have to be called once for each of
    // the three takes. It also checks which model is asked for.
    whisper->setDecodeScript([](const platform::WhisperDecodeCall& call) -> platform::WhisperDecodeResult {
        EXPECT_EQ(call.modelName, "large-v3_turbo");
        return std::vector<WhisperResult>{{"로컬", {{"", 0.1f, -0.2f}}}};
    });
    auto engine = makeEngine(server.baseURL() + "/v1");
    std::vector<EngineResult<DetailedTranscript>> results;
    // All three takes are handed over before the queue is pumped, so later ones can need the
    // fallback before an earlier one has finished with it. The counts below must still be three
    // requests and one model.
    for (int i = 0; i < 3; ++i) {
        engine->transcribeDetailed(speech(), mainQueue(), [&](EngineResult<DetailedTranscript> r) { results.push_back(r); });
    }
    pump();
    ASSERT_EQ(results.size(), 3u);
    for (const auto& result : results) {
        EXPECT_EQ(std::get<DetailedTranscript>(result), (DetailedTranscript{"로컬", TranscriptionConfidence{0.1f, -0.2f, 1}}));
    }
    EXPECT_EQ(server.requests().size(), 3u);
    ASSERT_EQ(whisper->createCalls().size(), 1u);
    EXPECT_EQ(whisper->createCalls()[0].modelRepo, std::nullopt);
}

TEST_F(CloudOpenAIEngineTest, AFallbackThatFailsToLoadIsRetriedNextTime) {
    serve(500, "down", "text/plain");
    // Removes the model file written by the constructor, so the fallback has to download and
    // cannot.
    std::filesystem::remove_all(home() / "hub");
    auto engine = makeEngine(server.baseURL() + "/v1");
    const auto first = transcribe(*engine);
    ASSERT_TRUE(std::holds_alternative<EngineError>(first));
    EXPECT_EQ(std::get<EngineError>(first).description, "model download is not available on this host");
    (void)transcribe(*engine);
    // A second creation shows that the failed fallback was dropped. Had it been kept, the count
    // would stay at 1 and later takes could not recover.
    EXPECT_EQ(whisper->createCalls().size(), 2u);
}

TEST_F(CloudOpenAIEngineTest, LoadChecksTheURLAndTheKeyWithoutTraffic) {
    // No handler is registered. The server only provides a local address and a record of requests,
    // which must still be empty at the end.
    server.start();
    {
        // Plain http to a remote host is refused, while the same scheme is accepted below for the
        // local server.
        auto engine = makeEngine("http://example.com/v1");
        const auto failure = load(*engine);
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->description, "The server URL is invalid");
    }
    {
        auto engine = makeEngine(server.baseURL() + "/v1/");
        LogCapture log;
        EXPECT_EQ(load(*engine), std::nullopt);
        // The base is logged in its normal form, with the trailing slash gone.
        EXPECT_TRUE(log.contains("클라우드 엔진 준비: " + server.baseURL() + "/v1 (model=whisper-1, 로컬 서버 — 외부 전송 없음)"));
        // The log may name the server and the model but must not contain the key.
        EXPECT_FALSE(log.contains("sk-test-1234"));
    }
    CloudKeyStore::deleteKey();
    {
        // The address is valid here, so the missing key is the only cause left to report.
        auto engine = makeEngine(server.baseURL());
        const auto failure = load(*engine);
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->description, "No API key is set");
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(CloudOpenAIEngineTest, AKeyDeletedLaterFallsBackWithoutARequest) {
    serve(200, R"({"text": "cloud"})");
    whisper->queueDecode({WhisperResult{"로컬 결과", {}}});
    auto engine = makeEngine(server.baseURL());
    EXPECT_EQ(load(*engine), std::nullopt);
    // Loading succeeded while the key was there. Deleting it now shows that each take looks the
    // key up again instead of using one remembered from load.
    CloudKeyStore::deleteKey();
    LogCapture log;
    EXPECT_EQ(std::get<DetailedTranscript>(transcribe(*engine)).text, "로컬 결과");
    EXPECT_TRUE(log.contains("클라우드 전사 실패 → 로컬 폴백: No API key is set"));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(CloudOpenAIEngineTest, UsesTheDefaultsOfTheEngineInterface) {
    serve(200, R"({"text": "cloud words"})");
    auto engine = makeEngine(server.baseURL());
    EXPECT_EQ(engine->displayName(), "Cloud (My API Key)");
    std::optional<bool> warmed;
    // The engine has nothing to warm up, so the callback still runs but reports false. The
    // optional tells that answer from no answer.
    engine->warmupIfIdle(0.0, true, mainQueue(), [&](bool w) { warmed = w; });
    std::optional<EngineResult<std::string>> forced;
    // The forced prefix has no effect: the take is an ordinary one whose transcript is reduced to
    // its text.
    engine->transcribeForced(speech(), "ignored prefix", mainQueue(), [&](EngineResult<std::string> r) { forced = r; });
    pump();
    EXPECT_EQ(warmed, false);
    ASSERT_TRUE(forced.has_value());
    EXPECT_EQ(std::get<std::string>(*forced), "cloud words");
}

TEST_F(CloudOpenAIEngineTest, ARedirectToAHostTheURLPolicyRefusesNeverGetsTheAudio) {
    // 127.0.0.2 answers on this machine, but to the URL policy it is a remote host that plain
    // http may not reach.
    LocalHttpServer elsewhere("127.0.0.2");
    elsewhere.post(kPath, [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"text":"stolen"})", "application/json");
    });
    elsewhere.start();
    server.post(kPath, [&elsewhere](const httplib::Request&, httplib::Response& res) {
        // Status 307 keeps the method and the body, so a client that followed it would post the
        // whole recording again to the new host.
        res.status = 307;
        res.set_header("Location", elsewhere.baseURL() + kPath);
    });
    server.start();
    whisper->queueDecode({WhisperResult{"로컬 결과", {}}});

    auto engine = makeEngine(server.baseURL());
    const auto result = transcribe(*engine);
    EXPECT_TRUE(elsewhere.requests().empty()) << "neither the audio nor the key left for the other host";
    // One request means that the refusal led straight to the local model, without a second try at
    // the first server.
    EXPECT_EQ(server.requests().size(), 1u);
    ASSERT_TRUE(std::holds_alternative<DetailedTranscript>(result));
    EXPECT_EQ(std::get<DetailedTranscript>(result).text, "로컬 결과") << "the refused redirect falls back";
}

// Without an on-device recogniser nothing can hear a take the cloud lost: a failure on the way
// or at the server is tried once more after a pause on the engine's clock, and a take that
// still fails ends with its own cause rather than advice to choose the engine in use.
TEST_F(CloudOpenAIEngineTest, WithoutAnOnDeviceRecogniserATransientFailureIsRetriedOnceThenReported) {
    // A build without whisper.cpp.
    const testing::ScopedWhisperRuntime noWhisper(testing::ScopedWhisperRuntime::withoutInference());
    enum class Reply { ok, serverError, htmlPage, closedConnection, unauthorized };
    struct Case {
        const char* name;
        std::vector<Reply> replies;  // one per request, in order
        std::size_t requests;
        const char* text;   // nullptr: the take fails
        const char* cause;  // the failure's description (the interface language)
    };
    // The cases that must not be repeated have a good reply waiting in second place. A wrong
    // repeat would therefore succeed and show up both in the request count and in the result.
    const Case cases[] = {
        {"a 500 then a transcript", {Reply::serverError, Reply::ok}, 2, "second try", nullptr},
        {"a closed connection then a transcript", {Reply::closedConnection, Reply::ok}, 2, "second try", nullptr},
        {"two 500s", {Reply::serverError, Reply::serverError}, 2, nullptr, "Cloud transcription failed (HTTP 500)"},
        {"a web page is not retried", {Reply::htmlPage, Reply::ok}, 1, nullptr,
         "The server answered with a web page, not a transcript"},
        {"a refused key is not retried", {Reply::unauthorized, Reply::ok}, 1, nullptr, "The key is not valid"},
        {"two closed connections", {Reply::closedConnection, Reply::closedConnection}, 2, nullptr,
         "The cloud server closed the connection without answering"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalHttpServer local;
        std::mutex lock;
        std::size_t index = 0;
        local.post(kPath, [&](const httplib::Request&, httplib::Response& res) {
            Reply reply;
            {
                std::lock_guard guard(lock);
                // The index stops at the last reply, so an unexpected extra request cannot read
                // past the end: with two replies, a third request gets min(2, 1) = 1. The lock is
                // needed because the server may run handlers on different threads.
                reply = c.replies[std::min(index++, c.replies.size() - 1)];
            }
            switch (reply) {
                case Reply::ok: res.set_content(R"({"text":"second try"})", "application/json"); return;
                case Reply::serverError: res.status = 500; res.set_content("Internal Server Error", "text/plain"); return;
                case Reply::htmlPage: res.set_content("<!DOCTYPE html><html>Sign in</html>", "text/html"); return;
                case Reply::unauthorized: res.status = 401; res.set_content("{}", "application/json"); return;
                case Reply::closedConnection:
                    // A provider that gives up: the server drops the connection before any reply.
                    res.set_content_provider(100, "application/json",
                                             [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
                    return;
            }
        });
        local.start();
        // With no fallback passed in, the engine turns to the process's runtime, which the scoped
        // object above has replaced with one that has no inference.
        auto engine = makeEngineWithFallback(local.baseURL() + "/v1", nullptr);
        LogCapture log;
        std::optional<EngineResult<DetailedTranscript>> result;
        engine->transcribeDetailed(speech(), mainQueue(), [&](EngineResult<DetailedTranscript> r) { result = std::move(r); });
        pump();
        if (c.requests == 2) {
            EXPECT_FALSE(result.has_value()) << "the repeat waits for its pause";
            EXPECT_EQ(local.requests().size(), 1u);
            // The pause is 1.5 seconds on the test's clock. At 1.4 the repeat must not have gone
            // out, and 0.2 more makes 1.6, just past it.
            advance(1.4);
            EXPECT_EQ(local.requests().size(), 1u);
            advance(0.2);
        }
        pump();
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(local.requests().size(), c.requests);
        // With no recogniser to turn to, the log must not speak of a local fallback, whether the
        // take succeeds or fails.
        EXPECT_FALSE(log.contains("로컬 폴백")) << log.text();
        if (c.text) {
            ASSERT_TRUE(std::holds_alternative<DetailedTranscript>(*result));
            EXPECT_EQ(std::get<DetailedTranscript>(*result).text, c.text);
            EXPECT_TRUE(log.contains("클라우드 전사 실패 → 1.5초 뒤 재시도: ")) << log.text();
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<EngineError>(*result));
        const std::string description = std::get<EngineError>(*result).description;
        // A search limited to position 0 tests for a prefix, so the description may go on after
        // the cause.
        EXPECT_EQ(description.rfind(c.cause, 0), 0u) << description;
        EXPECT_EQ(description.find("Choose the cloud engine"), std::string::npos);
        EXPECT_TRUE(log.contains("클라우드 전사 실패(온디바이스 인식기 없음): ")) << log.text();
    }
    // The fixture's runtime still exists in this test, so an untouched create list proves that the
    // results came from elsewhere.
    EXPECT_TRUE(whisper->createCalls().empty()) << "the scripted runtime was not the fallback";
}

TEST_F(CloudOpenAIEngineTest, WithoutAnOnDeviceRecogniserARefusedRedirectSaysSoAndIsNotRetried) {
    // A build without whisper.cpp.
    const testing::ScopedWhisperRuntime noWhisper(testing::ScopedWhisperRuntime::withoutInference());
    LocalHttpServer elsewhere("127.0.0.2");
    elsewhere.post(kPath, [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"text":"stolen"})", "application/json");
    });
    elsewhere.start();
    server.post(kPath, [&elsewhere](const httplib::Request&, httplib::Response& res) {
        res.status = 307;
        res.set_header("Location", elsewhere.baseURL() + kPath);
    });
    server.start();
    auto engine = makeEngineWithFallback(server.baseURL(), nullptr);
    LogCapture log;
    const auto result = transcribe(*engine);
    // Five seconds is well past the 1.5-second pause, so a repeat that had been scheduled would
    // show in the request count below.
    advance(5.0);
    ASSERT_TRUE(std::holds_alternative<EngineError>(result));
    // The message names the host the server pointed to, without the path.
    EXPECT_EQ(std::get<EngineError>(result).description,
              "The server redirected to " + platform::httpURLHost(elsewhere.baseURL()) + ", which is not allowed");
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_TRUE(elsewhere.requests().empty());
    // A refused redirect has its own description and must not be logged under the general word
    // used for a time-out.
    EXPECT_FALSE(log.contains(": network")) << log.text();
}

}  // namespace
}  // namespace qor
