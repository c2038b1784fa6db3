#pragma once

#include "cards/answer_card_center.h"

#include <QRect>

#include <functional>
#include <optional>

class QScreen;

namespace qor {

/// The card centre's screens from Qt's screen list: the screen under the pointer, else the
/// primary one, its available geometry turned into y-up points (the primary screen's height is
/// the pivot, as the card window uses), less the band of a window the cards must keep clear of.
/// Queue: main.
class QtCardScreens final : public CardScreens {
public:
    std::optional<platform::Rect> pointerScreenVisibleFrame() const override;
    /// A screen's available geometry as a y-up visible frame.
    static platform::Rect visibleFrame(const QScreen& screen);
    /// `available` (window-system coordinates, y down) without the band from its top edge down
    /// to `kept`'s bottom and a gap of 6 points, when `kept` lies in its upper half; else as it is.
    static QRect withoutBandOf(const QRect& available, const std::optional<QRect>& kept);
    bool reduceMotion() const override { return reduceMotionOn; }
    bool reduceMotionOn = false;
    /// The frame (window-system coordinates) of a window the cards must not cover, such as the
    /// floating status button of a display without a tray; none while there is none.
    std::function<std::optional<QRect>()> keepClearOf;
};

}  // namespace qor
