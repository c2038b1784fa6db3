#include "output/actions/system_command_actions.h"
#include "output/command_dispatcher.h"
#include "output/text_typer.h"
#include "output_test_support.h"
#include "platform/desktop/linux_system_controls.h"
#include "platform/process/process_runner.h"
#include "settings/settings.h"
#include "support/real_servers.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

// A spoken volume command through the dispatcher's table, the real actions and the Linux
// controls, down to a PulseAudio server of the test's own.
class PulseSystemCommandTest : public testing::DesktopTest {
protected:
    void SetUp() override {
        QOR_REQUIRE_SERVER(server);
        ASSERT_TRUE(server.pactl({"set-default-sink", "qor_speakers"}));
        ASSERT_TRUE(server.pactl({"set-sink-volume", "qor_speakers", "50%"}));
        platform::SystemControls::install(&controls);
        platform::ProcessRunner::install(&runner);
        CommandDispatcher::Services services;
        services.actions = SystemCommandActions::create();
        services.frontmost = &tracker;
        dispatcher = CommandDispatcher::create(TextTyper::create(), Settings{}, services);
        dispatcher->onCommandFinished = [this](const Command& command, bool acted) {
            finished.emplace_back(command.category + "." + command.action, acted);
        };
    }
    void TearDown() override {
        platform::SystemControls::install(nullptr);
        platform::ProcessRunner::install(nullptr);
    }
    void run(const std::string& category, const std::string& action, std::optional<std::string> argument = {}) {
        Command command;
        command.category = category;
        command.action = action;
        command.argument = std::move(argument);
        dispatcher->executeAsync(command);
        ASSERT_TRUE(testing::pumpUntil([&] { return !dispatcher->isWorking(); }, 120));
    }
    std::optional<std::string> volume() const { return server.pactl({"get-sink-volume", "qor_speakers"}); }

    testing::PrivatePulseServer server;
    platform::LinuxSystemControls controls;
    platform::PosixProcessRunner runner;
    std::shared_ptr<CommandDispatcher> dispatcher;
    std::vector<std::pair<std::string, bool>> finished;
};

TEST_F(PulseSystemCommandTest, VolumeCommandsMoveTheDefaultSinkAndAFailureIsReported) {
    run("volume", "down");
    EXPECT_NE(volume().value_or("").find("/  40% /"), std::string::npos) << volume().value_or("");
    run("volume", "set", "75");
    EXPECT_NE(volume().value_or("").find("/  75% /"), std::string::npos) << volume().value_or("");
    run("volume", "mute");
    EXPECT_EQ(server.pactl({"get-sink-mute", "qor_speakers"}), "Mute: yes\n");
    server.stop();
    run("volume", "up");
    EXPECT_EQ(finished, (std::vector<std::pair<std::string, bool>>{
                            {"volume.down", true}, {"volume.set", true}, {"volume.mute", true}, {"volume.up", false}}));
}

}  // namespace
}  // namespace qor
