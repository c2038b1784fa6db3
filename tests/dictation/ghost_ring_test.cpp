/*
 * Tests the ring that spots short texts which keep coming back. A text noted twice within 30
 * seconds is promoted to a known ghost, and for a week note() answers true for it without needing
 * a live repeat. Candidates wait in a live ring of three; promoted texts go into a list of at most
 * 64 that is saved as JSON. note() takes two times, the first for the live window and a wall time
 * that is stored and aged. It answers at once, but the file is written later on the io queue, so
 * tests call pump() before reading it.
 */
#include "dictation/ghost_ring.h"

#include "platform/dispatch/dispatch_queue.h"
#include "platform/log/log_sink.h"
#include "platform/text/date_format.h"
#include "support/log_capture.h"
#include "support/non_file.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <thread>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qor {
namespace {

class GhostRingTest : public testing::PlatformTest {
protected:
    std::filesystem::path url() const { return home() / ".config" / "velmora-qor" / "ghost-ring.json"; }

    // nullopt gives a ring without a file, for tests that look only at its answers.
    std::unique_ptr<GhostRing> makeRing(std::optional<std::filesystem::path> at) {
        GhostRing::Config config;
        config.url = std::move(at);
        return std::make_unique<GhostRing>(config, ioQueue);
    }
    std::unique_ptr<GhostRing> makeRing() { return makeRing(url()); }

    /// The ring's wall clock at construction: the manual clock's.
    double wallNow() const { return platform::DateFormat::secondsSince1970(platform::wallNow()); }

    // One serial queue for the rings that makeRing() builds, so their file writes run one after
    // another.
    std::shared_ptr<platform::DispatchQueue> ioQueue = platform::DispatchQueue::serial("test.ghost-ring");
};

TEST_F(GhostRingTest, ARepeatWithinTheWindowBecomesAKnownGhostThatSurvivesARestart) {
    const double wall = wallNow();
    auto ring = makeRing();
    EXPECT_FALSE(ring->note("네", 100, wall));
    // Ten seconds after the first note, so this call promotes the text. Its wall time, wall + 10,
    // is what the file must hold.
    EXPECT_TRUE(ring->note("네", 110, wall + 10));
    EXPECT_FALSE(std::filesystem::exists(url())) << "written on the io queue";
    pump();
    const nlohmann::json file = nlohmann::json::parse(testing::readText(url()));
    EXPECT_EQ(file, nlohmann::json::parse(R"([{"at":)" + nlohmann::json(wall + 10).dump() +
                                          R"(,"text":"네"}])"));
    EXPECT_EQ(testing::readText(url()).find(' '), std::string::npos) << "compact";

    auto restarted = makeRing();
    // This ring never saw the text live, so only the loaded file can make the answer true. Six
    // days are 518,400 s, still inside the week of 604,800 s.
    EXPECT_TRUE(restarted->note("네", 5000, wall + 6 * 86400)) << "known, without a live repeat";
}

TEST_F(GhostRingTest, SomethingOtherThanAFileStartsEmptyAtOnceWithALogLine) {
    for (const testing::NonFile kind : testing::kNonFiles) {
        SCOPED_TRACE(testing::nonFileName(kind));
        testing::LogCapture log;
        // Must be in place before the ring is made, because the file is read during construction.
        testing::makeNonFile(url(), kind);
        auto ring = makeRing();  // a FIFO here used to hang the start for good
        EXPECT_TRUE(ring->knownGhosts().empty());
        EXPECT_TRUE(log.contains(url().string() + " — ")) << log.text();
    }
}

// The log sink is a plain function and can't carry state, so the lines it collects live in this
// static.
std::vector<std::string>& platformLines() {
    static std::vector<std::string> lines;
    return lines;
}

void keepPlatformLine(std::string_view line) { platformLines().emplace_back(line); }

TEST_F(GhostRingTest, AFileThatIsNotOursToReadIsLoggedAndKeptAsideBeforeTheNextWrite) {
    const std::string original = R"([{"at":)" + nlohmann::json(wallNow()).dump() + R"(,"text":"네"}])";
    const testing::TempDir elsewhere;
    const auto theirs = elsewhere / "theirs.json";
    testing::writeText(theirs, original);
    // Giving a file to another user takes root privileges, so the test stops here in an ordinary
    // run.
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
    std::filesystem::create_directories(url().parent_path());

    // A link to another user's file: not loaded, not touched.
    std::filesystem::create_symlink(theirs, url());
    {
        testing::LogCapture log;
        auto ring = makeRing();
        EXPECT_TRUE(ring->knownGhosts().empty());
        EXPECT_TRUE(log.contains(url().string() + " — a link to a file of another user (uid 65534)")) << log.text();
        // Two notes promote the text and so cause a write. It has to replace the link and not
        // follow it, or the other user's file would be overwritten; the two reads below check both
        // sides.
        ring->note("음", 1, 1e9);
        ring->note("음", 2, 1e9);
        pump();
        EXPECT_EQ(nlohmann::json::parse(testing::readText(url()))[0]["text"], "음");
        EXPECT_EQ(testing::readText(theirs), original);
        // Clears what was kept aside, so that the second half starts without it.
        std::filesystem::remove(url().string() + ".unreadable");
    }

    // The user's own file that this run may not read (mode 0000, not root): logged, kept aside.
    for (auto dir = url().parent_path(); dir != home().parent_path(); dir = dir.parent_path()) {
        ASSERT_EQ(::chown(dir.c_str(), 65534, 65534), 0);  // the child's own: none others may write to
    }
    ASSERT_EQ(::chown(url().parent_path().c_str(), 65534, 65534), 0);
    std::filesystem::remove(url());
    testing::writeText(url(), original);
    ASSERT_EQ(::chown(url().c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(url().c_str(), 0000), 0);
    // Root can read a file whatever its mode, so the ring has to run in a child that gives up
    // root. The child reports through its exit status, because a failed gtest check there would
    // not reach the parent.
    const pid_t child = ::fork();
    if (child == 0) {
        // The group goes first: once the user id is no longer root's, the process may not change
        // its group ids freely. Setting the real, effective and saved ids together leaves no way
        // back to root.
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) ::_exit(99);
        (void)platform::setLogSink(&keepPlatformLine);
        auto ring = makeRing();
        if (!ring->knownGhosts().empty()) ::_exit(2);
        const bool logged = std::any_of(platformLines().begin(), platformLines().end(), [this](const std::string& line) {
            return line.find(url().string() + " — Permission denied") != std::string::npos;
        });
        if (!logged) ::_exit(3);
        ring->note("음", 1, 1e9);
        ring->note("음", 2, 1e9);
        // _exit() runs no destructors, so the queued write has to be finished before the child
        // leaves.
        pump();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal has no exit status to compare, so this is settled first.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "99: could not drop privileges, 2: loaded, 3: not logged";
    // The parent is still root and can read the file despite mode 0000. The old bytes must survive
    // under the new name.
    EXPECT_EQ(testing::readText(url().string() + ".unreadable"), original);
    EXPECT_EQ(nlohmann::json::parse(testing::readText(url()))[0]["text"], "음");
}

TEST_F(GhostRingTest, ReadingTheRingAtStartSweepsTemporariesOfKilledSaves) {
    testing::writeText(url(), R"([{"at":1,"text":"네"}])");
    // A child that has exited and been waited for yields a process id that was just freed, so a
    // temporary named after it belongs to a dead writer. Process 1 is running, so the other
    // temporary counts as live.
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const auto stale = url().parent_path() / (".ghost-ring.json.tmp-" + std::to_string(gone) + "-3");
    const auto live = url().parent_path() / ".ghost-ring.json.tmp-1-3";
    testing::writeText(stale, "[]");
    testing::writeText(live, "[]");
    auto ring = makeRing();
    EXPECT_FALSE(std::filesystem::exists(stale)) << "a whole copy a killed save left";
    EXPECT_TRUE(std::filesystem::exists(live)) << "a running writer's temporary stays";
}

TEST_F(GhostRingTest, AKnownGhostKeepsItsFirstTime) {
    const double wall = wallNow();
    auto ring = makeRing(std::nullopt);
    ring->note("음", 0, wall);
    ring->note("음", 1, wall + 1);
    // The second note promoted the text at wall + 1. This third one is a hit too but must not move
    // that time, or a ghost that keeps coming back would never expire.
    EXPECT_TRUE(ring->note("음", 2, wall + 2));
    ASSERT_EQ(ring->knownGhosts().size(), 1u);
    EXPECT_EQ(ring->knownGhosts()[0].at, wall + 1);
    // The ghost dates from wall + 1. At wall + 604,800 its age is 604,799 s and it still counts;
    // at wall + 604,802 the age is 604,801 s, past the week. Both calls are far outside the 30 s
    // window, so only the known list can answer.
    EXPECT_TRUE(ring->note("음", 1000, wall + 604'801 - 1));
    EXPECT_FALSE(ring->note("음", 1e6, wall + 604'802)) << "the week ends a week after promotion";
}

TEST_F(GhostRingTest, TheWindowIncludesItsEdge) {
    struct Case {
        const char* name;
        double gapSec;
        bool ghost;
    };
    const Case cases[] = {
        {"exactly 30 s later", 30, true},
        {"30.001 s later", 30.001, false},
        {"31 s later", 31, false},
        {"at once", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new ring for each gap: a text promoted in an earlier row would be known and answer
        // true whatever the gap.
        auto ring = makeRing(std::nullopt);
        EXPECT_FALSE(ring->note("응", 500, 1e9));
        EXPECT_EQ(ring->note("응", 500 + c.gapSec, 1e9 + c.gapSec), c.ghost);
    }
}

TEST_F(GhostRingTest, ComparesByTrimmedLowerCasedKey) {
    struct Case {
        const char* name;
        const char* first;
        const char* second;
        bool ghost;
    };
    // Blanks and case are folded, punctuation is not. The limit of five counts visible characters
    // and not code points: five letters "e", each with a combining accent, are ten code points and
    // still pass.
    const Case cases[] = {
        {"blanks around", "네", "  네\n", true},
        {"Latin case", "OK", "ok", true},
        {"a final full stop differs", "네", "네.", false},
        {"six characters never count", "하나둘셋넷다여", "하나둘셋넷다여", false},
        {"five characters count", "abcde", "ABCDE", true},
        {"five clusters with combining marks count", "e\u0301e\u0301e\u0301e\u0301e\u0301",
         "e\u0301e\u0301e\u0301e\u0301e\u0301", true},
        {"empty never counts", "  ", " ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ring = makeRing(std::nullopt);
        EXPECT_FALSE(ring->note(c.first, 10, 1e9));
        EXPECT_EQ(ring->note(c.second, 11, 1e9 + 1), c.ghost);
        // A miss must not leave a known ghost behind either.
        if (!c.ghost) {
            EXPECT_TRUE(ring->knownGhosts().empty());
        }
    }
}

TEST_F(GhostRingTest, TooLongTextsLeaveNoTrace) {
    auto ring = makeRing(std::nullopt);
    EXPECT_FALSE(ring->note("A", 0, 1e9));
    // These repeats fall within the window, so only their length keeps them from being promoted.
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(ring->note("sixsix", 1 + i, 1e9));
    // Had the long texts entered the live ring, they would have pushed "A" out.
    EXPECT_TRUE(ring->note("A", 10, 1e9));
}

TEST_F(GhostRingTest, TheLiveRingKeepsThreeTexts) {
    auto ring = makeRing(std::nullopt);
    // The fourth text takes the place of the first. The notes of "A" are just one second apart, so
    // without the eviction the next check would be true. Noting "A" again pushes out "B", which
    // leaves "D" in the ring for the last check.
    for (const char* text : {"A", "B", "C", "D"}) EXPECT_FALSE(ring->note(text, 1, 1e9));
    EXPECT_FALSE(ring->note("A", 2, 1e9)) << "A was evicted by D";
    EXPECT_TRUE(ring->note("D", 3, 1e9));
}

TEST_F(GhostRingTest, The65thPromotionDropsTheOldestKnownGhost) {
    auto ring = makeRing();
    const double wall = wallNow();
    // The two notes of a text are 1 s apart and promote it, while the next text starts 100 s
    // later. Wall time grows by one per text, so "g0" is the oldest when "g64" becomes the 65th
    // ghost.
    for (int i = 0; i < 65; ++i) {
        const std::string text = "g" + std::to_string(i);
        ring->note(text, i * 100.0, wall + i);
        EXPECT_TRUE(ring->note(text, i * 100.0 + 1, wall + i));
    }
    pump();
    auto ghosts = ring->knownGhosts();
    ASSERT_EQ(ghosts.size(), 64u);
    EXPECT_TRUE(std::none_of(ghosts.begin(), ghosts.end(), [](auto& g) { return g.text == "g0"; }));
    EXPECT_EQ(nlohmann::json::parse(testing::readText(url())).size(), 64u);
}

TEST_F(GhostRingTest, LoadDropsGhostsOlderThanAWeekAndKeepsTheNewestDuplicate) {
    const double wall = wallNow();
    // The ring's wall clock is the manual one, so the ages are exact: "edge" is 604,800 s old and
    // stays, "old" is one second older and goes. Of the two "dup" entries the one from 10 s ago
    // wins.
    nlohmann::json file = nlohmann::json::array({
        {{"at", wall - 604'801}, {"text", "old"}},
        {{"at", wall - 604'800}, {"text", "edge"}},
        {{"at", wall - 100}, {"text", "dup"}},
        {{"at", wall - 10}, {"text", "dup"}},
    });
    testing::writeText(url(), file.dump());
    auto ring = makeRing();
    auto ghosts = ring->knownGhosts();
    // Sorted by text so that the comparison doesn't depend on the order in which the ring returns
    // its ghosts.
    std::sort(ghosts.begin(), ghosts.end(), [](auto& a, auto& b) { return a.text < b.text; });
    const std::vector<GhostRing::KnownGhost> expected = {{"dup", wall - 10}, {"edge", wall - 604'800}};
    EXPECT_EQ(ghosts, expected);
    // Runs whatever the load may have queued, so that a rewrite would show in the next check.
    pump();
    EXPECT_EQ(nlohmann::json::parse(testing::readText(url())), file) << "a load does not rewrite";
}

TEST_F(GhostRingTest, IgnoresAnOversizedFileWithALogLine) {
    const double wall = wallNow();
    std::string bytes = nlohmann::json::array({{{"at", wall}, {"text", "네"}}}).dump();
    // Blanks after the opening bracket are valid JSON, so nothing but the size can get this file
    // refused.
    bytes.insert(1, 300'000 - bytes.size(), ' ');
    ASSERT_EQ(bytes.size(), 300'000u);
    testing::writeText(url(), bytes);

    ::testing::internal::CaptureStderr();
    auto ring = makeRing();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[VelmoraQor] 유령 링버퍼 파일 과대(300000바이트 > 262144) — 손상 취급, 빈 상태로 시작"),
              std::string::npos)
        << log;
    EXPECT_TRUE(ring->knownGhosts().empty());

    // Takes out 37,856 blanks, which leaves 262,144 bytes with the ghost intact.
    bytes.erase(1, 300'000 - 262'144);
    ASSERT_EQ(bytes.size(), 262'144u);
    testing::writeText(url(), bytes);
    EXPECT_EQ(makeRing()->knownGhosts().size(), 1u) << "a file of exactly the limit is read";
}

TEST_F(GhostRingTest, UnreadableFilesStartEmptySilently) {
    struct Case {
        const char* name;
        const char* bytes;
    };
    // Unlike the oversized file, these leave no log line. In the last row the first element is
    // well formed, yet it is dropped along with the broken one: a file loads whole or not at all.
    const Case cases[] = {
        {"an empty array", "[]"},
        {"not JSON", "{{{"},
        {"an object", R"({"at":1,"text":"네"})"},
        {"a missing key", R"([{"text":"네"}])"},
        {"a mistyped key", R"([{"at":"yesterday","text":"네"}])"},
        {"one bad element spoils the file", R"([{"at":1e12,"text":"a"},{"at":1e12}])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::writeText(url(), c.bytes);
        ::testing::internal::CaptureStderr();
        auto ring = makeRing();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE(ring->knownGhosts().empty());
    }
}

TEST_F(GhostRingTest, AFailedWriteIsLoggedAndTheStateKept) {
    // A file in the folder's place makes the write fail even for root, which missing write
    // permission would not do.
    testing::writeText(home() / "blocker", "a file where the folder should be");
    auto ring = makeRing(home() / "blocker" / "ghost-ring.json");
    ring->note("네", 1, 1e9);
    ring->note("네", 2, 1e9);
    ::testing::internal::CaptureStderr();
    // The write fails when the queue runs and not inside note(), so stderr is captured around this
    // call.
    pump();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[VelmoraQor] 유령 링버퍼 저장 실패: "), std::string::npos) << log;
    // Far outside the window, so the answer can only come from the ghost still held in memory.
    EXPECT_TRUE(ring->note("네", 1000, 1e9 + 1));
}

TEST_F(GhostRingTest, AMissingFolderIsMadeOwnerOnly) {
    const std::filesystem::path folder = home() / "fresh" / "config";
    auto ring = makeRing(folder / "ghost-ring.json");
    ring->note("네", 1, 1e9);
    ring->note("네", 2, 1e9);
    pump();
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries. 0700 and 0600 leave group and
    // others without access.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((folder / "ghost-ring.json").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(GhostRingTest, TwoRacingPromotionsLeaveBothGhostsInTheFile) {
    // The order in which two threads reach the io queue is up to the scheduler; whichever
    // snapshot arrives last, the file must end with the newer one.
    const double wall = wallNow();
    for (int run = 0; run < 300; ++run) {
        SCOPED_TRACE(run);
        // A file left from the run before would make both texts known at the start, and the
        // threads would have nothing to promote.
        std::filesystem::remove(url());
        auto ring = makeRing();
        // Puts both texts into the live ring, so that the single note in each thread is a
        // promotion and causes a write.
        ring->note("네", 1, wall);
        ring->note("음", 2, wall);
        std::thread first([&] { ring->note("네", 3, wall + 1); });
        std::thread second([&] { ring->note("음", 4, wall + 2); });
        first.join();
        second.join();
        pump();
        // The last argument turns parse exceptions off: a broken file gives a discarded value,
        // which then fails the is_array() check.
        const nlohmann::json file = nlohmann::json::parse(testing::readText(url()), nullptr, false);
        ASSERT_TRUE(file.is_array());
        ASSERT_EQ(file.size(), 2u) << file.dump();
    }
}

TEST_F(GhostRingTest, UsesItsOwnQueueByDefault) {
    GhostRing::Config config;
    EXPECT_EQ(GhostRing::defaultURL(), home() / ".config" / "velmora-qor" / "ghost-ring.json");
    config.url = GhostRing::defaultURL();
    // No queue is passed in, so the ring uses its own. pump() has to reach that one too, or the
    // file would not be there yet.
    GhostRing ring(config);
    ring.note("네", 1, 1e9);
    ring.note("네", 2, 1e9);
    pump();
    EXPECT_TRUE(std::filesystem::exists(GhostRing::defaultURL()));
}

}  // namespace
}  // namespace qor
