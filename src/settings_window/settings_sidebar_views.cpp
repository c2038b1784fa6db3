/*
 * Builds the widgets of the settings sidebar and draws their icons as line art. The column turns
 * arrow keys into `onMove`, and an entry turns a mouse press into `onClick`; neither changes the
 * selection itself, which comes back in through `setSelected`. An entry's icon is a pixmap with
 * its colour baked in, so `applyStyle` draws it again whenever the selection or the palette
 * changes. `settingsSymbolImage` finds the drawing function by symbol name and hands it a prepared
 * painter; the functions place their strokes as fractions of the side length `s`, so they work at
 * other sizes too.
 */
#include "settings_window/settings_sidebar_views.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QtMath>

#include <algorithm>

namespace qor {

SettingsSidebarView::SettingsSidebarView(QWidget* parent) : SettingsBackgroundView(SettingsTheme::sidebarBG, parent) {
    // Key events go to the widget with focus, so without a focus policy the arrow keys would not
    // arrive here.
    setFocusPolicy(Qt::StrongFocus);
}

void SettingsSidebarView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) {
        // The key counts as handled even with no `onMove` set, so an arrow press does not travel
        // on to the parent.
        if (onMove) onMove(event->key() == Qt::Key_Down ? 1 : -1);
        event->accept();
        return;
    }
    SettingsBackgroundView::keyPressEvent(event);
}

SettingsSidebarItemView::SettingsSidebarItemView(const std::string& symbol, const std::string& title, QWidget* parent)
    : QWidget(parent), symbolName(symbol) {
    const QString text = QString::fromStdString(title);
    setFixedHeight(kHeight);
    setAttribute(Qt::WA_Hover, true);
    iconLabel = new QLabel(this);
    // Equal to the default picture size of `settingsSymbolImage`. The fixed width also keeps
    // titles aligned when an entry has no icon.
    iconLabel->setFixedWidth(18);
    iconLabel->setAlignment(Qt::AlignCenter);
    titleLabel = new QLabel(text, this);
    titleLabel->setWordWrap(true);
    titleLabel->setFont(SettingsTheme::sidebarItemFont());
    // The title's own width hint is ignored, so a long title wraps in the room left over instead
    // of asking for a wider sidebar.
    titleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 8, 0);
    row->setSpacing(9);
    row->addWidget(iconLabel, 0, Qt::AlignVCenter);
    titleLabel->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    row->addWidget(titleLabel, 1);  // the whole height, so a second line has room
    setToolTip(text);
    setAccessibleName(text);
    // Comes last because it writes to both labels, which must exist by then.
    applyStyle();
}

void SettingsSidebarItemView::setSelected(bool on) {
    if (selected == on) return;
    selected = on;
    applyStyle();
    // `applyStyle` changes the labels alone; the accent rectangle behind them is painted by this
    // widget and needs its own repaint.
    update();
}

QPixmap SettingsSidebarItemView::iconImage(const QColor& color) const { return settingsSymbolImage(symbolName, color); }

// The title takes its colour through a palette role, while the icon needs a real colour to be
// drawn with. A null picture, from an unknown symbol name, leaves the icon label empty but still
// in the row.
void SettingsSidebarItemView::applyStyle() {
    const QColor text = selected ? QColor(Qt::white) : SettingsTheme::label.resolve(this);
    titleLabel->setForegroundRole(selected ? QPalette::HighlightedText : QPalette::WindowText);
    iconLabel->setPixmap(iconImage(text));
}

void SettingsSidebarItemView::paintEvent(QPaintEvent*) {
    if (!selected) return;  // the sidebar colour shows through
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath path;
    // One point is left free above and below: in an entry 30 high the rectangle is 28 high, so the
    // rectangles of adjoining entries would not touch.
    path.addRoundedRect(QRectF(rect()).adjusted(0, 1, 0, -1), 7, 7);
    painter.fillPath(path, SettingsTheme::accent.resolve(this));
}

void SettingsSidebarItemView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The title's width is known only now (the sidebar's width less the insets and the icon):
    // a title that needs two lines there makes the entry taller instead of being cut.
    const QMargins margins = layout()->contentsMargins();
    // The same sum the row layout makes: for a width of 200 it is 200 - 10 - 8 - 18 - 9 = 155. A
    // change to the margins or spacing is picked up here, but another widget in the row would have
    // to be subtracted too.
    const int titleWidth = width() - margins.left() - margins.right() - iconLabel->width() - layout()->spacing();
    if (titleWidth <= 0) return;
    const int needed = titleLabel->heightForWidth(titleWidth) + 10;
    const int wanted = std::max(kHeight, needed);
    // Setting the height causes another resize event. The width is unchanged there, so the same
    // height comes out and the comparison ends the chain. A title that fits on one line again
    // after widening brings the entry back towards `kHeight`.
    if (wanted != height()) setFixedHeight(wanted);
}

void SettingsSidebarItemView::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (onClick) onClick();
}

void SettingsSidebarItemView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        applyStyle();  // the icon's tint follows the appearance
        update();
    }
    QWidget::changeEvent(event);
}

SettingsSidebarCaptionView::SettingsSidebarCaptionView(const std::string& title, QWidget* parent) : QWidget(parent) {
    setFixedHeight(kHeight);
    titleLabel = new SettingsElidedLabel(QString::fromStdString(title), this);
    titleLabel->setFont(SettingsTheme::sidebarCaptionFont());
    titleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    SettingsTheme::useSecondaryLabelColor(titleLabel);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 0, 8, 5);
    column->setSpacing(0);
    // The stretch takes up the spare height and pushes the caption down to the bottom margin of 5.
    column->addStretch(1);
    column->addWidget(titleLabel);
}

namespace {

using Painter = QPainter;

// Walks 16 steps of 22.5 degrees round the centre, even steps on the outer radius and odd ones on
// the inner. Each step adds a flat edge about 17.3 degrees wide (2 * 180 / 20.8), and the roughly
// 5 degrees left between steps become the slanted sides of the teeth. The hub is a separate
// circle.
void drawGear(Painter& p, double s) {
    const QPointF c(s / 2, s / 2);
    const double outer = s * 0.44;
    const double inner = s * 0.32;
    QPainterPath teeth;
    constexpr int kTeeth = 8;
    for (int i = 0; i < kTeeth * 2; ++i) {
        const double angle = (i * M_PI) / kTeeth;
        const double radius = (i % 2 == 0) ? outer : inner;
        const double a0 = angle - M_PI / (kTeeth * 2.6);
        const double a1 = angle + M_PI / (kTeeth * 2.6);
        const QPointF p0(c.x() + radius * std::cos(a0), c.y() + radius * std::sin(a0));
        const QPointF p1(c.x() + radius * std::cos(a1), c.y() + radius * std::sin(a1));
        if (i == 0) teeth.moveTo(p0);
        else teeth.lineTo(p0);
        teeth.lineTo(p1);
    }
    teeth.closeSubpath();
    p.drawPath(teeth);
    p.drawEllipse(c, s * 0.13, s * 0.13);
}

void drawMic(Painter& p, double s) {
    p.drawRoundedRect(QRectF(s * 0.36, s * 0.08, s * 0.28, s * 0.5), s * 0.14, s * 0.14);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. Starting
    // at 180 and sweeping 180 gives the lower half, whose lowest point, 0.26 + 0.48 = 0.74, is
    // where the stand begins.
    p.drawArc(QRectF(s * 0.24, s * 0.26, s * 0.52, s * 0.48), 180 * 16, 180 * 16);
    p.drawLine(QPointF(s * 0.5, s * 0.74), QPointF(s * 0.5, s * 0.9));
    p.drawLine(QPointF(s * 0.36, s * 0.9), QPointF(s * 0.64, s * 0.9));
}

void drawBook(Painter& p, double s) {
    p.drawRoundedRect(QRectF(s * 0.2, s * 0.1, s * 0.6, s * 0.8), s * 0.08, s * 0.08);
    p.drawLine(QPointF(s * 0.32, s * 0.1), QPointF(s * 0.32, s * 0.9));
    p.drawLine(QPointF(s * 0.44, s * 0.3), QPointF(s * 0.68, s * 0.3));
}

void drawLockShield(Painter& p, double s) {
    QPainterPath shield;
    shield.moveTo(s * 0.5, s * 0.06);
    shield.lineTo(s * 0.86, s * 0.2);
    shield.cubicTo(s * 0.86, s * 0.6, s * 0.7, s * 0.8, s * 0.5, s * 0.94);
    shield.cubicTo(s * 0.3, s * 0.8, s * 0.14, s * 0.6, s * 0.14, s * 0.2);
    shield.closeSubpath();
    p.drawPath(shield);
    p.drawRect(QRectF(s * 0.38, s * 0.44, s * 0.24, s * 0.2));
    // The upper half of the ellipse. Its ends lie at 0.42, just above the top of the box at 0.44,
    // and the pen's width closes the gap.
    p.drawArc(QRectF(s * 0.42, s * 0.3, s * 0.16, s * 0.24), 0, 180 * 16);
}

void drawCloud(Painter& p, double s) {
    const auto part = [](const QRectF& r, bool round) {
        QPainterPath path;
        if (round) path.addEllipse(r);
        else path.addRect(r);
        return path;
    };
    // The pieces are united before stroking so that just the outer outline shows; drawn one by
    // one, their edges would cross inside the cloud. All four end at 0.76, which gives a flat
    // base.
    const QPainterPath cloud = part(QRectF(s * 0.1, s * 0.44, s * 0.32, s * 0.32), true)
                                   .united(part(QRectF(s * 0.28, s * 0.24, s * 0.42, s * 0.42), true))
                                   .united(part(QRectF(s * 0.56, s * 0.42, s * 0.34, s * 0.34), true))
                                   .united(part(QRectF(s * 0.26, s * 0.5, s * 0.46, s * 0.26), false));
    p.drawPath(cloud);
}

void drawWand(Painter& p, double s) {
    p.drawLine(QPointF(s * 0.14, s * 0.86), QPointF(s * 0.62, s * 0.38));
    const auto star = [&](double x, double y, double r) {
        p.drawLine(QPointF(x - r, y), QPointF(x + r, y));
        p.drawLine(QPointF(x, y - r), QPointF(x, y + r));
    };
    star(s * 0.74, s * 0.26, s * 0.12);
    star(s * 0.42, s * 0.16, s * 0.07);
    star(s * 0.84, s * 0.56, s * 0.07);
}

void drawNoSign(Painter& p, double s) {
    p.drawEllipse(QRectF(s * 0.12, s * 0.12, s * 0.76, s * 0.76));
    // The ends lie close to the ring, which the diagonal meets at about 0.23 and 0.77, so the
    // stroke joins it without sticking out.
    p.drawLine(QPointF(s * 0.25, s * 0.25), QPointF(s * 0.75, s * 0.75));
}

void drawTurnDiamond(Painter& p, double s) {
    QPainterPath diamond;
    diamond.moveTo(s * 0.5, s * 0.06);
    diamond.lineTo(s * 0.94, s * 0.5);
    diamond.lineTo(s * 0.5, s * 0.94);
    diamond.lineTo(s * 0.06, s * 0.5);
    diamond.closeSubpath();
    p.drawPath(diamond);
    QPainterPath arrow;
    arrow.moveTo(s * 0.38, s * 0.66);
    arrow.lineTo(s * 0.38, s * 0.46);
    arrow.lineTo(s * 0.62, s * 0.46);
    p.drawPath(arrow);
    p.drawLine(QPointF(s * 0.54, s * 0.38), QPointF(s * 0.62, s * 0.46));
    p.drawLine(QPointF(s * 0.54, s * 0.54), QPointF(s * 0.62, s * 0.46));
}

void drawWaveform(Painter& p, double s) {
    const double heights[] = {0.2, 0.46, 0.7, 0.4, 0.58, 0.26};
    for (int i = 0; i < 6; ++i) {
        // Six bars spread evenly from 0.14 to 0.14 + 0.144 * 5 = 0.86, which centres the group. A
        // different bar count needs a new step as well as new heights.
        const double x = s * (0.14 + 0.144 * i);
        const double h = s * heights[i];
        p.drawLine(QPointF(x, s * 0.5 - h / 2), QPointF(x, s * 0.5 + h / 2));
    }
}

}  // namespace

QPixmap settingsSymbolImage(const std::string& symbol, const QColor& color, int sizePx) {
    using Draw = void (*)(Painter&, double);
    struct Entry {
        const char* name;
        Draw draw;
    };
    // Names are compared exactly, including case. A new symbol needs a drawing function and an
    // entry here.
    static constexpr Entry kSymbols[] = {
        {"gearshape", drawGear},       {"mic", drawMic},         {"book.closed", drawBook},
        {"lock.shield", drawLockShield}, {"cloud", drawCloud},   {"wand.and.stars", drawWand},
        {"nosign", drawNoSign},        {"arrow.triangle.turn.up.right.diamond", drawTurnDiamond},
        {"waveform", drawWaveform},
    };
    for (const Entry& entry : kSymbols) {
        if (symbol != entry.name) continue;
        QPixmap picture(sizePx, sizePx);
        // A new pixmap's contents are undefined until filled, and the transparent ground lets the
        // accent rectangle show behind the icon.
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // An invalid colour falls back to black, so `hasIcon` can pass `QColor()` and still learn
        // whether the name is known.
        QPen pen(color.isValid() ? color : QColor(Qt::black));
        // The stroke grows with the picture: 18 / 12 = 1.5 at the default size.
        pen.setWidthF(sizePx / 12.0);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        entry.draw(painter, sizePx);
        return picture;
    }
    return {};
}

}  // namespace qor
