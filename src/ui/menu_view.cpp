#include "ui/menu_view.h"

#include "ui/menu.h"

#include <QAction>
#include <QFont>
#include <QFontMetrics>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QString>
#include <QStyle>
#include <QWidgetAction>

#include <algorithm>

namespace qor::ui {

namespace {

QKeySequence shortcutFor(const std::string& key) {
    if (key.empty()) return {};
    const QString letter = QString::fromStdString(key);
    const bool shifted = letter.size() == 1 && letter.at(0).isUpper();
    return QKeySequence((shifted ? QStringLiteral("Ctrl+Shift+") : QStringLiteral("Ctrl+")) + letter.toUpper());
}

// A long line that says something (why the engine is not ready, how to add a model by hand)
// would make the menu wider than a small screen, which then cuts it off: past this width it
// wraps onto more lines.
constexpr int kLongestLineInAverageCharacters = 60;
constexpr int kScreenMarginPx = 48;

int longestLineWidth(const QMenu& menu) {
    const QFontMetrics metrics(menu.font());
    int limit = metrics.averageCharWidth() * kLongestLineInAverageCharacters;
    if (const QScreen* screen = menu.screen()) limit = std::min(limit, screen->availableGeometry().width() - kScreenMarginPx);
    return std::max(limit, metrics.averageCharWidth() * 20);
}

/// Whether the item is shown as a wrapped text instead of a one-line action: a long line that
/// nothing happens on when clicked (a wrapped label takes no clicks).
bool wrapsTitle(const QMenu& menu, const MenuItem& item, const QString& text) {
    if (item.isSeparator() || item.submenu() || (item.action && item.enabled)) return false;
    return QFontMetrics(menu.font()).horizontalAdvance(text) > longestLineWidth(menu);
}

void setWrappedText(QMenu& menu, QLabel& label, const QString& text) {
    const int width = longestLineWidth(menu);
    label.setText(text);
    label.setFixedSize(width, label.heightForWidth(width));
}

QAction* addWrappedLine(QMenu& menu, const QString& text, bool enabled) {
    auto* action = new QWidgetAction(&menu);
    auto* label = new QLabel;  // the action owns it
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    // Lined up with the titles of the one-line items beside it.
    const int horizontal = menu.style()->pixelMetric(QStyle::PM_MenuHMargin, nullptr, &menu);
    const int indicator = menu.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &menu);
    label->setContentsMargins(horizontal + indicator + 14, 4, horizontal + 8, 4);
    label->setEnabled(enabled);
    setWrappedText(menu, *label, text);
    action->setDefaultWidget(label);
    action->setEnabled(enabled);
    menu.addAction(action);
    return action;
}

QLabel* wrappedLabelOf(QAction* action) {
    auto* widgetAction = qobject_cast<QWidgetAction*>(action);
    return widgetAction ? qobject_cast<QLabel*>(widgetAction->defaultWidget()) : nullptr;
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
        if (wrapsTitle(target, *entry, text)) {
            addWrappedLine(target, text, entry->enabled)->setVisible(!entry->hidden);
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
        const QString text = QString(2 * std::max(0, items[i]->indentationLevel), QLatin1Char(' ')) +
                             QString::fromStdString(items[i]->title);
        sameShape = action->isSeparator() == items[i]->isSeparator() &&
                    (action->menu() != nullptr) == (items[i]->submenu() != nullptr) &&
                    (wrappedLabelOf(actions[static_cast<int>(i)]) != nullptr) == wrapsTitle(target, *items[i], text);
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
        if (QLabel* label = wrappedLabelOf(action)) {
            setWrappedText(target, *label, indent + QString::fromStdString(item.title));
            label->setEnabled(item.enabled);
            action->setEnabled(item.enabled);
            continue;
        }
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
