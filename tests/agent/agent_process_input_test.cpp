// The small agent command as the coding agent runs it, fed what real CLIs and hostile peers
// send: every case must end with status 0 and the documented output (or none), never a crash.
#include "agent/agent_socket_io.h"
#include "agent/untrusted_json.h"
#include "agent_test_support.h"
#include "platform/process/process_runner.h"
#include "support/sanitizer_build.h"
#include "support/test_platform.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace qor {
namespace {

using nlohmann::json;
using testing::ChildRun;
using testing::RecordingSocketServer;

// For example, nested('[', ']', 3, "1") gives [[[1]]]. The text is built without recursion, so the
// depth costs the test no stack.
std::string nested(char open, char close, std::size_t depth, std::string_view inner) {
    std::string text(depth, open);
    text.append(inner);
    text.append(depth, close);
    return text;
}

/// `depth` objects {"a":{"a":…}} around `inner`.
std::string nestedObjects(std::size_t depth, std::string_view inner) {
    std::string text;
    // Six bytes a level: five for the opening {"a": and one for the closing brace.
    text.reserve(depth * 6 + inner.size());
    for (std::size_t i = 0; i < depth; ++i) text.append(R"({"a":)");
    text.append(inner);
    text.append(depth, '}');
    return text;
}

// The message is inserted as raw JSON, so the caller supplies the quotes. That is what lets a case
// pass broken escapes or invalid bytes, which a JSON library would refuse or repair while writing.
std::string stopEvent(std::string_view messageJSON) {
    return std::string(R"({"hook_event_name":"Stop","session_id":"s1","cwd":"/w/api","last_assistant_message":)")
        .append(messageJSON)
        .append("}");
}

// Id and params are raw JSON text too, so spellings such as 1e400 reach the child unchanged. The
// method is placed between quotes without escaping, and the line feed completes the message.
std::string mcpLine(std::string_view idText, std::string_view method, std::string_view params = "{}") {
    return std::string(R"({"jsonrpc":"2.0","id":)")
        .append(idText)
        .append(R"(,"method":")")
        .append(method)
        .append(R"(","params":)")
        .append(params)
        .append("}\n");
}

// What the tool server says when the application's answer did not come within its wait: on a
// busy machine the application parsing a megabyte under the sanitizer answers after it. These
// cases are about what reaches the application; the answer's wording has cases of its own.
constexpr const char* kLateAnswer = "Velmora is not running (벨모라이 실행 중이 아님).";

// Each case feeds one input to a new child and hands its output, together with what the
// application received, to the case's own check. The inputs are built up front because several are
// a megabyte or more.
TEST(AgentProcessInputTest, HostileInputTable) {
    // 1,280,000 bytes, more than the socket's line limit of 1,048,576.
    const std::string longMessage(1'280'000, 'x');
    std::string longKorean;
    // The syllable takes three bytes in UTF-8, so this makes 1,200,000 bytes, and a cut at an
    // arbitrary byte would usually fall inside a character.
    for (int i = 0; i < 400'000; ++i) longKorean += "한";
    // Raw, this is 900,009 bytes and below the line limit. The middle part consists of bytes of
    // value 1, which JSON writes as six characters each, so it alone needs 1,800,000 bytes. Only a
    // check of the encoded line notices that the text is too long.
    const std::string longSpeech = std::string(600'000, 'a') + std::string(300'000, '\0' + 1) + "한국어";
    struct Case {
        const char* name;
        const char* mode;
        std::string input;
        std::function<void(const std::string& output, const std::vector<json>& requests)> check;
        const char* logged = nullptr;  // a line the child must write on standard error
        // Requests the application must get. A megabyte's may still be read and parsed when the
        // child has given up on the answer, so the check waits for them.
        std::size_t delivered = 0;
    };
    // 1,200,000 bytes of numbers and no long string, so there is nothing that shortening texts
    // could take away.
    std::string manyNumbers = R"({"hook_event_name":"Notification","numbers":[)";
    for (int i = 0; i < 600'000; ++i) manyNumbers.append("1,");
    manyNumbers.append("1]}");
    const Case cases[] = {
        {"a permission request whose tool_input nests 100,000 objects counts as unparseable", "--agent-hook",
         R"({"hook_event_name":"PermissionRequest","tool_name":"Bash","tool_input":)" + nestedObjects(100'000, "1") +
             "}",
         [](const std::string& output, const std::vector<json>& requests) {
             // Too deep an event is treated like malformed input: nothing is printed and nothing
             // is sent, yet the process still ends normally.
             EXPECT_EQ(output, "");
             EXPECT_TRUE(requests.empty());
         }},
        {"a generic event nesting 10,000 arrays", "--agent-hook",
         R"({"hook_event_name":"PreCompact","x":)" + nested('[', ']', 10'000, "") + "}",
         [](const std::string& output, const std::vector<json>& requests) {
             EXPECT_EQ(output, "");
             EXPECT_TRUE(requests.empty());
         }},
        {"a Stop over the socket's line limit is shortened and delivered", "--agent-hook",
         stopEvent("\"" + longMessage + "\""),
         [](const std::string& output, const std::vector<json>& requests) {
             EXPECT_EQ(output, "");
             ASSERT_EQ(requests.size(), 1u);
             EXPECT_EQ(requests[0]["op"], "stop");
             const std::string message = requests[0]["payload"]["last_assistant_message"];
             // The two bounds enclose the cut: the text must be shorter than a whole line, since
             // the other fields share it, but most of the message has to survive.
             EXPECT_GT(message.size(), 900'000u);
             EXPECT_LT(message.size(), 1'048'576u);
             // The ellipsis marks the place where text was taken away.
             EXPECT_TRUE(message.ends_with("x…"));
             EXPECT_EQ(requests[0]["payload"]["session_id"], "s1") << "short fields stay whole";
         }},
        {"a lone surrogate escape reads as U+FFFD, a whole pair as its character", "--agent-hook",
         stopEvent(R"("cut \ud83d, kept \ud83d\ude00, low \udc00")"),
         [](const std::string& output, const std::vector<json>& requests) {
             EXPECT_EQ(output, "");
             ASSERT_EQ(requests.size(), 1u);
             EXPECT_EQ(requests[0]["payload"]["last_assistant_message"], "cut \uFFFD, kept 😀, low \uFFFD");
         }},
        {"one bad byte, a raw NUL or a huge number costs only itself", "--agent-hook",
         std::string(R"({"hook_event_name":"Stop","session_id":"s1","n":1e400,"last_assistant_message":"caf)") +
             "\xE9 ok \xF0\x9F\x98\x80 and" + std::string(1, '\0') + "nul\"}",
         [](const std::string& output, const std::vector<json>& requests) {
             EXPECT_EQ(output, "");
             ASSERT_EQ(requests.size(), 1u) << "the event is not dropped whole";
             EXPECT_EQ(requests[0]["op"], "stop");
             // The byte E9 followed by a blank is not valid UTF-8 and turns into U+FFFD. The
             // four-byte emoji after it and the raw NUL come through unchanged.
             EXPECT_EQ(requests[0]["payload"]["last_assistant_message"],
                       std::string("caf\uFFFD ok 😀 and") + std::string(1, '\0') + "nul");
             // 1e400 is beyond the range of a double, so the number travels as a string instead of
             // making the event unreadable.
             EXPECT_EQ(requests[0]["payload"]["n"], "1e400") << "kept as its text";
             EXPECT_EQ(requests[0]["payload"]["session_id"], "s1");
         }},
        {"an event that no shortening makes fit is dropped with a log line", "--agent-hook", manyNumbers,
         [](const std::string& output, const std::vector<json>& requests) {
             EXPECT_EQ(output, "");
             EXPECT_TRUE(requests.empty()) << "no over-size line with an emptied event name";
         },
         "[VelmoraQor] 훅 이벤트가 소켓 줄 한도(1048576바이트)에 맞지 않아 보내지 않음: op=hook"},
        {"a request with a bad byte, a raw NUL or a huge id is still answered; an id with a bad byte is refused",
         "--mcp",
         mcpLine("5", "ping", "{\"note\":\"x\xFFy\"}") +
             mcpLine("6", "tools/call", std::string(R"({"name":"speak","arguments":{"text":"a)") + std::string(1, '\0') +
                                             "b\xC3\"}}") +
             mcpLine("1e400", "ping") + mcpLine("\"id-\xFF\"", "ping"),
         [](const std::string& output, const std::vector<json>& requests) {
             // Collects the responses line by line. Only the first is checked by position; the
             // others are looked up by id, because the answer to the tool call may come before or
             // after those of the pings that follow it.
             std::vector<json> responses;
             std::istringstream lines(output);
             for (std::string line; std::getline(lines, line);) {
                 // The 1e400 id is valid JSON text that only a strict reader refuses.
                 if (line.find("1e400") == std::string::npos) {
                     EXPECT_FALSE(UntrustedJSON::mend(line)) << line;
                 }
                 responses.push_back(UntrustedJSON::parse(line));
             }
             ASSERT_EQ(responses.size(), 4u) << output;
             EXPECT_EQ(responses[0], json::parse(R"({"jsonrpc":"2.0","id":5,"result":{}})"));
             // Searched in the raw output, because parsing would lose the spelling that this check
             // is about.
             EXPECT_NE(output.find("{\"jsonrpc\":\"2.0\",\"id\":1e400,\"result\":{}}\n"), std::string::npos)
                 << "the id comes back as the client wrote it";
             // Set inside the loop and checked after it, so a response that never came fails the
             // test just like a wrong one.
             bool spoke = false, badID = false;
             for (const json& response : responses) {
                 EXPECT_FALSE(response.is_discarded()) << "every response is valid JSON";
                 if (response.value("id", json()) == 6) spoke = response["result"]["content"][0]["text"] == "Spoken.";
                 EXPECT_NE(response.value("id", json()), "id-\uFFFD") << "an id the client did not send";
                 // A null id is expected for the ping whose id contained a bad byte: the client
                 // could not match a repaired id to its own, so the request is refused.
                 if (response.contains("id") && response["id"].is_null()) {
                     badID = response["error"] == json({{"code", -32600}, {"message", "Invalid Request"}});
                 }
             }
             EXPECT_TRUE(spoke);
             EXPECT_TRUE(badID) << "an id that cannot be written back is refused as unreadable";
             ASSERT_EQ(requests.size(), 1u);
             // The lone lead byte C3 becomes U+FFFD without swallowing the quote after it, so the
             // string still ends where the client ended it.
             EXPECT_EQ(requests[0]["text"], std::string("a") + std::string(1, '\0') + "b\uFFFD");
         }},
        {"a line that is still no JSON gets no answer but a log line; the next one is answered", "--mcp",
         "{\"jsonrpc\":\"2.0\",\"id\":3,\"method\":\n" + mcpLine("4", "ping"),
         [](const std::string& output, const std::vector<json>&) {
             // The first message breaks off after "method": and the line feed finishes it there,
             // so the damage does not spread to the ping on the next line.
             EXPECT_EQ(output, "{\"jsonrpc\":\"2.0\",\"id\":4,\"result\":{}}\n");
         },
         "[VelmoraQor] 도구 서버: JSON 객체가 아닌 줄 무시("},
        {"a line past 8 MiB gets no answer but a log line; the next one is answered", "--mcp",
         mcpLine("8", "tools/call", json{{"name", "speak"}, {"arguments", {{"text", std::string(9 << 20, 's')}}}}.dump()) +
             mcpLine("9", "ping"),
         [](const std::string& output, const std::vector<json>& requests) {
             // The text has 9 << 20 = 9,437,184 bytes, above the limit of 8,388,608. The rest of
             // the long line must be skipped up to its line feed, or the ping behind it would not
             // be recognised.
             EXPECT_EQ(output, "{\"jsonrpc\":\"2.0\",\"id\":9,\"result\":{}}\n");
             EXPECT_TRUE(requests.empty());
         },
         "[VelmoraQor] 도구 서버: 8388608바이트가 넘는 줄 무시"},
        {"an MCP id nesting 100,000 arrays gets no answer; the next request still does", "--mcp",
         mcpLine(nested('[', ']', 100'000, "1"), "ping") + mcpLine("7", "ping"),
         [](const std::string& output, const std::vector<json>&) {
             // Here the depth is in the id itself, so there is no usable id to refuse the request
             // with, and it stays unanswered.
             EXPECT_EQ(output, "{\"jsonrpc\":\"2.0\",\"id\":7,\"result\":{}}\n");
         }},
        {"a request whose params nest past the limit is refused with its id; the next one is answered", "--mcp",
         mcpLine("11", "tools/call", nested('[', ']', 100'000, "1")) + mcpLine("\"deep\"", "ping", nested('[', ']', 300, "1")) +
             mcpLine("12", "ping"),
         [](const std::string& output, const std::vector<json>& requests) {
             // Here the id can be read although the params cannot, so each refusal carries it. The
             // second request nests only 300 levels, which is already past the limit, and neither
             // refusal stops the ping that follows.
             EXPECT_EQ(output,
                       "{\"jsonrpc\":\"2.0\",\"id\":11,\"error\":{\"code\":-32600,\"message\":\"Invalid Request\"}}\n"
                       "{\"jsonrpc\":\"2.0\",\"id\":\"deep\",\"error\":{\"code\":-32600,\"message\":\"Invalid Request\"}}\n"
                       "{\"jsonrpc\":\"2.0\",\"id\":12,\"result\":{}}\n");
             EXPECT_TRUE(requests.empty()) << "nothing of the refused call runs";
         }},
        {"ids beyond 2^53 and escaped ids come back exactly as they came", "--mcp",
         mcpLine("123456789012345678901234567890", "ping") + mcpLine(R"("caf\u00e9 \"1\"")", "ping") +
             mcpLine("-0.50e+2", "ping"),
         [](const std::string& output, const std::vector<json>&) {
             EXPECT_EQ(output,
                       "{\"jsonrpc\":\"2.0\",\"id\":123456789012345678901234567890,\"result\":{}}\n"
                       "{\"jsonrpc\":\"2.0\",\"id\":\"caf\\u00e9 \\\"1\\\"\",\"result\":{}}\n"
                       "{\"jsonrpc\":\"2.0\",\"id\":-0.50e+2,\"result\":{}}\n");
         }},
        {"speak with a text over the socket's line limit is spoken shortened", "--mcp",
         mcpLine("1", "tools/call", json{{"name", "speak"}, {"arguments", {{"text", longSpeech}}}}.dump()),
         [&](const std::string& output, const std::vector<json>& requests) {
             const json response = json::parse(output, nullptr, false);
             const std::string answer = response["result"]["content"][0].value("text", "");
             // Both wordings are accepted because the delivery counts here, not how fast the
             // application answered.
             EXPECT_TRUE(answer == "Spoken." || answer == kLateAnswer) << answer;
             ASSERT_EQ(requests.size(), 1u);
             const std::string text = requests[0]["text"];
             // The limit leaves 448,576 bytes beside the 600,000 letters, room for fewer than
             // 74,763 of the six-byte escapes. The letters must therefore all survive, and the cut
             // falls among the control characters.
             EXPECT_LT(text.size(), longSpeech.size());
             EXPECT_TRUE(text.starts_with(std::string(600'000, 'a')));
             // Measured on the encoded line, because the raw length of this text says little about
             // its size on the socket.
             EXPECT_LE(AgentSocketIO::encodeLine(requests[0]).size(), AgentSocketIO::kMaxLineBytes + 1);
         },
         nullptr, 1},
        {"a long text is cut between characters, never inside one", "--mcp",
         mcpLine("2", "tools/call", json{{"name", "speak"}, {"arguments", {{"text", longKorean}}}}.dump()),
         [&](const std::string& output, const std::vector<json>& requests) {
             const json response = json::parse(output, nullptr, false);
             const std::string answer = response["result"]["content"][0].value("text", "");
             EXPECT_TRUE(answer == "Spoken." || answer == kLateAnswer) << answer;
             ASSERT_EQ(requests.size(), 1u);
             // Without the ellipsis, the text must equal a prefix of the original of the same
             // length. A character cut in the middle would arrive as a replacement character and
             // differ.
             std::string text = requests[0]["text"];
             ASSERT_TRUE(text.ends_with("…"));
             text.resize(text.size() - std::string_view("…").size());
             EXPECT_GT(text.size(), 900'000u);
             EXPECT_EQ(text, longKorean.substr(0, text.size())) << "whole characters only, none replaced";
         },
         nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new socket server for every case, so the requests handed to the check belong to this
        // case alone.
        RecordingSocketServer app;
        const ChildRun run = testing::runChild({c.mode}, c.input, {{"VELMORA_AGENT_SOCK", app.path()}});
        EXPECT_EQ(run.status, 0) << run.error;
        // Cases that expect no request do not wait here. For the others, the child may end before
        // the application has finished reading.
        if (c.delivered > 0) {
            EXPECT_TRUE(app.waitForRequests(c.delivered));
        }
        c.check(run.output, app.requests());
        if (c.logged) {
            EXPECT_NE(run.error.find(c.logged), std::string::npos) << run.error;
        }
    }
}

TEST(AgentProcessInputTest, HelpAndWrongArgumentsAnswerWithoutStartingAnything) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        bool usageOnOutput;
        std::string errorStart;
    };
    // Help goes to standard output with status 0, wrong arguments to standard error with status 2,
    // each leaving the other stream empty. In the last case "small" is accepted as the value of
    // --model, so the complaint names "extra".
    const Case cases[] = {
        {"help", {"--help"}, 0, true, ""},
        {"short help", {"-h"}, 0, true, ""},
        {"an unknown option", {"--frobnicate"}, 2, false, "velmora-qor: unknown argument: --frobnicate\nUsage: "},
        {"a stray word after a known option", {"--model", "small", "extra"}, 2, false,
         "velmora-qor: unknown argument: extra\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty folder as HOME makes any file written there visible, and keeps the user's own
        // home out of the test.
        testing::TempDir home;
        const ChildRun run = testing::runChild(c.arguments, "", {{"HOME", home.path().string()}});
        EXPECT_EQ(run.status, c.status);
        if (c.usageOnOutput) {
            EXPECT_TRUE(run.output.starts_with("Usage: velmora-qor")) << run.output;
            for (const char* mode : {"--agent-hook", "--mcp", "--preview-settings", "--help"}) {
                EXPECT_NE(run.output.find(mode), std::string::npos) << mode;
            }
            EXPECT_EQ(run.error, "");
        } else {
            EXPECT_EQ(run.output, "");
            EXPECT_TRUE(run.error.starts_with(c.errorStart)) << run.error;
            EXPECT_NE(run.error.find("--agent-hook"), std::string::npos) << "the usage follows";
        }
        EXPECT_TRUE(std::filesystem::is_empty(home.path())) << "nothing written under the home folder";
    }
}

TEST(AgentProcessInputTest, EveryOtherModeIsHandedToTheApplicationBesideTheCommand) {
    // A copy of the command beside a stand-in application that reports how it was started.
    testing::TempDir folder;
    const auto command = folder.path() / "velmora-qor";
    std::filesystem::copy_file(testing::appExecutable(), command);
    std::filesystem::permissions(command, std::filesystem::perms::owner_all);
    const auto application = folder.path() / "velmora-qor-app";
    // Prints the script's own path and every argument, each followed by a bar, so "two words" in
    // one field proves that the argument was not split. The temporary stream closes at the end of
    // the statement, so the script is complete before anything runs it.
    std::ofstream(application) << "#!/bin/sh\nprintf '%s|' \"$0\" \"$@\"\n";
    std::filesystem::permissions(application, std::filesystem::perms::owner_all);

    platform::ProcessRequest request;
    request.executable = command.string();
    request.arguments = {"--model", "two words", "--test-flow"};
    const platform::ProcessResult result = platform::PosixProcessRunner().run(request);
    EXPECT_TRUE(result.succeeded()) << result.standardError;
    EXPECT_EQ(result.standardOutput, application.string() + "|--model|two words|--test-flow|");
}

TEST(AgentProcessInputTest, TheToolServerLoadsNothingOfTheDesktopApplication) {
    RecordingSocketServer app;
    testing::ChildProcess child({"--mcp"}, {{"VELMORA_AGENT_SOCK", app.path()}});
    child.write(mcpLine("1", "ping"));
    // The answer proves that the process is up and serving. Its input stays open, so it is still
    // running when its memory map is read.
    ASSERT_EQ(child.readLine(), "{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":{}}");
    std::ifstream maps("/proc/" + std::to_string(child.processID()) + "/maps");
    std::stringstream mapped;
    mapped << maps.rdbuf();
    // Every process here maps the C library. Without this check an empty or unreadable map would
    // pass all the "not found" checks below.
    ASSERT_NE(mapped.str().find("libc.so"), std::string::npos) << "the child's map was read";
    for (const char* library : {"libQt6", "libpulse", "libX11", "libcurl", "libespeak", "libicu", "libfmt", "libstdc++"}) {
        // In a sanitizer build the runtime may bring in one of these libraries itself, which says
        // nothing about the command.
        if (testing::isSanitizerRuntime(library)) continue;
        EXPECT_EQ(mapped.str().find(library), std::string::npos) << library;
    }
    EXPECT_EQ(child.finish(), 0);
}

// With this variable set, the dynamic linker lists the libraries and exits without running the
// program, so the mode and the empty input play no part.
TEST(AgentProcessInputTest, TheCommandLoadsTheCLibraryAlone) {
    // Every hook event starts the command, and binding the symbols of each shared library it
    // loads is most of such a short process's work: the dynamic linker itself says what it loads.
    const ChildRun run = testing::runChild({"--agent-hook"}, "", {{"LD_TRACE_LOADED_OBJECTS", "1"}});
    ASSERT_EQ(run.status, 0) << run.error;
    ASSERT_NE(run.output.find("libc.so.6"), std::string::npos) << run.output;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t begin = line.find_first_not_of(" \t");
        if (begin == std::string::npos) continue;
        // Takes the first word of the line, a name or a path. If no blank follows, the subtraction
        // still gives a huge count and substr stops at the end of the line.
        const std::string path = line.substr(begin, line.find(' ', begin) - begin);
        // Without a slash rfind gives npos, and adding 1 wraps to 0, so a plain name such as
        // libc.so.6 is kept whole.
        const std::string name = path.substr(path.rfind('/') + 1);
        const bool cLibrary = name == "linux-vdso.so.1" || name == "libc.so.6" || name == "libm.so.6" ||
                              name.starts_with("ld-linux") || testing::isSanitizerRuntime(name);
        EXPECT_TRUE(cLibrary) << "loads " << name;
    }
}

/// A listening socket whose owner never accepts, its backlog already full: a frozen application.
class FrozenListener final {
public:
    // Listens with the smallest backlog and connects to itself until a connect fails. The clients
    // are non-blocking, so a full queue gives an error at once instead of stopping the
    // constructor.
    FrozenListener() {
        path = (folder.path() / "agent.sock").string();
        const auto address = AgentSocketIO::makeUnixAddr(path);
        listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        EXPECT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&*address), sizeof *address), 0);
        EXPECT_EQ(::listen(listener, 0), 0);
        // 64 is just an upper bound on the attempts. If the queue takes them all, full stays false
        // and the test using this class must stop.
        for (int i = 0; i < 64; ++i) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
                ::close(fd);
                full = true;
                break;
            }
            // Kept open, because closed connections would change what the test later finds in the
            // queue.
            waiting.push_back(fd);
        }
    }
    ~FrozenListener() {
        for (int fd : waiting) ::close(fd);
        ::close(listener);
    }
    // Removed after the destructor body has closed the descriptors, since members are destroyed
    // after it.
    testing::TempDir folder;
    std::string path;
    int listener = -1;
    std::vector<int> waiting;
    bool full = false;
};

// The hook can neither connect nor be refused. Giving up counts as a normal end: status 0 and no
// output, for all three events.
TEST(AgentProcessInputTest, AHookGivesUpOnAFrozenApplicationWithinItsConnectDeadline) {
    FrozenListener frozen;
    // With a free place in the queue the hook's connect would succeed although nobody accepts, and
    // the test would measure something else.
    ASSERT_TRUE(frozen.full) << "the backlog never filled";
    // A Stop hook waits up to half an hour for the application's answer and a permission
    // request almost five minutes: ending well within that, with no connection of its own in
    // the application's queue, the hook gave up on its connect, not on an answer. The bound only
    // catches a hook that hangs; how soon it gives up is the connect deadline's business.
    constexpr double kHangSec = 120.0;
    for (const std::string event : {"Stop", "PermissionRequest", "Notification"}) {
        SCOPED_TRACE(event);
        const auto started = std::chrono::steady_clock::now();
        const ChildRun run = testing::runChild({"--agent-hook"}, json{{"hook_event_name", event}}.dump(),
                                               {{"VELMORA_AGENT_SOCK", frozen.path}});
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.output, "");
        EXPECT_LT(seconds, kHangSec) << "the hook waited for the frozen application";
    }
    // Every connection waiting to be taken is one the test made, and none carries a request:
    // the hook's connects never got in, so there was no answer it could have waited for.
    ASSERT_EQ(::fcntl(frozen.listener, F_SETFL, O_NONBLOCK), 0);
    std::size_t queued = 0;
    for (int taken; (taken = ::accept(frozen.listener, nullptr, nullptr)) >= 0; ++queued) {
        char byte = 0;
        // The test's own connections are open and silent, so a read that does not wait gives -1. A
        // result of 1 would be a byte of a request and 0 a peer that has gone.
        EXPECT_EQ(::recv(taken, &byte, 1, MSG_DONTWAIT), -1) << "a hook's request reached the frozen application";
        ::close(taken);
    }
    // An extra connection would mean that a hook got into the queue, even if it sent nothing.
    EXPECT_EQ(queued, frozen.waiting.size());
}

TEST(AgentProcessInputTest, TheServerGivesAWholeRequestLineOneDeadline) {
    RecordingSocketServer app;
    const auto address = AgentSocketIO::makeUnixAddr(app.path());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address), 0);
    // One byte a second, as a peer that trickles: the worker must let go at the 5 s deadline
    // for the whole line, not wait 5 s after each byte.
    const auto started = std::chrono::steady_clock::now();
    bool closed = false;
    // 88 bytes with no line feed, so the request line is never completed. At one byte a second it
    // would take well over a minute, far beyond the deadline.
    const std::string request = R"({"op":"ping","padding":")" + std::string(64, 'p');
    for (std::size_t i = 0; i < request.size() && !closed; ++i) {
        // A send the server's close overtook fails: that is the server letting go too.
        if (::send(fd, &request[i], 1, MSG_NOSIGNAL) != 1) {
            closed = true;
            break;
        }
        // The one-second time-out doubles as the pause between two bytes. POLLRDHUP wakes the test
        // as soon as the other side closes.
        pollfd entry{fd, POLLIN | POLLRDHUP, 0};
        if (::poll(&entry, 1, 1000) > 0) {
            char byte = 0;
            // 0 is an orderly close and -1 an error such as a reset; both mean the server let go.
            // A byte received would be an answer and the sending goes on.
            closed = ::recv(fd, &byte, 1, 0) <= 0;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ::close(fd);
    EXPECT_TRUE(closed);
    // Leaves three seconds beyond the 5 s deadline for a slow machine. A deadline that restarted
    // with each byte would run far past this.
    EXPECT_LT(seconds, 8.0);
    // An unfinished line must not be passed on as a request.
    EXPECT_TRUE(app.requests().empty());
}

}  // namespace
}  // namespace qor
