#pragma once

#include "preview/preview_glass_style.h"
#include "preview/private_glass_runtime.h"
#include "preview_ui/cached_picture.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <memory>

class QPainter;

namespace qor {

/// A view drawn as a rounded rectangle whose corner radius the capsule sets.
/// Queue: main.
class PreviewRoundedView : public QWidget {
public:
    explicit PreviewRoundedView(const QRect& frame, QWidget* parent = nullptr);
    double cornerRadius() const { return radius; }
    /// A different value redraws.
    void setCornerRadius(double r);

protected:
    double radius = 10;
};

/// The drawn translucent plate of the thin styles: a hairline highlight, or with `lens` a top
/// sheen, a bottom glow and an inner shadow. Redraws when the appearance changes.
/// Queue: main.
class PreviewThinCapsule final : public PreviewRoundedView {
public:
    PreviewThinCapsule(const QRect& frame, bool lens, QWidget* parent = nullptr);
    bool lens() const { return hasLens; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    const bool hasLens;
};

/// The accent tint inside a system glass view.
/// Queue: main.
class PreviewGlassWash final : public PreviewRoundedView {
public:
    explicit PreviewGlassWash(const QRect& frame, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// The HUD-window material that stands in for the system glass of the `clear` and `regular`
/// styles on systems without it: a blurred-looking dark plate clipped to its corner radius.
/// Queue: main.
class PreviewEffectView final : public PreviewRoundedView {
public:
    explicit PreviewEffectView(const QRect& frame, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// The refracting glass capsule: the layer model of the compositor's private classes, drawn by
/// Qt as a faint glass face, its rim highlights and the tone plate. Absent when a piece is
/// missing.
/// Queue: main.
class PreviewBackdropCapsule final : public QWidget {
public:
    static PreviewBackdropCapsule* create(const QRect& frame, QWidget* host,
                                          const GlassClassRegistry& registry = GlassClassRegistry::shared());

    PreviewBackdropCapsuleModel& model() { return *capsule; }
    void setCornerRadius(double r);
    double cornerRadius() const { return capsule->cornerRadius(); }
    void setPlateAlpha(double alpha);
    void setTone(const PreviewGlassTone::State& state, bool animated);
    PreviewLumaTracker& lumaTracker() { return capsule->lumaTracker(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    PreviewBackdropCapsule(const QRect& frame, std::unique_ptr<PreviewBackdropCapsuleModel> model);
    void drawCapsule(QPainter& painter) const;

    std::unique_ptr<PreviewBackdropCapsuleModel> capsule;
    CachedPicture picture;  // drawn once per look (its key), copied on every paint
};

/// The view tree of one capsule style around the host view (the label's container), with the
/// fallbacks of this system: no system glass, so `clear` and `regular` use the effect view and
/// `ring` the thin capsule; without the private glass classes `backdrop` becomes `thin` (one
/// log line per backdrop built).
/// Queue: main.
class PreviewBackdrop final {
public:
    PreviewBackdrop(QWidget* host, PreviewGlassStyle style, const GlassClassRegistry& registry = GlassClassRegistry::shared());
    PreviewBackdrop(const PreviewBackdrop&) = delete;
    PreviewBackdrop& operator=(const PreviewBackdrop&) = delete;

    QWidget* view() const { return outer; }
    PreviewGlassStyle resolvedStyle() const { return resolved; }
    PreviewThinCapsule* thinCapsule() const { return thin; }
    PreviewEffectView* effectView() const { return effect; }
    PreviewBackdropCapsule* backdropGlass() const { return glass; }
    /// The glass capsule's tracker; nullptr for every other look.
    PreviewLumaTracker* lumaTracker() const;
    void setCornerRadius(double r);

private:
    void buildThin(QWidget* host, bool lens);

    QWidget* outer = nullptr;                    // owned by the panel's view tree once placed
    PreviewThinCapsule* thin = nullptr;
    PreviewEffectView* effect = nullptr;
    PreviewBackdropCapsule* glass = nullptr;
    PreviewGlassStyle resolved = PreviewGlassStyle::thin;
};

}  // namespace qor
