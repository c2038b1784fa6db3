/*
 * Plays small silent WAV images through AudioPlayer on a simulated output and checks when it
 * reports the end, what it logs on failure and where it stages the sound on disk. Simulated time
 * moves only through advance(), and the staged path is read back from the sound system's list of
 * playbacks, so a test has to call play() before it can look at the file. The staging tests then
 * spoil, plant or abandon folders between two players, or fork a child process, to see which
 * folder the next player uses and what is left afterwards.
 */
#include "platform/sound/audio_player.h"

#include "audio_test_support.h"
#include "platform/files/file_system.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <functional>

namespace qor::platform {
namespace {

// A 16-bit mono WAV image of `frames` silent samples.
std::string wavImage(std::uint32_t frames, std::uint32_t rate) {
    std::string out;
    // Appends the low bytes of value, least significant first, as RIFF requires: 22050 is 0x5622
    // and goes out in four bytes as 22 56 00 00.
    const auto le = [&out](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    out += "RIFF";
    // The RIFF size leaves out its own 8-byte start, so it is the 44-byte header less 8 plus two
    // bytes a frame: 236 for 100 frames.
    le(36 + 2 * frames, 4);
    out += "WAVEfmt ";
    le(16, 4);
    le(1, 2);
    le(1, 2);
    le(rate, 4);
    le(rate * 2, 4);
    le(2, 2);
    le(16, 2);
    out += "data";
    le(2 * frames, 4);
    out.append(2 * frames, '\0');
    return out;
}

/// $XDG_RUNTIME_DIR pointed at a private folder of the test's own while it lives.
class ScopedRuntimeDir final {
public:
    ScopedRuntimeDir() {
        // The old value is copied into a string because setenv() may invalidate the pointer
        // getenv() returned.
        if (const char* saved = std::getenv("XDG_RUNTIME_DIR")) previous = saved;
        ::setenv("XDG_RUNTIME_DIR", folder.path().c_str(), 1);
    }
    // The body runs before the members are destroyed, so the variable stops naming the folder
    // before the folder object goes.
    ~ScopedRuntimeDir() {
        if (previous) ::setenv("XDG_RUNTIME_DIR", previous->c_str(), 1);
        else ::unsetenv("XDG_RUNTIME_DIR");
    }
    const std::filesystem::path& path() const { return folder.path(); }

private:
    testing::TempDir folder;
    // Empty when the variable was not set at all, which the destructor restores by unsetting it
    // rather than by setting an empty value.
    std::optional<std::string> previous;
};

/// Each test with a private $XDG_RUNTIME_DIR of its own and the simulated default output.
/// The process keeps its staging folder while it stays private; the folder of one test goes
/// with that test's runtime folder, so the next test's first player stages in its own.
class AudioPlayerTest : public testing::AudioTest {
protected:
    // The base class has installed hal by now, so the speaker is the default output before the
    // test body makes its first player.
    AudioPlayerTest() {
        SimulatedDeviceSpec spec;
        spec.uid = "spk";
        spec.name = "Speaker";
        spec.outputChannels = 2;
        speaker = hal.addDevice(spec);
        hal.setDefaultOutput(speaker);
    }

    const ScopedRuntimeDir runtime;
    AudioDeviceID speaker = 0;
};

// Must differ from the user running the tests. Giving a folder to another user needs root rights
// on Linux, so the tests that use this id have to run with them.
constexpr uid_t kOtherUser = 65534;

/// A folder of another user that anyone may write to: what a planted link or folder offers.
std::filesystem::path anotherUsersOpenFolder(const std::filesystem::path& path) {
    std::filesystem::create_directories(path);
    EXPECT_EQ(::chown(path.c_str(), kOtherUser, kOtherUser), 0);
    // Set explicitly because the umask takes write bits away from a folder that
    // create_directories() makes.
    EXPECT_EQ(::chmod(path.c_str(), 0777), 0);
    return path;
}

// 22,050 frames at 22,050 Hz last exactly 1 s. The clock stops at 0.9 s, before the end, then at
// 1.1 s, just past it, and the further 5 s would expose a second report.
TEST_F(AudioPlayerTest, PlaysOnTheDefaultOutputAndReportsTheEndOnce) {
    auto player = AudioPlayer::make(wavImage(22050, 22050));
    ASSERT_NE(player, nullptr);
    EXPECT_DOUBLE_EQ(player->durationSec(), 1.0);
    int finished = 0;
    player->onFinished = [&finished] { ++finished; };
    ASSERT_TRUE(player->play());
    ASSERT_EQ(sound.playbacks().size(), 1u);
    EXPECT_EQ(sound.playbacks().front().device, speaker);
    advance(0.9);
    EXPECT_EQ(finished, 0);
    advance(0.2);
    EXPECT_EQ(finished, 1);
    advance(5);
    EXPECT_EQ(finished, 1);
}

TEST_F(AudioPlayerTest, StopCutsOffWithoutFinishing) {
    // 2,205 frames are 0.1 s of sound, so the 1 s that passes after stop() is well beyond the
    // point where the end would have been reported.
    auto player = AudioPlayer::make(wavImage(2205, 22050));
    ASSERT_NE(player, nullptr);
    int finished = 0;
    player->onFinished = [&finished] { ++finished; };
    ASSERT_TRUE(player->play());
    player->stop();
    advance(1);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(sound.activePlaybacks(), 0);
}

TEST_F(AudioPlayerTest, StagedFileIsPrivateAndRemovedWithThePlayer) {
    auto player = AudioPlayer::make(wavImage(100, 24000));
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->play());
    const std::filesystem::path staged = sound.playbacks().front().path;
    EXPECT_TRUE(std::filesystem::exists(staged));
    EXPECT_EQ(std::filesystem::status(staged).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    player.reset();
    EXPECT_FALSE(std::filesystem::exists(staged));
    advance(1);  // a completion after the player died is dropped
}

TEST_F(AudioPlayerTest, BadDataOrNoOutputIsOneLogLineAndNoPlayer) {
    EXPECT_EQ(AudioPlayer::make("not a sound"), nullptr);
    EXPECT_EQ(log.linesStartingWith("오디오 재생 불가").size(), 1u);
    hal.setDefaultOutput(kAudioObjectUnknown);
    // A player can be made without an output device; the missing output shows only in play(),
    // which returns false and logs it.
    auto player = AudioPlayer::make(wavImage(100, 24000));
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(player->play());
    EXPECT_TRUE(log.containsLine("오디오 재생 실패: 기본 출력 장치 없음"));
}

TEST_F(AudioPlayerTest, StagesInAPrivateFolderWhateverTheSharedTemporaryFolderHolds) {
    // The name the staging folder would have in the shared folder if it were predictable there.
    const auto planted = std::filesystem::temp_directory_path() / ("velmora-qor-audio-" + std::to_string(::getpid()));
    const testing::TempDir elsewhere;
    struct Case {
        const char* name;
        // Called inside the loop rather than while the table is built, since both cases plant at
        // the same path.
        std::function<std::filesystem::path()> plant;  // the folder that must stay empty
    };
    const Case cases[] = {
        {"another user's open folder at that name", [&] { return anotherUsersOpenFolder(planted); }},
        {"a link at that name to another user's folder",
         [&] {
             const auto theirs = anotherUsersOpenFolder(elsewhere / "theirs");
             std::filesystem::create_directory_symlink(theirs, planted);
             return theirs;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the name before planting, or creating the link would fail on an existing entry.
        // For a link, remove_all() removes the link itself and not the folder it points to.
        std::filesystem::remove_all(planted);
        const std::filesystem::path watched = c.plant();
        auto player = AudioPlayer::make(wavImage(100, 24000));
        ASSERT_NE(player, nullptr);
        ASSERT_TRUE(player->play());
        // The list keeps the playbacks of earlier cases, so the current one is at the back.
        const std::filesystem::path staged = sound.playbacks().back().path;
        // The file lies in a staging folder directly under the runtime folder, hence two steps up.
        EXPECT_EQ(staged.parent_path().parent_path(), runtime.path()) << staged;
        EXPECT_TRUE(FileSystem::isPrivateFolder(staged.parent_path()));
        EXPECT_TRUE(std::filesystem::is_empty(watched)) << "nothing is staged where another user chose";
        player.reset();
        std::filesystem::remove_all(planted);
    }
}

// In each case a first player shows which staging folder the process holds, the folder is spoiled
// once that player is gone, and a second player must then stage in a different, private one.
TEST_F(AudioPlayerTest, AStagingFolderThatIsNoLongerOursAloneIsNotUsedAgain) {
    const testing::TempDir elsewhere;
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path& folder)> spoil;
    };
    const Case cases[] = {
        {"replaced by a link to another user's folder",
         [&](const std::filesystem::path& folder) {
             std::filesystem::remove_all(folder);
             std::filesystem::create_directory_symlink(anotherUsersOpenFolder(elsewhere / "theirs"), folder);
         }},
        {"opened to everyone", [](const std::filesystem::path& folder) { ::chmod(folder.c_str(), 0777); }},
        {"handed to another user", [](const std::filesystem::path& folder) { ::chown(folder.c_str(), kOtherUser, kOtherUser); }},
        {"removed", [](const std::filesystem::path& folder) { std::filesystem::remove_all(folder); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto first = AudioPlayer::make(wavImage(100, 24000));
        ASSERT_NE(first, nullptr);
        ASSERT_TRUE(first->play());
        const std::filesystem::path folder = std::filesystem::path(sound.playbacks().back().path).parent_path();
        first.reset();
        c.spoil(folder);
        auto second = AudioPlayer::make(wavImage(100, 24000));
        ASSERT_NE(second, nullptr);
        ASSERT_TRUE(second->play());
        const std::filesystem::path staged = sound.playbacks().back().path;
        EXPECT_NE(staged.parent_path(), folder);
        EXPECT_TRUE(FileSystem::isPrivateFolder(staged.parent_path()));
        second.reset();
        // Removes the spoiled entry itself, be it a link or the folder the first player left
        // empty. In the last case nothing is there, and remove() just returns false.
        std::filesystem::remove(folder);
        std::filesystem::remove_all(elsewhere / "theirs");
    }
}

TEST_F(AudioPlayerTest, AStagingFolderAKilledRunLeftIsSweptWhenTheNextOneIsMade) {
    // Hides the fixture's member of the same name, so the paths below lie in this folder. The
    // variable points back to the fixture's folder when the test body ends.
    const ScopedRuntimeDir runtime;
    // The process's own folder goes first, so the next player makes its folder now, as a new
    // run does at its first sound.
    auto first = AudioPlayer::make(wavImage(100, 24000));
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->play());
    const std::filesystem::path own = std::filesystem::path(sound.playbacks().back().path).parent_path();
    first.reset();
    std::filesystem::remove_all(own);
    // The child only supplies a process id that is known to have ended. It leaves by _exit() so
    // that it doesn't run the exit handlers it inherited from the parent, and waitpid() reaps it,
    // because a zombie's id still counts as existing.
    const pid_t killed = ::fork();
    if (killed == 0) ::_exit(0);
    ::waitpid(killed, nullptr, 0);
    const auto left = runtime.path() / ("velmora-qor-audio-" + std::to_string(killed) + "-AbCdEf");
    std::filesystem::create_directories(left);
    // The file makes the sweep deal with a folder that is not empty.
    testing::writeText(left / "sound-7.wav", wavImage(100, 24000));
    const auto live = runtime.path() / "velmora-qor-audio-1-AbCdEf";  // init never ends
    std::filesystem::create_directories(live);

    auto second = AudioPlayer::make(wavImage(100, 24000));
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(second->play());
    const std::filesystem::path staged = sound.playbacks().back().path;
    EXPECT_EQ(staged.parent_path().parent_path(), runtime.path());
    EXPECT_FALSE(std::filesystem::exists(left)) << "the killed run's audio is gone";
    EXPECT_TRUE(std::filesystem::exists(live)) << "a running process keeps its folder";
    second.reset();
    // Takes this process's staging folder away as well, so a later player has to make a new one.
    std::filesystem::remove_all(staged.parent_path());
}

// Needs a real process exit, so a forked child plays the sound and sends its folder's path through
// a pipe. The parent looks at the disk only after waitpid() has seen the child end.
TEST_F(AudioPlayerTest, TheStagingFolderIsRemovedAtExit) {
    int pipeFDs[2];
    ASSERT_EQ(::pipe(pipeFDs), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFDs[0]);
        // A player still alive at exit: its file and the folder go all the same.
        static std::unique_ptr<AudioPlayer> player;
        player = AudioPlayer::make(wavImage(100, 24000));
        // Failures leave by _exit() with a code of their own, 2 for the player and 3 for the pipe,
        // which the parent's check of the exit status then shows.
        if (!player || !player->play()) ::_exit(2);
        const std::string folder = std::filesystem::path(sound.playbacks().back().path).parent_path().string();
        if (::write(pipeFDs[1], folder.data(), folder.size()) != static_cast<ssize_t>(folder.size())) ::_exit(3);
        ::close(pipeFDs[1]);
        // std::exit() runs exit handlers and destroys statics such as the player, which _exit()
        // would skip. It doesn't unwind the stack, so the fixture is not torn down in the child.
        std::exit(0);
    }
    ::close(pipeFDs[1]);
    std::string folder;
    char chunk[256];
    // read() returns 0 only when no write end is open any more, which is why the parent closed its
    // own copy first; otherwise this loop would wait for ever.
    for (ssize_t n; (n = ::read(pipeFDs[0], chunk, sizeof chunk)) > 0;) folder.append(chunk, static_cast<std::size_t>(n));
    ::close(pipeFDs[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // An empty path doesn't exist either, so without this the last check could pass for a child
    // that sent nothing.
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(std::filesystem::path(folder).parent_path(), runtime.path());
    EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
}

}  // namespace
}  // namespace qor::platform
