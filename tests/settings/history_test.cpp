/*
 * Checks a bounded list of phrases, newest first, that reports each insert through a callback.
 * Inserting changes items() at once, while the callback waits until pump() runs the queue, so the
 * tests insert, pump and then read what the fixture gathered in `deliveries`. Each delivery holds
 * the list as it stood after its own insert, not as it is when the callback runs.
 */
#include "settings/history.h"

#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <thread>

namespace qor {
namespace {

class HistoryTest : public testing::PlatformTest {
protected:
    History history;
    std::vector<std::vector<std::string>> deliveries;

    // Called by the tests that want deliveries, so the case without a callback can use the same
    // fixture. The items arrive by reference and are copied to outlast the call.
    void listen() {
        history.setOnChange([this](const std::vector<std::string>& items) { deliveries.push_back(items); });
    }
};

TEST_F(HistoryTest, KeepsTheFiveNewestFirst) {
    listen();
    for (const char* text : {"A", "B", "C", "D", "E", "F"}) history.insert(text);
    EXPECT_EQ(history.items(), (std::vector<std::string>{"F", "E", "D", "C", "B"}));
    EXPECT_TRUE(deliveries.empty()) << "callbacks wait for the main queue";
    pump();
    // Six inserts give six deliveries; they are not merged. The sixth insert pushes out "A".
    ASSERT_EQ(deliveries.size(), 6u);
    EXPECT_EQ(deliveries[0], (std::vector<std::string>{"A"}));
    EXPECT_EQ(deliveries[4], (std::vector<std::string>{"E", "D", "C", "B", "A"}));
    EXPECT_EQ(deliveries[5], (std::vector<std::string>{"F", "E", "D", "C", "B"}));
}

TEST_F(HistoryTest, StoresTextsAsGiven) {
    listen();
    for (const char* text : {"again", "again", "", "⚠️ dropped"}) history.insert(text);
    pump();
    // A repeated text is neither merged nor moved to the front, and an empty one takes a place
    // too.
    EXPECT_EQ(history.items(), (std::vector<std::string>{"⚠️ dropped", "", "again", "again"}));
    EXPECT_EQ(deliveries.back(), history.items());
}

TEST_F(HistoryTest, WorksWithoutACallback) {
    history.insert("one");
    // Without a callback nothing is queued.
    EXPECT_EQ(pump(), 0u);
    EXPECT_EQ(history.items(), (std::vector<std::string>{"one"}));
}

TEST_F(HistoryTest, CallbacksArriveInInsertOrderFromManyThreads) {
    listen();
    constexpr int kThreads = 4;
    constexpr int kPerThread = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < kPerThread; ++i) history.insert(std::to_string(t) + "-" + std::to_string(i));
        });
    }
    for (std::thread& thread : threads) thread.join();
    pump();

    ASSERT_EQ(deliveries.size(), static_cast<std::size_t>(kThreads * kPerThread));
    // Each list is the one before it with exactly one newer phrase in front.
    for (std::size_t k = 1; k < deliveries.size(); ++k) {
        const auto& before = deliveries[k - 1];
        const auto& after = deliveries[k];
        std::vector<std::string> expected(before.begin(), before.end());
        // How the threads interleave is unknown, so the newest phrase is taken from the delivery
        // itself. The rest must match the previous list, cut to maxCount, so a lost or swapped
        // delivery breaks the chain.
        expected.insert(expected.begin(), after.front());
        if (expected.size() > History::maxCount) expected.resize(History::maxCount);
        ASSERT_EQ(after, expected) << "delivery " << k;
    }
    EXPECT_EQ(deliveries.back(), history.items());
}

TEST_F(HistoryTest, DropsPendingCallbacksOnceDestroyed) {
    int calls = 0;
    {
        // Destroyed with its callback still queued; `calls` lives outside the scope, so a late
        // call would be counted.
        History shortLived;
        shortLived.setOnChange([&](const std::vector<std::string>&) { ++calls; });
        shortLived.insert("gone");
    }
    pump();
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace qor
