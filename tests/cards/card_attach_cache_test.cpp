#include "cards/card_attach_cache.h"

#include "platform/text/date_format.h"
#include "support/log_capture.h"
#include "support/test_platform.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace qor {
namespace {

namespace fs = std::filesystem;
using platform::DateFormat::fromSecondsSince1970;

class CardAttachCacheTest : public testing::PlatformTest {
protected:
    void SetUp() override { platform::DateFormat::setLocalTimeZoneForTesting("Asia/Seoul"); }
    void TearDown() override { platform::DateFormat::setLocalTimeZoneForTesting(""); }

    static unsigned mode(const fs::path& path) {
        struct stat info {};
        ::stat(path.c_str(), &info);
        return info.st_mode & 0777;
    }
    static void setAge(const fs::path& path, double seconds1970) {
        const auto when = fs::file_time_type::clock::from_sys(
            std::chrono::time_point_cast<std::chrono::system_clock::duration>(fromSecondsSince1970(seconds1970)));
        fs::last_write_time(path, when);
    }

    const platform::WallTime now = fromSecondsSince1970(1'741'356'309);  // 2025-03-07 23:05:09 in Seoul
};

TEST_F(CardAttachCacheTest, NamesPicturesBySecondWithAnIndex) {
    EXPECT_EQ(CardAttachCache::fileName(now, 0), "clip-20250307-230509.png");
    EXPECT_EQ(CardAttachCache::fileName(now, -3), "clip-20250307-230509.png");
    EXPECT_EQ(CardAttachCache::fileName(now, 2), "clip-20250307-230509-2.png");
}

TEST_F(CardAttachCacheTest, FolderFollowsTheCacheHome) {
    ::unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(CardAttachCache::defaultDir(), home() / ".cache" / "Velmora" / "attachments");
    ::setenv("XDG_CACHE_HOME", (home() / "cache").c_str(), 1);
    EXPECT_EQ(CardAttachCache::defaultDir(), home() / "cache" / "Velmora" / "attachments");
    ::setenv("XDG_CACHE_HOME", "relative", 1);
    EXPECT_EQ(CardAttachCache::defaultDir(), home() / ".cache" / "Velmora" / "attachments");
    ::unsetenv("XDG_CACHE_HOME");
}

TEST_F(CardAttachCacheTest, SavesPrivatelyUnderFreshNames) {
    const fs::path dir = home() / ".cache" / "Velmora" / "attachments";
    std::vector<std::string> names;
    for (int k = 0; k < 3; ++k) {
        const auto saved = CardAttachCache::save("png" + std::to_string(k), dir, now);
        ASSERT_TRUE(saved.has_value());
        names.push_back(saved->filename().string());
        EXPECT_EQ(testing::readText(*saved), "png" + std::to_string(k));
        EXPECT_EQ(mode(*saved), 0600u);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"clip-20250307-230509.png", "clip-20250307-230509-1.png",
                                               "clip-20250307-230509-2.png"}));
    EXPECT_EQ(mode(dir), 0700u);
    EXPECT_EQ(mode(dir.parent_path()), 0700u);
}

TEST_F(CardAttachCacheTest, AnExistingOpenFolderIsMadePrivate) {
    const fs::path dir = home() / "open";
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms(0755));
    ASSERT_TRUE(CardAttachCache::save("x", dir, now).has_value());
    EXPECT_EQ(mode(dir), 0700u);
}

TEST_F(CardAttachCacheTest, FailureIsLoggedAndGivesNothing) {
    testing::LogCapture log;
    testing::writeText(home() / "blocker", "a file where the folder should be");
    EXPECT_FALSE(CardAttachCache::save("x", home() / "blocker" / "attachments", now).has_value());
    EXPECT_EQ(log.linesStartingWith("첨부 이미지 저장 실패: ").size(), 1u);
}

TEST_F(CardAttachCacheTest, CleanupDeletesWhatIsOlderThanSevenDays) {
    const fs::path dir = home() / "cache";
    const double nowSeconds = platform::DateFormat::secondsSince1970(now);
    testing::writeText(dir / "exactly-seven-days.png", "a");
    setAge(dir / "exactly-seven-days.png", nowSeconds - 604800);
    testing::writeText(dir / "one-second-older.png", "b");
    setAge(dir / "one-second-older.png", nowSeconds - 604801);
    testing::writeText(dir / ".hidden-old", "c");
    setAge(dir / ".hidden-old", nowSeconds - 900000);
    testing::writeText(dir / "drop-1-abcdef" / "inner.txt", "d");
    setAge(dir / "drop-1-abcdef", nowSeconds - 900000);
    testing::writeText(dir / "fresh.png", "e");
    setAge(dir / "fresh.png", nowSeconds - 10);

    EXPECT_EQ(CardAttachCache::cleanup(dir, now), 3);
    EXPECT_TRUE(fs::exists(dir / "exactly-seven-days.png"));
    EXPECT_TRUE(fs::exists(dir / "fresh.png"));
    EXPECT_FALSE(fs::exists(dir / "one-second-older.png"));
    EXPECT_FALSE(fs::exists(dir / ".hidden-old"));
    EXPECT_FALSE(fs::exists(dir / "drop-1-abcdef"));
    EXPECT_EQ(CardAttachCache::cleanup(home() / "missing", now), 0);
}

TEST_F(CardAttachCacheTest, CleanupRemovesAnOldLinkButNotItsTarget) {
    const fs::path dir = home() / "cache";
    const double nowSeconds = platform::DateFormat::secondsSince1970(now);
    testing::writeText(home() / "keep" / "precious.txt", "mine");
    fs::create_directories(dir);
    fs::create_directory_symlink(home() / "keep", dir / "old-link");
    const timespec times[2] = {{static_cast<time_t>(nowSeconds - 900000), 0}, {static_cast<time_t>(nowSeconds - 900000), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "old-link").c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    EXPECT_EQ(CardAttachCache::cleanup(dir, now), 1);
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "old-link")));
    EXPECT_EQ(testing::readText(home() / "keep" / "precious.txt"), "mine");
}

}  // namespace
}  // namespace qor

namespace qor {
namespace {

TEST(CardAttachCacheSafeNameTest, NamesFromOutsideCannotLeaveOrHideInTheFolder) {
    struct Case {
        const char* name;
        std::string given;
        std::string expected;
    };
    const Case cases[] = {
        {"plain name", "photo.png", "photo.png"},
        {"separators", "a/b\\c.txt", "a_b_c.txt"},
        {"walk up", "../../x", "_.._x"},
        {"leading dots and blanks", " ..hidden", "hidden"},
        {"only dots", "..", "file"},
        {"control characters", "a\x01\x7F" "b\nc", "abc"},
        {"bidirectional override", "evil\xE2\x80\xAEgpj.exe", "evilgpj.exe"},
        {"empty", "", "file"},
        {"Korean", "보고서.pdf", "보고서.pdf"},
        {"long name cut on a character", std::string(199, 'a') + "한", std::string(199, 'a')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CardAttachCache::safeFileName(c.given), c.expected);
    }
}

}  // namespace
}  // namespace qor
