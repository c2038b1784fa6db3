#include "agent/agent_project_mute.h"
#include "agent/agent_settings.h"

#include "support/log_capture.h"
#include "support/non_file.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

using AgentStoredFilesTest = testing::PlatformTest;

// Before, a FIFO here hung the start for good and a link to /dev/zero grew without limit.
TEST_F(AgentStoredFilesTest, SomethingOtherThanAFileGivesDefaultsAtOnceWithALogLine) {
    const std::filesystem::path folder = home() / ".config/velmora-qor";
    for (const testing::NonFile kind : testing::kNonFiles) {
        SCOPED_TRACE(testing::nonFileName(kind));
        testing::LogCapture log;
        const std::filesystem::path agentFile = folder / "agent.json";
        testing::makeNonFile(agentFile, kind);
        EXPECT_EQ(AgentSettings::load(agentFile), AgentSettings());
        EXPECT_TRUE(log.contains(agentFile.string() + " — ")) << log.text();

        const std::filesystem::path muteFile = folder / AgentProjectMute::kFileName;
        testing::makeNonFile(muteFile, kind);
        const AgentProjectMute mute(muteFile);
        EXPECT_FALSE(mute.isMuted("proj"));
        EXPECT_TRUE(log.contains(muteFile.string() + " — ")) << log.text();
    }
}

}  // namespace
}  // namespace qor
