#pragma once

#include "settings_window/settings_pane.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QLineEdit;
class QObject;
class QVBoxLayout;

namespace qor {

class NavTargetEditSheet;
struct NavTarget;

/// The Navigation pane: the targets that "register this window as …" creates, one row each,
/// renamed and given a tmux window in place, edited or added through the edit sheet, removed;
/// and the switch of the messenger chat navigation. It owns no data: the list lives in
/// `NavRegistry::shared()`, which reports every change to the dictation core (which stores it
/// in `navTargets`). One card stretches with the window and only the list scrolls.
/// A row's controls carry the target's name at the time the row was built in their object
/// names ("navname:", "navtmux:", "navedit:", "navremove:" + name); nothing else links a row to
/// its target. A rename to a name another target has is refused (the registry's rule, since
/// the two could no longer be told apart) and an alert says why.
/// Queue: main.
class NavPane final : public SettingsPane {
public:
    static constexpr std::string_view kNamePrefix = "navname:";
    static constexpr std::string_view kTmuxPrefix = "navtmux:";
    static constexpr std::string_view kEditPrefix = "navedit:";
    static constexpr std::string_view kRemovePrefix = "navremove:";

    explicit NavPane(SettingsWindowController& controller);
    ~NavPane() override;

    QWidget* build() override;
    /// Rebuilds the rows when `force`, or while no text field is being edited.
    void reload(const Settings& settings, bool force) override;

    /// Replaces every row with fresh ones from the registry; nothing before `build`.
    void rebuildNavList();
    /// `sender`: the clicked button; one without the matching prefix is ignored.
    void navRemoveClicked(const QObject* sender);
    void navEditClicked(const QObject* sender);
    void navAddClicked();
    /// Commits a name field: a trimmed, different name renames the target; a blank or equal
    /// one, or one another target has, puts `oldName` back and stores nothing.
    void applyNavRename(QLineEdit* field, const std::string& oldName);
    /// Commits a tmux field; blank clears the tmux window. The list is not rebuilt.
    void applyNavTmux(QLineEdit* field, const std::string& name);

    QVBoxLayout* navListStack = nullptr;   // the rows, in the list's document view
    std::unique_ptr<NavTargetEditSheet> navEditSheet;  // while the sheet is shown

private:
    QWidget* navRow(const NavTarget& target);
    void presentNavEditor(std::optional<NavTarget> target);

    SettingsWindowController& controller;
    std::shared_ptr<void> lifetime;  // weakly held by posted alerts and the sheet's completion
};

}  // namespace qor
