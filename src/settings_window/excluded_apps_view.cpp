/*
 * Shows and edits a list of application bundle ids. The id vector is the truth and the table is
 * rebuilt from it after each change, so row n stands for entry n. Edits by the user follow one
 * path: change the vector, rebuild the rows, then report the complete list through the callback.
 * Loading stops after the rebuild, so a reload from the settings does not come back as an edit.
 */
#include "settings_window/excluded_apps_view.h"

#include "output/excluded_apps_catalog.h"
#include "settings/ui_strings.h"
#include "settings_window/settings_theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qor {

namespace {

constexpr int kRowHeight = 22;
constexpr int kListMinHeight = 160;

}  // namespace

ExcludedAppsView::ExcludedAppsView(QWidget* parent) : QWidget(parent) {
    hint = new QLabel(QString::fromStdString(UIStrings::t(LKey::excludedHint)));
    hint->setWordWrap(true);
    hint->setFont(SettingsTheme::systemFont(12));
    SettingsTheme::useSecondaryLabelColor(hint);

    add = new QPushButton(QString::fromStdString(UIStrings::t(LKey::excludedAdd)));
    remove = new QPushButton(QString::fromStdString(UIStrings::t(LKey::excludedRemove)));
    remove->setEnabled(false);
    QObject::connect(add, &QPushButton::clicked, this, [this] { addClicked(); });
    QObject::connect(remove, &QPushButton::clicked, this, [this] { removeClicked(); });
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);

    table = new QListWidget;
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setUniformItemSizes(true);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table->setTextElideMode(Qt::ElideRight);
    table->setMinimumHeight(kListMinHeight);
    table->setAccessibleName(QString::fromStdString(UIStrings::t(LKey::excludedTitle)));
    QObject::connect(table, &QListWidget::itemSelectionChanged, this, [this] { updateRemoveEnabled(); });

    empty = new QLabel(QString::fromStdString(UIStrings::t(LKey::excludedEmpty)));
    empty->setFont(SettingsTheme::systemFont(12));
    empty->setAlignment(Qt::AlignCenter);
    SettingsTheme::useSecondaryLabelColor(empty);

    // The empty label lies centred over the list.
    auto* listArea = new QGridLayout;
    listArea->setContentsMargins(0, 0, 0, 0);
    listArea->addWidget(table, 0, 0);
    // Sharing cell (0, 0) with the table lays the label over it. The alignment keeps the label at
    // its own size instead of stretching it across the cell.
    listArea->addWidget(empty, 0, 0, Qt::AlignCenter);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(hint);
    column->addLayout(buttons);
    column->addLayout(listArea, 1);
    // Has to follow the layout calls, which give the label its parent; showing a widget without a
    // parent would open it as a separate window.
    updateEmptyState();
}

ExcludedAppsView::~ExcludedAppsView() = default;

void ExcludedAppsView::load(const std::vector<std::string>& bundleIDs) {
    ids = bundleIDs;
    reloadRows();
}

void ExcludedAppsView::useCardStyle() {
    if (cardStyle) return;
    cardStyle = true;
    table->setFrameShape(QFrame::NoFrame);
    hint->hide();
}

std::unique_ptr<QMenu> ExcludedAppsView::makeAddMenu() {
    auto menu = std::make_unique<QMenu>();
    for (const RunningAppInfo& app : ExcludedAppsCatalog::runningRegularApps()) {
        if (std::find(ids.begin(), ids.end(), app.bundleID) != ids.end()) continue;
        QAction* item = menu->addAction(QString::fromStdString(app.name));
        item->setData(QString::fromStdString(app.bundleID));
        // The id is captured by value because the action outlives both the loop variable and the
        // temporary list of applications.
        QObject::connect(item, &QAction::triggered, this, [this, id = app.bundleID] { pickApp(id); });
    }
    if (menu->isEmpty()) menu->addAction(QString::fromStdString(UIStrings::t(LKey::excludedEmpty)))->setEnabled(false);
    return menu;
}

void ExcludedAppsView::addClicked() {
    // popup() returns at once, so the menu is held in a member; a local one would be destroyed
    // while still on screen. The next click replaces and frees it.
    openMenu = makeAddMenu();
    openMenu->popup(add->mapToGlobal(QPoint(0, add->height() + 4)));
}

void ExcludedAppsView::pickApp(const std::string& bundleID) {
    // Checked again although the menu leaves out listed applications: the list may have been
    // loaded anew while the menu was open. Empty ids and duplicates are ignored without a report.
    if (bundleID.empty() || std::find(ids.begin(), ids.end(), bundleID) != ids.end()) return;
    ids.push_back(bundleID);
    reloadRows();
    if (onChanged) onChanged(ids);
}

void ExcludedAppsView::removeClicked() {
    const int row = table->currentRow();
    // Both tests are needed, since Qt can keep a current row while nothing is selected. With
    // entries a, b, c and row 1 selected, a and c remain.
    if (table->selectedItems().isEmpty() || row < 0 || row >= static_cast<int>(ids.size())) return;
    ids.erase(ids.begin() + row);
    reloadRows();
    if (onChanged) onChanged(ids);
}

void ExcludedAppsView::reloadRows() {
    table->clear();
    for (const std::string& id : ids) {
        auto* item = new QListWidgetItem(QString::fromStdString(ExcludedAppsCatalog::displayName(id)));
        // Only the height matters here; the zero width makes no demand, so long names are elided
        // to the list's width.
        item->setSizeHint(QSize(0, kRowHeight));
        table->addItem(item);
    }
    table->clearSelection();
    updateEmptyState();
    // Rebuilding leaves no selection, so Remove is switched off until a row is picked again. The
    // direct call does not depend on a selection signal being sent.
    updateRemoveEnabled();
}

void ExcludedAppsView::updateEmptyState() { empty->setVisible(ids.empty()); }

void ExcludedAppsView::updateRemoveEnabled() { remove->setEnabled(!table->selectedItems().isEmpty()); }

}  // namespace qor
