#include "ui/window.h"

#include "settings/log_line.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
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

QWindow* Panel::floatsOver() const {
    const QWindow* handle = windowHandle();
    return handle && windowType() == Qt::ToolTip ? handle->transientParent() : nullptr;
}

void Panel::setVisible(bool visible) {
    if (visible && !isVisible()) floatOverOwnWindow();
    QWidget::setVisible(visible);
}

void Panel::floatOverOwnWindow() {
    if (QGuiApplication::platformName() != QStringLiteral("wayland")) return;
    const bool overlay = (windowFlags() & Qt::WindowDoesNotAcceptFocus) && ignoresMouseEvents();
    QWindow* anchor = nullptr;
    if (overlay) {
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
