#pragma once

#include "cards/answer_card_center.h"

#include <optional>

namespace qor::testing {

/// One screen of 1440 × 1000 points under the pointer (`frame` none: no screen), Reduce Motion
/// on, so cards stand still where the centre puts them.
class FakeCardScreens final : public CardScreens {
public:
    std::optional<platform::Rect> pointerScreenVisibleFrame() const override { return frame; }
    bool reduceMotion() const override { return true; }
    std::optional<platform::Rect> frame = platform::Rect{0, 0, 1440, 1000};
};

}  // namespace qor::testing
