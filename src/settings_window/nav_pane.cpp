#include "settings_window/nav_pane.h"

#include "dictation/dictation_core.h"
#include "output/installed_apps.h"
#include "output/nav_registry.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/text/text.h"
#include "settings/nav_target.h"
#include "settings/settings.h"
#include "settings/ui_strings.h"
#include "settings_window/nav_target_edit_sheet.h"
#include "settings_window/qt_support.h"
#include "settings_window/settings_controls.h"
#include "settings_window/settings_form_rows.h"
#include "settings_window/settings_theme.h"
#include "settings_window/settings_views.h"
#include "settings_window/settings_window_controller.h"
#include "ui/alert.h"
#include "ui/window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace qor {

namespace {

constexpr int kListSpacing = 8;
constexpr int kRowSpacing = 10;
constexpr int kNameFieldWidth = 110;
constexpr int kTmuxFieldWidth = 90;
constexpr int kButtonPadding = 24;

/// The name an identifier carries after `prefix`, or none for another identifier.
std::optional<std::string> nameAfter(const QObject* sender, std::string_view prefix) {
    if (!sender) return std::nullopt;
    const std::string identifier = sender->objectName().toStdString();
    if (identifier.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    return identifier.substr(prefix.size());
}

QString identifier(std::string_view prefix, const std::string& name) { return QString::fromStdString(std::string(prefix) + name); }

std::string kindText(const NavTarget& target) {
    LKey key = LKey::navKindApp;
    if (target.kind == "itermTab") key = LKey::navKindTab;
    else if (target.kind == "windowTitle") key = LKey::navKindWindow;
    std::string shown = UIStrings::t(key);
    if (!target.param.empty()) shown += " · " + target.param;
    return shown;
}

QPushButton* rowButton(LKey title, std::string_view prefix, const std::string& name) {
    auto* button = new QPushButton(uiText(title));
    button->setObjectName(identifier(prefix, name));
    // As wide as the title needs: the style's minimum push-button width would leave the kind
    // label no room in a row.
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(button->text()) + kButtonPadding);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

NavPane::NavPane(SettingsWindowController& owner) : controller(owner), lifetime(std::make_shared<int>(0)) {}

NavPane::~NavPane() {
    lifetime.reset();
    navEditSheet.reset();
}

QWidget* NavPane::build() {
    using namespace SettingsForm;
    auto* document = new SettingsFlippedView;
    auto* documentColumn = new QVBoxLayout(document);
    documentColumn->setContentsMargins(0, 0, 0, 0);
    documentColumn->setSpacing(0);
    navListStack = new QVBoxLayout;
    navListStack->setContentsMargins(0, 0, 0, 0);
    navListStack->setSpacing(kListSpacing);
    documentColumn->addLayout(navListStack);
    documentColumn->addStretch(1);  // rows from the top

    QScrollArea* scroll = SettingsControlFactory::makeScrollView(document);  // only the list scrolls

    QPushButton* add = settingsButton("+ " + UIStrings::t(LKey::navAddButton), [this] { navAddClicked(); });
    add->setSizePolicy(QSizePolicy::Fixed, add->sizePolicy().verticalPolicy());
    // Return in a row's name field commits the name; it must not open the sheet.
    add->setAutoDefault(false);

    // The messenger chat navigation has no switch here: its messenger has no Linux client.
    QWidget* body = settingsSection(
        {{std::nullopt, settingsCard({settingsNoteRow(UIStrings::t(LKey::navHint)), settingsButtonRow({add}),
                                      settingsFullRow(scroll, 0, 10, true)})}},
        0);
    rebuildNavList();
    return body;
}

void NavPane::reload(const Settings&, bool force) {
    // Rows hold fields: a reload while the user types in one keeps the typing.
    if (force || !controller.isEditingText()) rebuildNavList();
}

void NavPane::rebuildNavList() {
    if (!navListStack) return;
    while (QLayoutItem* item = navListStack->takeAt(0)) {
        if (QWidget* row = item->widget()) {
            // The row may be the sender of the signal being handled (a committed name): it goes
            // once that is done, and its fields report nothing more on the way.
            for (QLineEdit* field : row->findChildren<QLineEdit*>()) field->blockSignals(true);
            row->hide();
            row->deleteLater();
        }
        delete item;
    }
    // Rows are shown at once: a layout would show them only from the next event-loop pass,
    // after whatever asked for the rebuild has looked at the list.
    const std::vector<NavTarget> targets = NavRegistry::shared().all();
    if (targets.empty()) {
        auto* empty = new QLabel(uiText(LKey::navEmpty));
        SettingsTheme::useSecondaryLabelColor(empty);
        navListStack->addWidget(empty);
        empty->show();
        return;
    }
    for (const NavTarget& target : targets) {
        QWidget* row = navRow(target);
        navListStack->addWidget(row);
        row->show();
    }
}

QWidget* NavPane::navRow(const NavTarget& target) {
    auto* row = new QWidget;
    auto* stack = new QHBoxLayout(row);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(kRowSpacing);

    QLineEdit* nameField = SettingsControlFactory::makeTextField(kNameFieldWidth);
    nameField->setObjectName(identifier(kNamePrefix, target.name));
    controller.fillEditable(nameField, target.name, true);
    // The window, and with it the fields, outlive the pane by a little: a late commit is dropped.
    const std::weak_ptr<void> alive = lifetime;
    controller.commitOnEditingEnd(nameField, [this, alive, nameField, oldName = target.name] {
        if (alive.lock()) applyNavRename(nameField, oldName);
    });
    stack->addWidget(nameField, 0, Qt::AlignVCenter);

    // The kind gives way first when the row is narrow.
    auto* kind = new SettingsElidedLabel(QString::fromStdString(kindText(target)));
    kind->setTruncationExpected(true);  // it ends in the window's own title
    SettingsTheme::useSecondaryLabelColor(kind);
    kind->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    stack->addWidget(kind, 1, Qt::AlignVCenter);

    if (target.kind == "itermTab") {
        QLineEdit* tmuxField = SettingsControlFactory::makeTextField(kTmuxFieldWidth);
        tmuxField->setObjectName(identifier(kTmuxPrefix, target.name));
        tmuxField->setPlaceholderText(uiText(LKey::navTmuxPlaceholder));
        controller.fillEditable(tmuxField, target.tmuxWindow.value_or(std::string()), true);
        controller.commitOnEditingEnd(tmuxField, [this, alive, tmuxField, name = target.name] {
            if (alive.lock()) applyNavTmux(tmuxField, name);
        });
        stack->addWidget(tmuxField, 0, Qt::AlignVCenter);
    }

    QPushButton* edit = rowButton(LKey::navEditRow, kEditPrefix, target.name);
    QObject::connect(edit, &QPushButton::clicked, edit, [this, edit] { navEditClicked(edit); });
    stack->addWidget(edit, 0, Qt::AlignVCenter);
    QPushButton* remove = rowButton(LKey::navRemove, kRemovePrefix, target.name);
    QObject::connect(remove, &QPushButton::clicked, remove, [this, remove] { navRemoveClicked(remove); });
    stack->addWidget(remove, 0, Qt::AlignVCenter);
    return row;
}

void NavPane::applyNavRename(QLineEdit* field, const std::string& oldName) {
    if (!field) return;
    const std::string trimmed = platform::Text::trim(field->text().toStdString());
    if (trimmed.empty() || trimmed == oldName) {
        field->setText(QString::fromStdString(oldName));
        return;
    }
    if (!NavRegistry::shared().rename(oldName, trimmed)) {
        // Another target has that name (the registry has logged it): the row keeps its name
        // and the user learns why, once this editing has ended.
        field->setText(QString::fromStdString(oldName));
        platform::DispatchQueue::main().async([alive = std::weak_ptr<void>(lifetime), trimmed] {
            if (!alive.lock()) return;
            ui::Alert alert;
            alert.messageText = UIStrings::t(LKey::navNameTakenFmt, trimmed);
            (void)alert.runModal();
        });
        return;
    }
    rebuildNavList();
    controller.notifyChanged();
}

void NavPane::applyNavTmux(QLineEdit* field, const std::string& name) {
    if (!field) return;
    const std::string trimmed = platform::Text::trim(field->text().toStdString());
    NavRegistry::shared().updateTmux(name, trimmed.empty() ? std::nullopt : std::optional<std::string>(trimmed));
    controller.notifyChanged();
}

void NavPane::navRemoveClicked(const QObject* sender) {
    const std::optional<std::string> name = nameAfter(sender, kRemovePrefix);
    if (!name) return;
    NavRegistry::shared().remove(*name);
    rebuildNavList();
    controller.notifyChanged();
}

void NavPane::navEditClicked(const QObject* sender) {
    const std::optional<std::string> name = nameAfter(sender, kEditPrefix);
    if (!name) return;
    const std::string key = InstalledApps::normalize(*name);
    const std::vector<NavTarget> targets = NavRegistry::shared().all();
    const auto found = std::find_if(targets.begin(), targets.end(),
                                    [&](const NavTarget& t) { return InstalledApps::normalize(t.name) == key; });
    // Renamed or removed (say, by a spoken command) since the row was built: nothing to edit.
    if (found == targets.end()) return;
    presentNavEditor(*found);
}

void NavPane::navAddClicked() { presentNavEditor(std::nullopt); }

void NavPane::presentNavEditor(std::optional<NavTarget> target) {
    if (!controller.window()) return;
    navEditSheet = std::make_unique<NavTargetEditSheet>(
        std::move(target), [this, alive = std::weak_ptr<void>(lifetime)](std::optional<NavTargetEditSheet::Result> result) {
            if (!alive.lock()) return;
            if (result) {
                controller.dictationCore().saveNavTarget(result->originalName, std::move(result->target));
                rebuildNavList();
                controller.notifyChanged();
            }
            navEditSheet.reset();  // the sheet's last act: nothing of it runs after this
        });
    navEditSheet->present(controller.window());
}

}  // namespace qor
