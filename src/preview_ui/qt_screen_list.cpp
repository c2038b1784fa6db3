/*
 * Flips rectangles between Qt's y-down coordinates and the platform's y-up ones about the primary
 * screen's bottom edge, and answers screen queries from Qt. Each query reads Qt's list afresh and
 * nothing is cached, so an index or display number holds only until the screens change.
 */
#include "preview_ui/qt_screen_list.h"

#include <QCursor>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QUuid>

#include <cmath>

namespace qor {

namespace {

// This text is hashed into the UUID, so changing its fields, order or separator changes the
// resulting identities.
QString identityOf(const QScreen* screen) {
    return screen->name() + "|" + screen->manufacturer() + "|" + screen->model() + "|" + screen->serialNumber();
}

QRect primaryGeometry() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    // With no primary screen, the conversions still get a fixed height to flip about.
    return primary ? primary->geometry() : QRect(0, 0, 1440, 900);
}

}  // namespace

// With a 1440x900 primary at (0, 0), a rect at (100, 50) sized 300x200 gets the Qt top 900 - (50 +
// 200) = 650.
QRect QtScreenList::toQt(const platform::ScreenRect& rect) {
    const QRect primary = primaryGeometry();
    const double bottom = primary.y() + primary.height();
    return QRect(static_cast<int>(std::lround(rect.x + primary.x())),
                 static_cast<int>(std::lround(bottom - (rect.y + rect.height))),
                 static_cast<int>(std::lround(rect.width)), static_cast<int>(std::lround(rect.height)));
}

// Undoes `toQt` without rounding: a 1080-high screen directly above that primary has Qt y -1080
// and comes out at y 900.
platform::ScreenRect QtScreenList::fromQt(const QRectF& rect) {
    const QRect primary = primaryGeometry();
    const double bottom = primary.y() + primary.height();
    return {rect.x() - primary.x(), bottom - (rect.y() + rect.height()), rect.width(), rect.height()};
}

std::vector<platform::DisplayScreen> QtScreenList::screens() const {
    std::vector<platform::DisplayScreen> result;
    const QList<QScreen*> list = QGuiApplication::screens();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QScreen* screen = list[i];
        platform::DisplayScreen entry;
        entry.displayNumber = static_cast<std::uint32_t>(i + 1);
        entry.localizedName = screen->name().toStdString();
        entry.frame = fromQt(screen->geometry());
        entry.visibleFrame = fromQt(screen->availableGeometry());
        result.push_back(std::move(entry));
    }
    return result;
}

std::optional<std::size_t> QtScreenList::mainScreenIndex() const {
    const QList<QScreen*> list = QGuiApplication::screens();
    const qsizetype at = list.indexOf(QGuiApplication::primaryScreen());
    // A primary that is null or not in the list falls back to the first screen.
    if (at < 0) return list.isEmpty() ? std::nullopt : std::optional<std::size_t>(0);
    return static_cast<std::size_t>(at);
}

platform::ScreenPoint QtScreenList::mouseLocation() const {
    const QPoint at = QCursor::pos();
    // Zero height makes the flip act on the point itself.
    const platform::ScreenRect point = fromQt(QRectF(at.x(), at.y(), 0, 0));
    return {point.x, point.y};
}

std::optional<std::string> QtScreenList::displayUUID(std::uint32_t displayNumber) const {
    const QList<QScreen*> list = QGuiApplication::screens();
    // Rejecting 0 first keeps the subtraction below from wrapping around.
    if (displayNumber < 1 || displayNumber > static_cast<std::uint32_t>(list.size())) return std::nullopt;
    const qsizetype at = static_cast<qsizetype>(displayNumber - 1);
    // Screens that report the same name, maker, model and serial (two X screens are both
    // "screen" with nothing else; two monitors of one model without a serial) are told apart
    // by their turn among the like ones, so every listed screen keeps an identity of its own.
    const QString identity = identityOf(list[at]);
    int earlierAlike = 0;
    for (qsizetype i = 0; i < at; ++i) {
        if (identityOf(list[i]) == identity) ++earlierAlike;
    }
    // The first of several like screens keeps the bare identity, so its UUID stays the same when a
    // twin is listed after it; the second's key ends in "|#2".
    const QString key = earlierAlike == 0 ? identity : identity + "|#" + QString::number(earlierAlike + 1);
    // Version 5 UUIDs are computed from namespace and key alone, so this constant must stay fixed.
    const QUuid namespaceId("{7c5cff00-9b82-4fff-a11e-0e5f1e5c0a7d}");
    return QUuid::createUuidV5(namespaceId, key).toString(QUuid::WithoutBraces).toUpper().toStdString();
}

// Takes a zero-based index, not a display number; Qt owns the screen returned.
QScreen* QtScreenList::screenAt(std::size_t index) {
    const QList<QScreen*> list = QGuiApplication::screens();
    if (index >= static_cast<std::size_t>(list.size())) return nullptr;
    return list[static_cast<qsizetype>(index)];
}

void QtScreenList::installShared() {
    // Never destroyed on purpose: the overlay reads it until the process exits.
    static QtScreenList* const list = new QtScreenList();
    platform::ScreenList::install(list);
}

}  // namespace qor
