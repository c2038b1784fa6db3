#include "cards_ui/qt_card_screens.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace qor {

namespace {

constexpr int kKeptClearGap = 6;

platform::Rect yUp(const QRect& r, double pivot) {
    return platform::Rect{double(r.x()), pivot - r.y() - r.height(), double(r.width()), double(r.height())};
}

double pivotFor(const QScreen& screen) {
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? primary->geometry().height() : screen.geometry().height();
}

}  // namespace

std::optional<platform::Rect> QtCardScreens::pointerScreenVisibleFrame() const {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return std::nullopt;
    const QScreen* found = QGuiApplication::screenAt(QCursor::pos());
    const QScreen& screen = found ? *found : *primary;
    // The cards stack from the top right, where the floating status button sits too: they
    // start below it, so its menu and the settings stay in reach while cards are open.
    const QRect available = withoutBandOf(screen.availableGeometry(), keepClearOf ? keepClearOf() : std::nullopt);
    return yUp(available, pivotFor(screen));
}

platform::Rect QtCardScreens::visibleFrame(const QScreen& screen) { return yUp(screen.availableGeometry(), pivotFor(screen)); }

QRect QtCardScreens::withoutBandOf(const QRect& available, const std::optional<QRect>& kept) {
    if (!kept || kept->isEmpty() || !available.intersects(*kept)) return available;
    if (kept->center().y() > available.center().y()) return available;
    QRect shrunk = available;
    shrunk.setTop(std::min(kept->bottom() + 1 + kKeptClearGap, available.bottom()));
    return shrunk;
}

}  // namespace qor
