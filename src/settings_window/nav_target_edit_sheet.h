#pragma once

#include "settings/nav_target.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace qor {

namespace platform {
class DispatchWorkItem;
}

/// The sheet in which the user adds a navigation target or edits one: its spoken name, kind,
/// application (a running one, or a bundle id typed by hand), window title or terminal-tab
/// name and tmux window, or all of it captured from the window in front after a three-second
/// countdown. It validates the entry and hands the target to `completion`; it stores nothing.
/// A name that another target already has is refused in place: the reason shows in the status
/// line and the sheet stays open with everything the user typed, since saving would replace
/// that other target.
/// Owned by whoever presents it; `completion` runs at most once and may destroy the sheet.
/// Queue: main (actions, countdown ticks on the main queue's clock, completion).
class NavTargetEditSheet final {
public:
    struct Result {
        std::optional<std::string> originalName;
        NavTarget target;
    };
    /// Empty: cancelled.
    using Completion = std::function<void(std::optional<Result>)>;

    /// The kind values in the order of the kind pop-up's items.
    static constexpr std::array<const char*, 3> kinds = {"app", "windowTitle", "itermTab"};
    static constexpr double kCaptureCountdownSec = 3;

    /// Builds no window yet.
    NavTargetEditSheet(std::optional<NavTarget> existing, Completion completion);
    ~NavTargetEditSheet();
    NavTargetEditSheet(const NavTargetEditSheet&) = delete;
    NavTargetEditSheet& operator=(const NavTargetEditSheet&) = delete;

    /// Builds the sheet and shows it, modal for `parent` only (other windows stay usable, so the
    /// user can click the window to capture during the countdown). Once only.
    void present(QWidget* parent);

    void kindChanged();
    void appPopupChanged();
    /// Starts the countdown (3, 2, 1 a second apart), then captures the window in front.
    void captureClicked();
    /// Valid and free name: `completion` with the target. Incomplete: the alert sound and the
    /// name field focused. A name another target has: also the reason in the status line.
    void saveClicked();
    void cancelClicked();

    /// The marker on the manual-entry item of the app pop-up; no bundle id can equal it.
    static std::string manualSentinel();

    // What the sheet is made of (null before `present`).
    QDialog* window() const { return sheetWindow.data(); }
    QLineEdit* nameField() const { return name; }
    QComboBox* kindPopup() const { return kind; }
    QComboBox* appPopup() const { return app; }
    QLineEdit* bundleField() const { return bundle; }
    QLabel* paramLabel() const { return paramCaption; }
    QLineEdit* paramField() const { return param; }
    QLineEdit* tmuxField() const { return tmux; }
    QPushButton* captureButton() const { return capture; }
    QLabel* statusLabel() const { return status; }
    QPushButton* saveButton() const { return save; }
    QPushButton* cancelButton() const { return cancel; }
    /// Whether the row of the typed bundle id is shown.
    bool isManualEntryVisible() const;
    int countdownLeft() const { return countdown; }

private:
    void buildWindow(QWidget* parent);
    void buildAppMenu(const std::string& selecting);
    void updateKindDependentUI();
    void setManualVisible(bool visible);
    std::string currentBundleID() const;
    std::string currentKind() const;
    void scheduleTick();
    void tick();
    void stopCountdown();
    void performCapture();
    void finish(std::optional<Result> result);

    const std::optional<std::string> originalName;
    const std::optional<NavTarget> existing;
    Completion completion;

    /// The sheet window, a child of the parent window. Its deletion is deferred, since the
    /// completion may destroy the sheet from inside one of the window's own button signals.
    QPointer<QDialog> sheetWindow;
    QLineEdit* name = nullptr;           // children of the sheet window
    QComboBox* kind = nullptr;
    QComboBox* app = nullptr;
    QLineEdit* bundle = nullptr;
    QLabel* paramCaption = nullptr;
    QLineEdit* param = nullptr;
    QLineEdit* tmux = nullptr;
    QPushButton* capture = nullptr;
    QLabel* status = nullptr;
    QPushButton* save = nullptr;
    QPushButton* cancel = nullptr;
    bool finished = false;

    int countdown = 0;
    std::shared_ptr<platform::DispatchWorkItem> timer;  // the next countdown tick

    std::shared_ptr<void> lifetime;  // weakly held by the countdown ticks; reset first in the destructor
};

}  // namespace qor
