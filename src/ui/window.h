#pragma once

#include <QWidget>

#include <functional>
#include <string>

namespace qor::ui {

/// How a window is framed.
struct WindowStyle {
    bool titled = true;
    bool closable = true;
    bool resizable = false;
    bool miniaturizable = false;
};

/// A top-level application window with a fixed content size. It is kept when closed (closing
/// only hides it), and `onWillClose` runs however it is closed (its close button or `close`).
/// Queue: main.
class Window final : public QWidget {
public:
    Window(QSize contentSize, WindowStyle style = {}, QWidget* parent = nullptr);

    void setTitle(const std::string& title);
    /// Centres the window on the primary screen.
    void center();
    /// Shows the window, brings it to the front and gives it the keyboard focus.
    void makeKeyAndOrderFront();

    std::function<void()> onWillClose;

protected:
    void closeEvent(QCloseEvent* event) override;
};

/// A floating panel that never takes the focus from the application in front: it shows
/// without activating, stays above normal windows and, when set to ignore the mouse, lets
/// clicks through to what lies beneath.
/// Queue: main.
class Panel : public QWidget {
public:
    explicit Panel(QSize contentSize, QWidget* parent = nullptr);

    void setIgnoresMouseEvents(bool ignores);
    bool ignoresMouseEvents() const;
    /// Shows the panel above other windows without making it key.
    void orderFrontRegardless();
};

}  // namespace qor::ui
