/*
 * Turns a function into a menu action: triggering it calls fire(), which runs whatever handler is
 * stored at that moment.
 */
#include "cards_ui/card_menu_item.h"

namespace qor {

CardMenuItem::CardMenuItem(const std::string& title, bool enabled, std::function<void()> action, QObject* parent)
    : QAction(QString::fromStdString(title), parent), handler(std::move(action)) {
    setEnabled(handler && enabled);
    if (handler) QObject::connect(this, &QAction::triggered, this, [this] { fire(); });
}

void CardMenuItem::fire() {
    if (handler) handler();
}

}  // namespace qor
