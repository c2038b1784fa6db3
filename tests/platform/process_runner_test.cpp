#include "platform/process/process_runner.h"

#include "platform/log/log_sink.h"
#include "support/comma_locale.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>
#include <memory>
#include <thread>

namespace qor::platform {
namespace {

ProcessResult runShell(const std::string& script, double timeoutSec = 10,
                       std::optional<std::string> input = std::nullopt) {
    ProcessRequest request;
    request.executable = "/bin/sh";
    request.arguments = {"-c", script};
    request.timeoutSec = timeoutSec;
    request.standardInput = std::move(input);
    return PosixProcessRunner().run(request);
}

TEST(ProcessRunnerTest, CapturesOutputErrorAndExitStatus) {
    const auto result = runShell("echo out; echo err >&2; exit 3");
    EXPECT_TRUE(result.launched);
    EXPECT_EQ(result.exitStatus, 3);
    EXPECT_EQ(result.standardOutput, "out\n");
    EXPECT_EQ(result.standardError, "err\n");
    EXPECT_FALSE(result.succeeded());
}

TEST(ProcessRunnerTest, ArgumentsAreNeverInterpretedByAShell) {
    ProcessRequest request;
    request.executable = "printf";
    request.arguments = {"%s|", "a; rm -rf /tmp/x", "$(id)", "`x`"};
    const auto result = PosixProcessRunner().run(request);
    ASSERT_TRUE(result.succeeded());
    EXPECT_EQ(result.standardOutput, "a; rm -rf /tmp/x|$(id)|`x`|");
}

TEST(ProcessRunnerTest, FeedsStandardInputAndDrainsLargeOutputWithoutDeadlock) {
    const std::string input(300000, 'x');
    // cat echoes more than a pipe buffer on both streams while we still write to it.
    const auto result = runShell("cat; head -c 200000 /dev/zero >&2", 30, input);
    ASSERT_TRUE(result.succeeded());
    EXPECT_EQ(result.standardOutput.size(), input.size());
    EXPECT_EQ(result.standardError.size(), 200000u);
}

TEST(ProcessRunnerTest, MissingExecutableIsAResultNotACrash) {
    ProcessRequest request;
    request.executable = "/usr/bin/osascript-does-not-exist";
    const auto result = PosixProcessRunner().run(request);
    EXPECT_FALSE(result.launched);
    EXPECT_FALSE(result.succeeded());
    EXPECT_FALSE(result.error.empty());
}

TEST(ProcessRunnerTest, TimeOutEndsTheWholeProcessGroup) {
    // The child starts a grandchild that would keep the pipes open if only the child died.
    const auto result = runShell("(while :; do :; done) & while :; do :; done", 0.3);
    EXPECT_TRUE(result.launched);
    EXPECT_TRUE(result.timedOut);
    EXPECT_FALSE(result.succeeded());
}

std::vector<std::string>& runnerLines() {
    static std::vector<std::string> lines;
    return lines;
}

TEST(ProcessRunnerTest, TheTimeOutLineKeepsItsPointUnderACommaLocale) {
    const testing::CommaLocale comma;
    QOR_REQUIRE_COMMA_LOCALE(comma);
    runnerLines().clear();
    (void)setLogSink([](std::string_view line) { runnerLines().emplace_back(line); });
    const auto result = runShell("while :; do :; done", 0.25);
    (void)setLogSink(nullptr);
    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(runnerLines(), (std::vector<std::string>{"외부 프로그램 시간 초과: /bin/sh (0.25초)"}));
}

TEST(ProcessRunnerTest, AProgramThatIgnoresItsInputDoesNotEndOurProcess) {
    // The child exits without reading; writing the rest of the input meets a closed pipe,
    // which must come back as a write error, not as a SIGPIPE that kills the caller.
    struct Case {
        const char* name;
        const char* script;
        int exitStatus;
    };
    const Case cases[] = {
        {"exits at once", "exit 4", 4},
        {"reads a little, then exits", "head -c 10 >/dev/null; exit 0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = runShell(c.script, 30, std::string(4 << 20, 'x'));
        EXPECT_TRUE(result.launched);
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.exitStatus, c.exitStatus);
    }
    // The thread's signal state is as before: a later SIGPIPE-free run still works.
    EXPECT_TRUE(runShell("exit 0").succeeded());
}

TEST(ProcessRunnerTest, TimeOutHoldsEvenAfterTheProgramClosesItsOutput) {
    auto finished = std::make_shared<std::promise<ProcessResult>>();
    auto result = finished->get_future();
    std::thread([finished] {
        finished->set_value(runShell("exec >/dev/null 2>&1 </dev/null; while :; do :; done", 0.3));
    }).detach();
    // Without the bound the wait for the program would never end.
    ASSERT_EQ(result.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    const ProcessResult ended = result.get();
    EXPECT_TRUE(ended.launched);
    EXPECT_TRUE(ended.timedOut);
    EXPECT_NE(ended.signal, 0);
}

TEST(ProcessRunnerTest, FindsExecutablesOnPath) {
    EXPECT_FALSE(findExecutable("sh").empty());
    EXPECT_TRUE(findExecutable("no-such-tool-velmora").empty());
    EXPECT_EQ(findExecutable("/bin/sh"), "/bin/sh");
}

}  // namespace
}  // namespace qor::platform
