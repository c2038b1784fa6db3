/*
 * Lies over the card as a transparent layer that turns presses on the header, edges and corner
 * handle into moves and resizes. Its mask is cut to those areas, and a press that gets through is
 * sorted by zone() before the grip model takes it. From then until the release, mouse moves feed
 * the model screen positions and the model answers with the cursor to show. Qt counts y downwards
 * and the card geometry upwards, so positions are flipped on the way in and drawn lines on the way
 * out. A change of size or resizability must rebuild the mask.
 */
#include "cards_ui/answer_card_grip.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>

#include <cmath>

namespace qor {

namespace {

/// The window system's y-down positions turned into the cards' y-up points: the primary
/// screen's height is the pivot, as the card window uses.
double flipHeight() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 900;
}

}  // namespace

AnswerCardGrip::AnswerCardGrip(QWidget* parent) : QWidget(parent) {
    // Without tracking, moves would arrive only with a button held, and the hover cursor and
    // handle highlight would not follow the pointer.
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
}

// Flips y within the grip: at a height of 200, a local y of 30 becomes 170.
platform::Point AnswerCardGrip::cardPoint(const QPointF& local) const { return {local.x(), height() - local.y()}; }

// Drags are measured in screen positions because the grip itself moves or changes size under the
// pointer, which would shift local ones.
platform::Point AnswerCardGrip::screenPoint(const QPointF& global) { return {global.x(), flipHeight() - global.y()}; }

CardGrabZone AnswerCardGrip::zone(platform::Point point) const {
    return AnswerCardGeometry::zone(point, {double(width()), double(height())}, header, resizable, blocked());
}

void AnswerCardGrip::setResizable(bool value) {
    if (resizable == value) return;
    resizable = value;
    // The edge bands and the handle belong to the mask only while the card is resizable.
    refreshZones();
    update();
}

void AnswerCardGrip::setHandleHot(bool hot) {
    if (handleHot == hot) return;
    handleHot = hot;
    update();
}

// The handle stays strong while the bottom-right corner is being dragged, even if the pointer has
// left its square.
double AnswerCardGrip::handleOpacity() const {
    const bool onHandle = model.isPressed() &&
                          model.pressedZone() == CardGrabZone::resize({CardEdges::right | CardEdges::bottom});
    return handleHot || onHandle ? 0.75 : 0.28;
}

void AnswerCardGrip::refreshZones() {
    // The grip is hit only where a press grabs something; everywhere else the pointer reaches
    // the card's own views (page, buttons, reply field) as if the grip were not there.
    const int w = width(), h = height();
    QRegion region(0, 0, w, static_cast<int>(std::ceil(header)) + 1);
    for (const platform::Rect& r : blocked()) {
        // Cuts the blocked rectangles out of the header strip, flipping y: in a grip 200 high, one
        // with y 170 and height 20 has its top at 190 and so starts at 10 from the upper edge.
        region -= QRect(static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(h - r.maxY())),
                        static_cast<int>(std::ceil(r.width)), static_cast<int>(std::ceil(r.height)));
    }
    // Added after the blocked areas are cut out, so the edges stay within the mask even where a
    // blocked rectangle reaches them.
    if (resizable) {
        const int band = static_cast<int>(AnswerCardGeometry::kEdgeBand) + 1;
        region += QRect(0, 0, band, h);
        region += QRect(w - band, 0, band, h);
        region += QRect(0, 0, w, band);
        region += QRect(0, h - band, w, band);
        const int handle = static_cast<int>(AnswerCardGeometry::kHandleSize);
        const int inset = static_cast<int>(AnswerCardGeometry::kHandleInset);
        region += QRect(w - inset - handle, h - inset - handle, handle, handle);
    }
    setMask(region & QRegion(0, 0, w, h));
}

void AnswerCardGrip::resizeEvent(QResizeEvent*) { refreshZones(); }

void AnswerCardGrip::paintEvent(QPaintEvent*) {
    if (!showsHandle()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor colour = dark ? QColor(0xF2, 0xF2, 0xF5) : QColor(0x1D, 0x1D, 0x1F);
    colour.setAlphaF(static_cast<float>(handleOpacity()));
    painter.setPen(QPen(colour, 1.2, Qt::SolidLine, Qt::RoundCap));
    const double h = height();
    for (const auto& [from, to] : AnswerCardGeometry::handleLines({double(width()), h})) {
        painter.drawLine(QPointF(from.x, h - from.y), QPointF(to.x, h - to.y));
    }
}

Qt::CursorShape AnswerCardGrip::cursorShape(CardCursor cursor) {
    switch (cursor) {
    case CardCursor::none: return Qt::ArrowCursor;
    case CardCursor::openHand: return Qt::OpenHandCursor;
    case CardCursor::closedHand: return Qt::ClosedHandCursor;
    case CardCursor::resizeTopLeft:
    case CardCursor::resizeBottomRight: return Qt::SizeFDiagCursor;
    case CardCursor::resizeTopRight:
    case CardCursor::resizeBottomLeft: return Qt::SizeBDiagCursor;
    case CardCursor::resizeLeft:
    case CardCursor::resizeRight: return Qt::SizeHorCursor;
    case CardCursor::resizeTop:
    case CardCursor::resizeBottom: return Qt::SizeVerCursor;
    }
    return Qt::ArrowCursor;
}

void AnswerCardGrip::showCursor(CardCursor cursor) {
    if (cursor == CardCursor::none) {
        // The cursor is unset only if this grip had set one, after which the parent's cursor
        // applies again.
        if (cursorShown) unsetCursor();
        cursorShown = false;
        return;
    }
    setCursor(cursorShape(cursor));
    cursorShown = true;
}

void AnswerCardGrip::updateCursor(const QPointF& local) {
    // During a press the cursor comes from the drag, so hovering must not replace it.
    if (model.isPressed()) return;
    const platform::Point p = cardPoint(local);
    // With a width of 300 the hot area spans x from 277 to just under 301 and y from -1 to just
    // under 23, counted from the bottom.
    const double w = width();
    // The handle square grown by 4 on every side.
    setHandleHot(resizable && p.x >= w - 23 && p.x < w + 1 && p.y >= -1 && p.y < 23);
    showCursor(AnswerCardGripModel::cursor(zone(p), false));
}

void AnswerCardGrip::mouseMoveEvent(QMouseEvent* event) {
    if (!model.isPressed()) {
        updateCursor(event->position());
        return;
    }
    showCursor(model.drag(screenPoint(event->globalPosition())));
}

void AnswerCardGrip::mousePressEvent(QMouseEvent* event) {
    const CardGrabZone pressed = zone(cardPoint(event->position()));
    if (event->button() != Qt::LeftButton || pressed.kind == CardGrabZone::Kind::none) {
        event->ignore();  // the card's own views take it
        return;
    }
    model.press(pressed, screenPoint(event->globalPosition()));
    showCursor(pressed.kind == CardGrabZone::Kind::move ? CardCursor::closedHand
                                                        : AnswerCardGripModel::cursor(pressed, false));
    // Pressing the corner handle changes its opacity, which needs a repaint.
    update();
}

void AnswerCardGrip::mouseReleaseEvent(QMouseEvent* event) {
    if (!model.isPressed()) {
        event->ignore();
        return;
    }
    // The model must be released first, because updateCursor() returns early while it is pressed.
    model.release();
    updateCursor(event->position());
    update();
}

void AnswerCardGrip::leaveEvent(QEvent*) {
    // A drag may carry the pointer outside the grip; its cursor and handle stay as they are until
    // the release.
    if (model.isPressed()) return;
    showCursor(CardCursor::none);
    setHandleHot(false);
}

}  // namespace qor
