/*
 * Drives an EngineHost through its load numbers, pending switch, installed engine and keep-warm
 * timer, with scripted engines in place of real ones. The fixture hands the host two callbacks:
 * one builds engines that report into one shared world, the other captures the wake handler so
 * that a test can fire it by hand. Tests move the simulated time with advance, run queued work
 * with pump, then read the world's lists of cancelled loads and warm-ups.
 */
#include "dictation/core/engine_host.h"

#include "settings/settings.h"

#include "dictation/coordinator_test_support.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

using testing::FakeEngine;

/// The host on the scripted engines of the coordinator tests, with a test-driven idle state.
class EngineHostTest : public testing::PlatformTest {
protected:
    void SetUp() override {
        host = EngineHost::create(
            [this](EngineType type, const Settings&, EngineProgress) {
                auto engine = std::make_shared<FakeEngine>(type, world);
                made.push_back(engine);
                return engine;
            },
            [this](std::function<void()> onWake) {
                // Keeping the handler lets a test play a wake from sleep; the returned function is
                // how the host unsubscribes, and its flag shows that it did.
                wake = std::move(onWake);
                return [this] { wakeRemoved = true; };
            });
    }
    void TearDown() override {
        // The host goes before the fixture's fields because its callbacks capture this; the pump
        // then runs leftover work while those fields still exist.
        host.reset();
        pump();
    }

    std::shared_ptr<FakeEngine> make(EngineType type) {
        // The downcast holds because the factory in SetUp builds nothing but FakeEngine.
        return std::static_pointer_cast<FakeEngine>(host->make(type, record, nullptr));
    }

    const std::shared_ptr<FakeEngine::World> world = std::make_shared<FakeEngine::World>();
    const Settings record{};
    std::vector<std::shared_ptr<FakeEngine>> made;
    std::function<void()> wake;
    bool wakeRemoved = false;
    bool idle = true;
    std::shared_ptr<EngineHost> host;
};

TEST_F(EngineHostTest, ANewerLoadMakesTheOlderStaleAndCancelsItsDownload) {
    const int first = host->beginLoad();
    (void)make(EngineType::qwen3);
    EXPECT_TRUE(host->isLatestLoad(first));
    const int second = host->beginLoad();
    EXPECT_FALSE(host->isLatestLoad(first));
    EXPECT_TRUE(host->isLatestLoad(second));
    EXPECT_EQ(world->cancelledLoads, std::vector<EngineType>{EngineType::qwen3});
    // The overtaken engine is told once; a load with no engine made yet cancels nothing.
    (void)host->beginLoad();
    EXPECT_EQ(world->cancelledLoads.size(), 1u);
}

TEST_F(EngineHostTest, OnlyTheLatestLoadClearsThePendingSwitch) {
    const int stale = host->beginLoad();
    // Set between the two loads, so the flag has to outlast both the newer beginLoad and a clear
    // that carries the overtaken number.
    host->setLoadPending(true);
    const int latest = host->beginLoad();
    host->clearLoadPendingIfLatest(stale);
    EXPECT_TRUE(host->isLoadPending());
    host->clearLoadPendingIfLatest(latest);
    EXPECT_FALSE(host->isLoadPending());
}

TEST_F(EngineHostTest, TheInstalledEngineIsTheOneInUse) {
    EXPECT_EQ(host->current(), nullptr);
    auto engine = make(EngineType::whisper);
    EXPECT_EQ(host->current(), nullptr) << "made is not installed";
    host->install(engine);
    EXPECT_EQ(host->current(), engine);
}

TEST_F(EngineHostTest, KeepWarmTicksWarmOnlyAnIdlePipelineWithNoSwitchLoading) {
    host->install(make(EngineType::whisper));
    host->startKeepWarm([this] { return idle; });
    advance(EngineHost::kKeepWarmIntervalSec);
    pump();
    ASSERT_EQ(world->warmups.size(), 1u);
    // The pair's second value tells a forced warm-up from a timed one: false here, true after a
    // wake.
    EXPECT_FALSE(world->warmups.back().second) << "a tick warms only an engine that did not decode lately";

    idle = false;
    advance(EngineHost::kKeepWarmIntervalSec);
    pump();
    EXPECT_EQ(world->warmups.size(), 1u) << "a busy pipeline is not warmed";

    // Idle again, so that the pending switch alone accounts for the missing warm-up.
    idle = true;
    host->setLoadPending(true);
    advance(EngineHost::kKeepWarmIntervalSec);
    pump();
    EXPECT_EQ(world->warmups.size(), 1u) << "nor one whose switch still loads";

    host->setLoadPending(false);
    host->stopKeepWarm();
    EXPECT_TRUE(wakeRemoved);
    advance(EngineHost::kKeepWarmIntervalSec * 2);
    pump();
    EXPECT_EQ(world->warmups.size(), 1u) << "a stopped timer never ticks";
}

TEST_F(EngineHostTest, WakingFromSleepWarmsAtOnce) {
    host->install(make(EngineType::whisper));
    host->startKeepWarm([this] { return idle; });
    ASSERT_TRUE(static_cast<bool>(wake));
    idle = false;  // forced: a decode soon after waking must not wait for the model
    wake();
    pump();
    ASSERT_EQ(world->warmups.size(), 1u);
    EXPECT_TRUE(world->warmups.back().second);
}

}  // namespace
}  // namespace qor
