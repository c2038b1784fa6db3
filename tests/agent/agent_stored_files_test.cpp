#include "agent/agent_project_mute.h"
#include "agent/agent_settings.h"

#include "support/comma_locale.h"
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

TEST_F(AgentStoredFilesTest, FractionsSurviveASaveUnderACommaLocale) {
    const testing::CommaLocale comma;
    QOR_REQUIRE_COMMA_LOCALE(comma);
    const std::filesystem::path agentFile = home() / ".config/velmora-qor/agent.json";
    AgentSettings settings;
    settings.permissionTimeout = 7.5;
    settings.answerCardAutoClose = 2.25;
    ASSERT_TRUE(settings.save(agentFile));
    ASSERT_TRUE(settings.save(agentFile)) << "the second save merges over the first file";
    const std::string text = testing::readText(agentFile);
    EXPECT_NE(text.find("7.5"), std::string::npos) << text;
    EXPECT_EQ(AgentSettings::load(agentFile), settings);
}

}  // namespace
}  // namespace qor
