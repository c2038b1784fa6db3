#pragma once

#include "preview/preview_glass_style.h"
#include "preview/preview_overlay_layout.h"
#include "preview/preview_overlay_surface.h"
#include "preview/private_glass_runtime.h"
#include "settings/preview_display_config.h"

#include <QFont>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace qor {

namespace platform {
class DispatchWorkItem;
}
namespace ui {
class Panel;
}
class PreviewBackdrop;
class PreviewContrastField;
class PreviewRouteChipView;
class PreviewTextLabel;

/// The floating, click-through capsule that shows the words recognised so far: placed at the
/// caret, the focused window or a screen edge, sized to the text (growing only within an
/// utterance), keeping the tail that fits in two lines, with the route chip after the last
/// word and, over the glass capsule, a luminance-driven text tone and contrast layer.
/// Fades complete on the main queue's clock (no intermediate frames).
/// Queue: main (every member). Delayed work holds a lifetime token and does nothing once the
/// overlay is gone.
class PreviewOverlay final : public PreviewOverlaySurface {
public:
    explicit PreviewOverlay(const GlassClassRegistry& registry = GlassClassRegistry::shared());
    ~PreviewOverlay() override;
    PreviewOverlay(const PreviewOverlay&) = delete;
    PreviewOverlay& operator=(const PreviewOverlay&) = delete;

    void setConfig(const PreviewDisplayConfig& config) override;
    void setRouteChip(const std::optional<PreviewRouteChip>& chip) override;
    void prepare(const std::optional<PreviewRect>& caret, const std::optional<PreviewRect>& window) override;
    void update(const std::string& text, bool sample) override;
    void dismiss() override;
    void hideNow() override;
    void showSample(const std::string& text, const std::optional<PreviewRect>& window, double holdSec) override;

    // Harness and diagnostics.
    /// "darkAqua" or "aqua" forced on the panel; absent follows the system.
    void setAppearance(const std::optional<std::string>& name);
    void setClearGlass(bool on);
    PreviewGlassStyle glassStyle() const { return style; }
    void setGlassStyle(PreviewGlassStyle requested) { style = requested; }
    bool usesTone() const;
    ui::Panel* debugWindow() const { return panel; }
    QWidget* debugBackdrop() const;
    PreviewGlassStyle debugResolvedStyle() const;
    const GlassClassRegistry& glassRegistry() const { return registry; }
    /// The chip view's frame in the capsule (bottom-left origin) when shown.
    std::optional<QRectF> debugRouteChipFrame() const;

    // For tests.
    bool isShown() const { return shown; }
    bool isShowingSample() const { return showingSample; }
    double panelAlpha() const { return alpha; }
    PreviewOverlayLayout::Anchor anchor() const { return utteranceAnchor; }
    PreviewSize currentSize() const { return size; }
    /// The panel frame last applied, in bottom-left global points.
    PreviewRect panelFrame() const { return appliedPanelFrame; }
    /// The window is cut to the capsule: no compositor shows its transparent margin.
    bool isShapedToCapsule() const { return shapedToCapsule; }
    /// The index in the screen list of the screen the capsule is placed on, when resolved.
    std::optional<std::size_t> screenIndex() const { return utteranceScreen; }
    PreviewTextLabel* label() const { return textLabel; }
    PreviewContrastField* contrastField() const { return contrast; }
    PreviewRouteChipView* routeChipView() const { return chipView; }
    const PreviewGlassTone::State& tone() const { return toneState; }
    const PreviewDisplayConfig& config() const { return configValue; }

private:
    void ensurePanel();
    void applyConfigFont();
    QFont configFont() const;
    double userPlateAlpha() const;
    PreviewRect visibleFrameForUtterance();
    PreviewRect windowFrame(PreviewSize capsule);
    void applyPanelFrame(const PreviewRect& frame);
    /// Without a compositor the X server would draw the panel's transparent margin black:
    /// the window is then shaped to the capsule of W × H; with one, any shape is cleared.
    void applyCapsuleShape(double W, double H);
    void placeLabel(const QRectF& rect);
    void placeRouteChip(const std::optional<QSizeF>& chipSize, const std::string& shownName, const std::string& text,
                        const QFont& font, double textWidth, double trailing);
    /// Reads the luminance behind the capsule from the screen for the glass's tracker.
    void sampleBackdropLuma();
    void refreshTone(bool animated);
    void applyTone(bool animated, bool flipped);
    void applyThinTextShadowIfNeeded();
    PreviewTextContrastMode contrastMode() const;
    bool isDarkAppearance() const;
    void fadeOut();

    const GlassClassRegistry& registry;
    ui::Panel* panel = nullptr;               // owned here (a top-level widget)
    QWidget* host = nullptr;                  // child of the backdrop's view
    PreviewTextLabel* textLabel = nullptr;    // child of host
    std::unique_ptr<PreviewBackdrop> backdrop;
    std::shared_ptr<platform::DispatchWorkItem> fadeOutWork;
    bool shown = false;
    std::optional<std::string> forcedAppearance;
    PreviewGlassStyle style;
    PreviewGlassTone::State toneState;
    PreviewDisplayConfig configValue;
    PreviewContrastField* contrast = nullptr;  // child of host
    bool showingSample = false;
    PreviewOverlayLayout::Anchor utteranceAnchor = PreviewOverlayLayout::Anchor::screen;
    std::optional<PreviewRect> caretRect;
    std::optional<PreviewRect> windowRect;
    double widthFloor = 0;
    double heightFloor = 0;
    std::optional<PreviewRect> utteranceVisible;
    std::optional<std::size_t> utteranceScreen;  // index into the screen list, with utteranceVisible
    PreviewSize size;
    std::optional<PreviewRouteChip> routeChip;
    PreviewRouteChipView* chipView = nullptr;  // child of host
    double alpha = 0;
    PreviewRect appliedPanelFrame;
    bool shapedToCapsule = false;  // asked of the X server each time the capsule is shown
    std::optional<double> lumaSampleUptime;  // the last reading of this utterance
    PreviewOverlayLayout::FitHint fitHint;    // the last fitted text and where its tail started
    QString fitHintFont;                      // the font, text width and chip room it was fitted with
    double fitHintWidth = 0;
    double fitHintTrailing = 0;
    std::shared_ptr<void> lifetime;  // reset first in the destructor; delayed work holds it weakly
};

}  // namespace qor
