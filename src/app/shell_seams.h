#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qor {

class DictationCore;

/// What the shell uses of the agent bridge: the core's agent gate, the three callbacks the
/// shell installs, its socket's life cycle, the two agent settings the menu reads, closing a
/// quick-reply window, and the launch-time check of the coding agent.
/// Queue: main, except the busy tests it calls, which may run on the bridge's own queues.
class AgentBridgeLink {
public:
    virtual ~AgentBridgeLink() = default;

    /// Makes the bridge the core's agent gate.
    virtual void attachGate(DictationCore& core) = 0;
    virtual void setAnnouncerBusyTest(std::function<bool()> isUserBusy) = 0;
    virtual void setQuickReplyBusyTest(std::function<bool()> userBusy) = 0;
    /// `onWaitingChanged` may be called on any queue.
    virtual void setOnWaitingChanged(std::function<void(bool waiting)> onWaitingChanged) = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isEnabled() const = 0;
    virtual bool hasAnswerCardPlacement() const = 0;
    /// The dictation key went down or up: while it is held, a live quick-reply window stays open
    /// for the take it begins.
    virtual void holdQuickReply(bool held) = 0;
    /// In the background: finds the coding agent and its plugin; calls `showPrompt` when it is
    /// not connected.
    virtual void startupCheck(std::function<void()> showPrompt) = 0;
    virtual void showConnectPrompt() = 0;
};

/// One answer of the answer-card history, as the menu lists it.
struct AnswerEntrySummary {
    std::string id;
    std::string menuTitle;
};

/// What the menu uses of the answer cards.
/// Queue: main.
class AnswerCardsLink {
public:
    virtual ~AnswerCardsLink() = default;
    /// Newest first.
    virtual std::vector<AnswerEntrySummary> history() const = 0;
    virtual void reshow(const std::string& id) = 0;
    virtual void resetPlacement() = 0;
};

/// The settings window's action callbacks, installed once when its controller is made.
struct SettingsWindowCallbacks {
    std::function<void()> onChanged;
    std::function<void(int engine)> onSelectEngine;  // an `EngineType` as its integer value
    std::function<void(const std::string& code)> onSelectLanguage;
    std::function<void()> onRecordPTT;
    std::function<void()> onTestMic;
    std::function<void()> onOpenPermissions;
    std::function<void()> onCheckUpdates;
    std::function<void()> onShowAbout;
};

/// What the shell uses of the settings window controller.
/// Queue: main.
class SettingsWindowLink {
public:
    virtual ~SettingsWindowLink() = default;
    virtual void setCallbacks(SettingsWindowCallbacks callbacks) = 0;
    virtual void show() = 0;
    /// Shows the window on its Cloud pane (where the cloud engine's key and server are set).
    virtual void showCloudPane() = 0;
    virtual bool isWindowVisible() const = 0;
    virtual void reloadEngineControls() = 0;
    virtual void reloadWakeWordControl() = 0;
    virtual void reloadInputModeControl() = 0;
};

/// The neighbours the shell reaches through seams; each may be absent while its area is not
/// part of the build (the shell then skips what needs it, with one log line at launch).
struct ShellLinks {
    AgentBridgeLink* agentBridge = nullptr;  // not owned
    AnswerCardsLink* answerCards = nullptr;  // not owned
    /// Makes the settings window controller around the core; absent: no settings window.
    std::function<std::unique_ptr<SettingsWindowLink>(DictationCore&)> makeSettingsWindow;
};

}  // namespace qor
