/*
 * Serves two model APIs over HTTP on the local machine, so that a client can run against scripted
 * answers. The shared base owns the server, its thread, the list of received requests and the
 * script; the two derived classes register their routes and then call start(). A model request
 * passes through answer(), which records it and asks the script for a Turn of text and tool calls,
 * and the handler puts that Turn into the wire format of its API. Server threads and the test
 * share the list and the script, so both are reached under one lock.
 */
#include "fake_model_apis.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace qor::testing {

using nlohmann::json;

namespace {

// Builds one server-sent event. The blank line ends the event, and dump() without an indent writes
// no line breaks, so the JSON fits on a single data line.
std::string event(const std::string& name, const json& data) {
    return "event: " + name + "\ndata: " + data.dump() + "\n\n";
}

}  // namespace

// Does not listen yet: the derived constructors add their routes first and call start() last, so
// no request can meet a server without them.
FakeModelAPI::FakeModelAPI() : server(std::make_unique<httplib::Server>()) {}

// stop() makes the listening loop return, and without it join() would not end. The thread is not
// joinable if binding failed in start().
FakeModelAPI::~FakeModelAPI() {
    server->stop();
    if (thread.joinable()) thread.join();
}

void FakeModelAPI::start() {
    // Binds on the calling thread, so the port is known to baseURL() as soon as the constructor
    // returns. The system picks a free port, which lets several servers run side by side.
    port = server->bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        // Port 0 marks a server that could not bind. No thread is started then.
        port = 0;
        return;
    }
    thread = std::thread([this] { server->listen_after_bind(); });
    // A stop before the loop runs is lost and the loop then never ends: the destructor would
    // wait for ever, so the server is running before anyone can stop it.
    while (!server->is_running()) std::this_thread::yield();
}

std::string FakeModelAPI::baseURL() const { return "http://127.0.0.1:" + std::to_string(port); }

// Returns a copy made under the lock, since a handler may add to the list while the caller reads.
std::vector<json> FakeModelAPI::requests() {
    std::lock_guard guard(lock);
    return received;
}

// Takes effect with the next request; one already in answer() goes on with the copy it took.
void FakeModelAPI::setScript(Script next) {
    std::lock_guard guard(lock);
    script = std::move(next);
}

// Looks at the requests already received as well, so one that came before this call counts.
// Returns false when the time runs out. match runs with the lock held and must not call requests()
// or setScript(), which take the same lock.
bool FakeModelAPI::waitForRequest(const std::function<bool(const json&)>& match, double seconds) {
    std::unique_lock guard(lock);
    return arrived.wait_for(guard, std::chrono::duration<double>(seconds),
                            [&] { return std::any_of(received.begin(), received.end(), match); });
}

// Records the request and copies the script in one locked step, then calls the script with the
// lock free, so that a script may itself use requests() or setScript().
FakeModelAPI::Turn FakeModelAPI::answer(const json& request) {
    Script current;
    {
        std::lock_guard guard(lock);
        received.push_back(request);
        current = script;
    }
    // Comes before the script runs: waitForRequest() can see a request whose answer the script is
    // still holding back.
    arrived.notify_all();
    // Without a script the model says "Done." and calls no tool.
    return current ? current(request) : Turn{"Done.", {}};
}

// Answers as a stream or as one JSON object, as the request asks. The token count has a fixed
// answer and does not go through answer(), so it does not appear in requests().
FakeMessagesAPI::FakeMessagesAPI() {
    server->Post("/v1/messages/count_tokens", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"input_tokens":10})", "application/json");
    });
    server->Post("/v1/messages", [this](const httplib::Request& request, httplib::Response& response) {
        // The false makes a broken body a discarded value instead of an exception. It is still
        // recorded, and the is_object() checks below then choose the defaults.
        const json body = json::parse(request.body, nullptr, false);
        const Turn turn = answer(body);
        // Taken after answer(), so this request is counted. It keeps tool ids of successive turns
        // apart: the first call of the first request is toolu_1_0.
        const std::size_t n = requests().size();
        const std::string model = body.is_object() ? body.value("model", "claude") : "claude";
        json content = json::array();
        if (!turn.text.empty()) content.push_back({{"type", "text"}, {"text", turn.text}});
        for (std::size_t i = 0; i < turn.calls.size(); ++i) {
            content.push_back({{"type", "tool_use"},
                               {"id", "toolu_" + std::to_string(n) + "_" + std::to_string(i)},
                               {"name", turn.calls[i].name},
                               {"input", turn.calls[i].input}});
        }
        // "tool_use" tells the client to run the tools and send their results; "end_turn" finishes
        // the exchange.
        const std::string stop = turn.calls.empty() ? "end_turn" : "tool_use";
        const json usage = {{"input_tokens", 10}, {"output_tokens", 5}};
        if (!body.is_object() || !body.value("stream", false)) {
            response.set_content(json{{"id", "msg_fake"}, {"type", "message"}, {"role", "assistant"}, {"model", model},
                                      {"content", content}, {"stop_reason", stop}, {"stop_sequence", nullptr},
                                      {"usage", usage}}
                                     .dump(),
                                 "application/json");
            return;
        }
        std::string stream = event("message_start", {{"type", "message_start"},
                                                     {"message",
                                                      {{"id", "msg_fake"}, {"type", "message"}, {"role", "assistant"},
                                                       {"model", model}, {"content", json::array()},
                                                       {"stop_reason", nullptr}, {"stop_sequence", nullptr},
                                                       {"usage", usage}}}});
        // The stream is made from the same blocks as the plain answer, and the position in the
        // list is the index that ties start, delta and stop together.
        for (std::size_t i = 0; i < content.size(); ++i) {
            const json& block = content[i];
            if (block["type"] == "text") {
                // Starts with an empty text, because the client adds up the deltas; the whole text
                // follows in one of them.
                stream += event("content_block_start", {{"type", "content_block_start"}, {"index", i},
                                                        {"content_block", {{"type", "text"}, {"text", ""}}}});
                stream += event("content_block_delta", {{"type", "content_block_delta"}, {"index", i},
                                                        {"delta", {{"type", "text_delta"}, {"text", block["text"]}}}});
            } else {
                stream += event("content_block_start",
                                {{"type", "content_block_start"}, {"index", i},
                                 {"content_block",
                                  {{"type", "tool_use"}, {"id", block["id"]}, {"name", block["name"]},
                                   {"input", json::object()}}}});
                // The input goes out as a string of JSON text, not as an object: streamed input is
                // joined from pieces and parsed at the end of the block.
                stream += event("content_block_delta",
                                {{"type", "content_block_delta"}, {"index", i},
                                 {"delta", {{"type", "input_json_delta"}, {"partial_json", block["input"].dump()}}}});
            }
            stream += event("content_block_stop", {{"type", "content_block_stop"}, {"index", i}});
        }
        // The stop reason comes here, after the blocks; message_start carried null in its place.
        stream += event("message_delta", {{"type", "message_delta"},
                                          {"delta", {{"stop_reason", stop}, {"stop_sequence", nullptr}}},
                                          {"usage", {{"output_tokens", 5}}}});
        stream += event("message_stop", {{"type", "message_stop"}});
        response.set_content(stream, "text/event-stream");
    });
    start();
}

// Collects the user's texts with the newest first, by walking both the messages and their blocks
// from the end. User messages "a" and then ["b", "c"] give "c", "b", "a". Content may be a plain
// string or a list of blocks; blocks of another type, such as tool results, are passed over.
std::vector<std::string> FakeMessagesAPI::userTexts(const json& request) {
    std::vector<std::string> texts;
    if (!request.is_object() || !request.contains("messages") || !request["messages"].is_array()) return texts;
    const json& messages = request["messages"];
    for (auto message = messages.rbegin(); message != messages.rend(); ++message) {
        if (!message->is_object() || message->value("role", "") != "user") continue;
        const json& content = (*message)["content"];
        if (content.is_string()) {
            texts.push_back(content.get<std::string>());
            continue;
        }
        if (!content.is_array()) continue;
        for (auto block = content.rbegin(); block != content.rend(); ++block) {
            if (block->is_object() && block->value("type", "") == "text") texts.push_back(block->value("text", ""));
        }
    }
    return texts;
}

// Answers with a stream of events whether or not the request asks for one.
FakeResponsesAPI::FakeResponsesAPI() {
    server->Post("/v1/responses", [this](const httplib::Request& request, httplib::Response& response) {
        const json body = json::parse(request.body, nullptr, false);
        const Turn turn = answer(body);
        const std::string model = body.is_object() ? body.value("model", "gpt") : "gpt";
        const std::size_t n = requests().size();
        json output = json::array();
        if (!turn.text.empty()) {
            output.push_back({{"type", "message"}, {"id", "msg_" + std::to_string(n)}, {"role", "assistant"},
                              {"status", "completed"},
                              {"content", {{{"type", "output_text"}, {"text", turn.text}, {"annotations", json::array()}}}}});
        }
        for (std::size_t i = 0; i < turn.calls.size(); ++i) {
            // The arguments are a string of JSON text here, while the messages API takes the input
            // as an object.
            json call = {{"type", "function_call"}, {"id", "fc_" + std::to_string(n) + "_" + std::to_string(i)},
                         {"call_id", "call_" + std::to_string(n) + "_" + std::to_string(i)},
                         {"name", turn.calls[i].name}, {"arguments", turn.calls[i].input.dump()},
                         {"status", "completed"}};
            // "namespace.tool": a tool of a namespace (an MCP server's).
            if (const std::size_t dot = turn.calls[i].name.find('.'); dot != std::string::npos) {
                // Splits at the first dot: "db.query" gives the namespace "db" and the name
                // "query", and later dots stay in the name. A name without a dot is left whole,
                // with no namespace field.
                call["namespace"] = turn.calls[i].name.substr(0, dot);
                call["name"] = turn.calls[i].name.substr(dot + 1);
            }
            output.push_back(std::move(call));
        }
        const std::string id = "resp_" + std::to_string(n);
        json created = {{"id", id}, {"object", "response"}, {"model", model}, {"status", "in_progress"},
                        {"output", json::array()}};
        std::string stream = event("response.created", {{"type", "response.created"}, {"response", created}});
        for (std::size_t i = 0; i < output.size(); ++i) {
            stream += event("response.output_item.added",
                            {{"type", "response.output_item.added"}, {"output_index", i}, {"item", output[i]}});
            if (output[i]["type"] == "message") {
                // There is at most one message among the items, so turn.text is its text. A
                // function call has no delta; its added and done events carry it whole.
                stream += event("response.output_text.delta",
                                {{"type", "response.output_text.delta"}, {"item_id", output[i]["id"]},
                                 {"output_index", i}, {"content_index", 0}, {"delta", turn.text}});
            }
            stream += event("response.output_item.done",
                            {{"type", "response.output_item.done"}, {"output_index", i}, {"item", output[i]}});
        }
        // Copied from the opening object so that id and model stay the same from response.created
        // to response.completed.
        json completed = created;
        completed["status"] = "completed";
        completed["output"] = output;
        completed["usage"] = {{"input_tokens", 10}, {"input_tokens_details", {{"cached_tokens", 0}}},
                              {"output_tokens", 5}, {"output_tokens_details", {{"reasoning_tokens", 0}}},
                              {"total_tokens", 15}};
        stream += event("response.completed", {{"type", "response.completed"}, {"response", completed}});
        response.set_content(stream, "text/event-stream");
    });
    start();
}

}  // namespace qor::testing
