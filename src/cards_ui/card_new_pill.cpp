/*
 * Draws a capsule button with a centred label and reports clicks through onClick. The owner calls
 * fit() to set the text and learn the size; the pill neither resizes nor shows itself.
 */
#include "cards_ui/card_new_pill.h"

#include "cards_ui/card_reply_fx_view.h"
#include "settings/ui_strings.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace qor {

CardNewPill::CardNewPill(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setCursor(Qt::PointingHandCursor);
    text = new QLabel(this);
    QFont font = text->font();
    font.setPointSizeF(11.5);
    font.setWeight(QFont::DemiBold);
    text->setFont(font);
    text->setStyleSheet(QStringLiteral("color:#ffffff; background:transparent"));
    text->setAlignment(Qt::AlignCenter);
    // Lets presses on the text fall through to the pill, which handles the click.
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

QSizeF CardNewPill::fit() {
    text->setText(QString::fromStdString(UIStrings::t(LKey::cardNewMessages)) + QStringLiteral(" \u2193"));
    // Rounded up so the text is not clipped: 97.3 becomes 98, and the pill 118 wide with 10 points
    // on both sides.
    const double labelWidth = std::ceil(text->sizeHint().width());
    const QSizeF size(labelWidth + 20, kHeight);
    text->setGeometry(10, 0, static_cast<int>(labelWidth), static_cast<int>(kHeight));
    return size;
}

void CardNewPill::setDark(bool isDark) {
    if (dark == isDark) return;
    dark = isDark;
    update();
}

void CardNewPill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    const double radius = height() * 0.5;
    capsule.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(capsule, CardFXColours::accent(dark));
}

// Accepting the press keeps it from the parent and brings the matching release here.
void CardNewPill::mousePressEvent(QMouseEvent* event) { event->accept(); }

void CardNewPill::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    // Releasing outside the pill cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick) onClick();
}

}  // namespace qor
