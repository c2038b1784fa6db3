#pragma once

#include <QAction>

#include <functional>
#include <string>

namespace qor {

/// A menu item that carries the function it runs: the highlight menu and the scrap menu are
/// built of them. Without a handler the item has no action and is disabled; with one it is
/// enabled exactly when `enabled` is true. There is no key equivalent.
/// Queue: main.
class CardMenuItem final : public QAction {
public:
    CardMenuItem(const std::string& title, bool enabled, std::function<void()> handler, QObject* parent = nullptr);
    using QAction::QAction;

    /// Runs the handler, if any.
    void fire();

    std::function<void()> handler;
};

}  // namespace qor
