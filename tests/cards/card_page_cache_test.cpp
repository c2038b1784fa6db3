/*
 * Writes card pages, pasted pictures and dropped files below temporary folders and checks what
 * reaches the disk: names, modes, clean-up and log lines. The first three tests hand the page
 * cache a folder of their own; the last one goes through defaultDir(), which XDG_CACHE_HOME leads
 * to a temporary folder. That last test gives a folder to uid 65534, so it has to run as root.
 */
#include "cards/card_page_cache.h"

#include "cards/card_attach_cache.h"
#include "cards/card_drop_payload.h"
#include "fake_card_pasteboard.h"
#include "platform/clock/clock.h"
#include "support/log_capture.h"
#include "support/scoped_env.h"
#include "support/test_platform.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace qor {
namespace {

class CardPageCacheTest : public testing::PlatformTest {
protected:
    static unsigned mode(const std::filesystem::path& path) {
        struct stat info {};
        ::stat(path.c_str(), &info);
        // The mask keeps the nine permission bits and drops the file type and the sticky bit. The
        // result of stat is not looked at: a missing path leaves the zeroed struct, so it reads as
        // mode 0 and fails a comparison with 0600.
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
    // Both pages come from one process, so the process id in the name cannot be what tells them
    // apart.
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
    // Three files go in and one is counted: 4194305 names no process, the id in the live page is
    // this test's own, and notes.html does not have the form of a page name.
    EXPECT_EQ(CardPageCache::removeStale(dir), 1);
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(live));
    EXPECT_TRUE(std::filesystem::exists(other));
    EXPECT_EQ(CardPageCache::removeStale(home() / "missing"), 0);
}

TEST_F(CardPageCacheTest, AFolderThatCannotBeMadeGivesNoPage) {
    // A regular file in the parent's place makes creating the folder fail even for root, whom mode
    // bits would not stop.
    std::ofstream(home() / "blocked") << "a file where the folder should be";
    EXPECT_FALSE(CardPageCache::write("<p>x</p>", home() / "blocked" / "pages"));
}

TEST_F(CardPageCacheTest, NoCacheWritesIntoAVelmoraFolderThatIsNotOurs) {
    const testing::TempDir elsewhere;
    const auto rootsFolder = elsewhere / "roots-folder";
    std::filesystem::create_directories(rootsFolder);
    ASSERT_EQ(::chmod(rootsFolder.c_str(), 0755), 0);
    struct Plant {
        const char* name;
        std::function<void(const std::filesystem::path& velmora)> make;
        const char* refused;
    };
    const Plant plants[] = {
        {"a link to a folder of root's",
         [&](const std::filesystem::path& v) { std::filesystem::create_symlink(rootsFolder, v); }, ": a link"},
        {"a folder of another user",
         [](const std::filesystem::path& v) {
             std::filesystem::create_directories(v);
             ASSERT_EQ(::chmod(v.c_str(), 0777), 0);
             ASSERT_EQ(::chown(v.c_str(), 65534, 65534), 0);
         },
         ": a folder of another user (uid 65534)"},
    };
    struct Feature {
        const char* name;
        std::function<bool()> writes;  // through the folder the application uses
        const char* failure;
    };
    const Feature features[] = {
        {"answer pages", [] { return CardPageCache::write("<p>answer</p>", CardPageCache::defaultDir()).has_value(); },
         "답변 카드 페이지 저장 실패: "},
        {"pasted pictures",
         [] { return CardAttachCache::save("png", CardAttachCache::defaultDir(), platform::wallNow()).has_value(); },
         "첨부 이미지 저장 실패: "},
        {"dropped promises",
         [] {
             testing::FakeCardPasteboard pasteboard;
             pasteboard.promises = {std::make_shared<testing::FakeFilePromise>("report.pdf", "secret")};
             return CardDropPayload::receivePromises(pasteboard, CardAttachCache::defaultDir(), [](auto) {});
         },
         "드롭 약속 폴더 실패: "},
    };
    for (const Plant& plant : plants) {
        for (const Feature& feature : features) {
            SCOPED_TRACE(std::string(plant.name) + ", " + feature.name);
            testing::TempDir shared;
            ASSERT_EQ(::chmod(shared.path().c_str(), 01777), 0);  // like /tmp
            // Set before feature.writes() runs: the lambdas call defaultDir() only then, which
            // puts their folder below this round's shared folder.
            const testing::ScopedEnv cache("XDG_CACHE_HOME", shared.path().string());
            const auto velmora = shared / "Velmora";
            plant.make(velmora);
            struct stat before {};
            // stat follows links, so for the first plant these figures describe rootsFolder and
            // not the link; a chmod through the link would show in the comparison below.
            ASSERT_EQ(::stat(velmora.c_str(), &before), 0);
            testing::LogCapture log;
            EXPECT_FALSE(feature.writes());
            pump();
            // The refusal must be logged exactly once, with feature, path and cause: for the first
            // pair the line holds "답변 카드 페이지 저장 실패: refused …/Velmora: a link".
            EXPECT_EQ(log.count(std::string(feature.failure) + "refused " + velmora.string() + plant.refused), 1)
                << log.text();
            struct stat after {};
            ASSERT_EQ(::stat(velmora.c_str(), &after), 0);
            EXPECT_EQ(after.st_mode, before.st_mode) << "its mode is not changed";
            EXPECT_EQ(after.st_uid, before.st_uid);
            // is_empty also looks through the link, and rootsFolder serves all three features, so
            // a file left by one would fail the rounds after it as well.
            EXPECT_TRUE(std::filesystem::is_empty(velmora)) << "nothing of the user's is put there";
        }
    }
}

}  // namespace
}  // namespace qor
