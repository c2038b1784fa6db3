#include "support/log_capture.h"

#include "platform/log/log_sink.h"
#include "settings/log_line.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

// The capture every area's tests read log lines through: if it saw nothing, every "was not
// logged" assertion elsewhere would pass without testing anything.
TEST(LogCaptureTest, SeesOnlyWhatIsLoggedAfterItStarts) {
    logLine("before the capture");
    const testing::LogCapture log;
    EXPECT_TRUE(log.lines().empty());

    logLine("설정 저장 실패: disk full");
    platform::log("외부 프로그램 없음: /usr/bin/osascript");
    logLine("설정 저장 실패: disk full");

    EXPECT_EQ(log.lines(), (std::vector<std::string>{"설정 저장 실패: disk full", "외부 프로그램 없음: /usr/bin/osascript",
                                                     "설정 저장 실패: disk full"}));
    EXPECT_FALSE(log.contains("before the capture"));
    EXPECT_TRUE(log.contains("disk full"));
    EXPECT_TRUE(log.containsLine("외부 프로그램 없음: /usr/bin/osascript"));
    EXPECT_FALSE(log.containsLine("외부 프로그램 없음"));
    EXPECT_EQ(log.count("설정 저장 실패"), 2);
    EXPECT_EQ(log.linesStartingWith("외부").size(), 1u);
}

}  // namespace
}  // namespace qor
