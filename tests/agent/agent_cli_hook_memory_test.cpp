// What `velmora-qor --agent-hook` holds for a huge event from the agent CLI: the real command,
// its peak resident memory as the kernel counts it for the child.
#include "agent_test_support.h"
#include "support/test_platform.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <fstream>
#include <string>
#include <vector>

namespace qor {
namespace {

struct HookRun {
    int status = -1;
    long peakKiB = 0;  // the child's largest resident set
};

/// Runs the command's hook mode on the file `event` as its input, with no application to talk
/// to; its exit status and peak memory.
HookRun runHookOn(const std::filesystem::path& event, const std::filesystem::path& home) {
    const std::string command = testing::appExecutable();
    const std::vector<std::string> environment = {
        "HOME=" + home.string(), "VELMORA_AGENT_SOCK=" + (home / "no-application.sock").string(),
        // A sanitizer build's own bookkeeping is not the program's memory.
        "ASAN_OPTIONS=quarantine_size_mb=0:malloc_context_size=0"};
    std::vector<char*> envp;
    for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    const int input = ::open(event.c_str(), O_RDONLY | O_CLOEXEC);
    const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(input, STDIN_FILENO);
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        char* argv[] = {const_cast<char*>(command.c_str()), const_cast<char*>("--agent-hook"), nullptr};
        ::execve(command.c_str(), argv, envp.data());
        ::_exit(127);
    }
    ::close(input);
    ::close(quiet);
    HookRun run;
    rusage usage{};
    if (::wait4(child, &run.status, 0, &usage) == child) run.peakKiB = usage.ru_maxrss;
    return run;
}

TEST(AgentCLIHookMemoryTest, AHugeEventOfManyKeysPeaksWithinTwiceItsSize) {
    const testing::TempDir home;
    // A notification of a million keys beside the fields the hook goes by (about 15 MB).
    std::string event = R"({"hook_event_name":"Notification","session_id":"s1","cwd":"/w")";
    constexpr int kKeys = 1'000'000;
    event.reserve(static_cast<std::size_t>(kKeys) * 16 + 64);
    for (int i = 0; i < kKeys; ++i) event += fmt::format(R"(,"k{:07}":"v")", i);
    event += '}';
    testing::writeText(home / "huge.json", event);
    testing::writeText(home / "small.json", R"({"hook_event_name":"Notification","session_id":"s1","cwd":"/w"})");

    // The same command on a small event: what the process takes before any event.
    const HookRun small = runHookOn(home / "small.json", home.path());
    ASSERT_TRUE(WIFEXITED(small.status) && WEXITSTATUS(small.status) == 0) << small.status;
    const HookRun huge = runHookOn(home / "huge.json", home.path());
    ASSERT_TRUE(WIFEXITED(huge.status) && WEXITSTATUS(huge.status) == 0) << huge.status;
    const long inputKiB = static_cast<long>(event.size() / 1024);
    EXPECT_LE(huge.peakKiB - small.peakKiB, 2 * inputKiB)
        << "peak " << huge.peakKiB << " KiB for " << inputKiB << " KiB of input (" << small.peakKiB
        << " KiB for a small event)";
}

// A text longer than a socket line is cut as it is read: whatever its size, the hook holds
// about what a line of it needs, a few megabytes.
TEST(AgentCLIHookMemoryTest, AHugeTextPeaksBelowItsOwnSize) {
    const testing::TempDir home;
    testing::writeText(home / "small.json", R"({"hook_event_name":"Notification","session_id":"s1","cwd":"/w"})");
    const HookRun small = runHookOn(home / "small.json", home.path());
    ASSERT_TRUE(WIFEXITED(small.status) && WEXITSTATUS(small.status) == 0) << small.status;
    struct Case {
        const char* name;
        const char* event;
        const char* field;
        std::size_t bytes;
        const char* unit;  // what the text is made of: plain letters, escapes, multi-byte letters
    };
    const Case cases[] = {
        {"a 10 MB notification", "Notification", "message", 10'000'000, "a"},
        {"a 20 MB answer", "Stop", "last_assistant_message", 20'000'000, "a"},
        {"a 20 MB answer of escapes", "Stop", "last_assistant_message", 20'000'000, "\\n\\u00e9"},
        {"a 20 MB answer in Korean", "Stop", "last_assistant_message", 20'000'000, "한"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written a piece at a time: the child is forked from this process, and what it counts
        // before its exec is this process's memory.
        long inputKiB = 0;
        {
            std::ofstream out(home / "huge.json", std::ios::binary | std::ios::trunc);
            out << fmt::format(R"({{"hook_event_name":"{}","session_id":"s1","cwd":"/w","{}":")", c.event, c.field);
            std::string piece;
            while (piece.size() < 65536) piece += c.unit;
            std::size_t written = 0;
            for (; written < c.bytes; written += piece.size()) out << piece;
            out << "\"}";
            inputKiB = static_cast<long>(written / 1024);
        }
        const HookRun huge = runHookOn(home / "huge.json", home.path());
        ASSERT_TRUE(WIFEXITED(huge.status) && WEXITSTATUS(huge.status) == 0) << huge.status;
        EXPECT_LE(huge.peakKiB - small.peakKiB, inputKiB)
            << "peak " << huge.peakKiB << " KiB for " << inputKiB << " KiB of input (" << small.peakKiB
            << " KiB for a small event)";
    }
}

// Bounding what the hook holds changes nothing that could reach the application: a long answer
// is still shortened to a socket line and sent, and an event too large to be sent whole is
// still not sent, except for the three fields a finished tool needs.
TEST(AgentCLIHookMemoryTest, WhatCanReachTheSocketIsSentAsBeforeAndNothingElse) {
    using nlohmann::json;
    testing::RecordingSocketServer server;
    const std::map<std::string, std::string> env = {{"VELMORA_AGENT_SOCK", server.path()}, {"CLAUDE_CODE_ENTRYPOINT", ""}};
    json stop = {{"hook_event_name", "Stop"}, {"session_id", "s1"}, {"cwd", "/w"},
                 {"last_assistant_message", std::string(3'000'000, 'a')}};
    EXPECT_EQ(testing::runChild({"--agent-hook"}, stop.dump(), env).status, 0);
    // Cut as it is read, a long text still reaches the application as it did whole: escapes
    // and letters of several bytes included, and the fields after it.
    std::string escaped;
    for (int i = 0; i < 400'000; ++i) escaped += R"(\n\u00e9\ud83d\ude00한)";
    const std::string escapedEvent =
        R"({"hook_event_name":"Notification","session_id":"s3","message":")" + escaped + R"(","cwd":"/after"})";
    EXPECT_EQ(testing::runChild({"--agent-hook"}, escapedEvent, env).status, 0);
    // Many keys: past what a line can carry even with every text cut to "…".
    json crowded = {{"session_id", "s2"}, {"cwd", "/crowded"}, {"agent_id", "a2"}};
    json many = json::object();
    for (int i = 0; i < 120'000; ++i) many[fmt::format("k{:07}", i)] = i;
    crowded["aaa_bulk"] = many;  // before the fields the hook goes by, as an agent may write it
    crowded["hook_event_name"] = "PostToolUse";
    EXPECT_EQ(testing::runChild({"--agent-hook"}, crowded.dump(), env).status, 0);
    crowded["hook_event_name"] = "Stop";
    const testing::ChildRun dropped = testing::runChild({"--agent-hook"}, crowded.dump(), env);
    EXPECT_NE(dropped.error.find("훅 이벤트가 소켓 줄 한도(1048576바이트)에 맞지 않아 보내지 않음: op=stop"), std::string::npos)
        << dropped.error;

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0]["op"], "stop");
    const std::string& answer = requests[0]["payload"]["last_assistant_message"].get_ref<const std::string&>();
    EXPECT_GT(answer.size(), 900'000u) << "shortened to what fits, not dropped";
    EXPECT_TRUE(answer.ends_with("…"));
    EXPECT_EQ(requests[0]["payload"]["session_id"], "s1");
    EXPECT_EQ(requests[1]["op"], "hook");
    const std::string& message = requests[1]["payload"]["message"].get_ref<const std::string&>();
    const std::string unit = "\né\U0001F600한";
    EXPECT_GT(message.size(), 900'000u);
    EXPECT_EQ(message.substr(0, unit.size() * 3), unit + unit + unit) << "escapes read as they are";
    EXPECT_TRUE(message.ends_with("…"));
    EXPECT_EQ(requests[1]["payload"]["cwd"], "/after") << "the fields after a cut text are kept";
    EXPECT_EQ(requests[2], json({{"op", "posttool"}, {"payload", {{"session_id", "s2"}, {"cwd", "/crowded"}, {"agent_id", "a2"}}}}));
}

}  // namespace
}  // namespace qor
