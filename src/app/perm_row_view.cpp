/*
 * Builds one row of a permission list: a painted symbol on the left, a title over a wrapping
 * description in the middle, and a button or a granted label on the right. The constructor creates
 * both right-hand widgets and apply() shows one of them, so a state change never rebuilds the row.
 * A click goes through allowClicked() to the onAllow callback, which the owner sets after
 * construction; the row itself neither asks for a permission nor changes its state on a click.
 */
#include "app/perm_row_view.h"

#include "settings/ui_strings.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace qor {

namespace {

constexpr int kSymbolPoints = 22;
const QColor kAccent(0x7C, 0x5C, 0xFF);
const QColor kGranted(0x34, 0xC7, 0x59);

// The two permission symbols, drawn in the accent colour (this host has no symbol font).
QPixmap symbolPixmap(const std::string& name) {
    // The bitmap is 44 by 44 pixels (22 * 2.0) but reports a pixel ratio of 2, so the painter
    // below still works in a 22 by 22 space. The ratio has to be set before the painter opens on
    // the pixmap.
    constexpr double scale = 2.0;
    QPixmap pixmap(static_cast<int>(kSymbolPoints * scale), static_cast<int>(kSymbolPoints * scale));
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kAccent);
    const double s = kSymbolPoints;
    if (name == "mic.fill") {
        // The corner radius 0.16 is half the width 0.32, which makes both ends full half circles.
        painter.drawRoundedRect(QRectF(s * 0.34, s * 0.06, s * 0.32, s * 0.52), s * 0.16, s * 0.16);
        QPen pen(kAccent, s * 0.08, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: this
        // one runs from 200 to 340 degrees, through the bottom at 270, and cups the capsule.
        painter.drawArc(QRectF(s * 0.22, s * 0.22, s * 0.56, s * 0.52), 200 * 16, 140 * 16);
        painter.drawLine(QPointF(s * 0.5, s * 0.74), QPointF(s * 0.5, s * 0.9));
        painter.drawLine(QPointF(s * 0.36, s * 0.92), QPointF(s * 0.64, s * 0.92));
    } else if (name == "accessibility") {
        painter.drawEllipse(QRectF(0, 0, s, s));
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPointF(s * 0.5, s * 0.24), s * 0.08, s * 0.08);
        QPen pen(Qt::white, s * 0.08, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        painter.drawLine(QPointF(s * 0.26, s * 0.4), QPointF(s * 0.74, s * 0.4));
        painter.drawLine(QPointF(s * 0.5, s * 0.4), QPointF(s * 0.5, s * 0.6));
        painter.drawLine(QPointF(s * 0.5, s * 0.6), QPointF(s * 0.38, s * 0.8));
        painter.drawLine(QPointF(s * 0.5, s * 0.6), QPointF(s * 0.62, s * 0.8));
    }
    return pixmap;
}

}  // namespace

PermRowView::PermRowView(const std::string& symbolName, const std::string& title, const std::string& desc,
                         QWidget* parent)
    : QWidget(parent) {
    iconView = new QLabel(this);
    iconView->setPixmap(symbolPixmap(symbolName));
    iconView->setAccessibleDescription(QString::fromStdString(title));
    iconView->setFixedWidth(30);
    iconView->setAlignment(Qt::AlignCenter);

    auto* titleLabel = new QLabel(QString::fromStdString(title), this);
    QFont titleFont = titleLabel->font();
    titleFont.setPointSizeF(13);
    titleFont.setWeight(QFont::DemiBold);
    titleLabel->setFont(titleFont);

    auto* descLabel = new QLabel(QString::fromStdString(desc), this);
    QFont descFont = descLabel->font();
    descFont.setPointSizeF(11);
    descLabel->setFont(descFont);
    descLabel->setWordWrap(true);
    QPalette secondary = descLabel->palette();
    secondary.setColor(QPalette::WindowText, QColor(0x6E, 0x6E, 0x73));
    descLabel->setPalette(secondary);
    // Wraps rather than pushing the button away.
    descLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto* stack = new QVBoxLayout;
    stack->setSpacing(2);
    stack->setContentsMargins(0, 4, 0, 4);
    stack->addWidget(titleLabel);
    stack->addWidget(descLabel);

    button = new QPushButton(QString::fromStdString(UIStrings::t(LKey::permAllow)), this);
    button->setAutoDefault(false);
    button->setMinimumHeight(32);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(button, &QPushButton::clicked, this, &PermRowView::allowClicked);

    granted = new QLabel(QString::fromStdString("✓ " + UIStrings::t(LKey::permAllowed)), this);
    QFont grantedFont = granted->font();
    grantedFont.setPointSizeF(13);
    grantedFont.setWeight(QFont::DemiBold);
    granted->setFont(grantedFont);
    QPalette green = granted->palette();
    green.setColor(QPalette::WindowText, kGranted);
    granted->setPalette(green);
    granted->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(iconView, 0, Qt::AlignVCenter);
    row->addLayout(stack, 1);
    row->addWidget(button, 0, Qt::AlignVCenter);
    row->addWidget(granted, 0, Qt::AlignVCenter);
    setMinimumHeight(52);
    // Needs both button and granted to exist, hence its place at the end. Without it both would
    // show until the owner's first call.
    apply(PermRowState::needed);
}

void PermRowView::apply(PermRowState state) {
    // A hidden widget takes no room in the row layout, so the two can be neighbours there and the
    // visible one still ends at the right edge.
    button->setVisible(state == PermRowState::needed);
    granted->setVisible(state == PermRowState::granted);
}

void PermRowView::allowClicked() {
    // Calling an empty std::function throws, so a click while onAllow is unset does nothing.
    if (onAllow) onAllow();
}

}  // namespace qor
