#pragma once

#include "support/test_platform.h"

#include <signal.h>
#include <sys/types.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace qor::testing {

/// Runs a program to completion (argument vector, no shell); its standard output, or nullopt
/// when it could not start or exited non-zero. With a bound (seconds), one still running then
/// is killed, and nullopt answered.
std::optional<std::string> runProgram(const std::vector<std::string>& argv, std::optional<double> boundSec = std::nullopt);

/// Ends a child of the test: `signal`, sent again every half second (a server may lose one
/// that arrives while it is still starting), and SIGKILL after ten seconds; reaped either way.
void endChild(pid_t pid, int signal = SIGTERM);

/// Real servers may take real time: waits up to `timeoutSec` for `done`, pumping the test's
/// queues between looks. False when time ran out. The bound only ends a failing test, so it is
/// generous: a loaded machine (load 40 on eight cores, or two cores beside a build) may take
/// many times the usual time.
bool pumpUntil(const std::function<bool()>& done, double timeoutSec = 120.0);
/// Waits up to `timeoutSec` of real time for `done`, looking every `lookMs` without pumping
/// (for servers' own starts, before the test's queues matter); false when time ran out.
bool waitRealTime(const std::function<bool()>& done, double timeoutSec, int lookMs = 50);
/// The same, moving the test's clock on as far as real time has passed between looks, so
/// watchdogs and timers see the servers' own pace.
bool pumpAdvancingUntil(TestPlatform& platform, const std::function<bool()>& done, double timeoutSec);

/// The next line (without its line break) read from `fd` within `timeoutSec`, what was read
/// past it kept in `pending` for the next call; nothing when the deadline passed or the other
/// end closed first.
std::optional<std::string> lineFrom(int fd, std::string& pending, double timeoutSec);

/// A tests' private PulseAudio server with its own runtime folder: a null sink "qor_feed"
/// whose monitor feeds the remapped source "qor_mic" (the microphone the tests speak into),
/// and a null sink "qor_speakers". The process points libpulse at it (PULSE_SERVER) while the
/// object lives and stops the server at the end, through a handle on that very process (its
/// number may belong to another process once it is gone).
class PrivatePulseServer final {
public:
    PrivatePulseServer();
    ~PrivatePulseServer();
    PrivatePulseServer(const PrivatePulseServer&) = delete;
    PrivatePulseServer& operator=(const PrivatePulseServer&) = delete;

    bool running() const { return pid > 0; }
    /// Why it did not start ("" while running).
    const std::string& failure() const { return why; }
    /// Runs pactl against this server.
    std::optional<std::string> pactl(const std::vector<std::string>& arguments) const;
    /// Plays a sound file into a sink with paplay on a thread of its own, and stores whether it
    /// played to the end in `played` (when given); a player still running after 120 s is ended
    /// and counts as not played. The thread holds its own copies of the file name and the server's
    /// address, so the caller's locals may go first; `played` and the server must outlive the
    /// returned thread, which the caller joins.
    std::thread playInBackground(std::filesystem::path file, std::atomic<bool>* played = nullptr,
                                 std::string sink = "qor_feed") const;
    /// Stops the server now (a server that goes away mid-run).
    void stop();

private:
    TempDir dir;
    pid_t pid = -1;
    int pidfd = -1;  // the daemon itself, -1 where the kernel offers no process handles
    std::string why;
    std::string serverAddress;
    std::optional<std::string> previousServer;
};

/// Speech spoken into a private PulseAudio's microphone, one utterance after another: each is
/// synthesised, with silence before it for the voice-activity detector and after it to end the
/// take, and played on a thread of its own; the one before is waited for first. Files go into
/// `folder`; the server and the folder must outlive the object, which ends with its last player.
class SpeechPlayer final {
public:
    SpeechPlayer(const PrivatePulseServer& server, std::filesystem::path folder);
    ~SpeechPlayer();
    SpeechPlayer(const SpeechPlayer&) = delete;
    SpeechPlayer& operator=(const SpeechPlayer&) = delete;

    /// False when the synthesiser has no voice, or the utterance before did not play to its end.
    [[nodiscard]] bool speak(const std::string& words);
    /// Waits for the utterance playing now (a server stopped first ends it).
    void finish();

private:
    const PrivatePulseServer& pulse;
    std::filesystem::path folder;
    std::thread player;
    std::atomic<bool> played{false};
    int spoken = 0;
};

/// A Unix socket at `path` that takes each connection and hangs up at once: a server that
/// never answers, whose callers' attempts the test counts. Points PULSE_SERVER at itself while
/// it lives, so the sound client's attempts to connect come here.
class HangUpPulseServer final {
public:
    explicit HangUpPulseServer(const std::filesystem::path& path);
    ~HangUpPulseServer();
    HangUpPulseServer(const HangUpPulseServer&) = delete;
    HangUpPulseServer& operator=(const HangUpPulseServer&) = delete;

    bool listening() const { return fd >= 0; }
    /// Takes the connections waiting now and hangs each up; how many came so far.
    int attempts();

private:
    int fd = -1;
    int taken = 0;
    std::filesystem::path socketPath;
    std::optional<std::string> previousServer;
};

/// A private Xvfb display, pointed at by DISPLAY while the object lives, stopped by its
/// process id at the end. Each entry of `screens` ("WIDTHxHEIGHTxDEPTH") is one X screen.
class PrivateXServer final {
public:
    explicit PrivateXServer(const std::vector<std::string>& screens = {"1024x768x24"});
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    bool running() const { return pid > 0; }
    const std::string& failure() const { return why; }
    const std::string& displayName() const { return name; }
    /// Stops the server now (a display that closes under its clients).
    void stop();

private:
    pid_t pid = -1;
    std::string why;
    std::string name;
    std::optional<std::string> previousDisplay;
};

/// Skips the running test with the reason when a real server did not start, unless
/// QOR_REAL_SERVERS=required (CI), where it fails instead.
#define QOR_REQUIRE_SERVER(server)                                                              \
    do {                                                                                        \
        if (!(server).running()) {                                                              \
            if (::qor::testing::realServersRequired()) FAIL() << (server).failure();            \
            GTEST_SKIP() << "real server unavailable: " << (server).failure();                  \
        }                                                                                       \
    } while (0)

bool realServersRequired();

/// A mono 16-bit WAV of these samples.
void writeWav(const std::filesystem::path& path, const std::vector<float>& samples, int rate);
/// Speech from the system synthesiser (espeak-ng) at its own rate; empty when it has no voice.
std::vector<float> synthesizeSpeech(const std::string& text, int* rate);

}  // namespace qor::testing
