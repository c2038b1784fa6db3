#include "ui/status_item.h"

#include "ui/menu.h"
#include "ui/menu_view.h"
#include "ui/ui_application.h"
#include "ui/x11_selections.h"

#include "platform/desktop/session_bus.h"

#include <QCursor>
#include <QFont>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <chrono>
#include <cmath>
#include <future>
#include <mutex>

namespace qor::ui {

namespace {

constexpr double kTitleGap = 2.0;
constexpr double kSidePadding = 4.0;
constexpr double kTitlePointSize = 13.0;

QFont titleFont() {
    QFont font = QGuiApplication::font();
    font.setPointSizeF(kTitlePointSize);
    return font;
}

// The status button drawn in a floating window: a stand-in for a menu bar on a display that has
// no system tray.
class FloatingStatusButton final : public QWidget {
public:
    FloatingStatusButton(const StatusItem& item, QMenu& menu)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
          item(item),
          menu(menu) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setWindowTitle(QStringLiteral("Velmora"));
        // On a Wayland compositor's Xwayland the window manager would centre the button
        // (sway centres every floating window) and give it the keyboard: left alone, it stays
        // where it places itself and is never focused.
        if (UIApplication::isOnXwayland()) setWindowFlag(Qt::X11BypassWindowManagerHint);
    }

    void refresh() {
        const QSizeF size = item.buttonSize();
        setFixedSize(static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height())));
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            move(area.right() - width() - 8, area.top());
        }
        setToolTip(item.toolTip() ? QString::fromStdString(*item.toolTip()) : QString());
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0xF2, 0xF2, 0xF2));
        painter.drawImage(QPointF(0, 0), item.renderButton(devicePixelRatioF()));
    }
    void mousePressEvent(QMouseEvent*) override { menu.popup(mapToGlobal(QPoint(0, height()))); }

private:
    const StatusItem& item;
    QMenu& menu;
};

}  // namespace

StatusItem::StatusItem() = default;

StatusItem::~StatusItem() {
    // The tray icon and the floating button refer to the menu; they go first.
    tray.reset();
    floatingButton.reset();
    trayMenu.reset();
}

void StatusItem::setTitle(std::string value) {
    if (buttonTitle == value) return;
    buttonTitle = std::move(value);
    refreshTray();
}

void StatusItem::setImage(QImage value) {
    buttonImage = std::move(value);
    refreshTray();
}

void StatusItem::setToolTip(std::optional<std::string> value) {
    if (buttonToolTip == value) return;
    buttonToolTip = std::move(value);
    refreshTray();
}

StatusImageView& StatusItem::addSubview(QRectF frame) {
    auto view = std::make_unique<StatusImageView>();
    view->frame = frame;
    views.push_back(std::move(view));
    return *views.back();
}

void StatusItem::setMenu(Menu* model) {
    buttonMenu = model;
    if (!buttonMenu) return;
    if (tray || floatingButton) {
        trayMenu = std::make_unique<QMenu>();
        MenuView::attach(*trayMenu, *buttonMenu);
    }
    if (tray) tray->setContextMenu(trayMenu.get());
}

std::thread StatusItem::prepareTitleFonts(std::string title) {
    return std::thread([title = std::move(title)] {
        (void)QFontMetricsF(titleFont()).horizontalAdvance(QString::fromStdString(title));
    });
}

QSizeF StatusItem::buttonSize() const {
    double width = kSidePadding * 2;
    if (hasImage()) width += buttonImage.width() / buttonImage.devicePixelRatio();
    if (!buttonTitle.empty()) {
        const QFontMetricsF metrics(titleFont());
        if (hasImage()) width += kTitleGap;
        width += std::ceil(metrics.horizontalAdvance(QString::fromStdString(buttonTitle)));
    }
    return {width, kButtonHeight};
}

QImage StatusItem::renderButton(double scale) const {
    const QSizeF size = buttonSize();
    QImage canvas(static_cast<int>(std::ceil(size.width() * scale)), static_cast<int>(std::ceil(size.height() * scale)),
                  QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(scale);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    double x = kSidePadding;
    if (hasImage()) {
        const QSizeF imageSize(buttonImage.width() / buttonImage.devicePixelRatio(),
                               buttonImage.height() / buttonImage.devicePixelRatio());
        painter.drawImage(QRectF(QPointF(x, (size.height() - imageSize.height()) / 2), imageSize), buttonImage);
        x += imageSize.width() + kTitleGap;
    }
    if (!buttonTitle.empty()) {
        painter.setFont(titleFont());
        painter.setPen(Qt::black);
        painter.drawText(QRectF(x, 0, size.width() - x, size.height()), Qt::AlignVCenter | Qt::AlignLeft,
                         QString::fromStdString(buttonTitle));
    }
    // Subview frames have a bottom-left origin; Qt draws from the top-left.
    for (const auto& view : views) {
        if (view->hidden || view->image.isNull()) continue;
        const QRectF frame = view->frame;
        const QRectF target(frame.x() + kSidePadding, size.height() - frame.y() - frame.height(), frame.width(),
                            frame.height());
        painter.drawImage(target, view->image);
    }
    return canvas;
}

void StatusItem::setNeedsDisplay() { refreshTray(); }

void StatusItem::menuDidChange() {
    if (trayMenu && buttonMenu && trayMenu->isVisible()) MenuView::refresh(*trayMenu, *buttonMenu);
}

namespace {

std::mutex trayLookLock;
std::shared_future<bool> trayLook;  // guarded by trayLookLock; the bus's answer, once asked

}  // namespace

void StatusItem::lookForTrayBeside() {
    std::lock_guard guard(trayLookLock);
    if (trayLook.valid()) return;
    trayLook = std::async(std::launch::async, platform::SessionBus::hasStatusNotifierHost).share();
}

bool StatusItem::isTrayAvailable() {
    // Qt looks for a tray on the session bus first, and on X11 for the XEmbed one after it.
    // Where no session bus can answer, only the X11 tray is left to ask: asking Qt would fork the
    // process to run a bus launcher that is not there, while the start waits. Where the bus has
    // said it has no tray, the X11 one is all Qt would find too.
    const auto x11Tray = [] { return X11Selections::isOwned("_NET_SYSTEM_TRAY_S").value_or(false); };
    if (!platform::SessionBus::mayAnswer()) return x11Tray();
    std::shared_future<bool> look;
    {
        std::lock_guard guard(trayLookLock);
        look = trayLook;
    }
    if (look.valid()) {
        // The bus's own time-out bounds the look; this only guards against a bus that hangs.
        if (look.wait_for(std::chrono::seconds(3)) != std::future_status::ready || !look.get()) return x11Tray();
    }
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool StatusItem::showInTray() {
    if (tray) return true;
    if (!isTrayAvailable()) return false;
    tray = std::make_unique<QSystemTrayIcon>();
    if (buttonMenu) {
        trayMenu = std::make_unique<QMenu>();
        MenuView::attach(*trayMenu, *buttonMenu);
        tray->setContextMenu(trayMenu.get());
    }
    // A plain click opens the menu too, as on a menu bar (some trays show it only on the
    // secondary button).
    QObject::connect(tray.get(), &QSystemTrayIcon::activated, tray.get(), [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger && trayMenu) trayMenu->popup(QCursor::pos());
    });
    refreshTray();
    tray->show();
    return true;
}

bool StatusItem::prepareOnScreen() {
    if (!trayMenu) {
        trayMenu = std::make_unique<QMenu>();
        if (buttonMenu) MenuView::attach(*trayMenu, *buttonMenu);
        return false;
    }
    if (!floatingButton) {
        auto button = std::make_unique<FloatingStatusButton>(*this, *trayMenu);
        button->refresh();
        floatingButton = std::move(button);
        buttonShown = false;
    }
    return true;
}

void StatusItem::showOnScreen() {
    while (!prepareOnScreen()) {
    }
    if (buttonShown) return;
    buttonShown = true;
    floatingButton->show();
}

QWidget* StatusItem::screenButton() const { return floatingButton.get(); }

void StatusItem::refreshTray() {
    if (floatingButton) static_cast<FloatingStatusButton*>(floatingButton.get())->refresh();
    if (!tray) return;
    tray->setIcon(QIcon(QPixmap::fromImage(renderButton())));
    tray->setToolTip(buttonToolTip ? QString::fromStdString(*buttonToolTip) : QString());
}

}  // namespace qor::ui
