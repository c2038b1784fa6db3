/*
 * Checks how the place where speech started is captured in two steps: begin() stores the bundle ID
 * at once and returns a sequence number, and fillAsync() later adds title and session under that
 * number.
 */
#include "output/speech_start_nav.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

TEST(SpeechStartNavTest, SnapshotBeforeTheCaptureHasOnlyTheBundleID) {
    SpeechStartNav nav;
    const auto seq = nav.begin(std::string("com.apple.Safari"));
    EXPECT_EQ(seq, 1u);
    EXPECT_EQ(nav.snapshot(), (SpeechStartNav::Snapshot{"com.apple.Safari", std::nullopt, std::nullopt}));
    nav.fillAsync(seq, std::string("Inbox"), std::nullopt);
    EXPECT_EQ(nav.snapshot(), (SpeechStartNav::Snapshot{"com.apple.Safari", "Inbox", std::nullopt}));
}

TEST(SpeechStartNavTest, ALateCaptureOfAnOlderSpeechStartIsIgnored) {
    SpeechStartNav nav;
    const auto first = nav.begin(std::string("com.googlecode.iterm2"));
    const auto second = nav.begin(std::string("com.apple.Notes"));
    EXPECT_GT(second, first);
    // The first number is outdated by now, so the iTerm session must not end up beside the Notes
    // bundle ID.
    nav.fillAsync(first, std::nullopt, std::string("build session"));
    EXPECT_EQ(nav.snapshot(), (SpeechStartNav::Snapshot{"com.apple.Notes", std::nullopt, std::nullopt}));
    nav.fillAsync(second, std::string("Groceries"), std::nullopt);
    EXPECT_EQ(nav.snapshot().title, "Groceries");
}

TEST(SpeechStartNavTest, ANewSpeechStartClearsTheOldCapture) {
    SpeechStartNav nav;
    const auto seq = nav.begin(std::string("a"));
    nav.fillAsync(seq, std::string("title"), std::string("session"));
    // Starting without a bundle ID must still wipe all three fields.
    nav.begin(std::nullopt);
    EXPECT_EQ(nav.snapshot(), SpeechStartNav::Snapshot{});
}

}  // namespace
}  // namespace qor
