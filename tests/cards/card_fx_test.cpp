/*
 * Checks the easing curve, colours and chip width by value, then the tween and the voice bars. The
 * tween runs on a test platform whose clock moves only when the test advances it, so intermediate
 * states can be checked at exact times. The bar heights take their random source as a function,
 * which lets a test fix it and compute the expected result by hand.
 */
#include "cards/card_fx.h"

#include "support/test_platform.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

TEST(CardFXTest, EaseOutCurveEndsExactlyAndRisesFast) {
    EXPECT_EQ(CardFX::easeOut(-1), 0);
    EXPECT_EQ(CardFX::easeOut(0), 0);
    EXPECT_EQ(CardFX::easeOut(1), 1);
    EXPECT_EQ(CardFX::easeOut(2), 1);
    EXPECT_GT(CardFX::easeOut(0.2), 0.6);  // ease-out: most of the way early
    EXPECT_NEAR(CardFX::bezier(0.5, 0.25, 0.25, 0.75, 0.75), 0.5, 1e-4);  // a straight line
    double last = 0;
    for (int i = 1; i <= 100; ++i) {
        const double v = CardFX::easeOut(i / 100.0);
        // The slack of 1e-9 lets rounding noise pass, while a real step back in the curve still
        // fails.
        EXPECT_GE(v, last - 1e-9);
        last = v;
    }
}

TEST(CardFXTest, ColoursPerAppearanceAndChipWidth) {
    EXPECT_EQ(CardFX::accent(CardFX::Appearance::light), (CardFX::Colour{0x2F / 255.0, 0x6F / 255.0, 0xEA / 255.0, 1}));
    EXPECT_EQ(CardFX::neutralChip(CardFX::Appearance::dark), (CardFX::Colour{1, 1, 1, 0.07}));
    EXPECT_DOUBLE_EQ(CardFX::accentSoft(CardFX::Appearance::dark).alpha, 0.18);
    EXPECT_EQ(CardFX::chipWidth(40.2, 200), 76);
    EXPECT_EQ(CardFX::chipWidth(400, 120.5), 121);  // never above the room, rounded up
}

TEST(CardTweenTest, RunsToOneOnTheClockAndANewRunStopsTheOld) {
    testing::TestPlatform platform;
    CardTween tween;
    std::vector<double> steps;
    int done = 0;
    // With a zero duration the tween reports only the end value and calls the completion before
    // run returns: the clock is not advanced here.
    tween.run(0, [&](double v) { steps.push_back(v); }, [&] { ++done; });
    EXPECT_EQ(steps, std::vector<double>{1});
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(tween.isRunning());

    steps.clear();
    int firstDone = 0;
    tween.run(1.0, [&](double v) { steps.push_back(v); }, [&] { ++firstDone; });
    EXPECT_EQ(steps, std::vector<double>{0});
    platform.advance(0.1);
    EXPECT_TRUE(tween.isRunning());
    // This run replaces the first one a tenth of the way through. The first completion must stay
    // uncalled even after the clock passes its end, while done goes from 1 to 2.
    tween.run(0.2, [&](double v) { steps.push_back(v); }, [&] { ++done; });
    platform.advance(0.5);
    EXPECT_EQ(firstDone, 0);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(steps.back(), 1);
    EXPECT_FALSE(tween.isRunning());

    steps.clear();
    // Reduced motion overrides the five seconds and jumps to 1 at once; a null completion is
    // accepted.
    tween.run(5, [&](double v) { steps.push_back(v); }, nullptr, CardFX::easeOut, /*reduceMotion=*/true);
    EXPECT_EQ(steps, std::vector<double>{1});
}

TEST(CardVoiceBarsTest, LevelsToBarHeights) {
    const auto fixed = [] { return 1.0; };
    for (const float silent : {0.0f, -1.0f}) {
        for (const double h : CardVoiceBars::heights(silent, 12.3, false, fixed)) EXPECT_EQ(h, 4);
    }
    EXPECT_EQ(CardVoiceBars::brightness(1.0f / 16), 1);
    EXPECT_EQ(CardVoiceBars::shape(4), 1);
    EXPECT_DOUBLE_EQ(CardVoiceBars::shape(0), 0.4);
    const auto calm = CardVoiceBars::heights(1, 0, true, [] { return 0.0; });  // no randomness
    // The middle bar has shape 1, giving 8 * 1 + 4 = 12. The outer bar has shape 0.4 and gets 7.2,
    // with 4 as the floor.
    EXPECT_DOUBLE_EQ(calm[4], 12);
    EXPECT_DOUBLE_EQ(calm[0], 8 * 0.4 + 4);
    for (const double h : CardVoiceBars::heights(1, 3.7, false, [] { return 1.0; })) {
        EXPECT_GE(h, 4);
        EXPECT_LE(h, 22);
    }
}

}  // namespace
}  // namespace qor
