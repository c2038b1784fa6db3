// The whole application as the coding agent meets it: started through `velmora-qor`, a Stop
// hook with an answer through `velmora-qor --agent-hook`, and the answer card it opens. Run as
// root (as on this machine and in CI) the card's web engine must not take the application down.
#include "agent_test_support.h"
#include "running_application.h"
#include "support/real_servers.h"
#include "support/test_platform.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

namespace qor {
namespace {

using nlohmann::json;
using testing::answersPing;
using testing::commandBesideTheApplication;
using testing::Environment;
using testing::fileText;
using testing::RunningApplication;
using testing::stopOf;
using testing::Tamper;
using testing::waitInFolder;

TEST(AgentApplicationCardTest, AStopWithAnAnswerOpensACardAndTheApplicationLivesOn) {
    RunningApplication running(Environment{{"QT_QPA_PLATFORM", "offscreen"}});
    ASSERT_TRUE(running.listening) << running.logText();
    EXPECT_TRUE(running.stopWithAnAnswer()) << running.logText();
    ASSERT_TRUE(running.stillAnswers()) << "the application went down with its card\n"
                                        << running.application->errorOutput();
    if (::geteuid() == 0) {
        EXPECT_NE(running.logText().find("웹 엔진: root로 실행 중 — 샌드박스 없이 시작"), std::string::npos);
    }
}

// Five interactive sessions wait for replies on their cards; four runs without a terminal
// (`claude -p`) finish meanwhile. None of the waiting sessions is released.
TEST(AgentApplicationCardTest, RunsWithoutATerminalNeverReleaseTheSessionsThatWaitOnTheirCards) {
    RunningApplication running(Environment{{"QT_QPA_PLATFORM", "offscreen"}}, true, {},
                               R"({"enabled":true,"announce":false,"answerCard":true,"cardReply":true})");
    ASSERT_TRUE(running.listening) << running.logText();
    std::vector<std::unique_ptr<testing::ChildProcess>> waiting;
    for (int i = 1; i <= 5; ++i) {
        waiting.push_back(std::make_unique<testing::ChildProcess>(std::vector<std::string>{"--agent-hook"},
                                                                  running.environment));
        waiting.back()->write(stopOf("wait" + std::to_string(i), "/w/wait" + std::to_string(i)).dump());
        waiting.back()->closeInput();
        ASSERT_TRUE(waitInFolder(running.home.path(), [&] {
            return running.logCount("답변 카드 표시: wait" + std::to_string(i)) == 1;
        })) << running.logText();
    }
    EXPECT_EQ(running.logCount("카드 대답 대기 시작("), 5u);
    Environment printRun = running.environment;
    printRun["CLAUDE_CODE_ENTRYPOINT"] = "sdk-cli";
    for (int i = 1; i <= 4; ++i) {
        const testing::ChildRun hook =
            testing::runChild({"--agent-hook"}, stopOf("print" + std::to_string(i), "/w/print").dump(), printRun);
        EXPECT_EQ(hook.status, 0);
        EXPECT_EQ(hook.output, "") << "a run without a terminal is never held";
    }
    EXPECT_TRUE(waitInFolder(running.home.path(), [&] {
        return running.logCount("답변 카드: 대답을 기다리는 카드 5장이 자리를 지켜 새 카드를 열지 않음: print") == 4;
    })) << running.logText();
    EXPECT_EQ(running.logCount("자리가 모자라"), 0u) << running.logText();
    for (auto& hook : waiting) EXPECT_FALSE(hook->closesOutputWithin(0)) << "a waiting session was released";
    ASSERT_TRUE(running.stillAnswers());
}

// A stopped application (kill -STOP) still completes connections to its socket and reads
// nothing: every hook gives up on it as on one that is not running.
TEST(AgentApplicationCardTest, AStoppedApplicationHoldsNoHook) {
    RunningApplication running(Environment{{"QT_QPA_PLATFORM", "offscreen"}}, true, {},
                               R"({"enabled":true,"announce":false,"answerCard":true,"cardReply":true})");
    ASSERT_TRUE(running.listening) << running.logText();
    ASSERT_TRUE(running.application->stop());
    testing::ChildProcess hook({"--agent-hook"}, running.environment);
    hook.write(stopOf("s1", "/w/api").dump());
    hook.closeInput();
    const bool ended = hook.closesOutputWithin(testing::kEventWaitSec);
    EXPECT_TRUE(running.application->stopped()) << "the stopped application was resumed from outside the test";
    ASSERT_TRUE(running.application->resume());
    ASSERT_TRUE(ended) << "the Stop hook waits for a stopped application";
    EXPECT_EQ(hook.finish(), 0);
    EXPECT_EQ(hook.remainingOutput(), "");
    ASSERT_TRUE(running.stillAnswers());
}

// An installation that lost the card module still takes the agent's answers: no card, a line
// in the log, and the application goes on.
TEST(AgentApplicationCardTest, WithoutItsCardModuleTheApplicationLogsItAndLivesOn) {
    RunningApplication running(Environment{{"QT_QPA_PLATFORM", "offscreen"}}, false);
    ASSERT_TRUE(running.listening) << running.logText();
    EXPECT_TRUE(running.stopWithAnAnswer("답변 카드: 카드 모듈을 불러오지 못함")) << running.logText();
    EXPECT_EQ(running.logText().find("답변 카드 표시"), std::string::npos) << running.logText();
    EXPECT_TRUE(running.stillAnswers()) << "the application went down without its card module\n"
                                        << running.application->errorOutput();
}

// Code the application loads runs as its user, root here: a module, or its folder, that
// another user could have put there or may change is never loaded: one line, no card, and the
// application goes on.
TEST(AgentApplicationCardTest, ACardModuleAnotherUserCouldChangeIsNeverLoaded) {
    struct Case {
        const char* name;
        Tamper tamper;
        std::string why;  // the end of the line, after the module's path
    };
    const Case cases[] = {
        {"a module of another user",
         [](const std::filesystem::path& folder) {
             ASSERT_EQ(::chown((folder / kAnswerCardModuleFile).c_str(), 65534, 65534), 0);
         },
         ": 다른 사용자(uid 65534)의 것)"},
        {"a module others may write to",
         [](const std::filesystem::path& folder) { ASSERT_EQ(::chmod((folder / kAnswerCardModuleFile).c_str(), 0777), 0); },
         ": 남이 쓸 수 있음(0777))"},
        {"a folder others may write to (even a sticky one)",
         [](const std::filesystem::path& folder) { ASSERT_EQ(::chmod(folder.c_str(), 01777), 0); },
         ": 남이 쓸 수 있음(1777))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunningApplication running(Environment{{"QT_QPA_PLATFORM", "offscreen"}}, true, c.tamper);
        ASSERT_TRUE(running.listening) << running.logText();
        EXPECT_TRUE(running.stopWithAnAnswer("답변 카드: 카드 모듈을 불러오지 못함")) << running.logText();
        const std::string log = running.logText();
        const std::string module = (running.installed / "bin" / kAnswerCardModuleFile).string();
        EXPECT_NE(log.find(module + ": 믿을 수 없는 모듈이라 불러오지 않음("), std::string::npos) << log;
        EXPECT_NE(log.find(c.why), std::string::npos) << log;
        EXPECT_EQ(log.find("답변 카드 표시"), std::string::npos) << "the module was loaded: " << log;
        EXPECT_TRUE(running.stillAnswers()) << running.application->errorOutput();
    }
}

// An untrusted module beside the program is passed over for the installed one in the library
// folder, and said so: the card shows, and the log names the module it did not load and why.
TEST(AgentApplicationCardTest, AnUntrustedModuleBesideTheProgramIsSaidWhenTheInstalledOneLoads) {
    const Tamper untrustedBeside = [](const std::filesystem::path& bin) {
        const std::filesystem::path library = bin.parent_path() / "lib" / "velmora-qor";
        std::filesystem::create_directories(library);
        std::filesystem::copy_file(bin / kAnswerCardModuleFile, library / kAnswerCardModuleFile);
        ASSERT_EQ(::chmod((bin / kAnswerCardModuleFile).c_str(), 0777), 0);
    };
    RunningApplication running(Environment{{"QT_QPA_PLATFORM", "offscreen"}}, true, untrustedBeside);
    ASSERT_TRUE(running.listening) << running.logText();
    EXPECT_TRUE(running.stopWithAnAnswer()) << running.logText();
    const std::string log = running.logText();
    const std::string module = (running.installed / "bin" / kAnswerCardModuleFile).string();
    EXPECT_NE(log.find("답변 카드: 카드 모듈 건너뜀 — " + module + ": 믿을 수 없는 모듈이라 불러오지 않음("),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(": 남이 쓸 수 있음(0777))"), std::string::npos) << log;
}

/// The processes `pid` started directly.
std::vector<pid_t> childProcesses(pid_t pid) {
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream list(task.path() / "children");
        for (pid_t child = 0; list >> child;) found.push_back(child);
    }
    return found;
}

/// The web engine's renderer processes of the application `pid`: what the engine's helper
/// processes (its zygotes, the application's children) have forked.
std::vector<pid_t> webEngineRenderers(pid_t pid) {
    const auto isEngine = [](pid_t process) {
        std::error_code error;
        const auto exe = std::filesystem::read_symlink("/proc/" + std::to_string(process) + "/exe", error);
        return exe.filename() == "QtWebEngineProcess";
    };
    std::vector<pid_t> found;
    for (const pid_t helper : childProcesses(pid)) {
        if (!isEngine(helper)) continue;
        for (const pid_t forked : childProcesses(helper)) {
            if (isEngine(forked)) found.push_back(forked);
        }
    }
    return found;
}

// Every card is a page of the application's own: the open cards share one renderer process,
// where one of its own per card costs tens of megabytes and most of a second for each.
TEST(AgentApplicationCardTest, TheOpenCardsShareOneRendererProcess) {
    RunningApplication running(Environment{{"QT_QPA_PLATFORM", "offscreen"}});
    ASSERT_TRUE(running.listening) << running.logText();
    ASSERT_TRUE(running.stopWithAnAnswer("답변 카드 표시: api", "s1", "/w/api")) << running.logText();
    ASSERT_TRUE(running.stopWithAnAnswer("답변 카드 표시: web", "s2", "/w/web")) << running.logText();
    EXPECT_EQ(webEngineRenderers(running.application->processID()).size(), 1u);
    EXPECT_TRUE(running.stillAnswers());
}

/// Whether a GL driver is mapped into the process: Mesa's DRI drivers and its GLX/EGL
/// front ends, or the LLVM its software rasteriser compiles shaders with.
bool glDriverMapped(pid_t pid) {
    const std::string maps = fileText("/proc/" + std::to_string(pid) + "/maps");
    for (const char* library : {"_dri.so", "libGLX_mesa", "libEGL_mesa", "libLLVM"}) {
        if (maps.find(library) != std::string::npos) return true;
    }
    return false;
}

// Every resident page makes each of the idle process's wake-ups dearer on some machines: the
// GL driver (tens of megabytes with its software rasteriser) stays out until a card needs it,
// and the card's engine then starts with GL, not with the GPU path switched off.
TEST(AgentApplicationCardTest, OnADisplayTheGlDriverComesWithTheFirstCardNotAtStart) {
    testing::PrivateXServer display;
    QOR_REQUIRE_SERVER(display);
    RunningApplication running(Environment{{"QT_QPA_PLATFORM", "xcb"},
                                           {"DISPLAY", display.displayName()},
                                           {"QT_LOGGING_RULES", "qt.webenginecontext.debug=true"}});
    ASSERT_TRUE(running.listening) << running.logText();
    EXPECT_FALSE(glDriverMapped(running.application->processID()));

    EXPECT_TRUE(running.stopWithAnAnswer()) << running.logText();
    EXPECT_TRUE(glDriverMapped(running.application->processID()));
    EXPECT_EQ(running.logText().find("공유 GL 컨텍스트를 만들지 못함"), std::string::npos) << running.logText();
    EXPECT_TRUE(running.stillAnswers());

    ASSERT_TRUE(running.application->signal(SIGTERM));
    EXPECT_EQ(running.application->finish(), 0) << running.application->errorOutput();
    // The engine lists the switches it started with.
    const std::string& engine = running.application->errorOutput();
    ASSERT_NE(engine.find("Init Parameters:"), std::string::npos) << engine;
    EXPECT_EQ(engine.find("disable-gpu"), std::string::npos) << engine;
}

}  // namespace
}  // namespace qor
