/*
 * Checks the hand-over between the log and its single sink slot: lines logged while the slot is
 * empty go to standard error and are kept, and the setLogSink call that installs a sink returns
 * them. The fixture empties the slot around each test, and later messages reach recordingSink,
 * which stores them in sunk().
 */
#include "platform/log/log_sink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qor::platform {
namespace {

std::vector<std::string>& sunk() {
    static std::vector<std::string> messages;
    return messages;
}

void recordingSink(std::string_view message) { sunk().emplace_back(message); }

/// Leaves no sink installed and no early lines kept, whatever ran before, and the same after.
class LogSinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        (void)setLogSink(nullptr);
        sunk().clear();
    }
    void TearDown() override { (void)setLogSink(nullptr); }
};

TEST_F(LogSinkTest, LinesBeforeTheSinkExistsAreHandedToItOnceWithTheirTimestamps) {
    ::testing::internal::CaptureStderr();
    log("Secret Service 응답 없음");
    log("second");
    const std::string standardError = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(standardError.find("[VelmoraQor] Secret Service 응답 없음\n"), std::string::npos);

    const std::vector<std::string> early = setLogSink(&recordingSink);
    ASSERT_EQ(early.size(), 2u);
    EXPECT_TRUE(early[0].ends_with(" [VelmoraQor] Secret Service 응답 없음\n")) << early[0];
    // A date such as 2031-05-09 fills indexes 0 to 9, which puts the first blank at index 10.
    EXPECT_EQ(early[0].find(' '), 10u) << "a date, a blank, then the time: " << early[0];
    EXPECT_EQ(standardError.substr(0, early[0].size()), early[0]) << "as standard error got it";
    EXPECT_TRUE(early[1].ends_with("] second\n"));

    log("later");
    // The sink gets the bare message, without the timestamp, tag and newline that the kept lines
    // carry.
    EXPECT_EQ(sunk(), std::vector<std::string>{"later"}) << "the sink gets new lines itself";
    EXPECT_TRUE(setLogSink(&recordingSink).empty()) << "early lines are handed out only once";
}

TEST_F(LogSinkTest, KeepsOnlyTheFirstEarlyLinesWhenNoSinkEverComes) {
    ::testing::internal::CaptureStderr();
    // The 50 lines beyond the limit must be the ones dropped, so the last one kept is numbered
    // kEarlyLineLimit - 1.
    for (std::size_t i = 0; i < kEarlyLineLimit + 50; ++i) log("line " + std::to_string(i));
    (void)::testing::internal::GetCapturedStderr();
    const std::vector<std::string> early = setLogSink(&recordingSink);
    ASSERT_EQ(early.size(), kEarlyLineLimit);
    EXPECT_TRUE(early.front().ends_with("] line 0\n"));
    EXPECT_TRUE(early.back().ends_with("] line " + std::to_string(kEarlyLineLimit - 1) + "\n"));
}

}  // namespace
}  // namespace qor::platform
