#pragma once

#include "cards/answer_card_reply_fx.h"
#include "cards/card_fx.h"
#include "platform/geometry/geometry.h"

#include <QColor>
#include <QIcon>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QLabel;
class QPainter;

namespace qor {

/// The small pictures of the reply states ("mic.fill", "checkmark.circle", "ellipsis.circle",
/// "plus.bubble", "moon", "paperplane.fill") and of the header buttons ("doc.on.doc",
/// "checkmark", "chevron.up", "chevron.down", "xmark", "bell", "bell.slash"), drawn with the
/// painter so they look the same on every machine; an unknown name draws nothing.
/// Queue: main.
namespace CardSymbols {
void paint(QPainter& painter, std::string_view name, const QRectF& box, const QColor& colour);
/// The symbol as an icon `points` square (drawn at twice the resolution).
QIcon icon(std::string_view name, const QColor& colour, int points);
}

/// The cards' colours as Qt colours, resolved for the light or the dark appearance.
/// Queue: any (pure functions).
namespace CardFXColours {
QColor qt(const CardFX::Colour& colour);
/// The settings window's line colour (0xD9D9DE light, 0x3D3D44 dark).
QColor line(bool dark);
/// The settings window's card colour (0xFFFFFF light, 0x2E2E33 dark).
QColor cardBackground(bool dark);
QColor label(bool dark);
QColor secondaryLabel(bool dark);
QColor tertiaryLabel(bool dark);
QColor accent(bool dark);
QColor neutralChip(bool dark);
}  // namespace CardFXColours

/// The state chip in a card's header: a capsule with a symbol and a word, in the accent or the
/// neutral look. Lets the pointer through to the card.
/// Queue: main.
class CardStateChip final : public QWidget {
public:
    static constexpr double kHeight = 20;

    explicit CardStateChip(QWidget* parent);
    void set(const std::string& symbol, const std::string& text, bool accent);
    /// The label's fitted width + 35, at most `maxWidth`, rounded up; 20 high.
    QSize fit(double maxWidth) const;
    /// The label's fitted width.
    double labelWidth() const;
    const std::string& symbol() const { return symbolName; }
    const QString& text() const { return chipText; }
    /// The text as drawn: cut with an ellipsis when the chip is narrower than it.
    QString shownText() const;
    bool isAccent() const { return accentOn; }
    void setDark(bool value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor tint() const;

    std::string symbolName;
    QString chipText;
    QFont labelFont;
    bool accentOn = false;
    bool dark = false;
};

/// The voice band above a selected card's reply field: nine level bars and the live words (or
/// a hint) in its top 44 points, a soft accent gradient, a top line and the quick-reply
/// countdown bar along its top edge.
/// Queue: main.
class CardVoiceBand final : public QWidget {
public:
    explicit CardVoiceBand(QWidget* parent);
    ~CardVoiceBand() override;

    /// Shows the hint and puts every bar to rest.
    void reset(const std::string& hint);
    /// Shows the text trimmed; an empty result shows the hint.
    void setText(const std::string& text);
    /// One microphone level; ignored within 0.09 s of the last one taken.
    void setLevel(float level);
    /// The countdown of `remaining` seconds of `total`: unchanged for the same value; none or
    /// not positive hides it.
    void runCountdown(std::optional<double> remaining, double total);

    /// The heights the bars move to (over 0.09 s; at once under Reduce Motion).
    const std::array<double, CardVoiceBars::kCount>& barHeights() const { return bars; }
    QString labelText() const;
    bool showsHint() const { return showingHint; }
    bool countdownShown() const { return countdown.kind == QuickCountdown::Action::Kind::show; }
    /// The countdown bar's width now (0 while hidden).
    double countdownWidth() const;
    void setDark(bool value);
    bool reduceMotion = false;
    /// The bars' randomness, replaceable by tests; [0.55, 1.0].
    std::function<double()> random;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutLabel();
    void recolour();
    void scheduleCountdownFrame();

    QLabel* label = nullptr;  // child: owned through Qt parenting
    std::string hint;
    bool showingHint = true;
    std::array<double, CardVoiceBars::kCount> bars{};
    std::array<double, CardVoiceBars::kCount> drawnBars{};
    CardTween barTween;
    double lastLevel = 0;
    QuickCountdown countdownModel;
    QuickCountdown::Action countdown;
    double countdownStart = 0;
    bool dark = false;
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
};

/// The view that fills a card's window and holds the card's background: it draws the drop
/// shadow, the selection glow and ring and the arrival ripple around the background.
/// Queue: main.
class AnswerCardHost final : public QWidget {
public:
    explicit AnswerCardHost(QWidget* parent);

    /// The background's frame inside the host.
    QRect cardFrame;
    double glowOpacity = 0;
    double ringOpacity = 0;
    /// The ripple's grow (0 to 6 points) and opacity; none while it does not run.
    std::optional<std::pair<double, double>> ripple;
    bool dark = false;

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// The Qt side of one card's reply effects: draws what `AnswerCardReplyFX` decides (chip, ring,
/// glow, voice band, sweep, rest tip, panel alpha), animates the band's height and the arrival
/// (drop and ripple), and places its views when the card lays itself out. Rectangles given to
/// it are in card coordinates (origin at the background's bottom left, y up).
/// Owned by the card; it outlives neither the card nor the card's views.
/// Queue: main.
class CardReplyFXView final {
public:
    static constexpr double kBandTweenSeconds = 0.35;
    static constexpr double kDropSeconds = 0.36;
    static constexpr double kDropPoints = 8;
    static constexpr double kRippleSeconds = 0.9;
    static constexpr double kSweepSeconds = 1.3;

    CardReplyFXView(AnswerCardReplyFX& model, QWidget& window);
    ~CardReplyFXView();
    CardReplyFXView(const CardReplyFXView&) = delete;
    CardReplyFXView& operator=(const CardReplyFXView&) = delete;

    /// Puts the background into the host and the chip, band, sweep and rest tip into the
    /// background (once, while the card builds its views).
    void attach(QWidget& root);
    /// After the card's frame changed: the host fills the window, the effects follow the
    /// background, and the model's current look is drawn.
    void layoutHost();
    /// The chip right-aligned to `rightEdge` in the header row starting at `headerY`; its width,
    /// 0 while it is hidden.
    double layoutChip(double rightEdge, double headerY);
    /// The band at (1, baseY + 1, width − 2, height), hidden below 0.5 points.
    void layoutBand(double width, double height);
    /// The arrival: a drop of 8 points and a ripple (nothing under Reduce Motion).
    void arrive();
    /// Draws the model's current look at once (after the reply state changed).
    void sync();
    void setDark(bool value);

    double bandHeight() const { return band; }
    double dropOffset() const { return drop; }
    double baseY = 0;
    /// The chip's frame while it is shown.
    std::optional<platform::Rect> chipFrame() const;
    bool reduceMotion = false;

    /// The card lays itself out again (with a height change when the band moved).
    std::function<void(bool heightChanged)> onRelayout;
    /// The panel's resting alpha changed.
    std::function<void(double alpha)> onPanelAlpha;
    /// The card's colours are to be muted (while its session rests) or shown in full again.
    std::function<void(bool desaturated)> onDesaturate;
    bool isDesaturated() const { return desaturatedShown; }

    AnswerCardHost& host() { return *hostView; }
    CardStateChip& chip() { return *chipView; }
    CardVoiceBand& voiceBand() { return *bandView; }
    QWidget& sweepStrip() { return *sweepView; }
    QLabel& restTip() { return *restTipLabel; }

private:
    void bandTo(double target);
    void applySelection();
    void placeSweep();
    void scheduleSweepFrame();
    /// A card rectangle (y up) as a rectangle of the background (y down).
    QRect inRoot(const platform::Rect& r) const;

    AnswerCardReplyFX& model;
    QWidget& window;
    QWidget* root = nullptr;
    AnswerCardHost* hostView = nullptr;   // child of the window
    CardStateChip* chipView = nullptr;    // children of the background
    CardVoiceBand* bandView = nullptr;
    QWidget* sweepView = nullptr;
    QLabel* restTipLabel = nullptr;
    CardTween bandTween;
    CardTween dropTween;
    CardTween selectionTween;
    CardTween rippleTween;
    double band = 0;
    double drop = 0;
    bool selectedShown = false;
    bool desaturatedShown = false;
    bool sweepRunning = false;
    double sweepStart = 0;
    bool dark = false;
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
};

}  // namespace qor
