#include "ui/window.h"

#include "platform/desktop/desktop.h"
#include "platform/desktop/wayland_overlay.h"
#include "settings/log_line.h"
#include "ui/ui_application.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace qor::ui {

Window::Window(QSize contentSize, WindowStyle style, QWidget* parent) : QWidget(parent, Qt::Window) {
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
    if (style.titled) flags |= Qt::WindowTitleHint;
    if (style.closable) flags |= Qt::WindowCloseButtonHint;
    if (style.miniaturizable) flags |= Qt::WindowMinimizeButtonHint;
    setWindowFlags(flags);
    if (style.resizable) resize(contentSize);
    else setFixedSize(contentSize);
}

void Window::setTitle(const std::string& title) { setWindowTitle(QString::fromStdString(title)); }

void Window::center() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
}

void Window::makeKeyAndOrderFront() {
    show();
    raise();
    activateWindow();
}

void Window::closeEvent(QCloseEvent* event) {
    if (onWillClose) onWillClose();
    QWidget::closeEvent(event);
}

Panel::Panel(QSize contentSize, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    resize(contentSize);
}

void Panel::setIgnoresMouseEvents(bool ignores) {
    setAttribute(Qt::WA_TransparentForMouseEvents, ignores);
    setWindowFlag(Qt::WindowTransparentForInput, ignores);
}

bool Panel::ignoresMouseEvents() const { return testAttribute(Qt::WA_TransparentForMouseEvents); }

void Panel::orderFrontRegardless() {
    show();
    raise();
}

Panel::~Panel() = default;

void Panel::setVisible(bool visible) {
    if (visible && !isVisible()) chooseWaylandRole();
    QWidget::setVisible(visible);
    if (!overlay) return;
    if (visible) {
        pushFrame();
        frames->start();
    } else {
        frames->stop();
        overlay->hide();
        lastFrame = QImage();
    }
}

namespace {

/// Whether our windows are Wayland clients.
bool isWaylandClient() { return QGuiApplication::platformName() == QStringLiteral("wayland"); }

}  // namespace

void Panel::chooseWaylandRole() {
    // A compositor that focuses every new window (sway) takes no X11 window's input hint into
    // account: an overlay must not be an X11 window of its own there either.
    const bool onXwayland = UIApplication::isOnXwayland();
    if (!isWaylandClient() && !onXwayland) return;
    const bool takesNoKeys = windowFlags() & Qt::WindowDoesNotAcceptFocus;
    const bool isOverlay = takesNoKeys && ignoresMouseEvents();
    if (isOverlay && !overlayTried) {
        overlayTried = true;
        std::string why;
        overlay = platform::WaylandOverlay::open(nullptr, &why);
        if (overlay) {
            // The widget is laid out and painted as before, only never mapped: its picture goes
            // to the overlay surface, looked at each frame while it shows.
            setAttribute(Qt::WA_DontShowOnScreen);
            frames = new QTimer(this);
            frames->setInterval(33);
            QObject::connect(frames, &QTimer::timeout, this, [this] { pushFrame(); });
            logLine("떠 있는 창: Wayland — 컴포지터의 오버레이 레이어에 그림 (키보드·포인터를 가져가지 않음)");
            return;
        }
        logLine("떠 있는 창: Wayland 오버레이 레이어 없음 — " + why);
    }
    if (overlay) return;
    if (onXwayland) {
        keepOutOfWindowManager(takesNoKeys);
        return;
    }
    floatOverOwnWindow(isOverlay);
    // A window of its own that takes no keys (an answer card): the compositor may give it the
    // keyboard as it maps, which goes back to the application in front.
    if (takesNoKeys && windowType() != Qt::ToolTip) platform::Desktop::current().keepKeyboardFromNextWindow();
}

void Panel::keepOutOfWindowManager(bool takesNoKeys) {
    // An X11 window the window manager does not manage is focused by none (wlroots' Xwayland
    // focuses no such window of the utility type, neither when it maps nor when it is clicked);
    // a panel that takes keys must be managed again to get them.
    if (static_cast<bool>(windowFlags() & Qt::X11BypassWindowManagerHint) == takesNoKeys) return;
    setWindowFlag(Qt::X11BypassWindowManagerHint, takesNoKeys);
    if (takesNoKeys) logLine("떠 있는 창: Xwayland — 창 관리자 밖의 X11 창으로 표시 (앞 앱의 키보드 포커스를 가져가지 않음)");
}

void Panel::pushFrame() {
    if (!overlay || !isVisible() || width() <= 0 || height() <= 0) return;
    QImage frame(size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    {
        QPainter painter(&frame);
        painter.setOpacity(windowOpacity());
        render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    if (!mask().isEmpty()) {
        // The window's shape: what lies outside it is not drawn.
        QImage shaped(frame.size(), QImage::Format_ARGB32_Premultiplied);
        shaped.fill(Qt::transparent);
        QPainter painter(&shaped);
        painter.setClipRegion(mask());
        painter.drawImage(0, 0, frame);
        painter.end();
        frame = shaped;
    }
    const QScreen* on = screen();
    const QPoint origin = geometry().topLeft() - (on ? on->geometry().topLeft() : QPoint());
    if (frame == lastFrame && origin == lastOrigin && overlay->shown()) return;
    if (!overlay->show(frame.constBits(), frame.width(), frame.height(), static_cast<int>(frame.bytesPerLine()), origin.x(),
                       origin.y())) {
        logLine("떠 있는 창: 오버레이 레이어에 그리지 못함 — 컴포지터 연결 끊김");
        frames->stop();
        return;
    }
    lastFrame = frame;
    lastOrigin = origin;
}

void Panel::floatOverOwnWindow(bool isOverlay) {
    QWindow* anchor = nullptr;
    if (isOverlay) {
        // A shown top-level window of ours that is no popup itself: the compositor places the
        // popup relative to it and keeps it on the screen.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget == this || !widget->isVisible() || !widget->windowHandle()) continue;
            const Qt::WindowType type = widget->windowType();
            if (type == Qt::ToolTip || type == Qt::Popup) continue;
            anchor = widget->windowHandle();
            break;
        }
    }
    if (!anchor) {
        // Nothing to float over (or the panel takes input now): a window of its own again.
        if (windowType() == Qt::ToolTip) setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Tool);
        return;
    }
    if (windowType() != Qt::ToolTip) {
        setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::ToolTip);
        logLine("떠 있는 창: Wayland — 우리 창 \"" + anchor->title().toStdString() +
                "\" 위의 팝업으로 표시 (앞 앱의 키보드 포커스를 가져가지 않음)");
    }
    createWinId();
    if (QWindow* handle = windowHandle(); handle && handle->transientParent() != anchor) {
        // The role is chosen when the native window maps: an anchor that changed needs a new one.
        if (handle->handle() && handle->transientParent()) destroy();
        createWinId();
        windowHandle()->setTransientParent(anchor);
    }
}

}  // namespace qor::ui
