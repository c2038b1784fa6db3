/*
 * Drives the microphone choice with hand-made device and stream readings, so every time is a plain
 * number of seconds on an invented clock. A typical router test tells the router what is open
 * through noteOpened, then calls tick with the time, the listed devices, the open stream's times
 * and whether an utterance is running, and compares the Action that comes back. An open Action
 * does not by itself change the router's choice, which is why the tests call noteOpened after it.
 * Reopen counts, cooldowns and the warning state live in the router between ticks, so the order of
 * calls within a test matters.
 */
#include "audio/mic_router.h"
#include "audio/mic_selector.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

using Action = MicRouter::Action;

}  // namespace

// Sits outside the unnamed namespace because gtest finds PrintTo by argument-dependent lookup,
// which looks in the namespace of the type and does not follow into an unnamed one nested there.
void PrintTo(const MicRouter::Action& a, std::ostream* os) {
    // Indexed by the numeric value of Action::Kind, so the order here has to follow the
    // enumerators.
    const char* kinds[] = {"open", "reopen", "none"};
    *os << kinds[static_cast<int>(a.kind)] << "(" << a.choice.description() << ", \"" << a.reason << "\", warn=" << a.warnAllFailed
        << ", after=" << a.after << ")";
}

namespace {

// By default the device can be monitored but has no reading yet, so nothing is known of its sound.
// A connectedSince of kNeverUptime does not hold a takeover back: the warning test below switches
// to such a device.
MicDeviceSample listed(double connectedSince, bool monitorable = true, std::optional<MonitorReading> monitor = std::nullopt) {
    return {connectedSince, monitorable, monitor};
}

// A monitor that has carried sound since `runStart`, last non-zero word at `now`.
MonitorReading soundSince(double runStart, double now) { return {runStart, now, runStart}; }

// The open stream's times for a stream opened at `openedAt` that still calls back at `now`.
EngineReading openStream(double openedAt, double now, double lastRealSignal = kNeverUptime) {
    // The order is opening time, last callback, last real signal. Leaving out the last one
    // describes a stream that has delivered nothing but zeros.
    return {openedAt, now, lastRealSignal};
}

// Each case runs through the static function and through the constructor, so the router cannot
// drift from the selector's rule.
TEST(MicSelectorTest, RanksUseASecondOnlyBesideAFirst) {
    struct Case { const char* name; std::optional<std::string> primary, secondary; std::vector<std::string> expected; };
    const Case cases[] = {
        {"nothing ranked", std::nullopt, std::nullopt, {}},
        {"a second without a first is not used", std::nullopt, "B", {}},
        {"first only", "A", std::nullopt, {"A"}},
        {"the same microphone twice counts once", "A", "A", {"A"}},
        {"both", "A", "B", {"A", "B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MicSelector::ranks(c.primary, c.secondary), c.expected);
        EXPECT_EQ(MicRouter(c.primary, c.secondary).ranks(), c.expected);
    }
}

// Ranks count from 1. In the last case B is the configured second microphone, but without a first
// one it has no rank, in step with ranks().
TEST(MicSelectorTest, RankOfAChoice) {
    struct Case { const char* name; std::optional<MicChoice> choice; std::optional<std::string> primary, secondary; std::optional<int> expected; };
    const Case cases[] = {
        {"first", MicChoice::device("A"), "A", "B", 1},
        {"second", MicChoice::device("B"), "A", "B", 2},
        {"unranked device", MicChoice::device("C"), "A", "B", std::nullopt},
        {"system default", MicChoice::systemDefault(), "A", "B", std::nullopt},
        {"no choice", std::nullopt, "A", "B", std::nullopt},
        {"no primary", MicChoice::device("B"), std::nullopt, "B", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MicSelector::rank(c.choice, c.primary, c.secondary), c.expected);
    }
}

// An empty result means the default itself is to be opened; a UID names the input to open in its
// place. With A ranked and {A, C, D} listed, A is skipped and C wins over D by its place in the
// list.
TEST(MicSelectorTest, SystemDefaultTargetAvoidsARankedDefault) {
    struct Case { const char* name; std::optional<std::string> defaultUID; std::vector<std::string> listed; std::optional<std::string> expected; };
    const Case cases[] = {
        {"ranked default with an unranked input: that input", "A", {"A", "B"}, "B"},
        {"ranked default alone: open the default itself", "A", {"A"}, std::nullopt},
        {"unranked default: open the default itself", "B", {"A", "B", "C"}, std::nullopt},
        {"no default: the first unranked input", std::nullopt, {"A", "C", "D"}, "C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MicSelector::systemDefaultTarget(c.defaultUID, {"A"}, c.listed), c.expected);
    }
}

// The reading holds the monitor's start, the last non-zero word and the start of the sound run. At
// 103, a word at 102.6 is 0.4 s old, so the run from 101.0 counts as 2.0 s of sound. A word at
// 102.4 is 0.6 s old, so the level is silent, counted from that word and not from the run's start.
TEST(MicSelectorTest, MonitorLevel) {
    struct Case { const char* name; MonitorReading reading; double now; MicLevel expected; };
    const Case cases[] = {
        {"never a non-zero word, 3 s after starting", {100, kNeverUptime, kNeverUptime}, 103, MicLevel::silent(3.0)},
        {"non-zero 0.4 s ago: sound since the run began", {100, 102.6, 101.0}, 103, MicLevel::sound(2.0)},
        {"non-zero 0.6 s ago: silent since then", {100, 102.4, 101.0}, 103, MicLevel::silent(103 - 102.4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MicLevel level = c.reading.level(c.now);
        EXPECT_EQ(level.kind, c.expected.kind);
        // Differences such as 103 - 102.4 are not exact in binary, hence a tolerance.
        EXPECT_NEAR(level.seconds, c.expected.seconds, 1e-9);
    }
}

// With no choice made yet, the rules for a running stream are relaxed: A, plugged in 0.1 s
// earlier, is taken at once. In the third case A's monitor has run from 96 to 100 without a
// non-zero word, so A is passed over, while B cannot be monitored and is taken without proof of
// sound.
TEST(MicRouterTest, FirstTickOpensTheBestRankedMicrophoneOrTheDefault) {
    struct Case { const char* name; std::map<std::string, MicDeviceSample> devices; MicChoice expected; };
    const Case cases[] = {
        {"first listed, just plugged in: young is no obstacle at start", {{"A", listed(99.9)}}, MicChoice::device("A")},
        {"first missing, second present", {{"B", listed(kNeverUptime)}}, MicChoice::device("B")},
        {"first silent 4 s under its monitor, second unknowable (Bluetooth)",
         {{"A", listed(kNeverUptime, true, MonitorReading{96, kNeverUptime, kNeverUptime})}, {"B", listed(kNeverUptime, false)}},
         MicChoice::device("B")},
        {"nothing ranked is listed", {}, MicChoice::systemDefault()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MicRouter router("A", "B");
        EXPECT_EQ(router.tick(100, c.devices, std::nullopt, false), Action::open(c.expected, "시작", false));
        // noteOpened has not been called, so the same tick asks for an open again.
        EXPECT_EQ(router.tick(100, c.devices, std::nullopt, false).kind, Action::Kind::open) << "still unchosen";
    }
}

// Both conditions must hold and both limits are inclusive. At 200, a device listed since 199 with
// sound since 199 waits, and with sound since 198.5 it takes over. An utterance blocks the switch
// even when both are met.
TEST(MicRouterTest, ASecondMicrophoneTakesOverFromTheDefaultAfterOneSecondListedAndSoundForOneAndAHalf) {
    struct Case { const char* name; double listedFor; double soundFor; bool utterance; Action expected; };
    const Case cases[] = {
        {"listed 0.5 s ago, carrying sound: waits", 0.5, 0.5, false, Action::none()},
        {"listed 1.0 s, sound only 1.0 s: waits", 1.0, 1.0, false, Action::none()},
        {"listed 1.0 s with sound for 1.5 s: takes over", 1.0, 1.5, false,
         Action::open(MicChoice::device("B"), "더 높은 순위 소리", false)},
        {"the same during an utterance: waits", 2.0, 2.0, true, Action::none()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MicRouter router("A", "B");
        router.noteOpened(MicChoice::systemDefault());
        const double now = 200;
        const std::map<std::string, MicDeviceSample> devices = {
            {"B", listed(now - c.listedFor, true, soundSince(now - c.soundFor, now))}};
        // The default stream has a callback and a signal at this very moment, so only B's sound
        // can cause a switch.
        EXPECT_EQ(router.tick(now, devices, openStream(150, now, now), c.utterance), c.expected);
    }
}

TEST(MicRouterTest, TheFirstMicrophoneReturnsWhileTheSecondIsOpen) {
    MicRouter router("A", "B");
    router.noteOpened(MicChoice::device("B"));
    const double now = 300;
    // Only the length of A's sound varies. B has no monitor reading, since it is the open
    // microphone and is judged by the engine's times instead.
    auto devices = [&](double soundFor) {
        return std::map<std::string, MicDeviceSample>{
            {"A", listed(250, true, soundSince(now - soundFor, now))}, {"B", listed(kNeverUptime)}};
    };
    const EngineReading engine = openStream(280, now, now);  // B is live
    EXPECT_EQ(router.tick(now, devices(1.4), engine, false), Action::none());
    EXPECT_EQ(router.tick(now, devices(1.5), engine, true), Action::none()) << "never during an utterance";
    EXPECT_EQ(router.tick(now, devices(1.5), engine, false), Action::open(MicChoice::device("A"), "더 높은 순위 소리", false));
}

// One router lives through all the rounds of a case, so its count of verdicts grows. With a
// monitor, the first round dies at 1004 with its cooldown ending at 1004; the second dies at 1504
// and cools down until 1519. The steps stop growing at 120 s.
TEST(MicRouterTest, AMicrophoneDeliveringOnlyZerosIsDeadAfterFourSecondsWithGrowingCooldowns) {
    struct Case { const char* name; bool monitorable; std::vector<double> cooldowns; };
    const Case cases[] = {
        {"monitorable: the first verdict costs nothing", true, {0, 15, 30, 60, 120, 120}},
        {"its monitor failed: the first verdict already costs 15 s", false, {15, 30, 60, 120, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MicRouter router("A", std::nullopt);
        double t = 1000;
        for (std::size_t verdict = 0; verdict < c.cooldowns.size(); ++verdict) {
            SCOPED_TRACE(verdict);
            router.noteOpened(MicChoice::device("A"));
            const std::map<std::string, MicDeviceSample> devices = {{"A", listed(kNeverUptime, c.monitorable)}};
            // The callbacks keep arriving at the current time, so this is silence and not a stall.
            EXPECT_EQ(router.tick(t + 3.9, devices, openStream(t, t + 3.9), false), Action::none()) << "quiet, not dead";
            const Action dead = router.tick(t + 4.0, devices, openStream(t, t + 4.0), false);
            EXPECT_EQ(dead.kind, Action::Kind::open);
            EXPECT_EQ(dead.choice, MicChoice::systemDefault());
            // The text is matched exactly, and a microphone given up after stalled callbacks gets
            // the same one.
            EXPECT_EQ(dead.reason, "A 소리 없음/끊김");
            EXPECT_NEAR(router.cooldownUntil.at("A") - (t + 4.0), c.cooldowns[verdict], 1e-9);
            // Moves past the longest cooldown of 120 s, so each round starts with the microphone
            // usable again. The pause does not shorten the next cooldown.
            t += 500;
        }
    }
}

// An utterance holds back a switch to a better microphone, but not the move away from one that has
// given only zeros for four seconds.
TEST(MicRouterTest, AnUtteranceDoesNotHoldADeadMicrophone) {
    MicRouter router("A", std::nullopt);
    router.noteOpened(MicChoice::device("A"));
    const std::map<std::string, MicDeviceSample> devices = {{"A", listed(kNeverUptime)}};
    EXPECT_EQ(router.tick(104, devices, openStream(100, 104), true).kind, Action::Kind::open);
}

// A stall means more than 5 s since the last callback. Going by those times, the streams stall
// after 5.1 s, 5.2 s and 5.1 s. The first two are answered by reopening, the third by giving the
// microphone up.
TEST(MicRouterTest, StalledCallbacksReopenTwiceThenDeclareTheMicrophoneDead) {
    MicRouter router("A", std::nullopt);
    router.noteOpened(MicChoice::device("A"));
    const std::map<std::string, MicDeviceSample> devices = {{"A", listed(kNeverUptime)}};
    // Each reopen opens the same choice again at a new time; the callbacks stop each time.
    EXPECT_EQ(router.tick(105.0, devices, openStream(100, 100, 101.5), false), Action::none()) << "5.0 s is not yet stale";
    // The reopen delay grows from 0.3 s to 1.0 s, and the next streams start accordingly: 105.1 +
    // 0.3 = 105.4 and 110.6 + 1.0 = 111.6. Noting the same choice again must keep the count, or
    // the second delay would be 0.3 s once more.
    EXPECT_EQ(router.tick(105.1, devices, openStream(100, 100, 101.5), false), Action::reopen(0.3, "콜백 끊김"));
    router.noteOpened(MicChoice::device("A"));
    EXPECT_EQ(router.tick(110.6, devices, openStream(105.4, 105.4), false), Action::reopen(1.0, "콜백 끊김"));
    router.noteOpened(MicChoice::device("A"));
    const Action dead = router.tick(116.7, devices, openStream(111.6, 111.6), false);
    EXPECT_EQ(dead, Action::open(MicChoice::systemDefault(), "A 소리 없음/끊김", true));
}

TEST(MicRouterTest, FreshSignalBetweenStallsResetsTheReopenCount) {
    MicRouter router("A", std::nullopt);
    router.noteOpened(MicChoice::device("A"));
    const std::map<std::string, MicDeviceSample> devices = {{"A", listed(kNeverUptime)}};
    EXPECT_EQ(router.tick(105.1, devices, openStream(100, 100), false), Action::reopen(0.3, "콜백 끊김"));
    router.noteOpened(MicChoice::device("A"));
    // The reopened stream carries real signal: fresh, and the count starts over.
    EXPECT_EQ(router.tick(106.0, devices, openStream(105.4, 106.0, 105.9), false), Action::none());
    // The reset happens within a tick that sees the fresh signal. The next stall, 5.1 s after the
    // callback at 106.0, therefore gets the first delay of 0.3 s again.
    EXPECT_EQ(router.reopenCount, 0);
    EXPECT_EQ(router.tick(111.1, devices, openStream(105.4, 106.0, 105.9), false), Action::reopen(0.3, "콜백 끊김"));
}

TEST(MicRouterTest, WarnsOnceWhenEveryRankedMicrophoneFailedWhileOneIsListed) {
    MicRouter router("A", std::nullopt);
    const std::map<std::string, MicDeviceSample> devices = {{"A", listed(kNeverUptime)}};
    router.noteOpened(MicChoice::device("A"));
    EXPECT_TRUE(router.tick(104, devices, openStream(100, 104), false).warnAllFailed);
    router.noteOpened(MicChoice::systemDefault());
    // The first verdict on a monitorable microphone costs no cooldown, so at 110 it is the lack of
    // any sound reading that keeps A from being taken back.
    EXPECT_EQ(router.tick(110, devices, openStream(105, 110, 110), false), Action::none()) << "A is silent: the default stays";

    // A comes back into use without being chosen (for instance opened as the default) and dies
    // again: no second warning.
    router.noteOpened(MicChoice::device("A"));
    const Action again = router.tick(204, devices, openStream(200, 204), false);
    EXPECT_EQ(again.kind, Action::Kind::open);
    EXPECT_FALSE(again.warnAllFailed);

    // Once A is chosen again from the default, the warning is re-armed.
    router.noteOpened(MicChoice::systemDefault());
    // A's second verdict at 204 cools it down until 219, so at 302 it is free, and its 2 s of
    // sound exceed the 1.5 s needed. This tick choosing A is what re-arms the warning; noteOpened
    // alone did not do so above.
    const std::map<std::string, MicDeviceSample> loud = {{"A", listed(kNeverUptime, true, soundSince(300, 302))}};
    EXPECT_EQ(router.tick(302, loud, openStream(290, 302, 302), false).choice, MicChoice::device("A"));
    router.noteOpened(MicChoice::device("A"));
    EXPECT_TRUE(router.tick(404, devices, openStream(400, 404), false).warnAllFailed);
}

// A's stream still had a signal 0.1 s ago, yet missing from the device list is enough to leave it.
// B is taken without a sound reading because there is no current microphone left to keep.
TEST(MicRouterTest, AnUnlistedCurrentMicrophoneIsLeftEvenDuringAnUtterance) {
    MicRouter router("A", "B");
    router.noteOpened(MicChoice::device("A"));
    const std::map<std::string, MicDeviceSample> devices = {{"B", listed(kNeverUptime)}};
    EXPECT_EQ(router.tick(100.5, devices, openStream(100, 100.5, 100.4), true),
              Action::open(MicChoice::device("B"), "A 빠짐", false));
}

// The steps are those of the silence verdicts with a floor of 5 s, which only changes the free
// first step: 0 becomes 5, while 15 and above stay.
TEST(MicRouterTest, FailedOpensCoolDownForAtLeastFiveSeconds) {
    struct Case { const char* name; bool monitorable; std::vector<double> cooldowns; };
    const Case cases[] = {
        {"monitorable", true, {5, 15, 30, 60, 120, 120}},
        {"not monitorable", false, {15, 30, 60, 120, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MicRouter router("A", std::nullopt);
        for (std::size_t i = 0; i < c.cooldowns.size(); ++i) {
            router.noteOpened(MicChoice::device("A"));
            // The time is the same in each round, so the growth comes from the number of failures
            // and not from elapsed time. The failure also clears the current choice.
            router.noteOpenFailed("A", 1000, c.monitorable);
            EXPECT_FALSE(router.current.has_value());
            EXPECT_DOUBLE_EQ(router.cooldownUntil.at("A") - 1000, c.cooldowns[i]) << i;
        }
    }
}

// A fails at 1000 and cools down until 1005. At 1003 its steady sound does not help and the
// default is opened. At exactly 1005 the cooldown is over.
TEST(MicRouterTest, ACooledDownMicrophoneCountsAsSilentUntilItsCooldownEnds) {
    MicRouter router("A", std::nullopt);
    router.noteOpenFailed("A", 1000, true);  // 5 s
    const std::map<std::string, MicDeviceSample> devices = {{"A", listed(kNeverUptime, true, soundSince(990, 1003))}};
    EXPECT_EQ(router.tick(1003, devices, std::nullopt, false), Action::open(MicChoice::systemDefault(), "시작", false));
    // Puts the router back to having no choice, so the next tick decides as at the start.
    router.current.reset();
    // The reading is the old one, with its last non-zero word 2 s back, so only the kind is
    // checked. The tick below uses sound up to 1005.
    EXPECT_EQ(router.tick(1005, devices, std::nullopt, false).kind, Action::Kind::open);
    router.current.reset();
    const std::map<std::string, MicDeviceSample> stillLoud = {{"A", listed(kNeverUptime, true, soundSince(990, 1005))}};
    EXPECT_EQ(router.tick(1005, stillLoud, std::nullopt, false), Action::open(MicChoice::device("A"), "시작", false));
}

}  // namespace
}  // namespace qor
