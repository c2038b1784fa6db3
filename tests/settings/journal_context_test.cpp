#include "settings/journal_context.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace qor {
namespace {

TEST(JournalContextTest, TakesTheSnapshotOnlyOnce) {
    JournalContext context;
    context.setAllowed(true);
    context.setFrontBundleId("com.apple.Notes");
    context.noteFinal("first", "dictation", "com.apple.Notes");
    context.noteFinal("second", "command", std::nullopt);

    const auto snapshot = context.takeOnce();
    ASSERT_TRUE(snapshot);
    EXPECT_TRUE(snapshot->allowed);
    EXPECT_EQ(snapshot->frontBundleId, "com.apple.Notes");
    EXPECT_EQ(snapshot->finalText, "second");
    EXPECT_EQ(snapshot->kind, "command");
    EXPECT_FALSE(snapshot->typedBundleId);
    EXPECT_FALSE(snapshot->specText);
    EXPECT_FALSE(context.takeOnce());
}

TEST(JournalContextTest, RacingFlushesGetOneSnapshot) {
    JournalContext context;
    std::atomic<int> taken{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&] {
            if (context.takeOnce()) ++taken;
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(taken.load(), 1);
}

}  // namespace
}  // namespace qor
