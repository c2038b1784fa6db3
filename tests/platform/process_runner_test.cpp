#include "platform/process/process_runner.h"

#include <gtest/gtest.h>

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

TEST(ProcessRunnerTest, FindsExecutablesOnPath) {
    EXPECT_FALSE(findExecutable("sh").empty());
    EXPECT_TRUE(findExecutable("no-such-tool-velmora").empty());
    EXPECT_EQ(findExecutable("/bin/sh"), "/bin/sh");
}

}  // namespace
}  // namespace qor::platform
