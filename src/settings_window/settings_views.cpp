/*
 * Paints the settings window's surfaces, separators, cards, one-line labels and switches. The
 * surfaces and the switch look up their theme colours inside paintEvent and cache none, so a
 * change of appearance needs only a repaint. For the surfaces that repaint is requested in
 * changeEvent, when the palette set by SettingsTheme::setAppearance arrives. The elided label
 * takes its colour from the palette instead, through its foreground role.
 */
#include "settings_window/settings_views.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

namespace qor {

namespace {

bool isAppearanceChange(const QEvent* event) {
    return event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange;
}

}  // namespace

SettingsBackgroundView::SettingsBackgroundView(ThemeColor fill, QWidget* parent) : QWidget(parent), fillColor(fill) {}

void SettingsBackgroundView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Fills only the part of the view that needs repainting.
    painter.fillRect(rect().intersected(event->rect()), fillColor.resolve(this));
}

void SettingsBackgroundView::changeEvent(QEvent* event) {
    if (isAppearanceChange(event)) update();
    QWidget::changeEvent(event);
}

SettingsLineView::SettingsLineView(QWidget* parent) : QWidget(parent) {}

void SettingsLineView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(rect().intersected(event->rect()), SettingsTheme::line.resolve(this));
}

void SettingsLineView::changeEvent(QEvent* event) {
    if (isAppearanceChange(event)) update();
    QWidget::changeEvent(event);
}

SettingsCardView::SettingsCardView(QWidget* parent) : QWidget(parent) {}

QRectF SettingsCardView::borderRect() const {
    // For a 200 x 100 card this runs from 0.5 to 199.5 and from 0.5 to 99.5. A pen 1 wide reaches
    // half a unit to each side, so the stroke ends exactly on the bounds and is not clipped.
    return QRectF(rect()).adjusted(kBorderInset, kBorderInset, -kBorderInset, -kBorderInset);
}

void SettingsCardView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath path;
    path.addRoundedRect(borderRect(), kCornerRadius, kCornerRadius);
    // The fill goes first, so the border is drawn over its antialiased edge.
    painter.fillPath(path, SettingsTheme::cardBG.resolve(this));
    QPen pen(SettingsTheme::line.resolve(this));
    pen.setWidthF(1.0);
    painter.setPen(pen);
    painter.drawPath(path);
}

void SettingsCardView::changeEvent(QEvent* event) {
    if (isAppearanceChange(event)) update();
    QWidget::changeEvent(event);
}

SettingsElidedLabel::SettingsElidedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize SettingsElidedLabel::minimumSizeHint() const {
    // As narrow as an ellipsis: the layout may shrink the label and the text truncates.
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(QStringLiteral("…")), QLabel::minimumSizeHint().height()};
}

bool SettingsElidedLabel::isTruncated() const {
    const QFontMetrics metrics(font());
    // Measures the full text against the same rectangle paintEvent elides to, so it can be asked
    // without painting first.
    return metrics.horizontalAdvance(text()) > contentsRect().width();
}

void SettingsElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = contentsRect();
    const QFontMetrics metrics(font());
    // The text is shortened anew at each paint and text() keeps the full string, so widening the
    // label brings the hidden part back.
    const QString shown = metrics.elidedText(text(), Qt::ElideRight, area.width());
    // Using foregroundRole() is what makes useSecondaryLabelColor work on this label, since the
    // text is not drawn by QLabel.
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    painter.setFont(font());
    painter.drawText(area, static_cast<int>(alignment()) | Qt::TextSingleLine, shown);
}

SettingsSwitch::SettingsSwitch(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    // Qt emits clicked for a click but not for setChecked, so code can set the state without
    // calling onToggle. `on` is the state after the click, and an empty onToggle is skipped.
    connect(this, &QAbstractButton::clicked, this, [this](bool on) {
        if (onToggle) onToggle(on);
    });
}

void SettingsSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The inset leaves a track of 37 x 21. Half its height, 10.5, is the corner radius, which
    // makes both ends full half circles.
    const QRectF track = QRectF(0, 0, kWidth, kHeight).adjusted(0.5, 0.5, -0.5, -0.5);
    const SettingsAppearance appearance = SettingsTheme::effectiveAppearance(this);
    QColor trackColor = isChecked() ? SettingsTheme::accent.resolve(appearance)
                                    : (appearance == SettingsAppearance::dark ? QColor(0x4A, 0x4A, 0x52)
                                                                              : QColor(0xD5, 0xD5, 0xDA));
    if (!isEnabled()) trackColor.setAlphaF(0.5f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(trackColor);
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // The knob is 22 - 4 = 18 across. Off puts it at x = 2, on at 38 - 2 - 18 = 18, so both
    // positions leave a gap of 2 to the near end.
    const double knob = kHeight - 4;
    const double x = isChecked() ? kWidth - 2 - knob : 2;
    painter.setBrush(QColor(Qt::white));
    painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    painter.drawEllipse(QRectF(x, 2, knob, knob));
}

}  // namespace qor
