#pragma once

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class QTimer;

namespace qor::platform {
class WaylandOverlay;
}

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
///
/// A Wayland compositor gives the keyboard to every new top-level window (sway does, whatever
/// the window asks), so keys and pastes meant for the application in front would reach the
/// panel. A panel that ignores the mouse and takes no focus (an overlay) is therefore never a
/// window of its own there: where the compositor has a layer shell (wlroots compositors, KWin)
/// it is drawn into a surface of the overlay layer, which takes neither keyboard nor pointer,
/// also when our windows are X11 windows on the compositor's Xwayland (sway focuses a new X11
/// window whatever its input hint says); elsewhere (GNOME) a Wayland client's overlay is a popup
/// of one of our own top-level windows (the floating status button), and a popup that does not
/// grab never gets the keyboard. Without either it stays a top-level window. On Xwayland a panel
/// that takes no keys but the mouse (an answer card) is an X11 window outside the window
/// manager, which no window manager focuses; a click into its reply field lets it take keys,
/// and it is then an ordinary window again, which the compositor focuses. A Wayland client's
/// such panel is a top-level window of its own, which sway focuses when it maps.
/// Queue: main.
class Panel : public QWidget {
public:
    explicit Panel(QSize contentSize, QWidget* parent = nullptr);
    ~Panel() override;

    void setIgnoresMouseEvents(bool ignores);
    bool ignoresMouseEvents() const;
    /// Shows the panel above other windows without making it key.
    void orderFrontRegardless();
    void setVisible(bool visible) override;

private:
    /// On Wayland, gives a panel that takes neither the keyboard nor the mouse a way to show
    /// that leaves the keyboard where it is, before it maps.
    void chooseWaylandRole();
    /// Makes an overlay a popup of a shown top-level window of ours, or a panel that is none
    /// (any more) a window of its own again.
    void floatOverOwnWindow(bool isOverlay);
    /// On Xwayland: a panel that takes no keys is an X11 window the window manager leaves
    /// alone (never focused); one that takes keys is managed again.
    void keepOutOfWindowManager(bool takesNoKeys);
    /// Draws the panel as it looks now into the overlay surface, when it changed.
    void pushFrame();

    std::unique_ptr<platform::WaylandOverlay> overlay;
    bool overlayTried = false;
    QTimer* frames = nullptr;
    QImage lastFrame;
    QPoint lastOrigin;
};

}  // namespace qor::ui
