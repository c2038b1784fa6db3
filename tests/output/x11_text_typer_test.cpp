#include "output/text_typer.h"

#include "platform/desktop/simulated_desktop.h"
#include "platform/desktop/x11_desktop.h"
#include "support/real_servers.h"
#include "support/test_platform.h"
#include "support/x11_test_peers.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

using testing::pumpUntil;

/// The typer on a real X11 desktop (a private Xvfb) with a text window in front.
class X11TextTyperTest : public testing::PlatformTest {
protected:
    void SetUp() override {
        QOR_REQUIRE_SERVER(xserver);
        desktop = platform::X11Desktop::open(fallback, xserver.displayName().c_str());
        ASSERT_NE(desktop, nullptr);
        platform::Desktop::install(desktop.get());
        editor = std::make_unique<testing::X11TextWindow>(xserver.displayName(), "gedit", "Gedit", 4242);
        ASSERT_TRUE(editor->ok());
        editor->activate();
    }

    void TearDown() override {
        typer.reset();
        pump();
        platform::Desktop::install(nullptr);
    }

    testing::PrivateXServer xserver;
    platform::SimulatedDesktop fallback;
    std::unique_ptr<platform::X11Desktop> desktop;
    std::unique_ptr<testing::X11TextWindow> editor;
    std::shared_ptr<TextTyper> typer = TextTyper::create();
};

TEST_F(X11TextTyperTest, APasteLandsInTheWindowAndTheClipboardComesBackWithEveryTarget) {
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20);
    auto owner = std::make_unique<testing::X11ClipboardOwner>(
        xserver.displayName(), std::map<std::string, std::string>{{"UTF8_STRING", "user clipboard"}, {"image/png", png}});
    ASSERT_TRUE(owner->ownsSelection());

    std::optional<PasteResult> result;
    typer->type("안녕하세요 world 👋", [&](PasteResult r) { result = r; });
    pump();
    advance(TextTyper::pasteLeadIn + 0.001);
    advance(TextTyper::commandVHold);
    ASSERT_TRUE(pumpUntil([&] { return editor->text() == "안녕하세요 world 👋"; })) << editor->text();
    EXPECT_EQ(editor->pastes(), std::vector<std::string>{"ctrl"});

    advance(TextTyper::restoreDelay + 0.01);
    ASSERT_EQ(result, PasteResult::sent);
    EXPECT_EQ(testing::readClipboard(xserver.displayName(), "UTF8_STRING"), "user clipboard");
    EXPECT_EQ(testing::readClipboard(xserver.displayName(), "image/png"), png);
    const auto targets = testing::readClipboardTargets(xserver.displayName());
    EXPECT_NE(std::find(targets.begin(), targets.end(), "image/png"), targets.end());
}

TEST_F(X11TextTyperTest, IncrementalTypingBackspaceAndReturnReachTheWindow) {
    typer->typeIncremental("Hello 안녕 👋 and a long tail past twenty units");
    for (int i = 0; i < 10; ++i) advance(TextTyper::keySpacing);
    ASSERT_TRUE(pumpUntil([&] { return editor->text() == "Hello 안녕 👋 and a long tail past twenty units"; }))
        << editor->text();
    typer->deleteBackward(6);
    for (int i = 0; i < 10; ++i) advance(TextTyper::keySpacing);
    ASSERT_TRUE(pumpUntil([&] { return editor->text() == "Hello 안녕 👋 and a long tail past twenty"; }))
        << editor->text();
    bool entered = false;
    typer->pressEnter([&] { entered = true; });
    pump();
    advance(TextTyper::returnHold + 0.001);
    EXPECT_TRUE(entered);
    ASSERT_TRUE(pumpUntil([&] { return editor->submits().size() == 1; }));
    EXPECT_EQ(editor->submits().front(), "Hello 안녕 👋 and a long tail past twenty");
}

}  // namespace
}  // namespace qor
