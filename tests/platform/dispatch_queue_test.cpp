#include "platform/dispatch/dispatch_queue.h"

#include "platform/clock/clock.h"
#include "support/test_platform.h"
#include "support/thread_starvation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace qor::platform {
namespace {

using testing::PlatformTest;

class DispatchQueueTest : public PlatformTest {};

TEST_F(DispatchQueueTest, SerialQueueRunsItemsInSubmissionOrderOnlyWhenPumped) {
    auto queue = DispatchQueue::serial("com.velmora.qor.test");
    std::vector<int> order;
    for (int i = 0; i < 5; ++i) queue->async([&order, i] { order.push_back(i); });
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(pump(), 5u);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(DispatchQueueTest, AsyncAfterFiresInDeadlineOrderAsTheClockAdvances) {
    auto queue = DispatchQueue::serial("com.velmora.qor.test");
    std::vector<std::string> fired;
    queue->asyncAfter(0.5, [&] { fired.push_back("b@0.5"); });
    queue->asyncAfter(0.2, [&] { fired.push_back("a@0.2"); });
    DispatchQueue::main().asyncAfter(0.5, [&] { fired.push_back("c@0.5 main"); });
    queue->asyncAfter(1.0, [&] { fired.push_back("d@1.0"); });

    advance(0.19);
    EXPECT_TRUE(fired.empty());
    advance(0.01);
    EXPECT_EQ(fired, (std::vector<std::string>{"a@0.2"}));
    advance(0.3);
    // Equal deadlines fire in the order they were scheduled.
    EXPECT_EQ(fired, (std::vector<std::string>{"a@0.2", "b@0.5", "c@0.5 main"}));
    advance(10);
    EXPECT_EQ(fired.size(), 4u);
}

TEST_F(DispatchQueueTest, CancelledWorkItemNeverRuns) {
    auto queue = DispatchQueue::serial("com.velmora.qor.test");
    int runs = 0;
    auto item = queue->asyncAfter(1.0, [&] { ++runs; });
    advance(0.5);
    item->cancel();
    advance(1.0);
    EXPECT_EQ(runs, 0);

    // Cancelling after it was posted but before the queue ran it also drops it.
    auto late = std::make_shared<DispatchWorkItem>([&] { ++runs; });
    queue->async(late);
    late->cancel();
    pump();
    EXPECT_EQ(runs, 0);
}

TEST_F(DispatchQueueTest, TimerScheduledFromInsideATimerFiresWithinTheSameAdvance) {
    auto queue = DispatchQueue::serial("com.velmora.qor.test");
    std::vector<double> firedAt;
    queue->asyncAfter(0.3, [&] {
        firedAt.push_back(uptime());
        queue->asyncAfter(0.3, [&] { firedAt.push_back(uptime()); });
    });
    const double start = uptime();
    advance(1.0);
    ASSERT_EQ(firedAt.size(), 2u);
    EXPECT_NEAR(firedAt[0] - start, 0.3, 1e-9);
    EXPECT_NEAR(firedAt[1] - start, 0.6, 1e-9);
    EXPECT_NEAR(uptime() - start, 1.0, 1e-9);
}

TEST_F(DispatchQueueTest, ARepeatingItemTicksEveryPeriodUntilCancelledOrItsQueueIsGone) {
    auto queue = DispatchQueue::serial("com.velmora.qor.test");
    int ticks = 0;
    auto item = std::make_shared<DispatchWorkItem>([&] { ++ticks; });
    queue->asyncEvery(0.5, 1.0, item);
    advance(0.49);
    EXPECT_EQ(ticks, 0);
    advance(0.01);
    EXPECT_EQ(ticks, 1);
    advance(3.0);
    EXPECT_EQ(ticks, 4);  // 1.5, 2.5, 3.5
    item->cancel();
    advance(5.0);
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(platform.clock().pendingTimers(), 0u) << "a cancelled item stops re-arming";

    int orphaned = 0;
    queue->asyncEvery(1.0, 1.0, std::make_shared<DispatchWorkItem>([&] { ++orphaned; }));
    queue.reset();
    advance(3.0);
    EXPECT_EQ(orphaned, 0);
    EXPECT_EQ(platform.clock().pendingTimers(), 0u);
}

TEST_F(DispatchQueueTest, ARepeatingTickStillWaitingOnItsQueueIsNotPostedAgain) {
    auto queue = DispatchQueue::serial("com.velmora.qor.test");
    int ticks = 0;
    auto item = std::make_shared<DispatchWorkItem>([&] { ++ticks; });
    queue->asyncEvery(1.0, 1.0, item);
    const auto pumpAfterFire = std::exchange(platform.clock().afterFire, nullptr);
    platform.clock().advance(5.0);  // five periods while the queue is never drained
    platform.clock().afterFire = pumpAfterFire;
    EXPECT_EQ(pump(), 1u);
    EXPECT_EQ(ticks, 1);
    advance(1.0);
    EXPECT_EQ(ticks, 2);
    item->cancel();
}

TEST_F(DispatchQueueTest, WorkOnADestroyedQueueIsDropped) {
    int runs = 0;
    {
        auto queue = DispatchQueue::serial("com.velmora.qor.test");
        queue->asyncAfter(0.1, [&] { ++runs; });
    }
    advance(1.0);
    EXPECT_EQ(runs, 0);
}

TEST_F(DispatchQueueTest, SyncRunsEarlierWorkFirstAndMarksTheQueueCurrent) {
    auto queue = DispatchQueue::serial("com.velmora.qor.test");
    std::vector<int> order;
    queue->async([&] { order.push_back(1); });
    bool wasCurrent = false;
    queue->sync([&] {
        order.push_back(2);
        wasCurrent = queue->isCurrent();
    });
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_TRUE(wasCurrent);
    EXPECT_FALSE(queue->isCurrent());
}

TEST(DispatchQueueThreadedTest, SerialQueueStaysSerialAcrossThreads) {
    DispatchRuntime::setMode(DispatchRuntime::Mode::threaded);
    auto queue = DispatchQueue::serial("com.velmora.qor.threaded");
    int counter = 0;  // touched only on the queue, so no lock
    std::vector<std::thread> producers;
    for (int t = 0; t < 4; ++t) {
        producers.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) queue->async([&] { ++counter; });
        });
    }
    for (auto& p : producers) p.join();
    int seen = 0;
    queue->sync([&] { seen = counter; });
    DispatchRuntime::setMode(DispatchRuntime::Mode::manual);
    EXPECT_EQ(seen, 4000);
}

TEST(DispatchQueueThreadedTest, WorkRunHereWhileIdleStaysSerialWithTheQueuesOwnItems) {
    // An audio server's loop thread running capture work as an item of the I/O queue while
    // other threads post to that queue: every item still runs alone and in the queue's name.
    DispatchRuntime::setMode(DispatchRuntime::Mode::threaded);
    auto queue = DispatchQueue::serial("com.velmora.qor.threaded");
    struct Shared {
        DispatchQueue* queue;
        int counter = 0;  // touched only as items of the queue, so no lock
        bool alwaysCurrent = true;
    } shared{queue.get()};
    const auto bump = [](void* context) {
        auto* s = static_cast<Shared*>(context);
        s->alwaysCurrent = s->alwaysCurrent && s->queue->isCurrent();
        ++s->counter;
    };
    constexpr int kEach = 2000;  // items from each thread
    // The poster holds its second half back until one item has run here, so at least one runs
    // here between the poster's items, however a busy machine schedules the two threads.
    std::promise<void> ranHereOnce;
    const std::shared_future<void> firstRanHere = ranHereOnce.get_future().share();
    std::thread poster([&queue, &shared, bump, firstRanHere] {
        for (int i = 0; i < kEach; ++i) {
            if (i == kEach / 2) firstRanHere.wait();
            queue->async([&shared, bump] { bump(&shared); });
        }
    });
    int ranHere = 0;
    int postedHere = 0;
    // Each turn runs one item here or posts it. Should every turn have found the queue busy,
    // the loop goes on trying, posting nothing more, until the drained queue takes one here.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ranHere + postedHere < kEach || ranHere == 0) {
        if (queue->runHereIfIdle(bump, &shared)) {
            if (++ranHere == 1) ranHereOnce.set_value();
        } else if (ranHere + postedHere < kEach) {
            queue->async([&shared, bump] { bump(&shared); });
            ++postedHere;
        } else if (std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        } else {
            break;
        }
    }
    if (ranHere == 0) ranHereOnce.set_value();  // lets the poster finish before the test fails
    poster.join();
    int seen = 0;
    queue->sync([&] { seen = shared.counter; });
    EXPECT_GT(ranHere, 0) << "the queue never took an item here, even once drained";
    EXPECT_EQ(seen, kEach + ranHere + postedHere);
    EXPECT_TRUE(shared.alwaysCurrent);
    EXPECT_FALSE(queue->isCurrent());

    // A queue with an item running takes nothing here.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> started;
    queue->async([&started, released] {
        started.set_value();
        released.wait();
    });
    started.get_future().wait();
    int ranWhileBusy = 0;
    EXPECT_FALSE(queue->runHereIfIdle([](void* n) { ++*static_cast<int*>(n); }, &ranWhileBusy));
    release.set_value();
    queue->sync([] {});
    DispatchRuntime::setMode(DispatchRuntime::Mode::manual);
    EXPECT_EQ(ranWhileBusy, 0);

    // Drained by hand, a queue never runs work on the caller's thread out of the pump's order.
    int ranManual = 0;
    EXPECT_FALSE(queue->runHereIfIdle([](void* n) { ++*static_cast<int*>(n); }, &ranManual));
    EXPECT_EQ(ranManual, 0);
}

TEST(DispatchQueueThreadedTest, BlockedGlobalItemsNeverStarveTheItemsBehindThem) {
    // Items that wait a long time (a socket connection waiting for the user's reply) must not
    // hold back later global work, here the very item that lets them finish.
    DispatchRuntime::setMode(DispatchRuntime::Mode::threaded);
    constexpr int kWaiting = 12;
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    auto finished = std::make_shared<std::atomic<int>>(0);
    auto allFinished = std::make_shared<std::promise<void>>();
    for (int i = 0; i < kWaiting; ++i) {
        DispatchQueue::global().async([released, finished, allFinished] {
            released.wait();
            if (finished->fetch_add(1) + 1 == kWaiting) allFinished->set_value();
        });
    }
    DispatchQueue::global().async([release] { release->set_value(); });
    const bool done = released.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    if (!done) release->set_value();  // let the stuck workers go before failing
    DispatchRuntime::setMode(DispatchRuntime::Mode::manual);
    ASSERT_TRUE(done);
    EXPECT_EQ(allFinished->get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(finished->load(), kWaiting);
}

// The idle application's once-a-second watchdog is such an item: re-armed from its queue it
// woke the clock's thread twice a period, once at the deadline and once to learn the next.
TEST(DispatchQueueThreadedTest, ARepeatingItemOnTheSystemClockWakesItsThreadOnceATick) {
    DispatchRuntime::setMode(DispatchRuntime::Mode::threaded);
    auto queue = DispatchQueue::serial("com.velmora.qor.test.every");
    std::promise<void> clockRunning;
    queue->asyncAfter(0, [&] { clockRunning.set_value(); });
    ASSERT_EQ(clockRunning.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);

    constexpr int kTicks = 40;
    constexpr double kPeriodSec = 0.005;
    std::atomic<int> ticks{0};
    std::promise<void> done;
    auto item = std::make_shared<DispatchWorkItem>([&] {
        if (++ticks == kTicks) done.set_value();
    });
    const std::uint64_t before = systemClockSleeps();
    const double start = uptime();
    queue->asyncEvery(kPeriodSec, kPeriodSec, item);
    const bool finished = done.get_future().wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    item->cancel();
    const std::uint64_t sleeps = systemClockSleeps() - before;
    const double elapsed = uptime() - start;
    queue->sync([] {});
    DispatchRuntime::setMode(DispatchRuntime::Mode::manual);
    ASSERT_TRUE(finished);
    // On a busy machine the queue runs late and the clock drops the ticks it is still holding,
    // so the periods the clock went through are read from the time they took, not from the
    // item's count. Re-armed from the queue, the thread slept about 1.6 times a period: once on
    // an empty map until the queue's thread re-armed, once more until the deadline.
    const auto periods = static_cast<std::uint64_t>(elapsed / kPeriodSec) + 1;
    EXPECT_LE(sleeps, periods + periods / 4) << sleeps << " sleeps in " << periods << " periods";
}

TEST(DispatchQueueThreadedTest, MainQueueWorkRunsWhenTheMainLoopPumps) {
    DispatchRuntime::setMode(DispatchRuntime::Mode::threaded);
    std::promise<void> posted;
    std::thread worker([&] {
        DispatchQueue::main().async([] { DispatchRuntime::stopMainLoop(); });
        posted.set_value();
    });
    posted.get_future().wait();
    DispatchRuntime::runMainLoop();  // returns once the posted item stopped it
    worker.join();
    DispatchRuntime::setMode(DispatchRuntime::Mode::manual);
    SUCCEED();
}

/// Queues work on fresh queues in a process that can start no thread; 0 when all of it ran in
/// order and `sync` came back.
int queueWithoutThreads() {
    if (!testing::loseEveryThread()) return 10;
    DispatchRuntime::setMode(DispatchRuntime::Mode::threaded);
    auto serial = DispatchQueue::serial("com.velmora.qor.starved");
    std::vector<int> order;
    for (int i = 0; i < 3; ++i) {
        serial->async([&order, &serial, i] {
            order.push_back(i);
            // Queued from inside an item running on the caller: it runs after this one (before the
            // items not yet submitted), never inside it.
            if (i == 0) serial->async([&order] { order.push_back(10); });
        });
    }
    bool synced = false;
    serial->sync([&synced] { synced = true; });
    std::atomic<bool> global{false};
    DispatchQueue::global(QoS::userInitiated).async([&global] { global = true; });
    if (!synced) return 11;
    if (order != std::vector<int>{0, 10, 1, 2}) return 12;
    return global ? 0 : 13;
}

TEST(DispatchQueueDeathTest, WithoutThreadsTheWorkRunsOnTheCallingThreadAndIsLoggedOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(queueWithoutThreads()), ::testing::ExitedWithCode(0), "스레드를 만들지 못함");
}

}  // namespace
}  // namespace qor::platform
