/*
 * Builds and paints the capsule plates that sit behind the label's container. PreviewBackdrop
 * picks a view for the requested style, makes the host widget a child of it and exposes that view
 * as the outer one. The thin, wash and effect views repaint from their radius and the current
 * appearance, while the glass capsule keeps its state in a model and paints through a cached
 * picture. Setters only store state and request a repaint. If the glass model cannot be built, the
 * thin capsule takes its place.
 */
#include "preview_ui/preview_backdrop.h"

#include "preview_ui/preview_colors.h"
#include "settings/qor_logger.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace qor {

namespace {

QPainterPath roundedPath(const QRectF& rect, double radius) {
    QPainterPath path;
    // The radius is held between 0 and half the shorter side. A 200 by 36 rectangle asked for
    // radius 50 gets 18, a pill shape, and a negative radius gives square corners.
    const double r = std::max(0.0, std::min(radius, std::min(rect.width(), rect.height()) / 2));
    path.addRoundedRect(rect, r, r);
    return path;
}

/// Makes `host` fill `parent` and follow its size.
void adopt(QWidget* host, QWidget* parent) {
    // Reparenting hides a widget in Qt, so the explicit show() below is needed for the host to
    // appear with its new parent. The geometry becomes local to that parent, which discards the
    // host's earlier position.
    host->setParent(parent);
    host->setGeometry(parent->rect());
    host->show();
}

}  // namespace

PreviewRoundedView::PreviewRoundedView(const QRect& frame, QWidget* parent) : QWidget(parent) {
    setGeometry(frame);
    setAttribute(Qt::WA_TranslucentBackground);
}

// An equal radius returns early, so repeated layout passes with the same value cost no repaint.
void PreviewRoundedView::setCornerRadius(double r) {
    if (r == radius) return;
    radius = r;
    update();
}

// MARK: thin capsule

PreviewThinCapsule::PreviewThinCapsule(const QRect& frame, bool lens, QWidget* parent)
    : PreviewRoundedView(frame, parent), hasLens(lens) {}

// The colours are looked up during painting, so a repaint is enough to pick up a new palette or
// appearance property. The base handler still runs for every event.
void PreviewThinCapsule::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::DynamicPropertyChange) update();
    QWidget::changeEvent(event);
}

void PreviewThinCapsule::paintEvent(QPaintEvent*) {
    if (width() <= 0 || height() <= 0) return;
    const bool dark = PreviewColors::isDark(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const QPainterPath shape = roundedPath(bounds, radius);
    // A soft outer shadow stands in for the layer shadow (black 0.18, radius 12).
    painter.save();
    // The sheens below are plain rectangles and the inner shadow lies partly outside the bounds;
    // this clip gives them the capsule's rounded outline. It is lifted by restore() before the
    // border is stroked.
    painter.setClipPath(shape);
    painter.fillPath(shape, PreviewColors::thinPlateColor(dark));
    const double h = bounds.height();
    const double w = bounds.width();
    if (!hasLens && h > 0) {
        QLinearGradient sheen(0, h / 2, 0, 0);  // Qt's y grows down: from the middle to the top
        sheen.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0));
        sheen.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0.06f));
        painter.fillRect(QRectF(0, 0, w, h / 2), sheen);
    }
    if (hasLens && w > 0 && h > 0) {
        // The sheen covers the top 30 percent, but at least 1 unit: height 40 gives 12, height 2
        // gives 1 instead of 0.6.
        const double top = std::max(h * 0.3, 1.0);
        QLinearGradient topSheen(0, top, 0, 0);
        topSheen.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0));
        topSheen.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0.35f));
        painter.fillRect(QRectF(0, 0, w, top), topSheen);
        // The glow is 8 units high at most and never passes the middle: height 40 gives 8, height
        // 10 gives 5.
        const double glow = std::min(h / 2, 8.0);
        if (glow > 0) {
            QLinearGradient bottomGlow(0, h, 0, h - glow);
            bottomGlow.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.12f));
            bottomGlow.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0));
            painter.fillRect(QRectF(0, h - glow, w, glow), bottomGlow);
        }
        // Inner shadow: a wide dark stroke just outside the bounds, seen only inside the clip.
        QPen shadow(QColor::fromRgbF(0, 0, 0, 0.1f), 10);
        // The pen reaches 5 units to each side of a path lying 2 units outside the bounds, so 3
        // units of shadow remain visible inside the edge.
        painter.setPen(shadow);
        painter.drawPath(roundedPath(bounds.adjusted(-2, -2, 2, 2), radius + 2));
    }
    painter.restore();
    if (hasLens) {
        // A stroke is centred on its path. Insetting by half the pen width, 1.25 of 2.5, keeps its
        // outer edge on the bounds, and the radius shrinks equally so the curves stay concentric.
        // The plain border does the same with 0.5.
        painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.5f), 2.5));
        painter.drawPath(roundedPath(bounds.adjusted(1.25, 1.25, -1.25, -1.25), std::max(radius - 1.25, 0.0)));
    } else {
        painter.setPen(QPen(PreviewColors::thinHighlightColor(dark), 1));
        painter.drawPath(roundedPath(bounds.adjusted(0.5, 0.5, -0.5, -0.5), std::max(radius - 0.5, 0.0)));
    }
}

// MARK: wash and effect view

PreviewGlassWash::PreviewGlassWash(const QRect& frame, QWidget* parent) : PreviewRoundedView(frame, parent) {}

void PreviewGlassWash::paintEvent(QPaintEvent*) {
    if (width() <= 0 || height() <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(roundedPath(rect(), radius), PreviewColors::tintColor(PreviewColors::isDark(this)));
}

PreviewEffectView::PreviewEffectView(const QRect& frame, QWidget* parent) : PreviewRoundedView(frame, parent) {}

void PreviewEffectView::paintEvent(QPaintEvent*) {
    if (width() <= 0 || height() <= 0) return;
    const bool dark = PreviewColors::isDark(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The HUD material: a dark, slightly lifted plate in either appearance.
    painter.fillPath(roundedPath(rect(), radius), dark ? QColor(28, 28, 30, 200) : QColor(48, 48, 52, 170));
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.12f), 1));
    painter.drawPath(roundedPath(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), std::max(radius - 0.5, 0.0)));
}

// MARK: glass capsule

PreviewBackdropCapsule* PreviewBackdropCapsule::create(const QRect& frame, QWidget* host,
                                                       const GlassClassRegistry& registry) {
    // The model comes first: on failure nothing has been allocated and the host has not been
    // reparented, so the caller can still place it in another view. The returned capsule has no
    // parent and belongs to the caller until it is given one.
    auto model = PreviewBackdropCapsuleModel::create({static_cast<double>(frame.width()), static_cast<double>(frame.height())},
                                                     registry);
    if (!model) return nullptr;
    auto* capsule = new PreviewBackdropCapsule(frame, std::move(model));
    if (host) adopt(host, capsule);
    return capsule;
}

PreviewBackdropCapsule::PreviewBackdropCapsule(const QRect& frame, std::unique_ptr<PreviewBackdropCapsuleModel> model)
    : capsule(std::move(model)) {
    setGeometry(frame);
    setAttribute(Qt::WA_TranslucentBackground);
}

// The radius lives in the model alone. The repaint finds it in the picture key, so a changed value
// leads to a new drawing.
void PreviewBackdropCapsule::setCornerRadius(double r) {
    capsule->setCornerRadius(r);
    update();
}

void PreviewBackdropCapsule::setPlateAlpha(double alpha) {
    capsule->setPlateAlpha(alpha);
    update();
}

// Painting reads the plate's colour, visibility and alpha back from the model, so a tone that
// leaves them as they were costs only a copy of the picture.
void PreviewBackdropCapsule::setTone(const PreviewGlassTone::State& state, bool) {
    capsule->setTone(state);
    update();
}

// The model is laid out in the widget's logical units; the device pixel ratio matters only for the
// cached picture.
void PreviewBackdropCapsule::resizeEvent(QResizeEvent* event) {
    capsule->relayout({static_cast<double>(width()), static_cast<double>(height())});
    QWidget::resizeEvent(event);
}

void PreviewBackdropCapsule::paintEvent(QPaintEvent*) {
    if (width() <= 0 || height() <= 0) return;
    // The capsule changes only with its size, radius and plate, not with the text: it is drawn
    // once into an image and copied on each paint (antialiased fills of its outline would
    // otherwise be spread over Qt's drawing threads on every frame).
    const double ratio = devicePixelRatioF();
    // Everything drawCapsule reads must appear in this key, or a stale picture would be shown. A
    // 200 by 40 capsule at ratio 2 with radius 20 starts with "200x40@2|20|". The value -1 marks a
    // hidden plate and keeps it distinct from a visible one at alpha 0.
    const QString key = QString::number(width()) + 'x' + QString::number(height()) + '@' + QString::number(ratio) +
                        '|' + QString::number(capsule->cornerRadius()) + '|' +
                        QString::number(capsule->plateHidden() ? -1.0 : capsule->effectivePlateAlpha()) +
                        (capsule->plateIsWhite() ? 'w' : 'b') + '|' +
                        QString::number(PreviewBackdropTokens::faceFillAlpha) + '|' +
                        QString::number(capsule->highlightLayers().size()) + '|' +
                        QString::number(PreviewBackdropTokens::highlightAmount);
    picture.paint(*this, key, [this](QPainter& painter) { drawCapsule(painter); });
}

void PreviewBackdropCapsule::drawCapsule(QPainter& painter) const {
    // Layers go from back to front: face, tone plate, rim. The painter targets the cached image,
    // whose pixel ratio lets this code use widget coordinates.
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = roundedPath(rect(), capsule->cornerRadius());
    painter.fillPath(shape, QColor::fromRgbF(1, 1, 1, static_cast<float>(PreviewBackdropTokens::faceFillAlpha)));
    if (!capsule->plateHidden()) {
        QColor plate = capsule->plateIsWhite() ? Qt::white : Qt::black;
        plate.setAlphaF(static_cast<float>(capsule->effectivePlateAlpha()));
        painter.fillPath(shape, plate);
    }
    if (!capsule->highlightLayers().empty()) {
        // The gradient runs corner to corner, bright at the top left and bottom right and nearly
        // clear halfway.
        QLinearGradient rim(0, 0, width(), height());
        rim.setColorAt(0, QColor::fromRgbF(1, 1, 1, static_cast<float>(PreviewBackdropTokens::highlightAmount)));
        rim.setColorAt(0.5, QColor::fromRgbF(1, 1, 1, 0.05f));
        rim.setColorAt(1, QColor::fromRgbF(1, 1, 1, static_cast<float>(PreviewBackdropTokens::highlightAmount)));
        painter.setPen(QPen(QBrush(rim), 1.2));
        painter.drawPath(roundedPath(QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6), capsule->cornerRadius()));
    }
}

// MARK: backdrop

PreviewBackdrop::PreviewBackdrop(QWidget* host, PreviewGlassStyle style, const GlassClassRegistry& registry) {
    // Each case sets the outer view and the resolved style. The resolved style keeps the requested
    // name even where another view stands in, as for clear, regular and ring; only the failed
    // backdrop case reports thin instead.
    switch (style) {
        case PreviewGlassStyle::thin:
        case PreviewGlassStyle::thinLens:
            buildThin(host, style == PreviewGlassStyle::thinLens);
            resolved = style;
            break;
        case PreviewGlassStyle::clear:
        case PreviewGlassStyle::regular:
            // No system glass view here: the HUD material stands in.
            effect = new PreviewEffectView(host->geometry());
            adopt(host, effect);
            outer = effect;
            resolved = style;
            break;
        case PreviewGlassStyle::ring:
            buildThin(host, false);
            resolved = PreviewGlassStyle::ring;
            break;
        case PreviewGlassStyle::backdrop:
            glass = PreviewBackdropCapsule::create(host->geometry(), host, registry);
            if (glass) {
                outer = glass;
                resolved = PreviewGlassStyle::backdrop;
                break;
            }
            QorLogger::shared().log("preview-glass backdrop 사용 불가(" + PrivateGlassRuntime::unsupportedReason(registry) +
                                    ") — thin 으로 폴백");
            buildThin(host, false);
            resolved = PreviewGlassStyle::thin;
            break;
    }
}

void PreviewBackdrop::buildThin(QWidget* host, bool lens) {
    // The host's geometry has to be read before adopt() replaces it with a rectangle at the
    // origin, since it gives the capsule its place.
    thin = new PreviewThinCapsule(host->geometry(), lens);
    adopt(host, thin);
    outer = thin;
}

// The tracker is reached through the glass capsule, so the pointer must not outlive that widget.
PreviewLumaTracker* PreviewBackdrop::lumaTracker() const { return glass ? &glass->lumaTracker() : nullptr; }

void PreviewBackdrop::setCornerRadius(double r) {
    // The constructor sets exactly one of these three pointers, so one view receives the radius.
    if (effect) effect->setCornerRadius(r);
    if (thin) thin->setCornerRadius(r);
    if (glass) glass->setCornerRadius(r);
}

}  // namespace qor
