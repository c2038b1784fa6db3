// The files a start of the application opens by their known names: the configuration folder
// and the log, on the application's own start-up path.
#include "app_process.h"

#include "agent/agent_socket_client.h"
#include "support/another_user.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iterator>
#include <map>
#include <optional>
#include <string>

namespace qor {
namespace {

using testing::AppProcess;
using testing::waitFor;

using testing::kOtherUser;

// Gives the permission bits together with setuid, setgid and sticky, without the file type. stat()
// follows links, so for a link this is the mode of its target. The struct starts zeroed so that a
// failed call does not hand back leftover memory.
unsigned modeOf(const std::filesystem::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// Each test lays out the folders first and starts the application afterwards, because the checks
// concern what start-up finds already there. Giving files to another user with chown needs root,
// so those tests depend on running as root.
class AppStartFilesTest : public ::testing::Test {
protected:
    std::filesystem::path folder() const { return home.path() / ".config/velmora-qor"; }
    // Any reply will do: it shows that the application opened its instance socket inside the
    // configuration folder.
    bool instanceAnswers() const {
        return AgentSocketClient::request(nlohmann::json{{"op", "probe"}}, (folder() / "app.sock").string(), 5.0)
            .has_value();
    }
    /// Waits until the running application has got past its start-up wiring (the agent bridge
    /// included).
    static bool startedUp(AppProcess& app) {
        // The wait also ends when the process does, so isRunning() is asked again: a start that
        // logged the line and then quit does not pass.
        return waitFor([&] { return !app.isRunning() || app.logText().find("업데이터 시작") != std::string::npos; }, &app) &&
               app.isRunning();
    }

    testing::TempDir home;
};

TEST_F(AppStartFilesTest, AConfigurationFolderOthersMayWriteToIsMadePrivateWithOneLine) {
    std::filesystem::create_directories(folder());
    // Set explicitly, because the mode create_directories gives is cut down by the umask.
    ASSERT_EQ(::chmod(folder().c_str(), 0777), 0);
    AppProcess app(home.path(), "app");
    ASSERT_TRUE(startedUp(app)) << app.logText();
    EXPECT_EQ(modeOf(folder()), 0700u);
    EXPECT_TRUE(instanceAnswers()) << "the folder is used: the single-instance guard is on";
    const std::string log = app.logText();
    const std::string line = "설정 폴더를 남이 쓸 수 있어 나만 쓰게 바꿈(0700): " + folder().string();
    EXPECT_NE(log.find(line), std::string::npos) << log;
    // The first and the last occurrence are at the same place, so the line is there exactly once;
    // the check before it rules out that both are npos.
    EXPECT_EQ(log.find(line), log.rfind(line)) << "said once: " << log;
}

// The configuration path is a link to a folder owned by someone else, so the application has to
// judge the folder the link leads to and not just the path it knows.
TEST_F(AppStartFilesTest, AnotherUsersConfigurationFolderIsNotUsedAndTheRunSaysSoOnce) {
    const testing::TempDir elsewhere;
    const auto theirs = elsewhere / "their-config";
    std::filesystem::create_directories(theirs);
    // The two JSON files hold settings whose effect would show if they were read, and the lock
    // files carry the names the application would open for itself.
    const std::map<std::string, std::string> planted = {
        {"settings.json", R"({"cloudBaseURL":"https://theirs.example","cloudEngineEnabled":true})"},
        {"agent.json", R"({"enabled":true})"},
        {"app.start.lock", ""},
        {"app.lock", ""},
    };
    for (const auto& [name, text] : planted) {
        testing::writeText(theirs / name, text);
        ASSERT_EQ(::chown((theirs / name).c_str(), kOtherUser, kOtherUser), 0);
    }
    ASSERT_EQ(::chown(theirs.c_str(), kOtherUser, kOtherUser), 0);
    // Open to everyone, so file permissions would not stop the application from writing here; only
    // its own check can.
    ASSERT_EQ(::chmod(theirs.c_str(), 0777), 0);
    // Only the parent is made, since the folder's own name is about to become the link.
    std::filesystem::create_directories(folder().parent_path());
    std::filesystem::create_symlink(theirs, folder());

    AppProcess app(home.path(), "app");
    ASSERT_TRUE(startedUp(app)) << app.logText();
    const std::string log = app.logText();
    const std::string line =
        "설정 폴더가 내 것이 아니어서 쓰지 않음 — 이번 실행의 설정은 메모리에만 둠: " + folder().string();
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find(line), log.rfind(line)) << "said once: " << log;
    EXPECT_EQ(log.find("에이전트 브리지 시작:"), std::string::npos) << "their agent.json switched the bridge on: " << log;
    // AppProcess points VELMORA_AGENT_SOCK at this path, so a bridge that had started would have
    // left its socket here.
    EXPECT_FALSE(std::filesystem::exists(home.path() / "agent.sock"));
    for (const auto& [name, text] : planted) {
        SCOPED_TRACE(name);
        // Compares the full text, so a settings file rewritten with defaults or a lock file with
        // something written into it would be noticed.
        EXPECT_EQ(testing::readText(theirs / name), text);
    }
    // Four is the number of planted entries; a log, a socket or a journal made by the application
    // would be a fifth.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(theirs), {}), 4) << "nothing of ours was put there";
    EXPECT_EQ(modeOf(theirs), 0777u) << "their folder is not ours to change";
}

// Here the folder is the test's own and only entries inside it are foreign, so the application is
// expected to repair it and go on using it, unlike a folder that belongs to someone else.
TEST_F(AppStartFilesTest, EntriesAnotherUserLeftInTheFolderAreMovedAsideAndTheGuardIsOn) {
    std::filesystem::create_directories(folder());
    ASSERT_EQ(::chmod(folder().c_str(), 0777), 0);
    // While the folder was open, another user (who may pass through the home folder) left
    // lock files, a socket in the instance's place and a journal link to a folder of root's.
    const testing::TempDir elsewhere;
    const auto roots = elsewhere / "etc";
    testing::writeText(roots / "passwd", "root:x:0:0::/root:/bin/sh\n");
    ASSERT_EQ(::chmod(roots.c_str(), 0755), 0);
    // 0711 lets the other user pass through to a name it knows without listing the folder. Without
    // it the planting below could not reach the configuration folder.
    ASSERT_EQ(::chmod(home.path().c_str(), 0711), 0);
    ASSERT_EQ(::chmod(folder().parent_path().c_str(), 0711), 0);
    // The result names the step that failed: 1 for a lock file, 2 for the socket, 3 for the link,
    // and 0 when everything was planted.
    const int planted = testing::asAnotherUser([&] {
        for (const char* name : {"app.lock", "app.start.lock"}) {
            const int fd = ::open((folder() / name).c_str(), O_CREAT | O_WRONLY, 0644);
            if (fd < 0) return 1;
            ::close(fd);
        }
        if (!testing::leaveSocketAt(folder() / "app.sock")) return 2;
        return ::symlink(roots.c_str(), (folder() / "journal").c_str()) == 0 ? 0 : 3;
    });
    ASSERT_EQ(planted, 0);
    // Closed again before the start, so the configuration folder itself is the only one on this
    // path left open to others.
    ASSERT_EQ(::chmod(home.path().c_str(), 0700), 0);
    ASSERT_EQ(::chmod(folder().parent_path().c_str(), 0700), 0);

    AppProcess app(home.path(), "app");
    ASSERT_TRUE(startedUp(app)) << app.logText();
    EXPECT_EQ(modeOf(folder()), 0700u);
    EXPECT_TRUE(instanceAnswers()) << "the single-instance guard is on: " << app.logText();
    const std::string log = app.logText();
    const std::string line = "설정 폴더에 있던 남의 항목을 옮겨 둠: " + folder().string();
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find(line), log.rfind(line)) << "said once: " << log;
    for (const char* name : {"app.lock", "app.start.lock", "app.sock", "journal"}) {
        SCOPED_TRACE(name);
        struct stat info {};
        // lstat, not stat: the moved journal is a link, and following it would report the owner of
        // root's folder instead of the link's own.
        ASSERT_EQ(::lstat((folder() / (std::string(name) + ".unreadable")).c_str(), &info), 0) << "kept aside";
        // The owner is unchanged, so these are the planted entries under a new name and not copies
        // the application made.
        EXPECT_EQ(info.st_uid, kOtherUser);
    }
    EXPECT_EQ(modeOf(roots), 0755u);
    // The one entry is passwd; files written through the journal link would have added to it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(roots), {}), 1) << "root's folder is left as it was";
}

TEST_F(AppStartFilesTest, ALogPathInAnotherUsersFolderIsRefusedAndStandardErrorGetsTheLines) {
    const testing::TempDir elsewhere;
    const auto theirs = elsewhere / "their-logs";
    std::filesystem::create_directories(theirs);
    ASSERT_EQ(::chown(theirs.c_str(), kOtherUser, kOtherUser), 0);
    ASSERT_EQ(::chmod(theirs.c_str(), 0777), 0);
    const auto stderrPath = home / "stderr.txt";
    // The given environment is applied after AppProcess's defaults, so this path replaces the log
    // in the test's home.
    AppProcess app(home.path(), "app", {}, {{"VELMORA_LOG_PATH", (theirs / "qor.log").string()}}, stderrPath);
    // The log file is refused in this run, so logText() would have nothing to show; the captured
    // standard error is watched instead of using startedUp().
    ASSERT_TRUE(waitFor([&] {
        return !app.isRunning() || testing::readText(stderrPath).find("업데이터 시작") != std::string::npos;
    }, &app));
    ASSERT_TRUE(app.isRunning()) << testing::readText(stderrPath);
    const std::string stderrText = testing::readText(stderrPath);
    // The expected text spells out the uid, so it has to change together with kOtherUser.
    EXPECT_NE(stderrText.find("로그 폴더가 내 것이 아니어서 쓰지 않음(표준 오류에만 기록): " + theirs.string() +
                              " (a folder of another user (uid 65534))"),
              std::string::npos)
        << stderrText;
    EXPECT_NE(stderrText.find("앱 시작: 메뉴바 구성"), std::string::npos) << "the lines still reach standard error";
    EXPECT_TRUE(std::filesystem::is_empty(theirs)) << "nothing of root's was made in their folder";
    app.kill();
}

TEST_F(AppStartFilesTest, TheLogIsNeverAppendedThroughALinkAndGoesToStandardErrorInstead) {
    struct Case {
        const char* name;
        bool customPath;  // VELMORA_LOG_PATH, else the configuration folder's qor.log
    };
    const Case cases[] = {{"the path VELMORA_LOG_PATH names", true}, {"the default qor.log", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a home of its own instead of the fixture's, so the second run finds
        // nothing left by the first.
        const testing::TempDir runHome, elsewhere;
        // A file of root's that another user points a link at.
        const auto victim = elsewhere / "roots-file";
        // Five known bytes: appending would lengthen the text and truncating would shorten it, and
        // the comparison below catches both.
        testing::writeText(victim, "12345");
        const auto logPath = c.customPath ? runHome / "planted.log" : runHome / ".config/velmora-qor/qor.log";
        // The log's folder is the test's own and private, which leaves the link as the only reason
        // to refuse the file.
        std::filesystem::create_directories(logPath.parent_path());
        ::chmod(logPath.parent_path().c_str(), 0700);
        std::filesystem::create_symlink(victim, logPath);
        const auto stderrPath = runHome / "stderr.txt";
        std::map<std::string, std::optional<std::string>> environment;
        // AppProcess sets this variable by default, so the default path is reached only by
        // removing it, which is what nullopt asks for.
        environment["VELMORA_LOG_PATH"] = c.customPath ? std::optional<std::string>(logPath.string()) : std::nullopt;
        AppProcess app(runHome.path(), "app", {}, environment, stderrPath);
        ASSERT_TRUE(waitFor([&] {
            return !app.isRunning() ||
                   testing::readText(stderrPath).find("업데이터 시작") != std::string::npos;
        }, &app));
        ASSERT_TRUE(app.isRunning()) << testing::readText(stderrPath);
        EXPECT_EQ(testing::readText(victim), "12345") << "root's file did not grow";
        // is_symlink looks at the link itself, so a link replaced by a regular log file would fail
        // here.
        EXPECT_TRUE(std::filesystem::is_symlink(logPath)) << "the link is left as it is";
        const std::string stderrText = testing::readText(stderrPath);
        EXPECT_NE(stderrText.find("로그 파일을 쓰지 않음(표준 오류에만 기록): " + logPath.string() + " — a link"),
                  std::string::npos)
            << stderrText;
        EXPECT_NE(stderrText.find("앱 시작: 메뉴바 구성"), std::string::npos) << "the lines still reach standard error";
        app.kill();
    }
}

}  // namespace
}  // namespace qor
