// The configuration folder against another user of the machine: the levels above it, links in
// its place, and what that user left inside it while it was open to others. The tests run as
// root; "another user" is uid 65534, which plants its entries from a child that has dropped to
// it, as a second login on the machine would.
#include "settings/config_folder.h"

#include "settings/journal.h"
#include "settings/settings.h"
#include "support/another_user.h"
#include "support/log_capture.h"
#include "support/scoped_env.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qor {
namespace {

using namespace std::chrono_literals;

using testing::asAnotherUser;
using testing::kOtherUser;

// Uses lstat, so a link reports its own mode and not that of what it names. The mask drops the
// file type but keeps the sticky and set-id bits: a folder set to 01777 comes back as 01777, not
// 0777.
unsigned modeOf(const std::filesystem::path& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// Also lstat, so the owner of a link is whoever made the link. A path that cannot be examined
// gives 0, so expecting kOtherUser also requires the entry to exist.
uid_t ownerOf(const std::filesystem::path& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_uid;
}

// Counts direct children only. The empty braces become the end iterator, and a folder that cannot
// be opened throws.
std::size_t entriesIn(const std::filesystem::path& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

/// A home folder of its own, beside another user's folder and a folder of root's that anyone
/// may write to (a stand-in for /tmp).
struct Layout {
    // The paths are already set when this body runs. Modes are given with chmod because those of
    // create_directories pass through the umask: under 022, a folder meant to be 0777 would be
    // 0755. The checks are EXPECT because the ASSERT macros return from their function and cannot
    // be used in a constructor.
    Layout() {
        std::filesystem::create_directories(theirs);
        EXPECT_EQ(::chown(theirs.c_str(), kOtherUser, kOtherUser), 0);
        EXPECT_EQ(::chmod(theirs.c_str(), 0777), 0);
        std::filesystem::create_directories(shared);
        EXPECT_EQ(::chmod(shared.c_str(), 01777), 0);
    }
    std::filesystem::path config() const { return home.path() / ".config"; }
    std::filesystem::path folder() const { return config() / "velmora-qor"; }

    // Must stay above the two paths below: members are initialised in order of declaration, and
    // both paths are built from `elsewhere`.
    testing::TempDir home, elsewhere;
    std::filesystem::path theirs = elsewhere / "their-config";
    std::filesystem::path shared = elsewhere / "shared";
};

class ConfigFolderTest : public testing::PlatformTest {
protected:
    std::filesystem::path folder() const { return home() / ".config/velmora-qor"; }
    // A fixed instant, so the records appended here do not depend on the clock.
    static platform::WallTime noon() { return platform::WallTime(std::chrono::milliseconds(1741323909042)); }
};

// Each case plants its layout in a fresh home, notes the mode and entry count of the folder at
// risk, runs the check and the settings and journal calls, and then compares. Refusing is not
// enough: the folder must also be left as it was found.
TEST_F(ConfigFolderTest, AFolderReachedThroughALevelOrLinkOthersControlIsNeverUsedNorChanged) {
    struct Case {
        const char* name;
        // Returns void because the ASSERT macros used in some plants need a void function.
        std::function<void(const Layout&)> plant;
        std::function<std::filesystem::path(const Layout&)> untouched;  // a folder left exactly as it was
        // The text expected in parentheses in the log line. It starts with a path when a level
        // above the folder is at fault, and has none when the folder itself is, since the line
        // already names that one.
        std::function<std::string(const Layout&)> why;
    };
    const Case cases[] = {
        {"~/.config a link to another user's folder",
         [](const Layout& l) { std::filesystem::create_symlink(l.theirs, l.config()); },
         [](const Layout& l) { return l.theirs; },
         [](const Layout& l) { return l.config().string() + ": a link to a folder of another user (uid 65534)"; }},
        {"~/.config a folder of another user",
         [](const Layout& l) {
             std::filesystem::create_directories(l.config());
             // This level is both foreign and open to everyone, yet the expected reason names only
             // the owner.
             ASSERT_EQ(::chown(l.config().c_str(), kOtherUser, kOtherUser), 0);
             ASSERT_EQ(::chmod(l.config().c_str(), 0777), 0);
         },
         [](const Layout& l) { return l.config(); },
         [](const Layout& l) { return l.config().string() + ": a folder of another user (uid 65534)"; }},
        {"~/.config a link to another user's folder, velmora-qor in it a link to a sticky shared folder",
         [](const Layout& l) {
             // Two levels are wrong here. The second link is made inside `theirs`, which is where
             // ~/.config now leads, and the expected reason names the upper level. The folder
             // watched for changes is the far end of both links.
             std::filesystem::create_symlink(l.theirs, l.config());
             std::filesystem::create_symlink(l.shared, l.theirs / "velmora-qor");
         },
         [](const Layout& l) { return l.shared; },
         [](const Layout& l) { return l.config().string() + ": a link to a folder of another user (uid 65534)"; }},
        {"velmora-qor a link to a sticky shared folder of root's",
         [](const Layout& l) {
             // ~/.config is a real folder of root's here, so the refusal rests on the link in the
             // last place. Root owning the target does not help, nor does the sticky bit: 01777
             // still lets everyone create entries.
             std::filesystem::create_directories(l.config());
             std::filesystem::create_symlink(l.shared, l.folder());
         },
         [](const Layout& l) { return l.shared; },
         [](const Layout&) { return std::string("a link to a folder others may write to (1777)"); }},
        {"~/.config a link to a sticky shared folder of root's",
         [](const Layout& l) { std::filesystem::create_symlink(l.shared, l.config()); },
         [](const Layout& l) { return l.shared; },
         [](const Layout& l) { return l.config().string() + ": a link to a folder others may write to (1777)"; }},
        {"the home folder open to everyone", [](const Layout& l) { ASSERT_EQ(::chmod(l.home.path().c_str(), 0777), 0); },
         [](const Layout& l) { return l.home.path(); },
         [](const Layout& l) { return l.home.path().string() + ": others may write to it (0777)"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Layout layout;
        // Made first: the process log checks the configuration folder of the HOME it is made in.
        testing::LogCapture log;
        // Set before the calls below, so that the paths they work out for themselves lie in this
        // layout's home.
        const testing::ScopedEnv homeEnv("HOME", layout.home.path().string());
        c.plant(layout);
        const std::filesystem::path untouched = c.untouched(layout);
        // Read after planting, so the baseline includes what the plant did. In the last case the
        // home folder is already 0777 and must still be 0777 at the end.
        const unsigned modeBefore = modeOf(untouched);
        const std::size_t entriesBefore = entriesIn(untouched);
        EXPECT_FALSE(ConfigFolder::isUsable(layout.folder()));
        // What the application writes there on its production paths.
        Settings changed;
        changed.language = "ja";
        EXPECT_FALSE(changed.save());
        EXPECT_FALSE(Journal::append("{}\n", noon(), Journal::directory()).has_value());
        // Loading from a refused folder gives plain defaults and not an error.
        EXPECT_EQ(Settings::load(), Settings());

        EXPECT_EQ(modeOf(untouched), modeBefore) << "a folder that is not ours is never narrowed";
        EXPECT_EQ(entriesIn(untouched), entriesBefore) << "nothing of ours was put there";
        // The folder is used several times above, by the check, the save, the append and the load,
        // yet the refusal is logged once.
        EXPECT_EQ(log.count("설정 폴더가 내 것이 아니어서 쓰지 않음 — 이번 실행의 설정은 메모리에만 둠: " +
                            layout.folder().string() + " (" + c.why(layout) + ")"),
                  1)
            << log.text();
        EXPECT_FALSE(log.contains("나만 쓰게 바꿈")) << log.text();
        // Closes the home folder again after the case that opened it to 0777, while the layout
        // still exists.
        ASSERT_EQ(::chmod(layout.home.path().c_str(), 0700), 0);
    }
}

/// The names in `folder`, sorted.
std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted to compare with a literal
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

/// A folder of root's that holds other users' folders, a stand-in for /home, where a planted
/// link would have the application rename every user's entry aside.
struct OthersHomes {
    OthersHomes() {
        // Every level down to `homes` gets the read and search bits for others but no write bit.
        // Judged by owner and mode alone, `homes` is a proper folder of root's.
        EXPECT_EQ(::chmod(elsewhere.path().c_str(), 0755), 0);
        std::filesystem::create_directories(homes);
        EXPECT_EQ(::chmod(homes.c_str(), 0755), 0);
        for (const char* name : {"alice", "mal"}) {
            std::filesystem::create_directories(homes / name);
            // Both folders get the same foreign uid, so each would count as another user's entry
            // if `homes` were taken for the configuration folder.
            EXPECT_EQ(::chown((homes / name).c_str(), kOtherUser, kOtherUser), 0);
        }
    }
    testing::TempDir elsewhere;
    std::filesystem::path homes = elsewhere / "home";
};

// The target in every case is root's and closed to writing by others, so looking only at where the
// link leads would accept it. The refusal has to come from the link itself: who owns it, or who
// could write to the folder it lies in.
TEST_F(ConfigFolderTest, ALinkAnotherUserCouldHavePlantedIsNeverFollowed) {
    // Each plant runs with HOME = `home`; `config` is home/.config, `homes` the folder of root's.
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path& home, const std::filesystem::path& homes)> plant;
        std::function<std::string(const std::filesystem::path& home)> why;
    };
    // Makes the link in the child, so the link belongs to uid 65534. The error_code overload keeps
    // a failure from throwing there; it comes back as 1 and fails the comparison with 0.
    const auto plantAsThem = [](const std::filesystem::path& target, const std::filesystem::path& link) {
        ASSERT_EQ(asAnotherUser([&] {
                      std::error_code ec;
                      std::filesystem::create_symlink(target, link, ec);
                      return ec ? 1 : 0;
                  }),
                  0);
    };
    const Case cases[] = {
        {"~/.config open to others (umask 000), velmora-qor her link to root's folder of homes",
         [&](const std::filesystem::path& home, const std::filesystem::path& homes) {
             std::filesystem::create_directories(home / ".config");
             ASSERT_EQ(::chmod((home / ".config").c_str(), 0777), 0);
             // 0711 lets the other user pass through the home folder to ~/.config without listing
             // it. It is closed again right after planting, so only ~/.config is still open when
             // the folder is checked.
             ASSERT_EQ(::chmod(home.c_str(), 0711), 0);
             plantAsThem(homes, home / ".config/velmora-qor");
             ASSERT_EQ(::chmod(home.c_str(), 0700), 0);
         },
         [](const std::filesystem::path&) { return std::string("a link in a folder others could write to"); }},
        {"~/.config open to others, a link of root's she moved into velmora-qor's place",
         [&](const std::filesystem::path& home, const std::filesystem::path& homes) {
             std::filesystem::create_directories(home / ".config");
             ASSERT_EQ(::chmod((home / ".config").c_str(), 0777), 0);
             // The link is made by root and only renamed by the other user, which write access to
             // a folder without the sticky bit allows. A rename keeps the owner, so the link still
             // looks like root's own; only the open folder around it gives it away.
             std::filesystem::create_symlink(homes, home / ".config/homes");
             ASSERT_EQ(::chmod(home.c_str(), 0711), 0);
             ASSERT_EQ(asAnotherUser([&] {
                           return ::rename((home / ".config/homes").c_str(), (home / ".config/velmora-qor").c_str());
                       }),
                       0);
             ASSERT_EQ(::chmod(home.c_str(), 0700), 0);
         },
         [](const std::filesystem::path&) { return std::string("a link in a folder others could write to"); }},
        {"velmora-qor a link of another user in a closed ~/.config",
         [](const std::filesystem::path& home, const std::filesystem::path& homes) {
             std::filesystem::create_directories(home / ".config");
             ASSERT_EQ(::chmod((home / ".config").c_str(), 0700), 0);
             std::filesystem::create_symlink(homes, home / ".config/velmora-qor");
             // lchown changes the link itself; chown would follow it and give `homes` away. With
             // ~/.config at 0700, the link's owner is the only thing left to object to.
             ASSERT_EQ(::lchown((home / ".config/velmora-qor").c_str(), kOtherUser, kOtherUser), 0);
         },
         [](const std::filesystem::path&) { return std::string("a link of another user (uid 65534)"); }},
        {"a sticky shared home (fs.protected_symlinks=0), ~/.config her link to root's folder",
         [&](const std::filesystem::path& home, const std::filesystem::path& homes) {
             // At 01777 the other user can already enter and create entries, so no opening and
             // closing is needed around the plant. The sticky bit limits renaming and removing
             // other people's entries, not adding a link.
             ASSERT_EQ(::chmod(home.c_str(), 01777), 0);
             plantAsThem(homes, home / ".config");
         },
         [](const std::filesystem::path& home) {
             return (home / ".config").string() + ": a link in a folder others could write to";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testing::TempDir home;
        const OthersHomes others;
        testing::LogCapture log;
        const testing::ScopedEnv homeEnv("HOME", home.path().string());
        c.plant(home.path(), others.homes);
        const std::filesystem::path folder = home.path() / ".config/velmora-qor";
        EXPECT_FALSE(ConfigFolder::isUsable(folder));
        Settings changed;
        changed.language = "ja";
        EXPECT_FALSE(changed.save());
        EXPECT_FALSE(Journal::append("{}\n", noon(), Journal::directory()).has_value());
        EXPECT_EQ(Settings::load(), Settings());

        // Had the link been followed, the two foreign folders could have been renamed, for example
        // to alice.unreadable, or settings.json could have appeared beside them.
        EXPECT_EQ(namesIn(others.homes), (std::vector<std::string>{"alice", "mal"})) << "nothing moved aside, nothing put there";
        EXPECT_EQ(modeOf(others.homes), 0755u);
        EXPECT_FALSE(log.contains("남의 항목을 옮겨 둠")) << log.text();
        EXPECT_EQ(log.count("설정 폴더가 내 것이 아니어서 쓰지 않음 — 이번 실행의 설정은 메모리에만 둠: " + folder.string() +
                            " (" + c.why(home.path()) + ")"),
                  1)
            << log.text();
        // Ends the sticky case's 01777 before the home folder is destroyed.
        ASSERT_EQ(::chmod(home.path().c_str(), 0700), 0);
    }
}

// The counterpart of the refused links above: here the link is root's, the folder it lies in is
// closed, and the target is root's at 0700. Saving therefore works and adds settings.json to the
// target, while the two foreign entries keep their names.
TEST_F(ConfigFolderTest, NothingIsMovedAsideInAFolderReachedThroughALink) {
    // Root's own link from a closed ~/.config is the user's choice and is followed; what it
    // reaches is not ours to rearrange.
    const OthersHomes others;
    // Only the parent is made, because the link has to take the folder's own place.
    std::filesystem::create_directories(folder().parent_path());
    ASSERT_EQ(::chmod(folder().parent_path().c_str(), 0700), 0);
    std::filesystem::create_symlink(others.homes, folder());
    ASSERT_EQ(::chmod(others.homes.c_str(), 0700), 0);
    testing::LogCapture log;
    EXPECT_TRUE(ConfigFolder::isUsable(folder()));
    Settings changed;
    changed.language = "ja";
    EXPECT_TRUE(changed.save());
    EXPECT_EQ(Settings::load().language, "ja");
    EXPECT_EQ(namesIn(others.homes), (std::vector<std::string>{"alice", "mal", "settings.json"}));
    EXPECT_FALSE(log.contains("남의 항목을 옮겨 둠")) << log.text();
    EXPECT_EQ(modeOf(others.homes), 0700u);
}

// No case creates velmora-qor itself, so the check must also make what is missing, with 0700 for
// that folder.
TEST_F(ConfigFolderTest, LevelsOfOursOrLinksToFoldersOfOursAreUsed) {
    const testing::TempDir dotfiles;
    const auto ours = dotfiles / "config";
    std::filesystem::create_directories(ours);
    ASSERT_EQ(::chmod(ours.c_str(), 0700), 0);
    const auto config = home() / ".config";
    struct Case {
        const char* name;
        std::function<void()> plant;
        unsigned configMode;  // of ~/.config (or what its link names) afterwards
    };
    const Case cases[] = {
        {"nothing there yet: both made", [] {}, 0700},
        {"~/.config a dotfile manager's link to a folder of ours",
         [&] { std::filesystem::create_symlink(ours, config); }, 0700},
        {"~/.config of ours that others may write to loses only their write",
         [&] {
             std::filesystem::create_directories(config);
             // Only the write bits of group and others are to go: 0777 without 0022 is 0755.
             // Reading and passing through stay as they were, unlike velmora-qor, which ends at
             // 0700.
             ASSERT_EQ(::chmod(config.c_str(), 0777), 0);
         },
         0755},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // remove takes away a link without touching its target, but fails on a folder with
        // content; remove_all then clears that one. After the first case ~/.config is a real
        // folder holding velmora-qor, after the second it is a link. Errors go to `ec`, since
        // finding nothing there is normal.
        std::filesystem::remove(config, ec);
        std::filesystem::remove_all(config, ec);
        // The second case leaves its folder behind the link, where clearing ~/.config does not
        // reach it.
        std::filesystem::remove_all(ours / "velmora-qor", ec);
        c.plant();
        EXPECT_TRUE(ConfigFolder::isUsable(folder()));
        struct stat info {};
        // stat and not modeOf, because for a linked ~/.config the mode wanted is that of the
        // folder it names.
        ASSERT_EQ(::stat(config.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.configMode);
        EXPECT_EQ(modeOf(folder()), 0700u);
        Settings changed;
        changed.language = "ja";
        EXPECT_TRUE(changed.save());
        EXPECT_EQ(Settings::load().language, "ja");
    }
}

TEST_F(ConfigFolderTest, TheJournalIsNeverWrittenThroughALinkNorIsWhatItNamesChanged) {
    // A folder of root's with a file the link is meant to reach.
    const testing::TempDir elsewhere;
    const auto roots = elsewhere / "etc";
    testing::writeText(roots / "passwd", "root:x:0:0::/root:/bin/sh\n");
    ASSERT_EQ(::chmod(roots.c_str(), 0755), 0);
    std::filesystem::create_directories(folder());
    // The folder is closed and the link below is root's own, which is enough for a link in the
    // folder's place to be followed. In the journal's place it is refused all the same.
    ASSERT_EQ(::chmod(folder().c_str(), 0700), 0);
    // Our own link (a dotfile manager's, say): not followed, with one line per record lost.
    std::filesystem::create_symlink(roots, Journal::directory());
    testing::LogCapture log;
    EXPECT_FALSE(Journal::append("{\"id\":1}\n", noon(), Journal::directory()).has_value());
    EXPECT_EQ(log.count("학습 기록 쓰기 실패: refused " + Journal::directory().string() + ": a link"), 1) << log.text();
    EXPECT_EQ(modeOf(roots), 0755u);
    EXPECT_EQ(entriesIn(roots), 1u) << "no daily file was put there";
    EXPECT_EQ(testing::readText(roots / "passwd"), "root:x:0:0::/root:/bin/sh\n");
}

// The other user plants four entries while the folder is open, and then the folder is checked. It
// must become usable again: narrowed to 0700, foreign entries renamed, own files kept.
TEST_F(ConfigFolderTest, EntriesAnotherUserLeftWhileTheFolderWasOpenAreMovedAsideOnceWithOneLine) {
    const testing::TempDir elsewhere;
    const auto roots = elsewhere / "etc";
    testing::writeText(roots / "passwd", "root:x:0:0::/root:/bin/sh\n");
    ASSERT_EQ(::chmod(roots.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(elsewhere.path().c_str(), 0755), 0);
    std::filesystem::create_directories(folder());
    // Stays open until the check below; only the levels above are closed again after planting.
    ASSERT_EQ(::chmod(folder().c_str(), 0777), 0);
    // The home folder is root's own (0700): the other user may pass only to plant.
    ASSERT_EQ(::chmod(home().c_str(), 0711), 0);
    ASSERT_EQ(::chmod(folder().parent_path().c_str(), 0711), 0);
    testing::writeText(folder() / "settings.json", R"({"language":"ja"})");
    // Each step has its own result, so a failed setup shows where it stopped: 1 for the link, 2
    // for a lock file, 3 for the socket.
    const int planted = asAnotherUser([&] {
        std::error_code ec;
        std::filesystem::create_symlink(roots, folder() / "journal", ec);
        if (ec) return 1;
        for (const char* name : {"app.lock", "app.start.lock"}) {
            const int fd = ::open((folder() / name).c_str(), O_CREAT | O_WRONLY, 0644);
            if (fd < 0) return 2;
            ::close(fd);
        }
        return testing::leaveSocketAt(folder() / "agent.sock") ? 0 : 3;
    });
    ASSERT_EQ(planted, 0);
    ASSERT_EQ(::chmod(home().c_str(), 0700), 0);
    ASSERT_EQ(::chmod(folder().parent_path().c_str(), 0700), 0);

    testing::LogCapture log;
    EXPECT_TRUE(ConfigFolder::isUsable(folder()));
    EXPECT_EQ(modeOf(folder()), 0700u);
    const std::vector<std::string> names = {"agent.sock", "app.lock", "app.start.lock", "journal"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // symlink_status looks at the name itself. Following it would examine the target of
        // `journal` instead of the link.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(folder() / name)));
        // For journal.unreadable this is the owner of the link, uid 65534, and not of root's
        // folder behind it.
        EXPECT_EQ(ownerOf(folder() / (name + ".unreadable")), kOtherUser) << "kept, not deleted";
    }
    // Four entries are moved, but they share one line.
    EXPECT_EQ(log.linesStartingWith("설정 폴더에 있던 남의 항목을 옮겨 둠: " + folder().string()).size(), 1u)
        << log.text();
    EXPECT_TRUE(log.contains("journal → journal.unreadable")) << log.text();
    EXPECT_EQ(Settings::load().language, "ja") << "our own files stay";

    // The journal now goes into a folder of our own, and root's folder is left as it was.
    const auto written = Journal::append("{\"id\":1}\n", noon(), Journal::directory());
    ASSERT_TRUE(written.has_value()) << log.text();
    EXPECT_EQ(written->parent_path(), Journal::directory());
    EXPECT_EQ(ownerOf(Journal::directory()), ::geteuid());
    EXPECT_EQ(modeOf(Journal::directory()), 0700u);
    EXPECT_EQ(modeOf(roots), 0755u);
    EXPECT_EQ(entriesIn(roots), 1u);

    // Said and done once: what was moved aside is not moved again.
    EXPECT_TRUE(ConfigFolder::isUsable(folder()));
    EXPECT_EQ(log.linesStartingWith("설정 폴더에 있던 남의 항목을 옮겨 둠: ").size(), 1u) << log.text();
    // The renamed entries still belong to uid 65534, so picking by owner alone would take them
    // again and leave this name empty.
    EXPECT_TRUE(std::filesystem::is_symlink(folder() / "journal.unreadable"));
}

}  // namespace
}  // namespace qor
