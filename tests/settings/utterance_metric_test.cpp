/*
 * Drives an UtteranceMetric through its marking calls with hand-picked times and checks the three
 * places where they come out: the text of metricLine(), what emitOnce() writes to stderr, and the
 * JSON record of the journal flush. Times are seconds on one clock, so an expected latency is a
 * plain difference from the constructor's start time or from the marked speech end. Marks add up
 * inside the object, so the table tests build a fresh metric for each row. The journal tests run
 * on the real clocks and call pump() after the flush, before they read the file.
 */
#include "settings/utterance_metric.h"

#include "platform/text/date_format.h"
#include "settings/journal_context.h"
#include "support/comma_locale.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <clocale>
#include <locale>
#include <sstream>

namespace qor {
namespace {

// Counts matches that do not overlap, because the search goes on behind the whole match: "aa" is
// found once in "aaa". The needle must not be empty, or the position would not advance.
int countOf(const std::string& haystack, const std::string& needle) {
    int count = 0;
    for (std::size_t at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + needle.size())) {
        ++count;
    }
    return count;
}

class UtteranceMetricTest : public testing::PlatformTest {
protected:
    /// The example utterance: speech 100.0 → 102.5, one pass, final commit at 102.9.
    static void fillExample(UtteranceMetric& metric) {
        // With a start at 100.0 these marks give finalLatencyMs = 102.9 - 102.5 = 400. No first
        // commit is marked, so ttftMs is taken from finish(): 102.9 - 100.0 = 2900.
        metric.markSpeechEnd(102.5, 2.4);
        metric.addPass(2.4, 310);
        // The values after the time come out as backspaces, committedChars, filtered, command and
        // autoEnter; a command of nullopt is written as "-".
        metric.finish(102.9, 0, 12, false, std::nullopt, "none");
    }

    // Returns just what one emitOnce() writes. An empty result means that nothing was written,
    // which the second-emit test relies on.
    std::string emitAndCapture(UtteranceMetric& metric) {
        ::testing::internal::CaptureStderr();
        metric.emitOnce();
        return ::testing::internal::GetCapturedStderr();
    }
};

TEST_F(UtteranceMetricTest, WritesTheExampleLineByteForByte) {
    UtteranceMetric metric(7, "qwen3", true, 100.0);
    fillExample(metric);
    const std::string log = emitAndCapture(metric);
    const std::string expected =
        "[VelmoraQor] METRIC utt id=7 engine=qwen3 realtime=1 speechDurSec=2.40 ttftMs=2900 "
        "finalLatencyMs=400 passCount=1 passMaxAudioSec=2.40 passAvgMs=310 seamFail=0 "
        "seamTimeFix=0 reAnchor=0 xengHold=0 trimSec=0.00 backspaces=0 committedChars=12 "
        "filtered=0 command=- autoEnter=none specJudge=- resumedAfterSpec=0 finalJudge=- "
        "specSilenceSec=0.00 specFalseEnd=0\n";
    // Checked first because the subtraction below is unsigned: a log shorter than the expected
    // line would wrap to a huge offset and make substr throw. Only the tail is compared, so text
    // in front of the line does not matter.
    ASSERT_GE(log.size(), expected.size());
    EXPECT_EQ(log.substr(log.size() - expected.size()), expected);
    EXPECT_EQ(countOf(log, "\n"), 1) << "no shadow-judgement line: " << log;
}

TEST_F(UtteranceMetricTest, DerivedValuesFallBackWhenTheirTimesAreMissing) {
    // The expected part is looked up as a substring, so a row pins just the neighbouring fields it
    // names and leaves the rest of the line open.
    struct Case {
        const char* name;
        std::function<void(UtteranceMetric&)> fill;
        const char* expectedPart;
    };
    const Case cases[] = {
        {"nothing marked: no first commit", [](UtteranceMetric&) {}, "ttftMs=-1 finalLatencyMs=-1"},
        {"a commit before finish gives ttft",
         [](UtteranceMetric& m) { m.markFirstCommit(100.25); }, "ttftMs=250 finalLatencyMs=-1"},
        {"finish without speech end has no final latency",
         [](UtteranceMetric& m) { m.finish(101.0, 0, 3, false, std::nullopt, "none"); },
         "ttftMs=1000 finalLatencyMs=-1"},
        {"the first of two commits counts",
         [](UtteranceMetric& m) {
             // The earliest mark wins over both the later commit and finish(): 100.5 - 100.0 gives
             // 500 ms, not 1500 or 2000.
             m.markFirstCommit(100.5);
             m.markFirstCommit(101.5);
             m.finish(102.0, 0, 3, false, std::nullopt, "none");
         },
         "ttftMs=500"},
        {"no pass averages 0", [](UtteranceMetric&) {}, "passCount=0 passMaxAudioSec=0.00 passAvgMs=0"},
        {"pass average truncates and the longest audio wins",
         [](UtteranceMetric& m) {
             // (100 + 201) / 2 is 150.5 and is written as 150, while the longest audio, 3.456, is
             // rounded to 3.46.
             m.addPass(1.0, 100);
             m.addPass(3.456, 201);
         },
         "passCount=2 passMaxAudioSec=3.46 passAvgMs=150"},
        {"counters, trim and a command with a blank",
         [](UtteranceMetric& m) {
             m.addSeamFail();
             m.addSeamFail();
             m.addSeamTimeFix();
             m.addReAnchor();
             m.addCrossEngineHold();
             // 0.125 is exact in binary and lies halfway between 0.12 and 0.13; the tie goes to
             // the even digit, so 0.12 is expected.
             m.setTrim(0.125);
             // The command keeps its blank in the line, unlike the engine name, whose blanks are
             // replaced.
             m.finish(101, 4, 9, true, "volume up", "pressed late");
         },
         "seamFail=2 seamTimeFix=1 reAnchor=1 xengHold=1 trimSec=0.12 backspaces=4 "
         "committedChars=9 filtered=1 command=volume up autoEnter=pressed late"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UtteranceMetric metric(1, "qwen3", false, 100.0);
        c.fill(metric);
        const std::string line = metric.metricLine();
        EXPECT_NE(line.find(c.expectedPart), std::string::npos) << line;
    }
}

TEST_F(UtteranceMetricTest, ReplacesBlanksInTheEngineName) {
    UtteranceMetric metric(2, "whisper large v3", false, 0);
    // The replacement shows in the field itself, not just in the printed line. Fields of the line
    // are separated by blanks, so an engine name with blanks would read as several words.
    EXPECT_EQ(metric.engine, "whisper_large_v3");
    EXPECT_NE(metric.metricLine().find(" engine=whisper_large_v3 realtime=0 "), std::string::npos);
}

TEST_F(UtteranceMetricTest, SecondEmitWritesNothing) {
    UtteranceMetric metric(3, "qwen3", true, 100.0);
    fillExample(metric);
    const std::string first = emitAndCapture(metric);
    // A change after the first emit must not make the metric writable again.
    metric.addPass(9, 9);
    const std::string second = emitAndCapture(metric);
    EXPECT_EQ(countOf(first, "METRIC utt id=3 "), 1);
    EXPECT_EQ(second, "");
}

TEST_F(UtteranceMetricTest, DecimalsUseAPointUnderACommaLocale) {
    struct CommaPunct : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    // The C locale and the C++ global locale are separate settings. Both are switched to a comma
    // so that neither printf-style nor stream formatting can pass by luck.
    const testing::CommaLocale comma;  // the C locale too
    QOR_REQUIRE_COMMA_LOCALE(comma);
    // The new locale takes ownership of the facet and deletes it with its last copy. The old
    // global locale is kept to be put back below.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    {
        // A stream takes the global locale when it is created, so this new one proves the comma is
        // really active; without that the checks below would show nothing.
        std::ostringstream probe;
        probe << 1.5;
        ASSERT_EQ(probe.str(), "1,5") << "the comma locale is in force";
    }
    UtteranceMetric metric(4, "qwen3", true, 100.0);
    fillExample(metric);
    metric.setTrim(0.5);
    const std::string line = metric.metricLine();
    // The line is already built, so the old locale returns before the checks and their messages.
    std::locale::global(previous);

    EXPECT_NE(line.find("speechDurSec=2.40 "), std::string::npos) << line;
    EXPECT_NE(line.find("passMaxAudioSec=2.40 "), std::string::npos) << line;
    EXPECT_NE(line.find("trimSec=0.50 "), std::string::npos) << line;
    EXPECT_NE(line.find("specSilenceSec=0.00 "), std::string::npos) << line;
}

TEST_F(UtteranceMetricTest, CountsAFalseEndOncePerResumedCompleteRun) {
    struct Case {
        const char* name;
        std::function<void(UtteranceMetric&)> fill;
        int falseEnds;
        int resumed;
    };
    const Case cases[] = {
        {"judged complete, then resumed",
         [](UtteranceMetric& m) {
             m.recordSpecJudgement(1, "complete", 0.8);
             m.markSpecResumed(1);
         },
         1, 1},
        {"resumed, then judged complete",
         [](UtteranceMetric& m) {
             // The order of the two calls must not matter: a resume that arrives before its
             // judgement still counts as a false end.
             m.markSpecResumed(1);
             m.recordSpecJudgement(1, "complete", 0.8);
         },
         1, 1},
        {"resumed twice counts once",
         [](UtteranceMetric& m) {
             m.recordSpecJudgement(1, "complete", 0.8);
             m.markSpecResumed(1);
             // Repeating the resume of run 1 leaves both values at 1.
             m.markSpecResumed(1);
         },
         1, 1},
        {"a connective run resumed is no false end",
         [](UtteranceMetric& m) {
             // The judgement word decides: this run still gives resumedAfterSpec=1, but only
             // "complete" makes a false end in these cases.
             m.recordSpecJudgement(1, "connective", 0.8);
             m.markSpecResumed(1);
         },
         0, 1},
        {"another run's resume does not count",
         [](UtteranceMetric& m) {
             m.recordSpecJudgement(1, "complete", 0.8);
             // The first argument ties a resume to its judgement. Run 2 was resumed and run 1 was
             // judged, so no false end is counted.
             m.markSpecResumed(2);
         },
         0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UtteranceMetric metric(5, "qwen3", true, 100.0);
        c.fill(metric);
        const std::string line = metric.metricLine();
        // The trailing blank closes the number, so an expected 1 cannot match 10. specFalseEnd is
        // the last field, which is why the next check looks at the end of the line.
        EXPECT_NE(line.find("resumedAfterSpec=" + std::to_string(c.resumed) + " "), std::string::npos)
            << line;
        EXPECT_TRUE(line.ends_with(" specFalseEnd=" + std::to_string(c.falseEnds))) << line;
    }
}

TEST_F(UtteranceMetricTest, WritesTheShadowJudgementLineAfterTheMetricLine) {
    UtteranceMetric metric(6, "qwen3", true, 100.0);
    metric.recordSpecJudgement(1, "complete", 1.234);
    metric.markSpecResumed(1);
    metric.setFinalJudgement("unknown");
    const std::string log = emitAndCapture(metric);
    const std::size_t metricAt = log.find("METRIC utt id=6 ");
    const std::size_t shadowAt =
        log.find("[VelmoraQor] 발화 완결 판정(그림자): spec=complete 재개=1 final=unknown\n");
    // Both positions are asserted before they are compared: npos is the largest value, so a
    // missing shadow line would otherwise pass as "after".
    ASSERT_NE(metricAt, std::string::npos) << log;
    ASSERT_NE(shadowAt, std::string::npos) << log;
    EXPECT_LT(metricAt, shadowAt);
    EXPECT_NE(log.find("specJudge=complete resumedAfterSpec=1 finalJudge=unknown "
                       "specSilenceSec=1.23 specFalseEnd=1"),
              std::string::npos)
        << log;
}

TEST_F(UtteranceMetricTest, EmitHandsTheJournalItsTimesAsDates) {
    // A fixed zone makes the dates in the record comparable on a machine in any time zone. It is
    // reset below before the first assertion that could leave the test.
    platform::DateFormat::setLocalTimeZoneForTesting("Asia/Seoul");
    const double now = platform::uptime();
    // The metric is fed uptime values while the record holds calendar dates, so 3 s and 0.5 s
    // before now must come back as the same distances from the wall clock.
    UtteranceMetric metric(8, "qwen3", false, now - 3.0);
    metric.journal->setAllowed(true);
    metric.markSpeechEnd(now - 0.5, 2.345);
    metric.finish(now, 0, 5, false, std::nullopt, "none");
    metric.journal->noteFinal("hello", "dictation", std::nullopt);
    ::testing::internal::CaptureStderr();
    // Two emits and a flush must still leave one record, which the newline count below checks.
    metric.emitOnce();
    metric.emitOnce();
    metric.flushJournal();
    pump();
    ::testing::internal::GetCapturedStderr();

    const platform::WallTime wall = platform::wallNow();
    // The file is looked up by the start of the utterance, three seconds back, not by the time of
    // the flush.
    const std::filesystem::path file = Journal::directory() / Journal::fileName(wall - std::chrono::seconds(3));
    const std::string text = testing::readText(file);
    platform::DateFormat::setLocalTimeZoneForTesting("");
    ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    const nlohmann::json record = nlohmann::json::parse(text);
    EXPECT_EQ(record["startAt"], platform::DateFormat::iso8601(wall - std::chrono::seconds(3), "Asia/Seoul"));
    EXPECT_EQ(record["vadEndAt"], platform::DateFormat::iso8601(wall - std::chrono::milliseconds(500), "Asia/Seoul"));
    EXPECT_EQ(record["finalAt"], platform::DateFormat::iso8601(wall, "Asia/Seoul"));
    EXPECT_EQ(record["durSec"], 2.35);
    EXPECT_EQ(record["kind"], "dictation");
}

TEST_F(UtteranceMetricTest, JournalDurationIsNullWithoutSpeechEnd) {
    UtteranceMetric metric(9, "qwen3", false, platform::uptime());
    metric.journal->setAllowed(true);
    std::optional<std::filesystem::path> written;
    // The callback delivers the path of the written file, so this test needs no file name of its
    // own; it is checked after pump().
    metric.flushJournal([&](std::optional<std::filesystem::path> url) { written = url; });
    pump();
    ASSERT_TRUE(written);
    const nlohmann::json record = nlohmann::json::parse(testing::readText(*written));
    EXPECT_TRUE(record["durSec"].is_null());
    EXPECT_TRUE(record["vadEndAt"].is_null());
    EXPECT_TRUE(record["finalAt"].is_null());
    // No final text was noted for this utterance, and its kind is then "empty".
    EXPECT_EQ(record["kind"], "empty");
}

}  // namespace
}  // namespace qor
