/*
 * Runs the hook command against a recording socket server and checks what the server received,
 * what went to standard output byte for byte, and what was logged. An event goes in on the child's
 * standard input, the server's script answers the request, and the child turns that reply into its
 * output. The process has ended when its results come back, so the tests read both sides
 * afterwards. Where no process is needed, the tests call the hook's entry point, the answer
 * builders or the terminal reader directly. Server scripts and recorded requests last as long as
 * one server object, so a test that shares a server between rows has to count from where the last
 * row stopped.
 */
#include "agent/agent_cli.h"
#include "agent/agent_terminal_route.h"
#include "agent_test_support.h"
#include "platform/process/process_tree.h"
#include "support/log_capture.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace qor {
namespace {

using nlohmann::json;
using testing::RecordingSocketServer;
using namespace std::string_literals;

/// The hook process as the agent CLI runs it: input on stdin, the application at the test's
/// socket, the exact bytes of stdout.
testing::ChildRun runHookProcess(const std::string& socketPath, const std::string& input,
                                 std::map<std::string, std::string> env = {}) {
    // Set last, so a test cannot point the child at another socket through `env`; the map is a
    // copy and the caller's stays as it was.
    env["VELMORA_AGENT_SOCK"] = socketPath;
    // Empty counts as not set for the hook, so payloads carry no "velmora_entrypoint" unless a
    // test asks for one. A value the child inherited could otherwise add a field and break the
    // comparisons of whole payloads. The check is on the key, so a test that passes "sdk-ts" or ""
    // keeps its own.
    if (!env.count("CLAUDE_CODE_ENTRYPOINT")) env["CLAUDE_CODE_ENTRYPOINT"] = "";
    return testing::runChild({"--agent-hook"}, input, env);
}

// Each row is a full round trip. The Stop reply "  keep going \n" has to come out trimmed as the
// reason of a block decision, while " \n\t " trims to nothing and prints nothing. The expected
// strings list their keys alphabetically, the order in which a default nlohmann::json object is
// dumped.
TEST(AgentCLIHookTest, EventAndReplyGiveExactlyTheDocumentedAnswer) {
    struct Case {
        const char* name;
        json input;
        // May lack "hook_event_name" altogether: such an event still goes out, as the plain "hook"
        // operation.
        json reply;             // what the application answers
        const char* expectedOp;
        // Includes the newline that ends an answer; an empty string means that not even a newline
        // may be printed.
        const char* stdoutBytes;  // exactly what the CLI reads
    };
    const Case cases[] = {
        {"permission allowed", {{"hook_event_name", "PermissionRequest"}, {"tool_name", "Bash"}},
         {{"ok", true}, {"decision", "allow"}}, "permission",
         "{\"hookSpecificOutput\":{\"decision\":{\"behavior\":\"allow\"},\"hookEventName\":\"PermissionRequest\"}}\n"},
        {"permission denied", {{"hook_event_name", "PermissionRequest"}},
         {{"ok", true}, {"decision", "deny"}}, "permission",
         "{\"hookSpecificOutput\":{\"decision\":{\"behavior\":\"deny\"},\"hookEventName\":\"PermissionRequest\"}}\n"},
        {"permission unclear leaves it to the CLI", {{"hook_event_name", "PermissionRequest"}},
         {{"ok", true}, {"decision", "unclear"}}, "permission", ""},
        {"permission none", {{"hook_event_name", "PermissionRequest"}}, {{"ok", true}, {"decision", "none"}},
         "permission", ""},
        {"permission decision of the wrong type", {{"hook_event_name", "PermissionRequest"}},
         {{"ok", true}, {"decision", 1}}, "permission", ""},
        {"permission reply never echoes extra fields", {{"hook_event_name", "PermissionRequest"}},
         {{"ok", true}, {"decision", "allow"}, {"hookSpecificOutput", {{"x", 1}}}, {"continue", false}}, "permission",
         "{\"hookSpecificOutput\":{\"decision\":{\"behavior\":\"allow\"},\"hookEventName\":\"PermissionRequest\"}}\n"},
        {"stop with a reply trimmed", {{"hook_event_name", "Stop"}, {"session_id", "s1"}},
         {{"ok", true}, {"reply", "  keep going \n"}}, "stop", "{\"decision\":\"block\",\"reason\":\"keep going\"}\n"},
        {"stop with a blank reply", {{"hook_event_name", "Stop"}}, {{"ok", true}, {"reply", " \n\t "}}, "stop", ""},
        {"stop without a reply", {{"hook_event_name", "Stop"}}, {{"ok", true}}, "stop", ""},
        {"stop reply in Korean", {{"hook_event_name", "Stop"}}, {{"ok", true}, {"reply", "테스트도 돌려줘"}}, "stop",
         "{\"decision\":\"block\",\"reason\":\"테스트도 돌려줘\"}\n"},
        {"post-tool additions", {{"hook_event_name", "PostToolUse"}, {"cwd", "/w"}},
         {{"ok", true}, {"append", " add tests \n"}}, "posttool",
         "{\"hookSpecificOutput\":{\"additionalContext\":\"add tests\",\"hookEventName\":\"PostToolUse\"}}\n"},
        {"post-tool without additions", {{"hook_event_name", "PostToolUse"}}, {{"ok", true}}, "posttool", ""},
        {"prompt with the summary instruction, documented fields only", {{"hook_event_name", "UserPromptSubmit"}},
         {{"hookSpecificOutput", {{"additionalContext", "say [voice]"}, {"hookEventName", "UserPromptSubmit"},
                                  {"decision", "block"}}},
          {"continue", false}},
         "prompt-hook",
         "{\"hookSpecificOutput\":{\"additionalContext\":\"say [voice]\",\"hookEventName\":\"UserPromptSubmit\"}}\n"},
        {"prompt answered with an empty object", {{"hook_event_name", "UserPromptSubmit"}}, json::object(),
         "prompt-hook", ""},
        {"prompt with a non-object output", {{"hook_event_name", "UserPromptSubmit"}},
         {{"hookSpecificOutput", "text"}}, "prompt-hook", ""},
        {"sub-agent stop is a plain hook", {{"hook_event_name", "SubagentStop"}}, {{"ok", true}}, "hook", ""},
        {"notification", {{"hook_event_name", "Notification"}}, {{"ok", true}, {"reply", "x"}}, "hook", ""},
        {"missing event name", {{"session_id", "s"}}, {{"ok", true}}, "hook", ""},
    };
    // One server serves all rows: its script is replaced for each, but its list of requests keeps
    // growing.
    RecordingSocketServer server;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The script outlives this turn of the loop, until the next one replaces it, so it
        // captures its own copy of the reply and not a reference.
        const json reply = c.reply;
        server.setScript([reply](const AgentSocketRequest&, AgentSocketReply send) { send(reply); });
        const std::size_t before = server.requests().size();
        const testing::ChildRun run = runHookProcess(server.path(), c.input.dump());
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.output, c.stdoutBytes);
        EXPECT_EQ(run.error, "") << "the hook mode writes no log lines";
        const auto requests = server.requests();
        // Exactly one more request, which also rules out a retry: a prompt answered with an empty
        // object must not be sent again as "prompt", as that would make it `before` + 2.
        ASSERT_EQ(requests.size(), before + 1);
        EXPECT_EQ(requests.back()["op"], c.expectedOp);
    }
}

// A Stop has its input passed on as it came, while a PostToolUse is reduced to a fixed set of
// fields.
TEST(AgentCLIHookTest, ForwardsTheWholeInputAndOnlyThreeFieldsForPostToolUse) {
    RecordingSocketServer server;
    const json stop = {{"hook_event_name", "Stop"}, {"session_id", "s1"}, {"last_assistant_message", "done"}};
    runHookProcess(server.path(), stop.dump());
    const json postTool = {{"hook_event_name", "PostToolUse"}, {"cwd", "/w"}, {"tool_input", {{"a", 1}}}};
    runHookProcess(server.path(), postTool.dump());
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    // A Stop carries its terminal besides (below).
    json sentStop = requests[0];
    // `erase` returns how many keys it removed, so this line both proves the terminal was sent and
    // takes it out. Its process ids differ from run to run and would spoil the exact comparison
    // below.
    EXPECT_EQ(sentStop["payload"].erase("velmora_terminal"), 1u);
    EXPECT_EQ(sentStop, json({{"op", "stop"}, {"payload", stop}}));
    // "tool_input" is dropped, and the two fields the event did not have arrive as empty strings
    // instead of being left out.
    EXPECT_EQ(requests[1], json({{"op", "posttool"}, {"payload", {{"session_id", ""}, {"cwd", "/w"}, {"agent_id", ""}}}}));
}

// The refusal "unknown op" makes the hook send the same payload a second time under "prompt",
// within one run of the process. The plain operation's reply has no "hookSpecificOutput", so
// nothing is printed.
TEST(AgentCLIHookTest, RetriesAPromptAsThePlainOperationForAnOlderApplication) {
    RecordingSocketServer server([](const AgentSocketRequest& request, AgentSocketReply reply) {
        if (request.message["op"] == "prompt-hook") {
            reply({{"ok", false}, {"error", "unknown op"}});
        } else {
            reply({{"ok", true}});
        }
    });
    const json input = {{"hook_event_name", "UserPromptSubmit"}, {"prompt", "hi"}};
    const testing::ChildRun run = runHookProcess(server.path(), input.dump());
    EXPECT_EQ(run.output, "");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0]["op"], "prompt-hook");
    // The retry carries the input unchanged; no terminal is added to a prompt, unlike a Stop.
    EXPECT_EQ(requests[1], json({{"op", "prompt"}, {"payload", input}}));
}

TEST(AgentCLIHookTest, CopiesTheEntryPointOnlyWhenItIsSet) {
    RecordingSocketServer server;
    runHookProcess(server.path(), R"({"hook_event_name":"Notification"})", {{"CLAUDE_CODE_ENTRYPOINT", "sdk-ts"}});
    runHookProcess(server.path(), R"({"hook_event_name":"Notification"})", {{"CLAUDE_CODE_ENTRYPOINT", ""}});
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0]["payload"]["velmora_entrypoint"], "sdk-ts");
    // The key itself has to be missing; an empty string under it would fail here.
    EXPECT_FALSE(requests[1]["payload"].contains("velmora_entrypoint"));
}

// Whatever goes wrong, the CLI sees status 0 and no output. Standard error tells the cases apart:
// input that arrived but is no JSON object leaves a line, while empty input or an application that
// cannot be reached leaves none.
TEST(AgentCLIHookTest, PrintsNothingAndExitsZeroWhenThereIsNoUsableAnswer) {
    RecordingSocketServer server;
    struct Case {
        const char* name;
        // The overlong row has 5 + 120 = 125 characters, more than the 108 bytes a Unix socket
        // address has for its path on Linux.
        std::string socketPath;
        // The rows with a NUL need the `s` suffix on their literals. Built from a plain character
        // pointer, the string would end at the NUL and the row would test an ordinary valid event.
        std::string input;
        bool eventLost;  // an event came and could not be sent: one line on standard error
    };
    const Case cases[] = {
        {"input that is not JSON", server.path(), "not json", true},
        {"input that is a JSON array", server.path(), "[1]", true},
        // The parser takes a NUL for the end of its input; what follows must not be ignored.
        {"a NUL and more after a whole event", server.path(), "{\"hook_event_name\":\"Stop\"}\0{\"garbage\":1}"s,
         true},
        {"a NUL right after a whole event", server.path(), "{\"hook_event_name\":\"Stop\"}\0"s, true},
        {"empty input", server.path(), "", false},
        {"only blanks", server.path(), " \n\t", false},
        {"application not running", server.path() + ".gone", R"({"hook_event_name":"Stop"})", false},
        {"socket path too long", "/tmp/" + std::string(120, 'p'), R"({"hook_event_name":"Stop"})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testing::ChildRun run = runHookProcess(c.socketPath, c.input);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.output, "");
        if (c.eventLost) {
            EXPECT_NE(run.error.find("[VelmoraQor] 훅 입력이 JSON 객체가 아니어서 보내지 않음"), std::string::npos)
                << run.error;
            // The text was found above; a single newline shows that nothing else was logged beside
            // it.
            EXPECT_EQ(std::count(run.error.begin(), run.error.end(), '\n'), 1) << run.error;
        } else {
            EXPECT_EQ(run.error, "");
        }
    }
    // Checked once for all rows: the malformed inputs were given this server's address, so any of
    // them being forwarded would show here.
    EXPECT_TRUE(server.requests().empty());
}

// The input is valid JSON and one byte over the limit, so its size is the only ground for refusing
// it.
TEST(AgentCLIHookTest, AnEventPastTheInputLimitIsLoggedAndNotSent) {
    RecordingSocketServer server;
    constexpr std::size_t kLimitBytes = 32 * 1024 * 1024;
    const std::string prefix = R"({"hook_event_name":"Stop","last_assistant_message":")";
    // The filler makes up the difference: the total of 33554433 less the prefix and less the two
    // closing characters, a quote and a brace.
    const std::string input = prefix + std::string(kLimitBytes + 1 - prefix.size() - 2, 'a') + "\"}";
    // Guards the sum above: if the prefix or the ending changes without it, the test stops here
    // instead of passing on an input of another size.
    ASSERT_EQ(input.size(), kLimitBytes + 1);
    const testing::ChildRun run = runHookProcess(server.path(), input);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "");
    EXPECT_NE(run.error.find("[VelmoraQor] 훅 입력이 33554432바이트 한도를 넘어 보내지 않음(33554433바이트)"),
              std::string::npos)
        << run.error;
    EXPECT_EQ(std::count(run.error.begin(), run.error.end(), '\n'), 1) << run.error;
    EXPECT_TRUE(server.requests().empty());
}

// For tests that call the hook's entry point in this process, where log lines are read from the
// capture and not from a child's standard error.
class AgentCLIHookInputTest : public testing::PlatformTest {
protected:
    testing::LogCapture log;
};

TEST_F(AgentCLIHookInputTest, InputThatCannotBeReadIsLoggedAndNotSent) {
    RecordingSocketServer server;
    // A folder opened for reading: every read fails (EISDIR), as a broken standard input would.
    const int folderFD = ::open(home().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folderFD, 0);
    int output[2];
    ASSERT_EQ(::pipe(output), 0);
    // The entry point takes its descriptors and environment as arguments, so the failing
    // descriptor can be passed straight in. A failed read still gives status 0.
    EXPECT_EQ(AgentCLI::hookMain(folderFD, output[1], {{"VELMORA_AGENT_SOCK", server.path()}}), 0);
    ::close(folderFD);
    ::close(output[1]);
    char byte = 0;
    // With the write end closed, 0 means end of file on an empty pipe. If a write end were still
    // open, this read would block instead of returning.
    EXPECT_EQ(::read(output[0], &byte, 1), 0) << "nothing printed";
    ::close(output[0]);
    EXPECT_EQ(log.linesStartingWith("훅 입력을 읽지 못해 보내지 않음: ").size(), 1u) << log.text();
    EXPECT_TRUE(server.requests().empty());
}

TEST(AgentCLIHookTest, PrintsNothingForAReplyThatIsNotAJSONObject) {
    // A server that answers garbage: the raw script writes a non-object reply (nothing on the
    // wire) and the hook sees no reply.
    RecordingSocketServer server([](const AgentSocketRequest&, AgentSocketReply reply) { reply(json("x")); });
    // A permission request is an event whose reply can lead to output, so an empty output shows
    // the reply was not used.
    const testing::ChildRun run = runHookProcess(server.path(), R"({"hook_event_name":"PermissionRequest"})");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "");
}

// The builders return the answer without the newline that the process prints after it, and nullopt
// when there is nothing to print.
TEST(AgentCLIHookTest, AnswerBuildersTable) {
    EXPECT_EQ(AgentCLI::permissionHookOutput("maybe"), std::nullopt);
    EXPECT_EQ(AgentCLI::postToolHookObject(std::nullopt), std::nullopt);
    EXPECT_EQ(AgentCLI::postToolHookObject("  "), std::nullopt);
    EXPECT_EQ(AgentCLI::stopHookOutput(std::nullopt), std::nullopt);
    EXPECT_EQ(AgentCLI::promptHookOutput(std::nullopt), std::nullopt);
    // An empty "additionalContext" counts as no instruction at all, so no object is built around
    // it.
    EXPECT_EQ(AgentCLI::promptHookOutput(json{{"hookSpecificOutput", {{"additionalContext", ""}}}}), std::nullopt);
    // Invalid UTF-8 from the application never throws; it is replaced.
    const auto odd = AgentCLI::stopHookOutput(std::string("ok \xff"));
    ASSERT_TRUE(odd);
    // The byte 0xff can never occur in UTF-8; it becomes U+FFFD, the three bytes ef bf bd.
    // nlohmann::json's default dump would throw on it.
    EXPECT_EQ(*odd, "{\"decision\":\"block\",\"reason\":\"ok \xef\xbf\xbd\"}");
}

// Follows the terminal from the child's environment into the payload, and from there through
// `AgentTerminalRoute::of` back into a terminal.
TEST(AgentCLIHookTest, TheSessionsTerminalTravelsWithTheEventAndOnlyAValidPaneIsATmuxPane) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> env;
        // Of TMUX only the part before the first comma is sent. WINDOWID goes out as a number, and
        // is left out when it is not one.
        json expected;  // "velmora_terminal" as sent, without its "processes"
        // Sending and reading differ here: a relative socket or a malformed pane id is still sent
        // as it stands, and is refused as a tmux pane only when the payload is read back.
        bool tmux;      // read back as a tmux pane the reply can be typed into
    };
    const Case cases[] = {
        {"inside tmux", {{"TMUX", "/tmp/tmux-0/default,4242,0"}, {"TMUX_PANE", "%3"}},
         {{"tmux", "/tmp/tmux-0/default"}, {"pane", "%3"}}, true},
        {"outside tmux", {}, json::object(), false},
        {"a terminal that names its window", {{"WINDOWID", "23068685"}}, {{"window", 23068685}}, false},
        {"a window id that is no number", {{"WINDOWID", "0x16; rm"}}, json::object(), false},
        {"a pane without its server", {{"TMUX_PANE", "%3"}}, json::object(), false},
        {"a relative socket", {{"TMUX", "tmux.sock,1,0"}, {"TMUX_PANE", "%3"}}, {{"tmux", "tmux.sock"}, {"pane", "%3"}},
         false},
        {"a pane that is no pane id", {{"TMUX", "/s,1,0"}, {"TMUX_PANE", "%3; rm -rf ~"}},
         {{"tmux", "/s"}, {"pane", "%3; rm -rf ~"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each row, so the first request is this row's own.
        RecordingSocketServer server;
        const auto run = runHookProcess(server.path(), R"({"hook_event_name":"Stop","session_id":"s"})", c.env);
        EXPECT_EQ(run.status, 0);
        ASSERT_TRUE(server.waitForRequests(1));
        const json payload = server.requests()[0]["payload"];
        json sent = payload.value("velmora_terminal", json::object());
        // The hook's ancestors, its parent (this test) first: the terminal's window is found
        // through them.
        ASSERT_TRUE(sent.contains("processes") && sent["processes"].is_array() && !sent["processes"].empty());
        EXPECT_EQ(sent["processes"][0], static_cast<int>(::getpid()));
        // `ancestorsOf` does not count the process it is asked about, hence the one added for this
        // test: with three ancestors, four ids are sent.
        EXPECT_EQ(sent["processes"].size(), platform::ProcessTree::ancestorsOf(static_cast<int>(::getpid())).size() + 1);
        // The ids change with each run, so they are checked above and removed before the
        // comparison with the fixed expectation.
        sent.erase("processes");
        EXPECT_EQ(sent, c.expected);
        const std::optional<AgentTerminal> terminal = AgentTerminalRoute::of(payload);
        ASSERT_TRUE(terminal.has_value());
        EXPECT_EQ(terminal->isTmux(), c.tmux);
        EXPECT_EQ(terminal->processes.front(), static_cast<int>(::getpid()));
        EXPECT_EQ(terminal->window.has_value(), c.expected.contains("window"));
    }
}

// One bad entry discards the whole list: {4242, -1} gives no terminal, not a terminal with one
// process. A list that is too long is only cut, so five ids past the maximum leave exactly the
// maximum.
TEST(AgentCLIHookTest, OnlyPositiveProcessIdsMakeATerminalOutsideTmux) {
    struct Case {
        const char* name;
        json field;
        std::size_t processes;  // taken; 0: no terminal
    };
    const Case cases[] = {
        {"ancestors", {{"processes", {4242, 17}}}, 2},
        {"none", {{"processes", json::array()}}, 0},
        {"a number that is no process", {{"processes", {4242, -1}}}, 0},
        {"the first process of the machine", {{"processes", {1}}}, 0},
        {"not a number", {{"processes", {"4242"}}}, 0},
        {"more than are read", {{"processes", std::vector<int>(AgentTerminalRoute::kMaxProcesses + 5, 7)}},
         AgentTerminalRoute::kMaxProcesses},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<AgentTerminal> terminal = AgentTerminalRoute::of(json{{"velmora_terminal", c.field}});
        // No terminal is counted as 0, so one number covers both refusal and the size of an
        // accepted list.
        EXPECT_EQ(terminal ? terminal->processes.size() : 0u, c.processes);
    }
}

}  // namespace
}  // namespace qor
