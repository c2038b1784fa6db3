#include "app_process.h"

#include "settings/settings.h"
#include "support/desktop_session.h"
#include "support/real_servers.h"
#include "support/test_platform.h"
#include "support/x11_real_clients.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

namespace qor {
namespace {

using testing::AppProcess;

/// The application itself, run as a child on a private X server with a private sound server
/// and a private session bus whose accessibility bus is on, beside a real GTK application
/// (lxterminal, which serves its elements on a connection of its own) and a real Qt text field,
/// both speaking over that bus.
class AppAccessibilityBusTest : public testing::PlatformTest {
protected:
    static bool waitFor(const std::function<bool()>& done, AppProcess& process) {
        return testing::waitFor(done, &process);
    }
    static bool logHas(AppProcess& app, const std::string& line) {
        return app.logText().find(line) != std::string::npos;
    }

    testing::PrivateXServer xserver;
    testing::PrivatePulseServer pulse;
    testing::PrivateAccessibilityBus bus;
};

// An application that speaks over the accessibility bus has its connection dispatched by the
// accessibility library on the default main context, Qt's loop in the application: none of it
// may reach the application's main thread. The application keeps listening, taking and
// answering beside such applications, and quits on SIGTERM.
TEST_F(AppAccessibilityBusTest, TakesGoOnAndSigtermQuitsBesideGtkAndQtApplications) {
    QOR_REQUIRE_SERVER(xserver);
    QOR_REQUIRE_SERVER(pulse);
    QOR_REQUIRE_SERVER(bus);
    Settings settings;
    settings.language = "en";
    ASSERT_TRUE(settings.save());
    const std::vector<std::string> onTheBus{"DISPLAY=" + xserver.displayName(),
                                            "DBUS_SESSION_BUS_ADDRESS=" + bus.sessionAddress()};

    testing::X11RealClient terminal({"lxterminal", "--no-remote"}, onTheBus);
    ASSERT_TRUE(terminal.running());
    ASSERT_NE(terminal.waitForWindow(xserver.displayName(), 120.0), 0u) << "lxterminal showed no window";
    std::vector<std::string> qtEnvironment = onTheBus;
    qtEnvironment.insert(qtEnvironment.end(),
                         {"QT_QPA_PLATFORM=xcb", "QT_ACCESSIBILITY=1", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"});
    testing::ChildProgram field(std::vector<std::string>{testing::qtTextFieldExecutable(), "", "0"}, qtEnvironment);
    const std::optional<std::string> ready = field.readLine(120);
    ASSERT_TRUE(ready) << "the Qt text field did not start";
    std::istringstream in(*ready);
    std::string word;
    unsigned long window = 0;
    in >> word >> window;
    ASSERT_EQ(word, "ready");
    testing::setActiveWindow(xserver.displayName(), window);

    const char* pulseServer = std::getenv("PULSE_SERVER");
    ASSERT_NE(pulseServer, nullptr);
    AppProcess app(home(), "app", {},
                   {{"DISPLAY", xserver.displayName()},
                    {"DBUS_SESSION_BUS_ADDRESS", bus.sessionAddress()},
                    {"PULSE_SERVER", pulseServer}});
    ASSERT_TRUE(waitFor([&] { return !app.isRunning() || logHas(app, "미리보기 위치: X11 활성 창 틀과 AT-SPI 캐럿"); }, app))
        << app.logText();
    ASSERT_TRUE(waitFor([&] { return !app.isRunning() || logHas(app, "마이크 초기화 시도"); }, app)) << app.logText();

    int rate = 0;
    std::vector<float> speech = testing::synthesizeSpeech("Hello from the accessible desktop.", &rate);
    ASSERT_FALSE(speech.empty());
    speech.insert(speech.begin(), static_cast<std::size_t>(rate) * 2, 0.0f);
    speech.resize(speech.size() + static_cast<std::size_t>(rate) * 2, 0.0f);
    const auto wav = home() / "speech.wav";
    testing::writeWav(wav, speech, rate);
    std::atomic<bool> played{false};
    std::thread player = pulse.playInBackground(wav, &played);
    player.join();
    EXPECT_TRUE(played.load());
    EXPECT_TRUE(waitFor([&] { return !app.isRunning() || logHas(app, "METRIC utt"); }, app)) << app.logText();

    // A second start asks this one to show its window, which its main thread does.
    AppProcess second(home(), "second", {}, {{"DISPLAY", xserver.displayName()},
                                               {"DBUS_SESSION_BUS_ADDRESS", bus.sessionAddress()}});
    EXPECT_TRUE(waitFor([&] { return !second.isRunning(); }, second));
    EXPECT_TRUE(waitFor([&] { return !app.isRunning() || logHas(app, "설정 창 표시: visible=true"); }, app))
        << app.logText();
    ASSERT_TRUE(app.isRunning()) << app.logText();

    app.signal(SIGTERM);
    EXPECT_TRUE(waitFor([&] { return !app.isRunning(); }, app)) << "SIGTERM did not end it\n" << app.logText();
    EXPECT_EQ(app.exitStatus(), 0) << app.logText();
}

}  // namespace
}  // namespace qor
