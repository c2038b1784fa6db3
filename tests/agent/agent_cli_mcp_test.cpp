/*
 * Drives the command's --mcp mode over real pipes: tests write newline-ended JSON-RPC messages to
 * a child process and compare the lines it prints, while a RecordingSocketServer in the test
 * process plays the application at the path given in VELMORA_AGENT_SOCK. A tool call thus travels
 * from client line to child to socket request, and the scripted reply comes back as a response
 * line, so both ends can be checked. The fixture holds one socket server and one child;
 * startServer must run before send, receive or call, which dereference the child. Separate suites
 * cover raw lines, direct handler calls and a Node client.
 */
#include "agent/agent_cli.h"
#include "agent_test_support.h"
#include "platform/process/process_runner.h"
#include "settings/app_version.h"
#include "settings/host_texts.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <future>

namespace qor {
namespace {

using nlohmann::json;
using testing::ChildProcess;
using testing::kEventWaitSec;
using testing::RecordingSocketServer;

/// A real "--mcp" process talking to the test's socket server.
class AgentCLIMCPTest : public ::testing::Test {
protected:
    // The path is a parameter rather than a fixed app.path(), so a test can also point the child
    // at a socket where nobody listens. ASSERT_TRUE leaves this helper, not the test that called
    // it.
    void startServer(const std::string& socketPath) {
        child = std::make_unique<ChildProcess>(std::vector<std::string>{"--mcp"},
                                               std::map<std::string, std::string>{{"VELMORA_AGENT_SOCK", socketPath}});
        ASSERT_TRUE(child->started());
    }
    // dump() without an indent writes one line and escapes line feeds inside strings, so the
    // appended one is the sole line feed and marks the end of the message.
    void send(const json& message) { child->write(message.dump() + "\n"); }
    // Takes the next response line, whichever request it belongs to; callers compare the id
    // themselves. With no line it records a failure and returns a null value instead of throwing.
    json receive() {
        const auto line = child->readLine();
        if (!line) {
            ADD_FAILURE() << "no response line";
            return json();
        }
        // With exceptions switched off, malformed text becomes a discarded value. That is no
        // object, so the check below fails and prints the raw line.
        json parsed = json::parse(*line, nullptr, false);
        EXPECT_TRUE(parsed.is_object()) << *line;
        return parsed;
    }
    // Fits calls with no other response outstanding, because the next line is taken as the answer
    // without matching its id. Tests that keep a question open use send and receive separately.
    json call(int id, const std::string& tool, const json& arguments) {
        send({{"jsonrpc", "2.0"}, {"id", id}, {"method", "tools/call"}, {"params", {{"name", tool}, {"arguments", arguments}}}});
        return receive();
    }
    /// Starts the server, sends a spoken question and returns the application's reply function
    /// once the question arrived there (empty when it never did); the answer waits for the test.
    AgentSocketReply askAndHold(int id, const std::string& question) {
        // std::promise cannot be copied, but a shared_ptr to it can, which keeps the lambda
        // copyable. Shared ownership also keeps the promise alive if the request arrives after
        // this function gave up waiting.
        auto held = std::make_shared<std::promise<AgentSocketReply>>();
        // Installed before the child starts, so the first request already finds it. The script
        // stores the reply function without calling it, which leaves the child's tool call
        // waiting. A promise takes one value, so this script serves a single request.
        app.setScript([held](const AgentSocketRequest&, AgentSocketReply reply) { held->set_value(std::move(reply)); });
        startServer(app.path());
        send({{"jsonrpc", "2.0"}, {"id", id}, {"method", "tools/call"},
              {"params", {{"name", "ask_user_by_voice"}, {"arguments", {{"question", question}}}}}});
        // It does not matter whether the request came before this line: the promise's shared state
        // keeps the value until get() fetches it.
        auto arrived = held->get_future();
        // The wait is bounded so that a question that never arrives fails the test instead of
        // hanging it. nullptr becomes an empty reply function, which callers must test before
        // calling.
        if (arrived.wait_for(std::chrono::duration<double>(kEventWaitSec)) != std::future_status::ready) return nullptr;
        return arrived.get();
    }
    // The extra pair of braces around the object makes "content" an array holding one object;
    // without it the JSON would be the bare object and match no tool response.
    static json toolResult(const std::string& text, bool isError) {
        return {{"content", {{{"type", "text"}, {"text", text}}}}, {"isError", isError}};
    }

    // Declared before child: members are destroyed in reverse order, so the child object goes away
    // while the socket server still exists.
    RecordingSocketServer app;
    std::unique_ptr<ChildProcess> child;
};

// The first request has no params and its response is compared as a whole object, so an added or
// missing member fails too. The table after it looks at the version alone.
TEST_F(AgentCLIMCPTest, InitializeAnswersTheClientsVersionOnlyWhenItSpeaksIt) {
    startServer(app.path());
    send({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}});
    EXPECT_EQ(receive(), json({{"jsonrpc", "2.0"},
                               {"id", 1},
                               {"result",
                                {{"protocolVersion", "2025-06-18"},
                                 {"capabilities", {{"tools", json::object()}}},
                                 {"serverInfo", {{"name", "velmora"}, {"version", std::string(kAppVersion)}}}}}}));
    struct Case {
        const char* name;
        json asked;  // params "protocolVersion"; null: no params at all
        const char* answered;
    };
    // A version is echoed when it is one of the three spoken here, and anything else gets
    // 2025-06-18. It is not a clamp to the nearest: 1999-01-01 lies before the oldest version, yet
    // is answered with the newest, not with 2024-11-05.
    const Case cases[] = {
        {"the newest version it speaks", "2025-06-18", "2025-06-18"},
        {"an older version it speaks", "2025-03-26", "2025-03-26"},
        {"the oldest version it speaks", "2024-11-05", "2024-11-05"},
        {"a version from before the protocol", "1999-01-01", "2025-06-18"},
        {"a newer version than it speaks", "2025-11-25", "2025-06-18"},
        {"a version that is no date", "latest", "2025-06-18"},
        {"a version of the wrong type", 20250618, "2025-06-18"},
        {"no params", nullptr, "2025-06-18"},
    };
    // The loop increments before use, so its ids start at 11 and cannot be confused with id 1
    // above.
    int id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json request = {{"jsonrpc", "2.0"}, {"id", ++id}, {"method", "initialize"}};
        if (!c.asked.is_null()) request["params"] = {{"protocolVersion", c.asked}, {"capabilities", json::object()}};
        send(request);
        const json response = receive();
        EXPECT_EQ(response["id"], id);
        EXPECT_EQ(response["result"]["protocolVersion"], c.answered);
    }
    // Status 0 and an empty standard error show that an unsupported version is neither fatal nor
    // logged.
    EXPECT_EQ(child->finish(), 0);
    EXPECT_EQ(child->errorOutput(), "");
}

// The child's list is compared with AgentCLI::tools() from the code linked into this test, which
// would agree for any wording. The literal checks after it therefore pin the count, a name, the
// order and one description.
TEST_F(AgentCLIMCPTest, ListsBothToolsWordForWord) {
    startServer(app.path());
    send({{"jsonrpc", "2.0"}, {"id", 7}, {"method", "tools/list"}});
    const json response = receive();
    EXPECT_EQ(response["id"], 7);
    EXPECT_EQ(response["result"]["tools"], AgentCLI::tools());
    // ASSERT, because the lines below index elements 0 and 1.
    ASSERT_EQ(response["result"]["tools"].size(), 2u);
    EXPECT_EQ(response["result"]["tools"][0]["name"], "speak");
    // This sentence promises the same numbers that the tool-call table checks in the socket
    // request: 60 when no time-out is given, 600 as the upper end.
    EXPECT_EQ(response["result"]["tools"][1]["inputSchema"]["properties"]["timeout_sec"]["description"],
              "How long to wait for the answer (default 60, max 600).");
    if (HostTexts::kLinuxDesktop) {
        // The agent reads these: they say what this computer does, not what a Mac would.
        for (const json& tool : response["result"]["tools"]) {
            const std::string description = tool["description"].get<std::string>();
            SCOPED_TRACE(description);
            EXPECT_EQ(description.find("Mac"), std::string::npos);
            EXPECT_EQ(description.find("on-device by"), std::string::npos);
        }
        EXPECT_NE(response["result"]["tools"][0]["description"].get<std::string>().find("on this computer"),
                  std::string::npos);
    }
}

// A message without an id must stay unanswered and have no effect, even when it names a tool that
// would otherwise run.
TEST_F(AgentCLIMCPTest, NotificationsGetNoResponseAndRunNothing) {
    startServer(app.path());
    send({{"jsonrpc", "2.0"}, {"method", "notifications/initialized"}});
    send({{"jsonrpc", "2.0"}, {"method", "tools/call"}, {"params", {{"name", "speak"}, {"arguments", {{"text", "x"}}}}}});
    // Three lines at once: text that is no JSON, a JSON array instead of an object, and an empty
    // line.
    child->write("this is not json\n[1,2,3]\n\n");
    // The ping acts as a marker: if the first line read carries id 2, nothing sent before it had
    // been answered by then.
    send({{"jsonrpc", "2.0"}, {"id", 2}, {"method", "ping"}});
    EXPECT_EQ(receive(), json({{"jsonrpc", "2.0"}, {"id", 2}, {"result", json::object()}}));
    EXPECT_EQ(child->finish(), 0);
    // Read after the child has ended, so a late answer to an earlier message would show up here.
    // The same holds for the socket requests checked next.
    EXPECT_EQ(child->remainingOutput(), "");
    EXPECT_TRUE(app.requests().empty());
}

TEST_F(AgentCLIMCPTest, UnknownMethodIsAnErrorWithTheSameId) {
    startServer(app.path());
    struct Case {
        const char* name;
        json message;
        json id;
    };
    // The id must return with its type intact, whether number, string or null. An id that is
    // present but null still gets an answer, unlike the messages above that have no id member at
    // all.
    const Case cases[] = {
        {"unknown method, number id", {{"jsonrpc", "2.0"}, {"id", 5}, {"method", "resources/list"}}, 5},
        {"string id", {{"jsonrpc", "2.0"}, {"id", "abc"}, {"method", "prompts/get"}}, "abc"},
        {"null id still answers", {{"jsonrpc", "2.0"}, {"id", nullptr}, {"method", "x"}}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        send(c.message);
        EXPECT_EQ(receive(), json({{"jsonrpc", "2.0"},
                                   {"id", c.id},
                                   {"error", {{"code", -32601}, {"message", "Method not found"}}}}));
    }
}

// Each case gets a process of its own, so its complete output and log can be compared. The lines
// are raw text because a JSON library could not produce some of them, and the output is compared
// byte for byte, member order included.
TEST(AgentCLIMCPRawLineTest, OnlyValidRequestsAreServedAndTheRestAsJSONRPCSays) {
    using namespace std::string_literals;
    RecordingSocketServer app;
    // The tail of a refusal. Its last brace closes the outer object, so the prefix
    // {"jsonrpc":"2.0","id":3 plus this string is one complete response line.
    const std::string invalid = R"(,"error":{"code":-32600,"message":"Invalid Request"}})"
                                "\n";
    struct Case {
        const char* name;
        // A std::string rather than a C string because two cases contain a NUL byte; the s suffix
        // on those literals keeps that byte and what follows it.
        std::string line;
        std::string output;  // exactly what the client reads
        const char* logged;  // the one line on standard error; nullptr: none
    };
    // An object, array or boolean id is refused with a null id, while a string or number id is
    // returned with the refusal. Objects that carry "result" or "error" and no method count as
    // responses and are dropped silently. What fits none of the three kinds of message is dropped
    // with a log line.
    const Case cases[] = {
        {"an object id", R"({"jsonrpc":"2.0","id":{"a":1},"method":"ping"})", R"({"jsonrpc":"2.0","id":null)" + invalid,
         nullptr},
        {"an array id", R"({"jsonrpc":"2.0","id":[1],"method":"tools/list"})", R"({"jsonrpc":"2.0","id":null)" + invalid,
         nullptr},
        {"a boolean id", R"({"jsonrpc":"2.0","id":true,"method":"ping"})", R"({"jsonrpc":"2.0","id":null)" + invalid,
         nullptr},
        {"a tool call with an object id runs nothing",
         R"({"jsonrpc":"2.0","id":{},"method":"tools/call","params":{"name":"speak","arguments":{"text":"x"}}})",
         R"({"jsonrpc":"2.0","id":null)" + invalid, nullptr},
        {"no jsonrpc member", R"({"id":3,"method":"ping"})", R"({"jsonrpc":"2.0","id":3)" + invalid, nullptr},
        {"another jsonrpc version", R"({"jsonrpc":"1.0","id":"v1","method":"ping"})",
         R"({"jsonrpc":"2.0","id":"v1")" + invalid, nullptr},
        {"a jsonrpc version that is a number", R"({"jsonrpc":2.0,"id":4,"method":"ping"})",
         R"({"jsonrpc":"2.0","id":4)" + invalid, nullptr},
        {"no method", R"({"jsonrpc":"2.0","id":5,"params":{}})", R"({"jsonrpc":"2.0","id":5)" + invalid, nullptr},
        {"a method of the wrong type", R"({"jsonrpc":"2.0","id":6,"method":12})", R"({"jsonrpc":"2.0","id":6)" + invalid,
         nullptr},
        {"a tool call without jsonrpc runs nothing",
         R"({"id":7,"method":"tools/call","params":{"name":"speak","arguments":{"text":"x"}}})",
         R"({"jsonrpc":"2.0","id":7)" + invalid, nullptr},
        {"an id past 2^53 comes back as written", R"({"id":12345678901234567891,"method":"ping"})",
         R"({"jsonrpc":"2.0","id":12345678901234567891)" + invalid, nullptr},
        {"a response from the client", R"({"id":5,"result":{}})", "", nullptr},
        {"an error response from the client", R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"x"}})", "",
         nullptr},
        {"a notification", R"({"jsonrpc":"2.0","method":"notifications/initialized"})", "", nullptr},
        {"an empty object", "{}", "", "도구 서버: 요청도 알림도 응답도 아닌 객체 무시"},
        {"no id and no jsonrpc", R"({"method":"ping"})", "", "도구 서버: 요청도 알림도 응답도 아닌 객체 무시"},
        {"a NUL and more after a whole request", "{\"jsonrpc\":\"2.0\",\"id\":8,\"method\":\"ping\"}\0garbage"s, "",
         "도구 서버: JSON 객체가 아닌 줄 무시"},
        {"a NUL right after a whole request", "{\"jsonrpc\":\"2.0\",\"id\":9,\"method\":\"ping\"}\0"s, "",
         "도구 서버: JSON 객체가 아닌 줄 무시"},
        {"a valid request still answers", R"({"jsonrpc":"2.0","id":10,"method":"ping"})",
         "{\"jsonrpc\":\"2.0\",\"id\":10,\"result\":{}}\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChildProcess child({"--mcp"}, {{"VELMORA_AGENT_SOCK", app.path()}});
        ASSERT_TRUE(child.started());
        child.write(c.line + "\n");
        EXPECT_EQ(child.finish(), 0);
        EXPECT_EQ(child.remainingOutput(), c.output);
        const std::string& error = child.errorOutput();
        // Where a log line is expected, the text must occur and exactly one line feed may be
        // present, so the message is neither repeated nor joined by another.
        if (c.logged == nullptr) {
            EXPECT_EQ(error, "");
        } else {
            EXPECT_NE(error.find(std::string("[VelmoraQor] ") + c.logged), std::string::npos) << error;
            EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
        }
    }
    // One socket server is shared by the whole loop, so this single check covers both speak calls
    // in the table, made after their processes ended.
    EXPECT_TRUE(app.requests().empty()) << "no tool call of these reached the application";
}

// All cases run through one child, with the application's script exchanged before each call. Each
// case checks both directions: what the application received and what the client was told.
TEST_F(AgentCLIMCPTest, ToolCallsGoThroughTheSocket) {
    startServer(app.path());
    struct Case {
        const char* name;
        const char* tool;
        json arguments;
        json appReply;
        json expectedRequest;  // null: nothing reaches the application
        json expectedResult;
    };
    // A missing or non-numeric time-out becomes 60 and a number is held between 5 and 600, so 1 is
    // sent as 5.0 and 5000 as 600.0. The socket gets the fraction (7.9) while the text names whole
    // seconds (7). A reply without a string answer reads as a time-out, which is not an error
    // result; a disabled bridge is one.
    const Case cases[] = {
        {"speak", "speak", {{"text", "빌드 끝"}}, {{"ok", true}}, {{"op", "speak"}, {"text", "빌드 끝"}},
         toolResult("Spoken.", false)},
        {"speak with text of the wrong type", "speak", {{"text", 3}}, {{"ok", true}}, {{"op", "speak"}, {"text", ""}},
         toolResult("Spoken.", false)},
        {"speak while the bridge is off", "speak", {{"text", "x"}}, {{"ok", false}, {"disabled", true}},
         {{"op", "speak"}, {"text", "x"}},
         toolResult("Velmora agent remote is turned off in Velmora settings (벨모라 에이전트 기능이 꺼져 있음).", true)},
        {"answered question", "ask_user_by_voice", {{"question", "Which file?"}}, {{"ok", true}, {"answer", "the first"}},
         {{"op", "ask"}, {"question", "Which file?"}, {"timeout", 60.0}}, toolResult("User answered: the first", false)},
        {"short time-out is raised to 5", "ask_user_by_voice", {{"question", "q"}, {"timeout_sec", 1}},
         {{"ok", true}, {"timeout", true}}, {{"op", "ask"}, {"question", "q"}, {"timeout", 5.0}},
         toolResult("No spoken answer within 5 seconds.", false)},
        {"long time-out is lowered to 600", "ask_user_by_voice", {{"question", "q"}, {"timeout_sec", 5000}},
         {{"ok", true}, {"timeout", true}}, {{"op", "ask"}, {"question", "q"}, {"timeout", 600.0}},
         toolResult("No spoken answer within 600 seconds.", false)},
        {"fractional time-out is cut in the text", "ask_user_by_voice", {{"question", "q"}, {"timeout_sec", 7.9}},
         {{"ok", true}}, {{"op", "ask"}, {"question", "q"}, {"timeout", 7.9}},
         toolResult("No spoken answer within 7 seconds.", false)},
        {"string time-out counts as missing", "ask_user_by_voice", {{"question", "q"}, {"timeout_sec", "9"}},
         {{"ok", true}, {"answer", 5}}, {{"op", "ask"}, {"question", "q"}, {"timeout", 60.0}},
         toolResult("No spoken answer within 60 seconds.", false)},
        {"question while the bridge is off", "ask_user_by_voice", {{"question", "q"}},
         {{"ok", false}, {"disabled", true}}, {{"op", "ask"}, {"question", "q"}, {"timeout", 60.0}},
         toolResult("Velmora agent remote is turned off in Velmora settings (벨모라 에이전트 기능이 꺼져 있음).", true)},
        {"unknown tool", "rm_rf", {{"path", "/"}}, {{"ok", true}}, nullptr, toolResult("Unknown tool: rm_rf", true)},
    };
    int id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lambda captures this copy by value, so the installed script owns what it sends. Its
        // parameter named send is the reply function and hides the fixture's method of that name.
        const json reply = c.appReply;
        app.setScript([reply](const AgentSocketRequest&, AgentSocketReply send) { send(reply); });
        // The socket server keeps requests from earlier cases, so the check is by growth: one more
        // for a known tool, none for an unknown one, which the child answers itself.
        const std::size_t before = app.requests().size();
        const json response = call(++id, c.tool, c.arguments);
        EXPECT_EQ(response, json({{"jsonrpc", "2.0"}, {"id", id}, {"result", c.expectedResult}}));
        const auto requests = app.requests();
        if (c.expectedRequest.is_null()) {
            EXPECT_EQ(requests.size(), before);
        } else {
            ASSERT_EQ(requests.size(), before + 1);
            EXPECT_EQ(requests.back(), c.expectedRequest);
        }
    }
}

// The suffix gives a path without a listener. The failure comes back as a tool result with isError
// set, not as a JSON-RPC error, and the second call shows that the process goes on serving after
// the first one failed.
TEST_F(AgentCLIMCPTest, BothToolsReportThatTheApplicationIsNotRunning) {
    startServer(app.path() + ".nobody-listens");
    const json notRunning = toolResult("Velmora is not running (벨모라이 실행 중이 아님).", true);
    EXPECT_EQ(call(1, "speak", {{"text", "x"}})["result"], notRunning);
    EXPECT_EQ(call(2, "ask_user_by_voice", {{"question", "x"}})["result"], notRunning);
}

TEST_F(AgentCLIMCPTest, AWaitingQuestionDoesNotHoldBackLaterRequests) {
    AgentSocketReply heldReply = askAndHold(1, "ready?");
    ASSERT_TRUE(heldReply);
    send({{"jsonrpc", "2.0"}, {"id", 2}, {"method", "tools/list"}});
    EXPECT_EQ(receive()["id"], 2);  // answered while id 1 still waits
    // Replying from the test now lets the open call finish, so the responses arrive in the order
    // 2, 1. A client has to match them by id.
    heldReply({{"ok", true}, {"answer", "yes"}});
    const json first = receive();
    EXPECT_EQ(first["id"], 1);
    EXPECT_EQ(first["result"], toolResult("User answered: yes", false));
}

TEST_F(AgentCLIMCPTest, EndOfInputStillWritesTheResponsesOfRunningCalls) {
    AgentSocketReply heldReply = askAndHold(9, "still there?");
    ASSERT_TRUE(heldReply);
    child->closeInput();
    // finish() waits for the child to exit, and the child is expected to stay until the reply has
    // come. Running it on another thread leaves this one free to give that reply; called here
    // directly, the two would wait for each other.
    auto exited = std::async(std::launch::async, [&] { return child->finish(); });
    // Exiting before this reply would leave the response below missing.
    heldReply({{"ok", true}, {"answer", "yes"}});
    // get() also joins the other thread's work, so the child object is not used from two threads
    // when its output is read next.
    EXPECT_EQ(exited.get(), 0);
    const json response = json::parse(child->remainingOutput(), nullptr, false);
    EXPECT_EQ(response["id"], 9);
    EXPECT_EQ(response["result"], toolResult("User answered: yes", false));
}

// The first message ends in CRLF and the second has no line end at all, so the end of input has to
// count as one. Both responses end in a plain line feed.
TEST_F(AgentCLIMCPTest, ALastLineWithoutLineFeedAndCRLFLinesAreServed) {
    startServer(app.path());
    child->write("{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"ping\"}\r\n{\"jsonrpc\":\"2.0\",\"id\":2,\"method\":\"ping\"}");
    EXPECT_EQ(child->finish(), 0);
    EXPECT_EQ(child->remainingOutput(),
              "{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":{}}\n{\"jsonrpc\":\"2.0\",\"id\":2,\"result\":{}}\n");
}

// Calls the handler directly: nullopt stands for a message that gets no response. None of the
// three messages needs the application, so the socket path may lead nowhere. A ping ignores
// malformed params, and a tool name that is no string is treated as an empty one.
TEST(AgentCLIMCPHandlerTest, HandlesMessagesWithoutAProcess) {
    EXPECT_EQ(AgentCLI::handleMCP({{"jsonrpc", "2.0"}, {"method", "ping"}}, "/nowhere"), std::nullopt);
    EXPECT_EQ(AgentCLI::handleMCP({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "ping"}, {"params", 3}}, "/nowhere"),
              json({{"jsonrpc", "2.0"}, {"id", 1}, {"result", json::object()}}));
    const auto call = AgentCLI::handleMCP(
        {{"jsonrpc", "2.0"}, {"id", 2}, {"method", "tools/call"}, {"params", {{"name", 5}}}}, "/nowhere");
    ASSERT_TRUE(call);
    EXPECT_EQ((*call)["result"]["content"][0]["text"], "Unknown tool: ");
}

TEST(AgentCLIMCPSDKTest, TheOfficialClientSDKCanUseTheServer) {
    const std::filesystem::path client = std::filesystem::path(testing::testDataFolder()).parent_path() / "mcp_client";
    const std::string node = platform::findExecutable("node");
    // A machine without Node or the installed package skips the test instead of failing it.
    if (node.empty() || !std::filesystem::exists(client / "node_modules/@modelcontextprotocol/sdk")) {
        GTEST_SKIP() << "node or the client SDK is not installed (scripts/setup installs it)";
    }
    // Chooses the reply by operation: a question gets an answer, anything else a plain success.
    RecordingSocketServer app([](const AgentSocketRequest& request, AgentSocketReply reply) {
        if (request.message["op"] == "ask") {
            reply({{"ok", true}, {"answer", "ready"}});
        } else {
            reply({{"ok", true}});
        }
    });
    platform::ProcessRequest run;
    run.executable = node;
    run.arguments = {(client / "client.mjs").string(), testing::appExecutable()};
    run.environment = {{"VELMORA_AGENT_SOCK", app.path()}};
    run.workingDirectory = client.string();
    run.timeoutSec = 120;
    const platform::ProcessResult result = platform::PosixProcessRunner().run(run);
    ASSERT_TRUE(result.succeeded()) << result.standardError;
    // The client reports what it saw as one JSON object on standard output; other text there makes
    // the parse fail and is printed by the next check.
    const json seen = json::parse(result.standardOutput, nullptr, false);
    ASSERT_TRUE(seen.is_object()) << result.standardOutput;
    // This client asks for a newer version than the server speaks and takes the one answered.
    EXPECT_NE(seen["requestedVersion"], "2025-06-18");
    EXPECT_EQ(seen["protocolVersion"], "2025-06-18");
    EXPECT_EQ(seen["server"], json({{"name", "velmora"}, {"version", std::string(kAppVersion)}}));
    EXPECT_EQ(seen["capabilities"], json({{"tools", json::object()}}));
    EXPECT_EQ(seen["tools"], json({"speak", "ask_user_by_voice"}));
    EXPECT_EQ(seen["spoken"], json({{"content", {{{"type", "text"}, {"text", "Spoken."}}}}, {"isError", false}}));
    EXPECT_EQ(seen["asked"]["content"][0]["text"], "User answered: ready");
    EXPECT_EQ(seen["unknown"]["isError"], true);
    const auto requests = app.requests();
    // The client used three tools but two requests arrived: the unknown tool was answered by the
    // server without asking the application.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], json({{"op", "speak"}, {"text", "hello"}}));
    EXPECT_EQ(requests[1], json({{"op", "ask"}, {"question", "Ready?"}, {"timeout", 5.0}}));
}

}  // namespace
}  // namespace qor
