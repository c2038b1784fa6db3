#pragma once

#include "cards/answer_card_grip_model.h"

#include <QWidget>

#include <functional>
#include <vector>

namespace qor {

/// The transparent view over a whole card that moves it by its header and resizes it at its
/// edges, corners and the handle in its bottom-right corner. It takes the pointer only over
/// those zones (its mask leaves out the body and the header buttons), shows each zone's cursor
/// and draws the handle marks; presses, drags and releases go to `model`, whose callbacks the
/// card wires. Points in its interface are in card coordinates (origin bottom left, y up);
/// drag offsets are screen points, y up.
/// Queue: main.
class AnswerCardGrip final : public QWidget {
public:
    explicit AnswerCardGrip(QWidget* parent);

    /// The zone under a card point.
    CardGrabZone zone(platform::Point point) const;
    bool isPressed() const { return model.isPressed(); }
    void setResizable(bool value);
    bool isResizable() const { return resizable; }
    void setHandleHot(bool hot);
    bool isHandleHot() const { return handleHot; }
    /// The handle marks are drawn (resizable and at least 40 points wide).
    bool showsHandle() const { return resizable && width() >= 40; }
    /// The opacity of the handle marks: 0.75 while the pointer is over the handle or pressing
    /// it, 0.28 otherwise.
    double handleOpacity() const;
    /// Computes the zones again (after the card's layout or the blocked areas changed).
    void refreshZones();
    static Qt::CursorShape cursorShape(CardCursor cursor);

    double header = 36;
    /// Rectangles (card coordinates) where nothing may be grabbed: header buttons, state chip.
    std::function<std::vector<platform::Rect>()> blocked = [] { return std::vector<platform::Rect>{}; };
    bool dark = false;
    AnswerCardGripModel model;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    platform::Point cardPoint(const QPointF& local) const;
    /// A global window-system position (y down) as a screen point (y up).
    static platform::Point screenPoint(const QPointF& global);
    void updateCursor(const QPointF& local);
    void showCursor(CardCursor cursor);

    bool resizable = true;
    bool handleHot = false;
    bool cursorShown = false;
};

}  // namespace qor
