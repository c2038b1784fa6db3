#include "output/actions/route_capture.h"

#include "actions_test_support.h"
#include "platform/dispatch/dispatch_queue.h"
#include "settings/journal.h"
#include "settings/journal_context.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <thread>

namespace qor {
namespace {

using testing::RecordingProcessRunner;
using Candidate = RouteCapture::Candidate;

constexpr const char* kITerm = "com.googlecode.iterm2";

std::string record(std::vector<std::string> fields) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) out += (i ? "\x1f" : "") + fields[i];
    return out + "\x1e";
}

class RouteCaptureTest : public testing::ActionsTest {
public:
    /// The osascript runs answer `result`, taking `seconds` of clock time.
    void answerOsascript(platform::ProcessResult result, double seconds = 0) {
        world.runner.respond = [this, result, seconds](const platform::ProcessRequest&) {
            if (seconds > 0) platform.clock().advance(seconds);
            return result;
        };
    }
};

TEST_F(RouteCaptureTest, ParsesRecordsIntoRedactedCandidates) {
    const std::string blankLines(40, '\n');
    const std::string longContents = std::string(600, 'x') + "END" + blankLines;
    const std::string output = record({"s1", "zsh", "/dev/ttys001", "$ ls\nREADME" + blankLines}) +
                               record({"s2", "deploy", "/dev/ttys002"}) +          // three fields: empty tail
                               record({"s3", "two fields"}) +                        // dropped
                               record({"  ", "blank id", "/dev/ttys004", "x"}) +     // dropped
                               "\x1e" +                                              // empty record dropped
                               record({" s5 ", "secrets", "/dev/ttys005", "export API_KEY=abc123 \x1f tail"}) +
                               record({"s6", "long", "/dev/ttys006", longContents});
    const auto candidates = RouteCapture::parse(output);
    ASSERT_EQ(candidates.size(), 4u);
    EXPECT_EQ(candidates[0], (Candidate{"s1", "zsh", "/dev/ttys001", "$ ls\nREADME"}));
    EXPECT_EQ(candidates[1], (Candidate{"s2", "deploy", "/dev/ttys002", ""}));
    EXPECT_EQ(candidates[2].id, "s5") << "the id is trimmed";
    EXPECT_EQ(candidates[2].tail, "export API_KEY=[가림] \x1f tail") << "the contents keep further separators";
    EXPECT_EQ(candidates[3].tail.size(), RouteCapture::kTailChars);
    EXPECT_TRUE(candidates[3].tail.ends_with("xEND")) << "blank lines at the end are not part of the tail";
}

TEST_F(RouteCaptureTest, TailCountsCharactersNotBytes) {
    EXPECT_EQ(RouteCapture::tail("  안녕하세요  \n", 3), "하세요");
    EXPECT_EQ(RouteCapture::tail("short", 10), "short");
    EXPECT_EQ(RouteCapture::tail("\n\n", 10), "");
}

TEST_F(RouteCaptureTest, OsascriptOutcomesBecomeOutputOrErrorText) {
    const std::string longError = "  " + std::string(200, 'e') + "\n";
    platform::ProcessResult timedOut = RecordingProcessRunner::exited(-1);
    timedOut.timedOut = true;
    struct Case {
        const char* name;
        bool osascriptPresent;
        platform::ProcessResult answer;
        std::optional<std::string> output;
        std::optional<std::string> error;
    };
    const Case cases[] = {
        {"success drops one trailing line feed", true, RecordingProcessRunner::exited(0, "out\n\n"), "out\n", std::nullopt},
        {"empty output is still output", true, RecordingProcessRunner::exited(0, ""), "", std::nullopt},
        {"malformed UTF-8 is replaced", true, RecordingProcessRunner::exited(0, "a\xff" "b"), "a\uFFFDb", std::nullopt},
        {"non-zero exit", true, RecordingProcessRunner::exited(1, "", longError), std::nullopt,
         "osascript-1: " + std::string(160, 'e')},
        {"time-out", true, timedOut, std::nullopt, "timeout"},
        {"cannot start", true, RecordingProcessRunner::missing("Permission denied"), std::nullopt,
         "launch-failed: Permission denied"},
        {"absent program", false, RecordingProcessRunner::exited(0, "never"), std::nullopt, "launch-failed: not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tools.osascript = c.osascriptPresent ? "/usr/bin/osascript" : "";
        answerOsascript(c.answer);
        const auto [output, error] = RouteCapture::runOsascript("return 1", 1.5);
        EXPECT_EQ(output, c.output);
        EXPECT_EQ(error, c.error);
    }
    tools.osascript = "/usr/bin/osascript";
    const auto requests = world.runner.recorded();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().executable, "/usr/bin/osascript");
    EXPECT_EQ(requests.back().arguments, (std::vector<std::string>{"-e", "return 1"}));
    EXPECT_EQ(requests.back().timeoutSec, 1.5);
}

TEST_F(RouteCaptureTest, CaptureRunsOnlyWhileTheTerminalRuns) {
    answerOsascript(RecordingProcessRunner::exited(0, record({"s1", "zsh", "/dev/ttys001", "hi"})), 0.25);
    const auto notRunning = RouteCapture::captureNow();
    EXPECT_TRUE(world.runner.recorded().empty()) << "no script without the terminal";
    EXPECT_EQ(notRunning.error, "iterm-not-running");
    EXPECT_EQ(notRunning.captureMs, 0);
    EXPECT_EQ(RouteCapture::currentSessionId(1.5), std::nullopt);

    desktop.launch(kITerm, false);
    const auto captured = RouteCapture::captureNow();
    EXPECT_EQ(captured.error, std::nullopt);
    EXPECT_EQ(captured.captureMs, 250);
    EXPECT_EQ(captured.candidates, (std::vector<Candidate>{{"s1", "zsh", "/dev/ttys001", "hi"}}));
    const auto request = world.runner.recorded().back();
    EXPECT_EQ(request.arguments, (std::vector<std::string>{"-e", RouteCapture::captureScript()}));

    answerOsascript(RecordingProcessRunner::exited(0, ""));
    const auto noWindows = RouteCapture::captureNow();
    EXPECT_TRUE(noWindows.candidates.empty());
    EXPECT_EQ(noWindows.error, std::nullopt);

    answerOsascript(RecordingProcessRunner::exited(0, "  w0t1p0:ABC \n"));
    EXPECT_EQ(RouteCapture::currentSessionId(1.5), "w0t1p0:ABC");
    answerOsascript(RecordingProcessRunner::exited(0, " \n"));
    EXPECT_EQ(RouteCapture::currentSessionId(1.5), std::nullopt);
    answerOsascript(RecordingProcessRunner::exited(1, "", "no window"));
    EXPECT_EQ(RouteCapture::currentSessionId(1.5), std::nullopt);
}

TEST_F(RouteCaptureTest, RouteKeepsOnlyTheSessionThatReceivedTheText) {
    RouteCapture::Captured captured;
    captured.capturedAt = platform::wallNow();
    captured.captureMs = 84;
    captured.candidates = {{"s1", "zsh", "/dev/ttys001", "private"}, {"s2", "claude", "/dev/ttys002", "typed here"}};
    struct Case {
        const char* name;
        std::optional<RouteCapture::Captured> captured;
        std::optional<std::string> bundle;
        std::optional<std::string> session;
        nlohmann::json route;
    };
    RouteCapture::Captured failed;
    failed.capturedAt = captured.capturedAt;
    failed.error = "iterm-not-running";
    const Case cases[] = {
        {"typed into a session", captured, kITerm, "s2",
         {{"candidates", {{{"id", "s2"}, {"name", "claude"}, {"tty", "/dev/ttys002"}, {"tail", "typed here"}}}},
          {"capturedAt", "2025-03-07T14:05:09.000Z"},
          {"captureMs", 84},
          {"typedBundleId", kITerm},
          {"typedSessionId", "s2"}}},
        {"typed elsewhere: no session's contents", captured, "com.apple.Notes", std::nullopt,
         {{"candidates", nlohmann::json::array()},
          {"capturedAt", "2025-03-07T14:05:09.000Z"},
          {"captureMs", 84},
          {"typedBundleId", "com.apple.Notes"},
          {"typedSessionId", nullptr}}},
        {"capture error", failed, kITerm, std::nullopt,
         {{"candidates", nlohmann::json::array()},
          {"capturedAt", "2025-03-07T14:05:09.000Z"},
          {"captureMs", 0},
          {"typedBundleId", kITerm},
          {"typedSessionId", nullptr},
          {"error", "iterm-not-running"}}},
        {"no capture", std::nullopt, std::nullopt, std::nullopt,
         {{"candidates", nlohmann::json::array()},
          {"capturedAt", nullptr},
          {"captureMs", nullptr},
          {"typedBundleId", nullptr},
          {"typedSessionId", nullptr},
          {"error", "not-captured"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RouteCapture::routeJSON(c.captured, c.bundle, c.session), c.route);
    }
}

TEST_F(RouteCaptureTest, JobDeliversItsCaptureToTheJournal) {
    desktop.launch(kITerm, false);
    world.runner.respond = [](const platform::ProcessRequest& request) {
        if (request.arguments.back() == RouteCapture::captureScript()) {
            return RecordingProcessRunner::exited(
                0, record({"s1", "zsh", "/dev/ttys001", "token=abc"}) + record({"s2", "vim", "/dev/ttys002", "x"}));
        }
        return RecordingProcessRunner::exited(0, "s1\n");
    };
    const auto job = RouteCaptureJob::start();
    pump();  // the capture runs on the utility queue
    std::shared_ptr<JournalRouteCapture> seam = job;
    const auto session = seam->currentSessionId(1.5);
    EXPECT_EQ(session, "s1");
    const nlohmann::json route = seam->route(2.0, std::string(kITerm), session);
    EXPECT_EQ(route["candidates"],
              nlohmann::json::parse(R"([{"id":"s1","name":"zsh","tty":"/dev/ttys001","tail":"token=[가림]"}])"));
    EXPECT_FALSE(route.contains("error"));
    EXPECT_EQ(job->wait(2.0).candidates.size(), 2u) << "a finished job answers every later wait at once";
}

TEST_F(RouteCaptureTest, AWaitThatOutlastsItsTimeOutGivesTheTimeoutRoute) {
    desktop.launch(kITerm, false);
    const auto job = RouteCaptureJob::start();  // its capture stays queued: nothing pumps
    nlohmann::json route;
    std::thread journal([&] { route = job->route(2.0, std::string(kITerm), std::nullopt); });
    // The deadline is a clock timer; move the clock only once the waiter has set it.
    while (platform.clock().pendingTimers() == 0) std::this_thread::yield();
    const auto pumpAfterFire = std::move(platform.clock().afterFire);
    platform.clock().afterFire = nullptr;
    platform.clock().advance(2.0);
    journal.join();
    platform.clock().afterFire = pumpAfterFire;
    EXPECT_EQ(route["candidates"], nlohmann::json::array());
    EXPECT_EQ(route["captureMs"], 2000);
    EXPECT_EQ(route["capturedAt"], "2025-03-07T14:05:11.000Z") << "the time of the wait's end";
    EXPECT_EQ(route["error"], "timeout");

    pump();  // the capture finishes late and keeps its result
    EXPECT_EQ(job->wait(2.0).error, std::nullopt);
}

TEST_F(RouteCaptureTest, TheJournalRecordCarriesTheTypedSessionOnly) {
    desktop.launch(kITerm, false);
    world.runner.respond = [](const platform::ProcessRequest& request) {
        if (request.arguments.back() == RouteCapture::captureScript()) {
            return RecordingProcessRunner::exited(0, record({"s1", "zsh", "/dev/ttys001", "password: hunter2"}) +
                                                         record({"s2", "mail", "/dev/ttys002", "someone else's"}));
        }
        return RecordingProcessRunner::exited(0, "s1\n");  // the current session
    };
    auto context = std::make_shared<JournalContext>();
    context->setAllowed(true);
    context->setRouteCapture(RouteCaptureJob::start());
    context->noteFinal("git status", "dictation", std::string(kITerm));
    JournalMetricFields fields;
    fields.startAt = platform::wallNow();
    std::optional<std::filesystem::path> written;
    Journal::flush(context, fields, [&written](std::optional<std::filesystem::path> url) { written = url; });
    pump();
    ASSERT_TRUE(written);
    const std::string text = testing::readText(*written);
    const auto entry = nlohmann::json::parse(text.substr(0, text.find('\n')));
    EXPECT_EQ(entry["route"]["typedSessionId"], "s1");
    EXPECT_EQ(entry["route"]["candidates"],
              nlohmann::json::parse(R"([{"id":"s1","name":"zsh","tty":"/dev/ttys001","tail":"password: [가림]"}])"));
    EXPECT_EQ(text.find("someone else"), std::string::npos);
    EXPECT_EQ(text.find("hunter2"), std::string::npos);
}

}  // namespace
}  // namespace qor
