#include "platform/desktop/atspi_caret.h"

#include "support/desktop_session.h"
#include "support/real_servers.h"
#include "support/test_platform.h"
#include "support/x11_real_clients.h"

#include <gtest/gtest.h>

#include <atspi/atspi.h>
#include <glib.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace qor::platform {
namespace {

constexpr double kMessagingTimeoutSec = 0.25;
constexpr double kEventDeadlineSec = 30.0;

/// A private X server and accessibility bus with a real GTK application (lxterminal, which
/// serves its elements on a connection of its own) and a real Qt text field on it.
class AtspiCaretTest : public testing::PlatformTest {
protected:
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
        field = std::make_unique<testing::ChildProgram>(std::vector<std::string>{QOR_QT_TEXT_FIELD, "hello", "5"}, qt);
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

    testing::PrivateXServer xserver;
    testing::PrivateAccessibilityBus bus;
    std::unique_ptr<testing::X11RealClient> terminal;
    std::unique_ptr<testing::ChildProgram> field;
};

// The accessibility library attaches the connections it opens to the default main context; in
// the process that asks, that context is Qt's. The questions go to a reader process: nothing of
// the library runs here, and an application that stops answering costs its answers only.
TEST_F(AtspiCaretTest, ReadsTheFieldFromAReaderProcessAndAHungApplicationCostsOnlyItsAnswers) {
    std::unique_ptr<AtspiCaret> caret = AtspiCaret::connect();
    ASSERT_NE(caret, nullptr);
    EXPECT_TRUE(answersUntil(*caret, "hello")) << "the field was never read";
    EXPECT_FALSE(atspi_is_initialized()) << "the accessibility library ran in the asking process";

    ::kill(field->processId(), SIGSTOP);
    EXPECT_EQ(askWhileTheDefaultContextRuns(*caret), std::nullopt) << "a stopped application answered";
    ::kill(field->processId(), SIGCONT);
    EXPECT_TRUE(answersUntil(*caret, "hello")) << "the reader did not come back";
    EXPECT_FALSE(atspi_is_initialized());
}

}  // namespace
}  // namespace qor::platform
