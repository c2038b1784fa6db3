/*
 * Shows recognised words in one translucent capsule window, built on the first update with text
 * and reused afterwards. A caller prepares an utterance with caret and window rectangles, feeds it
 * growing text, then dismisses it; a sample takes the same path with a timer at the end. Each
 * update with text fits its tail, sizes the capsule, places the window, label and chip in that
 * order, then settles the colours. Screen luminance goes to the backdrop's tracker, and the tone
 * is worked out from what the tracker last held. The anchor, visible frame and size floors belong
 * to an utterance and are cleared or replaced between two of them.
 */
#include "preview_ui/preview_overlay.h"

#include "platform/clock/clock.h"
#include "platform/desktop/screen_list.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/text/text.h"
#include "preview/preview_screens.h"
#include "preview_ui/preview_backdrop.h"
#include "preview_ui/preview_colors.h"
#include "preview_ui/preview_contrast_field.h"
#include "preview_ui/preview_route_chip_view.h"
#include "preview_ui/preview_text_label.h"
#include "preview_ui/preview_text_layout.h"
#include "preview_ui/qt_glass.h"
#include "preview_ui/qt_screen_list.h"
#include "settings/qor_logger.h"
#include "ui/window.h"
#include "ui/x11_compositor.h"

#include <QGuiApplication>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QVariant>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace qor {

namespace {

// The size the widgets are built with; the update that builds them sets the real size before the
// window is shown.
constexpr double kInitialWidth = 240;
constexpr double kInitialHeight = 40;
// The delay between making the window fully transparent and hiding it, not the length of an
// animation.
constexpr double kFadeOutSec = 0.25;
// The backdrop's luminance is read at most ten times a second, the rate the glass reports at.
constexpr double kLumaIntervalSec = 0.1;

// Doubled braces are fmt's escape for a literal one, so 240 by 40 prints as {240, 40}, and a
// rectangle as {{10, 20}, {240, 40}}.
std::string sizeText(PreviewSize s) { return fmt::format("{{{:g}, {:g}}}", s.width, s.height); }
std::string rectText(const PreviewRect& r) {
    return fmt::format("{{{{{:g}, {:g}}}, {{{:g}, {:g}}}}}", r.x, r.y, r.width, r.height);
}

}  // namespace

// Creates no widget. The registry is kept by reference and must outlive the overlay.
PreviewOverlay::PreviewOverlay(const GlassClassRegistry& glassRegistry)
    : registry(glassRegistry), style(PreviewGlassStyles::fromEnvironment()), lifetime(std::make_shared<int>(0)) {}

// The token goes first, so a callback that runs from here on finds its weak pointer expired and
// leaves this object alone. The backdrop is released while the panel that parents its view still
// exists; deleting the panel then takes the widgets left under it.
PreviewOverlay::~PreviewOverlay() {
    lifetime.reset();
    if (fadeOutWork) fadeOutWork->cancel();
    backdrop.reset();
    delete panel;
}

QFont PreviewOverlay::configFont() const {
    QFont font;
    font.setPointSizeF(PreviewDisplay::points(configValue.fontSize));
    font.setWeight(QFont::DemiBold);
    return font;
}

// An override, when set, wins over the opacity in the settings. The glass and the tone calculation
// both take the value from here, so they agree.
double PreviewOverlay::userPlateAlpha() const {
    return PreviewBackdropTokens::plateAlphaOverride.value_or(PreviewDisplay::plateAlpha(configValue.opacity));
}

// A forced name decides alone, and a name other than "darkAqua" counts as light. Without one the
// panel is asked, and before it exists the answer is light.
bool PreviewOverlay::isDarkAppearance() const {
    if (forcedAppearance) return *forcedAppearance == "darkAqua";
    return panel && PreviewColors::isDark(panel);
}

void PreviewOverlay::applyConfigFont() {
    if (textLabel) textLabel->setLabelFont(configFont());
}

// The font is left alone while the capsule is shown, so a running utterance keeps its text size;
// the next update that starts from hidden picks it up. Plate opacity and tone change at once,
// animated only when there is something to see.
void PreviewOverlay::setConfig(const PreviewDisplayConfig& config) {
    configValue = config;
    if (!shown) applyConfigFont();
    if (backdrop && backdrop->backdropGlass()) backdrop->backdropGlass()->setPlateAlpha(userPlateAlpha());
    refreshTone(shown);
}

// A chip that is not visible is stored as none, so later code need only test whether one is
// present. Nothing is laid out here: the change appears with the next update.
void PreviewOverlay::setRouteChip(const std::optional<PreviewRouteChip>& chip) {
    if (chip && chip->visible()) routeChip = chip;
    else routeChip.reset();
}

// The name is remembered even without a panel, and ensurePanel applies it on creation. An invalid
// QVariant removes the dynamic property in Qt, which returns the panel to following the system.
void PreviewOverlay::setAppearance(const std::optional<std::string>& name) {
    forcedAppearance = name;
    if (!panel) return;
    panel->setProperty("qorAppearance", name ? QVariant(QString::fromStdString(*name)) : QVariant());
    panel->update();
}

void PreviewOverlay::setClearGlass(bool on) {
    if (on) style = PreviewGlassStyle::clear;
}

QWidget* PreviewOverlay::debugBackdrop() const { return backdrop ? backdrop->view() : nullptr; }

// The backdrop may settle on another style than the one requested, so its answer counts once it
// exists; until then the request stands in.
PreviewGlassStyle PreviewOverlay::debugResolvedStyle() const { return backdrop ? backdrop->resolvedStyle() : style; }

// Chooses between two ways of colouring the text: true leaves it to refreshTone and applyTone,
// false to applyThinTextShadowIfNeeded. Each returns early in the other's case, so update can call
// both.
bool PreviewOverlay::usesTone() const {
    return debugResolvedStyle() == PreviewGlassStyle::backdrop && !PreviewEnvironment::plainText();
}

// The environment value must equal one of the three raw names exactly; anything else falls through
// to the configured mode.
PreviewTextContrastMode PreviewOverlay::contrastMode() const {
    if (const auto raw = PreviewEnvironment::value("VELMORA_HUD_CONTRAST")) {
        for (const auto mode : {PreviewTextContrastMode::outline, PreviewTextContrastMode::band, PreviewTextContrastMode::plain}) {
            if (PreviewTextContrastModes::rawValue(mode) == *raw) return mode;
        }
    }
    return configValue.textContrast;
}

// Builds the widgets once; later calls return at the first line. The nesting is panel, backdrop
// view, host, then label, contrast fill and chip, so moving the view moves all the content. The
// panel comes first because isDarkAppearance reads it, and it starts at zero opacity so nothing
// shows before update has placed it.
void PreviewOverlay::ensurePanel() {
    if (panel) return;
    const double inset = PreviewGlassStyles::panelInset(style);
    panel = new ui::Panel(QSize(static_cast<int>(kInitialWidth + 2 * inset), static_cast<int>(kInitialHeight + 2 * inset)));
    panel->setAttribute(Qt::WA_TranslucentBackground);
    panel->setAttribute(Qt::WA_NoSystemBackground);
    panel->setIgnoresMouseEvents(true);
    panel->setWindowOpacity(0);
    if (forcedAppearance) panel->setProperty("qorAppearance", QString::fromStdString(*forcedAppearance));

    host = new QWidget();
    host->setGeometry(0, 0, static_cast<int>(kInitialWidth), static_cast<int>(kInitialHeight));
    textLabel = new PreviewTextLabel(host);
    textLabel->setLabelFont(configFont());
    textLabel->setTextColor(PreviewColors::textColor(isDarkAppearance()));

    backdrop = std::make_unique<PreviewBackdrop>(host, style, registry);
    if (backdrop->backdropGlass()) backdrop->backdropGlass()->setPlateAlpha(userPlateAlpha());
    if (backdrop->resolvedStyle() == PreviewGlassStyle::backdrop) {
        contrast = new PreviewContrastField(host->rect(), host);
        // The fill is created after the label and would otherwise be painted over the glyphs.
        contrast->stackUnder(textLabel);
        if (PreviewLumaTracker* tracker = backdrop->lumaTracker()) {
            // A new luminance from the tracker changes the tone between updates too, animated. The
            // weak token guards the captured this, as the tracker may report late.
            tracker->onLuma = [this, weak = std::weak_ptr<void>(lifetime)](double) {
                if (weak.lock()) refreshTone(true);
            };
        }
    }
    QWidget* view = backdrop->view();
    view->setParent(panel);
    view->setGeometry(static_cast<int>(inset), static_cast<int>(inset), static_cast<int>(kInitialWidth),
                      static_cast<int>(kInitialHeight));
    host->setGeometry(view->rect());
    backdrop->setCornerRadius(std::max(kInitialHeight / 2, 10.0));
    placeLabel(QRectF(0, 0, kInitialWidth, kInitialHeight));
    view->show();
}

// The rectangles and anchor must be stored before the frame is resolved, because the resolver
// reads them. Clearing the cached frame first forces a new choice of screen. A sample still on
// display is hidden, which clears that cache again, so the next update resolves it afresh; a live
// capsule moves to its new place at its present size.
void PreviewOverlay::prepare(const std::optional<PreviewRect>& caret, const std::optional<PreviewRect>& window) {
    const std::vector<platform::DisplayScreen> screens = platform::ScreenList::current().screens();
    std::vector<PreviewRect> frames;
    for (const auto& screen : screens) frames.push_back(screen.frame);
    caretRect = caret;
    windowRect = window;
    utteranceAnchor = PreviewOverlayLayout::chooseAnchor(configValue.position, caret, window, frames);
    utteranceVisible.reset();
    utteranceVisible = visibleFrameForUtterance();
    if (showingSample) hideNow();
    if (shown && panel && size.width > 0) applyPanelFrame(windowFrame(size));
}

// Resolved once and cached, so the capsule stays on its screen for the whole utterance even if the
// mouse, which is one of the inputs, moves to another. With no screen resolved, a 1440 by 900
// frame at the origin is used and utteranceScreen stays empty.
PreviewRect PreviewOverlay::visibleFrameForUtterance() {
    if (utteranceVisible) return *utteranceVisible;
    const platform::ScreenList& list = platform::ScreenList::current();
    const std::vector<platform::DisplayScreen> screens = list.screens();
    utteranceScreen = PreviewOverlayLayout::resolveScreen(utteranceAnchor, caretRect, windowRect, screens,
                                                          PreviewEnvironment::value("VELMORA_HUD_SCREEN"), configValue,
                                                          list.mouseLocation(), list.mainScreenIndex());
    utteranceVisible = utteranceScreen ? screens[*utteranceScreen].visibleFrame : PreviewRect{0, 0, 1440, 900};
    return *utteranceVisible;
}

// Not const, because asking for the visible frame may resolve and cache the screen.
PreviewRect PreviewOverlay::windowFrame(PreviewSize capsule) {
    const PreviewRect frame =
        PreviewOverlayLayout::capsuleFrame(utteranceAnchor, capsule, visibleFrameForUtterance(), caretRect, windowRect);
    return PreviewOverlayLayout::panelFrame(frame, PreviewGlassStyles::panelInset(style));
}

// The frame is recorded in bottom-left global points, as panelFrame() and the trace report it, and
// converted to Qt's coordinates only for setGeometry.
void PreviewOverlay::applyPanelFrame(const PreviewRect& frame) {
    appliedPanelFrame = frame;
    // Separate X screens each start at (0, 0): the frame alone cannot say which one it is on,
    // so the panel is moved to the resolved screen before it is placed.
    if (QScreen* target = utteranceScreen ? QtScreenList::screenAt(*utteranceScreen) : nullptr;
        target && panel->screen() != target) {
        panel->setScreen(target);
    }
    panel->setGeometry(QtScreenList::toQt(frame));
}

void PreviewOverlay::applyCapsuleShape(double W, double H) {
    if (!shapedToCapsule) {
        if (!panel->mask().isEmpty()) panel->clearMask();
        return;
    }
    // The window is cut to the capsule as the backdrop's view is placed (whole points), so the
    // margin beyond it, where only a compositor shows the window beneath, is no part of it.
    const double inset = PreviewGlassStyles::panelInset(style);
    // Must follow the same rule as the backdrop's corner radius in update, or the cut edge and the
    // drawn edge part: 40 high gives 20, while 16 high gives the minimum of 10.
    const double radius = std::max(H / 2, 10.0);
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(static_cast<int>(inset), static_cast<int>(inset), static_cast<int>(W),
                                  static_cast<int>(H)),
                           radius, radius);
    panel->setMask(QRegion(capsule.toFillPolygon().toPolygon()));
}

// Leaves 12 points on each side and centres the label vertically, never taller than the capsule.
// In 240 by 40 with a cell height of 19, the width is 216, y is floor(10.5) = 10 and the top is 40
// - 10 - 19 = 11, so an odd spare point goes above the text.
void PreviewOverlay::placeLabel(const QRectF& rect) {
    if (!textLabel) return;
    const double width = std::max(rect.width() - 24, 0.0);
    const double needed = std::min(textLabel->cellHeight(width), rect.height());
    const double y = std::floor((rect.height() - needed) / 2);  // bottom-up, centred
    textLabel->setGeometry(QRect(12, static_cast<int>(rect.height() - y - needed), static_cast<int>(width),
                                 static_cast<int>(needed)));
}

void PreviewOverlay::update(const std::string& rawText, bool sample) {
    const std::string text = platform::Text::trim(rawText);
    // Blank text changes nothing: the capsule keeps its last words, and a pending dismissal keeps
    // running.
    if (text.empty()) return;
    // This is the timed end of a sample; left running, it could close the capsule under newer
    // text.
    if (fadeOutWork) {
        fadeOutWork->cancel();
        fadeOutWork.reset();
    }
    // Real words take over from a sample: the floors are dropped so that the utterance does not
    // inherit the sample's size.
    if (!sample && showingSample) {
        showingSample = false;
        widthFloor = 0;
        heightFloor = 0;
    }
    ensurePanel();
    if (!textLabel) return;
    if (!shown) {
        applyConfigFont();
        // Asked once per display: a compositor that comes or goes counts from the next one.
        shapedToCapsule = !ui::X11Compositor::isCompositing(*panel);
    }
    const QFont font = textLabel->labelFont();
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : PreviewDisplay::points(configValue.fontSize);

    const double maxWidth = PreviewSizing::maxWidth(points, visibleFrameForUtterance().width);
    // The minimum width scales with the font: 15 points give 240, 30 points give 480, capped by
    // the maximum.
    const double minWidth = std::min(maxWidth, points * 240 / 15);
    const double textWidth = maxWidth - 32;

    std::optional<QSizeF> chipSize;
    std::string shownName;
    double trailing = 0;
    // The room kept after the last word is the chip's width plus a gap of 8, the same 8
    // placeRouteChip adds. A chip 50 wide reserves 58, and the fit, the label and the measurement
    // must all use that figure to break lines alike.
    if (routeChip) {
        const PreviewRouteChipLayout::ChipSize measured = PreviewRouteChipLayout::chipSize(routeChip->name, font);
        chipSize = measured.size;
        shownName = measured.shownName;
        trailing = measured.size.width() + 8;
    }
    // The last fit speaks for this one only when it was measured the same way.
    if (fitHintFont != font.key() || fitHintWidth != textWidth || fitHintTrailing != trailing) {
        fitHint = {};
        fitHintFont = font.key();
        fitHintWidth = textWidth;
        fitHintTrailing = trailing;
    }
    const std::string fitted = PreviewOverlayLayout::fitTail(
        text, [&](const std::string& candidate) { return PreviewTextLayout::height(candidate, font, textWidth, trailing); },
        PreviewTextLayout::lineHeight(font), 2, &fitHint);
    textLabel->setText(fitted, trailing);
    textLabel->setWrapWidth(textWidth);
    applyThinTextShadowIfNeeded();

    const PreviewTextLayout::Measure measured = PreviewTextLayout::measure(fitted, font, textWidth, trailing);
    const PreviewSize wanted = PreviewOverlayLayout::panelSize(measured.width, measured.height, textWidth, minWidth);
    // The capsule only grows within an utterance, which stops it from jittering as words are
    // revised. If 300 by 40 was wanted before and 260 by 60 now, it becomes 300 by 60.
    widthFloor = std::max(wanted.width, widthFloor);
    heightFloor = std::max(wanted.height, heightFloor);
    size = {widthFloor, heightFloor};
    const double W = size.width;
    const double H = size.height;

    applyPanelFrame(windowFrame(size));
    applyCapsuleShape(W, H);
    const double inset = PreviewGlassStyles::panelInset(style);
    QWidget* view = backdrop->view();
    view->setGeometry(static_cast<int>(inset), static_cast<int>(inset), static_cast<int>(W), static_cast<int>(H));
    host->setGeometry(0, 0, static_cast<int>(W), static_cast<int>(H));
    // With a thin capsule the content follows that widget's rectangle instead of the whole view.
    if (auto* thin = backdrop->thinCapsule()) host->setGeometry(thin->rect());
    backdrop->setCornerRadius(std::max(H / 2, 10.0));
    placeLabel(QRectF(0, 0, W, H));
    // Must come after the host and label are placed, since the chip's position is computed from
    // their geometry.
    placeRouteChip(chipSize, shownName, fitted, font, textWidth, trailing);

    if (contrast && usesTone()) {
        contrast->setGeometry(0, 0, static_cast<int>(W), static_cast<int>(H));
        // The text's own width, from the layout already made with the chip's room.
        const double width = std::ceil(measured.textWidth);
        contrast->update(contrastMode(), *textLabel, QSizeF(width, textLabel->height()));
    }
    // Needs the panel's new geometry, and comes before the tone so that a fresh reading counts at
    // once. The tone is refreshed even when the sampling was skipped.
    sampleBackdropLuma();
    refreshTone(false);
    if (PreviewEnvironment::traceEnabled()) {
        // Qt counts y from the top; the trace flips it to bottom-up, like the panel frame beside
        // it.
        const QRect labelFrame = textLabel->geometry();
        QorLogger::shared().log(fmt::format(
            "HUDTRACE size={} panel={} label={} text={}", sizeText(size), rectText(appliedPanelFrame),
            rectText({static_cast<double>(labelFrame.x()), H - labelFrame.y() - labelFrame.height(),
                      static_cast<double>(labelFrame.width()), static_cast<double>(labelFrame.height())}),
            platform::Text::graphemeCount(fitted)));
    }
    // Also tells a hide still waiting from an earlier dismiss to do nothing, since that work
    // checks for alpha 0.
    alpha = 1;
    panel->setWindowOpacity(1);
    if (!shown) {
        shown = true;
        panel->orderFrontRegardless();
    }
}

void PreviewOverlay::placeRouteChip(const std::optional<QSizeF>& chipSize, const std::string& shownName,
                                    const std::string& text, const QFont& font, double textWidth, double trailing) {
    // Without a chip the view is only hidden, and is used again for the next one.
    if (shownName.empty() || !chipSize || !routeChip || !textLabel || !textLabel->parentWidget()) {
        if (chipView) chipView->hide();
        return;
    }
    if (!chipView) {
        chipView = new PreviewRouteChipView(textLabel->parentWidget());
        chipView->setGeometry(0, 0, 0, 0);
    }
    chipView->raise();
    // Laid out at the width the text was fitted in, like the label, so the placeholder sits on
    // the line the label draws it on; centring maps that width onto the capsule's text area.
    const PreviewTextLayout::ChipAnchor at = PreviewTextLayout::anchor(text, font, textWidth, trailing);
    const double W = textLabel->parentWidget()->width();
    const double H = textLabel->parentWidget()->height();
    const double L = textLabel->height();
    const double T = H - textLabel->y();  // the label's top edge, bottom-up
    const double chipWidth = std::ceil(chipSize->width());
    const double chipHeight = chipSize->height();
    // The text is centred, so half the difference between capsule and fitting width is added. With
    // the last glyph at 250, a capsule of 300 and a fitting width of 500, x is 250 - 100 + 8 =
    // 158.
    const double x = std::round(at.lastGlyphX + (W - textWidth) / 2 + 8);
    // Centred on the line that holds the room; lines of fallback fonts differ in height, so the
    // line's own geometry is used where the layout has it, else an equal share of the label.
    const double lineMid = at.lineHeight > 0 ? at.lineTop + at.lineHeight / 2 : (at.lastLine + 0.5) * L / at.lineCount;
    // Bottom-up here, flipped for Qt in the next statement. With H 60, the label at 10, lineMid 30
    // and a chip 16 high, y is 50 - 30 - 8 = 12 and the Qt top is 60 - 12 - 16 = 32, which centres
    // the chip on 40, the line's middle.
    const double y = std::round(T - lineMid - chipHeight / 2);
    chipView->setGeometry(static_cast<int>(x), static_cast<int>(std::lround(H - y - chipHeight)),
                          static_cast<int>(chipWidth), static_cast<int>(std::ceil(chipHeight)));
    chipView->show();
    chipView->setBodyPoints(font.pointSizeF());
    chipView->setShownName(shownName);
    chipView->setChip(*routeChip);
    if (usesTone()) chipView->setColor(toneState.darkText ? PreviewColors::nearBlack() : QColor(Qt::white));
    else chipView->setColor(textLabel->textColor());
}

void PreviewOverlay::sampleBackdropLuma() {
    PreviewLumaTracker* tracker = backdrop ? backdrop->lumaTracker() : nullptr;
    if (!tracker || !panel) return;
    const double now = platform::uptime();
    if (lumaSampleUptime && now - *lumaSampleUptime < kLumaIntervalSec) return;
    // Stamped before the read, so a read that yields nothing also waits out the interval. dismiss
    // and hideNow clear it, letting the next utterance sample immediately.
    lumaSampleUptime = now;
    // Around the panel, not under it: the screen's pixels there are the capsule's own.
    QScreen* screen = panel->screen() ? panel->screen() : QGuiApplication::primaryScreen();
    if (const std::optional<double> luma = QtGlass::lumaAround(screen, panel->geometry())) {
        tracker->backdropLayerDidChangeLuma(*luma);
    }
}

std::optional<QRectF> PreviewOverlay::debugRouteChipFrame() const {
    if (!chipView || chipView->isHidden() || !chipView->parentWidget()) return std::nullopt;
    const QRect frame = chipView->geometry();
    const double H = chipView->parentWidget()->height();
    return QRectF(frame.x(), H - frame.y() - frame.height(), frame.width(), frame.height());
}

// Takes the luminance from the first source that has one: the fixed value from the environment,
// black when the window is shaped for lack of a compositor, then the tracker's last reading. It
// may still be absent, and the tone is then computed without it.
void PreviewOverlay::refreshTone(bool animated) {
    if (!usesTone()) return;
    std::optional<double> luma = PreviewEnvironment::fixedLuma();
    // Without a compositor the glass's translucent pixels are shown over black, whatever lies
    // beneath: the text is toned for a black backdrop.
    if (!luma && shapedToCapsule) luma = 0.0;
    if (!luma && backdrop && backdrop->lumaTracker()) luma = backdrop->lumaTracker()->lastLuma;
    // The present text colour is passed on only together with a luminance; without one the new
    // state does not depend on the old.
    const std::optional<bool> previous = luma ? std::optional<bool>(toneState.darkText) : std::nullopt;
    const PreviewGlassTone::State next = PreviewGlassTone::state(luma, previous, userPlateAlpha());
    const bool flipped = next.darkText != toneState.darkText;
    toneState = next;
    applyTone(animated, flipped);
    if (PreviewEnvironment::traceEnabled()) {
        QorLogger::shared().log(fmt::format("TONE luma={} darkText={} plate={:.3f}",
                                            luma ? fmt::format("{:.3f}", *luma) : std::string("nil"),
                                            toneState.darkText ? 1 : 0, toneState.plateAlpha));
    }
}

// The text is near-black or white and the contrast fill takes the opposite end, so the two must be
// set together. The chip follows the text's colour.
void PreviewOverlay::applyTone(bool animated, bool) {
    if (!textLabel) return;
    const QColor color = toneState.darkText ? PreviewColors::nearBlack() : QColor(Qt::white);
    textLabel->setTextColor(color);
    const PreviewTextContrastMode mode = contrastMode();
    if (chipView) {
        // Only white text in outline mode gives the chip a black outline; in the other cases any
        // earlier one is removed.
        chipView->setColor(color);
        chipView->setOutlineColor(mode == PreviewTextContrastMode::outline && !toneState.darkText
                                      ? std::optional<QColor>(Qt::black)
                                      : std::nullopt);
        chipView->setDarkText(toneState.darkText);
    }
    // Plain mode hides the contrast fill, so a soft shadow in the opposite shade separates the
    // text instead. The other modes clear it, or a shadow from an earlier mode would remain.
    if (mode == PreviewTextContrastMode::plain) {
        QColor shadow = toneState.darkText ? QColor(Qt::white) : QColor(Qt::black);
        shadow.setAlphaF(0.5f);
        textLabel->setShadow(shadow, 3);
    } else {
        textLabel->setShadow(std::nullopt, 0);
    }
    if (contrast) contrast->setColor(toneState.darkText ? QColor(Qt::white) : QColor(Qt::black), animated);
    if (backdrop && backdrop->backdropGlass()) backdrop->backdropGlass()->setTone(toneState, animated);
}

// The colouring used when the tone does not apply. The clear and regular styles get no shadow; the
// rest get one at 0.6 opacity, black under the dark look and white under the light one.
void PreviewOverlay::applyThinTextShadowIfNeeded() {
    if (usesTone() || !textLabel) return;
    // Without a compositor the plate is shown over black: the text takes the dark look's colours.
    const bool dark = isDarkAppearance() || shapedToCapsule;
    textLabel->setTextColor(PreviewColors::textColor(dark));
    if (style == PreviewGlassStyle::clear || style == PreviewGlassStyle::regular) {
        textLabel->setShadow(std::nullopt, 0);
        return;
    }
    QColor shadow = dark ? QColor(Qt::black) : QColor(Qt::white);
    shadow.setAlphaF(0.6f);
    textLabel->setShadow(shadow, 2);
}

// The cached frame and sampling time are cleared even if nothing is shown, so the next utterance
// starts fresh. The panel itself is kept for reuse.
void PreviewOverlay::dismiss() {
    utteranceVisible.reset();
    lumaSampleUptime.reset();
    if (!shown || !panel) return;
    shown = false;
    showingSample = false;
    widthFloor = 0;
    heightFloor = 0;
    if (fadeOutWork) {
        fadeOutWork->cancel();
        fadeOutWork.reset();
    }
    fadeOut();
}

void PreviewOverlay::fadeOut() {
    alpha = 0;
    panel->setWindowOpacity(0);
    platform::DispatchQueue::main().asyncAfter(kFadeOutSec, [this, weak = std::weak_ptr<void>(lifetime)] {
        if (!weak.lock() || !panel) return;
        if (alpha == 0) panel->hide();  // nothing showed the capsule again meanwhile
    });
}

// Ends the utterance without the delay, and also resets the state when no panel was ever built.
void PreviewOverlay::hideNow() {
    lumaSampleUptime.reset();
    shown = false;
    showingSample = false;
    widthFloor = 0;
    heightFloor = 0;
    utteranceVisible.reset();
    if (fadeOutWork) {
        fadeOutWork->cancel();
        fadeOutWork.reset();
    }
    alpha = 0;
    if (panel) {
        panel->setWindowOpacity(0);
        panel->hide();
    }
}

void PreviewOverlay::showSample(const std::string& text, const std::optional<PreviewRect>& window, double holdSec) {
    // A sample never displaces live words, though it may replace another sample.
    if (shown && !showingSample) return;
    if (fadeOutWork) {
        fadeOutWork->cancel();
        fadeOutWork.reset();
    }
    widthFloor = 0;
    heightFloor = 0;
    applyConfigFont();
    // Must be false during prepare, which would otherwise hide the sample already on display
    // instead of moving it.
    showingSample = false;
    prepare(std::nullopt, window);
    showingSample = true;
    update(text, true);
    // Set after update, because update cancels whatever is in fadeOutWork. If real words arrive
    // first, showingSample is false and the work ends without dismissing them.
    fadeOutWork = platform::DispatchQueue::main().asyncAfter(holdSec, [this, weak = std::weak_ptr<void>(lifetime)] {
        if (!weak.lock() || !showingSample) return;
        dismiss();
    });
}

}  // namespace qor
