#include "settings/qor_logger.h"

#include "settings/log_rotation.h"
#include "platform/text/date_format.h"
#include "settings/rotating_log_file.h"
#include "settings/settings.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace qor {
namespace {

unsigned modeOf(const std::filesystem::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

const std::string kMarkerText = " [로그 5MB 초과 — 돌려쓰기(이전 기록은 ";

TEST(QorLoggerTest, ChoosesTheFileNameFromTheArguments) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        const char* expected;
    };
    const Case cases[] = {
        {"plain run", {"/app/velmora-qor"}, "qor.log"},
        {"test prefix with more letters", {"app", "--testSomething"}, "qor-harness.log"},
        {"preview harness", {"app", "--preview-settings"}, "qor-harness.log"},
        {"route capture", {"app", "x", "--route-capture=1"}, "qor-harness.log"},
        {"agent serve wins", {"app", "--test", "--agent-serve"}, "qor-agent-test.log"},
        {"agent serve prefix alone selects nothing", {"app", "--agent-served"}, "qor.log"},
        {"program path does not count", {"--test-app"}, "qor.log"},
        {"case sensitive", {"app", "--TEST"}, "qor.log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QorLogger::fileName(c.arguments), c.expected);
    }
}

TEST(QorLoggerTest, LogPathFollowsTheEnvironment) {
    testing::TestPlatform platform;
    const char* saved = std::getenv("VELMORA_LOG_PATH");
    const std::string previous = saved ? saved : "";

    ::setenv("VELMORA_LOG_PATH", "~/logs/new/qor-custom.log", 1);
    const auto custom = QorLogger::filePath({"app"});
    EXPECT_EQ(custom, platform.home() / "logs/new/qor-custom.log");
    EXPECT_TRUE(std::filesystem::is_directory(platform.home() / "logs/new"));
    {
        QorLogger logger(custom);
        logger.log("[VelmoraQor] hello");
    }
    EXPECT_NE(testing::readText(custom).find("[VelmoraQor] hello\n"), std::string::npos);

    ::setenv("VELMORA_LOG_PATH", "", 1);
    EXPECT_EQ(QorLogger::filePath({"app", "--test"}), velmoraConfigDir() / "qor-harness.log");

    if (saved) ::setenv("VELMORA_LOG_PATH", previous.c_str(), 1);
    else ::unsetenv("VELMORA_LOG_PATH");
}

TEST(QorLoggerTest, ALogFolderOfAnotherUserOrOneOthersMayWriteToIsRefusedAndLeftAsItIs) {
    testing::TestPlatform platform;
    const testing::TempDir elsewhere;
    const auto theirs = elsewhere / "their-logs";
    std::filesystem::create_directories(theirs);
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(theirs.c_str(), 0777), 0);
    const auto shared = elsewhere / "shared";
    std::filesystem::create_directories(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    std::filesystem::create_symlink(theirs, platform.home() / "logs");
    const auto open = platform.home() / "open";
    std::filesystem::create_directories(open);
    ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
    struct Case {
        const char* name;
        std::filesystem::path logPath;
        std::filesystem::path untouched;
        std::string why;
    };
    const Case cases[] = {
        {"in another user's folder", theirs / "qor.log", theirs, "a folder of another user (uid 65534)"},
        {"below another user's folder", theirs / "deeper/qor.log", theirs,
         theirs.string() + ": a folder of another user (uid 65534)"},
        {"through a link to another user's folder", platform.home() / "logs/qor.log", theirs,
         "a link to a folder of another user (uid 65534)"},
        {"in a shared folder anyone may write to (a temporary folder)", shared / "qor.log", shared,
         "others may write to it (1777)"},
        {"below a folder of ours that others may write to", open / "logs/qor.log", open,
         open.string() + ": others may write to it (0777)"},
    };
    const char* saved = std::getenv("VELMORA_LOG_PATH");
    const std::string previous = saved ? saved : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::setenv("VELMORA_LOG_PATH", c.logPath.c_str(), 1);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(QorLogger::filePath({"app"}), std::filesystem::path()) << "standard error only";
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("로그 폴더가 내 것이 아니어서 쓰지 않음(표준 오류에만 기록): " + c.logPath.parent_path().string() +
                            " (" + c.why + ")"),
                  std::string::npos)
            << said;
        EXPECT_TRUE(std::filesystem::is_empty(c.untouched)) << "nothing was made there";
    }
    EXPECT_EQ(modeOf(theirs), 0777u);
    EXPECT_EQ(modeOf(shared), 01777u) << "a shared folder is never narrowed";
    EXPECT_EQ(modeOf(open), 0777u) << "nor is a level above the log's folder";
    if (saved) ::setenv("VELMORA_LOG_PATH", previous.c_str(), 1);
    else ::unsetenv("VELMORA_LOG_PATH");
}

TEST(QorLoggerTest, LinesCarryTheTimestampAndMessage) {
    testing::TestPlatform platform;
    platform::DateFormat::setLocalTimeZoneForTesting("Asia/Seoul");
    // 2025-03-07 14:05:09.042 in Seoul.
    platform.clock().setWallTime(platform::DateFormat::fromSecondsSince1970(1741323909.042));
    EXPECT_EQ(QorLogger::formatLine("[VelmoraQor] 메시지"), "2025-03-07 14:05:09.042 [VelmoraQor] 메시지");
    platform::DateFormat::setLocalTimeZoneForTesting("");
}

class RotatingLogFileTest : public ::testing::Test {
protected:
    testing::TempDir dir;
    std::filesystem::path base = dir / "qor.log";

    void fill(const std::filesystem::path& path, std::size_t bytes) { testing::writeText(path, std::string(bytes, 'x')); }
    std::string marker() const { return "MARK" + kMarkerText + "qor.log.1)]\n"; }
};

TEST_F(RotatingLogFileTest, RotatesOnlyStrictlyAboveTheLimit) {
    fill(base, QorLogger::kMaxBytes);
    {
        RotatingLogFile file(base, QorLogger::kMaxBytes, 5);
        file.write("line\n", [this] { return marker(); });
    }
    EXPECT_EQ(std::filesystem::file_size(base), QorLogger::kMaxBytes + 5);
    EXPECT_FALSE(std::filesystem::exists(LogRotation::url(base, 1)));
}

TEST_F(RotatingLogFileTest, ShiftsEveryGenerationAndStartsWithTheMarker) {
    fill(base, QorLogger::kMaxBytes + 1);
    for (int g = 1; g <= 5; ++g) testing::writeText(LogRotation::url(base, g), "gen" + std::to_string(g));
    {
        RotatingLogFile file(base, QorLogger::kMaxBytes, 5);
        file.write("new line\n", [this] { return marker(); });
    }
    EXPECT_EQ(testing::readText(base), marker() + "new line\n");
    EXPECT_EQ(std::filesystem::file_size(LogRotation::url(base, 1)), QorLogger::kMaxBytes + 1);
    for (int g = 2; g <= 5; ++g) {
        EXPECT_EQ(testing::readText(LogRotation::url(base, g)), "gen" + std::to_string(g - 1));
    }
    EXPECT_FALSE(std::filesystem::exists(LogRotation::url(base, 6)));
}

TEST_F(RotatingLogFileTest, MissingGenerationsAreNotCreated) {
    fill(base, QorLogger::kMaxBytes + 10);
    {
        RotatingLogFile file(base, QorLogger::kMaxBytes, 5);
        file.write("a\n", [this] { return marker(); });
    }
    EXPECT_TRUE(std::filesystem::exists(LogRotation::url(base, 1)));
    EXPECT_FALSE(std::filesystem::exists(LogRotation::url(base, 2)));
    EXPECT_EQ(LogRotation::url(base, 0), base);
}

TEST_F(RotatingLogFileTest, TheLoggersMarkerNamesTheFile) {
    fill(base, QorLogger::kMaxBytes + 1);
    {
        QorLogger logger(base);
        logger.log("[VelmoraQor] after");
    }
    std::istringstream lines(testing::readText(base));
    std::string first, second;
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_EQ(first.substr(23), kMarkerText + "qor.log.1)]");
    EXPECT_EQ(second.substr(23), " [VelmoraQor] after");
}

TEST_F(RotatingLogFileTest, TwoWritersOfOneFileNeverOverwriteEachOther) {
    // The hook and tool-server modes run as processes of their own and log into the same file
    // as the application: every write lands at the end of the file as it is then.
    testing::writeText(base, "old\n");
    RotatingLogFile application(base, QorLogger::kMaxBytes, 5);
    RotatingLogFile hook(base, QorLogger::kMaxBytes, 5);
    application.write("app 1\n", [this] { return marker(); });
    hook.write("hook 1\n", [this] { return marker(); });
    application.write("app 2\n", [this] { return marker(); });
    EXPECT_EQ(testing::readText(base), "old\napp 1\nhook 1\napp 2\n");
}

TEST_F(RotatingLogFileTest, ManyThreadsNeverInterleaveALine) {
    {
        QorLogger logger(base);
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t) {
            threads.emplace_back([&logger, t] {
                for (int i = 0; i < 200; ++i) logger.log("[VelmoraQor] thread " + std::to_string(t) + " " + std::string(300, 'a' + t));
            });
        }
        for (auto& thread : threads) thread.join();
    }
    std::istringstream lines(testing::readText(base));
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        const auto at = line.find("thread ");
        ASSERT_NE(at, std::string::npos);
        const char letter = static_cast<char>('a' + (line[at + 7] - '0'));
        EXPECT_EQ(line.substr(line.size() - 300), std::string(300, letter));
    }
    EXPECT_EQ(count, 1600);
}

TEST_F(RotatingLogFileTest, AppendsOnlyToARegularFileOfOurOwnAndNeverThroughALink) {
    const auto victim = dir / "roots-file";
    testing::writeText(victim, "12345");
    const auto theirs = dir / "theirs.log";
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> plant;
        const char* refused;  // nullptr: the log is written
    };
    const Case cases[] = {
        {"a file of ours", [](const std::filesystem::path& p) { testing::writeText(p, ""); }, nullptr},
        {"no file yet", [](const std::filesystem::path&) {}, nullptr},
        {"a link to a file of root's",
         [&](const std::filesystem::path& p) { std::filesystem::create_symlink(victim, p); }, "a link"},
        {"a link to where no file is yet",
         [&](const std::filesystem::path& p) { std::filesystem::create_symlink(dir / "created-by-the-link", p); },
         "a link"},
        {"another user's file",
         [&](const std::filesystem::path& p) {
             testing::writeText(p, "theirs\n");
             ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0);
         },
         "a file of another user (uid 65534)"},
        // Opening a FIFO for writing would wait for a reader for good.
        {"a FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "No such device or address"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir / ("case-" + std::to_string(++n) + ".log");
        c.plant(path);
        {
            RotatingLogFile file(path, QorLogger::kMaxBytes, 5);
            EXPECT_EQ(file.isOpen(), c.refused == nullptr);
            EXPECT_EQ(file.whyNotOpen(), c.refused ? c.refused : "");
            file.write("a line\n", [this] { return marker(); });
        }
        if (!c.refused) {
            EXPECT_EQ(testing::readText(path), "a line\n");
        }
    }
    EXPECT_EQ(testing::readText(victim), "12345") << "root's file did not grow";
    EXPECT_FALSE(std::filesystem::exists(dir / "created-by-the-link"));
    EXPECT_EQ(testing::readText(dir / "case-5.log"), "theirs\n");
}

TEST_F(RotatingLogFileTest, LogFileIsPrivateAndAnUnwritableFolderStillWritesStandardError) {
    {
        QorLogger logger(base);
        logger.log("x");
    }
    struct stat info {};
    ::stat(base.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A regular file where the folder should be: not writable even for root.
    const auto locked = dir / "locked";
    testing::writeText(locked, "not a folder");
    ::testing::internal::CaptureStderr();
    {
        QorLogger logger(locked / "qor.log");
        logger.log("[VelmoraQor] still here");
    }
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("[VelmoraQor] still here"), std::string::npos);
    EXPECT_FALSE(std::filesystem::is_directory(locked));
}

}  // namespace
}  // namespace qor
