#pragma once
// The whole application as the coding agent meets it, started as a child through
// `velmora-qor` in a home of its own, for the tests that drive it from outside.
#include "agent/agent_socket_client.h"
#include "agent_test_support.h"
#include "cards_ui/answer_card_module.h"
#include "support/test_paths.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace qor::testing {

inline std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Waits for `done` to hold, looking again whenever something in `folder` is created or
/// written; false after `kApplicationWaitSec`.
inline bool waitInFolder(const std::filesystem::path& folder, const std::function<bool()>& done) {
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch < 0 || ::inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MODIFY | IN_MOVED_TO) < 0) {
        if (watch >= 0) ::close(watch);
        return done();
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kApplicationWaitSec);
    bool result = done();
    while (!result && std::chrono::steady_clock::now() < deadline) {
        pollfd entry{watch, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (::poll(&entry, 1, static_cast<int>(std::max<long long>(left.count(), 1))) > 0) {
            char events[4096];
            while (::read(watch, events, sizeof events) > 0) {
            }
        }
        result = done();
    }
    ::close(watch);
    return result;
}

/// Whether the application answers a ping on `socket` within `kApplicationWaitSec`. The
/// socket's file appears when it is bound, a moment before the application listens on it, and
/// a hook that comes in between is refused (and gives up quietly, as hooks do).
inline bool answersPing(const std::string& socket) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kApplicationWaitSec);
    while (std::chrono::steady_clock::now() < deadline) {
        if (AgentSocketClient::request({{"op", "ping"}}, socket, kEventWaitSec)) return true;
        ::poll(nullptr, 0, 10);  // refused: not listening yet, look again shortly
    }
    return false;
}

/// The command with the desktop application and its card module beside it, as they are
/// installed. A sanitizer build of the areas without Qt runs the plain build's application, so
/// all three are linked into `folder` (copied where a link cannot be made).
/// `tamper`, when given, changes the installed folder afterwards (the module there is then a
/// copy of its own, so nothing it does reaches the build's).
using Tamper = std::function<void(const std::filesystem::path& folder)>;
inline std::string commandBesideTheApplication(const TempDir& folder, bool withCardModule = true,
                                        const Tamper& tamper = {}) {
    const std::filesystem::path command(appExecutable());
    const std::filesystem::path application(qtAppExecutable());
    if (withCardModule && !tamper && command.parent_path() == application.parent_path()) return command.string();
    const std::filesystem::path module = application.parent_path() / kAnswerCardModuleFile;
    std::vector<std::pair<std::filesystem::path, const char*>> files = {{command, "velmora-qor"},
                                                                        {application, "velmora-qor-app"}};
    if (withCardModule) files.emplace_back(module, kAnswerCardModuleFile);
    // In "bin" of a folder of its own, as installed: the library folder beside it is ours too.
    const std::filesystem::path bin = folder.path() / "bin";
    std::filesystem::create_directories(bin);
    for (const auto& [from, name] : files) {
        std::error_code error;
        if (!tamper || from != module) std::filesystem::create_hard_link(from, bin / name, error);
        if (error || (tamper && from == module)) std::filesystem::copy_file(from, bin / name);
    }
    if (tamper) tamper(bin);
    return (bin / "velmora-qor").string();
}

/// The application started through the command in a home of its own with answer cards on,
/// listening on its agent socket; `extra` adds to its environment.
using Environment = std::map<std::string, std::string>;

class RunningApplication final {
public:
    explicit RunningApplication(const Environment& extra, bool withCardModule = true, const Tamper& tamper = {},
                                const std::string& agentSettings =
                                    R"({"enabled":true,"announce":false,"answerCard":true,"cardReply":false})") {
        const auto config = home.path() / ".config" / "velmora-qor";
        std::filesystem::create_directories(config);
        std::ofstream(config / "agent.json") << agentSettings;
        log = home.path() / "app.log";
        socket = (config / "agent.sock").string();
        environment = {{"HOME", home.path().string()}, {"VELMORA_LOG_PATH", log.string()}, {"VELMORA_AGENT_SOCK", socket}};
        environment.insert(extra.begin(), extra.end());
        application = std::make_unique<ChildProcess>(std::vector<std::string>{}, environment,
                                                              commandBesideTheApplication(installed, withCardModule, tamper));
        listening = application->started() &&
                    waitInFolder(config, [&] { return std::filesystem::exists(socket); }) && answersPing(socket);
    }
    ~RunningApplication() { application->kill(); }

    /// A Stop hook with an answer from session `session` in `cwd`, and whether its card showed
    /// (or the log line `awaited` came).
    bool stopWithAnAnswer(const std::string& awaited = "답변 카드 표시: api", const std::string& session = "s1",
                          const std::string& cwd = "/w/api") {
        const nlohmann::json stop = {{"hook_event_name", "Stop"}, {"session_id", session}, {"cwd", cwd},
                           {"last_assistant_message", "Done. **Tests pass.**"}};
        const ChildRun hook = runChild({"--agent-hook"}, stop.dump(), environment);
        EXPECT_EQ(hook.status, 0);
        return waitInFolder(home.path(), [&] { return logText().find(awaited) != std::string::npos; });
    }
    bool stillAnswers() const {
        const auto ping = AgentSocketClient::request({{"op", "ping"}}, socket, kEventWaitSec);
        return ping && (*ping)["ok"] == true;
    }
    std::string logText() const { return fileText(log); }
    std::size_t logCount(const std::string& line) const {
        const std::string text = logText();
        std::size_t count = 0;
        for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size())) ++count;
        return count;
    }

    TempDir home;
    TempDir installed;
    std::filesystem::path log;
    std::string socket;
    Environment environment;
    std::unique_ptr<ChildProcess> application;
    bool listening = false;
};

inline nlohmann::json stopOf(const std::string& session, const std::string& cwd) {
    return {{"hook_event_name", "Stop"}, {"session_id", session}, {"cwd", cwd},
            {"last_assistant_message", "Done with " + session + "."}};
}


}  // namespace qor::testing
