#pragma once

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace qor::testing {

/// A model API on 127.0.0.1 that a real agent CLI is pointed at: it records every request body
/// and answers each with the blocks `script` gives for it, streamed as the real API streams
/// them. Queue: any (the server answers on its own threads; the script runs there).
class FakeModelAPI {
public:
    /// The answer to one request: assistant text and tool calls, in order.
    struct Turn {
        std::string text;  // empty: no text block
        struct Call {
            std::string name;  // the Responses API: "namespace.name" for a tool of a namespace
            nlohmann::json input;
        };
        std::vector<Call> calls;
    };
    using Script = std::function<Turn(const nlohmann::json& request)>;

    virtual ~FakeModelAPI();
    FakeModelAPI(const FakeModelAPI&) = delete;
    FakeModelAPI& operator=(const FakeModelAPI&) = delete;

    bool running() const { return port > 0; }
    std::string baseURL() const;
    std::vector<nlohmann::json> requests();
    void setScript(Script next);
    /// Waits until some request satisfies `match`; false after `seconds`.
    bool waitForRequest(const std::function<bool(const nlohmann::json&)>& match, double seconds);

protected:
    FakeModelAPI();
    void start();
    Turn answer(const nlohmann::json& request);
    std::unique_ptr<httplib::Server> server;

private:
    std::thread thread;
    int port = 0;
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<nlohmann::json> received;
    Script script;
};

/// The Anthropic Messages API ("POST /v1/messages", server-sent events when "stream" is true).
class FakeMessagesAPI final : public FakeModelAPI {
public:
    FakeMessagesAPI();
    /// The texts of the user's own words in `request`'s messages, last first: each text block
    /// of a user message that is not a tool result.
    static std::vector<std::string> userTexts(const nlohmann::json& request);
};

/// The OpenAI Responses API ("POST /v1/responses", server-sent events): tool calls become
/// "function_call" items.
class FakeResponsesAPI final : public FakeModelAPI {
public:
    FakeResponsesAPI();
};

}  // namespace qor::testing
