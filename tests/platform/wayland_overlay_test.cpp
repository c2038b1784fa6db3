// The overlay layer on real compositors: a picture shown above a terminal that keeps the
// keyboard, read back from the compositor's own screen capture (grim), and a compositor without
// a layer shell refused.
#include "platform/desktop/wayland_overlay.h"

#include "support/real_servers.h"
#include "support/test_platform.h"
#include "support/wayland_servers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <vector>

namespace qor::platform {
namespace {

/// The output as the compositor shows it, from grim's PPM.
struct Screen {
    int width = 0;
    int height = 0;
    std::string rgb;

    // The colour at a point as 0xRRGGBB, from rows stored top to bottom with three bytes a pixel.
    // On a screen 800 wide, at(130, 70) starts at byte (70 * 800 + 130) * 3 = 168390. Nothing
    // checks the range: x and y must lie inside the screen.
    std::uint32_t at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        // A plain char may be signed, so a byte of 0xFF would widen to a negative number and set
        // every higher bit without the casts.
        return static_cast<std::uint32_t>(static_cast<unsigned char>(rgb[i])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(rgb[i + 1])) << 8 |
               static_cast<unsigned char>(rgb[i + 2]);
    }
};

// grim runs through env with the private sway's client variables, so it captures that compositor
// and no other. A failed run or an unexpected header gives nullopt, which the polling callers take
// as "not yet".
std::optional<Screen> capture(const testing::PrivateSwayServer& sway) {
    std::vector<std::string> argv = {"env"};
    const std::vector<std::string> env = sway.clientEnvironment();
    argv.insert(argv.end(), env.begin(), env.end());
    argv.insert(argv.end(), {"grim", "-t", "ppm", "-"});
    const std::optional<std::string> ppm = testing::runProgram(argv);
    if (!ppm) return std::nullopt;
    std::istringstream in(*ppm);
    std::string magic;
    Screen s;
    int depth = 0;
    // A maximum of 255 means one byte per channel, the layout at() counts on.
    if (!(in >> magic >> s.width >> s.height >> depth) || magic != "P6" || depth != 255) return std::nullopt;
    in.get();  // the one blank after the header
    s.rgb = ppm->substr(static_cast<std::size_t>(in.tellg()));
    // A picture cut short is refused here, so at() can index any point inside width and height.
    if (s.rgb.size() < static_cast<std::size_t>(s.width) * s.height * 3) return std::nullopt;
    return s;
}

/// A picture of one premultiplied colour with a transparent frame `border` pixels wide.
std::vector<std::uint32_t> framedPicture(int width, int height, int border, std::uint32_t argb) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, 0);
    // With 60 by 40 and a border of 10 this fills x 10 to 49 and y 10 to 29. A border of half a
    // side or more leaves the whole picture transparent.
    for (int y = border; y < height - border; ++y)
        for (int x = border; x < width - border; ++x) pixels[static_cast<std::size_t>(y) * width + x] = argb;
    return pixels;
}

// The tests share one sway, started before the first and stopped after the last, so each must
// leave it without a picture or window that would disturb the next.
class WaylandOverlayTest : public testing::PlatformTest {
protected:
    static void SetUpTestSuite() { sway = new testing::PrivateSwayServer(testing::Xwayland::off); }
    static void TearDownTestSuite() {
        delete sway;
        sway = nullptr;
    }
    static testing::PrivateSwayServer* sway;
    testing::TempDir files;
};

testing::PrivateSwayServer* WaylandOverlayTest::sway = nullptr;

TEST_F(WaylandOverlayTest, APictureShowsAboveTheTerminalWhichKeepsTheKeyboardThenMovesAndGoes) {
    QOR_REQUIRE_SERVER(*sway);
    testing::FootTerminal foot(*sway, files.path());
    ASSERT_TRUE(foot.waitUntilReady(120.0));
    // The terminal must hold the focus before the overlay opens, or the later focus checks would
    // prove nothing.
    ASSERT_TRUE(testing::pumpUntil([&] { return sway->focusedAppId() == "foot"; }));
    // What the terminal shows where no picture goes: its empty corner.
    const auto terminal = [](const Screen& s) { return s.at(s.width - 20, s.height - 20); };

    std::string why;
    std::unique_ptr<WaylandOverlay> overlay = WaylandOverlay::open(sway->socket().c_str(), &why);
    ASSERT_NE(overlay, nullptr) << why;
    constexpr std::uint32_t kRed = 0xFFFF0000;
    const int width = 60, height = 40, border = 10;
    const std::vector<std::uint32_t> picture = framedPicture(width, height, border, kRed);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(picture.data());

    struct Step {
        const char* name;
        int x, y;
    };
    // The second step calls show() again with no hide() between. The two places do not overlap (x
    // 100 to 159, then 300 to 359), so the first can be checked for leftovers afterwards.
    for (const Step& step : {Step{"shown", 100, 50}, Step{"moved", 300, 200}}) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(overlay->show(bytes, width, height, width * 4, step.x, step.y));
        std::optional<Screen> now;
        // The compositor draws it on its next frame.
        EXPECT_TRUE(testing::pumpUntil([&] {
            // Kept outside the lambda so that the checks below read the same capture in which the
            // picture was found.
            now = capture(*sway);
            return now && now->at(step.x + width / 2, step.y + height / 2) == 0xFF0000;
        })) << "the picture is not on the screen";
        ASSERT_TRUE(now);
        EXPECT_EQ(overlay->configuredSize(), std::make_pair(width, height));
        // Its transparent frame shows the terminal beneath.
        EXPECT_EQ(now->at(step.x + border / 2, step.y + border / 2), terminal(*now));
        EXPECT_EQ(sway->focusedAppId(), "foot") << "the overlay took the keyboard";
    }
    // The first place shows the terminal again.
    const std::optional<Screen> moved = capture(*sway);
    ASSERT_TRUE(moved);
    // The centre of the first place: 100 + 60 / 2 and 50 + 40 / 2.
    EXPECT_EQ(moved->at(130, 70), terminal(*moved));

    overlay->hide();
    EXPECT_FALSE(overlay->shown());
    EXPECT_TRUE(testing::pumpUntil([&] {
        const std::optional<Screen> now = capture(*sway);
        // The centre of the second place, red until the compositor draws a frame without the
        // picture.
        return now && now->at(330, 220) == terminal(*now);
    })) << "the picture stayed after it was hidden";
    EXPECT_EQ(sway->focusedAppId(), "foot");
}

TEST_F(WaylandOverlayTest, BadPicturesAreRefusedAndACompositorWithoutALayerShellIsNoOverlay) {
    QOR_REQUIRE_SERVER(*sway);
    std::unique_ptr<WaylandOverlay> overlay = WaylandOverlay::open(sway->socket().c_str());
    ASSERT_NE(overlay, nullptr);
    // Four pixels make a valid 2 by 2 picture with rows of 8 bytes, so each call below has just
    // one thing wrong: no pixels, no width, or rows of 4 bytes.
    const std::vector<std::uint32_t> pixel(4, 0xFF00FF00);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(pixel.data());
    EXPECT_FALSE(overlay->show(nullptr, 2, 2, 8, 0, 0));
    EXPECT_FALSE(overlay->show(bytes, 0, 2, 8, 0, 0));
    EXPECT_FALSE(overlay->show(bytes, 2, 2, 4, 0, 0)) << "rows shorter than the picture";
    EXPECT_FALSE(overlay->shown());

    testing::PrivateWestonServer weston;
    QOR_REQUIRE_SERVER(weston);
    std::string why;
    EXPECT_EQ(WaylandOverlay::open(weston.socket().c_str(), &why), nullptr);
    EXPECT_EQ(why, "레이어 셸 없음 (zwlr_layer_shell_v1)");
    // The same string is passed again: the new reason must replace the earlier one, not follow it.
    EXPECT_EQ(WaylandOverlay::open("/nonexistent/wayland-socket", &why), nullptr);
    EXPECT_EQ(why, "컴포지터에 연결할 수 없음");
}

}  // namespace
}  // namespace qor::platform
