// Whole takes through the application itself on GNOME's and KDE's own portals: the real
// xdg-desktop-portal-gnome beside a headless mutter (with its virtual monitor and Xwayland), and
// xdg-desktop-portal-kde beside a headless KWin, each behind the real frontend on a session bus
// of the test's own. Speech is played into a private PulseAudio, the cloud key comes from a real
// Secret Service, the cloud engine answers from a local server, and the text lands in a GTK 4
// editor in Wayland mode, read back over the accessibility bus. GNOME's consent dialog is
// answered over that bus as a user clicks it: refused first, then allowed when the next take
// asks again.
#include "app_process.h"
#include "cloud_take_server.h"

#include "platform/desktop/atspi_caret.h"
#include "support/caret_reader.h"
#include "support/desktop_portals.h"
#include "support/desktop_session.h"
#include "support/real_servers.h"
#include "support/test_platform.h"
#include "support/x11_real_clients.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace qor {
namespace {

using testing::AppProcess;

constexpr double kDialogWaitSec = 120.0;
const char* const kPortalStarted = "키 입력: 원격 데스크톱 포털 키보드 세션 시작";
const char* const kFrontOnBus = "데스크톱 백엔드: Wayland 앞 앱 — 접근성 버스";
const char* const kRefused = "Wayland 키 입력 불가: 원격 데스크톱 포털에서 키보드 사용이 거부됨 — 받아쓴 글을 입력하지 않음";

class DesktopPortalTakeTest : public ::testing::Test {
protected:
    void TearDown() override {
        pulse.stop();
        voice.finish();
    }

    /// The session's servers, the cloud key in the Secret Service, the application's settings
    /// (the cloud engine on a local server answering `answers` in turn), and the editor in front.
    void startSession(testing::PortalDesktop desktop, std::vector<std::string> answers,
                      const nlohmann::json& settings = nlohmann::json::object()) {
        QOR_REQUIRE_SERVER(pulse);
        session = std::make_unique<testing::PrivateDesktopSession>(desktop);
        QOR_REQUIRE_SERVER(*session);
        secrets = std::make_unique<testing::PrivateSecretService>(session->busAddress());
        QOR_REQUIRE_SERVER(*secrets);
        ASSERT_TRUE(testing::storeCloudKey(*secrets));
        cloud = std::make_unique<testing::CloudTakeServer>(std::move(answers));
        // The text alone is looked at here: no automatic Return, no preview.
        nlohmann::json more = {{"autoEnterDelay", -1.0}, {"livePreview", false}};
        more.update(settings);
        cloud->writeSettings(home.path(), more);
        ::chmod(runtime.path().c_str(), 0700);
        std::vector<std::string> env = session->clientEnvironment();
        env.insert(env.end(), {"HOME=" + files.path().string(), "LC_ALL=C.UTF-8"});
        editor = std::make_unique<testing::X11RealClient>(std::vector<std::string>{"gnome-text-editor", "--standalone"}, env);
        ASSERT_TRUE(editor->running());
    }

    /// The application, as a Wayland session starts it.
    void startApplication() {
        std::map<std::string, std::optional<std::string>> env = {{"WAYLAND_DISPLAY", session->socket()},
                                                                 {"XDG_RUNTIME_DIR", runtime.path().string()},
                                                                 {"XDG_SESSION_TYPE", "wayland"},
                                                                 {"QT_QPA_PLATFORM", std::nullopt},
                                                                 {"PULSE_SERVER", std::getenv("PULSE_SERVER")},
                                                                 {"DBUS_SESSION_BUS_ADDRESS", session->busAddress()}};
        for (const std::string& entry : session->clientEnvironment()) {
            const std::string name = entry.substr(0, entry.find('='));
            if (name == "DISPLAY" || name == "XAUTHORITY") env[name] = entry.substr(name.size() + 1);
        }
        if (env["DISPLAY"] && env["DISPLAY"]->empty()) env["DISPLAY"] = std::nullopt;
        app = std::make_unique<AppProcess>(home.path(), "app", std::vector<std::string>{}, env);
        ASSERT_TRUE(testing::waitFor([&] { return !app->isRunning() || logHas("마이크 판단:"); }, app.get()))
            << app->logText();
    }

    bool logHas(const std::string& line) const { return app->logText().find(line) != std::string::npos; }

    /// On KWin the application's status button (this session has no tray, as Plasma's would
    /// have) is a window of its own, which KWin gives the keyboard as it maps: once it shows, the
    /// user gives the editor the keyboard again. (Before, a take went into the button whenever
    /// the editor's window had mapped first.)
    void giveTheEditorTheKeyboardOnKwin() {
        ASSERT_TRUE(testing::waitFor([&] { return !app->isRunning() || session->hasKwinWindow("Velmora"); }, app.get()))
            << app->logText();
        ASSERT_TRUE(testing::waitFor([&] { return session->activateKwinWindow("Text Editor"); }, app.get()))
            << "KWin lists no editor window";
    }

    /// Waits until the editor's text before its caret is `before`, `between` and then `take`,
    /// whole.
    void expectEditorText(const std::string& before, const std::string& between, const std::string& take) {
        if (!caret) caret = testing::connectedCaretReader();
        ASSERT_NE(caret, nullptr);
        std::optional<std::string> field;
        EXPECT_TRUE(testing::waitFor([&] {
            field = caret->textBeforeCaret(0, 400, 0.5);
            return !app->isRunning() || field == before + between + take;
        }, app.get())) << "editor has: \"" << field.value_or("(nothing)") << "\"\n" << app->logText();
    }

    void speak(const std::string& words) { EXPECT_TRUE(voice.speak(words)) << "no voice, or the speech before did not end"; }

    testing::PrivatePulseServer pulse;
    testing::TempDir home;
    testing::TempDir runtime;
    testing::TempDir files;
    testing::SpeechPlayer voice{pulse, files.path()};
    std::unique_ptr<testing::CloudTakeServer> cloud;
    std::unique_ptr<testing::PrivateDesktopSession> session;
    std::unique_ptr<testing::PrivateSecretService> secrets;
    std::unique_ptr<testing::X11RealClient> editor;
    std::unique_ptr<AppProcess> app;
    std::unique_ptr<platform::AtspiCaret> caret;
};

// Each desktop is a suite of its own, so CTest runs it in a process of its own: the test's caret
// reader keeps to the first accessibility bus it met, and each session has its own bus.
class GnomePortalTakeTest : public DesktopPortalTakeTest {};
class KdePortalTakeTest : public DesktopPortalTakeTest {};

// GNOME asks at the application's start: the user cancels, the first take types nothing and the
// desktop is asked again as it starts; allowed then, that take is typed, and a take of letters
// the layout lacks, of other scripts and of emoji is pasted whole through Xwayland's clipboard.
TEST_F(GnomePortalTakeTest, TheConsentRefusedIsAskedAgainAndEveryScriptArrives) {
    const std::string plain = "Typed on GNOME, plain words.";
    const std::string scripts = "Into the editor on GNOME: é ß ж 한글 漢字 🎉";
    startSession(testing::PortalDesktop::gnome, {plain, scripts});
    if (HasFatalFailure() || IsSkipped()) return;
    startApplication();
    if (HasFatalFailure()) return;
    const char* const backend = session->backendName();

    // The desktop's dialog, refused as the user cancels it.
    ASSERT_TRUE(testing::clickAccessibleControl(backend, "push button", "Cancel", kDialogWaitSec)) << app->logText();
    ASSERT_TRUE(testing::waitFor([&] { return !app->isRunning() || logHas(kRefused); }, app.get())) << app->logText();

    // The next take asks again: the dialog shows while the user speaks, and once allowed the
    // take is typed.
    speak("This is the first dictation on the GNOME desktop.");
    ASSERT_TRUE(testing::clickAccessibleControl(backend, "check box", "Allow remote interaction", kDialogWaitSec))
        << app->logText();
    ASSERT_TRUE(testing::clickAccessibleControl(backend, "push button", "Share", kDialogWaitSec)) << app->logText();
    EXPECT_TRUE(testing::waitFor([&] { return !app->isRunning() || logHas(kPortalStarted); }, app.get()))
        << app->logText();
    EXPECT_TRUE(logHas("키 입력 허용 다시 요청(받아쓰기 시작)")) << app->logText();
    expectEditorText("", "", plain);

    // Letters the layout lacks, other scripts and emoji: pasted whole, a blank after the take
    // before. The blank needs the editor known as that take's field: on this headless seat no
    // window has the keyboard, nor stands active on the accessibility bus, until the first
    // take's key brought the seat its keyboard.
    ASSERT_TRUE(testing::waitFor([&] { return !app->isRunning() || logHas(kFrontOnBus); }, app.get()))
        << app->logText();
    speak("And this is the second dictation, with other scripts.");
    expectEditorText(plain, " ", scripts);
    EXPECT_FALSE(logHas("데스크톱 자판에 없는 글자")) << app->logText();
    EXPECT_TRUE(app->isRunning()) << app->logText();
}

// KDE's portal grants the keyboard without asking (no screen is shared); KWin offers data
// control, so every script and emoji is pasted whole, the paste shortcut pressed through the
// portal.
TEST_F(KdePortalTakeTest, EveryScriptIsPastedThroughTheRealPortal) {
    const std::string take = "Into the editor on KDE: é ß ж 한글 漢字 🎉";
    startSession(testing::PortalDesktop::kde, {take});
    if (HasFatalFailure() || IsSkipped()) return;
    // The editor's window first, so the status button's takes the keyboard from it.
    ASSERT_TRUE(testing::waitFor([&] { return session->hasKwinWindow("Text Editor"); })) << "no editor window";
    startApplication();
    if (HasFatalFailure()) return;
    giveTheEditorTheKeyboardOnKwin();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(testing::waitFor([&] { return !app->isRunning() || logHas(kPortalStarted); }, app.get()))
        << app->logText();
    // The default push-to-talk key, the right Super alone, cannot be a KDE global shortcut
    // (KWin keeps a lone modifier for its own), and the log says so rather than claim it bound.
    EXPECT_TRUE(testing::waitFor([&] {
        return !app->isRunning() || logHas("푸시투토크: KDE는 Super_R 하나만으로 된 전역 단축키를 받지 않음");
    }, app.get())) << app->logText();
    EXPECT_FALSE(logHas("키 모니터: 전역 단축키 포털 — 푸시투토크")) << app->logText();
    speak("This is a dictation on the KDE desktop.");
    expectEditorText("", "", take);
    EXPECT_TRUE(app->isRunning()) << app->logText();
}

// The push-to-talk key pressed on KWin's seat as the user presses it (KWin's own fake input)
// reaches the application through KDE's global shortcuts: held, it takes the speech past a pause
// the detector would wait out, and let go, it ends the take, which is transcribed. KDE's portal
// (5.27) binds nothing behind the 1.16 frontend, so the key is bound at KDE's own service behind
// it; KWin keeps a bound key from the window in front,
// so the take can only have come through the shortcut.
TEST_F(KdePortalTakeTest, ThePushToTalkKeyPressedOnKwinTakesTheDictation) {
    const std::string take = "Taken with the key on KDE.";
    // Control and Shift with F9 (Control-F9 alone is KWin's own).
    constexpr unsigned kControlShift = 0x40000 | 0x20000;
    constexpr unsigned kF9 = 101;
    startSession(testing::PortalDesktop::kde, {take},
                 {{"inputTrigger", "button"}, {"vadSilence", 5.0}, {"pttKeyCode", kF9}, {"pttModifiers", kControlShift},
                  {"pttModifierOnly", false}});
    if (HasFatalFailure() || IsSkipped()) return;
    testing::KwinFakeKeyboard keyboard(*session);
    ASSERT_TRUE(keyboard.running()) << "KWin offers no fake input";
    startApplication();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(testing::waitFor([&] {
        return !app->isRunning() || logHas("키 모니터: KDE 전역 단축키 — 푸시투토크 CTRL+SHIFT+F9");
    }, app.get())) << app->logText();
    constexpr unsigned kLeftControlKey = 29;  // KEY_LEFTCTRL
    constexpr unsigned kLeftShiftKey = 42;    // KEY_LEFTSHIFT
    constexpr unsigned kF9Key = 67;           // KEY_F9
    ASSERT_TRUE(keyboard.press(kLeftControlKey, true));
    ASSERT_TRUE(keyboard.press(kLeftShiftKey, true));
    ASSERT_TRUE(keyboard.press(kF9Key, true));
    speak("This is a dictation on the KDE desktop.");
    voice.finish();
    ASSERT_TRUE(keyboard.press(kF9Key, false));
    ASSERT_TRUE(keyboard.press(kLeftShiftKey, false));
    ASSERT_TRUE(keyboard.press(kLeftControlKey, false));
    EXPECT_TRUE(testing::waitFor([&] {
        return !app->isRunning() || (logHas("PTT 해제 — 발화 강제 종료·확정") && logHas("전사: " + take));
    }, app.get())) << app->logText();
    EXPECT_TRUE(app->isRunning()) << app->logText();
}

}  // namespace
}  // namespace qor
