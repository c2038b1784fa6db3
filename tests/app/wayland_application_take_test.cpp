// Whole takes through the application itself, run as a child in a Wayland session on real
// servers: speech played into a private PulseAudio's null sink, the cloud key read from a real
// Secret Service, the cloud engine on a local OpenAI-compatible server, and the text pasted into
// foot and a GTK 4 editor on a private sway, the user's clipboard given back; with the live
// preview on, with Xwayland on (sway's default: our own windows are X11 windows then, and an
// answer card is shown before a take) and off.
#include "app_process.h"
#include "cloud_take_server.h"

#include "agent/agent_socket_client.h"

#include "platform/desktop/atspi_caret.h"
#include "support/caret_reader.h"
#include "support/desktop_session.h"
#include "support/real_servers.h"
#include "support/test_platform.h"
#include "support/wayland_servers.h"
#include "support/x11_real_clients.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <fstream>
#include <string>

namespace qor {
namespace {

using testing::AppProcess;

class WaylandApplicationTakeTest : public ::testing::TestWithParam<testing::Xwayland> {
protected:
    void TearDown() override {
        // A player still feeding the server ends with it.
        pulse.stop();
        voice.finish();
    }

    void speak(const std::string& words) { EXPECT_TRUE(voice.speak(words)) << "no voice, or the speech before did not end"; }

    std::optional<std::string> clipboardOfOthers(const testing::PrivateSwayServer& sway) {
        std::vector<std::string> paste = {"env"};
        const std::vector<std::string> env = sway.clientEnvironment();
        paste.insert(paste.end(), env.begin(), env.end());
        paste.insert(paste.end(), {"wl-paste", "--no-newline", "--type", "text/plain"});
        return testing::runProgram(paste);
    }

    testing::PrivatePulseServer pulse;
    testing::TempDir home;
    testing::TempDir runtime;
    testing::TempDir files;
    testing::SpeechPlayer voice{pulse, files.path()};
};

TEST_P(WaylandApplicationTakeTest, SpeechIsPastedIntoFootAndAGtkEditorWithTheKeyFromTheSecretService) {
    QOR_REQUIRE_SERVER(pulse);
    const char* pulseServer = std::getenv("PULSE_SERVER");
    ASSERT_NE(pulseServer, nullptr);
    testing::PrivateAccessibilityBus bus;
    QOR_REQUIRE_SERVER(bus);
    testing::PrivateSecretService secrets(bus.sessionAddress());
    QOR_REQUIRE_SERVER(secrets);
    ASSERT_TRUE(testing::storeCloudKey(secrets));
    const bool xwayland = GetParam() == testing::Xwayland::on;
    testing::PrivateSwayServer sway(GetParam());
    QOR_REQUIRE_SERVER(sway);

    const std::vector<std::string> takes = {"Into the terminal: é ß ж 한글 漢字 🎉",
                                            "Into the editor: é ß ж 한글 漢字 🎉"};
    testing::CloudTakeServer cloud(takes);
    cloud.writeSettings(home.path(), {{"autoEnterDelay", 0.5}});
    const auto config = home.path() / ".config/velmora-qor";  // made by the settings
    // Answer cards on: a card is shown before a take.
    std::ofstream(config / "agent.json") << R"({"enabled":true,"announce":false,"answerCard":true,"cardReply":false})";
    std::filesystem::create_directories(runtime.path());
    ::chmod(runtime.path().c_str(), 0700);

    // foot and the editor beside each other; foot in front first.
    std::vector<std::string> env = sway.clientEnvironment();
    env.insert(env.end(), {"DBUS_SESSION_BUS_ADDRESS=" + bus.sessionAddress(), "HOME=" + files.path().string(),
                           "GSETTINGS_BACKEND=memory", "GTK_A11Y=atspi", "LC_ALL=C.UTF-8", "NO_AT_BRIDGE=0"});
    testing::X11RealClient editor({"gnome-text-editor", "--standalone"}, env);
    ASSERT_TRUE(editor.running());
    ASSERT_TRUE(testing::waitFor([&] { return sway.focusedAppId() == "org.gnome.TextEditor"; })) << "no editor";
    testing::FootTerminal foot(sway, files.path());
    ASSERT_TRUE(foot.waitUntilReady(60.0));
    ASSERT_TRUE(testing::waitFor([&] { return sway.focusedAppId() == "foot"; }));
    // The user's clipboard, served by another client for as long as it runs.
    testing::X11RealClient user({"wl-copy", "--foreground", "--type", "text/plain", "the user's clipboard"},
                                sway.clientEnvironment());
    ASSERT_TRUE(testing::waitFor([&] { return clipboardOfOthers(sway) == "the user's clipboard"; }));

    AppProcess app(home.path(), "app", {},
                   {{"WAYLAND_DISPLAY", sway.socket()},
                    {"DISPLAY", xwayland ? std::optional<std::string>(sway.xDisplay()) : std::nullopt},
                    {"XDG_RUNTIME_DIR", runtime.path().string()},
                    {"XDG_SESSION_TYPE", "wayland"},
                    {"QT_QPA_PLATFORM", std::nullopt},
                    {"PULSE_SERVER", pulseServer},
                    {"DBUS_SESSION_BUS_ADDRESS", bus.sessionAddress()}});
    auto logHas = [&](const std::string& line) { return app.logText().find(line) != std::string::npos; };
    ASSERT_TRUE(testing::waitFor([&] { return !app.isRunning() || logHas("데스크톱 백엔드: Wayland"); }, &app))
        << app.logText();
    ASSERT_TRUE(testing::waitFor([&] { return !app.isRunning() || logHas("마이크 판단:"); }, &app)) << app.logText();
    if (xwayland) {
        // Without a tray its status button is an X11 window the compositor leaves alone: the
        // terminal keeps the keyboard.
        ASSERT_TRUE(testing::waitFor([&] {
            return !app.isRunning() || !testing::mappedWindowsTitled(sway.xDisplay(), "Velmora").empty();
        }, &app)) << app.logText();
        EXPECT_EQ(sway.focusedAppId(), "foot");
    } else {
        // Without a tray its status button is a window of its own, which the compositor
        // focuses when it maps: the user clicks back into the terminal.
        ASSERT_TRUE(testing::waitFor([&] { return !app.isRunning() || !sway.shellOfWindowsOf(app.processId()).empty(); }, &app))
            << app.logText();
        ASSERT_TRUE(sway.command("[app_id=foot] focus"));
    }
    ASSERT_TRUE(testing::waitFor([&] { return sway.focusedAppId() == "foot"; }));

    // A take into the terminal: pasted whole, its Return after it, the user's clipboard back.
    // The live preview's capsule shows meanwhile: a window of its own would take the keyboard
    // from the terminal (sway focuses every new window), so it is drawn in the overlay layer.
    speak("Hello from the Wayland test, this is the first dictation.");
    std::string got;
    EXPECT_TRUE(testing::waitFor([&] {
        got = testing::readText(foot.received());
        return !app.isRunning() || (!got.empty() && got.back() == '\r');
    }, &app)) << "terminal got: \"" << got << "\"\n" << app.logText();
    EXPECT_EQ(got, takes[0] + "\r") << app.logText();
    EXPECT_EQ(sway.focusedAppId(), "foot");
    EXPECT_TRUE(testing::waitFor([&] { return clipboardOfOthers(sway) == "the user's clipboard"; }, &app))
        << clipboardOfOthers(sway).value_or("(nothing)") << "\n" << app.logText();

    // A take into the editor (no automatic Return in a document), read back over the bus.
    ASSERT_TRUE(sway.command("[app_id=org.gnome.TextEditor] focus"));
    ASSERT_TRUE(testing::waitFor([&] { return sway.focusedAppId() == "org.gnome.TextEditor"; }));
    // An agent's answer opens a card first: the card shows, and the keyboard stays with the
    // editor (a card takes it only when the user clicks into its reply field). On Xwayland the
    // card is an X11 window no window manager focuses; a Wayland client's card is a window of
    // its own, which sway focuses as it maps and which hands the keyboard straight back.
    const nlohmann::json stop = {{"op", "stop"},
                                 {"payload", {{"hook_event_name", "Stop"}, {"session_id", "s1"}, {"cwd", "/w/api"},
                                              {"last_assistant_message", "Done. **Tests pass.**"}}}};
    (void)AgentSocketClient::request(stop, (home.path() / "agent.sock").string(), testing::kEventDeadlineSec);
    ASSERT_TRUE(testing::waitFor([&] { return !app.isRunning() || logHas("답변 카드 표시: api"); }, &app))
        << app.logText();
    if (xwayland) {
        EXPECT_TRUE(logHas("떠 있는 창: Xwayland — 창 관리자 밖의 X11 창으로 표시")) << app.logText();
    } else {
        // The card's window maps beside the status button's, and the editor has the keyboard
        // again.
        EXPECT_TRUE(testing::waitFor([&] { return !app.isRunning() || sway.windowCountOf(app.processId()) >= 2; }, &app))
            << app.logText();
    }
    EXPECT_TRUE(testing::waitFor([&] { return sway.focusedAppId() == "org.gnome.TextEditor"; }, &app))
        << sway.focusedAppId() << "\n" << app.logText();
    speak("And this is the second dictation, for the editor.");
    std::unique_ptr<platform::AtspiCaret> caret = testing::connectedCaretReader();
    ASSERT_NE(caret, nullptr);
    std::optional<std::string> field;
    EXPECT_TRUE(testing::waitFor([&] {
        field = caret->textBeforeCaret(0, 400, 0.5);
        return !app.isRunning() || field == takes[1];
    }, &app)) << "editor has: \"" << field.value_or("(nothing)") << "\"\n" << app.logText();
    EXPECT_TRUE(testing::waitFor([&] { return clipboardOfOthers(sway) == "the user's clipboard"; }, &app))
        << app.logText();
    EXPECT_EQ(testing::readText(foot.received()), takes[0] + "\r") << "the terminal got nothing more";
    EXPECT_EQ(sway.focusedAppId(), "org.gnome.TextEditor");
    // The preview's recogniser starts with the first take and may be ready only after it on a
    // busy machine; whenever its text came, the capsule it showed was drawn in the overlay layer.
    if (logHas("미리보기: 첫 파셜"))
        EXPECT_TRUE(logHas("떠 있는 창: Wayland — 컴포지터의 오버레이 레이어에 그림")) << app.logText();

    const std::vector<std::string> keysSeen = cloud.keysSeen();
    ASSERT_EQ(keysSeen.size(), 2u) << app.logText();
    for (const std::string& key : keysSeen) EXPECT_EQ(key, "Bearer sk-from-the-keyring-1234");
    EXPECT_TRUE(app.isRunning()) << app.logText();
}

// Each session is a suite of its own, so CTest runs it in a process of its own: the test's caret
// reader keeps to the first accessibility bus it met, and each session has its own bus.
std::string sessionName(const ::testing::TestParamInfo<testing::Xwayland>& info) {
    return info.param == testing::Xwayland::on ? "WithXwayland" : "WithoutXwayland";
}
INSTANTIATE_TEST_SUITE_P(SwayXwayland, WaylandApplicationTakeTest, ::testing::Values(testing::Xwayland::on),
                         sessionName);
INSTANTIATE_TEST_SUITE_P(SwayWayland, WaylandApplicationTakeTest, ::testing::Values(testing::Xwayland::off),
                         sessionName);

}  // namespace
}  // namespace qor
