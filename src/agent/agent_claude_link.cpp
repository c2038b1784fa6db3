/*
 * Holds the shared connection status of the plugin and does the blocking CLI work behind it on
 * global background queues. Results are posted to the main queue, where setStatus stores them
 * under the lock and calls onChange if they differ from the previous status. startupCheck also
 * repairs a moved registration or an outdated plugin, while refresh only reads and connect
 * installs. After commands that change something, the installed version is read back from the CLI,
 * so the status shown does not rest on their exit codes alone.
 */
#include "agent/agent_claude_link.h"

#include "agent/agent_claude_install.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/files/file_system.h"
#include "settings/log_line.h"
#include "settings/ui_strings.h"

namespace qor {

namespace {

using platform::DispatchQueue;
using platform::QoS;

std::string orQuestionMark(const std::optional<std::string>& version) {
    return version ? *version : std::string("?");
}

// nullopt stands for a failed list call as well as for an absent plugin, so both appear as not
// connected.
ClaudeLinkStatus statusOf(const std::optional<std::string>& version) {
    return version ? ClaudeLinkStatus::connected(*version) : ClaudeLinkStatus::notConnected();
}

}  // namespace

std::string ClaudeLinkStatus::text() const {
    switch (kind) {
    case Kind::connected:
        // An installed plugin whose list entry has no version gives an empty string here, and the
        // version part is left out.
        if (version.empty()) return UIStrings::t(LKey::agentStatusConnected);
        return UIStrings::t(LKey::agentStatusConnected) + " · " + UIStrings::t(LKey::agentPluginFmt, version);
    case Kind::newSession:
        return UIStrings::t(LKey::agentStatusConnected) + " · " + UIStrings::t(LKey::agentPluginFmt, version) +
               " (" + UIStrings::t(LKey::agentStatusNewSession) + ")";
    case Kind::unknown: return "…";
    case Kind::notConnected: return UIStrings::t(LKey::agentStatusNotConnected);
    case Kind::updating: return UIStrings::t(LKey::agentStatusUpdating) + "…";
    }
    return {};
}

bool ClaudeLinkStatus::operator==(const ClaudeLinkStatus& other) const {
    if (kind != other.kind) return false;
    // The version counts only for the kinds that display it; a leftover value in another kind does
    // not make setStatus report a change.
    const bool carriesVersion = kind == Kind::connected || kind == Kind::newSession;
    return !carriesVersion || version == other.version;
}

AgentClaudeLink& AgentClaudeLink::shared() {
    // Never destroyed: background checks may still post to it while the process exits.
    static AgentClaudeLink* const instance = new AgentClaudeLink();
    return *instance;
}

ClaudeLinkStatus AgentClaudeLink::status() const {
    std::lock_guard guard(lock);
    return currentStatus;
}

bool AgentClaudeLink::isChecking() const {
    std::lock_guard guard(lock);
    return checking;
}

std::optional<std::string> AgentClaudeLink::currentMarketplace() const {
    // A locator that is set decides alone: its nullopt is not replaced by the application's own
    // folder.
    return marketplaceLocator ? marketplaceLocator() : AgentClaudeInstall::marketplaceSource();
}

void AgentClaudeLink::setStatus(ClaudeLinkStatus next) {
    {
        std::lock_guard guard(lock);
        if (currentStatus == next) return;
        currentStatus = std::move(next);
    }
    // Called after the lock is released, because a handler that calls status() would otherwise
    // block on the mutex its own thread holds.
    if (onChange) onChange();
}

std::optional<std::string> AgentClaudeLink::readInstalled() {
    const ClaudeRunResult result = AgentClaudeInstall::runClaude({"plugin", "list", "--json"}, kListTimeoutSec);
    if (!result.ok) return std::nullopt;
    return AgentClaudeInstall::installedVersion(result.out);
}

void AgentClaudeLink::startupCheck(std::function<void()> showPrompt) {
    DispatchQueue::global(QoS::utility).async([this, showPrompt = std::move(showPrompt)] {
        runStartupCheck(showPrompt);
    });
}

/// Runs on a global utility queue; every status change is posted to the main queue in order.
void AgentClaudeLink::runStartupCheck(const std::function<void()>& showPrompt) {
    const std::string home = platform::FileSystem::homeDirectory().string();
    // The first use of searchPath may start the login shell, one reason why this runs off the main
    // queue.
    const bool cliFound = AgentClaudeInstall::findClaude(home, AgentClaudeInstall::searchPath()).has_value();
    const std::optional<std::string> installed = cliFound ? readInstalled() : std::nullopt;
    const std::optional<std::string> marketplace = currentMarketplace();
    const std::optional<std::string> bundled = AgentClaudeInstall::bundledVersion(marketplace);
    auto& main = DispatchQueue::main();
    // Posted before any repair, so the current state is visible while the slow commands below run.
    main.async([this, installed] { setStatus(statusOf(installed)); });

    // The path is checked before the version because re-registering also installs the plugin from
    // the current folder, which makes a separate update unnecessary; hence the return at the end.
    // It applies, for example, after the application was moved to another folder.
    if (installed && marketplace) {
        const auto registered =
            AgentClaudeInstall::registeredMarketplacePath(home, AgentClaudeInstall::processEnvironment());
        if (AgentClaudeInstall::needsReregister(registered, marketplace)) {
            logLine("Claude Code 장터 경로가 바뀜 → 다시 등록: " + *marketplace);
            main.async([this] { setStatus(ClaudeLinkStatus::updating()); });
            for (const auto& command : AgentClaudeInstall::connectCommands(*marketplace)) {
                const ClaudeRunResult result = AgentClaudeInstall::runClaude(command.args, kUpdateTimeoutSec);
                AgentClaudeInstall::logCommand(command.args, result);
                if (command.mustSucceed && !result.ok) break;
            }
            // Read even when a command failed, since the steps before it may already have removed
            // or changed the installation.
            const auto now = readInstalled();
            main.async([this, now] {
                setStatus(now ? ClaudeLinkStatus::newSession(*now) : ClaudeLinkStatus::notConnected());
            });
            return;
        }
    }

    if (AgentClaudeInstall::needsUpdate(bundled, installed)) {
        logLine("Claude Code 플러그인 갱신: " + orQuestionMark(installed) + " → " + orQuestionMark(bundled));
        main.async([this] { setStatus(ClaudeLinkStatus::updating()); });
        // The marketplace is updated first so that the plugin update sees the new version; if the
        // first fails, the second is not run.
        const std::vector<std::string> updateCommands[] = {
            {"plugin", "marketplace", "update", "velmora"},
            {"plugin", "update", "--scope", "user", "velmora@velmora"},
        };
        bool lastSucceeded = false;
        for (const auto& args : updateCommands) {
            const ClaudeRunResult result = AgentClaudeInstall::runClaude(args, kUpdateTimeoutSec);
            AgentClaudeInstall::logCommand(args, result);
            // A failure leaves the loop at once, so this ends up true only when both commands
            // succeeded.
            lastSucceeded = result.ok;
            if (!result.ok) break;
        }
        const auto now = readInstalled();
        main.async([this, now, installed, lastSucceeded] {
            if (!now) return setStatus(ClaudeLinkStatus::notConnected());
            // A new session is asked for only when the version really changed: 1.3.0 to 1.4.0
            // gives newSession, while a successful run that still lists 1.3.0 gives connected.
            if (lastSucceeded && (!installed || *now != *installed)) return setStatus(ClaudeLinkStatus::newSession(*now));
            setStatus(ClaudeLinkStatus::connected(*now));
        });
        return;
    }

    // The offer makes sense only when the CLI and the plugin folder are present and no installed
    // plugin was found.
    if (!cliFound || !marketplace || installed) return;
    // An unset hook counts as not dismissed, so the prompt is then shown.
    main.async([this, showPrompt] {
        // The settings are read at the moment of the offer, on the queue that owns them.
        const bool dismissed = settingsHooks.connectPromptDismissed && settingsHooks.connectPromptDismissed();
        if (!dismissed && showPrompt) showPrompt();
    });
}

void AgentClaudeLink::refresh() {
    {
        std::lock_guard guard(lock);
        if (checking) return;
        // Set before the work is queued, so a second call returns at once until the main-queue
        // block clears the flag.
        checking = true;
    }
    DispatchQueue::global(QoS::utility).async([this] {
        const auto version = readInstalled();
        DispatchQueue::main().async([this, version] {
            ClaudeLinkStatus current;
            {
                std::lock_guard guard(lock);
                checking = false;
                current = currentStatus;
            }
            // A session started before a re-registration still runs the old plugin.
            if (current.kind == ClaudeLinkStatus::Kind::newSession && version && *version == current.version) return;
            // Reached from newSession only if the list call gave nothing or another version; a
            // plain refresh that finds the same version keeps the new-session hint.
            setStatus(statusOf(version));
        });
    });
}

void AgentClaudeLink::connect(bool enableFeatures, std::function<void(std::optional<std::string>)> done) {
    DispatchQueue::global(QoS::userInitiated).async([this, enableFeatures, done = std::move(done)] {
        std::optional<std::string> error;
        // Runs on the background queue, so a marketplace locator must be callable off the main
        // queue.
        if (const auto failure = AgentClaudeInstall::connect(currentMarketplace())) error = failure->errorDescription();
        // Read after a failure too, as an earlier plugin may still be installed or the attempt may
        // have stopped halfway.
        const auto version = readInstalled();
        DispatchQueue::main().async([this, enableFeatures, done, error, version] {
            // The status is set before `done` runs, so the callback already sees the outcome.
            // Features are switched on only without an error, and `done` receives nullopt on
            // success.
            setStatus(statusOf(version));
            if (!error && enableFeatures && settingsHooks.enableFeatures) settingsHooks.enableFeatures();
            logLine("Claude Code 연결(안내): " + (error ? *error : std::string("성공")));
            if (done) done(error);
        });
    });
}

}  // namespace qor
