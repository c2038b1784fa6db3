#include "settings/journal.h"

#include "platform/dispatch/dispatch_queue.h"
#include "platform/text/date_format.h"
#include "settings/journal_context.h"
#include "support/comma_locale.h"
#include "support/log_capture.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <functional>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qor {
namespace {

using namespace std::chrono_literals;

/// A route capture that answers at once and records how it was asked.
class FakeRouteCapture final : public JournalRouteCapture {
public:
    std::optional<std::string> currentSessionId(double timeoutSec) override {
        sessionTimeouts.push_back(timeoutSec);
        return sessionId;
    }
    nlohmann::json route(double timeoutSec, const std::optional<std::string>& typedBundleId,
                         const std::optional<std::string>& typedSessionId) override {
        waitTimeouts.push_back(timeoutSec);
        return nlohmann::json{{"candidates", nlohmann::json::array({{{"id", "w0t0p0"},
                                                                     {"name", "zsh"},
                                                                     {"tty", "/dev/ttys001"},
                                                                     {"tail", "$ ls"}}})},
                              {"captureMs", 12},
                              {"typedBundleId", typedBundleId ? nlohmann::json(*typedBundleId) : nullptr},
                              {"typedSessionId", typedSessionId ? nlohmann::json(*typedSessionId) : nullptr}};
    }

    std::optional<std::string> sessionId = "w0t0p0:ABC";
    std::vector<double> sessionTimeouts;
    std::vector<double> waitTimeouts;
};

unsigned modeOf(const std::filesystem::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

class JournalTest : public testing::PlatformTest {
protected:
    void SetUp() override { platform::DateFormat::setLocalTimeZoneForTesting("Asia/Seoul"); }
    void TearDown() override { platform::DateFormat::setLocalTimeZoneForTesting(""); }

    /// 2025-03-07 14:05:09.042 +09:00 (and 0.1 ms, so that a formatter that goes through
    /// floating-point milliseconds cannot land one millisecond early).
    static platform::WallTime seoulAfternoon() {
        return platform::WallTime(std::chrono::milliseconds(1741323909042)) + 100us;
    }

    JournalMetricFields fields(int id = 1) const {
        JournalMetricFields f;
        f.id = id;
        f.engine = "qwen3";
        f.startAt = seoulAfternoon();
        return f;
    }

    std::shared_ptr<JournalContext> allowedContext() const {
        auto context = std::make_shared<JournalContext>();
        context->setAllowed(true);
        return context;
    }

    std::optional<std::filesystem::path> flushAndPump(const std::shared_ptr<JournalContext>& context,
                                                      JournalMetricFields f) {
        std::optional<std::filesystem::path> written;
        bool called = false;
        Journal::flush(context, std::move(f), [&](std::optional<std::filesystem::path> url) {
            called = true;
            written = url;
        });
        pump();
        EXPECT_TRUE(called);
        return written;
    }

    std::vector<nlohmann::json> records() const {
        std::vector<nlohmann::json> out;
        std::istringstream lines(testing::readText(Journal::directory() / "2025-03-07.jsonl"));
        for (std::string line; std::getline(lines, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
};

TEST_F(JournalTest, WritesACompactSortedRecordWithEveryKey) {
    auto context = allowedContext();
    context->setFrontBundleId("com.apple.TextEdit");
    context->recordSpec("hello/world", seoulAfternoon() + 1500ms);
    context->setSpecMatched(true);
    context->noteFinal("hello/world", "dictation", std::nullopt);
    JournalMetricFields f = fields(42);
    f.vadEndAt = seoulAfternoon() + 2s;
    f.finalAt = seoulAfternoon() + 2500ms;
    f.durSec = 0.125;
    f.autoEnter = "pressed";

    const auto url = flushAndPump(context, f);
    ASSERT_TRUE(url);
    EXPECT_EQ(*url, Journal::directory() / "2025-03-07.jsonl");
    EXPECT_EQ(testing::readText(*url),
              "{\"autoEnter\":\"pressed\",\"durSec\":0.13,\"engine\":\"qwen3\","
              "\"finalAt\":\"2025-03-07T14:05:11.542+09:00\",\"finalText\":\"hello/world\","
              "\"frontBundleId\":\"com.apple.TextEdit\",\"id\":42,\"kind\":\"dictation\","
              "\"route\":null,\"specMatched\":true,"
              "\"specReadyAt\":\"2025-03-07T14:05:10.542+09:00\",\"specText\":\"hello/world\","
              "\"startAt\":\"2025-03-07T14:05:09.042+09:00\",\"v\":1,"
              "\"vadEndAt\":\"2025-03-07T14:05:11.042+09:00\"}\n");
}

TEST_F(JournalTest, WithoutASpeculativePassItsKeysAreNull) {
    ASSERT_TRUE(flushAndPump(allowedContext(), fields()));
    const auto written = records();
    ASSERT_EQ(written.size(), 1u);
    const nlohmann::json& record = written[0];
    EXPECT_EQ(record.size(), 15u);
    for (const char* key : {"specText", "specReadyAt", "specMatched", "vadEndAt", "finalAt",
                            "finalText", "durSec", "frontBundleId", "route"}) {
        EXPECT_TRUE(record[key].is_null()) << key;
    }
    EXPECT_EQ(record["kind"], "empty");
    EXPECT_EQ(record["autoEnter"], "none");
}

TEST_F(JournalTest, NotAllowedWritesNothing) {
    auto context = std::make_shared<JournalContext>();
    context->noteFinal("text", "dictation", std::nullopt);
    bool called = false;
    std::optional<std::filesystem::path> url = std::filesystem::path("sentinel");
    Journal::flush(context, fields(), [&](std::optional<std::filesystem::path> u) {
        called = true;
        url = u;
    });
    EXPECT_TRUE(called) << "answered at once, on the caller's thread";
    EXPECT_FALSE(url);
    pump();
    EXPECT_FALSE(std::filesystem::exists(Journal::directory()));
}

TEST_F(JournalTest, FlushingTwiceWritesOneRecord) {
    auto context = allowedContext();
    context->noteFinal("one", "skipped", std::nullopt);
    EXPECT_TRUE(flushAndPump(context, fields()));
    EXPECT_FALSE(flushAndPump(context, fields()));
    const auto written = records();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0]["kind"], "skipped");
}

TEST_F(JournalTest, RecordsAppendInFlushOrder) {
    for (int id = 1; id <= 3; ++id) Journal::flush(allowedContext(), fields(id));
    pump();
    const auto written = records();
    ASSERT_EQ(written.size(), 3u);
    for (int id = 1; id <= 3; ++id) EXPECT_EQ(written[id - 1]["id"], id);
}

TEST_F(JournalTest, AnUtteranceStartingBeforeMidnightGoesIntoThatDaysFile) {
    JournalMetricFields f = fields();
    f.startAt = platform::WallTime(std::chrono::milliseconds(1741359599900)) + 100us;  // 23:59:59.900 +09:00
    f.finalAt = f.startAt + 1500ms;
    const auto url = flushAndPump(allowedContext(), f);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->filename(), "2025-03-07.jsonl");
    EXPECT_EQ(Journal::fileName(f.finalAt.value()), "2025-03-08.jsonl");
    EXPECT_EQ(Journal::fileName(f.startAt, "UTC"), "2025-03-07.jsonl");
    EXPECT_EQ(Journal::fileName(f.startAt + 1s, "UTC"), "2025-03-07.jsonl");
    EXPECT_EQ(Journal::fileName(seoulAfternoon(), "America/Los_Angeles"), "2025-03-06.jsonl");
}

TEST_F(JournalTest, KeepsTheFolderAndFilesOwnerOnly) {
    const std::filesystem::path dir = home() / "journal-modes";
    const platform::WallTime at = seoulAfternoon();
    ASSERT_TRUE(Journal::append("{}\n", at, dir));
    EXPECT_EQ(modeOf(dir), 0700u);
    EXPECT_EQ(modeOf(dir / "2025-03-07.jsonl"), 0600u);

    // A folder and file left with wider modes are narrowed on the next write.
    std::filesystem::permissions(dir, std::filesystem::perms(0755));
    std::filesystem::permissions(dir / "2025-03-07.jsonl", std::filesystem::perms(0644));
    ASSERT_TRUE(Journal::append("{}\n", at, dir));
    EXPECT_EQ(modeOf(dir), 0700u);
    EXPECT_EQ(modeOf(dir / "2025-03-07.jsonl"), 0600u);
    EXPECT_EQ(testing::readText(dir / "2025-03-07.jsonl"), "{}\n{}\n");
}

TEST_F(JournalTest, AFolderThatCannotBeMadeLosesOnlyThatRecord) {
    testing::writeText(home() / "blocker", "a file where the folder should be");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(Journal::append("{}\n", seoulAfternoon(), home() / "blocker" / "journal"));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[VelmoraQor] 학습 기록 쓰기 실패: "), std::string::npos) << log;
    EXPECT_TRUE(Journal::append("{}\n", seoulAfternoon(), home() / "journal-ok"));
}

/// Appends `record` in a child process whose files may not grow past `limitBytes`, as on a
/// full disk: the write stops part-way with EFBIG. Returns the child's exit status: 0 when the
/// append reported a failure, 1 when it claimed success.
int appendWithFileSizeLimit(const std::string& record, platform::WallTime at,
                            const std::filesystem::path& dir, rlim_t limitBytes) {
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails instead of killing
        const rlimit limit{limitBytes, limitBytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const bool appended = Journal::append(record, at, dir).has_value();
        ::_exit(appended ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(JournalTest, ARecordCutShortByAFullDiskIsTakenBackAndTheNextOneSurvives) {
    const std::filesystem::path dir = home() / "journal-full";
    const platform::WallTime at = seoulAfternoon();
    const std::filesystem::path file = dir / "2025-03-07.jsonl";
    const std::string first = R"({"id":1,"finalText":"first"})" "\n";
    ASSERT_TRUE(Journal::append(first, at, dir));

    const std::string big = R"({"id":2,"finalText":")" + std::string(4000, 'x') + "\"}\n";
    EXPECT_EQ(appendWithFileSizeLimit(big, at, dir, first.size() + 100), 0)
        << "the cut-short append reports its failure";
    EXPECT_EQ(testing::readText(file), first) << "no fragment of the lost record stays";

    const std::string third = R"({"id":3,"finalText":"third"})" "\n";
    ASSERT_TRUE(Journal::append(third, at, dir));
    EXPECT_EQ(testing::readText(file), first + third);
}

TEST_F(JournalTest, AFragmentLeftByACrashIsCutBackBeforeTheNextRecord) {
    const std::filesystem::path dir = home() / "journal-fragment";
    const platform::WallTime at = seoulAfternoon();
    const std::string whole = R"({"id":1,"finalText":"kept"})" "\n";
    struct Case {
        const char* name;
        std::string before;
        std::string kept;
    };
    const Case cases[] = {
        {"a fragment after whole records", whole + R"({"id":2,"finalTe)", whole},
        {"a fragment alone", R"({"id":2,"fin)", ""},
        {"a fragment longer than one read", whole + "{\"finalText\":\"" + std::string(10000, 'x'), whole},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::writeText(dir / "2025-03-07.jsonl", c.before);
        const std::string next = R"({"id":3})" "\n";
        ASSERT_TRUE(Journal::append(next, at, dir));
        // Every line stays a whole record: the cut one can never be read back.
        EXPECT_EQ(testing::readText(dir / "2025-03-07.jsonl"), c.kept + next);
    }
}

TEST_F(JournalTest, ADailyFileThatIsALinkOrAnotherUsersIsLeftAsItIsWithOneLogLine) {
    const std::filesystem::path dir = home() / "journal-planted";
    const platform::WallTime at = seoulAfternoon();
    const std::filesystem::path file = dir / "2025-03-07.jsonl";
    const testing::TempDir elsewhere;
    const std::string theirs = "their record\ntheir unfinished record";
    struct Case {
        const char* name;
        std::function<std::filesystem::path()> plant;  // what must stay as it was
    };
    const Case cases[] = {
        {"a link to another user's file",
         [&] {
             const auto target = elsewhere / "theirs.txt";
             testing::writeText(target, theirs);
             EXPECT_EQ(::chown(target.c_str(), 65534, 65534), 0);
             EXPECT_EQ(::chmod(target.c_str(), 0644), 0);
             std::filesystem::create_symlink(target, file);
             return target;
         }},
        {"another user's file", [&] {
             testing::writeText(file, theirs);
             EXPECT_EQ(::chown(file.c_str(), 65534, 65534), 0);
             EXPECT_EQ(::chmod(file.c_str(), 0644), 0);
             return file;
         }},
        // Through such a link a mode change would reach the device itself, for everyone.
        {"a link to a FIFO", [&] {
             const auto fifo = elsewhere / "fifo";
             EXPECT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
             EXPECT_EQ(::chmod(fifo.c_str(), 0666), 0);
             std::filesystem::create_symlink(fifo, file);
             return fifo;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::create_directories(dir);
        const std::filesystem::path target = c.plant();
        struct stat before {};
        ASSERT_EQ(::stat(target.c_str(), &before), 0);
        testing::LogCapture log;
        EXPECT_FALSE(Journal::append("{\"id\":1}\n", at, dir).has_value());
        EXPECT_EQ(log.linesStartingWith("학습 기록 쓰기 실패: refused " + file.string()).size(), 1u) << log.text();
        struct stat after {};
        ASSERT_EQ(::stat(target.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        if (S_ISREG(after.st_mode)) {
            EXPECT_EQ(testing::readText(target), theirs);
        }
        std::filesystem::remove_all(dir);
        std::filesystem::remove_all(elsewhere.path() / "fifo");
    }
}

TEST_F(JournalTest, DurationsKeepTheirPointUnderACommaLocale) {
    const testing::CommaLocale comma;
    QOR_REQUIRE_COMMA_LOCALE(comma);
    auto context = allowedContext();
    JournalMetricFields f = fields(5);
    f.durSec = 1.254;
    ASSERT_TRUE(flushAndPump(context, f));
    const std::string text = testing::readText(Journal::directory() / "2025-03-07.jsonl");
    EXPECT_NE(text.find("\"durSec\":1.25,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"startAt\":\"2025-03-07T14:05:09.042+09:00\""), std::string::npos) << text;
}

TEST_F(JournalTest, TextThatCannotBeSerialisedIsLoggedAndLost) {
    auto context = allowedContext();
    context->noteFinal("bad \xff bytes", "dictation", std::nullopt);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(flushAndPump(context, fields(77)));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[VelmoraQor] 학습 기록 직렬화 실패(id=77)"), std::string::npos) << log;
}

TEST_F(JournalTest, ResolvesTheKindInOrder) {
    struct Case {
        const char* name;
        std::optional<std::string> kind;
        std::optional<std::string> command;
        bool filtered;
        std::optional<std::string> finalText;
        const char* expected;
    };
    const Case cases[] = {
        {"a noted kind wins", "skipped", "volume", true, "text", "skipped"},
        {"a command without kind", std::nullopt, "volume", true, std::nullopt, "command"},
        {"no final text", std::nullopt, std::nullopt, true, std::nullopt, "empty"},
        {"an empty final text", std::nullopt, std::nullopt, true, "", "empty"},
        {"filtered text", std::nullopt, std::nullopt, true, "text", "filtered"},
        {"plain dictation", std::nullopt, std::nullopt, false, "text", "dictation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JournalMetricFields f = fields();
        f.command = c.command;
        f.filtered = c.filtered;
        EXPECT_EQ(Journal::resolveKind(c.kind, f, c.finalText), c.expected);
    }
}

TEST_F(JournalTest, RouteComesFromTheCaptureOrTheTypedApplication) {
    struct Case {
        const char* name;
        bool withCapture;
        std::optional<std::string> typedBundleId;
        std::vector<double> sessionTimeouts;
        std::vector<double> waitTimeouts;
        nlohmann::json typedSessionId;
        nlohmann::json error;
    };
    const Case cases[] = {
        {"terminal with a capture asks for its session", true, "com.googlecode.iterm2", {1.5}, {2.0},
         "w0t0p0:ABC", nullptr},
        {"another application with a capture asks no session", true, "com.apple.Terminal", {}, {2.0},
         nullptr, nullptr},
        {"typed without a capture", false, "com.apple.TextEdit", {}, {}, nullptr, "not-captured"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto capture = std::make_shared<FakeRouteCapture>();
        auto context = allowedContext();
        if (c.withCapture) context->setRouteCapture(capture);
        context->noteFinal("ls", "dictation", c.typedBundleId);
        const auto url = flushAndPump(context, fields());
        ASSERT_TRUE(url);
        const auto written = records();
        const nlohmann::json route = written.back()["route"];
        EXPECT_EQ(capture->sessionTimeouts, c.sessionTimeouts);
        EXPECT_EQ(capture->waitTimeouts, c.waitTimeouts);
        EXPECT_EQ(route["typedBundleId"], *c.typedBundleId);
        EXPECT_EQ(route["typedSessionId"], c.typedSessionId);
        if (c.withCapture) {
            EXPECT_EQ(route["candidates"].size(), 1u);
            EXPECT_FALSE(route.contains("error"));
        } else {
            EXPECT_EQ(route, Journal::uncapturedRoute(*c.typedBundleId));
            EXPECT_EQ(route["error"], c.error);
            EXPECT_TRUE(route["capturedAt"].is_null());
            EXPECT_TRUE(route["captureMs"].is_null());
            EXPECT_EQ(route["candidates"], nlohmann::json::array());
        }
    }
}

TEST_F(JournalTest, HarnessArgumentsSelectTheHarnessFolder) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        bool harness;
    };
    const Case cases[] = {
        {"a normal run", {"/app/velmora-qor"}, false},
        {"a test prefix", {"/app/velmora-qor", "--test-flow"}, true},
        {"a preview harness", {"/app/velmora-qor", "--preview-settings"}, true},
        {"a route capture run", {"/app/velmora-qor", "--model", "x", "--route-capture"}, true},
        {"the program path itself is not looked at", {"--test"}, false},
        {"prefixes are case-sensitive", {"/app/velmora-qor", "--TEST"}, false},
        {"a prefix inside an argument does not count", {"/app/velmora-qor", "x--test"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Journal::isHarnessArguments(c.arguments), c.harness);
    }
    EXPECT_EQ(Journal::directory(false), home() / ".config" / "velmora-qor" / "journal");
    EXPECT_EQ(Journal::directory(true), home() / ".config" / "velmora-qor" / "journal-harness");

    Journal::setProcessArguments({"/app/velmora-qor", "--test"});
    EXPECT_EQ(Journal::directory(), Journal::directory(true));
    const auto url = flushAndPump(allowedContext(), fields());
    Journal::setProcessArguments({});
    ASSERT_TRUE(url);
    EXPECT_EQ(url->parent_path().filename(), "journal-harness");
}

TEST_F(JournalTest, RunsOnTheJournalQueue) {
    EXPECT_EQ(Journal::queue()->label(), "velmora.journal");
    bool onQueue = false;
    Journal::flush(allowedContext(), fields(),
                   [&](std::optional<std::filesystem::path>) { onQueue = Journal::queue()->isCurrent(); });
    pump();
    EXPECT_TRUE(onQueue);
}

}  // namespace
}  // namespace qor
