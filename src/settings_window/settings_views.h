#pragma once

#include "settings_window/settings_theme.h"

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>

#include <functional>

namespace qor {

/// A plain container whose origin is its top left (every Qt widget's is); it holds a pane body
/// inside its scroll view.
/// Queue: main.
class SettingsFlippedView final : public QWidget {
public:
    explicit SettingsFlippedView(QWidget* parent = nullptr) : QWidget(parent) {}
};

/// A flat surface filled with one theme colour (the window background, the sidebar).
/// Queue: main.
class SettingsBackgroundView : public QWidget {
public:
    explicit SettingsBackgroundView(ThemeColor fill, QWidget* parent = nullptr);
    ThemeColor fill() const { return fillColor; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    const ThemeColor fillColor;
};

/// A one-point separator (card rows, the sidebar divider) in the theme's line colour.
/// Queue: main.
class SettingsLineView final : public QWidget {
public:
    explicit SettingsLineView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
};

/// A form card: its bounds inset by 0.5 as a rounded rectangle of radius 10, filled with
/// `cardBG` and stroked 1 point wide with `line`, so the stroke lies just inside the bounds.
/// Queue: main.
class SettingsCardView final : public QWidget {
public:
    static constexpr double kCornerRadius = 10;
    static constexpr double kBorderInset = 0.5;

    explicit SettingsCardView(QWidget* parent = nullptr);
    /// The rectangle the border is stroked along.
    QRectF borderRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
};

/// A one-line label that truncates its text at the end with an ellipsis instead of growing.
/// Queue: main.
class SettingsElidedLabel final : public QLabel {
public:
    explicit SettingsElidedLabel(const QString& text = {}, QWidget* parent = nullptr);
    QSize minimumSizeHint() const override;
    /// Whether the text does not fit its current width.
    bool isTruncated() const;
    /// Marks text from outside the interface (a name the user gave, a window title) that may
    /// be cut where space runs out; the interface's own wording must always fit.
    void setTruncationExpected(bool expected) { truncationExpected = expected; }
    bool isTruncationExpected() const { return truncationExpected; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool truncationExpected = false;
};

/// An on/off switch of the platform's usual shape (38 × 22): the track in the accent colour
/// when on, a white knob. `onToggle` runs after a click has changed the state, never when the
/// window sets it.
/// Queue: main.
class SettingsSwitch final : public QAbstractButton {
public:
    static constexpr int kWidth = 38;
    static constexpr int kHeight = 22;

    explicit SettingsSwitch(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {kWidth, kHeight}; }
    QSize minimumSizeHint() const override { return sizeHint(); }
    std::function<void(bool on)> onToggle;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace qor
