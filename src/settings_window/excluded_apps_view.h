#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QMenu;
class QPushButton;

namespace qor {

/// The list of applications in which dictated text is never typed, with an Add button that
/// offers the applications now running and a Remove button for the selected row. Rows show
/// each application's name (its bundle id when no application is found). Every change the
/// user makes is reported whole through `onChanged`; `load` replaces the list silently.
/// Queue: main.
class ExcludedAppsView final : public QWidget {
public:
    explicit ExcludedAppsView(QWidget* parent = nullptr);
    ~ExcludedAppsView() override;

    std::function<void(const std::vector<std::string>& bundleIDs)> onChanged;

    void load(const std::vector<std::string>& bundleIDs);
    /// Flat list, own hint hidden (the pane shows the same text as a card row). Idempotent.
    void useCardStyle();

    void addClicked();
    /// The running applications not yet listed, one action each carrying its bundle id; one
    /// disabled "No apps added" item when none is left.
    std::unique_ptr<QMenu> makeAddMenu();
    void pickApp(const std::string& bundleID);
    void removeClicked();

    const std::vector<std::string>& bundleIDs() const { return ids; }
    QListWidget* tableView() const { return table; }
    QPushButton* addButton() const { return add; }
    QPushButton* removeButton() const { return remove; }
    QLabel* emptyLabel() const { return empty; }
    QLabel* hintLabel() const { return hint; }

private:
    void reloadRows();
    void updateEmptyState();
    void updateRemoveEnabled();

    std::vector<std::string> ids;
    QListWidget* table = nullptr;
    QPushButton* add = nullptr;
    QPushButton* remove = nullptr;
    QLabel* empty = nullptr;
    QLabel* hint = nullptr;
    bool cardStyle = false;
    std::unique_ptr<QMenu> openMenu;
};

}  // namespace qor
