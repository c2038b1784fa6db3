#include "cards_ui/qt_card_screens.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace qor {

std::optional<platform::Rect> QtCardScreens::pointerScreenVisibleFrame() const {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return std::nullopt;
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    return visibleFrame(screen ? *screen : *primary);
}

platform::Rect QtCardScreens::visibleFrame(const QScreen& screen) {
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QRect r = screen.availableGeometry();
    const double pivot = primary ? primary->geometry().height() : screen.geometry().height();
    return platform::Rect{double(r.x()), pivot - r.y() - r.height(), double(r.width()), double(r.height())};
}

}  // namespace qor
