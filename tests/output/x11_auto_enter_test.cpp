// The automatic Return on a real X11 desktop: the front application is named by its desktop
// id or WM_CLASS, and messengers, mail clients and editors never get a Return by themselves.
#include "output/command_dispatcher.h"

#include "output/command_spec.h"
#include "output/frontmost_app.h"
#include "output/text_typer.h"
#include "platform/desktop/simulated_desktop.h"
#include "platform/desktop/x11_desktop.h"
#include "settings/settings.h"
#include "support/english_dispatcher.h"
#include "support/log_capture.h"
#include "support/real_servers.h"
#include "support/scoped_env.h"
#include "support/test_platform.h"
#include "support/x11_test_peers.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace qor {
namespace {

using testing::ScopedEnv;

using testing::pumpUntil;

class X11AutoEnterTest : public testing::PlatformTest {
protected:
    void SetUp() override {
        QOR_REQUIRE_SERVER(xserver);
        // Telegram and Writer are installed with desktop entries, Slack is not (its WM_CLASS names it).
        testing::writeText(data.path() / "applications/org.telegram.desktop.desktop",
                           "[Desktop Entry]\nType=Application\nName=Telegram\nExec=telegram-desktop\n"
                           "StartupWMClass=TelegramDesktop\n");
        testing::writeText(data.path() / "applications/libreoffice-writer.desktop",
                           "[Desktop Entry]\nType=Application\nName=LibreOffice Writer\nExec=lowriter\n");
        desktop = platform::X11Desktop::open(fallback, xserver.displayName().c_str());
        ASSERT_NE(desktop, nullptr);
        platform::Desktop::install(desktop.get());
        tracker = std::make_unique<FrontmostApp>(desktop.get());
        tracker->start();
        dispatcher = testing::englishDispatcher(typer, tracker.get());
    }

    void TearDown() override {
        dispatcher.reset();
        typer.reset();
        pump();
        tracker.reset();
        platform::Desktop::install(nullptr);
    }

    testing::PrivateXServer xserver;
    testing::TempDir data;
    ScopedEnv dataHome{"XDG_DATA_HOME", (data.path() / "none").string()};
    ScopedEnv dataDirs{"XDG_DATA_DIRS", data.path().string()};
    platform::SimulatedDesktop fallback;
    std::unique_ptr<platform::X11Desktop> desktop;
    std::unique_ptr<FrontmostApp> tracker;
    std::shared_ptr<TextTyper> typer = TextTyper::create();
    std::shared_ptr<CommandDispatcher> dispatcher;
};

TEST_F(X11AutoEnterTest, MessengersMailAndDocumentsGetNoReturnWhileATerminalDoes) {
    struct Case {
        const char* name;
        const char* instance;
        const char* windowClass;
        const char* bundleID;  // as the front application is named
        const char* offLine;   // nullptr: the Return is scheduled and pressed
    };
    const Case cases[] = {
        {"Slack, named by its WM_CLASS", "slack", "Slack", "Slack",
         "METRIC autoenter id=0 event=off reason=app-messaging app=Slack"},
        {"Telegram, named by its desktop entry", "telegram-desktop", "TelegramDesktop", "org.telegram.desktop",
         "METRIC autoenter id=0 event=off reason=app-messaging app=org.telegram.desktop"},
        {"Thunderbird", "Mail", "thunderbird", "thunderbird",
         "METRIC autoenter id=0 event=off reason=app-messaging app=thunderbird"},
        {"LibreOffice Writer", "libreoffice", "libreoffice-writer", "libreoffice-writer",
         "METRIC autoenter id=0 event=off reason=app-document app=libreoffice-writer"},
        {"a terminal", "xterm", "XTerm", "XTerm", nullptr},
    };
    int pid = 7000;
    // Every window stays open: a window made after one closed could get its id again.
    std::vector<std::unique_ptr<testing::X11TextWindow>> windows;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        windows.push_back(std::make_unique<testing::X11TextWindow>(xserver.displayName(), c.instance, c.windowClass, ++pid));
        testing::X11TextWindow& window = *windows.back();
        ASSERT_TRUE(window.ok());
        window.activate();
        ASSERT_TRUE(pumpUntil([&] { return tracker->bundleID() == c.bundleID; }, 120)) << tracker->bundleID().value_or("-");
        const testing::LogCapture log;
        dispatcher->scheduleEnter("see you there.");
        pump();
        advance(1.01);
        advance(TextTyper::returnHold + 0.001);
        const auto lines = log.linesStartingWith("METRIC autoenter");
        ASSERT_FALSE(lines.empty());
        if (c.offLine) {
            EXPECT_EQ(lines, std::vector<std::string>{c.offLine});
            EXPECT_TRUE(window.submits().empty());
            continue;
        }
        EXPECT_EQ(lines.back(), "METRIC autoenter id=0 event=fired reason=delay");
        EXPECT_TRUE(pumpUntil([&] { return window.submits().size() == 1; }, 120));
    }
}

// Dictated takes pasted one after the other through the dispatcher and the typer into one
// window on the X server: the second goes on from the first's text, set apart by one blank where
// the language puts one between sentences.
TEST_F(X11AutoEnterTest, BackToBackPastedTakesAreSetApartByABlankWhereTheScriptHasBlanks) {
    struct Case {
        const char* name;
        const char* instance;
        const char* windowClass;  // editors: no Return comes between the takes
        std::string first, second, field;
    };
    const Case cases[] = {
        {"two sentences", "gedit", "Gedit", "First sentence.", "Second sentence.", "First sentence. Second sentence."},
        {"korean", "kate", "Kate", "오늘 저녁에 만나요.", "지도도 가져오세요.", "오늘 저녁에 만나요. 지도도 가져오세요."},
        {"japanese", "pluma", "Pluma", "今日は晴れです。", "明日は雨です。", "今日は晴れです。明日は雨です。"},
        {"a mark that hugs the word before", "xed", "Xed", "We meet at noon", ", and bring the maps.",
         "We meet at noon, and bring the maps."},
    };
    const auto identity = [](const std::string& text) { return std::optional<std::string>(text); };
    const auto pasted = [&](testing::X11TextWindow& window, const std::string& text) {
        return pumpUntil([&] {
            advance(0.05);
            return window.text() == text && !dispatcher->isWorking();
        }, 30.0);
    };
    int pid = 7100;
    std::vector<std::unique_ptr<testing::X11TextWindow>> windows;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        windows.push_back(std::make_unique<testing::X11TextWindow>(xserver.displayName(), c.instance, c.windowClass, ++pid));
        testing::X11TextWindow& window = *windows.back();
        ASSERT_TRUE(window.ok());
        window.activate();
        ASSERT_TRUE(pumpUntil([&] { return tracker->bundleID() == c.windowClass; }, 120));
        EXPECT_EQ(dispatcher->handle(c.first, identity), DispatchOutcome::makeTyped(c.first));
        ASSERT_TRUE(pasted(window, c.first)) << window.text();
        EXPECT_EQ(dispatcher->handle(c.second, identity), DispatchOutcome::makeTyped(c.second));
        EXPECT_TRUE(pasted(window, c.field)) << window.text();
        EXPECT_TRUE(window.submits().empty());
    }
}

}  // namespace
}  // namespace qor
