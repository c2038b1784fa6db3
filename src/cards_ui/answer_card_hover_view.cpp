/*
 * Turns the pointer resting on a card's body into a charge that starts listening, and paints that
 * charge as dots and a ring. Application events, a repeating timer and sync() all lead to tick(),
 * which decides whether this card may have the pointer, steps the model and asks for a repaint.
 * Cards share one HoverListenLock: its owner is the listening card and its anchor is where the
 * pointer was when the lock was last taken. `token` stands for this view in the lock and in
 * delayed callbacks, so both notice when the view is gone.
 */
#include "cards_ui/answer_card_hover_view.h"

#include "cards/card_fx.h"
#include "platform/clock/clock.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/dispatch/repeating_timer.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QPainter>
#include <QSinglePointEvent>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qor {

namespace {

constexpr double kFrameSec = 1.0 / 60;
// Delay of the extra tick that sync() schedules while the model has a resume time, as the timer
// may be stopped by then.
constexpr double kResumeCheckSec = 0.32;

QColor accentColour(bool dark, double alpha) {
    const CardFX::Colour c = CardFX::accent(dark ? CardFX::Appearance::dark : CardFX::Appearance::light);
    return QColor::fromRgbF(static_cast<float>(c.red), static_cast<float>(c.green), static_cast<float>(c.blue),
                            static_cast<float>(c.alpha * alpha));
}

}  // namespace

AnswerCardHoverView::AnswerCardHoverView(QWidget* parent) : QWidget(parent) {
    // Clicks reach the card below; the pointer is learnt from the window's events instead.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    // The first view supplies the pointer source unless one is already set. The lambda captures
    // nothing, so it stays valid after that view is destroyed.
    HoverListenLock& lock = HoverListenLock::shared();
    if (!lock.mouseLocation) {
        lock.mouseLocation = [] {
            const QPoint p = QCursor::pos();
            return platform::Point{double(p.x()), double(p.y())};
        };
    }
    qApp->installEventFilter(this);
}

AnswerCardHoverView::~AnswerCardHoverView() {
    // Expiring the token first frees the lock if this card owned it and turns pending callbacks
    // into no-ops.
    token.reset();
    qApp->removeEventFilter(this);
    stopLink();
}

platform::Point AnswerCardHoverView::fromGlobal(QPointF global) const {
    const QPointF local = mapFromGlobal(global);
    return {local.x(), height() - local.y()};
}

bool AnswerCardHoverView::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::HoverMove && type != QEvent::Leave) return false;
    // Window objects get pointer events too; only widgets may be cast below.
    if (!watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != window()) return false;
    if (type == QEvent::Leave) {
        // A child's Leave often means only that the pointer went to a neighbouring widget, so just
        // the window's own counts.
        if (widget == window()) pointerLeft();
        return false;
    }
    pointerMoved(fromGlobal(static_cast<QSinglePointEvent*>(event)->globalPosition()));
    return false;
}

void AnswerCardHoverView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    stopLink();
}

void AnswerCardHoverView::pointerMoved(platform::Point p) {
    mouse = p;
    mouseIn = true;
    // The tick comes first so the move takes effect at once; the timer then carries the charge on
    // while the pointer rests.
    tick(platform::uptime());
    startLink();
}

void AnswerCardHoverView::pointerLeft() {
    mouseIn = false;
    tick(platform::uptime());
    startLink();
}

// With a height of 300 and a bottom strip of 50, y counts from 50 up to but not including 264,
// unless the grip claims the point.
bool AnswerCardHoverView::inBody(platform::Point p) const {
    if (p.x < 0 || p.y < 0 || p.x >= width() || p.y >= height()) return false;
    if (p.y >= height() - kHeader) return false;
    if (p.y < excludeBottom()) return false;
    return !(gripClaims && gripClaims(p));
}

bool AnswerCardHoverView::mayTakePointer() const {
    if (!mouseIn || !eligible() || !inBody(mouse)) return false;
    const HoverListenLock& lock = HoverListenLock::shared();
    if (state.inside || !lock.hasOwner() || lock.isOwner(token)) return true;
    // A card that comes up under a still pointer, or while the user speaks to another card,
    // cannot take over.
    return lock.moved() >= kTakeOverDistance && !lock.speaking();
}

void AnswerCardHoverView::takeLock() {
    HoverListenLock& lock = HoverListenLock::shared();
    lock.owner = token;
    if (lock.mouseLocation) lock.anchor = lock.mouseLocation();
}

void AnswerCardHoverView::leaving() {
    if (!state.inside) return;
    // `onRelease` is called only if leaving ended listening; abandoning a partial charge is
    // silent.
    if (state.leave() == HoverListenModel::Event::release && onRelease) onRelease();
}

void AnswerCardHoverView::tick(double now) {
    HoverListenLock& lock = HoverListenLock::shared();
    const bool mayTake = mayTakePointer();
    held = false;
    const auto targetUpdate = [this] {
        state.tx = mouse.x;
        state.ty = mouse.y;
        if (state.inside) return;
        state.inside = true;
        // The spiral jumps to the pointer only when nothing is charged; otherwise its centre is
        // left where it was.
        if (state.charge == 0) {
            state.cx = state.tx;
            state.cy = state.ty;
        }
    };
    if (state.listening) {
        if (mayTake) {
            takeLock();  // the anchor follows the pointer while it is in the body
            targetUpdate();
        } else if (state.inside && eligible() && (lock.speaking() || lock.moved() < kHoldDistance)) {
            // Outside the body, listening goes on while the user speaks or the pointer is within
            // 24 points of the anchor: 20 away holds, 30 away in silence ends it.
            held = true;
        } else {
            leaving();
        }
    } else if (mayTake) {
        targetUpdate();
    } else {
        leaving();
    }

    // The first tick after the timer starts or stops counts as zero time, so a pause adds no
    // charge.
    const double dt = lastTime ? now - *lastTime : 0;
    lastTime = now;
    const bool reduce = reduceMotion();
    if (state.step(dt, reduce, now) == HoverListenModel::Event::listen) {
        // Owned before the callback, so `onListen` already finds this card holding the lock.
        takeLock();
        if (onListen) onListen();
    }
    if (!state.listening && lock.isOwner(token)) lock.owner.reset();

    if (now - levelAt > kLevelHoldSec) levelTarget = 0;
    // Closes a fifth of the gap per frame at 60 Hz: from 0 towards 1 it goes 0.2, then 0.36. The
    // cap at 1 prevents overshoot after a long frame.
    level = reduce ? 0 : level + (levelTarget - level) * std::min(12 * std::clamp(dt, 0.0, 1.0), 1.0);

    update();

    // The timer must keep running while held, since silence can end the hold without any pointer
    // event.
    if (held) return;
    if (reduce && !state.resumeAt) {
        stopLink();
        return;
    }
    if (state.charge > 0 || mayTake || state.inside) return;
    stopLink();
}

void AnswerCardHoverView::sync(bool selected, bool delivered) {
    const double now = platform::uptime();
    state.sync(selected, delivered, now);
    if (held && !state.listening) {
        held = false;
        (void)state.leave();  // ended from outside: no `onRelease`
    }
    HoverListenLock& lock = HoverListenLock::shared();
    // Listening started from outside claims the lock only when it is free; another card's
    // ownership is left alone.
    if (state.listening && !lock.hasOwner()) {
        takeLock();
    } else if (!state.listening && lock.isOwner(token)) {
        lock.owner.reset();
    }
    tick(now);
    if (state.inside || state.charge > 0) startLink();
    if (!state.resumeAt) return;
    std::weak_ptr<const void> alive = token;
    platform::DispatchQueue::main().asyncAfter(kResumeCheckSec, [this, alive] {
        if (!alive.expired()) tick(platform::uptime());
    });
}

void AnswerCardHoverView::voiceLevel(float newLevel) {
    // The root lifts quiet speech: 0.01 gives 0.4, and anything from 0.0625 up gives the full 1.
    levelTarget = std::min(4 * std::sqrt(std::max(double(newLevel), 0.0)), 1.0);
    levelAt = platform::uptime();
    if (state.listening && !reduceMotion()) startLink();
}

void AnswerCardHoverView::startLink() {
    // A running timer is kept, so repeated calls do not reset the frame time.
    if (link || !window() || !isVisible()) return;
    lastTime.reset();
    std::weak_ptr<const void> alive = token;
    link = std::make_unique<platform::RepeatingTimer>(platform::DispatchQueue::main(), kFrameSec, [this, alive] {
        if (!alive.expired()) tick(platform::uptime());
    });
}

void AnswerCardHoverView::stopLink() {
    link.reset();
    lastTime.reset();
}

void AnswerCardHoverView::paintEvent(QPaintEvent*) {
    if (state.charge <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double t = platform::uptime();
    const bool reduce = reduceMotion();
    const double h = height();
    for (int i = 0; i < HoverSpiral::kDotCount; ++i) {
        const HoverDotFrame dot = HoverSpiral::place(state, i, level, t, reduce);
        if (!dot.visible) continue;
        const QPointF centre(dot.x, h - dot.y);
        // The glow stands in for the layer shadow (accent at 55 %, radius 3).
        painter.setBrush(accentColour(dark, 0.55 * dot.opacity * 0.35));
        painter.drawEllipse(centre, dot.diameter / 2 + 3, dot.diameter / 2 + 3);
        painter.setBrush(accentColour(dark, dot.opacity));
        painter.drawEllipse(centre, dot.diameter / 2, dot.diameter / 2);
    }
    if (const auto sweep = HoverSpiral::ringSweep(state)) {
        QPen pen(accentColour(dark, 0.35));
        pen.setWidthF(1);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const double r = HoverSpiral::kRingRadius;
        // The minus sign makes the arc clockwise: a sweep of π gives -2880, half a circle.
        const QRectF box(state.cx - r, h - state.cy - r, 2 * r, 2 * r);
        // From the top, clockwise: Qt counts angles counter-clockwise in 1/16 degrees.
        painter.drawArc(box, 90 * 16, -static_cast<int>(std::lround(*sweep * 180 / std::numbers::pi * 16)));
    }
}

}  // namespace qor
