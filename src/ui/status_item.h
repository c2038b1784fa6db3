#pragma once

#include <QImage>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace qor::ui {

class Menu;

/// A small image view placed inside the status button (the microphone-rank badge). Its frame is
/// in points with the origin at the button's bottom-left corner.
/// Queue: main.
struct StatusImageView {
    QRectF frame;
    QImage image;
    bool hidden = false;
};

/// The application's status item: a button with an image (the logo, left of the title), a short
/// title, a tooltip and image subviews, and the menu it opens. Our own object: tests read its
/// state and `renderButton` draws it with Qt; when the desktop has a system tray, `showInTray`
/// puts the drawing there as a tray icon whose context menu is `menu`.
/// Queue: main.
class StatusItem final {
public:
    /// The button's height in points, as on a menu bar.
    static constexpr double kButtonHeight = 22.0;

    StatusItem();
    ~StatusItem();
    StatusItem(const StatusItem&) = delete;
    StatusItem& operator=(const StatusItem&) = delete;

    const std::string& title() const { return buttonTitle; }
    void setTitle(std::string value);
    /// The image drawn left of the title; a null image shows the title alone.
    const QImage& image() const { return buttonImage; }
    bool hasImage() const { return !buttonImage.isNull(); }
    void setImage(QImage value);
    const std::optional<std::string>& toolTip() const { return buttonToolTip; }
    void setToolTip(std::optional<std::string> value);

    /// Adds an image view inside the button; the item owns it.
    StatusImageView& addSubview(QRectF frame);
    const std::vector<std::unique_ptr<StatusImageView>>& subviews() const { return views; }
    /// The button's coordinates have their origin at the top-left (false: bottom-left).
    bool isFlipped() const { return false; }

    Menu* menu() const { return buttonMenu; }
    /// `model` (not owned) must outlive the item.
    void setMenu(Menu* model);

    /// The button's size in points: the image, a gap and the title.
    QSizeF buttonSize() const;
    /// The button drawn at `scale` pixels per point on a transparent background.
    QImage renderButton(double scale = 2.0) const;
    /// Marks the button for redisplay: a shown tray icon is redrawn.
    void setNeedsDisplay();
    /// The menu model changed: an open menu shows the change at once.
    void menuDidChange();

    /// Shows the item as a tray icon when the desktop has a tray; answers whether it shows.
    bool showInTray();
    bool isInTray() const { return tray != nullptr; }
    /// On a display without a tray: shows the button in a small floating window at the top
    /// right of the primary screen; a click opens the menu there.
    void showOnScreen();
    /// One step of `showOnScreen`'s work short of showing (the menu; the button sized for its
    /// title, whose fonts load then), so a caller can give each step a turn of its own; true
    /// once nothing but the showing is left.
    bool prepareOnScreen();
    /// The floating button window, once shown.
    QWidget* screenButton() const;
    /// Whether this desktop has a system tray at all. Once `lookForTrayBeside` has run, a
    /// desktop without a tray on the session bus is answered without a bus call on this thread.
    static bool isTrayAvailable();
    /// Asks the session bus on a thread of its own whether a tray listens there (Qt's own look
    /// is a bus round trip on the main thread), for `isTrayAvailable` to find ready.
    static void lookForTrayBeside();
    /// Looks up on a thread of its own the fonts a button titled `title` needs (the font
    /// database and, for an emoji, the fallback fonts that have it), so the button built later
    /// finds them ready. Join it before the application goes.
    static std::thread prepareTitleFonts(std::string title);

private:
    void refreshTray();

    std::string buttonTitle;
    QImage buttonImage;
    std::optional<std::string> buttonToolTip;
    std::vector<std::unique_ptr<StatusImageView>> views;
    Menu* buttonMenu = nullptr;
    std::unique_ptr<QMenu> trayMenu;
    std::unique_ptr<QSystemTrayIcon> tray;
    std::unique_ptr<QWidget> floatingButton;
    bool buttonShown = false;
};

}  // namespace qor::ui
