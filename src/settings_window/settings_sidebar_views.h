#pragma once

#include "settings_window/settings_views.h"

#include <QPixmap>
#include <QWidget>

#include <functional>
#include <string>

class QLabel;

namespace qor {

/// The sidebar column: the sidebar colour, and the up and down arrow keys, which it reports as
/// a move of -1 or +1 through `onMove` (other keys go on as usual). It takes the keyboard.
/// Queue: main.
class SettingsSidebarView final : public SettingsBackgroundView {
public:
    explicit SettingsSidebarView(QWidget* parent = nullptr);
    std::function<void(int delta)> onMove;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

/// One sidebar entry: a symbol and a title, 30 points high, taller when the title needs a
/// second line to show whole; selected, it lies on an accent rounded rectangle in white. Its
/// tooltip is the whole title.
/// `onClick` runs on mouse down.
/// Queue: main.
class SettingsSidebarItemView final : public QWidget {
public:
    static constexpr int kHeight = 30;

    SettingsSidebarItemView(const std::string& symbol, const std::string& title, QWidget* parent = nullptr);

    bool isSelected() const { return selected; }
    /// A different value restyles and repaints the entry; the same value does nothing.
    void setSelected(bool on);
    QLabel* label() const { return titleLabel; }
    QLabel* icon() const { return iconLabel; }
    /// Whether the symbol name was known (an unknown one leaves the entry without an icon).
    bool hasIcon() const { return !symbolName.empty() && !iconImage(QColor()).isNull(); }

    std::function<void()> onClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyStyle();
    QPixmap iconImage(const QColor& color) const;

    const std::string symbolName;
    bool selected = false;
    QLabel* iconLabel = nullptr;   // child
    QLabel* titleLabel = nullptr;  // child
};

/// A sidebar group caption ("Labs"), 26 points high with its text near the bottom.
/// Queue: main.
class SettingsSidebarCaptionView final : public QWidget {
public:
    static constexpr int kHeight = 26;

    explicit SettingsSidebarCaptionView(const std::string& title, QWidget* parent = nullptr);
    QLabel* label() const { return titleLabel; }

private:
    QLabel* titleLabel = nullptr;  // child
};

/// The sidebar's symbols drawn as line art of `sizePx` in `color`; a null picture for a name it
/// does not know.
QPixmap settingsSymbolImage(const std::string& symbol, const QColor& color, int sizePx = 18);

}  // namespace qor
