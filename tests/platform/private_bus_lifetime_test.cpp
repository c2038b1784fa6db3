// The tests' own buses end with the test process that started them, also when that process is
// killed before its fixtures can end them (a time-out's SIGKILL, a crash): left to pid 1, a
// session bus and an accessibility bus with its launcher, daemon and registry would stay for
// the rest of a long run, one set for each such test.
#include "support/desktop_session.h"
#include "support/process_handle.h"
#include "support/real_servers.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace qor {
namespace {

/// Run only as the child of the test below: holds a private accessibility bus (and the session
/// bus it runs on) until it is killed.
TEST(PrivateBusLifetimeHelper, HoldsAnAccessibilityBusUntilKilled) {
    if (!std::getenv("QOR_TEST_HOLD_BUS")) GTEST_SKIP() << "runs only as the child of PrivateBusLifetimeTest";
    testing::PrivateAccessibilityBus bus;
    ASSERT_TRUE(bus.running()) << bus.failure();
    std::cout << "ready" << std::endl;
    for (;;) ::pause();
}

TEST(PrivateBusLifetimeTest, ABusAndTheAccessibilityBusEndWithATestProcessThatIsKilled) {
    if (!std::filesystem::exists("/usr/libexec/at-spi-bus-launcher")) {
        if (testing::realServersRequired()) FAIL() << "at-spi2-core is not installed";
        GTEST_SKIP() << "at-spi2-core is not installed";
    }
    testing::ChildProgram holder({std::filesystem::read_symlink("/proc/self/exe").string(),
                                  "--gtest_filter=PrivateBusLifetimeHelper.HoldsAnAccessibilityBusUntilKilled"},
                                 {"QOR_TEST_HOLD_BUS=1", "GTEST_TOTAL_SHARDS=1", "GTEST_SHARD_INDEX=0"});
    ASSERT_TRUE(holder.running());
    bool ready = false;
    for (std::optional<std::string> line; !ready && (line = holder.readLine(120.0));) ready = *line == "ready";
    ASSERT_TRUE(ready) << "the holder's buses did not come up";

    // The groups the holder's servers lead, and what runs in them now.
    std::set<pid_t> groups;
    for (const testing::ProcessEntry& process : testing::processEntries())
        if (process.parent == holder.processId() && process.group == process.pid) groups.insert(process.group);
    ASSERT_GE(groups.size(), 2u) << "the session bus and the accessibility bus each lead a group of their own";
    auto inGroups = [&] {
        std::string left;
        for (const testing::ProcessEntry& process : testing::processEntries())
            if (process.state != 'Z' && groups.count(process.group)) left += std::to_string(process.pid) + " " + process.name + "\n";
        return left;
    };
    EXPECT_NE(inGroups().find("at-spi-bus-laun"), std::string::npos) << inGroups();

    const testing::ProcessHandle handle(holder.processId());
    ASSERT_TRUE(handle.signal(SIGKILL));
    ASSERT_EQ(::waitpid(holder.processId(), nullptr, 0), holder.processId());
    std::string left;
    EXPECT_TRUE(testing::pumpUntil([&] { return (left = inGroups()).empty(); }, 120.0))
        << "left running after the test that started them was killed:\n" << left;
}

}  // namespace
}  // namespace qor
