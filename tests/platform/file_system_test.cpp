#include "platform/files/file_system.h"

#include "platform/log/log_sink.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace qor::platform {
namespace {

unsigned modeOf(const std::filesystem::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

TEST(FileSystemTest, AtomicWriteReplacesWithTheRequestedModeAndLeavesNoTemporaries) {
    testing::TempDir dir;
    const auto file = dir / "settings.json";
    ASSERT_TRUE(FileSystem::atomicWrite(file, "one", 0600));
    ASSERT_TRUE(FileSystem::atomicWrite(file, "two", 0600));
    EXPECT_EQ(testing::readText(file), "two");
    EXPECT_EQ(modeOf(file), 0600u);
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(FileSystemTest, AtomicWriteIntoAMissingFolderFailsWithAReason) {
    testing::TempDir dir;
    std::string error;
    EXPECT_FALSE(FileSystem::atomicWrite(dir / "missing" / "x.json", "x", 0644, &error));
    EXPECT_FALSE(error.empty());
}

TEST(FileSystemTest, MakeDirectoriesCreatesEveryLevelWithItsMode) {
    testing::TempDir dir;
    const auto deep = dir / "a" / "b" / "c";
    ASSERT_TRUE(FileSystem::makeDirectories(deep, 0700));
    EXPECT_TRUE(std::filesystem::is_directory(deep));
    EXPECT_EQ(modeOf(deep), 0700u);
    EXPECT_TRUE(FileSystem::makeDirectories(deep, 0700));  // existing is fine
    testing::writeText(dir / "file", "x");
    EXPECT_FALSE(FileSystem::makeDirectories(dir / "file" / "sub"));
}

TEST(FileSystemTest, HomeAndTildeFollowTheEnvironment) {
    testing::TestPlatform platform;  // HOME is a fresh temporary folder
    EXPECT_EQ(FileSystem::homeDirectory(), platform.home());
    EXPECT_EQ(FileSystem::expandTilde("~/logs/q.log"), platform.home() / "logs/q.log");
    EXPECT_EQ(FileSystem::expandTilde("~"), platform.home());
    EXPECT_EQ(FileSystem::expandTilde("/abs/~/x"), std::filesystem::path("/abs/~/x"));
    EXPECT_EQ(FileSystem::expandTilde("~user/x"), std::filesystem::path("~user/x"));
}

TEST(FileSystemTest, ReadFileReportsMissingFiles) {
    testing::TempDir dir;
    std::string error;
    EXPECT_FALSE(FileSystem::readFile(dir / "nope", &error).has_value());
    EXPECT_FALSE(error.empty());
    ASSERT_TRUE(FileSystem::appendFile(dir / "log", "a\n", 0600));
    ASSERT_TRUE(FileSystem::appendFile(dir / "log", "b\n", 0600));
    EXPECT_EQ(FileSystem::readFile(dir / "log").value_or(""), "a\nb\n");
}

std::vector<std::string>& platformLines() {
    static std::vector<std::string> lines;
    return lines;
}

void keepPlatformLine(std::string_view line) { platformLines().emplace_back(line); }

/// The platform layer's lines while it lives.
struct PlatformLogCapture {
    PlatformLogCapture() {
        (void)setLogSink(&keepPlatformLine);
        platformLines().clear();
    }
    ~PlatformLogCapture() { (void)setLogSink(nullptr); }
    int count(std::string_view fragment) const {
        int n = 0;
        for (const std::string& line : platformLines()) n += line.find(fragment) != std::string::npos;
        return n;
    }
};

TEST(FileSystemTest, ReadFileTakesOnlyRegularFilesUpToItsCapAndNeverWaits) {
    testing::TempDir dir;
    PlatformLogCapture log;
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        std::size_t maxBytes;
    };
    const Case cases[] = {
        // Without O_NONBLOCK the open itself waits for a writer that never comes.
        {"a FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, FileSystem::kMaxReadBytes},
        {"a link to an endless device",
         [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); }, FileSystem::kMaxReadBytes},
        {"a folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }, FileSystem::kMaxReadBytes},
        {"a file past the cap", [](const std::filesystem::path& p) { testing::writeText(p, std::string(65, 'x')); }, 64},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir / ("stored-" + std::to_string(++n) + ".json");
        c.make(path);
        std::string error;
        EXPECT_FALSE(FileSystem::readFile(path, &error, c.maxBytes).has_value());
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(FileSystem::readFile(path, nullptr, c.maxBytes).has_value());
        EXPECT_EQ(log.count(path.string()), 1) << "logged once, however often it is read";
    }
    const auto exact = dir / "exact.json";
    testing::writeText(exact, std::string(64, 'x'));
    EXPECT_EQ(FileSystem::readFile(exact, nullptr, 64).value_or("").size(), 64u);
    const auto link = dir / "link.json";
    std::filesystem::create_symlink(exact, link);
    EXPECT_EQ(FileSystem::readFile(link, nullptr, 64).value_or("").size(), 64u) << "a link to a file is read";
    EXPECT_EQ(log.count(exact.string()), 0);
}

// A save killed mid-write: the file-size limit stops the child inside its write (SIGXFSZ).
pid_t killedWhileWriting(const std::filesystem::path& file, std::size_t limitBytes) {
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        const rlimit limit{limitBytes, limitBytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        (void)FileSystem::atomicWrite(file, std::string(4 * limitBytes, 'k'), 0644);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the write was to be cut by the size limit";
    return child;
}

TEST(FileSystemTest, TemporariesOfAKilledSaveAreOwnerOnlyAndSweptWhileLiveWritersKeepTheirs) {
    testing::TempDir dir;
    const auto file = dir / "settings.json";
    testing::writeText(file, "{}");
    killedWhileWriting(file, 4096);
    std::vector<std::filesystem::path> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        if (entry.path() != file) left.push_back(entry.path());
    }
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left[0].filename().string().starts_with(".settings.json.tmp-")) << left[0];
    EXPECT_EQ(modeOf(left[0]), 0600u) << "a copy of the user's settings stays the user's alone";

    // Temporaries of running writers (this process, process 1) and of other files stay.
    const std::vector<std::filesystem::path> kept = {
        dir / (".settings.json.tmp-" + std::to_string(::getpid()) + "-7"),
        dir / ".settings.json.tmp-1-7",
        dir / ".agent.json.tmp-999999999-7",
        dir / ".settings.json.tmp-x-7",
    };
    for (const auto& path : kept) testing::writeText(path, "{}");
    PlatformLogCapture log;
    EXPECT_EQ(FileSystem::removeStaleTemporaries(file), 1u);
    EXPECT_FALSE(std::filesystem::exists(left[0]));
    for (const auto& path : kept) EXPECT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_EQ(testing::readText(file), "{}");
    EXPECT_EQ(log.count("임시 파일 1개 지움"), 1);
}

TEST(FileSystemTest, WriteNewFileKeepsEveryEarlierCopy) {
    testing::TempDir dir;
    const auto keep = dir / "settings.json.unreadable";
    const std::vector<std::string> copies = {"first", "second", "third"};
    std::vector<std::filesystem::path> written;
    for (const std::string& bytes : copies) {
        const auto path = FileSystem::writeNewFile(keep, bytes, 0600);
        ASSERT_TRUE(path.has_value());
        written.push_back(*path);
    }
    EXPECT_EQ(written, (std::vector<std::filesystem::path>{keep, dir / "settings.json.unreadable.2",
                                                            dir / "settings.json.unreadable.3"}));
    for (std::size_t i = 0; i < copies.size(); ++i) {
        EXPECT_EQ(testing::readText(written[i]), copies[i]);
        EXPECT_EQ(modeOf(written[i]), 0600u);
    }
}

}  // namespace
}  // namespace qor::platform
