// The Wayland desktop's clipboard through the standard data-control protocol
// (ext_data_control_manager_v1), which no compositor installed here offers: against the tests'
// own compositor, which keeps the seat's selection and stands in for the other clients.
#include "platform/desktop/wayland_desktop.h"

#include "platform/desktop/simulated_desktop.h"
#include "support/data_control_compositor.h"
#include "support/real_servers.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace qor {
namespace {

using testing::pumpUntil;

// What the desktop offers its plain text as, the preferred first.
const std::vector<std::string> kTextMimes = {"text/plain;charset=utf-8", "text/plain", "UTF8_STRING", "STRING", "TEXT"};

/// Each test connects a desktop (over a simulated base) to a compositor of its own.
class WaylandStandardDataControlTest : public testing::PlatformTest {
protected:
    void SetUp() override { connect(); }

    /// A new compositor, and a desktop on it (none when the test failed or was skipped).
    void connect(testing::WlrootsDataControl wlroots = testing::WlrootsDataControl::absent) {
        desktop.reset();
        compositor = std::make_unique<testing::PrivateDataControlCompositor>(wlroots);
        QOR_REQUIRE_SERVER(*compositor);
        desktop = platform::WaylandDesktop::open(fallback, compositor->socket().c_str(), nullptr, nullptr);
        ASSERT_NE(desktop, nullptr);
    }

    platform::SimulatedDesktop fallback;
    std::unique_ptr<testing::PrivateDataControlCompositor> compositor;
    std::unique_ptr<platform::WaylandDesktop> desktop;
};

TEST_F(WaylandStandardDataControlTest, AnotherClientsSelectionOfSeveralTypesIsReadAndOursIsServed) {
    const platform::WaylandOffers offers = desktop->offers();
    EXPECT_TRUE(offers.dataControl);
    EXPECT_EQ(offers.dataControlManager, "ext_data_control_manager_v1");
    EXPECT_FALSE(offers.virtualKeyboard);
    EXPECT_EQ(desktop->frontPasteKey(), platform::PasteKey::controlV) << "the clipboard is the one applications paste from";

    // Another client's selection: plain text, HTML and an image (bytes a string must keep).
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    compositor->copy({{"text/plain;charset=utf-8", "user 한글 🎉"}, {"text/html", "<b>user</b>"}, {"image/png", png}});
    const std::vector<std::string> types = {std::string(platform::Pasteboard::plainTextType), "public.html", "public.png"};
    ASSERT_TRUE(pumpUntil([&] { return desktop->types() == types; })) << desktop->types().size();
    EXPECT_EQ(desktop->stringForType(), "user 한글 🎉");
    EXPECT_EQ(desktop->stringForType("public.html"), "<b>user</b>");
    EXPECT_EQ(desktop->stringForType("public.png"), png);
    EXPECT_EQ(desktop->stringForType("public.rtf"), std::nullopt);

    // Ours, held by a source of ours and read by another client in every text type.
    const std::int64_t before = desktop->changeCount();
    const std::int64_t cleared = desktop->clearContents();
    EXPECT_GT(cleared, before);
    ASSERT_TRUE(desktop->setString("dictated 한글"));
    ASSERT_TRUE(desktop->setString("<i>dictated</i>", "public.html"));
    std::vector<std::string> offered = kTextMimes;
    offered.push_back("text/html");
    ASSERT_TRUE(pumpUntil([&] { return compositor->selectionMimeTypes() == offered; }));
    EXPECT_TRUE(compositor->clientHoldsSelection());
    for (const std::string& mime : kTextMimes) EXPECT_EQ(compositor->paste(mime), "dictated 한글") << mime;
    EXPECT_EQ(compositor->paste("text/html"), "<i>dictated</i>");
    EXPECT_EQ(desktop->changeCount(), cleared) << "our own items do not count as a change";

    // Another client copying, then clearing, takes the clipboard from us.
    compositor->copy({{"text/plain", "copied later"}});
    ASSERT_TRUE(pumpUntil([&] { return desktop->stringForType() == "copied later"; }));
    const std::int64_t copied = desktop->changeCount();
    EXPECT_NE(copied, cleared);
    compositor->clear();
    ASSERT_TRUE(pumpUntil([&] { return desktop->types().empty(); }));
    EXPECT_NE(desktop->changeCount(), copied);
    EXPECT_EQ(desktop->stringForType(), std::nullopt);
}

TEST_F(WaylandStandardDataControlTest, AReaderThatHangsUpEndsOnlyItsOwnTransfer) {
    // More than a pipe holds: the desktop is still writing when the reader goes.
    const std::string large(4 << 20, 'x');
    ASSERT_TRUE(desktop->setString(large));
    ASSERT_TRUE(pumpUntil([&] { return compositor->clientHoldsSelection(); }));
    EXPECT_EQ(compositor->paste("text/plain;charset=utf-8", 1), "x");
    EXPECT_EQ(compositor->paste("text/plain;charset=utf-8"), large);
}

// A compositor that offers both protocols: the standard one is bound, wherever it comes in the
// list of globals.
TEST_F(WaylandStandardDataControlTest, TheStandardProtocolIsBoundWhereBothAreOffered) {
    connect(testing::WlrootsDataControl::announcedFirst);
    ASSERT_TRUE(desktop);
    EXPECT_EQ(desktop->offers().dataControlManager, "ext_data_control_manager_v1");
    compositor->copy({{"text/plain", "user"}});
    EXPECT_TRUE(pumpUntil([&] { return desktop->stringForType() == "user"; }));
    EXPECT_EQ(compositor->wlrootsBinds(), 0);
}

TEST_F(WaylandStandardDataControlTest, WhenTheCompositorEndsDataControlTheClipboardIsTheBaseDesktops) {
    struct Case {
        const char* name;
        std::function<void(testing::PrivateDataControlCompositor&)> end;
        std::size_t objectsLeft;  // what the desktop keeps of the protocol
    };
    const Case cases[] = {
        {"the manager's global is removed", [](auto& server) { server.removeDataControl(); }, 0},
        // The manager stays: only the device is no longer valid.
        {"the device is finished", [](auto& server) { server.finishDevices(); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        connect();
        ASSERT_TRUE(desktop);
        fallback.pasteboard().clearContents();
        // Our items are the selection when it ends.
        ASSERT_TRUE(desktop->setString("ours"));
        ASSERT_TRUE(pumpUntil([&] { return compositor->clientHoldsSelection(); }));

        c.end(*compositor);
        EXPECT_TRUE(pumpUntil([&] { return compositor->dataControlObjects() == c.objectsLeft; }))
            << compositor->dataControlObjects();
        EXPECT_TRUE(pumpUntil([&] { return desktop->frontPasteKey() == platform::PasteKey::none; }))
            << "no application pastes from the base's clipboard: the text is typed";
        EXPECT_FALSE(compositor->clientHoldsSelection());

        // The pasteboard is the base desktop's from now on.
        EXPECT_EQ(desktop->stringForType(), std::nullopt);
        const std::int64_t cleared = desktop->clearContents();
        EXPECT_EQ(cleared, fallback.pasteboard().changeCount());
        ASSERT_TRUE(desktop->setString("typed instead"));
        EXPECT_EQ(fallback.pasteboard().stringForType(), "typed instead");
        EXPECT_EQ(desktop->types(), fallback.pasteboard().types());
        EXPECT_TRUE(compositor->selectionMimeTypes().empty());
    }
}

}  // namespace
}  // namespace qor
