#pragma once

#include "cards/card_drop_payload.h"
#include "cards/card_fx.h"

#include <QWidget>

class QGraphicsOpacityEffect;
class QLabel;

namespace qor {

/// The dashed hint laid over a card while something is dragged over it: what a drop would do,
/// or that the card cannot take a reply now. It never takes clicks or drags from the views
/// below it.
/// Queue: main.
class CardDropOverlay final : public QWidget {
public:
    static constexpr double kFadeSeconds = 0.12;

    explicit CardDropOverlay(QWidget* parent);

    /// Nothing for the state already shown; `hidden` fades out, any other state fades in.
    void show(CardDropState state);
    CardDropState state() const { return current; }
    QLabel& label() { return *text; }
    double opacity() const { return alpha; }
    void setDark(bool isDark);
    bool reduceMotion = false;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyColours();
    bool isReady() const;
    QColor tone() const;
    void fade(double to);
    void layoutLabel();

    QLabel* text = nullptr;
    QGraphicsOpacityEffect* effect = nullptr;
    CardDropState current = CardDropState::hidden;
    CardTween tween;
    double alpha = 0;
    bool dark = false;
};

}  // namespace qor
