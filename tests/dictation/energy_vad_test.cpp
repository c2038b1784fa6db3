/*
 * Feeds the speech detector blocks of constant level and checks its verdict on them. After a
 * warm-up, a loud block opens a candidate that more loud blocks must confirm within a short
 * window; speech then ends after enough quiet blocks or at a length cap. Quiet blocks outside
 * speech teach a noise floor, from which the thresholds follow, and a start also tells how many
 * blocks back its speech began. All of this state carries over from block to block, so the table
 * tests build a new detector for each row.
 */
#include "dictation/energy_vad.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qor {
namespace {

// Levels of constant blocks: a block of constant amplitude a has level a.
constexpr float kQuiet = 0.0f;
// Above the 0.15 at which the thresholds are capped, so after the warm-up this counts as loud
// however noisy the room was.
constexpr float kLoud = 0.5f;

// One block stands for 0.064 s, the unit of the durations checked below.
std::vector<float> block(float level) { return std::vector<float>(1024, level); }

char letter(VADState state) {
    switch (state) {
        case VADState::speechStart: return 'S';
        case VADState::speaking: return 'k';
        case VADState::speechEnd: return 'E';
        case VADState::silence: return '.';
    }
    // None of the named states gets here; the letter makes any other value visible in a failed
    // comparison.
    return '?';
}

// The coordinator's detector (threshold 0.03, 2 s silence), warmed up on quiet blocks.
EnergyVAD warmedDetector(float floorLevel = kQuiet) {
    EnergyVAD vad(0.03f, 2.0);
    // Equal blocks leave the floor at their own level, so a test knows its thresholds beforehand.
    for (int i = 0; i < vad.warmupBlocks(); ++i) (void)vad.process(block(floorLevel));
    return vad;
}

// Feeds a pattern ('L' loud, 'q' quiet) and returns the verdicts as letters.
std::string run(EnergyVAD& vad, const std::string& pattern) {
    std::string out;
    // Each block adds one letter, so a position in the result is the block's position in the
    // pattern. The detector keeps its state for the next call.
    for (char c : pattern) out += letter(vad.process(block(c == 'L' ? kLoud : kQuiet)));
    return out;
}

TEST(EnergyVADTest, ConvertsDurationsToWholeBlocks) {
    EnergyVAD vad(0.03f, 2.0);
    // Part blocks are dropped: 2 / 0.064 = 31.25 gives 31 and 0.7 / 0.064 = 10.9 gives 10, while
    // the 120 s cap is exactly 1875 blocks.
    EXPECT_EQ(vad.silenceLimitBlocks(), 31);
    EXPECT_EQ(vad.maxSpeechBlocks(), 1875);
    EXPECT_EQ(vad.warmupBlocks(), 31);
    EXPECT_EQ(vad.maxStartLeadBlocks(), 31);
    vad.setSilenceDuration(0.7);
    EXPECT_EQ(vad.silenceLimitBlocks(), 10);
    EXPECT_EQ(EnergyVAD::secondsToBlocks(-1.0), 0);
    // If one loud block is enough to start, no earlier block can belong to the start.
    EXPECT_EQ(EnergyVAD(0.03f, 2.0, 120, 2, 1).maxStartLeadBlocks(), 0);
    EXPECT_EQ(EnergyVAD(0.03f, 2.0, 120, 2, 3, 40, 0.4f, 1.8f, 31, 10).maxStartLeadBlocks(), 39);
}

TEST(EnergyVADTest, WarmUpNeverStartsAndSeedsTheFloorFromTheFirstBlock) {
    EnergyVAD vad(0.03f, 2.0);
    EXPECT_EQ(vad.process(block(0.4f)), VADState::silence);
    // The first block sets the floor outright; it does not creep up from 0.
    EXPECT_FLOAT_EQ(vad.currentNoiseFloor(), 0.4f);
    // The block above was the first of the 31, so the count goes on from 1. Even level 0.5 is not
    // marked loud here, because the warm-up only learns.
    for (int i = 1; i < 31; ++i) {
        EXPECT_EQ(vad.process(block(kLoud)), VADState::silence) << "block " << i;
        EXPECT_FALSE(vad.lastBlockWasLoud());
    }
    // Block 32 is the first that may begin a candidate.
    EXPECT_EQ(vad.process(block(kLoud)), VADState::silence);
    EXPECT_TRUE(vad.lastBlockWasLoud());
}

TEST(EnergyVADTest, BlockSequencesAfterWarmUp) {
    struct Case {
        const char* name;
        std::string pattern;
        std::string expected;
        int lead;  // -1: no start expected
    };
    // A start takes three loud blocks, the third at most five blocks after the first. In LqqLqL it
    // is block 5 and starts speech with a lead of 5; in LqqLqqL it is block 6, too late. After a
    // lapse the lead still reaches back to the lapsed candidate, so LqqqqqLLL starts at block 8
    // with a lead of 8.
    const Case cases[] = {
        {"three loud blocks start", "LLL", "..S", 2},
        {"third loud block at the window's last block starts", "LqqLqL", ".....S", 5},
        {"two loud then five quiet lapse", "LLqqqqq", ".......", -1},
        {"third loud one block too late", "LqqLqqL", ".......", -1},
        {"a quiet gap inside speech keeps speaking", "LLLqqqL", "..Skkkk", 2},
        {"a start after a lapsed candidate covers both", "LqqqqqLLL", "........S", 8},
        {"lapse, then a fresh candidate confirmed", "LLqqqqqLLL", ".........S", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnergyVAD vad = warmedDetector();
        EXPECT_EQ(run(vad, c.pattern), c.expected);
        // The lead describes a start, so rows without one have none to compare.
        if (c.lead >= 0) {
            EXPECT_EQ(vad.lastStartLead(), c.lead);
            EXPECT_DOUBLE_EQ(vad.lastStartLeadSeconds(), c.lead * 0.064);
        }
    }
}

TEST(EnergyVADTest, ThresholdsFollowTheFloorAndAreCapped) {
    struct Case {
        const char* name;
        float threshold;
        float floor;
        float start, confirm, keep;
    };
    // With a floor of 0 the base of 0.03 is the start threshold, 0.4 of it (0.012) confirms and
    // 0.7 of it (0.021) keeps speech going. With a floor of 0.02 the last two are both 1.8 times
    // the floor, 0.036. None goes above 0.15, so a loud voice can still be heard in a loud room.
    const Case cases[] = {
        {"floor above the base", 0.03f, 0.02f, 0.05f, 0.036f, 0.036f},
        {"quiet room: the base decides", 0.03f, 0.0f, 0.03f, 0.012f, 0.021f},
        {"loud room is capped", 0.03f, 0.1f, 0.15f, 0.15f, 0.15f},
        {"high base is capped", 0.5f, 0.0f, 0.15f, 0.15f, 0.15f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnergyVAD vad = warmedDetector(c.floor);
        // The base is changed after the warm-up and must leave the learned floor alone, as the
        // first check below shows.
        vad.setThreshold(c.threshold);
        EXPECT_NEAR(vad.currentNoiseFloor(), c.floor, 1e-6);
        EXPECT_NEAR(vad.startThreshold(), c.start, 1e-5);
        EXPECT_NEAR(vad.confirmThreshold(), c.confirm, 1e-5);
        EXPECT_NEAR(vad.keepThreshold(), c.keep, 1e-5);
    }
}

TEST(EnergyVADTest, StartThresholdDecidesTheFirstLoudBlock) {
    // A room of 0.02 puts the start threshold at 0.05, between the two levels tried. Each level
    // gets its own detector, because a quiet block would move the floor before the second try.
    EnergyVAD below = warmedDetector(0.02f);
    (void)below.process(block(0.049f));
    EXPECT_FALSE(below.lastBlockWasLoud());
    EnergyVAD above = warmedDetector(0.02f);
    (void)above.process(block(0.052f));
    EXPECT_TRUE(above.lastBlockWasLoud());
    // Confirming blocks only need the lower confirm threshold (0.036).
    (void)above.process(block(0.04f));
    EXPECT_EQ(above.process(block(0.04f)), VADState::speechStart);
}

// Runs loud blocks of `level` until the cap ends the speech; returns the blocks it took.
int talkUntilTheCap(EnergyVAD& vad, float level) {
    std::vector<float> loud = block(level);
    for (int i = 0; i < 3; ++i) (void)vad.process(loud);
    int blocks = 3;  // the confirming blocks count as speech
    VADState state = VADState::speaking;
    // The bound stops the loop if speech never ends; the -1 returned then fails the caller's
    // comparison.
    while (state == VADState::speaking && blocks < 5000) {
        state = vad.process(loud);
        ++blocks;
    }
    return state == VADState::speechEnd ? blocks : -1;
}

TEST(EnergyVADTest, SpeechEndsAtTheCapEvenWhileTalking) {
    EnergyVAD vad = warmedDetector();
    // 1875 blocks of 0.064 s are the 120 s cap, counted from the first loud block and not from the
    // verdict that confirmed it.
    EXPECT_EQ(talkUntilTheCap(vad, kLoud), 1875);
    EXPECT_FALSE(vad.isSpeaking());
    // The floor learns nothing from the speech the cap cut.
    EXPECT_FLOAT_EQ(vad.currentNoiseFloor(), 0.0f);
}

TEST(EnergyVADTest, SpeechThatGoesOnAfterTheCapOpensTheNextTake) {
    // An ordinary voice (0.08 over a 0.01 room) and a loud one; after the cut the talker keeps
    // going, or pauses. Every case must be heard again; speech after less quiet than ends speech
    // (a breath, a stop inside a word) carries the cut speech on at once, over that quiet.
    struct Case {
        const char* name;
        float room;
        float voice;
        double silence;  // the end-of-speech silence
        int pauseBlocks;
        std::string expected;  // verdicts of the blocks after the pause
        bool continues;
    };
    // The longest pause that carries the speech on is one block less than what ends speech: 30 of
    // 31 blocks at 2 s, 9 of 10 at 0.7 s. At 5 s, 78 blocks would end speech, but kMaxCutGapBlocks
    // sets the limit first. Skk is a start on the first voiced block, ..S an ordinary start with
    // its confirmation.
    const Case cases[] = {
        {"ordinary voice, no pause", 0.01f, 0.08f, 2.0, 0, "Skk", true},
        {"loud voice, no pause", 0.0f, kLoud, 2.0, 0, "Skk", true},
        {"ordinary voice, a block's dip", 0.01f, 0.08f, 2.0, 1, "Skk", true},
        {"ordinary voice, 0.5 s breath", 0.01f, 0.08f, 2.0, 8, "Skk", true},
        {"ordinary voice, 1.9 s pause", 0.01f, 0.08f, 2.0, 30, "Skk", true},
        {"ordinary voice, a pause as long as ends speech", 0.01f, 0.08f, 2.0, 31, "..S", false},
        {"0.7 s silence, 0.58 s pause", 0.01f, 0.08f, 0.7, 9, "Skk", true},
        {"0.7 s silence, a pause as long as ends speech", 0.01f, 0.08f, 0.7, 10, "..S", false},
        {"5 s silence, a pause of 2 s", 0.01f, 0.08f, 5.0, EnergyVAD::kMaxCutGapBlocks, "..S", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnergyVAD vad = warmedDetector(c.room);
        vad.setSilenceDuration(c.silence);
        ASSERT_EQ(talkUntilTheCap(vad, c.voice), 1875);
        for (int i = 0; i < c.pauseBlocks; ++i) {
            ASSERT_EQ(vad.process(block(c.room)), VADState::silence);
        }
        std::string verdicts;
        for (int i = 0; i < 3; ++i) verdicts += letter(vad.process(block(c.voice)));
        EXPECT_EQ(verdicts, c.expected);
        // A start that carries on has no candidate behind it: its lead is 0 and the pause is told
        // as the gap instead. An ordinary start reports no gap and leads back over its two
        // confirming blocks.
        EXPECT_EQ(vad.lastStartContinuesCut(), c.continues);
        EXPECT_EQ(vad.lastCutGapBlocks(), c.continues ? c.pauseBlocks : 0);
        EXPECT_EQ(vad.lastStartLead(), c.continues ? 0 : 2);
    }
}

TEST(EnergyVADTest, TrailingSilenceEndsSpeech) {
    struct Case {
        const char* name;
        double silence;
        int quietBlocks;
    };
    const Case cases[] = {{"coordinator default 2 s", 2.0, 31}, {"0.7 s", 0.7, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnergyVAD vad = warmedDetector();
        vad.setSilenceDuration(c.silence);
        ASSERT_EQ(run(vad, "LLL"), "..S");
        // The limit's last quiet block is itself the end, so the loop stops one short of it and
        // the verdict is checked after the loop.
        for (int i = 1; i < c.quietBlocks; ++i) {
            ASSERT_EQ(vad.process(block(kQuiet)), VADState::speaking) << "quiet block " << i;
            EXPECT_DOUBLE_EQ(vad.trailingSilenceSeconds(), i * 0.064);
        }
        EXPECT_EQ(vad.process(block(kQuiet)), VADState::speechEnd);
        // The count of quiet is cleared with the end of the speech, not at the next start.
        EXPECT_DOUBLE_EQ(vad.trailingSilenceSeconds(), 0.0);
    }
}

TEST(EnergyVADTest, TrailingSilenceIsZeroOnLoudBlocksAndOutsideSpeech) {
    EnergyVAD vad = warmedDetector();
    EXPECT_DOUBLE_EQ(vad.trailingSilenceSeconds(), 0.0);
    (void)run(vad, "LLLqq");
    EXPECT_GT(vad.trailingSilenceSeconds(), 0.0);
    (void)vad.process(block(kLoud));
    // One loud block clears the count, so short pauses within speech never add up to an end.
    EXPECT_DOUBLE_EQ(vad.trailingSilenceSeconds(), 0.0);
}

TEST(EnergyVADTest, LeadOfAChainIsBoundedAndAForgottenChainLeadsBackToTheCandidateOnly) {
    struct Case {
        const char* name;
        int quietAfterLapse;  // quiet blocks between the lapse and the next candidate
        int lapsedCandidates;
        int expectedLead;
    };
    // In the first row the next candidate begins at block 31 and is confirmed at 33, so the lead
    // of 33 is cut to 31. One more quiet block breaks the chain, and the lead covers only the new
    // candidate's two blocks. In the last row the candidate begins at block 9 and is confirmed at
    // 11, which leads back to block 0.
    const Case cases[] = {
        // Candidate at block 0 lapses at block 5; the next begins at 6 + gap.
        {"next candidate 31 blocks after the last keeps the chain", 25, 1, 31},
        {"next candidate 32 blocks after the last forgets it", 26, 1, 2},
        {"a long chain is capped at 31 blocks", 20, 4, 31},
        {"a short chain reaches back to its first candidate", 3, 1, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnergyVAD vad = warmedDetector();
        std::string pattern;
        for (int i = 0; i < c.lapsedCandidates; ++i) {
            pattern += "Lqqqqq" + std::string(static_cast<std::size_t>(c.quietAfterLapse), 'q');
        }
        pattern += "LLL";
        const std::string states = run(vad, pattern);
        EXPECT_EQ(states.back(), 'S');
        // The first S is also the last letter, so no earlier start happened and the lead read
        // below belongs to this one.
        EXPECT_EQ(states.find('S'), states.size() - 1);
        EXPECT_EQ(vad.lastStartLead(), c.expectedLead);
        EXPECT_LE(vad.lastStartLead(), vad.maxStartLeadBlocks());
    }
}

TEST(EnergyVADTest, SingleBlockStartHasNoLead) {
    // The last argument lets a single loud block start speech, so there is no candidate to wait
    // for and the verdict comes at once.
    EnergyVAD vad(0.03f, 2.0, 120, 2, 1);
    for (int i = 0; i < 31; ++i) (void)vad.process(block(kQuiet));
    EXPECT_EQ(vad.process(block(kLoud)), VADState::speechStart);
    EXPECT_EQ(vad.lastStartLead(), 0);
}

TEST(EnergyVADTest, AbortKeepsTheFloorAndResetRunsTheWarmUpAgain) {
    EnergyVAD vad = warmedDetector(0.02f);
    ASSERT_EQ(run(vad, "LLL"), "..S");
    vad.abortSpeech();
    EXPECT_FALSE(vad.isSpeaking());
    EXPECT_NEAR(vad.currentNoiseFloor(), 0.02f, 1e-6);
    EXPECT_EQ(vad.process(block(kQuiet)), VADState::silence);  // no speechEnd after an abort
    EXPECT_EQ(run(vad, "LLL"), "..S");                          // no warm-up after an abort

    vad.reset();
    EXPECT_FLOAT_EQ(vad.currentNoiseFloor(), 0.0f);
    // The warm-up goes by count and not by level, so 31 loud blocks start nothing. They also leave
    // a floor of 0.5; the next three can still start speech because the thresholds are capped at
    // 0.15.
    EXPECT_EQ(run(vad, std::string(31, 'L')), std::string(31, '.'));
    EXPECT_EQ(run(vad, "LLL"), "..S");
}

TEST(EnergyVADTest, QuietBlocksOutsideSpeechTeachTheFloor) {
    EnergyVAD vad = warmedDetector(0.0f);
    (void)vad.process(block(0.02f));  // below the 0.03 start threshold: a quiet block
    // A quiet block moves the floor a twentieth of the way to its own level, here from 0 to 0.001.
    EXPECT_NEAR(vad.currentNoiseFloor(), 0.02f * 0.05f, 1e-7);
    // A candidate block does not move the floor.
    const float before = vad.currentNoiseFloor();
    (void)vad.process(block(kLoud));
    (void)vad.process(block(0.001f));
    EXPECT_FLOAT_EQ(vad.currentNoiseFloor(), before);
}

TEST(EnergyVADTest, LevelIsRootMeanSquare) {
    const std::vector<float> samples = {3.0f, -4.0f, 0.0f, 0.0f};
    // The squares add up to 25 and the mean is taken over all four samples, zeros included: 6.25,
    // whose root is 2.5.
    EXPECT_FLOAT_EQ(EnergyVAD::rms(samples), 2.5f);
    // An empty block has level 0; there must be no division by its length.
    EXPECT_FLOAT_EQ(EnergyVAD::rms({}), 0.0f);
}

}  // namespace
}  // namespace qor
