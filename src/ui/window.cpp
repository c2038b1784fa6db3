#include "ui/window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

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

}  // namespace qor::ui
