#pragma once

#include "cards/hover_listen_model.h"
#include "platform/geometry/geometry.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace qor {

namespace platform {
class RepeatingTimer;
}

/// The transparent view over a card's body that makes hover to listen: it follows the pointer,
/// drives the dwell model from a 60 Hz display link that runs only while something moves, draws
/// the spiral of dots and the charging ring, and reports when listening starts (`onListen`)
/// and when the pointer ends it (`onRelease`). It never takes clicks; it learns of the pointer
/// from every pointer event of its window. Coordinates of this view are points with y growing
/// upwards, like the card's.
/// Queue: main.
class AnswerCardHoverView final : public QWidget {
public:
    static constexpr double kHeader = 36;
    /// How far the pointer may wander from the listening card's anchor and keep listening.
    static constexpr double kHoldDistance = 24;
    /// How far the pointer must move from another card's anchor before this card may take over.
    static constexpr double kTakeOverDistance = 3;
    static constexpr double kLevelHoldSec = 0.15;

    explicit AnswerCardHoverView(QWidget* parent = nullptr);
    ~AnswerCardHoverView() override;
    AnswerCardHoverView(const AnswerCardHoverView&) = delete;
    AnswerCardHoverView& operator=(const AnswerCardHoverView&) = delete;

    /// The card centre: the reply state changed for this card's session. `selected`: the session
    /// is the voice target; `delivered`: the change delivered a reply.
    void sync(bool selected, bool delivered);
    /// The microphone level (linear amplitude, 0 or more) while this card is the voice target.
    void voiceLevel(float level);

    /// Whether this card may listen at all now (set by the card centre).
    std::function<bool()> eligible = [] { return false; };
    /// The height of the card's bottom strip (the reply field) where hovering does not count.
    std::function<double()> excludeBottom = [] { return 0.0; };
    /// Whether the card's grip claims a point of this view: pressed, or the point is on a resize
    /// edge or the move zone. Unset: the card has no grip.
    std::function<bool(platform::Point)> gripClaims;
    /// The system's Reduce Motion setting.
    std::function<bool()> reduceMotion = [] { return false; };
    std::function<void()> onListen;
    std::function<void()> onRelease;
    /// Draws the dots in the dark appearance's accent colour.
    bool dark = false;

    /// Pointer events, in this view's coordinates (y up). The window's event filter calls them;
    /// tests may too.
    void pointerMoved(platform::Point p);
    void pointerLeft();

    /// One step of the model at media time `now` (a display-link frame, a pointer event, a
    /// selection change).
    void tick(double now);
    /// Whether a point (view coordinates, y up) is where the pointer may charge the card.
    bool inBody(platform::Point p) const;

    const HoverListenModel& model() const { return state; }
    bool isHeld() const { return held; }
    bool isLinkRunning() const { return link != nullptr; }
    double drawnLevel() const { return level; }
    double levelGoal() const { return levelTarget; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool mayTakePointer() const;
    void leaving();
    void startLink();
    void stopLink();
    void takeLock();
    platform::Point fromGlobal(QPointF global) const;

    HoverListenModel state;
    bool mouseIn = false;
    bool held = false;
    platform::Point mouse;
    double level = 0, levelTarget = 0, levelAt = 0;
    std::optional<double> lastTime;
    std::unique_ptr<platform::RepeatingTimer> link;
    /// The lock's weak owner points at it; reset first in the destructor.
    std::shared_ptr<const void> token = std::make_shared<int>(0);
};

}  // namespace qor
