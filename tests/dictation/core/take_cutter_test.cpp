/*
 * Drives the take cutter with made-up audio blocks on a simulated clock and records the events it
 * raises as a string of letters. The event handler is part of the loop: it opens, extends, closes
 * or drops the take by calling back into the cutter while process() is still running. Triggers and
 * timeouts are set through the shared settings store, key presses and call sessions through the
 * cutter's gate. Tests that need speech run the warm-up first, because the detector starts none
 * before it is over.
 */
#include "dictation/core/take_cutter.h"

#include "dictation/core/settings_store.h"
#include "dictation/take_buffer_pool.h"
#include "platform/clock/clock.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

namespace qor {
namespace {

constexpr float kQuiet = 0.0f;
constexpr float kLoud = 0.5f;
// The clock moves by this much per block, which keeps time and audio in step.
constexpr double kBlockSec = static_cast<double>(TakeCutter::kBlockSamples) / TakeCutter::kSampleRate;

/// Answers the cutter's events as the coordinator does with the take (opens it from the
/// pre-roll, ends it, drops it) and writes each event down as a letter.
class RecordingEvents final : public TakeCutter::Events {
public:
    explicit RecordingEvents(TakeCutter& cutter) : cutter(cutter) {}
    void abandonTakeForDeviceSwitch() override {
        log += 'A';
        // The result is kept so that a test can see that the dropped take held audio.
        dropped.push_back(cutter.dropTake());
    }
    void deviceGraceBegan() override { log += 'G'; }
    void deviceSettled() override { log += 'R'; }
    void callSessionTimedOut(double) override { log += 'T'; }
    // No block comes with this event, so the block of the release has to be in the take already
    // when it arrives.
    void pushToTalkReleased() override {
        log += 'P';
        ended.push_back(cutter.closeTake());
    }
    // Writes no letter, and neither does speaking(): the log then holds only changes of state, not
    // one entry for each block.
    void loudBlock(double) override {}
    // The starting blocks are not handed over here. They reach the take through the pre-roll,
    // which already holds them along with the quiet before them.
    void speechStarted(double) override {
        log += 'S';
        (void)cutter.beginTake(TakeCutter::kPrerollSamples);
    }
    void speaking(std::span<const float> block) override { cutter.appendToTake(block); }
    void speechEnded(std::span<const float> block, double) override {
        log += 'E';
        // The last block comes with the event and must be added before closeTake() hands the
        // samples over.
        cutter.appendToTake(block);
        ended.push_back(cutter.closeTake());
    }

    std::string log;
    std::vector<std::size_t> dropped;
    std::vector<std::vector<float>> ended;

private:
    TakeCutter& cutter;
};

class TakeCutterTest : public testing::PlatformTest {
protected:
    TakeCutterTest() : store(Settings{}, std::nullopt), cutter(store), events(cutter) { advance(100); }

    /// Feeds blocks of `pattern` ('L' loud, 'q' quiet), each a block's time later.
    void feed(const std::string& pattern) {
        for (const char c : pattern) {
            const std::vector<float> block(TakeCutter::kBlockSamples, c == 'L' ? kLoud : kQuiet);
            // The clock moves before the block is handed in, so a block carries the time at which
            // it ends.
            advance(kBlockSec);
            cutter.process(block, platform::uptime(), events);
        }
    }
    void warmUp() { feed(std::string(static_cast<std::size_t>(cutter.vad().warmupBlocks()), 'q')); }
    void useTrigger(const char* trigger) {
        store.update([&](Settings& s) { s.inputTrigger = trigger; }, false);
    }

    // The order of these members matters: the cutter is built on the store and the events on the
    // cutter, and they are destroyed in reverse.
    SettingsStore store;
    TakeCutter cutter;
    RecordingEvents events;
};

TEST_F(TakeCutterTest, ATakeOpensWithItsPrerollAndEndsWithEveryBlockSpoken) {
    warmUp();
    // The third loud block confirms the start, and the four quiet ones before it supply the lead.
    feed("qqqqLLL");
    ASSERT_EQ(events.log, "S");
    EXPECT_TRUE(cutter.takeOpen());
    EXPECT_TRUE(cutter.isTakeOpenNow()) << "the capture's watchdog sees the open take";
    const std::size_t opened = cutter.take()->size();
    EXPECT_GT(opened, 3 * TakeCutter::kBlockSamples) << "the take holds the quiet lead before the start";
    feed("LL");
    EXPECT_EQ(cutter.take()->size(), opened + 2 * TakeCutter::kBlockSamples);
    // The take ends on the block that reaches the limit; the extra one shows that no second event
    // follows.
    feed(std::string(static_cast<std::size_t>(cutter.vad().silenceLimitBlocks()) + 1, 'q'));
    ASSERT_EQ(events.log, "SE");
    ASSERT_EQ(events.ended.size(), 1u);
    EXPECT_FALSE(cutter.takeOpen());
    EXPECT_FALSE(cutter.isTakeOpenNow());
    EXPECT_GE(events.ended[0].size(), opened + 2 * TakeCutter::kBlockSamples);
}

TEST_F(TakeCutterTest, ARouteChangeDropsTheOpenTakeAndTheBlocksOfItsGrace) {
    warmUp();
    feed("LLLLL");
    ASSERT_TRUE(cutter.takeOpen());
    const std::size_t keptBefore = cutter.buffers()->keptCount();
    cutter.noteDeviceChange();
    // The first of these blocks brings the drop and then the grace. The other three fall inside
    // the grace and leave no trace, loud as they are.
    feed("LLLL");
    EXPECT_EQ(events.log, "SAG") << "the take is dropped once, the grace told once";
    ASSERT_EQ(events.dropped.size(), 1u);
    EXPECT_GT(events.dropped[0], 0u);
    EXPECT_EQ(cutter.buffers()->keptCount(), keptBefore + 1) << "the dropped take's buffer is the next take's";
    EXPECT_FALSE(cutter.isTakeOpenNow());
    EXPECT_EQ(cutter.preroll().size(), 0u) << "nothing of the old device is replayed into a take";
    EXPECT_EQ(cutter.previewPreroll().size(), 0u);

    // The four blocks above have used up part of the grace already, so a whole grace more is sure
    // to be past its end.
    advance(TakeCutter::kDeviceGraceSec);
    feed("q");
    EXPECT_EQ(events.log, "SAGR") << "the grace ends with the first block after it";
    EXPECT_EQ(cutter.preroll().size(), TakeCutter::kBlockSamples);
}

TEST_F(TakeCutterTest, ARouteChangeFirstHeardAfterItsGraceStillDropsTheOldDevicesTake) {
    warmUp();
    feed("LLLLL");
    ASSERT_TRUE(cutter.takeOpen());
    cutter.noteDeviceChange();
    advance(TakeCutter::kDeviceGraceSec + 1);  // the new device delivers late
    feed("L");
    // No block fell inside the grace, so R follows A with no G between them. The drop must not
    // depend on a block arriving in time.
    EXPECT_EQ(events.log, "SAR");
    EXPECT_FALSE(cutter.takeOpen());
}

TEST_F(TakeCutterTest, PushToTalkLetGoEndsTheTakeWithTheBlockAndUpLearnsTheRoomOnly) {
    useTrigger("button");
    feed(std::string(static_cast<std::size_t>(cutter.vad().warmupBlocks()), 'L'));
    EXPECT_EQ(events.log, "") << "before the first press the detector only learns the room";
    EXPECT_FALSE(cutter.vad().isWarmingUp());

    (void)cutter.gate().pttDown(platform::uptime(), 0.4, false);
    ASSERT_TRUE(cutter.gate().pttActive());
    feed("qqqqqLLLLL");
    ASSERT_EQ(events.log, "S");
    const std::size_t open = cutter.take()->size();
    // Letting go raises no event by itself, since the events object is only passed to process().
    // The next block is the one that ends the take.
    cutter.gate().pttUp();
    feed("q");
    EXPECT_EQ(events.log, "SP");
    ASSERT_EQ(events.ended.size(), 1u);
    EXPECT_EQ(events.ended[0].size(), open + TakeCutter::kBlockSamples) << "the block of the release is in the take";
    EXPECT_FALSE(cutter.isTakeOpenNow());
    feed("LLLLL");
    EXPECT_EQ(events.log, "SP") << "with the key up nothing opens a take";
}

TEST_F(TakeCutterTest, TheCallWordSessionTimesOutInSilenceButNotWhileATakeIsOpen) {
    useTrigger("callword");
    store.update([](Settings& s) { s.callSilenceTimeout = 1.0; }, false);
    warmUp();
    cutter.gate().activateSession(platform::uptime());
    feed("LLLL");
    ASSERT_EQ(events.log, "S");
    advance(5);  // a long take: its blocks keep the session
    feed("L");
    EXPECT_TRUE(cutter.gate().sessionActive());
    feed(std::string(static_cast<std::size_t>(cutter.vad().silenceLimitBlocks()) + 1, 'q'));
    ASSERT_EQ(events.log, "SE");
    // With the take closed, 1.5 s without speech is longer than the 1 s timeout, so the next block
    // ends the session.
    advance(1.5);
    feed("q");
    EXPECT_EQ(events.log, "SET");
    EXPECT_FALSE(cutter.gate().sessionActive());
}

TEST_F(TakeCutterTest, ThePrerollRingsNeverHoldMoreThanTheirCapacity) {
    // Ninety blocks are more than either ring holds, so the sizes read below are the capacities
    // themselves.
    feed(std::string(90, 'q'));
    // The ring holds the longer of a start's lead and what a take after the length cap's cut
    // hears again: the overlap before the cut and the quiet since, at its longest.
    const std::size_t afterCut = TakeCutter::kCutOverlapSamples + TakeCutter::kBlockSamples * EnergyVAD::kMaxCutGapBlocks;
    EXPECT_EQ(cutter.preroll().size(), afterCut);
    EXPECT_GT(afterCut, 39744u);
    EXPECT_EQ(cutter.previewPreroll().size(), 32000u);
}

TEST_F(TakeCutterTest, DetectorSettingsSetOnAnotherThreadApplyAtTheNextBlock) {
    const int before = cutter.vad().silenceLimitBlocks();
    // The setters only leave a wish. wantedSilence() tells it at once, while the detector keeps
    // its old limit until process() runs.
    cutter.setSilence(0.7);
    cutter.setThreshold(0.2f);
    EXPECT_EQ(cutter.vad().silenceLimitBlocks(), before) << "the detector is the audio queue's";
    EXPECT_EQ(cutter.wantedSilence(), 0.7);
    feed("q");
    EXPECT_EQ(cutter.vad().silenceLimitBlocks(), EnergyVAD::secondsToBlocks(0.7));
    EXPECT_FLOAT_EQ(cutter.vad().threshold(), 0.2f);
}

}  // namespace
}  // namespace qor
