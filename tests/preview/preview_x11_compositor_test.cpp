// The capsule on a real X server with and without a compositing manager. The fault is what the
// X server itself draws: a translucent window's transparent margin, which only a compositor
// blends with the window beneath, comes out black without one. So the picture is read from the
// X server (the root window's pixels), not from Qt. Qt binds to its display when the
// application starts and this binary's application is an offscreen one: the test runs itself
// again as a child with Qt on a private Xvfb, and the parent only reads the child's verdict.
#include "preview_ui/preview_overlay.h"

#include "preview/preview_glass_style.h"
#include "preview_ui/qt_screen_list.h"
#include "support/qt_test_app.h"
#include "support/real_servers.h"
#include "support/test_platform.h"
#include "ui/png_render.h"
#include "ui/window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

// Xlib after Qt: its macros would rewrite Qt's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace qor {
namespace {

constexpr const char* kChildSwitch = "QOR_PREVIEW_X11_COMPOSITOR_CHILD";
// The window beneath the capsule, in the X server's 24-bit pixel.
constexpr unsigned long kBeneathPixel = 0x3c8cc8;

std::optional<std::string> envValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void restore(const char* name, const std::optional<std::string>& value) {
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
}

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

/// The X server's picture of a rectangle of a window (the root: what the screen shows), in
/// 24-bit colour; or with `alpha`, of a window of depth 32 with its stored alpha kept.
QImage pictureOf(Display* display, Window window, const QRect& rect, bool alpha) {
    XImage* image = XGetImage(display, window, rect.x(), rect.y(), static_cast<unsigned>(rect.width()),
                              static_cast<unsigned>(rect.height()), AllPlanes, ZPixmap);
    if (!image) return {};
    QImage picture(rect.size(), alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    for (int y = 0; y < rect.height(); ++y) {
        for (int x = 0; x < rect.width(); ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            picture.setPixel(x, y, static_cast<QRgb>(alpha ? pixel : (pixel | 0xff000000ul)));
        }
    }
    XDestroyImage(image);
    return picture;
}

QRgb beneath() { return static_cast<QRgb>(kBeneathPixel | 0xff000000ul); }

/// In the child: a coloured window, the capsule shown over it, and the X server's picture of
/// both. With `composited`, this test owns _NET_WM_CM_S0 as a compositing manager would.
void checkOnTheXServer(bool composited) {
    static int argc = 1;
    static char name[] = "qor-preview-x11-compositor";
    static char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    QtScreenList::installShared();

    std::unique_ptr<Display, DisplayCloser> own(XOpenDisplay(nullptr));
    ASSERT_TRUE(own);
    Display* display = own.get();
    const Window root = DefaultRootWindow(display);
    if (composited) {
        const Window manager = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(display, XInternAtom(display, "_NET_WM_CM_S0", False), manager, CurrentTime);
    }
    const Window under = XCreateSimpleWindow(display, root, 0, 0, static_cast<unsigned>(DisplayWidth(display, 0)),
                                             static_cast<unsigned>(DisplayHeight(display, 0)), 0, 0, kBeneathPixel);
    XMapWindow(display, under);
    XSync(display, False);

    // The thin style draws nothing beyond the capsule but its shadow; the default glass style
    // draws its rim light a little way into the margin. Both are checked where they draw nothing.
    struct Case {
        const char* name;
        PreviewGlassStyle style;
    };
    const Case cases[] = {{"backdrop", PreviewGlassStyle::backdrop}, {"thin", PreviewGlassStyle::thin}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PreviewOverlay overlay;
        overlay.setGlassStyle(c.style);
        overlay.prepare(std::nullopt, std::nullopt);
        overlay.update("words over another window", false);
        EXPECT_EQ(overlay.isShapedToCapsule(), !composited);
        ui::Panel* panel = overlay.debugWindow();
        ASSERT_NE(panel, nullptr);
        const QRect frame = panel->geometry();
        const int inset = static_cast<int>(PreviewGlassStyles::panelInset(c.style));
        ASSERT_GT(inset, 8);
        const QPoint centre = frame.center();
        // What the screen shows once the panel is drawn: its centre no longer the window beneath.
        QImage screen;
        const bool drawn = testing::pumpUntil([&] {
            QCoreApplication::processEvents();
            screen = pictureOf(display, root, frame, false);
            return !screen.isNull() && screen.pixel(centre - frame.topLeft()) != beneath();
        }, 30.0);
        ASSERT_TRUE(drawn) << "the capsule never reached the screen";
        const std::string mode = composited ? "composited" : "no-compositor";
        const QRect around = frame.adjusted(-30, -30, 30, 30).intersected(QRect(0, 0, 1024, 768));
        EXPECT_TRUE(ui::PNGRender::write(pictureOf(display, root, around, false),
                                         testing::picturePath("preview-x11-" + mode + "-" + c.name + ".png")));

        // Points of the margin: beside the capsule's left end, above its middle, a corner.
        const QPoint margin[] = {{inset / 2, frame.height() / 2}, {frame.width() / 2, inset / 3}, {2, 2}};
        for (const QPoint& at : margin) {
            SCOPED_TRACE("margin point " + std::to_string(at.x()) + "," + std::to_string(at.y()));
            if (!composited) {
                // Cut away: the screen shows the window beneath, not black.
                EXPECT_EQ(screen.pixel(at), beneath());
                continue;
            }
            // Kept, and transparent in the window's own pixels, for the compositor to blend;
            // with no compositor really drawing here the server shows it as stored.
            EXPECT_NE(screen.pixel(at), beneath());
            const QImage own = pictureOf(display, panel->winId(), QRect(at, QSize(1, 1)), true);
            ASSERT_FALSE(own.isNull());
            EXPECT_EQ(qAlpha(own.pixel(0, 0)), 0);
        }
        // The capsule itself is drawn in either case.
        EXPECT_NE(screen.pixel(centre - frame.topLeft()), beneath());
        if (!composited) {
            // Shown over black, the glass is dark: the text must be light to be read.
            int brightest = 0;
            for (int y = inset; y < frame.height() - inset; ++y) {
                for (int x = inset; x < frame.width() - inset; ++x) brightest = std::max(brightest, qGray(screen.pixel(x, y)));
            }
            EXPECT_GT(brightest, 200);
        }
        overlay.hideNow();
    }
}

TEST(PreviewX11CompositorTest, WithoutACompositorTheMarginShowsTheWindowBeneath) {
    struct Case {
        const char* name;
        const char* composited;
    };
    const Case cases[] = {{"no compositing manager", "0"}, {"a compositing manager owns _NET_WM_CM_S0", "1"}};
    if (const std::optional<std::string> child = envValue(kChildSwitch)) {
        testing::TestPlatform platform;
        checkOnTheXServer(*child == "1");
        return;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::PrivateXServer xserver({"1024x768x24"});
        QOR_REQUIRE_SERVER(xserver);
        const std::optional<std::string> platformBefore = envValue("QT_QPA_PLATFORM");
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ::setenv(kChildSwitch, c.composited, 1);
        const std::optional<std::string> output =
            testing::runProgram({"/proc/self/exe", "--gtest_filter=PreviewX11CompositorTest.*", "--gtest_brief=1"});
        ::unsetenv(kChildSwitch);
        restore("QT_QPA_PLATFORM", platformBefore);
        EXPECT_TRUE(output) << "the check on the X server failed; run this test with " << kChildSwitch << "="
                            << c.composited << " QT_QPA_PLATFORM=xcb DISPLAY=" << xserver.displayName()
                            << " to see why";
    }
}

}  // namespace
}  // namespace qor
