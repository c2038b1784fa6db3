#include "preview_ui/preview_text_label.h"

#include "preview_ui/preview_text_layout.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>

#include <cmath>

namespace qor {

PreviewTextLabel::PreviewTextLabel(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void PreviewTextLabel::setText(const std::string& text, double trailing) {
    shown = text;
    room = trailing;
    update();
}

void PreviewTextLabel::setLabelFont(const QFont& font) {
    labelFontValue = font;
    update();
}

void PreviewTextLabel::setTextColor(const QColor& color) {
    colorValue = color;
    update();
}

void PreviewTextLabel::setShadow(const std::optional<QColor>& color, double blurRadius) {
    shadow = color;
    shadowBlur = blurRadius;
    if (!color) {
        setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = new QGraphicsDropShadowEffect(this);
    effect->setColor(*color);
    effect->setBlurRadius(blurRadius * 2);
    effect->setOffset(0, 0);
    setGraphicsEffect(effect);  // the label owns it
}

void PreviewTextLabel::setWrapWidth(double width) {
    wrap = width;
    update();
}

double PreviewTextLabel::cellHeight(double width) const {
    return std::ceil(PreviewTextLayout::height(shown, labelFontValue, wrap > 0 ? wrap : width, room));
}

void PreviewTextLabel::paintEvent(QPaintEvent*) {
    if (shown.empty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double lineWidth = wrap > 0 ? wrap : width();
    PreviewTextLayout::draw(painter, shown, labelFontValue, lineWidth, room, colorValue,
                            QPointF((width() - lineWidth) / 2, 0));
}

}  // namespace qor
