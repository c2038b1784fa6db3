/*
 * Checks when the pipeline counts as idle, which rests on a count of transcriptions in flight and
 * an open-take flag, and how long a loud block is remembered.
 */
#include "dictation/core/pipeline_activity.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

TEST(PipelineActivityTest, IdleOnlyWithNoPassInFlightAndNoTakeOpen) {
    PipelineActivity activity;
    EXPECT_TRUE(activity.isIdle());
    activity.beginTranscription();
    activity.beginTranscription();
    activity.endTranscription();
    EXPECT_FALSE(activity.isIdle()) << "one of two passes still runs";
    activity.endTranscription();
    // The count is already 0, so this end must change nothing: at -1 the next begin would bring it
    // to 0 and look idle with a pass running.
    activity.endTranscription();  // an end without its begin
    EXPECT_EQ(activity.transcriptionsInFlight(), 0);
    activity.beginTranscription();
    EXPECT_FALSE(activity.isIdle()) << "the stray end did not leave the count below zero";
    activity.endTranscription();
    activity.setTakeOpen(true);
    EXPECT_FALSE(activity.isIdle());
    EXPECT_TRUE(activity.isTakeOpen());
    activity.setTakeOpen(false);
    EXPECT_TRUE(activity.isIdle());
}

TEST(PipelineActivityTest, ALoudBlockCountsForTheWindowAfterIt) {
    PipelineActivity activity;
    EXPECT_FALSE(activity.heardLoudWithin(10.0, 5.0)) << "nothing heard yet";
    activity.noteLoudBlock(100.0);
    // 0.3 s after the block lies inside the 0.35 s window; 0.5 s lies outside.
    EXPECT_TRUE(activity.heardLoudWithin(0.35, 100.3));
    EXPECT_FALSE(activity.heardLoudWithin(0.35, 100.5));
}

}  // namespace
}  // namespace qor
