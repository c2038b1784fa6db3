// A stack of three answer cards on a real X server, with and without a compositing manager
// (xcompmgr). Without one, the X server shows a translucent window's transparent margin as it
// is stored, black, so the picture is read from the X server (the root window's pixels), not
// from Qt. Qt binds to its display when the application starts and this binary's application
// is an offscreen one: the test runs itself again as a child with Qt on a private Xvfb, and the
// parent only reads the child's verdict.
#include "agent/card_reply_hub.h"
#include "cards/answer_card_center.h"
#include "cards_ui/answer_card.h"
#include "cards_ui/cards_ui_test_support.h"
#include "cards_ui/qt_card_screens.h"
#include "support/qt_test_app.h"
#include "support/real_servers.h"
#include "support/test_platform.h"
#include "support/x11_real_clients.h"
#include "ui/png_render.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

// Xlib after Qt: its macros would rewrite Qt's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace qor {
namespace {

constexpr const char* kChildSwitch = "QOR_CARDS_X11_STACK_CHILD";
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1000;
// The window beneath the cards, in the X server's 24-bit pixel.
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

QImage screenPicture(Display* display) {
    XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, kScreenWidth, kScreenHeight, AllPlanes,
                              ZPixmap);
    if (!image) return {};
    QImage picture(kScreenWidth, kScreenHeight, QImage::Format_RGB32);
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            picture.setPixel(x, y, static_cast<QRgb>(XGetPixel(image, x, y) | 0xff000000ul));
        }
    }
    XDestroyImage(image);
    return picture;
}

QRgb beneath() { return static_cast<QRgb>(kBeneathPixel | 0xff000000ul); }
bool isBlack(QRgb pixel) { return qRed(pixel) < 8 && qGreen(pixel) < 8 && qBlue(pixel) < 8; }

std::string longAnswer(const std::string& name) {
    std::string markdown = "## " + name + "\n\n";
    for (int i = 1; i <= 40; ++i) markdown += "- Line " + std::to_string(i) + " of the answer called " + name + ".\n";
    return markdown;
}

/// Runs Qt's events and the test's queues until `done`, the test's clock moved on as real time
/// passes (the cards' drop and height glide run on it).
bool runAdvancing(testing::TestPlatform& platform, const std::function<bool()>& done, double timeoutSec = 60.0) {
    return testing::pumpAdvancingUntil(platform, [&] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }, timeoutSec);
}

/// In the child: a coloured window over the whole screen, three cards posted over it, and the X
/// server's picture of them.
void checkOnTheXServer(testing::TestPlatform& platform, bool composited) {
    QApplication& application = testing::cardsApplication();
    (void)application;
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    std::unique_ptr<Display, DisplayCloser> own(XOpenDisplay(nullptr));
    ASSERT_TRUE(own);
    Display* display = own.get();
    const Window root = DefaultRootWindow(display);
    const Atom manager = XInternAtom(display, "_NET_WM_CM_S0", False);
    // xcompmgr takes the selection a moment after it starts.
    if (composited) ASSERT_TRUE(testing::pumpUntil([&] { return XGetSelectionOwner(display, manager) != 0; }, 120));
    else ASSERT_EQ(XGetSelectionOwner(display, manager), 0u);
    const Window under = XCreateSimpleWindow(display, root, 0, 0, kScreenWidth, kScreenHeight, 0, 0, kBeneathPixel);
    XMapWindow(display, under);
    XSync(display, False);

    // The cards move as they do on a desktop that does not ask for reduced motion: they drop in
    // and their heights glide to the plan's.
    QtCardScreens screens;
    auto center = AnswerCardCenter::create(
        [](AnswerEntry entry, double width, AnswerCardStyle style) -> std::unique_ptr<StackCard> {
            return std::make_unique<AnswerCard>(std::move(entry), width, style);
        },
        screens, CardReplyHub::create(), AnswerCardCenterSettings{});
    for (const char* session : {"first", "second", "third"}) {
        center->post(std::string(session), std::string("/work/") + session, longAnswer(session), std::nullopt);
        ASSERT_TRUE(runAdvancing(platform, [&] {
            for (const auto& card : center->openCards()) {
                if (card->stackEntry().key == session) return card->isDisplayed();
            }
            return false;
        }));
    }
    ASSERT_EQ(center->openCards().size(), 3u);
    for (const auto& card : center->openCards()) ASSERT_TRUE(testing::runUntilPageDrawn(static_cast<AnswerCard&>(*card)));

    const double pivot = QGuiApplication::primaryScreen()->geometry().height();
    const auto cardRects = [&] {
        std::vector<QRect> rects;  // on the screen (y down), top of the stack first
        for (const auto& card : center->openCards()) {
            const platform::Rect r = static_cast<AnswerCard&>(*card).screenRect();
            rects.push_back(QRect(static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(pivot - r.maxY())),
                                  static_cast<int>(std::lround(r.width)), static_cast<int>(std::lround(r.height))));
        }
        return rects;
    };
    for (const auto& card : center->openCards()) {
        EXPECT_EQ(static_cast<AnswerCard&>(*card).isShapedToCard(), !composited);
    }
    std::vector<QRect> cards = cardRects();
    // What the screen shows once every card is drawn there: their centres no longer the window
    // beneath.
    QImage screen;
    // The glide of the heights runs on the test's clock: it is moved on as real time passes.
    const QRect onScreen(0, 0, kScreenWidth, kScreenHeight);
    ASSERT_TRUE(runAdvancing(platform, [&] {
        if (!center->isSettled()) return false;
        cards = cardRects();
        screen = screenPicture(display);
        if (screen.isNull()) return false;
        for (const QRect& card : cards) {
            if (!onScreen.contains(card.center()) || screen.pixel(card.center()) == beneath()) return false;
        }
        return true;
    })) << "the cards never reached the screen";
    const std::string mode = composited ? "xcompmgr" : "no-compositor";
    EXPECT_TRUE(ui::PNGRender::write(screen, testing::picturePath("cards-x11-stack-" + mode + ".png")));

    for (std::size_t i = 0; i < cards.size(); ++i) {
        SCOPED_TRACE("card " + std::to_string(i + 1));
        const QRect& card = cards[i];
        EXPECT_TRUE(onScreen.contains(card)) << card.x() << "," << card.y() << " " << card.width() << "x" << card.height();
        if (i > 0) {
            // The visible cards stand apart by the stack's gap: none covers another's header.
            EXPECT_GE(card.top() - cards[i - 1].bottom() - 1, static_cast<int>(AnswerCardCenter::kGap) - 1);
        }
        // The header band, just inside the card's top edge, away from its rounded corners.
        const QPoint header(card.left() + 40, card.top() + 3);
        EXPECT_NE(screen.pixel(header), beneath());
        EXPECT_FALSE(isBlack(screen.pixel(header))) << "the card's header is covered";
        // The shadow margin beside the card and the gap below it.
        const QPoint beside(card.left() - 13, card.center().y());
        const QPoint gap(card.center().x(), card.bottom() + 5);
        for (const QPoint& at : {beside, gap}) {
            SCOPED_TRACE("margin point " + std::to_string(at.x()) + "," + std::to_string(at.y()));
            if (!onScreen.contains(at)) continue;
            EXPECT_FALSE(isBlack(screen.pixel(at)));
            // Cut away without a compositor: the screen shows the window beneath there.
            if (!composited) {
                EXPECT_EQ(screen.pixel(at), beneath());
            }
        }
    }
    center->closeAll();
    EXPECT_TRUE(runAdvancing(platform, [&] { return center->openCards().empty(); }));
}

TEST(AnswerCardX11StackTest, ThreeCardsStandApartOnTheScreenWithAndWithoutACompositor) {
    if (const std::optional<std::string> child = envValue(kChildSwitch)) {
        testing::TestPlatform platform;
        checkOnTheXServer(platform, *child == "1");
        return;
    }
    struct Case {
        const char* name;
        bool composited;
    };
    const Case cases[] = {{"no compositing manager", false}, {"xcompmgr", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::PrivateXServer xserver({std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24"});
        QOR_REQUIRE_SERVER(xserver);
        std::unique_ptr<testing::X11RealClient> compositor;
        if (c.composited) {
            compositor = std::make_unique<testing::X11RealClient>(std::vector<std::string>{"xcompmgr"});
            if (!compositor->running()) {
                if (testing::realServersRequired()) FAIL() << "xcompmgr did not start";
                GTEST_SKIP() << "xcompmgr is not installed";
            }
        }
        const std::optional<std::string> platformBefore = envValue("QT_QPA_PLATFORM");
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ::setenv(kChildSwitch, c.composited ? "1" : "0", 1);
        const std::optional<std::string> output = testing::runProgram(
            {"/proc/self/exe", "--gtest_filter=AnswerCardX11StackTest.*", "--gtest_brief=1"});
        ::unsetenv(kChildSwitch);
        restore("QT_QPA_PLATFORM", platformBefore);
        EXPECT_TRUE(output) << "the check on the X server failed; run this test with " << kChildSwitch << "="
                            << (c.composited ? "1" : "0") << " QT_QPA_PLATFORM=xcb DISPLAY=" << xserver.displayName()
                            << " to see why";
    }
}

}  // namespace
}  // namespace qor
