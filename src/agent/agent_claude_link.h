#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace qor {

/// The link between the application and the agent CLI's plugin.
struct ClaudeLinkStatus {
    enum class Kind { unknown, connected, newSession, notConnected, updating };
    Kind kind = Kind::unknown;
    std::string version;  // for `connected` and `newSession`

    static ClaudeLinkStatus connected(std::string v) { return {Kind::connected, std::move(v)}; }
    static ClaudeLinkStatus newSession(std::string v) { return {Kind::newSession, std::move(v)}; }
    static ClaudeLinkStatus notConnected() { return {Kind::notConnected, {}}; }
    static ClaudeLinkStatus updating() { return {Kind::updating, {}}; }

    /// "Connected · plugin 1.4.0", "Connected · plugin 1.4.0 (new session needed)", "…",
    /// "Not connected", "Updating…" in the interface language.
    std::string text() const;
    bool operator==(const ClaudeLinkStatus& other) const;
};

/// What the link needs of the agent bridge's settings; the application wires these to
/// `AgentBridge` (tests wire fakes).
struct AgentLinkSettingsHooks {
    /// `connectPromptDismissed` of the bridge's current agent settings.
    std::function<bool()> connectPromptDismissed;
    /// Switches the agent features on after a connect (enabled, announce, answer cards, card
    /// replies and the answered prompt) through the bridge, which saves and starts itself.
    std::function<void()> enableFeatures;
    /// Sets `connectPromptDismissed` (when it is not set yet) through the bridge.
    std::function<void()> dismissConnectPrompt;
};

/// Keeps whether the application's plugin is installed in the agent CLI and in which version;
/// runs the start-up check (re-registration, update, the one-time connect offer), refreshes for
/// the settings pane and connects.
/// Queue: main for `status`, `checking` and every callback; the CLI work runs on global queues.
class AgentClaudeLink final {
public:
    static AgentClaudeLink& shared();
    AgentClaudeLink() = default;
    AgentClaudeLink(const AgentClaudeLink&) = delete;
    AgentClaudeLink& operator=(const AgentClaudeLink&) = delete;

    static constexpr double kListTimeoutSec = 30;
    static constexpr double kUpdateTimeoutSec = 90;

    /// Returns at once; `showPrompt` runs on the main queue at most once, only when the CLI and
    /// the plugin resources are there, no plugin is installed and the offer was not answered.
    void startupCheck(std::function<void()> showPrompt);
    /// Re-reads the installed plugin; a second call while one runs does nothing.
    void refresh();
    /// Installs the plugin; `done` gets nullopt on success or the error text, on the main queue.
    void connect(bool enableFeatures, std::function<void(std::optional<std::string>)> done);

    /// Blocking: the installed plugin version ("" when unknown), or nullopt.
    static std::optional<std::string> readInstalled();

    ClaudeLinkStatus status() const;
    bool isChecking() const;
    /// Main queue: called after every change of `status`.
    std::function<void()> onChange;
    AgentLinkSettingsHooks settingsHooks;
    /// Where the application's plugin marketplace is (the folder beside the executable unless
    /// replaced).
    std::function<std::optional<std::string>()> marketplaceLocator;

private:
    void setStatus(ClaudeLinkStatus next);
    std::optional<std::string> currentMarketplace() const;
    void runStartupCheck(const std::function<void()>& showPrompt);

    // Written on the main queue only; the lock lets tests and background readers look.
    mutable std::mutex lock;
    ClaudeLinkStatus currentStatus;
    bool checking = false;
};

}  // namespace qor
