#include "output/text_typer.h"

#include "platform/desktop/portal_remote_desktop.h"
#include "platform/desktop/simulated_desktop.h"
#include "platform/text/text.h"
#include "support/private_portal.h"
#include "support/real_servers.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

using testing::PrivatePortal;
using State = platform::PortalRemoteDesktop::State;

constexpr double kWaitSec = 60.0;

/// A Wayland desktop of GNOME's kind as the typer sees it: keys through the remote-desktop
/// portal, trusted while they can be typed, no clipboard that reaches the application (so a
/// paste is typed), the rest simulated.
class PortalKeyboardDesktop final : public platform::Desktop, public platform::Accessibility {
public:
    explicit PortalKeyboardDesktop(platform::PortalRemoteDesktop& keys) : keys(keys) {}
    platform::Workspace& workspace() override { return simulated.workspace(); }
    platform::Pasteboard& pasteboard() override { return simulated.pasteboard(); }
    platform::KeyboardEvents& keyboard() override { return keys; }
    platform::Accessibility& accessibility() override { return *this; }
    platform::AppleScriptHost& appleScript() override { return simulated.appleScript(); }
    bool isProcessTrusted() const override { return keys.state() == State::ready; }
    bool isProcessTrustedWithPrompt(bool) override { return isProcessTrusted(); }

private:
    platform::PortalRemoteDesktop& keys;
    platform::SimulatedDesktop simulated;
};

/// The typer over the real portal frontend and our backend, which records the keys.
class PortalTextTyperTest : public testing::PlatformTest {
protected:
    void start(bool refuse) {
        QOR_REQUIRE_SERVER(portal);
        if (refuse) {
            ASSERT_TRUE(portal.command("refuse", "will-refuse"));
        }
        platform::PortalRemoteDesktop::Options options;
        options.busAddress = portal.address();
        keys = platform::PortalRemoteDesktop::start(options);
        keys->waitUntilSettled(kWaitSec);
        desktop = std::make_unique<PortalKeyboardDesktop>(*keys);
        platform::Desktop::install(desktop.get());
    }

    void TearDown() override {
        typer.reset();
        pump();
        platform::Desktop::install(nullptr);
    }

    /// The characters the backend was asked to press, until `count` presses came.
    std::string typedText(std::size_t count) {
        std::u32string text;
        while (text.size() < count) {
            const std::optional<std::string> line = portal.waitForLine("key ", kWaitSec);
            if (!line) break;
            const auto space = line->find(' ', 4);
            if (line->substr(space + 1) != "1") continue;
            const std::uint32_t sym = static_cast<std::uint32_t>(std::stoul(line->substr(4, space - 4)));
            if (sym == 0xff0d) text.push_back(U'⏎');
            else if (sym == 0xff08) text.push_back(U'⌫');
            else text.push_back(sym >= 0x01000000 ? static_cast<char32_t>(sym - 0x01000000) : static_cast<char32_t>(sym));
        }
        return platform::Text::fromUtf32(text);
    }

    PrivatePortal portal;
    std::unique_ptr<platform::PortalRemoteDesktop> keys;
    std::unique_ptr<PortalKeyboardDesktop> desktop;
    std::shared_ptr<TextTyper> typer = TextTyper::create();
};

TEST_F(PortalTextTyperTest, DictationPastesAndCorrectionsReachTheApplicationAsKeys) {
    start(false);
    ASSERT_EQ(keys->state(), State::ready);
    const std::string spoken = "é ß ж 한글 漢字 🎉 and a tail past twenty units";
    typer->typeIncremental(spoken);
    for (int i = 0; i < 10; ++i) advance(TextTyper::keySpacing);
    typer->deleteBackward(2);
    for (int i = 0; i < 4; ++i) advance(TextTyper::keySpacing);
    EXPECT_EQ(typedText(platform::Text::toUtf32(spoken).size() + 2), spoken + "⌫⌫");

    // No clipboard reaches the application: the pasted utterance is typed, and reported sent.
    std::optional<PasteResult> result;
    typer->type("Hello from the portal.", [&](PasteResult r) { result = r; });
    for (int i = 0; i < 10 && !result; ++i) advance(TextTyper::keySpacing);
    EXPECT_EQ(result, PasteResult::sent);
    EXPECT_EQ(typedText(22), "Hello from the portal.");
    bool entered = false;
    typer->pressEnter([&] { entered = true; });
    pump();
    advance(TextTyper::returnHold + 0.001);
    EXPECT_TRUE(entered);
    EXPECT_EQ(typedText(1), "⏎");
}

TEST_F(PortalTextTyperTest, RefusedConsentTypesNothingAndReportsNoPaste) {
    start(true);
    ASSERT_EQ(keys->state(), State::refused);
    std::optional<PasteResult> result;
    typer->type("Hello from the portal.", [&](PasteResult r) { result = r; });
    for (int i = 0; i < 10 && !result; ++i) advance(TextTyper::keySpacing);
    EXPECT_EQ(result, PasteResult::notSent);
    typer->typeIncremental("typed");
    typer->deleteBackward(3);
    typer->pressEnter();
    for (int i = 0; i < 10; ++i) advance(TextTyper::keySpacing);
    advance(TextTyper::returnHold + 0.001);
    EXPECT_EQ(keys->keysSent(), 0u);
}

}  // namespace
}  // namespace qor
