#pragma once

#include "cards/answer_card_geometry.h"

#include <functional>
#include <optional>
#include <string>

namespace qor {

/// The pointer shape a card grip shows.
enum class CardCursor {
    none,
    openHand,
    closedHand,
    resizeTopLeft,
    resizeTopRight,
    resizeBottomLeft,
    resizeLeft,
    resizeBottomRight,
    resizeRight,
    resizeTop,
    resizeBottom,
};

/// What the card grip does with a press, a drag and a release, apart from any view: a press
/// in the move zone becomes a move after 4 points of travel (a click when released before), a
/// press on a resize zone becomes a drag at the first movement. The card's window view feeds
/// it pointer events and draws its cursor and handle.
/// Queue: main.
class AnswerCardGripModel final {
public:
    static constexpr double kMoveThreshold = 4;

    /// The cursor of a zone.
    static CardCursor cursor(const CardGrabZone& zone, bool pressed);
    /// "move", "none" or "resize(left+top)", as the log writes a zone.
    static std::string describe(const CardGrabZone& zone);

    void press(const CardGrabZone& zone, platform::Point screen);
    /// The cursor to show while dragging (none when nothing is pressed or the zone is none).
    CardCursor drag(platform::Point screen);
    void release();

    bool isPressed() const { return downScreen.has_value(); }
    bool isDragging() const { return dragging; }
    const CardGrabZone& pressedZone() const { return downZone; }

    std::function<void(const CardGrabZone&)> onBegin;
    /// The offset from the press, in screen points.
    std::function<void(const CardGrabZone&, platform::Point offset)> onDrag;
    std::function<void(const CardGrabZone&)> onEnd;
    std::function<void()> onClick;

private:
    std::optional<platform::Point> downScreen;
    CardGrabZone downZone;
    bool dragging = false;
};

/// Where a dragged card goes, from its frame when the drag began.
/// Queue: any (pure functions).
namespace AnswerCardDrag {

inline constexpr double kKeepVisible = 60;  // points of a moved card that stay on the screen
inline constexpr double kHeader = 36;

/// A resize at `edges` by `offset`: the size clamped to the screen, the opposite edges kept.
platform::Rect resized(const platform::Rect& start, CardEdges edges, platform::Point offset,
                       const platform::Rect& visibleFrame);
/// The top-left corner of a moved card: 60 points and the header stay on the screen.
platform::Point moved(const platform::Rect& start, platform::Point offset, const platform::Rect& visibleFrame);

}  // namespace AnswerCardDrag

}  // namespace qor
