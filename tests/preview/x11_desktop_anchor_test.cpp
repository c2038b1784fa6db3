#include "platform/desktop/atspi_caret.h"
#include "platform/desktop/simulated_desktop.h"
#include "platform/desktop/x11_desktop.h"
#include "platform/desktop/x11_focus_geometry.h"
#include "preview/live_preview.h"
#include "preview/preview_anchor_probe.h"
#include "preview/preview_overlay_surface.h"
#include "support/caret_reader.h"
#include "support/desktop_session.h"
#include "support/log_capture.h"
#include "support/real_servers.h"
#include "support/test_platform.h"
#include "support/x11_test_peers.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <sstream>

namespace qor {
namespace {

/// The anchors the controller hands the capsule.
class AnchorOverlay final : public PreviewOverlaySurface {
public:
    void setConfig(const PreviewDisplayConfig&) override {}
    void setRouteChip(const std::optional<PreviewRouteChip>&) override {}
    void prepare(const std::optional<PreviewRect>& caretRect, const std::optional<PreviewRect>& windowRect) override {
        prepared = true;
        caret = caretRect;
        window = windowRect;
    }
    void update(const std::string&, bool) override {}
    void dismiss() override {}
    void hideNow() override {}
    void showSample(const std::string&, const std::optional<PreviewRect>&, double) override {}

    bool prepared = false;
    std::optional<PreviewRect> caret;
    std::optional<PreviewRect> window;
};

/// What the Qt text field reports of itself once it has the focus.
struct FieldReport {
    unsigned long window = 0;
    int caretX = 0;
    int x = 0, y = 0, width = 0, height = 0;
};

constexpr double kScreenHeight = 768;  // the private display's

/// A private Xvfb with the accessibility bus on a private session bus (both for the whole
/// suite), the X11 desktop and the focus geometry the application installs on it, and the
/// display's one screen.
class X11DesktopAnchorTest : public testing::PlatformTest {
protected:
    static void SetUpTestSuite() {
        xserver = new testing::PrivateXServer();
        if (xserver->running()) bus = new testing::PrivateAccessibilityBus();
    }
    static void TearDownTestSuite() {
        delete bus;
        bus = nullptr;
        delete xserver;
        xserver = nullptr;
    }

    void SetUp() override {
        QOR_REQUIRE_SERVER(*xserver);
        QOR_REQUIRE_SERVER(*bus);
        desktop = platform::X11Desktop::open(fallback, xserver->displayName().c_str());
        ASSERT_NE(desktop, nullptr);
        geometry = platform::X11FocusGeometry::open(testing::connectedCaretReader(), xserver->displayName().c_str());
        ASSERT_NE(geometry, nullptr);
        ASSERT_TRUE(geometry->readsCaret()) << "the accessibility bus did not answer";
        platform::DisplayScreen screen;
        screen.frame = {0, 0, 1024, kScreenHeight};
        screen.visibleFrame = screen.frame;
        screens.setScreens({screen});
        platform::ScreenList::install(&screens);
        platform::Desktop::install(desktop.get());
        platform::FocusGeometry::install(geometry.get());
    }

    void TearDown() override {
        platform::FocusGeometry::install(nullptr);
        platform::Desktop::install(nullptr);
        platform::ScreenList::install(nullptr);
    }

    /// One utterance with the capsule below the caret: the anchors its probe found.
    AnchorOverlay anchorsOfOneUtterance() {
        auto overlay = std::make_unique<AnchorOverlay>();
        AnchorOverlay* seen = overlay.get();
        PreviewDisplayConfig display;
        display.position = PreviewPosition::caret;
        auto preview = LivePreview::create(true, display, std::move(overlay));
        preview->begin(1, "en", std::nullopt);
        pump();
        AnchorOverlay out = *seen;
        preview->finish();
        pump();
        return out;
    }

    /// The anchors of the first utterance whose probe read the caret: each probe waits only as
    /// long as the preview may, and a starved reader may miss a few of them before it answers.
    AnchorOverlay anchorsWithACaret() {
        AnchorOverlay anchors;
        (void)testing::pumpUntil([&] {
            anchors = anchorsOfOneUtterance();
            return anchors.caret.has_value();
        }, 120);
        return anchors;
    }

    /// Starts the Qt text field and makes it the active window; its report once it has the focus.
    std::optional<FieldReport> startField(std::unique_ptr<testing::ChildProgram>& field,
                                          const std::vector<std::string>& arguments) {
        std::vector<std::string> argv{testing::qtTextFieldExecutable()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        field = std::make_unique<testing::ChildProgram>(
            argv, std::vector<std::string>{"QT_QPA_PLATFORM=xcb", "QT_ACCESSIBILITY=1",
                                           "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1", "DISPLAY=" + xserver->displayName(),
                                           "DBUS_SESSION_BUS_ADDRESS=" + bus->sessionAddress()});
        const std::optional<std::string> line = field->readLine(120);
        if (!line) return std::nullopt;
        std::istringstream in(*line);
        std::string word;
        FieldReport report;
        in >> word >> report.window >> report.caretX >> report.x >> report.y >> report.width >> report.height;
        if (word != "ready" || !in) return std::nullopt;
        testing::setActiveWindow(xserver->displayName(), report.window);
        return report;
    }

    /// Whether the active field's caret is read over the bus within the deadline: its
    /// application registers there after it reported itself ready, later still on a busy machine.
    bool caretReadable() {
        return testing::pumpUntil([&] { return geometry->selectedTextBounds(0.25).has_value(); }, 30);
    }

    static testing::PrivateXServer* xserver;
    static testing::PrivateAccessibilityBus* bus;
    platform::SimulatedDesktop fallback;
    platform::SimulatedScreenList screens;
    std::unique_ptr<platform::X11Desktop> desktop;
    std::unique_ptr<platform::X11FocusGeometry> geometry;
};

testing::PrivateXServer* X11DesktopAnchorTest::xserver = nullptr;
testing::PrivateAccessibilityBus* X11DesktopAnchorTest::bus = nullptr;

TEST_F(X11DesktopAnchorTest, TheWindowAnchorIsTheActiveWindowsFrameWithItsDecorations) {
    testing::X11TextWindow editor(xserver->displayName(), "gedit", "Gedit", 4242);
    ASSERT_TRUE(editor.ok());
    editor.activate();
    struct Case {
        const char* name;
        int x, y, width, height;
        std::vector<long> extents;  // left, right, top, bottom
        std::optional<PreviewRect> expected;
    };
    const Case cases[] = {
        {"a decorated window grows by its title bar and borders", 200, 150, 400, 300, {4, 4, 28, 4},
         PreviewRect{196, kScreenHeight - (122 + 332), 408, 332}},
        {"an undecorated window is its client area", 50, 60, 320, 240, {0, 0, 0, 0},
         PreviewRect{50, kScreenHeight - (60 + 240), 320, 240}},
        {"a window one pixel wide is no anchor", 50, 60, 1, 240, {0, 0, 0, 0}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::placeWindow(xserver->displayName(), editor.id(), c.x, c.y, c.width, c.height, c.extents);
        const AnchorOverlay anchors = anchorsOfOneUtterance();
        EXPECT_TRUE(anchors.prepared);
        EXPECT_EQ(anchors.window, c.expected);
        // A bare X client exposes no accessible elements: no caret, and no error either.
        EXPECT_EQ(anchors.caret, std::nullopt);
    }
}

TEST_F(X11DesktopAnchorTest, TheFrameIsOnlyTheAskedApplicationsWhenTheFocusMovedOn) {
    testing::X11TextWindow editor(xserver->displayName(), "gedit", "Gedit", 4242);
    ASSERT_TRUE(editor.ok());
    editor.activate();
    testing::placeWindow(xserver->displayName(), editor.id(), 40, 30, 200, 100, {0, 0, 0, 0});
    EXPECT_EQ(geometry->focusedWindowFrame(4242, 0.25), (platform::AXRect{40, 30, 200, 100}));
    EXPECT_EQ(geometry->focusedWindowFrame(4343, 0.25), std::nullopt);
}

TEST_F(X11DesktopAnchorTest, WithoutAnActiveWindowThereIsNoWindowAnchor) {
    testing::setActiveWindow(xserver->displayName(), 0);
    const AnchorOverlay anchors = anchorsOfOneUtterance();
    EXPECT_TRUE(anchors.prepared);
    EXPECT_EQ(anchors.window, std::nullopt);
    EXPECT_EQ(anchors.caret, std::nullopt);
}

TEST_F(X11DesktopAnchorTest, TheCaretOfAQtTextFieldComesFromTheAccessibilityBus) {
    testing::LogCapture log;
    std::unique_ptr<testing::ChildProgram> field;
    const std::optional<FieldReport> report = startField(field, {"hello world", "6"});
    ASSERT_TRUE(report) << "the Qt text field did not start on the display";
    ASSERT_TRUE(caretReadable()) << "the field's caret was never read over the bus";
    const AnchorOverlay anchors = anchorsWithACaret();
    ASSERT_TRUE(anchors.caret);
    // The caret sits where the field draws its cursor, within the field's line, y up.
    EXPECT_NEAR(anchors.caret->x, report->caretX, 3);
    EXPECT_EQ(anchors.caret->width, 0);
    EXPECT_GT(anchors.caret->height, 0.5);
    EXPECT_GE(anchors.caret->minY(), kScreenHeight - (report->y + report->height));
    EXPECT_LE(anchors.caret->maxY(), kScreenHeight - report->y);
    // The window is the field's own top level, placed where it asked without a window manager.
    EXPECT_EQ(anchors.window, (PreviewRect{120, kScreenHeight - (160 + 140), 420, 140}));
    EXPECT_TRUE(log.contains("(캐럿 있음, 창 있음)"));
}

TEST_F(X11DesktopAnchorTest, ASelectionAnchorsAtItsBounds) {
    std::unique_ptr<testing::ChildProgram> field;
    const std::optional<FieldReport> report = startField(field, {"hello world", "11", "0", "5"});
    ASSERT_TRUE(report) << "the Qt text field did not start on the display";
    ASSERT_TRUE(caretReadable()) << "the field's caret was never read over the bus";
    const AnchorOverlay anchors = anchorsWithACaret();
    ASSERT_TRUE(anchors.caret);
    // "hello" is drawn from the field's left edge, well short of its right edge.
    EXPECT_GE(anchors.caret->x, report->x);
    EXPECT_GT(anchors.caret->width, 10);
    EXPECT_LT(anchors.caret->maxX(), report->x + report->width / 2.0);
}

TEST_F(X11DesktopAnchorTest, TheTextBeforeAQtFieldsCaretIsReadFromTheAccessibilityBus) {
    struct Case {
        const char* name;
        const char* text;
        const char* caretUnits;  // the field's own cursor position
        std::size_t maxCharacters;
        const char* read;
    };
    const Case cases[] = {
        {"the last characters before a caret at the end", "hello world", "11", 5, "world"},
        {"only what is before the caret", "hello world", "5", 3, "llo"},
        {"fewer characters than asked for", "hi", "2", 8, "hi"},
        {"a caret at the start has nothing before it", "hello", "0", 5, ""},
        {"an emoji before the caret comes back whole", "ok \U0001F44D", "5", 8, "ok \U0001F44D"},
    };
    std::unique_ptr<platform::AtspiCaret> reader = testing::connectedCaretReader();
    ASSERT_NE(reader, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<testing::ChildProgram> field;
        ASSERT_TRUE(startField(field, {c.text, c.caretUnits})) << "the Qt text field did not start on the display";
        // The field answers once its application has registered on the bus.
        std::optional<std::string> read;
        ASSERT_TRUE(testing::pumpUntil([&] { return (read = reader->textBeforeCaret(0, c.maxCharacters, 0.25)).has_value(); },
                              30));
        EXPECT_EQ(read, std::string(c.read));
    }
    // A bare X client exposes no elements: its text cannot be read.
    testing::X11TextWindow editor(xserver->displayName(), "gedit", "Gedit", 4242);
    ASSERT_TRUE(editor.ok());
    editor.activate();
    EXPECT_EQ(reader->textBeforeCaret(4242, 8, 0.25), std::nullopt);
}

}  // namespace
}  // namespace qor
