/*
 * Runs the wake observer on a private system bus, where one peer owns logind's name and another
 * sends the same signal without owning it, then on an address where no bus listens. The second
 * callback of start() reports whether it is listening, and the tests pump until that answer
 * arrives before they go on. Lines from the log sink gather in a static list that the fixture
 * clears.
 */
#include "platform/power/logind_wake_observer.h"

#include "platform/log/log_sink.h"
#include "support/private_bus.h"
#include "support/real_servers.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace qor::platform {
namespace {

std::vector<std::string>& platformLines() {
    static std::vector<std::string> lines;
    return lines;
}

void keepPlatformLine(std::string_view line) { platformLines().emplace_back(line); }

class LogindWakeObserverTest : public testing::PlatformTest {
protected:
    LogindWakeObserverTest() {
        (void)setLogSink(&keepPlatformLine);
        // Cleared after the sink is installed, so the list starts empty; the early lines that
        // setLogSink returns are dropped.
        platformLines().clear();
    }
    ~LogindWakeObserverTest() override { (void)setLogSink(nullptr); }
    bool logged(std::string_view line) const {
        for (const std::string& l : platformLines()) {
            if (l == line) return true;
        }
        return false;
    }
};

TEST_F(LogindWakeObserverTest, OnlyLogindsEndOfSleepWakes) {
    testing::PrivateSystemBus bus;
    QOR_REQUIRE_SERVER(bus);
    testing::BusPeer logind(bus.address());
    testing::BusPeer impostor(bus.address());
    ASSERT_TRUE(logind.connected() && impostor.connected());
    ASSERT_TRUE(logind.becomeLogind());

    int wakes = 0;
    std::optional<bool> listening;
    const auto observer = LogindWakeObserver::start([&] { ++wakes; }, [&](bool on) { listening = on; });
    ASSERT_TRUE(testing::pumpUntil([&] { return listening.has_value(); }));
    ASSERT_TRUE(*listening);
    EXPECT_TRUE(logged("절전 해제 감시: logind PrepareForSleep (시스템 버스)"));
    // Anyone may send a signal of that name; only the owner of logind's name is heard. The sleep
    // itself (true) is not a wake.
    impostor.prepareForSleep(false);
    logind.prepareForSleep(true);
    logind.prepareForSleep(false);
    // Waits with >= so that a surplus wake ends the wait too and is left for the exact count
    // below.
    ASSERT_TRUE(testing::pumpUntil([&] { return wakes >= 1; }));
    impostor.prepareForSleep(false);
    logind.prepareForSleep(false);
    ASSERT_TRUE(testing::pumpUntil([&] { return wakes >= 2; }));
    // Five signals were sent, and only logind's two with false count.
    EXPECT_EQ(wakes, 2) << "the impostor's signals woke it";
}

TEST_F(LogindWakeObserverTest, WithoutASystemBusNothingIsObservedAndThatIsSaid) {
    testing::TempDir dir;
    const char* previous = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    // Copied, since setenv may invalidate the text that getenv returned.
    const std::string kept = previous ? previous : "";
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + (dir / "no-bus").string()).c_str(), 1);
    std::optional<bool> listening;
    const auto observer = LogindWakeObserver::start([] {}, [&](bool on) { listening = on; });
    const bool answered = testing::pumpUntil([&] { return listening.has_value(); });
    // Restored before the assertions, because a failing ASSERT returns at once and would leave the
    // address to later tests.
    if (previous) ::setenv("DBUS_SYSTEM_BUS_ADDRESS", kept.c_str(), 1);
    else ::unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    ASSERT_TRUE(answered);
    EXPECT_FALSE(*listening);
    ASSERT_EQ(platformLines().size(), 1u);
    EXPECT_TRUE(platformLines().front().starts_with("절전 해제 감시 없음: 시스템 버스 응답 없음 (unix:path="))
        << platformLines().front();
}

}  // namespace
}  // namespace qor::platform
