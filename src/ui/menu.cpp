#include "ui/menu.h"

#include <algorithm>

namespace qor::ui {

MenuItem::MenuItem(std::string title, MenuAction action, std::string keyEquivalent)
    : title(std::move(title)), keyEquivalent(std::move(keyEquivalent)), action(std::move(action)) {}

MenuItem::~MenuItem() = default;

std::unique_ptr<MenuItem> MenuItem::separator() {
    auto item = std::make_unique<MenuItem>();
    item->separatorItem = true;
    item->enabled = false;
    return item;
}

void MenuItem::setSubmenu(std::unique_ptr<Menu> menu) { sub = std::move(menu); }

bool MenuItem::perform() const {
    if (separatorItem || !enabled || hidden || !action) return false;
    // Copies first: the action may rebuild the menu and destroy this item.
    const MenuAction run = action;
    const MenuClick click{representedObject, checked};
    run(click);
    return true;
}

const std::string* MenuItem::representedText() const { return std::get_if<std::string>(&representedObject); }

Menu::Menu(std::string title) : title(std::move(title)) {}

Menu::~Menu() = default;

MenuItem& Menu::addItem(std::unique_ptr<MenuItem> item) {
    entries.push_back(std::move(item));
    return *entries.back();
}

MenuItem& Menu::addItem(std::string itemTitle, MenuAction action, std::string keyEquivalent) {
    return addItem(std::make_unique<MenuItem>(std::move(itemTitle), std::move(action), std::move(keyEquivalent)));
}

MenuItem& Menu::addSeparator() { return addItem(MenuItem::separator()); }

void Menu::removeAllItems() { entries.clear(); }

MenuItem* Menu::item(std::size_t index) const { return index < entries.size() ? entries[index].get() : nullptr; }

MenuItem* Menu::itemWithTitle(std::string_view itemTitle) const {
    for (const auto& entry : entries) {
        if (!entry->isSeparator() && entry->title == itemTitle) return entry.get();
    }
    return nullptr;
}

int Menu::indexOf(const MenuItem* target) const {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].get() == target) return static_cast<int>(i);
    }
    return -1;
}

void Menu::willOpen() {
    if (onNeedsUpdate) onNeedsUpdate(*this);
}

std::vector<std::string> Menu::visibleLines() const {
    std::vector<std::string> lines;
    for (const auto& entry : entries) {
        if (entry->hidden) continue;
        if (entry->isSeparator()) {
            lines.emplace_back("---");
            continue;
        }
        std::string line(static_cast<std::size_t>(2 * std::max(0, entry->indentationLevel)), ' ');
        if (entry->checked) line += "✓ ";
        line += entry->enabled ? entry->title : "(" + entry->title + ")";
        if (entry->submenu()) line += " ▸";
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace qor::ui
