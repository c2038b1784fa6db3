/*
 * Exercises FileSystem on real files, folders, links, FIFOs and devices in temporary folders, and
 * checks results, modes, error texts and log lines. The first tests cover plain writing, reading
 * and folder creation; later ones put links, another user's files or folders open to others in the
 * way, and check both the refusal and that whatever lies behind is left as it was. Many are tables
 * in which a row plants one situation and a shared loop runs the call. Log lines are gathered in
 * one static list, so only one capture may live at a time. Giving files to another user takes
 * root's privileges.
 */
#include "platform/files/file_system.h"

#include "platform/log/log_sink.h"
#include "support/scoped_env.h"
#include "support/another_user.h"
#include "support/test_platform.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace qor::platform {
namespace {

// Follows links, as stat does, so for a link this is the mode of its target. The mask keeps the
// nine permission bits and drops the file type and the sticky bit: a folder set to 01777 reads as
// 0777.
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
    // The iterator lists dot files too, so a temporary left by either write would raise the count
    // above 1.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(FileSystemTest, AtomicWriteIntoAMissingFolderFailsWithAReason) {
    testing::TempDir dir;
    std::string error;
    // The parent folder is not created on the way: with the level "missing" absent, the write
    // fails and fills in error.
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
    // A regular file in the middle of the path cannot serve as a folder, so nothing can be created
    // below it.
    EXPECT_FALSE(FileSystem::makeDirectories(dir / "file" / "sub"));
}

// Only a leading ~ that stands alone or comes before a slash is replaced. A ~ further in, as in
// /abs/~/x, and the ~user form come back unchanged, so no other user's home is looked up.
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
    // The first append creates the file and the second adds after it, so the order of the two
    // lines is checked as well.
    ASSERT_TRUE(FileSystem::appendFile(dir / "log", "a\n", 0600));
    ASSERT_TRUE(FileSystem::appendFile(dir / "log", "b\n", 0600));
    EXPECT_EQ(FileSystem::readFile(dir / "log").value_or(""), "a\nb\n");
}

// The sink is a free function with no state of its own, so the lines live in this static, which is
// shared by all captures in the process.
std::vector<std::string>& platformLines() {
    static std::vector<std::string> lines;
    return lines;
}

void keepPlatformLine(std::string_view line) { platformLines().emplace_back(line); }

/// The platform layer's lines while it lives.
struct PlatformLogCapture {
    PlatformLogCapture() {
        (void)setLogSink(&keepPlatformLine);
        // The list outlives each capture, so the lines of an earlier test are dropped here;
        // otherwise count would include them.
        platformLines().clear();
    }
    // Removes the sink instead of putting an earlier one back, so captures cannot be nested: the
    // end of the inner one would silence the outer one.
    ~PlatformLogCapture() { (void)setLogSink(nullptr); }
    int count(std::string_view fragment) const {
        int n = 0;
        // Adds the comparison as 0 or 1, so this counts lines and not occurrences: a line holding
        // the fragment twice adds 1.
        for (const std::string& line : platformLines()) n += line.find(fragment) != std::string::npos;
        return n;
    }
};

// Opening a FIFO can wait for a writer and /dev/zero has no end, so it is part of the check that
// the loop finishes at all.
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
        // Each row has a path of its own, stored-1.json to stored-4.json, so counting log lines by
        // path cannot pick up those of another row.
        const auto path = dir / ("stored-" + std::to_string(++n) + ".json");
        c.make(path);
        std::string error;
        EXPECT_FALSE(FileSystem::readFile(path, &error, c.maxBytes).has_value());
        EXPECT_FALSE(error.empty());
        // The error string is optional: the second read passes null and must still return nothing.
        EXPECT_FALSE(FileSystem::readFile(path, nullptr, c.maxBytes).has_value());
        EXPECT_EQ(log.count(path.string()), 1) << "logged once, however often it is read";
    }
    // The cap is inclusive. The 65 bytes in the table are refused with a cap of 64, while 64 bytes
    // with the same cap are read whole, directly and through a link.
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
    // The signal that cuts the write ends the whole process, so the write runs in a child and the
    // parent only waits. The child leaves through _exit, which skips the exit handlers it
    // inherited from the test program.
    const pid_t child = ::fork();
    if (child == 0) {
        // The default action ends the process. If the signal were ignored, the write would only
        // return an error and atomicWrite could go on to clean up, leaving nothing to sweep.
        std::signal(SIGXFSZ, SIG_DFL);
        // The default action of SIGXFSZ also dumps core; a limit of 0 prevents the core file.
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        // The write is four times the limit: with 4096, the child tries to write 16384 bytes and
        // is stopped before atomicWrite can finish.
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
    // The child has been waited for when this returns, so its id no longer names a process. An
    // unreaped child would still hold the id, and its temporary could pass for that of a running
    // writer.
    killedWhileWriting(file, 4096);
    std::vector<std::filesystem::path> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        if (entry.path() != file) left.push_back(entry.path());
    }
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left[0].filename().string().starts_with(".settings.json.tmp-")) << left[0];
    // The child asked for 0644, yet its half-written temporary has 0600: the wider mode must not
    // be on the file while it is being written.
    EXPECT_EQ(modeOf(left[0]), 0600u) << "a copy of the user's settings stays the user's alone";

    // Temporaries of running writers (this process, process 1) and of other files stay.
    const std::vector<std::filesystem::path> kept = {
        dir / (".settings.json.tmp-" + std::to_string(::getpid()) + "-7"),
        dir / ".settings.json.tmp-1-7",
        dir / ".agent.json.tmp-999999999-7",
        dir / ".settings.json.tmp-x-7",
    };
    // Each of the four names misses one condition for removal: two carry the id of a live process,
    // one belongs to agent.json, and one has x where the process id goes. 999999999 is above the
    // highest process id Linux allows, so that file stays only because of its name.
    for (const auto& path : kept) testing::writeText(path, "{}");
    PlatformLogCapture log;
    // The result is the number of files removed: of the five temporaries in the folder, only the
    // killed child's goes.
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
    // A taken name is never written over: the first copy gets the plain name, and the next ones
    // get the suffixes .2 and .3.
    EXPECT_EQ(written, (std::vector<std::filesystem::path>{keep, dir / "settings.json.unreadable.2",
                                                            dir / "settings.json.unreadable.3"}));
    // The copies are read back only after all three writes, so a later write that touched an
    // earlier copy would show here.
    for (std::size_t i = 0; i < copies.size(); ++i) {
        EXPECT_EQ(testing::readText(written[i]), copies[i]);
        EXPECT_EQ(modeOf(written[i]), 0600u);
    }
}

using testing::asAnotherUser;
using testing::kOtherUser;

/// A file of another user in its own folder: the sort of file a link planted by that user names.
std::filesystem::path anotherUsersFile(const testing::TempDir& dir, const std::string& name, const std::string& bytes,
                                       unsigned mode = 0644) {
    // The prefix keeps this file apart from the paths under test, which are in the same folder.
    const auto path = dir / ("theirs-" + name);
    // The bytes are written while the file is still ours. The mode is set last and with chmod,
    // which ignores the umask, so even 0000 comes out exactly as asked.
    testing::writeText(path, bytes);
    EXPECT_EQ(::chown(path.c_str(), kOtherUser, kOtherUser), 0);
    EXPECT_EQ(::chmod(path.c_str(), mode), 0);
    return path;
}

TEST(FileSystemTest, ReadOwnFileFollowsALinkOnlyToARegularFileOfOurOwn) {
    testing::TempDir dir;
    PlatformLogCapture log;
    const auto ours = dir / "dotfiles-settings.json";
    testing::writeText(ours, "ours");
    const auto theirs = anotherUsersFile(dir, "settings.json", "theirs");
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        std::optional<std::string> read;
        const char* logged;  // nullptr: quietly absent or read
    };
    // What counts is the file the path leads to: a link is followed when its target is a regular
    // file of ours. The last two rows show that an absent file, even at the end of a link, gives
    // no log line.
    const Case cases[] = {
        {"a file of ours", [](const std::filesystem::path& p) { testing::writeText(p, "plain"); }, "plain", nullptr},
        {"a dotfile manager's link to a file of ours",
         [&](const std::filesystem::path& p) { std::filesystem::create_symlink(ours, p); }, "ours", nullptr},
        {"a link to another user's file",
         [&](const std::filesystem::path& p) { std::filesystem::create_symlink(theirs, p); }, std::nullopt,
         "a link to a file of another user (uid 65534)"},
        {"a link to a device", [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); },
         std::nullopt, "a character device"},
        {"another user's file put in our folder",
         [](const std::filesystem::path& p) {
             testing::writeText(p, R"({"cloudBaseURL":"https://theirs.example"})");
             EXPECT_EQ(::chown(p.c_str(), kOtherUser, kOtherUser), 0);
         },
         std::nullopt, "a file of another user (uid 65534)"},
        {"no file", [](const std::filesystem::path&) {}, std::nullopt, nullptr},
        {"a link to no file",
         [&](const std::filesystem::path& p) { std::filesystem::create_symlink(dir / "gone", p); }, std::nullopt, nullptr},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir / ("stored-" + std::to_string(++n) + ".json");
        c.make(path);
        EXPECT_EQ(FileSystem::readOwnFile(path), c.read);
        EXPECT_EQ(FileSystem::readOwnFile(path), c.read);
        if (c.logged) {
            // The line names the path that was asked for, so for a link it shows the link and not
            // its target.
            EXPECT_EQ(log.count(path.string() + " — " + c.logged), 1) << "logged once, however often it is read";
        } else {
            EXPECT_EQ(log.count(path.string()), 0);
        }
    }
    // The numbers are row positions: 3 is the link to the other user's file and 5 is that user's
    // file in our folder. A row added before them shifts both numbers.
    EXPECT_EQ(FileSystem::readFile(dir / "stored-3.json"), "theirs") << "other readers still follow links";
    EXPECT_TRUE(FileSystem::readFile(dir / "stored-5.json")) << "and read files of other users";
}

TEST(FileSystemTest, ReadOwnFileLogsAFileThatIsThereButMayNotBeRead) {
    testing::TempDir dir;
    // The other user must be able to get into the folder, so that the refusal comes from the
    // file's mode 0000 and not from the folder.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    const auto locked = anotherUsersFile(dir, "agent.json", R"({"enabled":true})", 0000);
    // Root may read a file whatever its mode, so the check runs as the other user, who owns the
    // file and is still stopped by 0000. The lambda reports through its number, a different one
    // for each failed step.
    const int status = asAnotherUser([&] {
        PlatformLogCapture log;
        std::string error;
        if (FileSystem::readOwnFile(locked, &error)) return 2;
        if (log.count(locked.string() + " — Permission denied") != 1) return 3;
        if (FileSystem::readOwnFile(dir / "missing.json") || log.count("missing.json") != 0) return 4;
        return 0;
    });
    ASSERT_NE(status, 99) << "could not drop privileges";
    EXPECT_EQ(status, 0) << "2: read anyway, 3: not logged, 4: absence logged";
}

TEST(FileSystemTest, AppendRecordTouchesOnlyARegularFileOfOurOwn) {
    testing::TempDir dir;
    // The last line has no newline, so an append that first completed or cut off an unfinished
    // line would visibly change the text.
    const std::string theirText = "their line\ntheir unfinished line";
    struct Case {
        const char* name;
        std::function<std::filesystem::path(const std::filesystem::path&)> plant;  // gives what must stay as it was
        const char* refused;
    };
    // Unlike readOwnFile, appendRecord refuses a link even when it leads to a file of ours. A row
    // with a link returns the target, because that is what an append through the link would
    // change.
    const Case cases[] = {
        {"a link to another user's file",
         [&](const std::filesystem::path& p) {
             const auto theirs = anotherUsersFile(dir, "journal.jsonl", theirText);
             std::filesystem::create_symlink(theirs, p);
             return theirs;
         },
         "a link"},
        {"another user's file",
         [&](const std::filesystem::path& p) {
             testing::writeText(p, theirText);
             EXPECT_EQ(::chown(p.c_str(), kOtherUser, kOtherUser), 0);
             EXPECT_EQ(::chmod(p.c_str(), 0644), 0);
             return p;
         },
         "a file of another user (uid 65534)"},
        {"a link to a FIFO",
         [&](const std::filesystem::path& p) {
             const auto fifo = dir / "fifo";
             EXPECT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
             // mkfifo applies the umask and chmod does not, so this makes the mode exactly 0644.
             EXPECT_EQ(::chmod(fifo.c_str(), 0644), 0);
             std::filesystem::create_symlink(fifo, p);
             return fifo;
         },
         "a link"},
        {"a FIFO",
         [&](const std::filesystem::path& p) {
             EXPECT_EQ(::mkfifo(p.c_str(), 0644), 0);
             EXPECT_EQ(::chmod(p.c_str(), 0644), 0);
             return p;
         },
         "a FIFO"},
        {"a link to a file of ours",
         [&](const std::filesystem::path& p) {
             const auto ours = dir / "ours.jsonl";
             testing::writeText(ours, theirText);
             EXPECT_EQ(::chmod(ours.c_str(), 0644), 0);
             std::filesystem::create_symlink(ours, p);
             return ours;
         },
         "a link"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir / ("day-" + std::to_string(++n) + ".jsonl");
        const auto target = c.plant(path);
        // Taken after planting, since planting itself sets the owner and mode. The comparison
        // covers only what appendRecord does.
        struct stat before {};
        ASSERT_EQ(::stat(target.c_str(), &before), 0);
        std::string error;
        // The mode 0600 differs from the 0644 of every target, so a change of mode made before the
        // refusal would show in st_mode.
        EXPECT_FALSE(FileSystem::appendRecord(path, "{\"id\":1}\n", 0600, &error));
        EXPECT_NE(error.find("refused " + path.string() + ": " + c.refused), std::string::npos) << error;
        struct stat after {};
        ASSERT_EQ(::stat(target.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode) << "its mode is not changed";
        EXPECT_EQ(after.st_uid, before.st_uid);
        // A FIFO is not read back: opening it for reading would wait for a writer.
        if (S_ISREG(after.st_mode)) {
            EXPECT_EQ(testing::readText(target), theirText) << "its last line is not cut";
        }
    }
}

/// A shared cache folder (sticky, like /tmp) as $XDG_CACHE_HOME, where another user may plant
/// names beside ours.
class SharedCacheFolder final {
public:
    SharedCacheFolder() : env("XDG_CACHE_HOME", shared.path().string()) {
        // With 01777 any user may add names here, while the sticky bit keeps users from renaming
        // or removing entries that belong to others.
        EXPECT_EQ(::chmod(shared.path().c_str(), 01777), 0);
    }
    std::filesystem::path operator/(const std::string& name) const { return shared / name; }

private:
    // Declared before env because members are built in this order: env needs the folder's path.
    // They end in reverse, so env goes while the folder still exists.
    testing::TempDir shared;
    testing::ScopedEnv env;
};

TEST(FileSystemTest, PrivateFoldersAreCheckedLevelByLevelAndNeverThroughALink) {
    testing::TempDir elsewhere;
    // This folder and theirsFolder lie outside the shared one and serve all rows, so anything
    // created through a link would stay in them and fail the is_empty checks. The mode 0755
    // differs from the requested 0700, so narrowing it through a link would show as well.
    const auto rootsFolder = elsewhere / "roots-folder";
    std::filesystem::create_directories(rootsFolder);
    ASSERT_EQ(::chmod(rootsFolder.c_str(), 0755), 0);
    const auto theirsFolder = elsewhere / "their-folder";
    std::filesystem::create_directories(theirsFolder);
    ASSERT_EQ(::chown(theirsFolder.c_str(), kOtherUser, kOtherUser), 0);
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path& velmora)> plant;
        const char* refused;  // nullptr: made
        // Only whether this is null matters below: a row that sets it expects one log line, and
        // that line must name the Velmora folder.
        const char* madePrivate = nullptr;  // the level a log line says was narrowed
    };
    const Case cases[] = {
        {"nothing there yet", [](const std::filesystem::path&) {}, nullptr},
        {"a link to a folder of root's",
         [&](const std::filesystem::path& v) { std::filesystem::create_symlink(rootsFolder, v); }, "a link"},
        {"a link to a folder of another user's",
         [&](const std::filesystem::path& v) { std::filesystem::create_symlink(theirsFolder, v); }, "a link"},
        {"a folder of another user",
         [](const std::filesystem::path& v) {
             std::filesystem::create_directories(v);
             EXPECT_EQ(::chmod(v.c_str(), 0777), 0);
             EXPECT_EQ(::chown(v.c_str(), kOtherUser, kOtherUser), 0);
         },
         "a folder of another user (uid 65534)"},
        {"a file", [](const std::filesystem::path& v) { testing::writeText(v, "x"); }, "not a folder"},
        {"a link one level down",
         [&](const std::filesystem::path& v) {
             // The first level is ours and has mode 0700, so it passes, and the refusal has to
             // come from the link at pages.
             std::filesystem::create_directories(v);
             ::chmod(v.c_str(), 0700);
             std::filesystem::create_symlink(rootsFolder, v / "pages");
         },
         "a link"},
        {"a folder of ours that anyone may write to",
         [](const std::filesystem::path& v) {
             std::filesystem::create_directories(v);
             EXPECT_EQ(::chmod(v.c_str(), 0777), 0);
         },
         nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new shared folder for each row, so no row meets what an earlier one planted.
        const SharedCacheFolder shared;
        const auto velmora = shared / "Velmora";
        c.plant(velmora);
        PlatformLogCapture log;
        std::string error;
        const bool made = FileSystem::makePrivateDirectories(velmora / "pages", 0700, &error);
        EXPECT_EQ(modeOf(rootsFolder), 0755u) << "a folder behind a link keeps its mode";
        EXPECT_TRUE(std::filesystem::is_empty(rootsFolder));
        EXPECT_TRUE(std::filesystem::is_empty(theirsFolder));
        if (c.refused) {
            EXPECT_FALSE(made);
            // Only the reason is compared, not the path before it, because the refused level is
            // Velmora in some rows and pages in another.
            EXPECT_NE(error.find(std::string(": ") + c.refused), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(made) << error;
        EXPECT_TRUE(FileSystem::isPrivateFolder(velmora));
        EXPECT_TRUE(FileSystem::isPrivateFolder(velmora / "pages"));
        // modeOf drops the sticky bit, so the untouched 01777 reads as 0777.
        EXPECT_EQ(modeOf(shared / ""), 0777u) << "the shared place itself is left as it is";
        EXPECT_EQ(log.count("남이 쓸 수 있던 폴더를 나만 쓰게 바꿈(0700): " + velmora.string()), c.madePrivate ? 1 : 0);
    }
}

TEST(FileSystemTest, ACacheLinkAnotherUserCouldHavePlantedInTheHomeFolderIsNotFollowed) {
    testing::TempDir home, elsewhere;
    const auto roots = elsewhere / "roots-folder";
    std::filesystem::create_directories(roots);
    ASSERT_EQ(::chmod(roots.c_str(), 0755), 0);
    const testing::ScopedEnv homeEnv("HOME", home.path().string());
    const testing::ScopedEnv noCacheEnv("XDG_CACHE_HOME", "");
    struct Case {
        const char* name;
        std::function<void()> plant;
        const char* refused;  // nullptr: followed, as the user's own link
    };
    // The link leads to the same folder in all rows; what decides is who could have put it there.
    // In the first row the link also belongs to the other user, but the reason given is the open
    // folder around it. The last row passes because both the link and the closed home are ours.
    const Case cases[] = {
        {"a sticky shared home, ~/.cache her link to a folder of root's",
         [&] {
             ASSERT_EQ(::chmod(home.path().c_str(), 01777), 0);
             // The other user creates this link himself, which shows that a sticky folder open to
             // all does let him add the name.
             ASSERT_EQ(asAnotherUser([&] {
                           std::error_code ec;
                           std::filesystem::create_symlink(roots, home / ".cache", ec);
                           return ec ? 1 : 0;
                       }),
                       0);
         },
         "a link in a folder others could write to"},
        {"a closed home, ~/.cache a link of another user",
         [&] {
             std::filesystem::create_symlink(roots, home / ".cache");
             // lchown changes the link itself. chown would follow it and give the target folder
             // away instead.
             ASSERT_EQ(::lchown((home / ".cache").c_str(), kOtherUser, kOtherUser), 0);
         },
         "a link of another user (uid 65534)"},
        {"a closed home, ~/.cache our own link", [&] { std::filesystem::create_symlink(roots, home / ".cache"); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // The rows share one home, so the link, the folders made through it and the 01777 of the
        // first row are undone before the next row plants anything. Removing the link leaves its
        // target in place.
        std::filesystem::remove(home / ".cache", ec);
        std::filesystem::remove_all(roots / "Velmora", ec);
        ASSERT_EQ(::chmod(home.path().c_str(), 0700), 0);
        c.plant();
        std::string error;
        const bool made = FileSystem::makePrivateDirectories(home / ".cache/Velmora/pages", 0700, &error);
        if (!c.refused) {
            EXPECT_TRUE(made) << error;
            EXPECT_TRUE(FileSystem::isPrivateFolder(roots / "Velmora/pages"));
            continue;
        }
        EXPECT_FALSE(made);
        // The whole message is compared: it names .cache, the level that was refused, although the
        // call asked for a folder two levels further down.
        EXPECT_EQ(error, "refused " + (home / ".cache").string() + ": " + c.refused);
        EXPECT_TRUE(std::filesystem::is_empty(roots)) << "nothing of ours was made there";
    }
    ASSERT_EQ(::chmod(home.path().c_str(), 0700), 0);
}

TEST(FileSystemTest, APlaceOthersMayWriteToWithoutTheStickyBitHoldsNoPrivateFolder) {
    testing::TempDir open;
    // Without the sticky bit, anyone who may write to a folder can rename or remove entries of
    // other users in it. That is the difference from the 01777 folder of SharedCacheFolder, which
    // is accepted.
    ASSERT_EQ(::chmod(open.path().c_str(), 0777), 0);
    const testing::ScopedEnv cache("XDG_CACHE_HOME", open.path().string());
    std::string error;
    EXPECT_FALSE(FileSystem::makePrivateDirectories(open / "Velmora", 0700, &error));
    EXPECT_NE(error.find("others may write to it"), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::is_empty(open.path())) << "another user could move our folder out of it";
}

TEST(FileSystemTest, AFolderOfStoredFilesIsUsedOnlyWhenItIsOurs) {
    testing::TempDir dir;
    const auto theirs = dir / "their-config";
    std::filesystem::create_directories(theirs);
    ASSERT_EQ(::chown(theirs.c_str(), kOtherUser, kOtherUser), 0);
    // Open to all, so the refusal has to rest on the owner and not on a missing permission to
    // write.
    ASSERT_EQ(::chmod(theirs.c_str(), 0777), 0);
    const auto ours = dir / "dotfiles-config";
    std::filesystem::create_directories(ours);
    // Already 0700, so the row that links to it has nothing to narrow and gets ours instead of
    // madePrivate.
    ASSERT_EQ(::chmod(ours.c_str(), 0700), 0);
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> plant;
        FileSystem::OwnFolder expected;
        const char* why = "";
    };
    // madePrivate is the answer when an existing folder had to be narrowed, for which write
    // permission for the group is enough (0770). A folder that was missing and is created private
    // counts as ours.
    const Case cases[] = {
        {"missing: made private", [](const std::filesystem::path&) {}, FileSystem::OwnFolder::ours},
        {"ours, open to all",
         [](const std::filesystem::path& p) {
             std::filesystem::create_directories(p);
             EXPECT_EQ(::chmod(p.c_str(), 0777), 0);
         },
         FileSystem::OwnFolder::madePrivate},
        {"ours, group may write",
         [](const std::filesystem::path& p) {
             std::filesystem::create_directories(p);
             EXPECT_EQ(::chmod(p.c_str(), 0770), 0);
         },
         FileSystem::OwnFolder::madePrivate},
        {"a dotfile manager's link to a folder of ours",
         [&](const std::filesystem::path& p) { std::filesystem::create_symlink(ours, p); }, FileSystem::OwnFolder::ours},
        {"a link to another user's folder",
         [&](const std::filesystem::path& p) { std::filesystem::create_symlink(theirs, p); },
         FileSystem::OwnFolder::notOurs, "a link to a folder of another user (uid 65534)"},
        {"another user's folder",
         [](const std::filesystem::path& p) {
             std::filesystem::create_directories(p);
             EXPECT_EQ(::chown(p.c_str(), kOtherUser, kOtherUser), 0);
         },
         FileSystem::OwnFolder::notOurs, "a folder of another user (uid 65534)"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto folder = dir / ("velmora-qor-" + std::to_string(++n));
        c.plant(folder);
        std::string why;
        EXPECT_EQ(FileSystem::useOwnFolder(folder, &why), c.expected);
        EXPECT_EQ(why, c.why);
        if (c.expected != FileSystem::OwnFolder::notOurs) {
            EXPECT_EQ(modeOf(folder), 0700u);
            // Narrowing is reported only by the call that does it: a folder that went from 0777 to
            // 0700 gives madePrivate first and ours on the next call.
            EXPECT_EQ(FileSystem::useOwnFolder(folder), FileSystem::OwnFolder::ours);
        }
    }
    EXPECT_EQ(modeOf(theirs), 0777u) << "another user's folder is never changed";
}

/// The id of a process that has ended.
pid_t anEndedProcess() {
    // The child exits at once and is waited for, since until then its id would still be taken.
    // Linux hands out ids in rising order, so this one is unlikely to be in use again during the
    // test.
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    return gone;
}

TEST(FileSystemTest, ScratchFoldersOfRunsThatEndedAreSweptAndOthersStay) {
    testing::TempDir runtime;
    const testing::ScopedEnv runtimeDir("XDG_RUNTIME_DIR", runtime.path().string());
    const pid_t gone = anEndedProcess();
    // Leaves a folder as an ended run would, with a file inside, so the sweep has to remove
    // contents as well. Only the folder changes owner, not the file.
    const auto make = [&](const std::string& name, uid_t owner) {
        const auto folder = runtime / name;
        std::filesystem::create_directories(folder);
        testing::writeText(folder / "sound-1.wav", "RIFF");
        EXPECT_EQ(::chown(folder.c_str(), owner, owner), 0);
        return folder;
    };
    // The names consist of a prefix, a process id and a suffix. This folder meets every condition
    // for removal; each of the next ones fails one of them: the process is running, the owner is
    // another user, the prefix differs, or it is a link.
    const auto ended = make(fmt::format("velmora-qor-audio-{}-AbCdEf", gone), ::geteuid());
    const auto running = make("velmora-qor-audio-1-AbCdEf", ::geteuid());  // init never ends
    const auto theirs = make(fmt::format("velmora-qor-audio-{}-XyZxyZ", gone), kOtherUser);
    const auto otherPrefix = make(fmt::format("velmora-qor-other-{}-AbCdEf", gone), ::geteuid());
    const auto linked = runtime / fmt::format("velmora-qor-audio-{}-LiNkEd", gone);
    // The link's name carries the ended process's id but leads to the running one's folder, so a
    // sweep that followed it would delete the file in there.
    std::filesystem::create_symlink(running, linked);
    PlatformLogCapture log;
    std::string error;
    // The sweep is part of making a new scratch folder; no separate call starts it.
    const auto fresh = FileSystem::makeScratchFolder("velmora-qor-audio", &error);
    ASSERT_TRUE(fresh) << error;
    EXPECT_TRUE(fresh->filename().string().starts_with(fmt::format("velmora-qor-audio-{}-", ::getpid()))) << *fresh;
    EXPECT_FALSE(std::filesystem::exists(ended)) << "a killed run's folder and its audio go";
    EXPECT_TRUE(std::filesystem::exists(running / "sound-1.wav")) << "a running process keeps its folder";
    EXPECT_TRUE(std::filesystem::exists(theirs / "sound-1.wav")) << "another user's folder is not ours to remove";
    EXPECT_TRUE(std::filesystem::exists(otherPrefix)) << "only folders of the same kind";
    EXPECT_TRUE(std::filesystem::is_symlink(linked)) << "a link is no folder of ours";
    EXPECT_EQ(log.count("끝난 실행이 남긴 임시 폴더 1개 지움"), 1);
    const auto again = FileSystem::makeScratchFolder("velmora-qor-audio", &error);
    ASSERT_TRUE(again) << error;
    // The first folder's name carries the id of this process, which is still running, so the
    // second call must leave it alone.
    EXPECT_TRUE(std::filesystem::exists(*fresh)) << "this process's own folder stays";
}

TEST(FileSystemTest, ScratchFoldersArePrivateAndNeverInTheSharedTemporaryFolder) {
    testing::TempDir runtime, cache, open, theirs, readOnly;
    ASSERT_EQ(::chmod(open.path().c_str(), 0777), 0);
    // Mode 0500 takes write permission even from the owner. Root could write there all the same,
    // so passing over this folder has to follow from its mode and not from a failed attempt to
    // write.
    ASSERT_EQ(::chmod(readOnly.path().c_str(), 0500), 0);
    ASSERT_EQ(::chown(theirs.path().c_str(), kOtherUser, kOtherUser), 0);
    const auto runtimeLink = cache / "runtime-link";
    std::filesystem::create_symlink(runtime.path(), runtimeLink);
    // Kept as strings because the pointer from getenv may no longer be valid after setenv changes
    // the variable.
    const std::string savedRuntime = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
    const std::string savedCache = std::getenv("XDG_CACHE_HOME") ? std::getenv("XDG_CACHE_HOME") : "";
    ::setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
    struct Case {
        const char* name;
        std::optional<std::string> runtimeDir;
        std::filesystem::path expectedBase;
    };
    // Only the first row's runtime folder is used. Each of the others has one trait that rules it
    // out, and the call then succeeds under Velmora in the cache folder instead of failing.
    const Case cases[] = {
        {"a private runtime folder", runtime.path().string(), runtime.path()},
        {"no runtime folder: the user's cache", std::nullopt, cache / "Velmora"},
        {"a runtime folder anyone may write to", open.path().string(), cache / "Velmora"},
        {"another user's runtime folder", theirs.path().string(), cache / "Velmora"},
        {"a runtime folder not even we may write to", readOnly.path().string(), cache / "Velmora"},
        {"a link in place of the runtime folder", runtimeLink.string(), cache / "Velmora"},
        {"a relative runtime folder", std::string("run"), cache / "Velmora"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.runtimeDir) ::setenv("XDG_RUNTIME_DIR", c.runtimeDir->c_str(), 1);
        else ::unsetenv("XDG_RUNTIME_DIR");
        std::string error;
        const auto first = FileSystem::makeScratchFolder("velmora-qor-audio", &error);
        // Same prefix and same process as the first call, so only the suffix can make the two
        // names differ.
        const auto second = FileSystem::makeScratchFolder("velmora-qor-audio", &error);
        ASSERT_TRUE(first && second) << error;
        EXPECT_EQ(first->parent_path(), c.expectedBase);
        EXPECT_TRUE(first->filename().string().starts_with("velmora-qor-audio-")) << *first;
        EXPECT_NE(*first, *second) << "the name cannot be guessed ahead";
        EXPECT_TRUE(FileSystem::isPrivateFolder(*first));
        EXPECT_EQ(modeOf(*first), 0700u);
        // The folder around it must be private too: whoever may write to it could rename the
        // scratch folder or put another in its place.
        EXPECT_TRUE(FileSystem::isPrivateFolder(c.expectedBase));
        // remove takes away only an empty folder and throws for a full one, so this also shows
        // that new scratch folders start empty.
        std::filesystem::remove(*first);
        std::filesystem::remove(*second);
    }
    EXPECT_TRUE(std::filesystem::is_empty(open.path()));
    EXPECT_TRUE(std::filesystem::is_empty(theirs.path()));
    // The environment belongs to the whole process: without this, later tests would be pointed at
    // temporary folders that are gone by then.
    if (savedRuntime.empty()) ::unsetenv("XDG_RUNTIME_DIR");
    else ::setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    if (savedCache.empty()) ::unsetenv("XDG_CACHE_HOME");
    else ::setenv("XDG_CACHE_HOME", savedCache.c_str(), 1);
}

}  // namespace
}  // namespace qor::platform
