#include "platform/files/file_system.h"

#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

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

}  // namespace
}  // namespace qor::platform
