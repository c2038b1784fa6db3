/*
 * Feeds reply states, sent items, hover and voice text to the reply effects and checks what the
 * card would show. From the state, the selected flag and the items, set() works out the chip,
 * ring, glow, band and sweep, and visuals() gives the result back. Changes to the band arrive
 * through callbacks, and timed changes need advance() or pump(). The last tests cover layout
 * arithmetic and a countdown that reacts only to changed input.
 */
#include "cards/answer_card_reply_fx.h"

#include "cards/card_live_section.h"
#include "fake_card_surface.h"
#include "settings/ui_strings.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

using State = CardReplyState;

CardSentItem item(std::string text) { return {std::move(text), false, CardSentSource::typed}; }

class AnswerCardReplyFXTest : public testing::PlatformTest {
protected:
    void SetUp() override {
        // The expected labels are English, so the language is fixed before each test.
        ASSERT_TRUE(UIStrings::setUILanguage("en"));
        fx.onBandTarget = [this](double target) { bandTargets.push_back(target); };
        fx.onBandReset = [this](const std::string& hint) { bandResets.push_back(hint); };
        fx.onBandText = [this](const std::string& text) { bandTexts.push_back(text); };
    }

    testing::FakeCardSurface card;
    CardLiveSection live{card};
    // fx is built from card and live, and members are constructed in the order of their
    // declaration, so both must come first.
    AnswerCardReplyFX fx{card, live};
    std::vector<double> bandTargets;
    std::vector<std::string> bandResets;
    std::vector<std::string> bandTexts;
};

TEST_F(AnswerCardReplyFXTest, StateTable) {
    struct Case {
        const char* name;
        std::optional<State> state;
        bool selected;
        CardChipLook chip;
        bool selectedAfter;
        const char* toolTip;
        bool sweep;
        bool desaturated;
        double alpha;
    };
    // One fx runs through all the rows, so rows after the first also test the change from the row
    // before. Resting drops the requested selection, and a missing state hides the chip while it
    // still carries the resting text.
    const Case cases[] = {
        {"listening, selected", State::listening, true, {true, "mic.fill", "Listening", true}, true, "", false, false, 1},
        {"listening", State::listening, false, {true, "checkmark.circle", "Done", false}, false,
         "Click, then speak to continue this session", false, false, 1},
        {"working, selected", State::working, true, {true, "plus.bubble", "Add", true}, true, "", true, false, 1},
        {"working", State::working, false, {true, "ellipsis.circle", "Working", true}, false, "", true, false, 1},
        {"resting never stays selected", State::resting, true, {true, "moon", "Resting", false}, false, "", false, true, 0.9},
        {"no state hides the chip", std::nullopt, true, {false, "moon", "Resting", false}, false, "", false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fx.set(c.state, c.selected, {});
        const ReplyVisuals& look = fx.visuals();
        EXPECT_EQ(look.chip, c.chip);
        EXPECT_EQ(look.selected, c.selectedAfter);
        // Ring, glow and band follow the selection that set() settled on, not the one asked for.
        EXPECT_EQ(look.ringOpacity, c.selectedAfter ? 1 : 0);
        EXPECT_EQ(look.glowOpacity, c.selectedAfter ? 0.55 : 0);
        EXPECT_EQ(fx.bandTarget(), c.selectedAfter ? 44 : 0);
        EXPECT_EQ(look.toolTip, c.toolTip);
        EXPECT_EQ(look.sweepRunning, c.sweep);
        EXPECT_EQ(look.desaturated, c.desaturated);
        EXPECT_EQ(look.panelAlpha, c.alpha);
        EXPECT_EQ(card.relayouts.back(), false);
    }
}

TEST_F(AnswerCardReplyFXTest, SelectingOpensTheBandOnceWithTheHint) {
    fx.set(State::listening, true, {});
    fx.set(State::listening, true, {});
    // The repeated call reports neither a target nor a hint; only a change does.
    EXPECT_EQ(bandTargets, std::vector<double>{44});
    EXPECT_EQ(bandResets, std::vector<std::string>{"Speak to send"});
    fx.voiceText("hello");
    fx.set(State::listening, false, {});
    fx.voiceText("ignored");
    EXPECT_EQ(bandTargets, (std::vector<double>{44, 0}));
    // Voice text is passed on only while the card is selected, so the text given after deselecting
    // doesn't arrive.
    EXPECT_EQ(bandTexts, std::vector<std::string>{"hello"});
}

TEST_F(AnswerCardReplyFXTest, TheFirstReplyOfATurnFlashesSent) {
    fx.set(State::working, false, {});
    // Going from no items to one starts the flash. It covers the Working chip and ends between
    // 0.64 and 0.66 seconds later.
    fx.set(State::working, false, {item("one")});
    EXPECT_EQ(fx.visuals().chip.text, "Sent");
    EXPECT_EQ(fx.visuals().chip.symbol, "paperplane.fill");
    advance(0.64);
    EXPECT_EQ(fx.visuals().chip.text, "Sent");
    advance(0.02);
    EXPECT_EQ(fx.visuals().chip.text, "Working");
    fx.set(State::working, false, {item("one"), item("two")});  // a second reply: no flash
    EXPECT_EQ(fx.visuals().chip.text, "Working");
    EXPECT_EQ(fx.lastSent, "one / two");
}

TEST_F(AnswerCardReplyFXTest, SelectingDuringTheFlashKeepsTheAddChip) {
    fx.set(State::working, false, {item("one")});
    EXPECT_EQ(fx.visuals().chip.text, "Sent");
    // The flash is still running when the card is selected. Its end must not put the Working chip
    // over Add, so the test waits well past it.
    fx.set(State::working, true, {item("one")});
    advance(1);
    EXPECT_EQ(fx.visuals().chip.text, "Add");
}

TEST_F(AnswerCardReplyFXTest, SentItemsFollowTheTurn) {
    fx.set(State::working, false, {item("a\n\xEC\xB2\xA8\xEB\xB6\x80: /tmp/p/x.png")});
    // The path on the second line is cut to its file name, so /tmp/p/x.png becomes x.png.
    EXPECT_EQ(fx.lastSent, "a\n\xEC\xB2\xA8\xEB\xB6\x80: x.png");
    fx.set(State::working, false, {});  // a working update without items keeps them
    EXPECT_EQ(fx.items().size(), 1u);
    EXPECT_NE(live.liveHTML().find("<div class=\"tt\""), std::string::npos);
    // Listening ends the turn: the items go and the sweep stops.
    fx.set(State::listening, false, {});
    EXPECT_TRUE(fx.items().empty());
    EXPECT_FALSE(fx.visuals().sweepRunning);
}

TEST_F(AnswerCardReplyFXTest, RestTipOnlyWhileRestingAndHovered) {
    fx.setHover(true);
    EXPECT_FALSE(fx.visuals().restTipShown);
    fx.set(State::resting, false, {});
    fx.setHover(true);
    EXPECT_TRUE(fx.visuals().restTipShown);
    EXPECT_EQ(fx.visuals().restTipText, "Resting, so it can't take your words");
    fx.setHover(false);
    EXPECT_FALSE(fx.visuals().restTipShown);
    fx.setHover(true);
    // The pointer hasn't left the card, so the state change alone has to take the tip away.
    fx.set(State::listening, false, {});
    EXPECT_FALSE(fx.visuals().restTipShown);
}

TEST_F(AnswerCardReplyFXTest, ReduceMotionMakesTransitionsInstant) {
    EXPECT_EQ(fx.transitionSeconds(), 0.35);
    fx.reduceMotion = true;
    EXPECT_EQ(fx.transitionSeconds(), 0);
    fx.set(State::working, false, {item("one")});
    // There is no advance() here: with reduced motion, pump() alone must be enough to get past the
    // flash.
    pump();
    EXPECT_EQ(fx.visuals().chip.text, "Working");
}

TEST(ReplyFXLayoutTest, PlacesChipTipBandRingSweepRippleAndPill) {
    ASSERT_TRUE(UIStrings::setUILanguage("en"));
    const CardRect chip = ReplyFXLayout::chipFrame(40.2, 300, 10);
    // The chip ends at the given right edge, 224 + 76 = 300, and its width stops at 140. The tip
    // shares that edge, 184 + 116 = 300, but a wide one is held at x 8 instead of running off the
    // left side.
    EXPECT_EQ(chip, (CardRect{224, 18, 76, 20}));
    EXPECT_EQ(ReplyFXLayout::chipFrame(200, 300, 0).width, 140);
    EXPECT_EQ(ReplyFXLayout::restTipFrame(100, chip), (CardRect{184, -10, 116, 22}));
    EXPECT_EQ(ReplyFXLayout::restTipFrame(400, chip).x, 8);
    EXPECT_EQ(ReplyFXLayout::restTipLabelFrame(100, 14), (CardRect{8, 4, 100, 14}));
    EXPECT_EQ(ReplyFXLayout::bandFrame(320, 44, 50), (CardRect{1, 51, 318, 44}));
    const CardRect background{26, 26, 320, 200};
    // The ring lies 3 outside the background on each side, so 320 by 200 becomes 326 by 206.
    EXPECT_EQ(ReplyFXLayout::ringFrame(background), (CardRect{23, 23, 326, 206}));
    // The clip is relative to the background, whose own offset of 26 doesn't appear: it is 12 in
    // from both sides, 320 - 24 = 296, and 2 high at 200 - 2 = 198.
    EXPECT_EQ(ReplyFXLayout::sweepClipFrame(background), (CardRect{12, 198, 296, 2}));
    EXPECT_EQ(ReplyFXLayout::sweepBounds(200), (CardRect{0, 0, 70, 2}));
    const auto frames = ReplyFXLayout::ripple(background);
    EXPECT_EQ(frames[1].bounds, (CardRect{0, 0, 332, 212}));
    EXPECT_EQ(frames[1].cornerRadius, 18);
    EXPECT_EQ(frames[2].opacity, 0);
    EXPECT_EQ(ReplyFXLayout::pillLabel(), "New messages \xE2\x86\x93");
    // The pill is centred, (320 - 120) / 2 = 100.
    EXPECT_EQ(ReplyFXLayout::pillFrame(320, 100, 240), (CardRect{100, 248, 120, 22}));
}

TEST(QuickCountdownTest, RunsOnlyOnChanges) {
    QuickCountdown countdown;
    using Kind = QuickCountdown::Action::Kind;
    auto first = countdown.run(6, 8, false);
    EXPECT_EQ(first.kind, Kind::show);
    // With 6 of 8 left the bar starts at 0.75 and takes the remaining 6 seconds to run out.
    EXPECT_DOUBLE_EQ(first.fraction, 0.75);
    EXPECT_DOUBLE_EQ(first.animateSeconds, 6);
    EXPECT_EQ(countdown.run(6, 8, false).kind, Kind::none);
    EXPECT_EQ(countdown.run(0, 8, false).kind, Kind::hide);
    // Inputs are compared, not resulting actions: 0 and no value both hide, yet going from one to
    // the other still counts as a change.
    EXPECT_EQ(countdown.run(std::nullopt, 8, false).kind, Kind::hide);
    EXPECT_EQ(countdown.run(std::nullopt, 8, false).kind, Kind::none);
    auto still = countdown.run(12, 8, true);
    // 12 of 8 would be 1.5, so the fraction stops at 1. Passing true turns the animation off.
    EXPECT_DOUBLE_EQ(still.fraction, 1);
    EXPECT_DOUBLE_EQ(still.animateSeconds, 0);
}

}  // namespace
}  // namespace qor
