#include "ui/menu_view.h"

#include "ui/menu.h"

#include <QAction>
#include <QFont>
#include <QKeySequence>
#include <QMenu>
#include <QString>

namespace qor::ui {

namespace {

QKeySequence shortcutFor(const std::string& key) {
    if (key.empty()) return {};
    const QString letter = QString::fromStdString(key);
    const bool shifted = letter.size() == 1 && letter.at(0).isUpper();
    return QKeySequence((shifted ? QStringLiteral("Ctrl+Shift+") : QStringLiteral("Ctrl+")) + letter.toUpper());
}

}  // namespace

namespace MenuView {

void populate(QMenu& target, Menu& model) {
    // Submenus of an earlier build are children of `target`; they go with their actions.
    for (QMenu* old : target.findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) old->deleteLater();
    target.clear();
    target.setTitle(QString::fromStdString(model.title));
    for (const auto& entry : model.items()) {
        if (entry->isSeparator()) {
            QAction* separator = target.addSeparator();
            separator->setVisible(!entry->hidden);
            continue;
        }
        const QString indent(2 * std::max(0, entry->indentationLevel), QLatin1Char(' '));
        const QString text = indent + QString::fromStdString(entry->title);
        if (Menu* sub = entry->submenu()) {
            auto* child = new QMenu(text, &target);
            attach(*child, *sub);
            QAction* action = target.addMenu(child);
            action->setEnabled(entry->enabled);
            action->setVisible(!entry->hidden);
            continue;
        }
        QAction* action = target.addAction(text);
        action->setEnabled(entry->enabled);
        action->setVisible(!entry->hidden);
        if (entry->checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        if (entry->boldTitle) {
            QFont font = action->font();
            font.setBold(true);
            action->setFont(font);
        }
        if (!entry->keyEquivalent.empty()) action->setShortcut(shortcutFor(entry->keyEquivalent));
        MenuItem* item = entry.get();
        QObject::connect(action, &QAction::triggered, &target, [&model, item] {
            // The model may have been rebuilt since this menu opened; click only a live item.
            if (model.indexOf(item) >= 0) item->perform();
        });
    }
}

void refresh(QMenu& target, Menu& model) {
    const auto actions = target.actions();
    const auto& items = model.items();
    bool sameShape = static_cast<std::size_t>(actions.size()) == items.size();
    for (std::size_t i = 0; sameShape && i < items.size(); ++i) {
        const QAction* action = actions[static_cast<int>(i)];
        sameShape = action->isSeparator() == items[i]->isSeparator() &&
                    (action->menu() != nullptr) == (items[i]->submenu() != nullptr);
    }
    if (!sameShape) {
        populate(target, model);
        return;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        QAction* action = actions[static_cast<int>(i)];
        const MenuItem& item = *items[i];
        action->setVisible(!item.hidden);
        if (item.isSeparator()) continue;
        const QString indent(2 * std::max(0, item.indentationLevel), QLatin1Char(' '));
        action->setText(indent + QString::fromStdString(item.title));
        action->setEnabled(item.enabled);
        action->setCheckable(item.checked);
        action->setChecked(item.checked);
        QFont font = action->font();
        font.setBold(item.boldTitle);
        action->setFont(font);
        if (Menu* sub = item.submenu()) refresh(*action->menu(), *sub);
    }
}

void attach(QMenu& target, Menu& model) {
    QObject::connect(&target, &QMenu::aboutToShow, &target, [&target, &model] {
        model.willOpen();
        populate(target, model);
    });
    populate(target, model);
}

}  // namespace MenuView

}  // namespace qor::ui
