/*
 * Exercises the scrap list first as a plain value, with its limits, overlap rule and JSON form,
 * and then as a store that loads the file when constructed and saves it on changes. The store
 * tests share a fixture whose remember flag decides whether the disk is used and whose counter
 * records notifications. Those about bad files plant one, make a store and then add a scrap,
 * because loading leaves the file alone and the next save is what puts it aside. One test changes
 * owners and forks, and so needs root.
 */
#include "cards/card_scrap_store.h"

#include "platform/log/log_sink.h"
#include "platform/text/date_format.h"
#include "support/log_capture.h"
#include "support/non_file.h"
#include "support/test_platform.h"

#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace qor {
namespace {

using nlohmann::json;
using platform::DateFormat::fromSecondsSince1970;

platform::WallTime at(double seconds1970) { return fromSecondsSince1970(seconds1970); }

CardScrap scrap(std::string id, std::string session, std::string msg, std::int64_t start, std::int64_t end,
                std::string text = "text") {
    // Project and time are the same in every scrap, so tests differ only in what they pass. The
    // quarter second is a value that binary floating point holds exactly, which keeps the JSON
    // comparison below free of rounding.
    return CardScrap{std::move(id), std::move(session), "proj", at(1'700'000'000.25), std::move(msg), start, end,
                     std::move(text)};
}

std::vector<std::string> ids(const std::vector<CardScrap>& scraps) {
    std::vector<std::string> result;
    for (const CardScrap& s : scraps) result.push_back(s.id);
    return result;
}

TEST(CardScrapFileTest, AddingRemovesOverlapsOfTheSameMessageOnly) {
    struct Case {
        const char* name;
        std::vector<CardScrap> stored;
        CardScrap added;
        std::vector<std::string> expected;
    };
    // Ranges are half-open and the newest scrap comes first. The new 3 to 10 meets 0 to 5 because
    // 3 < 5, and 8 to 12 because 8 < 10, so both go; 5 to 9 begins where 0 to 5 ends and shares
    // nothing with it.
    const Case cases[] = {
        {"two overlapping scraps go", {scrap("a", "s", "m", 0, 5), scrap("b", "s", "m", 8, 12)}, scrap("n", "s", "m", 3, 10), {"n"}},
        {"touching ranges both stay", {scrap("a", "s", "m", 0, 5)}, scrap("n", "s", "m", 5, 9), {"n", "a"}},
        {"another message stays", {scrap("a", "s", "m2", 0, 5)}, scrap("n", "s", "m", 0, 5), {"n", "a"}},
        {"another session stays", {scrap("a", "t", "m", 0, 5)}, scrap("n", "s", "m", 0, 5), {"n", "a"}},
        {"a range inside the new one goes", {scrap("a", "s", "m", 2, 3)}, scrap("n", "s", "m", 0, 5), {"n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CardScrapFile file;
        // Inserting at the front from the last entry back leaves the list in the order the case
        // gives it. add() is not used here, as it would apply the rule under test to the stored
        // scraps too.
        for (auto it = c.stored.rbegin(); it != c.stored.rend(); ++it) file.scraps.insert(file.scraps.begin(), *it);
        file.add(c.added);
        EXPECT_EQ(ids(file.scraps), c.expected);
    }
}

TEST(CardScrapFileTest, KeepsFiftyScrapsAndTwentyAttachments) {
    CardScrapFile file;
    // Each scrap has a message of its own, so none removes another and only the limit acts: of ids
    // 0 to 50 the oldest, 0, falls off the end.
    for (int k = 0; k < 51; ++k) file.add(scrap(std::to_string(k), "s", "m" + std::to_string(k), 0, 1));
    ASSERT_EQ(file.scraps.size(), 50u);
    EXPECT_EQ(file.scraps.front().id, "50");
    EXPECT_EQ(file.scraps.back().id, "1");

    file.attachments = {{"B", at(1)}, {"C", at(2)}};
    // B is already known: it moves up beside A with the new time instead of appearing twice, which
    // makes three entries and not four.
    file.addAttachments({"A", "B"}, at(100));
    ASSERT_EQ(file.attachments.size(), 3u);
    EXPECT_EQ(file.attachments[0], (CardRecentAttachment{"A", at(100)}));
    EXPECT_EQ(file.attachments[1], (CardRecentAttachment{"B", at(100)}));
    EXPECT_EQ(file.attachments[2], (CardRecentAttachment{"C", at(2)}));

    file.addAttachments({"X", "Y", "X"}, at(200));
    EXPECT_EQ(file.attachments[0].path, "X");
    EXPECT_EQ(file.attachments[1].path, "Y");
    EXPECT_EQ(file.attachments[2].path, "A");
    std::vector<std::string> many;
    for (int k = 0; k < 30; ++k) many.push_back("/p" + std::to_string(k));
    // Thirty new paths exceed the limit of twenty; the cut is made at the end, so the first path
    // given stays in front.
    file.addAttachments(many, at(300));
    EXPECT_EQ(file.attachments.size(), 20u);
    EXPECT_EQ(file.attachments.front().path, "/p0");
}

TEST(CardScrapFileTest, EncodesStrictlyAndRoundTrips) {
    CardScrapFile file;
    file.add(scrap("a", "s", "m", 1, 4, "줄 하나\n두 번째"));
    file.addAttachments({"/tmp/x.png"}, at(1'741'356'309.5));
    const auto bytes = file.encoded();
    ASSERT_TRUE(bytes.has_value());
    const json parsed = json::parse(*bytes);
    // Times are written as seconds from a point 978,307,200 seconds after the start of 1970, so
    // 1,700,000,000.25 becomes 721,692,800.25 in the file.
    EXPECT_DOUBLE_EQ(parsed["scraps"][0]["time"].get<double>(), 1'700'000'000.25 - 978'307'200);
    EXPECT_EQ(CardScrapFile::decode(*bytes), file);

    struct Case {
        const char* name;
        const char* text;
    };
    // In each case decode gives no value at all, even where the rest of the text is in order. An
    // unknown extra key, tried after the loop, is no defect.
    const Case broken[] = {
        {"not JSON", "scraps!"},
        {"not an object", "[]"},
        {"attachments missing", R"({"scraps": []})"},
        {"a scrap lacks msg", R"({"attachments": [], "scraps": [{"end":1,"id":"a","project":"p","session":"s","start":0,"text":"t","time":1}]})"},
        {"a date as a string", R"({"attachments": [{"path":"/a","time":"2025-01-01"}], "scraps": []})"},
        {"an offset that is not a whole number", R"({"attachments": [], "scraps": [{"end":1.5,"id":"a","msg":"m","project":"p","session":"s","start":0,"text":"t","time":1}]})"},
    };
    for (const Case& c : broken) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(CardScrapFile::decode(c.text).has_value());
    }
    EXPECT_TRUE(CardScrapFile::decode(R"({"attachments": [], "scraps": [], "other": 1})").has_value());
}

TEST(CardScrapFileTest, FirstLineIsTheFirstLineWithText) {
    EXPECT_EQ(scrap("a", "s", "m", 0, 1, "\n  \n\t첫 줄 \n둘").firstLine(), "첫 줄");
    // Every line blank: the whole text, trimmed of white space other than line breaks.
    EXPECT_EQ(scrap("a", "s", "m", 0, 1, " \n ").firstLine(), "\n");
    EXPECT_EQ(scrap("a", "s", "m", 0, 1, std::string(70, 'x')).firstLine(), std::string(60, 'x'));
    // The bytes E2 80 A8 are U+2028, the Unicode line separator, which ends a line here just as a
    // newline does.
    EXPECT_EQ(scrap("a", "s", "m", 0, 1, "가\xE2\x80\xA8나").firstLine(), "가");
}

class CardScrapStoreTest : public testing::PlatformTest {
protected:
    std::filesystem::path url() const { return CardScrapStore::defaultURL(); }
    std::unique_ptr<CardScrapStore> makeStore() {
        // Both callbacks capture the fixture, so a store must not outlive it. onChange is set
        // after construction, so nothing done while loading can add to changes.
        auto store = std::make_unique<CardScrapStore>(url(), [this] { return remember; });
        store->onChange = [this] { ++changes; };
        return store;
    }
    static unsigned mode(const std::filesystem::path& path) {
        struct stat info {};
        ::stat(path.c_str(), &info);
        return info.st_mode & 0777;
    }

    bool remember = true;
    int changes = 0;
};

TEST_F(CardScrapStoreTest, RoundTripsThroughThePrivateFile) {
    EXPECT_EQ(url(), home() / ".config" / "velmora-qor" / "scraps.json");
    auto store = makeStore();
    EXPECT_FALSE(store->hasLast());
    store->add(scrap("a", "s1", "m", 0, 3, "first"));
    store->add(scrap("b", "s2", "m", 0, 3, "second"));
    store->rememberAttachments({"/tmp/a.png"});
    EXPECT_TRUE(store->hasLast());
    EXPECT_EQ(store->last()->id, "b");
    // Two additions notify; rememberAttachments does not, although it saves, as the comparison
    // with the reloaded store shows.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(mode(url()), 0600u);
    EXPECT_EQ(mode(url().parent_path()), 0700u);

    auto reloaded = makeStore();
    EXPECT_EQ(reloaded->file(), store->file());
    EXPECT_TRUE(reloaded->hasLast());
    EXPECT_EQ(ids(reloaded->file().highlights("s1")), std::vector<std::string>{"a"});
}

TEST_F(CardScrapStoreTest, RemoveTakesEveryScrapWithTheIdAndAlwaysNotifies) {
    auto store = makeStore();
    store->add(scrap("x", "s", "m1", 0, 1));
    // The messages differ so that the second x is not taken as an overlap of the first, which
    // leaves two scraps under one id.
    store->add(scrap("x", "s", "m2", 0, 1));
    store->add(scrap("y", "s", "m3", 0, 1));
    store->remove("x");
    EXPECT_EQ(ids(store->file().scraps), std::vector<std::string>{"y"});
    store->remove("nobody");
    // Three additions and two removals make five, the second removal included although no scrap
    // has that id.
    EXPECT_EQ(changes, 5);
    store->remove("y");
    EXPECT_FALSE(store->hasLast());
}

TEST_F(CardScrapStoreTest, WithRememberOffNothingReachesTheDiskButClearAll) {
    testing::writeText(url(), R"({"attachments": [], "scraps": [{"end":1,"id":"old","msg":"m","project":"p","session":"s","start":0,"text":"t","time":1}]})");
    const std::string before = testing::readText(url());
    remember = false;
    auto store = makeStore();
    EXPECT_FALSE(store->hasLast());  // the file is not even read
    store->add(scrap("a", "s", "m", 0, 1));
    EXPECT_TRUE(store->hasLast());
    EXPECT_EQ(store->last()->id, "a");
    EXPECT_EQ(testing::readText(url()), before);
    // clearAll writes even with remember off: otherwise the scrap "old" would stay on disk after
    // everything was cleared.
    store->clearAll();
    const json cleared = json::parse(testing::readText(url()));
    EXPECT_EQ(cleared, (json{{"attachments", json::array()}, {"scraps", json::array()}}));
}

TEST_F(CardScrapStoreTest, KeepsOtherKeysAndTheOversizedListUntilTheNextAddition) {
    json scraps = json::array();
    for (int k = 0; k < 60; ++k) {
        scraps.push_back({{"end", 1}, {"id", std::to_string(k)}, {"msg", "m" + std::to_string(k)}, {"project", "p"},
                          {"session", "s"}, {"start", 0}, {"text", "t"}, {"time", 1.5}});
    }
    testing::writeText(url(), json{{"attachments", json::array()}, {"scraps", scraps}, {"futureKey", {1, 2}}}.dump());
    auto store = makeStore();
    // Loading does not trim: all 60 are there until add() makes 61 and cuts the list to 50.
    EXPECT_EQ(store->file().scraps.size(), 60u);
    store->add(scrap("new", "s", "fresh", 0, 1));
    EXPECT_EQ(store->file().scraps.size(), 50u);
    const json written = json::parse(testing::readText(url()));
    EXPECT_EQ(written["futureKey"], json({1, 2}));
    EXPECT_EQ(written["scraps"].size(), 50u);
}

TEST_F(CardScrapStoreTest, AnUnreadableFileIsKeptAsideNotSilentlyEmptied) {
    struct Case {
        const char* name;
        std::string content;
        bool keepsOtherKey;
    };
    const Case cases[] = {
        {"not JSON", "{ this is not json", false},
        {"a scrap lacking msg", R"({"other": true, "attachments": [], "scraps": [{"end":1,"id":"a","project":"p","session":"s","start":0,"text":"keep me","time":1}]})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the copy left by the round before would hold the name, and the second
        // round's copy would go to .unreadable.2.
        std::filesystem::remove(url().string() + ".unreadable");
        testing::writeText(url(), c.content);
        testing::LogCapture log;
        auto store = makeStore();
        EXPECT_FALSE(store->hasLast());
        EXPECT_EQ(testing::readText(url()), c.content);  // loading changes nothing
        store->add(scrap("n", "s", "m", 0, 1));
        EXPECT_EQ(testing::readText(url().string() + ".unreadable"), c.content);
        EXPECT_EQ(mode(url().string() + ".unreadable"), 0600u);
        EXPECT_EQ(log.linesStartingWith("스크랩 파일을 읽을 수 없어 사본 보관: ").size(), 1u);
        const json written = json::parse(testing::readText(url()));
        // Only the new scrap is in the file; the old text lives in the copy. The key "other" is
        // carried over where the content is at least a JSON object, and cannot be where it does
        // not parse.
        EXPECT_EQ(written["scraps"].size(), 1u);
        EXPECT_EQ(written.contains("other"), c.keepsOtherKey);
    }
    // A second bad file is kept beside the first copy, never over it.
    testing::writeText(url(), "[ broken again");
    auto store = makeStore();
    store->add(scrap("o", "s", "m", 0, 1));
    EXPECT_EQ(testing::readText(url().string() + ".unreadable"), cases[1].content);
    EXPECT_EQ(testing::readText(url().string() + ".unreadable.2"), "[ broken again");
}

// The log sink is a plain function pointer and cannot capture, so its lines go to a static list
// that the child process can search.
std::vector<std::string>& platformLines() {
    static std::vector<std::string> lines;
    return lines;
}

void keepPlatformLine(std::string_view line) { platformLines().emplace_back(line); }

TEST_F(CardScrapStoreTest, AFileThatIsNotOursToReadIsLoggedAndKeptAsideBeforeTheNextSave) {
    const std::string original =
        R"({"attachments":[],"other":1,"scraps":[{"end":1,"id":"a","msg":"m","project":"p","session":"s","start":0,"text":"theirs","time":1}]})";
    const testing::TempDir elsewhere;
    const auto theirs = elsewhere / "theirs.json";
    testing::writeText(theirs, original);
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
    std::filesystem::create_directories(url().parent_path());

    // A link to another user's file: not loaded, not merged, not touched.
    std::filesystem::create_symlink(theirs, url());
    {
        testing::LogCapture log;
        auto store = makeStore();
        EXPECT_FALSE(store->hasLast());
        EXPECT_TRUE(log.contains(url().string() + " — a link to a file of another user (uid 65534)")) << log.text();
        store->add(scrap("n", "s", "m", 0, 1));
        const json written = json::parse(testing::readText(url()));
        EXPECT_FALSE(written.contains("other"));
        // The save must replace the link itself; writing through it would change the other user's
        // file.
        EXPECT_EQ(testing::readText(theirs), original);
        std::filesystem::remove(url().string() + ".unreadable");
    }

    // A file of the user's that this run may not read (mode 0000, not root): logged, kept aside.
    for (auto dir = url().parent_path(); dir != home().parent_path(); dir = dir.parent_path()) {
        ASSERT_EQ(::chown(dir.c_str(), 65534, 65534), 0);  // the child's own: none others may write to
    }
    ASSERT_EQ(::chown(url().parent_path().c_str(), 65534, 65534), 0);
    std::filesystem::remove(url());
    testing::writeText(url(), original);
    ASSERT_EQ(::chown(url().c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(url().c_str(), 0000), 0);
    // The ids are dropped in a child because root ignores mode 0000, and giving up the real,
    // effective and saved ids cannot be undone; the parent stays root and reads the results.
    const pid_t child = ::fork();
    if (child == 0) {
        // The group goes first: once the user id is no longer root, the process may not change its
        // group.
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) ::_exit(99);
        (void)platform::setLogSink(&keepPlatformLine);
        auto store = makeStore();
        // Exit codes carry the result, since a failed expectation in the child would not reach the
        // parent. _exit also skips the destructors and exit handlers copied from the parent.
        if (store->hasLast()) ::_exit(2);
        const bool logged = std::any_of(platformLines().begin(), platformLines().end(), [this](const std::string& line) {
            return line.find(url().string() + " — Permission denied") != std::string::npos;
        });
        if (!logged) ::_exit(3);
        store->add(scrap("n", "s", "m", 0, 1));
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "99: could not drop privileges, 2: loaded, 3: not logged";
    EXPECT_EQ(testing::readText(url().string() + ".unreadable"), original) << "the other key and the scrap survive";
    EXPECT_EQ(json::parse(testing::readText(url()))["scraps"].size(), 1u);
}

TEST_F(CardScrapStoreTest, SomethingOtherThanAFileIsReadAsNoScrapsAtOnceWithALogLine) {
    for (const testing::NonFile kind : testing::kNonFiles) {
        SCOPED_TRACE(testing::nonFileName(kind));
        testing::LogCapture log;
        // Opening a FIFO for reading waits until some process opens it for writing, and none does
        // here.
        testing::makeNonFile(url(), kind);
        auto store = makeStore();  // a FIFO here used to hang this for good
        EXPECT_FALSE(store->hasLast());
        EXPECT_TRUE(log.contains(url().string() + " — ")) << log.text();
    }
}

TEST_F(CardScrapStoreTest, AWriteFailureIsLoggedAndMemoryStays) {
    // The file takes the place of the config folder, so the save cannot make scraps.json below it;
    // the scrap is still held in memory.
    testing::writeText(home() / ".config" / "velmora-qor", "a file where the folder should be");
    testing::LogCapture log;
    auto store = makeStore();
    store->add(scrap("a", "s", "m", 0, 1));
    EXPECT_TRUE(store->hasLast());
    EXPECT_EQ(log.linesStartingWith("스크랩 저장 실패: ").size(), 1u);
}

}  // namespace
}  // namespace qor
