/*
 * Draws one card's reply effects with Qt: the painted symbols, the state chip, the voice band, the
 * sweep strip and the shadow, glow, ring and ripple around the card. The model decides the look.
 * CardReplyFXView reads it through `visuals()` in `sync()` and `layoutChip()`, and receives band
 * events through callbacks set in its constructor. Animated values are written by tween steps,
 * which then repaint the host or ask the card to lay itself out again through `onRelayout`.
 * `attach()` has to come before the chip, band, sweep or rest tip can be used, since it creates
 * them. Delayed frames and the view's callbacks hold a weak reference to `lifetime`, so they do
 * nothing once their owner is gone.
 */
#include "cards_ui/card_reply_fx_view.h"

#include "platform/clock/clock.h"
#include "platform/dispatch/dispatch_queue.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <random>

namespace qor {

namespace {

constexpr double kFrameSeconds = 1.0 / 30;  // repaint rate of the sweep and the countdown

// Scales the alpha the colour already has instead of replacing it. The product is clamped, so
// factors above 1 are allowed: alpha 0.5 with factor 3 gives 1.0, alpha 0.2 gives 0.6.
QColor withAlpha(QColor colour, double factor) {
    colour.setAlphaF(static_cast<float>(std::clamp(colour.alphaF() * factor, 0.0, 1.0)));
    return colour;
}

QFont pixelFont(const QFont& base, int pixels, QFont::Weight weight) {
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

QString trimmedText(const std::string& text) { return QString::fromStdString(text).trimmed(); }

/// The 2-point strip along the card's top edge that holds the progress sweep while the agent
/// works: a soft accent highlight running across it every 1.3 s (standing in the middle under
/// Reduce Motion).
class CardSweepStrip final : public QWidget {
public:
    explicit CardSweepStrip(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

    bool dark = false;
    bool reduceMotion = false;
    double start = 0;

    /// The centre of the highlight along the strip now.
    double centre() const {
        // The travel is wider than the strip by one highlight, so the jump back to the start
        // happens out of sight. For a width of 400 the highlight is 140 wide and its centre runs
        // from -70 to 470: it lies just left of the strip at p = 0 and just right of it at p = 1.
        const double sweep = 0.35 * width();
        if (reduceMotion) return width() / 2.0;
        // `start` is set when the sweep begins; `fmod` turns the time since then into the position
        // within one run. The `max` keeps a start time later than now from giving a negative
        // position.
        const double elapsed = std::fmod(std::max(platform::uptime() - start, 0.0), CardReplyFXView::kSweepSeconds);
        const double p = CardFX::bezier(elapsed / CardReplyFXView::kSweepSeconds, 0.45, 0, 0.55, 1);
        return -sweep / 2 + p * (width() + sweep);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const double sweep = 0.35 * width();
        const double left = centre() - sweep / 2;
        const QColor accent = CardFXColours::qt(CardFX::accent(dark ? CardFX::Appearance::dark : CardFX::Appearance::light));
        QLinearGradient gradient(QPointF(left, 0), QPointF(left + sweep, 0));
        gradient.setColorAt(0, withAlpha(accent, 0));
        gradient.setColorAt(0.5, accent);
        gradient.setColorAt(1, withAlpha(accent, 0));
        painter.fillRect(QRectF(left, 0, sweep, height()), gradient);
    }
};

CardFX::Appearance appearance(bool dark) { return dark ? CardFX::Appearance::dark : CardFX::Appearance::light; }

}  // namespace

namespace CardSymbols {

// Symbols are laid out in units of the box's shorter side, so one set of fractions serves every
// size. `at()` measures from the box's top left while `circle` is centred in the box; the two
// agree when the box is square, as it is for both callers here. Pen, brush and render hints are
// restored at the end, so the caller's painter state survives.
void paint(QPainter& painter, std::string_view name, const QRectF& box, const QColor& colour) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = std::min(box.width(), box.height());
    const QPointF c = box.center();
    // Lines scale with the symbol but stay at least 1.2 thick so that small ones remain readable:
    // at 13 points 0.11 gives 1.43, at 10 points the minimum applies.
    const double stroke = std::max(1.2, s * 0.11);
    QPen pen(colour, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QRectF circle(c.x() - s * 0.44, c.y() - s * 0.44, s * 0.88, s * 0.88);
    auto at = [&](double x, double y) { return QPointF(box.x() + x * s, box.y() + y * s); };
    if (name == "checkmark.circle") {
        painter.setPen(pen);
        painter.drawEllipse(circle);
        painter.drawPolyline(QPolygonF({at(0.30, 0.52), at(0.45, 0.66), at(0.71, 0.37)}));
    } else if (name == "ellipsis.circle") {
        painter.setPen(pen);
        painter.drawEllipse(circle);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        for (double x : {0.30, 0.50, 0.70}) painter.drawEllipse(at(x, 0.5), s * 0.065, s * 0.065);
    } else if (name == "mic.fill") {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRoundedRect(QRectF(at(0.34, 0.04), at(0.66, 0.62)), s * 0.16, s * 0.16);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // Starting at 180 and running 180 further draws the lower half, the holder under the
        // microphone.
        painter.drawArc(QRectF(at(0.20, 0.20), at(0.80, 0.76)), 180 * 16, 180 * 16);
        painter.drawLine(at(0.5, 0.77), at(0.5, 0.94));
        painter.drawLine(at(0.34, 0.94), at(0.66, 0.94));
    } else if (name == "plus.bubble") {
        painter.setPen(pen);
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(at(0.08, 0.10), at(0.92, 0.74)), s * 0.18, s * 0.18);
        painter.drawPath(bubble);
        painter.drawPolyline(QPolygonF({at(0.28, 0.74), at(0.22, 0.93), at(0.46, 0.74)}));
        painter.drawLine(at(0.5, 0.26), at(0.5, 0.58));
        painter.drawLine(at(0.34, 0.42), at(0.66, 0.42));
    } else if (name == "moon") {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        // The crescent is the full circle minus a copy of it moved right and up, which leaves the
        // lit side at the lower left.
        QPainterPath full;
        full.addEllipse(circle);
        QPainterPath bite;
        bite.addEllipse(circle.translated(s * 0.30, -s * 0.22));
        painter.drawPath(full.subtracted(bite));
    } else if (name == "paperplane.fill") {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawPolygon(QPolygonF({at(0.06, 0.46), at(0.94, 0.08), at(0.62, 0.92), at(0.46, 0.58)}));
    } else if (name == "doc.on.doc") {
        painter.setPen(pen);
        painter.drawRoundedRect(QRectF(at(0.34, 0.06), at(0.90, 0.70)), s * 0.1, s * 0.1);
        painter.setBrush(Qt::NoBrush);
        QPainterPath front;
        front.addRoundedRect(QRectF(at(0.10, 0.30), at(0.66, 0.94)), s * 0.1, s * 0.1);
        painter.drawPath(front);
    } else if (name == "checkmark") {
        painter.setPen(pen);
        painter.drawPolyline(QPolygonF({at(0.16, 0.52), at(0.40, 0.76), at(0.86, 0.26)}));
    } else if (name == "chevron.up" || name == "chevron.down") {
        painter.setPen(pen);
        const bool up = name == "chevron.up";
        // y grows downwards, so the upward chevron has its tip at the smaller value (0.32) and its
        // ends at the larger one (0.66).
        const double tip = up ? 0.32 : 0.68, ends = up ? 0.66 : 0.34;
        painter.drawPolyline(QPolygonF({at(0.18, ends), at(0.5, tip), at(0.82, ends)}));
    } else if (name == "xmark") {
        painter.setPen(pen);
        painter.drawLine(at(0.22, 0.22), at(0.78, 0.78));
        painter.drawLine(at(0.78, 0.22), at(0.22, 0.78));
    } else if (name == "bell" || name == "bell.slash") {
        painter.setPen(pen);
        QPainterPath bell;
        bell.moveTo(at(0.14, 0.76));
        bell.cubicTo(at(0.26, 0.64), at(0.24, 0.56), at(0.25, 0.44));
        bell.cubicTo(at(0.26, 0.20), at(0.38, 0.12), at(0.5, 0.12));
        bell.cubicTo(at(0.62, 0.12), at(0.74, 0.20), at(0.75, 0.44));
        bell.cubicTo(at(0.76, 0.56), at(0.74, 0.64), at(0.86, 0.76));
        bell.closeSubpath();
        painter.drawPath(bell);
        painter.drawLine(at(0.42, 0.88), at(0.58, 0.88));
        // The slashed bell is the plain bell plus one diagonal, so both share the outline above.
        if (name == "bell.slash") painter.drawLine(at(0.12, 0.10), at(0.88, 0.94));
    }
    painter.restore();
}

// Paints in raw pixels and sets the pixel ratio afterwards: 16 points give a 32 by 32 pixmap that
// Qt then shows at 16. Setting the ratio before painting would make the painter scale its
// coordinates too, and the symbol would come out twice too large for the pixmap.
QIcon icon(std::string_view name, const QColor& colour, int points) {
    QPixmap pixmap(points * 2, points * 2);
    pixmap.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixmap is changed and copied into the icon;
        // a pixmap should not be altered or shared while it is being painted on.
        QPainter painter(&pixmap);
        paint(painter, name, QRectF(0, 0, points * 2, points * 2), colour);
    }
    pixmap.setDevicePixelRatio(2);
    return QIcon(pixmap);
}

}  // namespace CardSymbols

namespace CardFXColours {

QColor qt(const CardFX::Colour& c) { return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.alpha)); }
QColor line(bool dark) { return dark ? QColor(0x3D, 0x3D, 0x44) : QColor(0xD9, 0xD9, 0xDE); }
QColor cardBackground(bool dark) { return dark ? QColor(0x2E, 0x2E, 0x33) : QColor(0xFF, 0xFF, 0xFF); }
QColor label(bool dark) { return dark ? QColor(0xF2, 0xF2, 0xF5) : QColor(0x1D, 0x1D, 0x1F); }
QColor secondaryLabel(bool dark) { return dark ? QColor(0x9A, 0x9A, 0xA2) : QColor(0x6E, 0x6E, 0x73); }
QColor tertiaryLabel(bool dark) { return dark ? QColor(0x6C, 0x6C, 0x73) : QColor(0xA1, 0xA1, 0xA6); }
QColor accent(bool dark) { return qt(CardFX::accent(dark ? CardFX::Appearance::dark : CardFX::Appearance::light)); }
QColor neutralChip(bool dark) {
    return qt(CardFX::neutralChip(dark ? CardFX::Appearance::dark : CardFX::Appearance::light));
}

}  // namespace CardFXColours

CardStateChip::CardStateChip(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);  // a click on the chip is a click on the card
    labelFont = pixelFont(font(), 12, QFont::DemiBold);
    hide();
}

void CardStateChip::set(const std::string& symbol, const std::string& text, bool accent) {
    const QString next = QString::fromStdString(text);
    // `layoutChip()` calls this on each layout with a visible chip, so an unchanged state returns
    // before it asks for a repaint.
    if (symbol == symbolName && next == chipText && accent == accentOn) return;
    symbolName = symbol;
    chipText = next;
    accentOn = accent;
    update();
}

double CardStateChip::labelWidth() const { return QFontMetricsF(labelFont).horizontalAdvance(chipText); }

QSize CardStateChip::fit(double maxWidth) const {
    return QSize(static_cast<int>(CardFX::chipWidth(labelWidth(), maxWidth)), static_cast<int>(kHeight));
}

QString CardStateChip::shownText() const {
    // The text starts at 26 (9 margin, 13 symbol, 4 gap) and keeps 9 free on the right, so a chip
    // 100 wide leaves 65 for it. `paintEvent()` draws into the same space; change the numbers in
    // both places. The `max` covers a chip narrower than 35.
    return QFontMetrics(labelFont).elidedText(chipText, Qt::ElideRight, std::max(width() - 26 - 9, 0));
}

void CardStateChip::setDark(bool value) {
    dark = value;
    update();
}

// One colour for both the symbol and the word, so they can't drift apart.
QColor CardStateChip::tint() const {
    return accentOn ? CardFXColours::qt(CardFX::accent(appearance(dark))) : CardFXColours::secondaryLabel(dark);
}

void CardStateChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double h = height();
    const QColor fill =
        CardFXColours::qt(accentOn ? CardFX::accentSoft(appearance(dark)) : CardFX::neutralChip(appearance(dark)));
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), h / 2, h / 2);
    painter.fillPath(capsule, fill);
    CardSymbols::paint(painter, symbolName, QRectF(9, (h - 13) / 2, 13, 13), tint());
    painter.setFont(labelFont);
    painter.setPen(tint());
    painter.drawText(QRectF(26, 0, std::max(width() - 26 - 9, 0), h), Qt::AlignVCenter | Qt::AlignLeft, shownText());
}

// `lastLevel` starts at the construction time, so a level that arrives within the first interval
// is dropped like one that follows another too closely.
CardVoiceBand::CardVoiceBand(QWidget* parent) : QWidget(parent), lastLevel(platform::uptime()) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    label = new QLabel(this);
    label->setFont(pixelFont(label->font(), 13, QFont::Normal));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    bars.fill(CardVoiceBars::kRest);
    drawnBars = bars;
    // The engine sits behind a shared pointer because the lambda's call operator is const and
    // couldn't advance an engine held by value. Copies of the function also continue one common
    // sequence instead of repeating it.
    random = [engine = std::make_shared<std::mt19937>(std::random_device{}())] {
        return std::uniform_real_distribution<double>(0.55, 1.0)(*engine);
    };
    recolour();
    hide();
}

// Ends the lifetime token before the members and the widget base are torn down, so a countdown
// frame still waiting in the queue finds it expired and leaves the band alone.
CardVoiceBand::~CardVoiceBand() { lifetime.reset(); }

void CardVoiceBand::reset(const std::string& text) {
    hint = text;
    showingHint = true;
    label->setText(QString::fromStdString(hint));
    // The tween is stopped before the bars are set, otherwise a later step could move them off
    // their rest height again. The countdown and the level throttle are left as they are.
    barTween.stop();
    bars.fill(CardVoiceBars::kRest);
    drawnBars = bars;
    recolour();
    update();
}

// Whitespace alone counts as empty and brings back the hint last given to `reset()`. The colour
// follows `showingHint`, so `recolour()` has to come after the flag is set.
void CardVoiceBand::setText(const std::string& text) {
    const QString trimmed = trimmedText(text);
    showingHint = trimmed.isEmpty();
    label->setText(showingHint ? QString::fromStdString(hint) : trimmed);
    recolour();
}

void CardVoiceBand::setLevel(float level) {
    const double now = platform::uptime();
    // Levels that come too soon are dropped, not queued; the bars keep moving to the last one
    // taken.
    if (now - lastLevel < CardVoiceBars::kMinIntervalSec) return;
    lastLevel = now;
    bars = CardVoiceBars::heights(level, now, reduceMotion, random);
    // The bars move to the new level in the time until the next one is taken.
    const auto from = drawnBars;
    // Starts from the heights drawn now, not from the previous target, so a level taken in
    // mid-movement causes no jump. A bar drawn at 4 with target 12 stands at 8 when p is 0.5. The
    // curve returns p unchanged, giving steady movement from one level to the next.
    barTween.run(
        CardVoiceBars::kMinIntervalSec,
        [this, from](double p) {
            for (std::size_t i = 0; i < bars.size(); ++i) drawnBars[i] = from[i] + (bars[i] - from[i]) * p;
            update();
        },
        nullptr, [](double p) { return p; }, reduceMotion);
}

void CardVoiceBand::runCountdown(std::optional<double> remaining, double total) {
    const QuickCountdown::Action action = countdownModel.run(remaining, total, reduceMotion);
    // `none` means nothing changed: the stored action and its start time stay, so a repeated call
    // doesn't restart the shrinking bar.
    if (action.kind == QuickCountdown::Action::Kind::none) return;
    countdown = action;
    countdownStart = platform::uptime();
    update();
    scheduleCountdownFrame();
}

// The width is computed from the clock at each call, so late or skipped frames don't slow the
// countdown. With fraction 0.5, 4 animated seconds and 1 second gone, the bar is 0.5 × 0.75 =
// 0.375 of the width, or 112.5 of 300. Without animated seconds the bar stands still at its
// fraction.
double CardVoiceBand::countdownWidth() const {
    if (countdown.kind != QuickCountdown::Action::Kind::show) return 0;
    double fraction = countdown.fraction;
    if (countdown.animateSeconds > 0) {
        fraction *= std::max(0.0, 1 - (platform::uptime() - countdownStart) / countdown.animateSeconds);
    }
    return std::min(fraction, 1.0) * width();
}

void CardVoiceBand::scheduleCountdownFrame() {
    if (countdown.kind != QuickCountdown::Action::Kind::show || countdown.animateSeconds <= 0) return;
    platform::DispatchQueue::main().asyncAfter(kFrameSeconds, [this, weak = std::weak_ptr<int>(lifetime)] {
        // Checked before any member is touched, because the band may have been destroyed while the
        // frame waited.
        if (weak.expired()) return;
        // The repaint is requested before the width is tested, so the last frame, with the bar at
        // 0, still clears what was drawn before. After it no further frame is scheduled.
        update();
        if (countdownWidth() > 0) scheduleCountdownFrame();
    });
}

QString CardVoiceBand::labelText() const { return label->text(); }

void CardVoiceBand::setDark(bool value) {
    dark = value;
    recolour();
    update();
}

void CardVoiceBand::recolour() {
    const QColor colour = showingHint ? CardFXColours::tertiaryLabel(dark) : CardFXColours::label(dark);
    // The label's background stays transparent so that the band's gradient shows behind the words.
    label->setStyleSheet(QStringLiteral("color:%1;background:transparent").arg(colour.name()));
}

void CardVoiceBand::layoutLabel() {
    const int ih = label->sizeHint().height();
    // The bars and the label share the band's top 44 points.
    label->setGeometry(56, (static_cast<int>(AnswerCardReplyFX::kBandOpenHeight) - ih) / 2, std::max(width() - 56 - 14, 0),
                       ih);
}

void CardVoiceBand::resizeEvent(QResizeEvent*) { layoutLabel(); }

void CardVoiceBand::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = width(), h = height();
    const QColor soft = CardFXColours::qt(CardFX::accentSoft(appearance(dark)));
    // Runs from the bottom up: the soft accent is at its full strength at the lower edge and fades
    // to nothing at the top.
    QLinearGradient gradient(QPointF(0, h), QPointF(0, 0));
    gradient.setColorAt(0, soft);
    gradient.setColorAt(1, withAlpha(soft, 0));
    painter.fillRect(rect(), gradient);
    painter.fillRect(QRectF(0, 0, w, 1), CardFXColours::line(dark));
    const QColor accent = CardFXColours::qt(CardFX::accent(appearance(dark)));
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    for (int i = 0; i < CardVoiceBars::kCount; ++i) {
        const double bar = drawnBars[static_cast<std::size_t>(i)];
        // Bars grow both ways from the middle of the open height. With the 44 points of the open
        // band, a bar 12 high covers 16 to 28.
        painter.drawRoundedRect(QRectF(14 + 4 * i, (AnswerCardReplyFX::kBandOpenHeight - bar) / 2, 2, bar), 1, 1);
    }
    // Painted last so that it covers the line along the top edge.
    if (const double cw = countdownWidth(); cw > 0) painter.fillRect(QRectF(0, 0, cw, 2), accent);
}

AnswerCardHost::AnswerCardHost(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
}

void AnswerCardHost::paintEvent(QPaintEvent*) {
    // The frame is empty until `layoutHost()` has run with an attached background; there is
    // nothing to draw around before that.
    if (cardFrame.isEmpty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card(cardFrame);
    constexpr double kRadius = 12;
    // Everything here lies outside the card: nothing shows through a see-through card.
    QPainterPath outside;
    // With the odd-even rule the card's area is counted twice, once for the widget and once for
    // the card, and so falls out of the clip.
    outside.setFillRule(Qt::OddEvenFill);
    outside.addRect(QRectF(rect()));
    outside.addRoundedRect(card, kRadius, kRadius);
    painter.setClipPath(outside);

    // A soft shadow: rounded rectangles growing outwards, each adding a little darkness.
    auto shadow = [&](const QColor& colour, double totalAlpha, double dropDown) {
        constexpr int kSteps = 12;
        // Dividing by the colour's own alpha cancels the multiplication in `withAlpha()`, so each
        // layer gets `totalAlpha / 12` whatever the colour. For 0.22 that is about 0.018 a layer;
        // where all twelve overlap they add up to about 0.2, and further out fewer layers cover,
        // which gives the soft edge. The 0.01 floor avoids a division by zero for a fully
        // transparent colour.
        const QColor step = withAlpha(colour, totalAlpha / kSteps / std::max(colour.alphaF(), 0.01f));
        for (int i = kSteps; i >= 1; --i) {
            QPainterPath path;
            path.addRoundedRect(card.adjusted(-i, -i + dropDown, i, i + dropDown), kRadius + i, kRadius + i);
            painter.fillPath(path, step);
        }
    };
    shadow(QColor(0, 0, 0), 0.22, 5);
    const QColor glow = CardFXColours::qt(CardFX::accentGlow(appearance(dark)));
    if (glowOpacity > 0) shadow(glow, glow.alphaF() * glowOpacity, 10);

    const QColor soft = CardFXColours::qt(CardFX::accentSoft(appearance(dark)));
    if (ringOpacity > 0) {
        QPen pen(withAlpha(soft, ringOpacity * 3), 2.5);  // the soft accent reads as a ring only when denser
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // A pen covers half its width on each side of the path. The path lies 1.75 outside the
        // card, so the 2.5 wide ring covers 0.5 to 3 points beyond the edge; its outer radius is
        // 12 + 3 = 15.
        painter.drawRoundedRect(card.adjusted(-3 + 1.25, -3 + 1.25, 3 - 1.25, 3 - 1.25), 15 - 1.25, 15 - 1.25);
    }
    // A width near 0 is skipped because Qt draws a pen of width 0 as a one-pixel line, which would
    // show as a hairline at the start and end of the ripple.
    if (ripple && ripple->first > 0.05 && ripple->second > 0) {
        const double d = ripple->first;
        painter.setPen(QPen(withAlpha(soft, ripple->second * 3), d));
        painter.setBrush(Qt::NoBrush);
        // The path lies half the pen width outside the card, so the ripple always begins at the
        // card's edge and reaches `d` points out.
        painter.drawRoundedRect(card.adjusted(-d / 2, -d / 2, d / 2, d / 2), kRadius + d / 2, kRadius + d / 2);
    }
}

// Keeps references to both arguments, so the model and the window must outlive this object. The
// host is lowered beneath its siblings in the window. The callbacks may fire before `attach()`,
// hence their test of `bandView`.
CardReplyFXView::CardReplyFXView(AnswerCardReplyFX& fx, QWidget& panel) : model(fx), window(panel) {
    hostView = new AnswerCardHost(&window);
    hostView->lower();
    std::weak_ptr<int> alive = lifetime;
    model.onBandTarget = [this, alive](double target) {
        if (!alive.expired()) bandTo(target);
    };
    model.onBandReset = [this, alive](const std::string& hint) {
        if (!alive.expired() && bandView) bandView->reset(hint);
    };
    model.onBandLevel = [this, alive](float level) {
        if (!alive.expired() && bandView) bandView->setLevel(level);
    };
    model.onBandText = [this, alive](const std::string& text) {
        if (!alive.expired() && bandView) bandView->setText(text);
    };
}

// The model still exists here and holds callbacks that capture this object, so they are cleared.
// The widgets aren't deleted here; they belong to their Qt parents.
CardReplyFXView::~CardReplyFXView() {
    lifetime.reset();
    model.onBandTarget = nullptr;
    model.onBandReset = nullptr;
    model.onBandLevel = nullptr;
    model.onBandText = nullptr;
}

void CardReplyFXView::attach(QWidget& background) {
    root = &background;
    root->setParent(hostView);
    // `setParent()` hides a widget, so the background has to be shown again.
    root->show();
    chipView = new CardStateChip(root);
    bandView = new CardVoiceBand(root);
    sweepView = new CardSweepStrip(root);
    restTipLabel = new QLabel(root);
    restTipLabel->setFont(pixelFont(restTipLabel->font(), 11, QFont::Medium));
    restTipLabel->setAlignment(Qt::AlignCenter);
    restTipLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    restTipLabel->hide();
    // Before `attach()` a call to `setDark()` reaches only the host; this one passes the stored
    // appearance on to the new views.
    setDark(dark);
}

void CardReplyFXView::setDark(bool value) {
    dark = value;
    hostView->dark = dark;
    hostView->update();
    if (!root) return;
    chipView->setDark(dark);
    bandView->setDark(dark);
    // The strip's class is local to the implementation, so the header keeps it as a plain QWidget.
    // The cast holds because `attach()` puts nothing else into `sweepView`.
    static_cast<CardSweepStrip*>(sweepView)->dark = dark;
    restTipLabel->setStyleSheet(QStringLiteral("color:%1;background:%2;border:1px solid %3;border-radius:11px")
                                    .arg(CardFXColours::secondaryLabel(dark).name(),
                                         CardFXColours::cardBackground(dark).name(), CardFXColours::line(dark).name()));
}

QRect CardReplyFXView::inRoot(const platform::Rect& r) const {
    const double h = root ? root->height() : 0;
    // Turns the y axis over: in a background 200 high, a rectangle at y = 150 with height 20 has
    // its top at 200 - 150 - 20 = 30. It depends on the background's current height, so the
    // background must be sized before its views are placed.
    return QRect(static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(h - r.y - r.height)),
                 static_cast<int>(std::lround(r.width)), static_cast<int>(std::lround(r.height)));
}

void CardReplyFXView::layoutHost() {
    hostView->setGeometry(window.rect());
    // Copied rather than looked up while painting, so the card must call this after each move or
    // resize of the background; otherwise the shadow stays at the old place.
    if (root) hostView->cardFrame = root->geometry();
    sync();
    placeSweep();
    hostView->update();
}

void CardReplyFXView::placeSweep() {
    if (!root) return;
    const CardRect clip = ReplyFXLayout::sweepClipFrame({0, 0, double(root->width()), double(root->height())});
    sweepView->setGeometry(inRoot({clip.x, clip.y, clip.width, clip.height}));
}

double CardReplyFXView::layoutChip(double rightEdge, double headerY) {
    if (!root) return 0;
    const ReplyVisuals& look = model.visuals();
    if (!look.chip.visible) {
        // The rest tip is placed relative to the chip, so it goes away with it. The returned 0
        // tells the caller that the header needs no room for a chip.
        chipView->hide();
        restTipLabel->hide();
        return 0;
    }
    chipView->set(look.chip.symbol, look.chip.text, look.chip.accent);
    const double labelWidth = chipView->labelWidth();
    const CardRect chip = ReplyFXLayout::chipFrame(labelWidth, rightEdge, headerY);
    chipView->setGeometry(inRoot({chip.x, chip.y, chip.width, chip.height}));
    chipView->show();
    chipView->raise();
    restTipLabel->setVisible(look.restTipShown);
    if (look.restTipShown) {
        restTipLabel->setText(QString::fromStdString(look.restTipText));
        // Measured from the label's text, so the new text has to be set first.
        const double tipLabel = restTipLabel->fontMetrics().horizontalAdvance(restTipLabel->text());
        const CardRect tip = ReplyFXLayout::restTipFrame(tipLabel, chip);
        restTipLabel->setGeometry(inRoot({tip.x, tip.y, tip.width, tip.height}));
        restTipLabel->raise();
    }
    return chip.width;
}

std::optional<platform::Rect> CardReplyFXView::chipFrame() const {
    // `isVisibleTo()` asks whether the chip would show if the background did, so the answer is
    // right even while the window itself is hidden.
    if (!root || !chipView->isVisibleTo(root)) return std::nullopt;
    const QRect r = chipView->geometry();
    // The reverse of `inRoot()`: back to y upwards from the background's bottom.
    return platform::Rect{double(r.x()), double(root->height() - r.y() - r.height()), double(r.width()),
                          double(r.height())};
}

void CardReplyFXView::layoutBand(double width, double height) {
    if (!root) return;
    const CardRect frame = ReplyFXLayout::bandFrame(width, height, baseY);
    // The band learns of a changed motion setting here, at the next layout.
    bandView->reduceMotion = reduceMotion;
    bandView->setGeometry(inRoot({frame.x, frame.y, frame.width, frame.height}));
    bandView->setVisible(height >= 0.5);
}

void CardReplyFXView::bandTo(double target) {
    // Starts from the present height, so a new target in mid-movement continues without a jump:
    // from 20 to 0, p = 0.5 gives 10. Each step only stores the height and asks for a layout,
    // where the band is to be placed through `layoutBand()`.
    const double start = band;
    std::weak_ptr<int> alive = lifetime;
    bandTween.run(
        kBandTweenSeconds,
        [this, alive, start, target](double p) {
            if (alive.expired()) return;
            band = start + (target - start) * p;
            if (onRelayout) onRelayout(true);
        },
        nullptr, CardFX::easeOut, reduceMotion);
}

void CardReplyFXView::arrive() {
    if (reduceMotion || !root) return;
    std::weak_ptr<int> alive = lifetime;
    dropTween.run(
        kDropSeconds,
        [this, alive](double p) {
            if (alive.expired()) return;
            // The offset runs from 8 down to 0. It is only stored here; the card reads it with
            // `dropOffset()` during the layout requested next, which is marked as having no height
            // change.
            drop = (1 - p) * kDropPoints;
            if (onRelayout) onRelayout(false);
        },
        nullptr, CardFX::easeOut, reduceMotion);
    // The ripple grows 6 points out of the card and back (key times 0, 0.4, 1, each segment on
    // the ease-out curve) while it fades in its second part.
    rippleTween.run(
        kRippleSeconds,
        [this, alive](double q) {
            if (alive.expired()) return;
            double grow = 0, opacity = 1;
            if (q < 0.4) {
                grow = 6 * CardFX::easeOut(q / 0.4);
            } else {
                // Maps the second part to 0..1: q = 0.7 gives u = 0.5 and so an opacity of 0.5.
                // Both branches meet at q = 0.4 with the ripple at its full 6 points and opacity
                // 1.
                const double u = (q - 0.4) / 0.6;
                grow = 6 * (1 - CardFX::easeOut(u));
                opacity = 1 - u;
            }
            hostView->ripple = std::make_pair(grow, opacity);
            hostView->update();
        },
        [this, alive] {
            if (alive.expired()) return;
            // An empty ripple makes the host skip that part of its painting from now on.
            hostView->ripple.reset();
            hostView->update();
        },
        CardFX::easeOut, reduceMotion);
}

void CardReplyFXView::sync() {
    const ReplyVisuals& look = model.visuals();
    if (root) root->setToolTip(QString::fromStdString(look.toolTip));
    applySelection();
    // Reported on each call, changed or not, so the receiver must cope with repeats; the muted
    // look below is reported only when it changes.
    if (onPanelAlpha) onPanelAlpha(look.panelAlpha);
    if (look.desaturated != desaturatedShown) {
        desaturatedShown = look.desaturated;
        if (onDesaturate) onDesaturate(desaturatedShown);
    }
    if (!root) return;
    if (!look.chip.visible || !look.restTipShown) restTipLabel->hide();
    auto* sweep = static_cast<CardSweepStrip*>(sweepView);
    sweep->reduceMotion = reduceMotion;
    // Only a change goes further. Without this, each `sync()` during the agent's work would set a
    // new start time and throw the highlight back to the left, and would begin another chain of
    // frames.
    if (look.sweepRunning == sweepRunning) return;
    sweepRunning = look.sweepRunning;
    sweep->setVisible(sweepRunning);
    if (!sweepRunning) return;
    sweep->start = platform::uptime();
    sweep->raise();
    scheduleSweepFrame();
}

void CardReplyFXView::scheduleSweepFrame() {
    // Under Reduce Motion the highlight stands still, so no frames are needed.
    if (!sweepRunning || reduceMotion) return;
    platform::DispatchQueue::main().asyncAfter(kFrameSeconds, [this, weak = std::weak_ptr<int>(lifetime)] {
        // The token is tested first, since `sweepRunning` may be read only while the view exists.
        // Once the sweep is off, the pending frame ends the chain by not asking for another.
        if (weak.expired() || !sweepRunning) return;
        sweepView->update();
        scheduleSweepFrame();
    });
}

void CardReplyFXView::applySelection() {
    const ReplyVisuals& look = model.visuals();
    if (look.selected == selectedShown) return;
    // Stored before the tween runs, so further `sync()` calls during the transition return early
    // and don't restart it.
    selectedShown = look.selected;
    // Taken from what the host shows now: a selection undone halfway fades back from there instead
    // of from the full value.
    const double ringFrom = hostView->ringOpacity, glowFrom = hostView->glowOpacity;
    const double ringTo = look.ringOpacity, glowTo = look.glowOpacity;
    std::weak_ptr<int> alive = lifetime;
    selectionTween.run(
        model.transitionSeconds(),
        [this, alive, ringFrom, glowFrom, ringTo, glowTo](double p) {
            if (alive.expired()) return;
            hostView->ringOpacity = ringFrom + (ringTo - ringFrom) * p;
            hostView->glowOpacity = glowFrom + (glowTo - glowFrom) * p;
            hostView->update();
        },
        nullptr, CardFX::easeOut, reduceMotion);
}

}  // namespace qor
