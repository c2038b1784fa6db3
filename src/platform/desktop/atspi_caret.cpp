#include "platform/desktop/atspi_caret.h"

#include "platform/desktop/atspi_reader_protocol.h"
#include "platform/log/log_sink.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace qor::platform {

namespace {

namespace protocol = AtspiReaderProtocol;

// Loading the reader's program (this one, again): on a busy machine that alone can take
// seconds, and it says nothing about the bus.
constexpr double kLoadBoundSec = 20.0;
// Connecting to the bus and its first answer, from the moment the reader has loaded. No one
// waits for it (a question meanwhile waits only its own bound): on a starved machine a reader
// connects in seconds and is still coming up; only one that has not answered for as long as a
// stuck one is taken for a bus that does not answer.
constexpr double kStartBoundSec = 20.0;
// After a reader that did not come up, questions answer nothing at once for this long rather
// than each starting another that meets the same bus.
constexpr double kRestartHoldOffSec = 30.0;
// A reader that still owes an answer this long after the question is stuck (on a call the bus
// never answers) and is ended. One that is only slow, on a machine so busy that a walk takes
// longer than its caller waits, is left to finish: a new reader would start colder still, and
// on such a machine no question would ever be answered.
constexpr double kStuckBoundSec = 20.0;

using Clock = std::chrono::steady_clock;

int timeoutMs(double seconds) { return std::max(1, static_cast<int>(seconds * 1000)); }
// A walk makes many calls; the probe's caller waits for all of them at most this long.
double boundSec(double messagingTimeoutSec) { return std::max(1.0, 4 * messagingTimeoutSec); }

}  // namespace

/// The link to the reader process: one question at a time, each answered within its bound or
/// answered nothing. A reader is started beside its askers and comes up within the load and
/// start bounds, while questions answer nothing after their own. A late answer is dropped
/// when it comes; a reader that owes one for `kStuckBoundSec` is ended (and started again at
/// the next question).
struct AtspiCaret::Reader {
    std::mutex lock;
    pid_t pid = -1;
    // Waits for the reader's end and reaps it at once, however it ended: a reader killed from
    // outside would otherwise stay a zombie until the next question found it gone.
    std::thread reaper;
    std::mutex childLock;  // a leaf lock: `exited`, and whether the process may still be signalled
    bool exited = false;   // the reaper saw it end; its number may then be another process's
    int socket = -1;
    std::string received;  // bytes of an answer that has not all arrived
    bool broken = false;   // the socket ended or carried something that is not an answer
    int owed = 0;          // answers to questions whose askers stopped waiting
    Clock::time_point owedSince;  // when the oldest of them was asked
    int cancel = -1;       // readable once the asker has gone: any wait ends at once
    std::optional<Clock::time_point> noStartBefore;  // set when a start failed
    // The last start found no accessibility bus, or the library taken: another start would
    // find the same, so none is made.
    bool lastingFailure = false;
    // A reader `startBeside` spawned whose first answers its own thread is waiting for; no one
    // else uses the socket meanwhile, and questions wait for `startEnded`.
    bool starting = false;
    std::condition_variable startEnded;
    std::vector<std::function<void(bool)>> toldWhenStarted;  // `AtspiCaret::whenStarted`'s, while starting

    /// Starts the reader beside whatever the caller does next (lock held): the reader loads
    /// and meets the bus while a thread of its own waits for its first answers. False (the
    /// cause logged) when it could not be started. Whoever destroys the link first waits for
    /// `starting` to end (the thread's waits end at once once `cancel` is readable).
    bool startBeside() {
        if (!spawn()) return false;
        starting = true;
        std::thread([this] {
            bool lasting = false;
            const bool up = awaitReady(lasting);
            std::vector<std::function<void(bool)>> tell;
            {
                std::lock_guard guard(lock);
                lastingFailure = lasting;
                if (!up) {
                    stop();
                    holdOffRestarts();
                }
                starting = false;
                tell.swap(toldWhenStarted);
                // Under the lock: once it is let go, the link may be destroyed.
                startEnded.notify_all();
            }
            for (const auto& told : tell) told(up);
        }).detach();
        return true;
    }

    void holdOffRestarts() {
        noStartBefore = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(kRestartHoldOffSec));
    }

    /// Starts the reader process, its socket and its reaper; false (with the cause logged) when
    /// it could not be started.
    bool spawn() {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
            log("AT-SPI: 읽기 프로세스와 이을 소켓을 만들지 못함 — 캐럿 위치를 읽지 않음");
            return false;
        }
        // This very program, whichever it is, serves as the reader (its main checks first).
        std::string program = "/proc/self/exe";
        std::string argument = kReaderArgument;
        std::vector<char*> argv{program.data(), argument.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        // The reader lives as long as its asker: a descriptor it took along (another thread's
        // pipe to a child, opened without close-on-exec) would stay open that long, and whoever
        // waits for that pipe's end would wait for ours.
        posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
        // The asking thread may block signals the application handles itself; the reader
        // starts with none blocked and every signal at its default.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &all);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
        socket = ends[0];
        if (spawned != 0) {
            pid = -1;
            stop();
            log("AT-SPI: 읽기 프로세스를 시작하지 못함 — 캐럿 위치를 읽지 않음");
            return false;
        }
        watch(pid);
        return true;
    }

    /// Waits, within the load and start bounds, for the first answers of the reader `spawn`
    /// started; false (with the cause logged) when it did not come up answering, `lasting` set
    /// when another start would find the same. The caller then stops it.
    bool awaitReady(bool& lasting) {
        lasting = false;
        if (receive(kLoadBoundSec) != protocol::kLoaded) {
            if (cancelled()) return false;  // the asker went away meanwhile: nothing to tell
            log("AT-SPI: 읽기 프로세스가 제때 뜨지 않음 — 캐럿 위치를 읽지 않음");
            return false;
        }
        const std::optional<std::string> first = receive(kStartBoundSec);
        if (!first) {
            if (cancelled()) return false;
            log("AT-SPI: 접근성 버스가 제때 답하지 않음 — 캐럿 위치를 읽지 않음");
            return false;
        }
        if (*first == protocol::kReady) return true;
        lasting = *first == protocol::kLibraryInUse || *first == protocol::kNoBusAddress;
        if (*first == protocol::kLibraryInUse)
            log("AT-SPI: 접근성 라이브러리를 이미 다른 곳에서 씀 — 캐럿 위치를 읽지 않음");
        else if (first->starts_with(protocol::kNoAnswerPrefix))
            log("AT-SPI: 접근성 버스 응답 없음 — " + first->substr(protocol::kNoAnswerPrefix.size()));
        else
            log("AT-SPI: 접근성 버스 주소를 얻지 못함 — 캐럿 위치를 읽지 않음");
        return false;
    }

    /// Starts the reaper of the reader `child`.
    void watch(pid_t child) {
        {
            std::lock_guard guard(childLock);
            exited = false;
        }
        reaper = std::thread([this, child] {
            siginfo_t info{};
            // Seen ended but not reaped yet, so its number stays ours while `exited` is set.
            while (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
            }
            {
                std::lock_guard guard(childLock);
                exited = true;
            }
            while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
            }
        });
    }

    /// Ends the reader by its id (it may be stuck in a call) and waits until it is reaped.
    void stop() {
        if (socket >= 0) ::close(socket);
        socket = -1;
        received.clear();
        broken = false;
        owed = 0;
        if (pid <= 0) return;
        {
            std::lock_guard guard(childLock);
            if (!exited) ::kill(pid, SIGKILL);
        }
        if (reaper.joinable()) reaper.join();
        pid = -1;
    }

    /// The next answer, or nothing when it did not all come within `boundSec`.
    std::optional<std::string> receive(double boundSec) {
        const auto deadline = Clock::now() + std::chrono::duration<double>(boundSec);
        for (;;) {
            bool malformed = false;
            if (std::optional<std::string> answer = protocol::takeAnswer(received, malformed)) return answer;
            if (malformed) {
                broken = true;
                return std::nullopt;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return std::nullopt;
            std::array<pollfd, 2> entries{pollfd{socket, POLLIN, 0}, pollfd{cancel, POLLIN, 0}};
            const int ready = ::poll(entries.data(), cancel >= 0 ? 2 : 1, static_cast<int>(left));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0 || (entries[1].revents & POLLIN)) return std::nullopt;
            char chunk[4096];
            const ssize_t n = ::recv(socket, chunk, sizeof chunk, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                broken = true;
                return std::nullopt;
            }
            received.append(chunk, static_cast<std::size_t>(n));
        }
    }

    bool sendAll(const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    bool cancelled() const {
        pollfd entry{cancel, POLLIN, 0};
        return cancel >= 0 && ::poll(&entry, 1, 0) > 0;
    }

    /// The reader's answer to `question`, or nothing when it did not answer within `boundSec`
    /// (it is then ended; the next question starts another).
    std::optional<std::string> ask(const protocol::Question& question, double boundSec) {
        std::unique_lock guard(lock);
        const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                 std::chrono::duration<double>(boundSec));
        if (pid <= 0 && !starting) {
            if (lastingFailure) return std::nullopt;
            if (noStartBefore && Clock::now() < *noStartBefore) return std::nullopt;
            if (!startBeside()) {
                holdOffRestarts();
                return std::nullopt;
            }
            noStartBefore.reset();
        }
        // A reader coming up (beside the application's start, or for this question) is waited
        // for only within this question's bound: it goes on coming up for the next one.
        if (!startEnded.wait_until(guard, deadline, [this] { return !starting; })) return std::nullopt;
        if (pid <= 0) return std::nullopt;  // it did not come up: held off, the cause logged
        const auto left = [&] { return std::chrono::duration<double>(deadline - Clock::now()).count(); };
        // The answers earlier askers stopped waiting for come first, and go; this question is
        // asked once the reader has caught up, so questions never pile up behind a slow walk.
        while (owed > 0) {
            if (!receive(std::max(0.0, left()))) return notAnswered();
            --owed;
        }
        if (!sendAll(protocol::questionLine(question))) {
            broken = true;
            return notAnswered();
        }
        std::optional<std::string> answer = receive(std::max(0.0, left()));
        if (!answer) {
            if (!broken && !cancelled()) {
                owed = 1;
                owedSince = Clock::now();
            }
            return notAnswered();
        }
        return answer;
    }

    /// A question that had no answer in time: the reader is ended when it is gone, its asker
    /// has gone, or it has owed an answer for `kStuckBoundSec`; otherwise it is left to finish.
    std::optional<std::string> notAnswered() {
        const bool stuck = owed > 0 && Clock::now() - owedSince > std::chrono::duration<double>(kStuckBoundSec);
        if (broken || stuck || cancelled()) {
            const bool quiet = cancelled();
            stop();
            if (!quiet) log("AT-SPI: 읽기 프로세스가 제때 답하지 않아 끝냄 — 다음 질문에 새로 시작");
        }
        return std::nullopt;
    }
};

namespace {

/// "<pid> <name>" as the reader answers it; nothing for an empty or malformed answer.
std::optional<AtspiApplication> parseApplication(const std::optional<std::string>& answer) {
    if (!answer || answer->empty()) return std::nullopt;
    AtspiApplication app;
    const auto [end, error] = std::from_chars(answer->data(), answer->data() + answer->size(), app.pid);
    if (error != std::errc() || app.pid <= 0) return std::nullopt;
    if (end < answer->data() + answer->size() && *end == ' ') app.name.assign(end + 1, answer->data() + answer->size());
    return app;
}

}  // namespace

AtspiCaret::AtspiCaret(Reader& reader) : reader(reader) {}

AtspiCaret::~AtspiCaret() = default;

std::unique_ptr<AtspiCaret> AtspiCaret::connect() {
    // Known without asking anything: no reader is started for a bus that is not there.
    if (!protocol::busInEnvironment()) {
        static std::once_flag told;
        std::call_once(told, [] { log("AT-SPI: 세션 버스가 없어 캐럿 위치를 읽지 않음"); });
        return nullptr;
    }
    // Never destroyed on purpose: calls on any queue may still be using it at exit; the reader
    // process ends when this process's end of the socket closes.
    static Reader* const shared = new Reader();
    {
        // A reader that did not come up for an earlier call (a bus slow to answer while the
        // machine was busy) is started again for this one: a slow moment must not cost the
        // caret for the rest of the process. It is not waited for: it loads and meets the bus
        // beside the application's start; a question waits for it within its own bound.
        std::lock_guard guard(shared->lock);
        if (shared->lastingFailure) return nullptr;
        if (shared->pid <= 0 && !shared->starting) {
            if (!shared->startBeside()) return nullptr;
            shared->noStartBefore.reset();
        }
    }
    return std::unique_ptr<AtspiCaret>(new AtspiCaret(*shared));
}

void AtspiCaret::whenStarted(std::function<void(bool answers)> told) {
    bool answers = false;
    {
        std::lock_guard guard(reader.lock);
        if (reader.starting) {
            reader.toldWhenStarted.push_back(std::move(told));
            return;
        }
        answers = reader.pid > 0;
    }
    told(answers);
}

bool AtspiCaret::hasFocusedElement(int pid, double messagingTimeoutSec) {
    const auto answer = reader.ask({protocol::kHasFocusedElement, pid, timeoutMs(messagingTimeoutSec), 0},
                                   boundSec(messagingTimeoutSec));
    return answer == std::string("1");
}

std::optional<AXRect> AtspiCaret::selectedTextBounds(int pid, double messagingTimeoutSec) {
    const auto answer = reader.ask({protocol::kSelectedTextBounds, pid, timeoutMs(messagingTimeoutSec), 0},
                                   boundSec(messagingTimeoutSec));
    if (!answer || answer->empty()) return std::nullopt;
    long values[4];
    const char* at = answer->data();
    const char* const end = answer->data() + answer->size();
    for (long& value : values) {
        while (at < end && *at == ' ') ++at;
        const auto [next, error] = std::from_chars(at, end, value);
        if (error != std::errc()) return std::nullopt;
        at = next;
    }
    return AXRect{double(values[0]), double(values[1]), double(values[2]), double(values[3])};
}

std::optional<std::string> AtspiCaret::textBeforeCaret(int pid, std::size_t maxCharacters, double messagingTimeoutSec) {
    const long limit = static_cast<long>(std::min<std::size_t>(maxCharacters, 1 << 20));
    const auto answer = reader.ask({protocol::kTextBeforeCaret, pid, timeoutMs(messagingTimeoutSec), limit},
                                   boundSec(messagingTimeoutSec));
    if (!answer || !answer->starts_with('=')) return std::nullopt;
    return answer->substr(1);
}

std::optional<AtspiApplication> AtspiCaret::activeApplication(double messagingTimeoutSec) {
    return parseApplication(reader.ask({protocol::kActiveApplication, 0, timeoutMs(messagingTimeoutSec), 0},
                                       boundSec(messagingTimeoutSec)));
}

struct AtspiActiveApplicationWatch::State {
    AtspiCaret::Reader reader;
    int wake[2] = {-1, -1};
    std::thread thread;
};

namespace {

// How long one question for a change waits before it answers anyway: the application that
// closed its last window sends no event.
constexpr double kWatchWaitSec = 10.0;
constexpr double kWatchMessagingTimeoutSec = 0.5;

}  // namespace

std::unique_ptr<AtspiActiveApplicationWatch> AtspiActiveApplicationWatch::start(Changed changed) {
    if (!protocol::busInEnvironment()) return nullptr;
    std::unique_ptr<AtspiActiveApplicationWatch> watch(new AtspiActiveApplicationWatch());
    State& state = *watch->state;
    if (::pipe2(state.wake, O_CLOEXEC) != 0) return nullptr;
    state.reader.cancel = state.wake[0];
    // The watch's first question starts the reader, on the watch's thread: the start does not
    // wait for it. One that does not come up (a bus slow to answer while the machine is busy)
    // is started again by a later question: the watch still follows the bus once it answers.
    state.thread = std::thread([&state, changed = std::move(changed)] {
        std::optional<AtspiApplication> known;
        bool told = false;
        bool unanswered = false;
        while (!state.reader.cancelled()) {
            const int knownPid = known ? known->pid : 0;
            const std::optional<std::string> answer =
                state.reader.ask({protocol::kActiveApplicationChange, knownPid, timeoutMs(kWatchMessagingTimeoutSec),
                                  static_cast<long>(kWatchWaitSec * 1000)},
                                 kWatchWaitSec + boundSec(kWatchMessagingTimeoutSec));
            if (state.reader.cancelled()) break;
            // A reader that did not answer is started again by the next question, after its
            // hold-off: the wait before it is the reader's own.
            if (!answer) {
                pollfd entry{state.wake[0], POLLIN, 0};
                ::poll(&entry, 1, static_cast<int>(kWatchWaitSec * 1000));
                continue;
            }
            // An application too busy to answer within the bound is not gone from the front:
            // what was known stands until an answer tells.
            if (*answer == protocol::kUnknownApplication) {
                if (!unanswered) log("AT-SPI: 접근성 버스의 앱이 제때 답하지 않아 활성 창을 모름 — 앞 앱은 그대로");
                unanswered = true;
                continue;
            }
            unanswered = false;
            std::optional<AtspiApplication> now = parseApplication(answer);
            if (told && now == known) continue;
            known = std::move(now);
            told = true;
            changed(known);
        }
    });
    return watch;
}

AtspiActiveApplicationWatch::AtspiActiveApplicationWatch() : state(std::make_unique<State>()) {}

AtspiActiveApplicationWatch::~AtspiActiveApplicationWatch() {
    if (state->wake[1] >= 0) {
        const char byte = 1;
        if (::write(state->wake[1], &byte, 1) < 0) {
            // The pipe is ours; a full one is readable already.
        }
    }
    if (state->thread.joinable()) state->thread.join();
    {
        std::unique_lock guard(state->reader.lock);
        state->reader.startEnded.wait(guard, [this] { return !state->reader.starting; });
        state->reader.stop();
    }
    for (const int fd : state->wake)
        if (fd >= 0) ::close(fd);
}

}  // namespace qor::platform
