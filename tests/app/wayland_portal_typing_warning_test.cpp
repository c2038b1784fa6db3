// A take on a Wayland desktop whose compositor has no virtual keyboard (weston), typed through
// the remote-desktop portal (the real frontend with our backend), on the shell over the
// application's own core: a refused portal types nothing, reports no success and shows the
// typing warning in the menu, which says what to do on this desktop (no settings pane opens);
// the desktop asks again when the user chooses the warning or starts the next take, and a take
// then allowed is typed; a portal the user allowed types the take and warns of nothing.
// On KWin, which offers data control, the allowed portal presses the paste shortcut instead.
#include "app/app_delegate.h"
#include "dictation/cloud_key_store.h"
#include "dictation/coordinator.h"
#include "dictation/local_http_server.h"
#include "output/text_typer.h"
#include "platform/desktop/portal_remote_desktop.h"
#include "platform/desktop/wayland_desktop.h"
#include "platform/keychain/keychain.h"
#include "platform/keychain/simulated_keychain.h"
#include "platform/text/text.h"
#include "settings/settings.h"
#include "settings/ui_strings.h"
#include "shell_test_support.h"
#include "support/log_capture.h"
#include "support/private_portal.h"
#include "support/real_servers.h"
#include "support/wayland_servers.h"
#include "ui/menu.h"
#include "ui/menu_view.h"
#include "ui/png_render.h"
#include "ui/status_item.h"

#include <QMenu>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace qor {
namespace {

constexpr double kWaitSec = 60.0;
const char* const kNotTyped = "붙여넣기 실패: 붙여넣기 키가 없는 앱에 키 입력을 보낼 수 없음";

class WaylandPortalTypingWarningTest : public testing::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        QOR_REQUIRE_SERVER(weston);
        QOR_REQUIRE_SERVER(portal);
        platform::Keychain::install(&keychain);
        hal.setDefaultInput(addMic("mic", "Desk Mic"));
        server.post("/v1/audio/transcriptions", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(nlohmann::json{{"text", answer}}.dump(), "application/json");
        });
        server.start();
    }
    void TearDown() override {
        delegate.reset();
        pump();
        real.reset();
        pump();
        platform::Desktop::install(nullptr);
        wayland.reset();
        platform::Keychain::install(nullptr);
        ShellTest::TearDown();
    }

    /// The desktop as the application opens it on such a compositor (weston, unless `socket`
    /// names another), once the portal answered.
    void openDesktop(platform::PortalRemoteDesktop::State expected, const std::string& socket = {}) {
        platform::PortalRemoteDesktop::Options options;
        options.busAddress = portal.address();
        options.consentWaitSec = kWaitSec;
        std::unique_ptr<platform::PortalRemoteDesktop> started = platform::PortalRemoteDesktop::start(options);
        keys = started.get();
        ASSERT_EQ(keys->waitUntilSettled(kWaitSec), expected);
        wayland = platform::WaylandDesktop::open(desktop, socket.empty() ? weston.socket().c_str() : socket.c_str(),
                                                 std::move(started), nullptr);
        ASSERT_NE(wayland, nullptr);
        ASSERT_FALSE(wayland->offers().virtualKeyboard);
        // As the application wires it: the portal presses the paste key the desktop chose.
        keys->frontPasteKeySource = [paster = wayland.get()] { return paster->frontPasteKey(); };
        platform::Desktop::install(wayland.get());
    }

    /// One take the cloud engine transcribes, on the real core under the shell.
    void dictateOnce() {
        ASSERT_TRUE(CloudKeyStore::setKey("sk-live-abcd1234"));
        Settings saved;
        saved.language = "en";
        saved.engineType = "cloud";
        saved.cloudEngineEnabled = true;
        saved.cloudBaseURL = server.baseURL() + "/v1";
        ASSERT_TRUE(saved.save());
        Coordinator::Services services;
        services.dispatcher.frontmost = &front;
        services.ghostRingURL = home() / "ghost-ring.json";
        real = Coordinator::create(std::nullopt, services);
        delegate = std::make_unique<AppDelegate>(*real, options);
        delegate->setImagesForTesting(solidImage(QColor(0x7C, 0x5C, 0xFF)), animationFrames());
        delegate->applicationDidFinishLaunching();
        pump();
        std::vector<float> tone(Coordinator::kSampleRate);
        for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.3f * std::sin(0.17f * static_cast<float>(i));
        real->finalize(std::move(tone), std::nullopt);
    }

    /// A take the portal cannot type: nothing sent, no success, the warning in the menu.
    void expectTheTakeUntypedAndTheMenuWarning(const std::string& picture) {
        // Answered at once from what the portal said: nothing waits on the bus.
        EXPECT_FALSE(wayland->canType());
        EXPECT_FALSE(wayland->isProcessTrusted());
        testing::LogCapture log;
        dictateOnce();
        ASSERT_TRUE(testing::pumpAdvancingUntil(platform, [&] { return log.contains(kNotTyped); }, kWaitSec))
            << log.text();
        pump();
        EXPECT_EQ(keys->keysSent(), 0u);
        EXPECT_TRUE(log.contains("자동 엔터 생략: 붙여넣기가 전달되지 않음")) << log.text();
        EXPECT_TRUE(log.contains("경고 표시: accessibility")) << log.text();
        EXPECT_EQ(delegate->statusMenuItem()->title, UIStrings::t(LKey::warnTypingConsent));
        EXPECT_EQ(delegate->statusItem()->title(), "⚠️");
        // The user has just answered the desktop: nothing asks at once, no settings pane opens.
        EXPECT_TRUE(log.contains("키 입력 허용 안내: 데스크톱이 묻는 창에서 허용 — 다음 받아쓰기나 메뉴의 경고에서 다시 물음"))
            << log.text();
        EXPECT_FALSE(log.contains("시스템 설정")) << log.text();
        EXPECT_FALSE(log.contains("키 입력 허용 다시 요청")) << log.text();
        QMenu view;
        ui::MenuView::populate(view, *delegate->statusMenu());
        view.adjustSize();
        EXPECT_TRUE(ui::PNGRender::write(view, testing::picturePath("wayland-portal-" + picture + ".png")));
    }

    std::string answer = "Typed by the portal.";  // what the cloud engine transcribes
    testing::PrivateWestonServer weston;
    testing::PrivatePortal portal;
    testing::LocalHttpServer server;
    platform::SimulatedKeychain keychain;
    std::unique_ptr<platform::WaylandDesktop> wayland;
    platform::PortalRemoteDesktop* keys = nullptr;  // owned by `wayland`
    std::shared_ptr<Coordinator> real;
};


TEST_F(WaylandPortalTypingWarningTest, ARefusedPortalTypesNothingAndTheMenuSaysSo) {
    ASSERT_TRUE(portal.command("refuse", "will-refuse"));
    openDesktop(platform::PortalRemoteDesktop::State::refused);
    expectTheTakeUntypedAndTheMenuWarning("refused");
}

TEST_F(WaylandPortalTypingWarningTest, ASessionTheDesktopClosedTypesNothingAndTheMenuSaysSo) {
    openDesktop(platform::PortalRemoteDesktop::State::ready);
    ASSERT_TRUE(portal.command("close-rd", "rd-closed"));
    ASSERT_TRUE(testing::pumpUntil([&] { return keys->state() == platform::PortalRemoteDesktop::State::closed; }, kWaitSec));
    expectTheTakeUntypedAndTheMenuWarning("closed");
}

// The consent asked again, from the menu's warning or as the next take starts: the desktop
// shows its dialog again, and once the user allows the keyboard the next take is typed and the
// warning goes.
TEST_F(WaylandPortalTypingWarningTest, ARefusedPortalIsAskedAgainFromTheMenuOrTheNextTake) {
    for (const bool fromMenu : {true, false}) {
        SCOPED_TRACE(fromMenu ? "the warning chosen in the menu" : "the next take starting");
        if (!fromMenu) {
            delegate.reset();
            pump();
            real.reset();
            pump();
            platform::Desktop::install(nullptr);
            wayland.reset();
        }
        ASSERT_TRUE(portal.command("refuse", "will-refuse"));
        openDesktop(platform::PortalRemoteDesktop::State::refused);
        ASSERT_TRUE(portal.waitForLine("consent"));
        expectTheTakeUntypedAndTheMenuWarning(fromMenu ? "refused-menu" : "refused-take");
        testing::LogCapture log;
        if (fromMenu) delegate->warningClicked();
        else delegate->updateStatus(AppStatus::listening);
        EXPECT_TRUE(log.contains(fromMenu ? "키 입력 허용 다시 요청(메뉴)" : "키 입력 허용 다시 요청(받아쓰기 시작)"))
            << log.text();
        EXPECT_TRUE(portal.waitForLine("consent")) << "the desktop asked the user again";
        ASSERT_EQ(keys->waitUntilSettled(kWaitSec), platform::PortalRemoteDesktop::State::ready);
        EXPECT_FALSE(log.contains("시스템 설정")) << log.text();

        delegate->updateStatus(AppStatus::idle);
        ASSERT_TRUE(CloudKeyStore::setKey("sk-live-abcd1234"));
        std::vector<float> tone(Coordinator::kSampleRate);
        for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.3f * std::sin(0.17f * static_cast<float>(i));
        real->finalize(std::move(tone), std::nullopt);
        const std::size_t length = std::string("Typed by the portal.").size();
        ASSERT_TRUE(testing::pumpAdvancingUntil(platform, [&] { return keys->keysSent() >= 2 * length; }, kWaitSec))
            << log.text();
        ASSERT_TRUE(testing::pumpAdvancingUntil(platform, [&] { return log.contains("경고 해제: accessibility"); }, kWaitSec))
            << log.text();
        EXPECT_NE(delegate->statusMenuItem()->title, UIStrings::t(LKey::warnTypingConsent));
    }
}

TEST_F(WaylandPortalTypingWarningTest, AnAllowedPortalTypesTheTakeWithoutAWarning) {
    openDesktop(platform::PortalRemoteDesktop::State::ready);
    EXPECT_TRUE(wayland->canType());
    testing::LogCapture log;
    dictateOnce();
    const std::size_t length = std::string("Typed by the portal.").size();
    ASSERT_TRUE(testing::pumpAdvancingUntil(platform, [&] { return keys->keysSent() >= 2 * length; }, kWaitSec))
        << log.text();
    pump();
    EXPECT_FALSE(log.contains(kNotTyped)) << log.text();
    EXPECT_FALSE(log.contains("경고 표시: accessibility")) << log.text();
    EXPECT_NE(delegate->statusMenuItem()->title, UIStrings::t(LKey::warnTypingConsent));
}

// GNOME's mutter types a portal's keysym only where the user's layout has a key for it, and
// drops the others: a take with characters the layout lacks is not typed at all (no half text,
// no automatic Return, one line says why); one the layout types goes whole.
TEST_F(WaylandPortalTypingWarningTest, OnGnomeATakeTheLayoutCannotTypeIsNotTypedAtAll) {
    testing::PrivateMutterServer mutter(portal.address());
    QOR_REQUIRE_SERVER(mutter);
    openDesktop(platform::PortalRemoteDesktop::State::ready, mutter.socket());
    ASSERT_FALSE(wayland->offers().dataControl);
    ASSERT_TRUE(testing::pumpUntil([&] { return !wayland->typesEveryCharacter(u"é"); }, kWaitSec))
        << "the seat's layout (US) came";
    EXPECT_TRUE(wayland->typesEveryCharacter(u"Plain text, 42!\n"));
    for (const char* text : {"café", "Straße", "жук", "한글", "漢字", "🎉"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(wayland->typesEveryCharacter(platform::Text::toUtf16(std::string("ok ") + text)));
    }

    // Latin letters the US layout lacks, short enough for the one-second take.
    answer = "A café, Straße.";
    testing::LogCapture log;
    dictateOnce();
    const char* const notTyped = "붙여넣기 실패: 데스크톱 자판에 없는 글자가 있어 키 입력으로 보낼 수 없음 — 입력하지 않음";
    ASSERT_TRUE(testing::pumpAdvancingUntil(platform, [&] { return log.contains(notTyped); }, kWaitSec)) << log.text();
    advance(2.0);
    pump();
    EXPECT_EQ(keys->keysSent(), 0u) << "no half text";
    EXPECT_EQ(log.count(notTyped), 1) << log.text();
    EXPECT_TRUE(log.contains("자동 엔터 생략: 붙여넣기가 전달되지 않음")) << log.text();
}

// KDE's compositor has no virtual keyboard but offers data control: the take is pasted, its
// shortcut pressed through the portal, and stays on the clipboard it found empty.
TEST_F(WaylandPortalTypingWarningTest, OnKdeAnAllowedPortalPastesTheTakeThroughDataControl) {
    testing::PrivateKwinServer kwin(portal.address());
    QOR_REQUIRE_SERVER(kwin);
    openDesktop(platform::PortalRemoteDesktop::State::ready, kwin.socket());
    ASSERT_EQ(wayland->offers().dataControlManager, "zwlr_data_control_manager_v1");
    testing::LogCapture log;
    dictateOnce();
    const std::string take = "Typed by the portal.";
    ASSERT_TRUE(testing::pumpAdvancingUntil(platform, [&] {
        return keys->keysSent() > 0 && wayland->stringForType() == take;
    }, kWaitSec)) << log.text();
    // Past the restore: nothing to put back.
    advance(TextTyper::restoreDelay + 0.5);
    pump();
    std::vector<std::string> paste = {"env"};
    const std::vector<std::string> env = kwin.clientEnvironment();
    paste.insert(paste.end(), env.begin(), env.end());
    paste.insert(paste.end(), {"wl-paste", "--no-newline", "--type", "text/plain"});
    EXPECT_EQ(testing::runProgram(paste), take);
    EXPECT_LT(keys->keysSent(), take.size()) << "the shortcut's keys, not the take's";
    EXPECT_FALSE(log.contains("붙여넣기 키가 없는 앱 — 키 입력으로 보냄")) << log.text();
    EXPECT_FALSE(log.contains("경고 표시: accessibility")) << log.text();
    EXPECT_NE(delegate->statusMenuItem()->title, UIStrings::t(LKey::warnTypingConsent));
}

}  // namespace
}  // namespace qor
