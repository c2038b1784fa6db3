#include "cards/card_page_cache.h"

#include "support/test_platform.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace qor {
namespace {

class CardPageCacheTest : public testing::PlatformTest {
protected:
    static unsigned mode(const std::filesystem::path& path) {
        struct stat info {};
        ::stat(path.c_str(), &info);
        return info.st_mode & 0777;
    }
    static std::string read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(CardPageCacheTest, PagesArePrivateUniqueAndRemovable) {
    const auto dir = home() / "cache" / "Velmora" / "pages";
    const auto first = CardPageCache::write("<p>one</p>", dir);
    const auto second = CardPageCache::write("<p>two</p>", dir);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_EQ(read(*first), "<p>one</p>");
    EXPECT_EQ(mode(*first), 0600u);
    EXPECT_EQ(mode(dir), 0700u);
    EXPECT_EQ(first->filename().string().rfind("page-" + std::to_string(::getpid()) + "-", 0), 0u);
    CardPageCache::remove(*first);
    EXPECT_FALSE(std::filesystem::exists(*first));
    CardPageCache::remove(*first);  // already gone: no error
    EXPECT_TRUE(std::filesystem::exists(*second));
}

TEST_F(CardPageCacheTest, PagesOfProcessesThatEndedGoOtherFilesStay) {
    const auto dir = home() / "pages";
    std::filesystem::create_directories(dir);
    // Past the largest process id Linux hands out, so surely not running.
    const auto stale = dir / "page-4194305-1.html";
    const auto live = dir / ("page-" + std::to_string(::getpid()) + "-7.html");
    const auto other = dir / "notes.html";
    for (const auto& path : {stale, live, other}) std::ofstream(path) << "x";
    EXPECT_EQ(CardPageCache::removeStale(dir), 1);
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(live));
    EXPECT_TRUE(std::filesystem::exists(other));
    EXPECT_EQ(CardPageCache::removeStale(home() / "missing"), 0);
}

TEST_F(CardPageCacheTest, AFolderThatCannotBeMadeGivesNoPage) {
    std::ofstream(home() / "blocked") << "a file where the folder should be";
    EXPECT_FALSE(CardPageCache::write("<p>x</p>", home() / "blocked" / "pages"));
}

}  // namespace
}  // namespace qor
