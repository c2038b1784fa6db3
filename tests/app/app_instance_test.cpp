/*
 * Starts the real application as separate processes under one temporary home and checks which of
 * them stays, what the others do and what a killed one leaves behind. A test usually waits until
 * the first process answers on the instance socket, starts another, then reads exit statuses and
 * log files. The processes find each other through files under that home, so tests with homes of
 * their own do not disturb one another. Waits for the socket also stop when the process ends,
 * which reports a failed start early and with its log.
 */
#include "app/app_instance.h"
#include "app_process.h"

#include "agent/agent_socket_client.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace qor {
namespace {

using testing::AppProcess;

// Generous: two Qt applications start on a machine that may be busy.
constexpr double kEventDeadlineSec = 60.0;
// The longest rest between two looks, and so roughly how late a change in a log or on the socket
// is noticed.
constexpr int kLookIntervalMs = 50;

class AppInstanceTest : public ::testing::Test {
protected:
    std::filesystem::path socketPath() const { return home.path() / ".config/velmora-qor/app.sock"; }

    /// Whether something answers on the instance socket (any reply: a listener is there).
    bool socketAnswers() const {
        return AgentSocketClient::request(nlohmann::json{{"op", "probe"}}, socketPath().string(), 5.0).has_value();
    }

    /// Looks at `done` until it holds or the deadline passes, resting on `process`'s handle (so
    /// its end is seen at once) between looks.
    static bool waitFor(const std::function<bool()>& done, AppProcess* process = nullptr) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kEventDeadlineSec);
        while (std::chrono::steady_clock::now() < deadline) {
            if (done()) return true;
            // With a process, reap() rests on its handle and also collects its exit status;
            // without one, poll() on no descriptors is a plain sleep.
            if (process) process->reap(kLookIntervalMs);
            else ::poll(nullptr, 0, kLookIntervalMs);
        }
        // One last look, so a condition that came true during the final rest still counts.
        return done();
    }

    // Outlives the processes, which are locals of a test body and are killed when that body ends.
    testing::TempDir home;
};

TEST_F(AppInstanceTest, ASecondStartShowsTheRunningOneAndEndsWithZero) {
    AppProcess first(home.path(), "first");
    // Ends on either outcome, a listener or a dead process; the assertion after it tells the two
    // apart.
    ASSERT_TRUE(waitFor([&] { return !first.isRunning() || socketAnswers(); }, &first));
    ASSERT_TRUE(first.isRunning()) << first.logText();

    AppProcess second(home.path(), "second");
    ASSERT_TRUE(waitFor([&] { return !second.isRunning(); }, &second)) << "the second start is still running";
    // A process ended by a signal has no exit status, so this comparison fails for a crash as well
    // as for a non-zero code.
    EXPECT_EQ(second.exitStatus(), 0) << second.logText();
    // The line comes from the other process and may be written after the second one has ended, so
    // it is waited for rather than read once.
    EXPECT_TRUE(waitFor([&] { return first.logText().find("다시 실행됨 → 이미 실행 중인 이 인스턴스가 창을 보임") != std::string::npos; }))
        << first.logText();
    EXPECT_TRUE(waitFor([&] { return first.logText().find("설정 창 표시: visible=true") != std::string::npos; }))
        << first.logText();
    EXPECT_TRUE(first.isRunning());
    EXPECT_TRUE(socketAnswers()) << "the second start left the running one's socket alone";
    // It ended before opening anything of its own: no keyring, no menu bar, no engine, no microphone.
    const std::string secondLog = second.logText();
    EXPECT_NE(secondLog.find("이미 실행 중인 인스턴스가 있음 → 창 표시를 요청하고 종료"), std::string::npos) << secondLog;
    for (const char* never : {"키체인", "앱 시작: 메뉴바 구성", "모델 로딩 시작", "마이크 초기화"}) {
        SCOPED_TRACE(never);
        EXPECT_EQ(secondLog.find(never), std::string::npos) << secondLog;
    }
}

TEST_F(AppInstanceTest, TheHarnessRunsBesideTheRunningApplication) {
    AppProcess first(home.path(), "first");
    ASSERT_TRUE(waitFor([&] { return !first.isRunning() || socketAnswers(); }, &first));
    ASSERT_TRUE(first.isRunning()) << first.logText();
    const std::filesystem::path pictures = home.path() / "pictures";
    AppProcess harness(home.path(), "harness", {"--preview-settings", "--section", "cloud", "--snapshot", pictures.string()});
    ASSERT_TRUE(waitFor([&] { return !harness.isRunning(); }, &harness)) << "the harness is still running";
    EXPECT_EQ(harness.exitStatus(), 0) << harness.logText();
    EXPECT_FALSE(std::filesystem::is_empty(pictures));
    EXPECT_EQ(first.logText().find("다시 실행됨"), std::string::npos) << "the harness is no second start";
    EXPECT_TRUE(first.isRunning());
}

TEST_F(AppInstanceTest, OfTwoStartsAtOnceExactlyOneKeepsRunning) {
    AppProcess a(home.path(), "a");
    AppProcess b(home.path(), "b");
    // The rest is on a's handle only; an end of b is noticed at the next look, at most about 50 ms
    // later.
    ASSERT_TRUE(waitFor([&] { return !a.isRunning() || !b.isRunning(); }, &a));
    // Had both ended, `ended` would be a and `running` would be b, and the isRunning() check below
    // would fail.
    AppProcess& ended = a.isRunning() ? b : a;
    AppProcess& running = a.isRunning() ? a : b;
    EXPECT_EQ(ended.exitStatus(), 0) << ended.logText();
    ASSERT_TRUE(waitFor([&] { return !running.isRunning() || socketAnswers(); }, &running));
    EXPECT_TRUE(running.isRunning()) << running.logText();
    EXPECT_TRUE(waitFor([&] { return running.logText().find("다시 실행됨") != std::string::npos; })) << running.logText();
}

TEST_F(AppInstanceTest, AnInstanceThatDiedLeavesNothingThatBlocksTheNextStart) {
    {
        AppProcess crashed(home.path(), "crashed");
        ASSERT_TRUE(waitFor([&] { return !crashed.isRunning() || socketAnswers(); }, &crashed));
        ASSERT_TRUE(crashed.isRunning()) << crashed.logText();
        // kill() also waits for the process, so its listener is gone before the checks below.
        crashed.kill();  // no clean-up runs: the socket file and the lock file stay behind
    }
    // The leftover file with nobody behind it is the situation under test; without it the next
    // start would prove nothing.
    ASSERT_TRUE(std::filesystem::exists(socketPath()));
    EXPECT_FALSE(socketAnswers());

    AppProcess next(home.path(), "next");
    ASSERT_TRUE(waitFor([&] { return !next.isRunning() || socketAnswers(); }, &next));
    EXPECT_TRUE(next.isRunning()) << next.logText();
    // A further start shows that the new process took over the guard fully, not just that it
    // survived.
    AppProcess again(home.path(), "again");
    ASSERT_TRUE(waitFor([&] { return !again.isRunning(); }, &again));
    EXPECT_EQ(again.exitStatus(), 0) << again.logText();
    EXPECT_TRUE(waitFor([&] { return next.logText().find("다시 실행됨") != std::string::npos; })) << next.logText();
}

}  // namespace
}  // namespace qor
