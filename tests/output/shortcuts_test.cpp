/*
 * Drives Shortcuts with a recording process runner in place of the real command line tool. A test
 * sets the canned reply first, since the first lookup or run triggers the one listing request that
 * fills the name index; later calls reuse that index. Results are then checked three ways: the
 * returned name or bool, the recorded requests, and the log lines. Tests that need several
 * listings build a new runner and a new Shortcuts per row, because an index is not fetched again,
 * even after a failure.
 */
#include "output/shortcuts.h"

#include "support/log_capture.h"
#include "recording_process_runner.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

using testing::RecordingProcessRunner;

class ShortcutsTest : public testing::PlatformTest {
protected:
    RecordingProcessRunner runner;
    Shortcuts shortcuts;

    // Scripts the runner: a request whose arguments are exactly "list" gets this output with exit
    // code 0, and other requests succeed with no output. The lambda copies the string because it
    // runs after this function has returned.
    void listing(std::string output) {
        runner.respond = [output](const platform::ProcessRequest& request) {
            if (request.arguments == std::vector<std::string>{"list"}) return RecordingProcessRunner::exited(0, output);
            return RecordingProcessRunner::exited(0);
        };
    }
};

TEST_F(ShortcutsTest, FetchesTheListOnceThroughTheTool) {
    // Lines are trimmed and blank ones dropped, so these five lines yield three names.
    listing("Morning\n  Morning Routine \t\n\n   \n퇴근\n");
    testing::LogCapture log;
    // Both "Morning" and "Morning Routine" occur in this text; the longer name is tried first and
    // wins.
    EXPECT_EQ(shortcuts.matchName("run morning routine now"), "Morning Routine");
    EXPECT_EQ(shortcuts.matchName("just morning"), "Morning");
    EXPECT_EQ(shortcuts.matchExact("퇴근"), "퇴근");
    const auto requests = runner.recorded();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].executable, "/usr/bin/shortcuts");
    EXPECT_EQ(requests[0].arguments, std::vector<std::string>{"list"});
    EXPECT_GT(requests[0].timeoutSec, 0.0);  // a hung tool cannot hold the commands queue forever
    EXPECT_TRUE(log.contains("단축어 인덱스 갱신: 3개"));
    // names() is ordered by length, longest first, not in the order the tool printed them.
    // matchName relies on that order.
    EXPECT_EQ(shortcuts.names(), (std::vector<std::string>{"Morning Routine", "Morning", "퇴근"}));
}

TEST_F(ShortcutsTest, MatchesByNormalisedName) {
    // "A!" has two characters as listed but only "a" is left once punctuation is dropped, so the
    // one-character rule applies to the normalised form.
    listing("Morning Routine\nA!\nWi-Fi Off\n");
    struct Case { const char* name; const char* text; std::optional<std::string> byName; std::optional<std::string> exact; };
    const Case cases[] = {
        {"containing, longest first", "do the morning routine", "Morning Routine", std::nullopt},
        {"exact ignores case and punctuation", "morning-routine!", "Morning Routine", "Morning Routine"},
        {"spaces removed on both sides", "wifi off", "Wi-Fi Off", "Wi-Fi Off"},
        {"one-character names are never indexed", "a", std::nullopt, std::nullopt},
        {"empty text", "", std::nullopt, std::nullopt},
    };
    // The rows can share one Shortcuts because lookups leave the index unchanged.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shortcuts.matchName(c.text), c.byName);
        EXPECT_EQ(shortcuts.matchExact(c.text), c.exact);
    }
}

TEST_F(ShortcutsTest, AFailedListingLeavesTheIndexEmptyForTheProcess) {
    struct Case { const char* name; platform::ProcessResult result; const char* logText; };
    // A time-out is told apart by the timedOut flag, not by the exit code, so the flag is set on
    // top of an ordinary result.
    platform::ProcessResult timedOut = RecordingProcessRunner::exited(-1);
    timedOut.timedOut = true;
    // The non-zero row also prints a valid name. The lookups still find nothing, which shows that
    // output is ignored when the exit code is not 0.
    const Case cases[] = {
        {"tool missing", RecordingProcessRunner::missing("not found"), "shortcuts list 오류: not found — CLI 없음/권한"},
        {"non-zero exit", RecordingProcessRunner::exited(1, "Morning\n"), "shortcuts list 실패: 코드 1"},
        {"time-out", timedOut, "shortcuts list 시간 초과"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingProcessRunner local;
        local.respond = [&](const platform::ProcessRequest&) { return c.result; };
        // Shortcuts is not handed a runner, yet its request must land in local, so local has to
        // exist and be scripted before the first lookup.
        Shortcuts fresh;
        testing::LogCapture log;
        EXPECT_EQ(fresh.matchName("Morning"), std::nullopt);
        EXPECT_EQ(fresh.matchExact("Morning"), std::nullopt);
        EXPECT_EQ(local.recorded().size(), 1u);  // not fetched again
        EXPECT_TRUE(log.contains(c.logText));
        EXPECT_TRUE(log.contains("단축어 인덱스 갱신: 0개"));
    }
}

TEST_F(ShortcutsTest, StripsTriggerWords) {
    struct Case { const char* name; const char* input; const char* expected; };
    // Order matters in the second row: taking "실행" out of "실행해줘" first could leave "해줘" behind. In
    // "Garden" the trigger "den" is cut from inside a word, leaving "Gar". Quotes and apostrophes
    // turn into spaces and the ends are trimmed, hence "Tom s Mix".
    const Case cases[] = {
        {"English verb and noun", "run shortcut Morning Routine", "Morning Routine"},
        {"longer Korean trigger first", "단축어 퇴근 실행해줘", "퇴근"},
        {"not bounded by words", "Garden", "Gar"},
        {"particles removed anywhere", "퇴근을 실행", "퇴근"},
        {"quotes and apostrophes", "run \"Tom's Mix\"", "Tom s Mix"},
        {"literal question mark entry", "メモを?開いて", "メモ"},
        {"case-insensitive", "RUN Focus", "Focus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Shortcuts::stripTriggers(c.input), c.expected);
    }
    // Pins the size of the trigger table, so adding or removing an entry means updating this
    // number too.
    EXPECT_EQ(Shortcuts::triggerWords().size(), 138u);
}

TEST_F(ShortcutsTest, RunsAListedShortcutWithAnArgumentVector) {
    listing("Morning Routine\n; rm -rf ~\n");
    testing::LogCapture log;
    EXPECT_TRUE(shortcuts.run("  Morning Routine \n"));
    EXPECT_TRUE(shortcuts.run("; rm -rf ~"));
    const auto requests = runner.recorded();
    // One listing, then two runs. The listing is request 0, so the runs are requests 1 and 2.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].executable, "/usr/bin/shortcuts");
    EXPECT_EQ(requests[1].arguments, (std::vector<std::string>{"run", "Morning Routine"}));
    EXPECT_DOUBLE_EQ(requests[1].timeoutSec, Shortcuts::kRunTimeoutSec);
    EXPECT_EQ(requests[2].arguments, (std::vector<std::string>{"run", "; rm -rf ~"}));  // one argument, no shell
    EXPECT_TRUE(log.contains("단축어 실행: Morning Routine"));
}

TEST_F(ShortcutsTest, RefusesNamesOutsideTheIndexAndOptionLikeNames) {
    // "-delete-all" is in the list on purpose: being indexed is not enough, since the tool could
    // take a leading dash for an option.
    listing("Morning Routine\n-delete-all\n");
    testing::LogCapture log;
    EXPECT_FALSE(shortcuts.run("Evening"));
    EXPECT_FALSE(shortcuts.run("-delete-all"));
    EXPECT_FALSE(shortcuts.run("   "));
    // Refusal has to come before any process starts; the listing is the only kind of request
    // allowed here.
    for (const auto& r : runner.recorded()) EXPECT_NE(r.arguments.front(), "run");
    EXPECT_TRUE(log.contains("단축어 실행 거부(Evening): 단축어 목록에 없는 이름"));
    EXPECT_TRUE(log.contains("단축어 실행 거부(-delete-all): '-' 로 시작하는 이름"));
}

TEST_F(ShortcutsTest, LogsFailuresOfARun) {
    struct Case { const char* name; platform::ProcessResult result; const char* logText; };
    platform::ProcessResult timedOut = RecordingProcessRunner::exited(-1);
    timedOut.timedOut = true;
    const Case cases[] = {
        {"error output", RecordingProcessRunner::exited(1, "", "  The shortcut failed.\n"),
         "단축어 실행 실패(Morning): 코드 1 The shortcut failed."},
        {"time-out", timedOut, "단축어 실행 시간 초과(Morning): 120초 — 중단"},
        {"tool vanished", RecordingProcessRunner::missing("gone"), "단축어 실행 오류(Morning): gone — shortcuts CLI/권한 확인"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingProcessRunner local;
        // The listing must succeed so that "Morning" passes the index check; only then does the
        // run itself meet the failure of this row.
        local.respond = [&](const platform::ProcessRequest& request) {
            if (request.arguments.front() == "list") return RecordingProcessRunner::exited(0, "Morning\n");
            return c.result;
        };
        Shortcuts fresh;
        testing::LogCapture log;
        EXPECT_FALSE(fresh.run("Morning"));
        // The first row shows that error output is trimmed before it is appended to the exit code
        // in the log.
        EXPECT_TRUE(log.contains(c.logText));
    }
}

}  // namespace
}  // namespace qor
