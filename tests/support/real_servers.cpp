/*
 * Starts real programs for tests, waits on them within time limits and takes them down again.
 * Short-lived tools go through runProgram, which collects their output; the sound server is a
 * daemon found through its pid file, while the X server stays a direct child that reports its
 * display over a pipe. Both server classes save an environment variable, point it at themselves
 * and put it back in stop(). That environment belongs to the whole process, so objects that change
 * the same variable must end in reverse order of their making. Speech flows from the synthesiser
 * through a WAV file and a player thread into the server's feed sink.
 */
#include "support/real_servers.h"

#include "platform/dispatch/dispatch_queue.h"
#include "platform/speech/espeak_speech_synthesizer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>

extern char** environ;

namespace qor::testing {

namespace {

// Copies the value, since a later setenv may invalidate the pointer getenv gave. Unset (nullopt)
// stays distinct from set but empty, which restoreEnv needs to put back exactly what was there.
std::optional<std::string> getEnv(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

void restoreEnv(const char* name, const std::optional<std::string>& value) {
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
}

// The pointers borrow from `argv`, which must stay alive and unchanged until the spawn call
// returns. The closing null is how the spawn call finds the end of the list.
std::vector<char*> argvOf(const std::vector<std::string>& argv) {
    std::vector<char*> out;
    for (const std::string& a : argv) out.push_back(const_cast<char*>(a.c_str()));
    out.push_back(nullptr);
    return out;
}

/// Alive and not a zombie: a daemon is nobody's child here, so nobody may reap it.
bool exists(pid_t pid) {
    // Signal 0 sends nothing and only asks whether the process can be signalled. Zero and negative
    // numbers are refused first, because kill reads them as process groups or as everybody.
    if (pid <= 0 || ::kill(pid, 0) != 0) return false;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The command name stands in parentheses and may itself hold spaces or parentheses, so the
    // last ')' is the one to count from. In "42 (a) b) Z 1" the state is two characters after it:
    // 'Z', a zombie.
    const std::size_t close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() || line[close + 2] != 'Z';
}

/// A handle on process `pid` that stays on that process when the number is reused.
int openProcess(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

/// Whether the process behind `pidfd` ends within `milliseconds`.
bool endsWithin(int pidfd, int milliseconds) {
    // A pidfd becomes readable when its process ends, so no reaping is needed to notice it. A
    // timeout (0) and a failed poll (-1) both answer false.
    pollfd fd{pidfd, POLLIN, 0};
    return ::poll(&fd, 1, milliseconds) > 0;
}

/// Ends a process that is not our child: politely, then for good after a second. Through its
/// handle when there is one: a daemon's exit cannot be waited for, and once it is gone its
/// number may be another process's, which must not get the signal.
void endDaemon(pid_t pid, int pidfd) {
    if (pidfd >= 0) {
        // SIGKILL follows only when SIGTERM was delivered and a second passed without an exit. If
        // the first send fails there is nothing to wait for.
        if (::syscall(SYS_pidfd_send_signal, pidfd, SIGTERM, nullptr, 0) == 0 && !endsWithin(pidfd, 1000)) {
            (void)::syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0);
            (void)endsWithin(pidfd, 1000);
        }
        ::close(pidfd);
        // The handle is closed by now, so the caller must forget its copy; stop() sets it to -1
        // straight after.
        return;
    }
    if (!exists(pid)) return;
    ::kill(pid, SIGTERM);
    // This way goes by the number alone, so existence is asked afresh on each round and once more
    // before SIGKILL.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (exists(pid) && std::chrono::steady_clock::now() < deadline) {
        // Without a handle: look again shortly.
        ::poll(nullptr, 0, 10);
    }
    if (exists(pid)) ::kill(pid, SIGKILL);
}

}  // namespace

void endChild(pid_t pid, int signal) {
    if (pid <= 0) return;
    const auto start = std::chrono::steady_clock::now();
    auto lastSent = start;
    ::kill(pid, signal);
    // With WNOHANG, 0 means the child still runs. Its pid (just reaped) or -1 (no such child) ends
    // the loop. Until it is reaped its number cannot be given to another process, so sending again
    // by number reaches the same child.
    while (::waitpid(pid, nullptr, WNOHANG) == 0) {
        const auto now = std::chrono::steady_clock::now();
        if (now - start > std::chrono::seconds(10)) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            return;
        }
        // Measured from the last send, not from the start: signals go out at 0 s, a little after
        // 0.5 s, a little after 1 s and so on, though the loop looks about every 10 ms.
        if (now - lastSent > std::chrono::milliseconds(500)) {
            ::kill(pid, signal);
            lastSent = now;
        }
        ::poll(nullptr, 0, 10);
    }
}

// Only the exact word "required" counts; another value behaves like an unset variable.
bool realServersRequired() {
    const char* v = std::getenv("QOR_REAL_SERVERS");
    return v && std::string(v) == "required";
}

std::optional<std::string> runProgram(const std::vector<std::string>& argv, std::optional<double> boundSec) {
    int out[2];
    // Close-on-exec: a child another thread starts meanwhile (a long-lived client, a reader
    // process) must not keep the pipe's write end, or the read below waits as long as it lives.
    if (::pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
    // These actions run in the child in the order they are added, so the copy onto standard output
    // must come before the pipe's own descriptors are closed. The copy made by dup2 does not carry
    // close-on-exec and so survives into the program.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // Only its standard output holds the pipe: a daemon it leaves behind must not keep the
    // read below waiting.
    posix_spawn_file_actions_addclose(&actions, out[1]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    std::vector<char*> args = argvOf(argv);
    // Looks the program up in PATH and returns an error number instead of setting errno, hence the
    // comparison with 0 below.
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    // The parent's write end has to go as well before reading: while it is open, the read loop
    // would never see the end of the output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return std::nullopt;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(boundSec.value_or(0.0));
    std::string text;
    bool overran = false;
    char buffer[4096];
    for (;;) {
        if (boundSec) {
            // Whole milliseconds, rounded down: with less than one left the program already counts
            // as overrun. Without a bound this block is skipped and the read blocks until output
            // or its end.
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
            pollfd entry{out[0], POLLIN, 0};
            const int ready = left > 0 ? ::poll(&entry, 1, static_cast<int>(left)) : 0;
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) {
                overran = true;
                break;
            }
        }
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // 0 is the end of the output, reached once the last holder of the write end has closed it.
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    // The kill must precede the waitpid below, which blocks until the child has ended and would
    // otherwise wait for a program that keeps running.
    if (overran) ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Output counts only from a full, successful run: a program ended by a signal, or one that
    // printed text and then exited with 1, yields nullopt and its text is dropped.
    if (overran || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return text;
}

// `done` is asked after the queues are pumped and before the clock is checked, so it gets at least
// one look even with a timeout of 0, and a success found late still counts.
bool pumpUntil(const std::function<bool()>& done, double timeoutSec) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSec);
    for (;;) {
        platform::DispatchRuntime::pumpUntilIdle();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        // The servers answer on their own threads: give them a moment between looks.
        ::poll(nullptr, 0, 5);
    }
}

// Each look advances the test's clock by the time since the look before, so the steps add up to
// real elapsed time: looks at 5 ms and 12 ms advance it by 0.005 and then 0.007. The lambda may
// hold `last` by reference because pumpUntil returns before it goes away.
bool pumpAdvancingUntil(TestPlatform& platform, const std::function<bool()>& done, double timeoutSec) {
    auto last = std::chrono::steady_clock::now();
    return pumpUntil([&] {
        const auto now = std::chrono::steady_clock::now();
        platform.advance(std::chrono::duration<double>(now - last).count());
        last = now;
        return done();
    }, timeoutSec);
}

std::optional<std::string> lineFrom(int fd, std::string& pending, double timeoutSec) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSec);
    // Text kept from an earlier call is searched first, so a line already there is returned
    // without touching `fd`, even when the timeout is 0.
    while (pending.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd p{fd, POLLIN, 0};
        // A timeout or an interrupted poll goes round again, and the deadline check above decides
        // whether to give up.
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[256];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // An unfinished line stays in `pending` here, as it does when time runs out.
        if (n <= 0) return std::nullopt;
        pending.append(buffer, static_cast<std::size_t>(n));
    }
    // With "a\nb" pending, `end` is 1: "a" is returned, and erasing two characters takes the line
    // break too, leaving "b" for the next call.
    const std::size_t end = pending.find('\n');
    std::string line = pending.substr(0, end);
    pending.erase(0, end + 1);
    return line;
}

// ---- PulseAudio ----

PrivatePulseServer::PrivatePulseServer() {
    const std::filesystem::path runtime = dir / "run";
    const std::filesystem::path home = dir / "home";
    std::error_code ignored;
    std::filesystem::create_directories(runtime, ignored);
    std::filesystem::create_directories(home, ignored);
    // Owner-only access, as a runtime folder is expected to have.
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all, ignored);
    // Going through env gives these variables to the daemon alone and leaves the test's own
    // untouched. -n skips the default startup script, so the modules named here make up the setup.
    // Their order matters: the remapped source refers to qor_feed.monitor, which exists only once
    // the qor_feed sink is loaded.
    const std::vector<std::string> argv = {
        "env", "HOME=" + home.string(), "XDG_RUNTIME_DIR=" + runtime.string(), "PULSE_SERVER=",
        "pulseaudio", "-n", "--daemonize=yes", "--exit-idle-time=-1", "--log-level=error", "--use-pid-file=yes",
        "--load=module-native-protocol-unix",
        "--load=module-null-sink sink_name=qor_feed sink_properties=device.description=QorFeed",
        "--load=module-null-sink sink_name=qor_speakers sink_properties=device.description=QorSpeakers",
        "--load=module-remap-source master=qor_feed.monitor source_name=qor_mic "
        "source_properties=device.description=QorMic",
    };
    if (!runProgram(argv)) {
        why = "pulseaudio did not start (is it installed?)";
        return;
    }
    std::ifstream pidFile(runtime / "pulse" / "pid");
    long value = 0;
    if (!(pidFile >> value) || value <= 0) {
        why = "pulseaudio wrote no pid file";
        return;
    }
    pid = static_cast<pid_t>(value);
    pidfd = openProcess(pid);
    // errno must be read before another call can change it. ESRCH means the daemon is already
    // gone; another error, such as a kernel without pidfds, leaves `pidfd` at -1 and the server in
    // use, to be ended by number.
    if (pidfd < 0 && errno == ESRCH) {
        pid = -1;
        why = "pulseaudio ended right after it started";
        return;
    }
    // A non-empty address also marks PULSE_SERVER as changed, and stop() restores the variable
    // only then. The old value must be saved before it is overwritten.
    serverAddress = "unix:" + (runtime / "pulse" / "native").string();
    previousServer = getEnv("PULSE_SERVER");
    ::setenv("PULSE_SERVER", serverAddress.c_str(), 1);
    if (!pactl({"set-default-source", "qor_mic"}) || !pactl({"set-default-sink", "qor_speakers"})) {
        why = "pactl could not reach the private server";
        // Sets `pid` back to -1, so running() answers false, while the reason in `why` remains.
        stop();
    }
}

PrivatePulseServer::~PrivatePulseServer() { stop(); }

void PrivatePulseServer::stop() {
    // May be called repeatedly: the first call resets `pid`, `pidfd` and the address, so a later
    // one, such as the destructor's, neither signals nor touches the environment.
    if (pid > 0) endDaemon(pid, pidfd);
    pid = -1;
    pidfd = -1;
    if (!serverAddress.empty()) restoreEnv("PULSE_SERVER", previousServer);
    serverAddress.clear();
}

std::optional<std::string> PrivatePulseServer::pactl(const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv = {"pactl", "--server=" + serverAddress};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return runProgram(argv);
}

std::thread PrivatePulseServer::playInBackground(std::filesystem::path file, std::atomic<bool>* played,
                                                 std::string sink) const {
    // The command is made here, on the caller's thread: the server's address may change under a
    // thread that read it (stop() clears it), and the caller's path may be a local it frees.
    std::vector<std::string> argv = {"paplay", "--server=" + serverAddress, "--device=" + std::move(sink),
                                     file.string()};
    return std::thread([argv = std::move(argv), played] {
        // A player that never ends fails the take instead of holding the test's end.
        constexpr double kPlayBoundSec = 120.0;
        const bool ok = runProgram(argv, kPlayBoundSec).has_value();
        if (played) played->store(ok);
    });
}

// Looks once more after the deadline, so something that came true during the last sleep still
// counts. As nothing is pumped, `done` must not depend on work waiting in the test's queues.
bool waitRealTime(const std::function<bool()>& done, double timeoutSec, int lookMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSec);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) return true;
        ::poll(nullptr, 0, lookMs);
    }
    return done();
}

SpeechPlayer::SpeechPlayer(const PrivatePulseServer& server, std::filesystem::path files)
    : pulse(server), folder(std::move(files)) {}

SpeechPlayer::~SpeechPlayer() { finish(); }

void SpeechPlayer::finish() {
    // Destroying a std::thread that is still joinable terminates the process, and the thread
    // writes to `played`, so it must be joined before the members go.
    if (player.joinable()) player.join();
}

bool SpeechPlayer::speak(const std::string& words) {
    // The answer is about the utterance before, so a first call has nothing to report and starts
    // from true. `played` is read only after the join, when its final value is stored.
    bool before = true;
    if (player.joinable()) {
        player.join();
        before = played.load();
    }
    int rate = 0;
    std::vector<float> speech = synthesizeSpeech(words, &rate);
    if (speech.empty()) return false;
    // Multiplying before dividing keeps the half second: at a rate of 22050 this puts 55125 zeros
    // (2.5 s) in front, where 5 / 2 on its own would give 2. The resize then adds 44100 zeros (2
    // s) at the end.
    speech.insert(speech.begin(), static_cast<std::size_t>(rate) * 5 / 2, 0.0f);
    speech.resize(speech.size() + static_cast<std::size_t>(rate) * 2, 0.0f);
    const std::filesystem::path wav = folder / ("speech-" + std::to_string(++spoken) + ".wav");
    writeWav(wav, speech, rate);
    // Cleared before the new thread starts; afterwards it could wipe out that thread's result.
    played.store(false);
    player = pulse.playInBackground(wav, &played);
    return before;
}

HangUpPulseServer::HangUpPulseServer(const std::filesystem::path& path) : socketPath(path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // `>=` keeps one byte for the closing null: with a 108-byte sun_path, 107 characters is the
    // longest path accepted. A longer one leaves `fd` at -1 and the environment untouched.
    if (path.string().size() >= sizeof address.sun_path) return;
    std::copy_n(path.c_str(), path.string().size(), address.sun_path);
    // Non-blocking so that attempts() gets an error instead of hanging when no caller is waiting.
    // Between its calls, connections queue in the kernel.
    fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        fd = -1;
        return;
    }
    previousServer = getEnv("PULSE_SERVER");
    ::setenv("PULSE_SERVER", ("unix:" + path.string()).c_str(), 1);
}

HangUpPulseServer::~HangUpPulseServer() {
    // Without a listening socket the variable was never changed, and a file at the path may be
    // somebody else's, so neither is touched.
    if (fd < 0) return;
    ::close(fd);
    std::error_code ignored;
    std::filesystem::remove(socketPath, ignored);
    restoreEnv("PULSE_SERVER", previousServer);
}

int HangUpPulseServer::attempts() {
    if (fd < 0) return taken;
    // Empties the queue until accept4 fails. The count is a running total: three waiting callers
    // give 3, and a second call with nobody new gives 3 again.
    for (int caller; (caller = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
        ::close(caller);
        ++taken;
    }
    return taken;
}

// ---- Xvfb ----

PrivateXServer::PrivateXServer(const std::vector<std::string>& screens) {
    int ready[2];
    // A plain pipe without close-on-exec: Xvfb must inherit the write end under the very number
    // passed to it as -displayfd.
    if (::pipe(ready) != 0) {
        why = "no pipe";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, ready[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // Without -noreset the server starts over whenever its last client leaves (a helper that
    // looked at it and went), and a connection made during that reset is refused.
    std::vector<std::string> argv = {"Xvfb", "-displayfd", std::to_string(ready[1]), "-nolisten", "tcp", "-noreset"};
    // Screens are numbered by position, so the default list becomes "-screen 0 1024x768x24".
    for (std::size_t i = 0; i < screens.size(); ++i) argv.insert(argv.end(), {"-screen", std::to_string(i), screens[i]});
    std::vector<char*> args = argvOf(argv);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ready[1]);
    if (spawned != 0) {
        ::close(ready[0]);
        why = "Xvfb did not start (is it installed?)";
        return;
    }
    std::string number;
    pollfd fd{ready[0], POLLIN, 0};
    // Several servers starting at once on a loaded machine may each take many seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // The number may arrive in pieces, and only the line break shows it is complete. Since the
    // parent closed its write end, a server that dies early shows up as end of file and ends the
    // loop before the deadline.
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        if (::poll(&fd, 1, 100) <= 0) continue;
        char c[16];
        const ssize_t n = ::read(ready[0], c, sizeof c);
        if (n <= 0) break;
        number.append(c, static_cast<std::size_t>(n));
    }
    ::close(ready[0]);
    if (number.find('\n') == std::string::npos) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        why = "Xvfb reported no display";
        return;
    }
    // Set only once the display is known, so running() implies a usable name. A report of "7\n"
    // becomes ":7".
    pid = child;
    name = ":" + number.substr(0, number.find('\n'));
    previousDisplay = getEnv("DISPLAY");
    ::setenv("DISPLAY", name.c_str(), 1);
}

PrivateXServer::~PrivateXServer() { stop(); }

void PrivateXServer::stop() {
    if (pid <= 0) return;
    // A termination that reaches the server before its loop runs is forgotten there.
    endChild(pid);
    // Makes a later stop(), such as the destructor's, return at once instead of signalling a
    // number that may have been reused or restoring DISPLAY a second time.
    pid = -1;
    restoreEnv("DISPLAY", previousDisplay);
}

// ---- Sound ----

void writeWav(const std::filesystem::path& path, const std::vector<float>& samples, int rate) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // Both helpers write the host's byte order, which on a little-endian machine is the one WAV
    // uses.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    // Two bytes a sample: 1000 samples give 2000 data bytes and a RIFF size of 2036. The 36 covers
    // what follows the size field before the samples: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header.
    const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    // The format chunk in its fixed order: its length, PCM, one channel, the rate, bytes per
    // second, bytes per frame and bits per sample. The last three must agree with the 16-bit mono
    // samples written below.
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (const float s : samples) {
        // Clamping comes first because 1.5 would scale to about 49150, beyond 16 bits. In range,
        // 1.0 becomes 32767, -1.0 becomes -32767 and 0.5 rounds to 16384.
        const auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        out.write(reinterpret_cast<const char*>(&v), 2);
    }
}

std::vector<float> synthesizeSpeech(const std::string& text, int* rate) {
    platform::EspeakSpeechSynthesizer* synth = platform::EspeakSpeechSynthesizer::shared();
    // On both empty returns `rate` is left as it was, so a caller should check the samples before
    // using it, as speak() does.
    if (!synth) return {};
    std::optional<platform::SpeechBuffer> buffer = synth->synthesize(text, "", "en-US");
    if (!buffer) return {};
    if (rate) *rate = buffer->sampleRateHz;
    return buffer->pcm;
}

}  // namespace qor::testing
