/*
 * Checks how the agent's settings and its list of muted projects are loaded and saved when their
 * files are odd, unreadable or owned by someone else. storedFiles() describes both files by their
 * content, a load check, a save and a check of the result, so the three ownership tests run the
 * same steps over each. Those tests give files away with chown, which in practice needs root.
 * Where root's own rights would hide the effect, asAnotherUser() runs the steps in a forked child
 * that has dropped them. The remaining tests cover non-files, number formatting and leftover
 * temporaries.
 */
#include "agent/agent_project_mute.h"
#include "agent/agent_settings.h"

#include "support/comma_locale.h"
#include "support/log_capture.h"
#include "support/non_file.h"
#include "support/scoped_env.h"
#include "platform/log/log_sink.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace qor {
namespace {

using AgentStoredFilesTest = testing::PlatformTest;

// Before, a FIFO here hung the start for good and a link to /dev/zero grew without limit.
TEST_F(AgentStoredFilesTest, SomethingOtherThanAFileGivesDefaultsAtOnceWithALogLine) {
    const std::filesystem::path folder = home() / ".config/velmora-qor";
    for (const testing::NonFile kind : testing::kNonFiles) {
        SCOPED_TRACE(testing::nonFileName(kind));
        testing::LogCapture log;
        const std::filesystem::path agentFile = folder / "agent.json";
        testing::makeNonFile(agentFile, kind);
        EXPECT_EQ(AgentSettings::load(agentFile), AgentSettings());
        // Only the path and the dash after it are matched, so the reason that follows may differ
        // between the kinds.
        EXPECT_TRUE(log.contains(agentFile.string() + " — ")) << log.text();

        const std::filesystem::path muteFile = folder / AgentProjectMute::kFileName;
        testing::makeNonFile(muteFile, kind);
        const AgentProjectMute mute(muteFile);
        EXPECT_FALSE(mute.isMuted("proj"));
        EXPECT_TRUE(log.contains(muteFile.string() + " — ")) << log.text();
    }
}

TEST_F(AgentStoredFilesTest, FractionsSurviveASaveUnderACommaLocale) {
    const testing::CommaLocale comma;
    QOR_REQUIRE_COMMA_LOCALE(comma);
    const std::filesystem::path agentFile = home() / ".config/velmora-qor/agent.json";
    AgentSettings settings;
    // 7.5 and 2.25 are exact in binary, so the comparison after loading needs no tolerance. A
    // writer that followed the locale would put "7,5" in the file, which is not a JSON number.
    settings.permissionTimeout = 7.5;
    settings.answerCardAutoClose = 2.25;
    ASSERT_TRUE(settings.save(agentFile));
    ASSERT_TRUE(settings.save(agentFile)) << "the second save merges over the first file";
    const std::string text = testing::readText(agentFile);
    // The text is checked as well as the loaded value, so the written form is proved on its own
    // and not only by a loader running under the same locale.
    EXPECT_NE(text.find("7.5"), std::string::npos) << text;
    EXPECT_EQ(AgentSettings::load(agentFile), settings);
}

// Serves as both user and group id of the other user, and must differ from the user who runs the
// tests.
constexpr uid_t kOtherUser = 65534;

// Filled in the forked child, whose memory is a copy. The parent never sees these lines, so
// platformLogged() has to be called inside the body given to asAnotherUser().
std::vector<std::string>& platformLines() {
    static std::vector<std::string> lines;
    return lines;
}

// Stores a copy of the line, because a view need not stay valid after the call.
void keepPlatformLine(std::string_view line) { platformLines().emplace_back(line); }

bool platformLogged(const std::string& fragment) {
    for (const std::string& line : platformLines()) {
        if (line.find(fragment) != std::string::npos) return true;
    }
    return false;
}

/// Runs `body` in a forked child that has dropped to another user (who then passes no
/// permission check that root would); its exit status, 99 when dropping failed.
int asAnotherUser(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        // The group is changed first, while the process still has the right to do it. Setting the
        // real, effective and saved ids together leaves no root id to switch back to.
        if (::setresgid(kOtherUser, kOtherUser, kOtherUser) != 0 || ::setresuid(kOtherUser, kOtherUser, kOtherUser) != 0) {
            ::_exit(99);
        }
        (void)platform::setLogSink(&keepPlatformLine);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // An exit status holds only 8 bits, so a body must return 0 to 255 and keep clear of 99. The
    // result is -1 when the child was ended by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// Each agent file, how the bridge reads it and how it next writes it.
struct StoredFile {
    const char* name;
    std::string original;  // what the user's file holds
    // True when nothing of `original` took effect after a load.
    std::function<bool(const std::filesystem::path&)> loadsDefaults;
    std::function<void(const std::filesystem::path&)> save;
    std::function<bool(const nlohmann::json&)> saved;  // the new file holds the save
};

std::vector<StoredFile> storedFiles() {
    // Each original must differ from the defaults, or loadsDefaults could not tell a refused file
    // from one that was read. The saved checks look for traces of a merge: `theirKey` would
    // survive in the settings, and toggling "docs" would give api, web and docs where only docs is
    // expected. A missing `announce` counts as true there, so the save must have written false.
    return {
        {"agent.json", R"({"enabled":true,"permissionTimeout":99,"theirKey":"x"})",
         [](const std::filesystem::path& p) { return AgentSettings::load(p) == AgentSettings(); },
         [](const std::filesystem::path& p) {
             AgentSettings settings;
             settings.announce = false;
             (void)settings.save(p);
         },
         [](const nlohmann::json& file) { return file.value("announce", true) == false && !file.contains("theirKey"); }},
        {"muted-projects.json", R"({"names":["api","web"]})",
         [](const std::filesystem::path& p) {
             const AgentProjectMute mute(p);
             return !mute.isMuted("api") && !mute.isMuted("web");
         },
         [](const std::filesystem::path& p) { (void)AgentProjectMute(p).toggle("docs"); },
         [](const nlohmann::json& file) { return file == nlohmann::json{{"names", {"docs"}}}; }},
    };
}

TEST_F(AgentStoredFilesTest, ALinkToAnotherUsersFileIsNeitherLoadedNorMerged) {
    const std::filesystem::path folder = home() / ".config/velmora-qor";
    const testing::TempDir elsewhere;
    for (const StoredFile& f : storedFiles()) {
        SCOPED_TRACE(f.name);
        testing::LogCapture log;
        const auto theirs = elsewhere / (std::string("theirs-") + f.name);
        testing::writeText(theirs, f.original);
        // chown follows the link-free path of the target only; the link made below still belongs
        // to the test's user, so its owner alone does not reveal whose file it leads to.
        ASSERT_EQ(::chown(theirs.c_str(), kOtherUser, kOtherUser), 0);
        const auto url = folder / f.name;
        std::filesystem::create_directories(folder);
        std::filesystem::create_symlink(theirs, url);
        EXPECT_TRUE(f.loadsDefaults(url));
        EXPECT_TRUE(log.contains(url.string() + " — a link to a file of another user (uid 65534)")) << log.text();
        // The save must put a new file in place of the link. Writing through the link would change
        // the other user's file, which the last check of the loop rules out.
        f.save(url);
        EXPECT_TRUE(f.saved(nlohmann::json::parse(testing::readText(url)))) << testing::readText(url);
        EXPECT_EQ(testing::readText(theirs), f.original) << "their file is not touched";
    }
}

TEST_F(AgentStoredFilesTest, AFileTheUserMayNotReadIsLoggedAndKeptAsideBeforeTheNextSave) {
    const std::filesystem::path folder = home() / ".config/velmora-qor";
    std::filesystem::create_directories(folder);
    // The child, another user, must reach its folder through a home of its own.
    for (auto dir = folder.parent_path(); dir != home().parent_path(); dir = dir.parent_path()) {
        // The loop runs from the .config folder up to the home folder itself and stops before the
        // home's parent.
        ASSERT_EQ(::chown(dir.c_str(), kOtherUser, kOtherUser), 0);  // the child's own: none others may write to
    }
    ASSERT_EQ(::chown(folder.c_str(), kOtherUser, kOtherUser), 0);
    for (const StoredFile& f : storedFiles()) {
        SCOPED_TRACE(f.name);
        const auto url = folder / f.name;
        testing::writeText(url, f.original);
        ASSERT_EQ(::chown(url.c_str(), kOtherUser, kOtherUser), 0);
        // Mode 0000 stops even the owner from reading, but not root. That is why the load and the
        // save run in the child.
        ASSERT_EQ(::chmod(url.c_str(), 0000), 0);
        const int status = asAnotherUser([&] {
            // Makes sure the file really is closed to the child; otherwise the steps below would
            // test an ordinary load.
            if (::access(url.c_str(), R_OK) == 0) return 98;
            if (!f.loadsDefaults(url)) return 2;
            if (!platformLogged(url.string() + " — Permission denied")) return 3;
            f.save(url);
            return 0;
        });
        ASSERT_NE(status, 99) << "could not drop privileges";
        ASSERT_NE(status, 98) << "the child could still read the file";
        ASSERT_EQ(status, 0) << "2: not defaults, 3: no log line";
        // The child could not read the file, yet its content survives: a rename needs rights on
        // the folder only, not on the file. The suffix follows the full name, as in
        // agent.json.unreadable.
        EXPECT_EQ(testing::readText(url.string() + ".unreadable"), f.original) << "nothing of the user's file is lost";
        EXPECT_TRUE(f.saved(nlohmann::json::parse(testing::readText(url)))) << testing::readText(url);
    }
}

TEST_F(AgentStoredFilesTest, FilesAnotherUserLeftInAFolderTheyCouldReachAreNeverTaken) {
    struct Case {
        const char* name;
        bool folderIsAlink;  // else our own folder, open to all
    };
    const Case cases[] = {{"our folder, open to all", false}, {"a link to another user's folder", true}};
    for (const Case& c : cases) {
        for (const StoredFile& f : storedFiles()) {
            SCOPED_TRACE(std::string(c.name) + ", " + f.name);
            // Made first: the process log checks the configuration folder when it is made.
            testing::LogCapture log;
            // Fresh folders for each of the four combinations, so a repaired mode or a file set
            // aside in one round cannot affect the next.
            const testing::TempDir home, elsewhere;
            const testing::ScopedEnv homeEnv("HOME", home.path().string());
            const std::filesystem::path folder = home / ".config/velmora-qor";
            const std::filesystem::path theirFolder = elsewhere / "their-folder";
            std::filesystem::create_directories(theirFolder);
            std::filesystem::create_directories(folder.parent_path());
            if (c.folderIsAlink) {
                std::filesystem::create_symlink(theirFolder, folder);
                ASSERT_EQ(::chown(theirFolder.c_str(), kOtherUser, kOtherUser), 0);
            } else {
                std::filesystem::create_directories(folder);
                // chmod sets the mode exactly, while a mode given at creation would be cut down by
                // the umask.
                ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
            }
            const auto url = folder / f.name;
            testing::writeText(url, f.original);
            ASSERT_EQ(::chown(url.c_str(), kOtherUser, kOtherUser), 0);
            EXPECT_TRUE(f.loadsDefaults(url)) << "their settings never switch anything on";
            f.save(url);
            if (c.folderIsAlink) {
                // Counted after both the load and the save, so the two together must log this
                // once, not once each.
                EXPECT_EQ(log.count("설정 폴더가 내 것이 아니어서 쓰지 않음 — 이번 실행의 설정은 메모리에만 둠: " + folder.string()), 1)
                    << log.text();
                EXPECT_EQ(testing::readText(url), f.original) << "nothing is written into their folder";
                // The one entry is the file placed there above; a temporary or a copy set aside
                // would raise the count.
                EXPECT_EQ(std::distance(std::filesystem::directory_iterator(theirFolder), {}), 1);
            } else {
                struct stat info {};
                ::stat(folder.c_str(), &info);
                // The folder was 0777 before the load and the save, so one of them has closed it
                // to others.
                EXPECT_EQ(info.st_mode & 0777, 0700u);
                EXPECT_EQ(log.count("설정 폴더를 남이 쓸 수 있어 나만 쓰게 바꿈(0700): " + folder.string()), 1) << log.text();
                EXPECT_TRUE(f.saved(nlohmann::json::parse(testing::readText(url)))) << testing::readText(url);
                EXPECT_EQ(testing::readText(url.string() + ".unreadable"), f.original) << "theirs is kept aside, not read";
            }
        }
    }
}

TEST_F(AgentStoredFilesTest, TheMuteListSweepsTemporariesOfKilledTogglesWhenItIsRead) {
    const std::filesystem::path folder = home() / ".config/velmora-qor";
    const auto url = folder / AgentProjectMute::kFileName;
    testing::writeText(url, R"({"names":["api"]})");
    // The child exits at once and is waited for, which gives a process id that no longer belongs
    // to a running process.
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    // The name carries the writer's process id after ".tmp-", and that is what tells a leftover
    // from a file still being written.
    const auto stale = folder / ("." + std::string(AgentProjectMute::kFileName) + ".tmp-" + std::to_string(gone) + "-7");
    // Process 1 is running for as long as the system or container is, so this temporary has a live
    // writer.
    const auto live = folder / ("." + std::string(AgentProjectMute::kFileName) + ".tmp-1-7");
    testing::writeText(stale, R"({"names":["api","web"]})");
    testing::writeText(live, R"({"names":["api","web"]})");
    // Building the list reads the file, and the sweep has to happen as part of that: no toggle or
    // save follows.
    const AgentProjectMute mute(url);
    EXPECT_TRUE(mute.isMuted("api"));
    EXPECT_FALSE(std::filesystem::exists(stale)) << "a whole copy a killed toggle left";
    EXPECT_TRUE(std::filesystem::exists(live)) << "a running writer's temporary stays";
}

}  // namespace
}  // namespace qor
