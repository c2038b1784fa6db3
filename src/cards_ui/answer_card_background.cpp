// AnswerCardBackground: the card's rounded background, its hover and its plain clicks (its drops
// are in answer_card_chat.cpp).
#include "cards_ui/answer_card.h"

#include "cards/card_fx.h"
#include "cards_ui/card_reply_fx_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace qor {

AnswerCardBackground::AnswerCardBackground(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
}

// The base class handles the event first, so the callback runs after Qt's own palette handling.
void AnswerCardBackground::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && onAppearanceChanged) onAppearanceChanged();
}

void AnswerCardBackground::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side puts the one-wide outline on pixel centres and keeps it inside
    // the widget: 200 by 100 gives a 199 by 99 rectangle starting at (0.5, 0.5).
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(bounds, AnswerCard::kCornerRadius, AnswerCard::kCornerRadius);
    QColor base = fill.value_or(CardFXColours::cardBackground(dark));
    // This replaces whatever alpha the colour carried, so fillAlpha alone sets the transparency
    // for both the override and the default fill.
    base.setAlphaF(static_cast<float>(fillAlpha));
    painter.fillPath(shape, base);
    const QColor line = CardFXColours::line(dark);
    if (showsDivider && height() > 37) {
        painter.fillRect(QRectF(0, AnswerCard::kHeader - 1, width(), 1), line);
    }
    const CardFX::Colour accent = CardFX::accent(dark ? CardFX::Appearance::dark : CardFX::Appearance::light);
    QPen pen(selected ? CardFXColours::qt(accent) : line);
    pen.setWidthF(selected ? 1.5 : 1);
    painter.setPen(pen);
    painter.drawPath(shape);
}

void AnswerCardBackground::enterEvent(QEnterEvent*) {
    if (onHover) onHover(true);
}

void AnswerCardBackground::leaveEvent(QEvent*) {
    if (onHover) onHover(false);
}

// Accepting the press makes this widget the mouse grabber, so the matching release arrives here.
// The QWidget default would pass the press on to the parent.
void AnswerCardBackground::mousePressEvent(QMouseEvent* event) { event->accept(); }

void AnswerCardBackground::mouseReleaseEvent(QMouseEvent* event) {
    // The grab also delivers releases made outside the widget, so the position is checked:
    // dragging off the card before letting go is no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClickAt) {
        onClickAt(event->position());
    }
}

}  // namespace qor
