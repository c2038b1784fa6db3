#pragma once

class QMenu;

namespace qor::ui {

class Menu;

/// Draws our menus with Qt. `attach` makes `target` show `model`: every time `target` is about
/// to open it asks the model to refresh (`Menu::willOpen`) and rebuilds its actions from it, so
/// check marks, titles and hidden items are those of the moment it opens. Submenus are built
/// the same way when they open. A triggered action clicks the model item (`MenuItem::perform`).
/// Queue: main. `model` must outlive `target`'s use of it.
namespace MenuView {

void attach(QMenu& target, Menu& model);
/// Rebuilds `target`'s actions from `model` now (without asking the model to refresh).
void populate(QMenu& target, Menu& model);
/// Brings an open menu up to date with its model: titles, check marks, enabled and hidden
/// states change in place (open submenus stay open); a changed structure rebuilds it.
void refresh(QMenu& target, Menu& model);

}  // namespace MenuView

}  // namespace qor::ui
