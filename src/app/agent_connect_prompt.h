#pragma once

#include <memory>
#include <optional>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

namespace qor {

namespace ui {
class Window;
}

/// The one-time offer to connect the application to the agent CLI: Connect installs the plugin
/// and switches the agent features on, Later puts the offer away. Either answer marks the offer
/// as answered in the agent settings, so it never comes back by itself.
/// Queue: main.
class AgentConnectPrompt final {
public:
    static constexpr int kWidth = 380;
    static constexpr int kHeight = 150;
    static constexpr int kTextWidth = 332;
    static constexpr double kCloseAfterSuccessSec = 4;

    /// Opens the window unless one is open (or was closed with its close button this run).
    static void show();
    /// The open window object, for the shell and tests; nullptr when none.
    static AgentConnectPrompt* current();
    /// Forgets the window object (tests, and the end of the run).
    static void reset();

    ~AgentConnectPrompt();
    AgentConnectPrompt(const AgentConnectPrompt&) = delete;
    AgentConnectPrompt& operator=(const AgentConnectPrompt&) = delete;

    ui::Window& window() { return *panel; }
    void laterClicked();
    void connectClicked();
    bool isBusy() const { return busy; }
    /// The result line as shown (empty while hidden).
    std::string resultText() const;

private:
    AgentConnectPrompt();
    void createWidgets();
    void setBusy(bool on);
    void showResult(const std::optional<std::string>& error);
    void markAnswered();
    void fitWindow();
    void closeAndForget();

    std::unique_ptr<ui::Window> panel;
    QLabel* body = nullptr;          // children: owned through Qt parenting
    QLabel* result = nullptr;
    QPushButton* later = nullptr;
    QPushButton* connectButton = nullptr;
    QProgressBar* spinner = nullptr;
    bool busy = false;
    // Replies that may land after the window object is gone hold this weakly.
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
};

}  // namespace qor
