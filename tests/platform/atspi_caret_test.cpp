#include "platform/desktop/atspi_caret.h"

#include "platform/desktop/atspi_reader_protocol.h"
#include "platform/log/log_sink.h"

#include "support/caret_reader.h"
#include "support/desktop_session.h"
#include "support/process_handle.h"
#include "support/real_servers.h"
#include "support/test_platform.h"
#include "support/x11_real_clients.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <atspi/atspi.h>
#include <glib.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <thread>
#include <vector>

namespace qor::platform {
namespace {

constexpr double kMessagingTimeoutSec = 0.25;
constexpr double kEventDeadlineSec = 120.0;

/// A private X server and accessibility bus with a real GTK application (lxterminal, which
/// serves its elements on a connection of its own) and a real Qt text field on it.
class AtspiCaretTest : public testing::PlatformTest {
protected:
    // The reader is one per process and keeps to the bus it first met: the servers live as
    // long as the suite.
    struct Servers {
        testing::PrivateXServer xserver;
        testing::PrivateAccessibilityBus bus;
    };
    static void SetUpTestSuite() { servers = new Servers(); }
    static void TearDownTestSuite() {
        delete servers;
        servers = nullptr;
    }

    void SetUp() override {
        QOR_REQUIRE_SERVER(xserver);
        QOR_REQUIRE_SERVER(bus);
        const std::vector<std::string> onTheBus{"DISPLAY=" + xserver.displayName(),
                                                "DBUS_SESSION_BUS_ADDRESS=" + bus.sessionAddress()};
        terminal = std::make_unique<testing::X11RealClient>(std::vector<std::string>{"lxterminal", "--no-remote"},
                                                            onTheBus);
        ASSERT_NE(terminal->waitForWindow(xserver.displayName(), kEventDeadlineSec), 0u) << "lxterminal showed no window";
        std::vector<std::string> qt = onTheBus;
        qt.insert(qt.end(), {"QT_QPA_PLATFORM=xcb", "QT_ACCESSIBILITY=1", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"});
        field = std::make_unique<testing::ChildProgram>(std::vector<std::string>{testing::qtTextFieldExecutable(), "hello", "5"}, qt);
        const std::optional<std::string> ready = field->readLine(kEventDeadlineSec);
        ASSERT_TRUE(ready) << "the Qt text field did not start";
        std::istringstream in(*ready);
        std::string word;
        unsigned long window = 0;
        in >> word >> window;
        ASSERT_EQ(word, "ready");
        testing::setActiveWindow(xserver.displayName(), window);
    }

    /// Asks on another thread while this one runs the default main context, as Qt's loop runs
    /// it on the application's main thread; the answer once the question returned.
    std::optional<std::string> askWhileTheDefaultContextRuns(AtspiCaret& caret) {
        std::atomic<bool> answered{false};
        std::optional<std::string> text;
        std::thread asker([&] {
            text = caret.textBeforeCaret(field->processId(), 64, kMessagingTimeoutSec);
            answered.store(true);
            g_main_context_wakeup(nullptr);
        });
        while (!answered.load()) g_main_context_iteration(nullptr, TRUE);
        asker.join();
        return text;
    }
    bool answersUntil(AtspiCaret& caret, const std::string& expected) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kEventDeadlineSec);
        while (std::chrono::steady_clock::now() < deadline)
            if (askWhileTheDefaultContextRuns(caret) == expected) return true;
        return false;
    }

    static Servers* servers;
    testing::PrivateXServer& xserver = servers->xserver;
    testing::PrivateAccessibilityBus& bus = servers->bus;
    std::unique_ptr<testing::X11RealClient> terminal;
    std::unique_ptr<testing::ChildProgram> field;
};

// The accessibility library attaches the connections it opens to the default main context; in
// the process that asks, that context is Qt's. The questions go to a reader process: nothing of
// the library runs here, and an application that stops answering costs its answers only.
TEST_F(AtspiCaretTest, ReadsTheFieldFromAReaderProcessAndAHungApplicationCostsOnlyItsAnswers) {
    std::unique_ptr<AtspiCaret> caret = testing::connectedCaretReader();
    ASSERT_NE(caret, nullptr);
    EXPECT_TRUE(answersUntil(*caret, "hello")) << "the field was never read";
    EXPECT_FALSE(atspi_is_initialized()) << "the accessibility library ran in the asking process";

    const testing::ProcessHandle application(field->processId());
    ASSERT_TRUE(application.stop());
    EXPECT_EQ(askWhileTheDefaultContextRuns(*caret), std::nullopt) << "a stopped application answered";
    ASSERT_TRUE(application.resume());
    EXPECT_TRUE(answersUntil(*caret, "hello")) << "the reader did not come back";
    EXPECT_FALSE(atspi_is_initialized());
}

AtspiCaretTest::Servers* AtspiCaretTest::servers = nullptr;

/// A process `parent` started, as /proc tells it now.
struct ChildProcess {
    pid_t pid = 0;
    char state = 0;
    std::string name;         // the command name, which a zombie keeps
    std::string commandLine;  // its arguments, NUL-separated; empty for a zombie
};

std::vector<ChildProcess> childrenOf(pid_t parent) {
    std::vector<ChildProcess> out;
    for (const testing::ProcessEntry& process : testing::processEntries()) {
        if (process.parent != parent) continue;
        std::ifstream commandLine("/proc/" + std::to_string(process.pid) + "/cmdline");
        out.push_back({process.pid, process.state, process.name,
                       std::string(std::istreambuf_iterator<char>(commandLine), std::istreambuf_iterator<char>())});
    }
    return out;
}

/// The reader processes this process has started now, zombies included (by /proc).
std::vector<pid_t> readerChildren() {
    const std::string own = testing::processEntry(::getpid()).value_or(testing::ProcessEntry{}).name;
    std::vector<pid_t> out;
    for (const ChildProcess& child : childrenOf(::getpid()))
        // A zombie has no command line left, only the program's name: it counts, it is what
        // must not stay.
        if ((child.state == 'Z' && child.name == own) ||
            child.commandLine.find(AtspiCaret::kReaderArgument) != std::string::npos)
            out.push_back(child.pid);
    return out;
}

/// What /proc says of `processes`, a line each, for a failure's message.
std::string statLines(const std::vector<pid_t>& processes) {
    std::string all;
    for (const pid_t process : processes) {
        std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
        std::string line;
        std::getline(stat, line);
        all += line + "\n";
    }
    return all;
}

/// The bus launcher this process started (below the shell that leads its group), or 0.
pid_t accessibilityBusLauncher() {
    for (const ChildProcess& leader : childrenOf(::getpid()))
        for (const ChildProcess& launcher : childrenOf(leader.pid))
            if (launcher.commandLine.rfind("/usr/libexec/at-spi-bus-launcher", 0) == 0) return launcher.pid;
    return 0;
}

/// The accessibility bus's own daemon, run by the bus launcher this process started; -1 when
/// there is none.
pid_t accessibilityBusDaemon() {
    const pid_t launcher = accessibilityBusLauncher();
    if (launcher > 0)
        for (const ChildProcess& daemon : childrenOf(launcher))
            if (daemon.commandLine.find("dbus-daemon") != std::string::npos) return daemon.pid;
    return -1;
}

// The application starts the reader on its start path, which must not wait for the reader to
// load or for the bus to answer; whether it came up is told once it is known. These cases set
// the process's bus addresses and start its reader themselves: each suite runs in a process of
// its own.
class AtspiCaretStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"AT_SPI_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS"})
            if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
        (void)setLogSink(&keepLine);
    }
    void TearDown() override {
        (void)setLogSink(nullptr);
        ::unsetenv("AT_SPI_BUS_ADDRESS");
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        for (const auto& [name, value] : saved) ::setenv(name.c_str(), value.c_str(), 1);
    }
    static void keepLine(std::string_view line) {
        std::lock_guard guard(loggedLock);
        loggedLines.append(line).push_back('\n');
    }
    static std::string logged() {
        std::lock_guard guard(loggedLock);
        return loggedLines;
    }

    std::vector<std::pair<std::string, std::string>> saved;
    static inline std::mutex loggedLock;
    static inline std::string loggedLines;
};

TEST_F(AtspiCaretStartTest, TheStartDoesNotWaitForABusThatNeverAnswersAndIsToldItDidNotComeUp) {
    testing::TempDir scratch;
    testing::SilentAccessibilityBus bus(scratch.path() / "silent-bus");
    ASSERT_TRUE(bus.listening());

    std::unique_ptr<AtspiCaret> caret = AtspiCaret::connect();
    ASSERT_NE(caret, nullptr) << "the start waited for the bus, and found it silent";
    EXPECT_EQ(logged().find("AT-SPI:"), std::string::npos) << "the start waited for the reader: " << logged();
    EXPECT_EQ(readerChildren().size(), 1u) << "the reader was not started beside the start";
    std::promise<bool> started;
    caret->whenStarted([&started](bool up) { started.set_value(up); });
    EXPECT_FALSE(started.get_future().get());
    EXPECT_NE(logged().find("AT-SPI: 접근성 버스가 제때 답하지 않음"), std::string::npos) << logged();
    EXPECT_TRUE(testing::pumpUntil([] { return readerChildren().empty(); }, kEventDeadlineSec)) << "the silent reader stayed";
    // Told at once, now that it is known; questions answer nothing without waiting for another start.
    bool toldAtOnce = true;
    caret->whenStarted([&toldAtOnce](bool up) { toldAtOnce = up; });
    EXPECT_FALSE(toldAtOnce);
    EXPECT_EQ(caret->textBeforeCaret(0, 16, kMessagingTimeoutSec), std::nullopt);
    EXPECT_TRUE(readerChildren().empty());
}

TEST_F(AtspiCaretStartTest, ASessionBusAddressWhoseSocketIsMissingIsNoBusAndStartsNoReader) {
    ::unsetenv("AT_SPI_BUS_ADDRESS");
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/qor/bus", 1);
    EXPECT_EQ(AtspiCaret::connect(), nullptr);
    EXPECT_TRUE(readerChildren().empty());
    EXPECT_NE(logged().find("AT-SPI: 세션 버스가 없어 캐럿 위치를 읽지 않음"), std::string::npos) << logged();
}

TEST(AtspiBusAddressTest, OnlyAnAddressWhoseEverySocketPathIsMissingNamesNoBus) {
    testing::TempDir scratch;
    const std::string there = (scratch.path() / "bus-socket").string();
    std::ofstream(there) << "";
    struct Case {
        std::string address;
        bool reachable;
    };
    const Case cases[] = {
        {"unix:path=/nonexistent/qor/bus", false},
        {"unix:path=/nonexistent/qor/bus,guid=0123456789abcdef", false},
        {"unix:path=/nonexistent/a;unix:path=/nonexistent/b", false},
        {"unix:path=" + there, true},
        {"unix:path=" + there + ",guid=0123456789abcdef", true},
        {"unix:path=/nonexistent/a;unix:path=" + there, true},
        {"unix:path=" + scratch.path().string() + "/bus%2dsocket", true},  // "%2d" is "-"
        {"unix:abstract=/tmp/dbus-qor", true},  // cannot be seen without asking
        {"tcp:host=localhost,port=1", true},
        {"unix:tmpdir=/tmp", true},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AtspiReaderProtocol::busAddressReachable(c.address), c.reachable) << c.address;
}

TEST_F(AtspiCaretTest, AReaderKilledFromOutsideIsReapedAtOnceAndTheNextQuestionStartsAnother) {
    std::unique_ptr<AtspiCaret> caret = testing::connectedCaretReader();
    ASSERT_NE(caret, nullptr);
    EXPECT_TRUE(answersUntil(*caret, "hello")) << "the field was never read";
    const std::vector<pid_t> readers = readerChildren();
    ASSERT_EQ(readers.size(), 1u) << statLines(readers);
    ASSERT_TRUE(testing::ProcessHandle(readers.front()).signal(SIGKILL));
    // No question follows: the reader must not linger as a zombie until one does.
    EXPECT_TRUE(testing::pumpUntil([&] { return readerChildren().empty(); }, kEventDeadlineSec))
        << "the killed reader was left unreaped";
    EXPECT_TRUE(answersUntil(*caret, "hello")) << "no new reader answered";
    EXPECT_EQ(readerChildren().size(), 1u);
}

// On a machine so busy that a walk takes longer than its caller waits, the reader that is late
// is the one that answers next: ending it would start a colder one, and no question would ever
// be answered. A reader that stays stuck is still replaced.
TEST_F(AtspiCaretTest, AReaderThatAnswersLateIsKeptAndOneThatStaysStuckIsReplaced) {
    std::unique_ptr<AtspiCaret> caret = testing::connectedCaretReader();
    ASSERT_NE(caret, nullptr);
    EXPECT_TRUE(answersUntil(*caret, "hello")) << "the field was never read";
    const std::vector<pid_t> readers = readerChildren();
    ASSERT_EQ(readers.size(), 1u);

    const testing::ProcessHandle reader(readers.front());
    ASSERT_TRUE(reader.stop());
    EXPECT_EQ(askWhileTheDefaultContextRuns(*caret), std::nullopt) << "a stopped reader answered";
    EXPECT_EQ(askWhileTheDefaultContextRuns(*caret), std::nullopt) << "a question was answered before the late one";
    ASSERT_TRUE(reader.resume());
    EXPECT_TRUE(answersUntil(*caret, "hello")) << "the late reader did not come back";
    EXPECT_EQ(readerChildren(), readers) << "a reader that was only late was replaced";

    // Held stopped for as long as it is ours; nothing but this test resumes it.
    ASSERT_TRUE(reader.stop());
    int answered = 0;
    EXPECT_TRUE(testing::pumpUntil(
        [&] {
            if (askWhileTheDefaultContextRuns(*caret)) ++answered;
            const std::vector<pid_t> now = readerChildren();
            if (now == readers) EXPECT_TRUE(reader.stopped()) << "the stopped reader was resumed from outside the test";
            return now.size() == 1 && now != readers;
        },
        kEventDeadlineSec))
        << "a stuck reader was never replaced; answered " << answered << " questions; the readers now:\n"
        << statLines(readerChildren());
    EXPECT_TRUE(answersUntil(*caret, "hello")) << "the new reader did not answer";
}

// On a starved machine a new reader may take many seconds to connect to the bus and give its
// first answer. It is still coming up: questions meanwhile answer nothing after their own
// bound, and once the bus answers, that same reader answers them. Here the bus takes the
// reader's connection and says nothing until it is let go, as a starved one does.
TEST_F(AtspiCaretTest, AReaderThatConnectsSlowlyIsWaitedForWhileQuestionsAnswerNothing) {
    std::unique_ptr<AtspiCaret> caret = testing::connectedCaretReader();
    ASSERT_NE(caret, nullptr);
    EXPECT_TRUE(answersUntil(*caret, "hello")) << "the field was never read";
    const pid_t daemon = accessibilityBusDaemon();
    ASSERT_GT(daemon, 0) << "the accessibility bus's daemon was not found";
    const std::vector<pid_t> before = readerChildren();
    ASSERT_EQ(before.size(), 1u);

    const testing::ProcessHandle stopped(daemon, accessibilityBusLauncher());
    struct Resume {
        const testing::ProcessHandle& process;
        ~Resume() { (void)process.resume(); }
    } resume{stopped};
    ASSERT_TRUE(stopped.stop());
    ASSERT_TRUE(testing::ProcessHandle(before.front()).signal(SIGKILL));
    ASSERT_TRUE(testing::pumpUntil([] { return readerChildren().empty(); }, kEventDeadlineSec));
    // The first question finds the reader gone; the next starts another, and each after waits
    // its whole bound for it: together well past what connecting takes on a quiet machine.
    constexpr int kQuestions = 8;
    for (int i = 0; i < kQuestions; ++i)
        EXPECT_EQ(askWhileTheDefaultContextRuns(*caret), std::nullopt) << "answered while the bus was stopped";
    const std::vector<pid_t> connecting = readerChildren();
    EXPECT_EQ(connecting.size(), 1u) << "the reader still connecting was ended";
    ASSERT_TRUE(stopped.resume());

    auto answers = std::make_shared<std::promise<bool>>();
    std::future<bool> told = answers->get_future();
    caret->whenStarted([answers](bool up) { answers->set_value(up); });
    ASSERT_EQ(told.wait_for(std::chrono::duration<double>(kEventDeadlineSec)), std::future_status::ready);
    EXPECT_TRUE(told.get()) << "the reader connecting slowly was judged failed";
    EXPECT_TRUE(answersUntil(*caret, "hello")) << "the reader that connected slowly did not answer";
    EXPECT_EQ(readerChildren(), connecting) << "the reader that connected slowly was replaced";
}

}  // namespace
}  // namespace qor::platform
