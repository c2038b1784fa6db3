#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qor::ui {

class Menu;

/// The value a menu item carries for its action: none, a text (an engine's raw value, a code,
/// a UID, a bundle id, a phrase, a UUID) or a number (a delay).
using RepresentedObject = std::variant<std::monostate, std::string, double>;

/// What an action learns of the click: the item's value and whether it showed a check mark.
/// A copy, so an action may rebuild the menu that held the item.
struct MenuClick {
    RepresentedObject representedObject;
    bool wasChecked = false;
};

using MenuAction = std::function<void(const MenuClick&)>;

/// One entry of a menu: a titled item, or a separator. Display state only; the action is the
/// owner's. Qt draws it (`MenuView`); tests read it and click it with `perform`.
/// Queue: main.
class MenuItem final {
public:
    explicit MenuItem(std::string title = {}, MenuAction action = nullptr, std::string keyEquivalent = {});
    ~MenuItem();
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    static std::unique_ptr<MenuItem> separator();

    std::string title;
    bool boldTitle = false;  // the attributed bold title of a highlighted item
    std::string keyEquivalent;  // "q" is Command-Q, "Z" Shift-Command-Z
    MenuAction action;
    RepresentedObject representedObject;
    bool checked = false;
    bool enabled = true;
    bool hidden = false;
    int indentationLevel = 0;

    bool isSeparator() const { return separatorItem; }
    Menu* submenu() const { return sub.get(); }
    void setSubmenu(std::unique_ptr<Menu> menu);

    /// Clicks the item: runs its action with a copy of its value; nothing when it is disabled,
    /// hidden, a separator or has no action. Answers whether an action ran.
    bool perform() const;

    /// The represented text, or nothing when the item carries none or a number.
    const std::string* representedText() const;

private:
    bool separatorItem = false;
    std::unique_ptr<Menu> sub;
};

/// A menu: an ordered list of items, and the delegate callback that refreshes it just before it
/// opens. Display state only.
/// Queue: main.
class Menu final {
public:
    explicit Menu(std::string title = {});
    ~Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    std::string title;
    /// The menu delegate's `menuNeedsUpdate`: runs in `willOpen`.
    std::function<void(Menu&)> onNeedsUpdate;

    MenuItem& addItem(std::unique_ptr<MenuItem> item);
    MenuItem& addItem(std::string itemTitle, MenuAction action = nullptr, std::string keyEquivalent = {});
    MenuItem& addSeparator();
    void removeAllItems();

    const std::vector<std::unique_ptr<MenuItem>>& items() const { return entries; }
    std::size_t count() const { return entries.size(); }
    MenuItem* item(std::size_t index) const;
    /// The first item with exactly this title, or nullptr.
    MenuItem* itemWithTitle(std::string_view itemTitle) const;
    /// The index of `item`, or -1.
    int indexOf(const MenuItem* item) const;

    /// The menu is about to open: runs `onNeedsUpdate`.
    void willOpen();

    /// One line per visible item, for tests and logs: separators "---", disabled items in
    /// parentheses "(…)", a check mark "✓ " before checked items, two blanks per indentation
    /// level and " ▸" after an item with a submenu.
    std::vector<std::string> visibleLines() const;

private:
    std::vector<std::unique_ptr<MenuItem>> entries;
};

}  // namespace qor::ui
