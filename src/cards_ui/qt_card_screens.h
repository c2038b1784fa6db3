#pragma once

#include "cards/answer_card_center.h"

class QScreen;

namespace qor {

/// The card centre's screens from Qt's screen list: the screen under the pointer, else the
/// primary one, its available geometry turned into y-up points (the primary screen's height is
/// the pivot, as the card window uses).
/// Queue: main.
class QtCardScreens final : public CardScreens {
public:
    std::optional<platform::Rect> pointerScreenVisibleFrame() const override;
    /// A screen's available geometry as a y-up visible frame.
    static platform::Rect visibleFrame(const QScreen& screen);
    bool reduceMotion() const override { return reduceMotionOn; }
    bool reduceMotionOn = false;
};

}  // namespace qor
