/*
 * Paints a tinted, dashed frame with a centred hint over its area and fades it in and out. show()
 * stores the state, and the text, the tone and the end of a fade all depend on it. The widget
 * stays visible through a fade-out and is hidden only when that ends.
 */
#include "cards_ui/card_drop_overlay.h"

#include "cards_ui/card_reply_fx_view.h"
#include "settings/ui_strings.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace qor {

namespace {

std::optional<LKey> hintKey(CardDropState state) {
    switch (state) {
        case CardDropState::hidden: return std::nullopt;
        case CardDropState::ready: return LKey::cardDropToAttach;
        case CardDropState::readyText: return LKey::cardDropToInsert;
        case CardDropState::blocked: return LKey::cardRestingCantSend;
    }
    return std::nullopt;
}

}  // namespace

CardDropOverlay::CardDropOverlay(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    text = new QLabel(this);
    QFont font = text->font();
    font.setPixelSize(13);
    font.setWeight(QFont::DemiBold);
    text->setFont(font);
    text->setAlignment(Qt::AlignCenter);
    effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(0);
    setGraphicsEffect(effect);
    QWidget::hide();
}

void CardDropOverlay::show(CardDropState state) {
    // A repeated state stops here, so calling again with the same one does not restart a running
    // fade.
    if (state == current) return;
    current = state;
    if (state == CardDropState::hidden) {
        fade(0);
        return;
    }
    // hintKey() has a value here: hidden, the enumerator without one, has returned above.
    text->setText(QStringLiteral("  ") + QString::fromStdString(UIStrings::t(*hintKey(state))) + QStringLiteral("  "));
    setToolTip(state == CardDropState::blocked ? QString::fromStdString(UIStrings::t(LKey::cardRestingCantSend)) : QString());
    applyColours();
    QWidget::show();
    raise();
    layoutLabel();
    fade(1);
}

void CardDropOverlay::fade(double to) {
    // Starts from the opacity reached so far, so a reversed fade does not jump: going from 0.4 to
    // 1, a step of 0.5 gives 0.7.
    const double from = alpha;
    auto step = [this, from, to](double t) {
        alpha = from + (to - from) * t;
        effect->setOpacity(alpha);
    };
    auto done = [this] {
        // The state is checked again at the end: one shown during the fade-out must keep the
        // widget visible.
        if (current == CardDropState::hidden) QWidget::hide();
    };
    if (to > 0) {
        tween.run(kFadeSeconds, step, nullptr, CardFX::easeOut, reduceMotion);
        return;
    }
    tween.run(kFadeSeconds, step, done, CardFX::easeOut, reduceMotion);
}

void CardDropOverlay::setDark(bool isDark) {
    dark = isDark;
    // While hidden nothing is restyled; the next show() applies the colours for the stored value.
    if (current != CardDropState::hidden) applyColours();
}

bool CardDropOverlay::isReady() const { return current == CardDropState::ready || current == CardDropState::readyText; }

QColor CardDropOverlay::tone() const { return isReady() ? CardFXColours::accent(dark) : CardFXColours::secondaryLabel(dark); }

void CardDropOverlay::applyColours() {
    QColor back = CardFXColours::cardBackground(dark);
    back.setAlphaF(0.92f);
    // HexArgb carries the 0.92 alpha into the style sheet; HexRgb would drop it.
    text->setStyleSheet(QStringLiteral("color:%1;background:%2;border-radius:9px")
                            .arg(tone().name(QColor::HexRgb), back.name(QColor::HexArgb)));
    update();
}

void CardDropOverlay::layoutLabel() {
    const double fitted = text->sizeHint().width();
    // Leaves at least 12 on each side: a hint 180 wide gets 188 in an overlay of 300, but 76 in
    // one of 100. Below 24 the width is 0, not negative.
    const double w = std::max(0.0, std::min(fitted + 8, width() - 24.0));
    text->setGeometry(static_cast<int>(std::lround((width() - w) / 2)), static_cast<int>(std::lround((height() - 26) / 2.0)),
                      static_cast<int>(std::lround(w)), 26);
}

void CardDropOverlay::resizeEvent(QResizeEvent*) { layoutLabel(); }

void CardDropOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outer;
    outer.addRoundedRect(QRectF(rect()), 12, 12);
    QColor wash = tone();
    wash.setAlphaF(isReady() ? 0.07f : 0.05f);
    painter.fillPath(outer, wash);
    QPen dash(tone(), 1.5);
    // Dash lengths count in pen widths, so dividing by 1.5 gives dashes of 6 points and gaps of 4.
    dash.setDashPattern({6 / 1.5, 4 / 1.5});
    painter.setPen(dash);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 10, 10);
}

}  // namespace qor
