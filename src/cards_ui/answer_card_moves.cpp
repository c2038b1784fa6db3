// The card's moving, resizing, pinning and style: how the grip's press, drag and release move
// or resize the window within the screen, and how the card goes back into the stack.
#include "cards_ui/answer_card.h"

#include "cards/answer_card_grip_model.h"
#include "cards/answer_card_page.h"
#include "cards/answer_card_reply_fx.h"
#include "cards_ui/answer_card_grip.h"
#include "cards_ui/answer_card_hover_view.h"
#include "cards_ui/answer_card_panel.h"
#include "cards_ui/answer_card_web_view.h"
#include "cards_ui/card_reply_fx_view.h"
#include "cards_ui/qt_card_screens.h"

#include <QGuiApplication>
#include <QScreen>
#include <QToolButton>

#include <cmath>
#include <map>

namespace qor {

namespace {

/// Each dragged card's frame on screen when its drag began; an entry lives as long as the drag.
std::map<const AnswerCard*, platform::Rect>& dragStarts() {
    static std::map<const AnswerCard*, platform::Rect> starts;
    return starts;
}

}  // namespace

void AnswerCard::setupGrip() {
    std::weak_ptr<int> alive = lifetime;
    grip->blocked = [this, alive] {
        std::vector<platform::Rect> rects;
        if (alive.expired()) return rects;
        const double h = root->height();
        for (const QToolButton* button : headerButtons()) {
            if (button->isHidden()) continue;  // a hidden button takes no click: the header moves there
            const QRect r = button->geometry();
            rects.push_back({double(r.x()), h - r.y() - r.height(), double(r.width()), double(r.height())});
        }
        if (const auto chip = fxView->chipFrame()) rects.push_back(*chip);
        return rects;
    };
    grip->model.onBegin = [this, alive](const CardGrabZone& zone) {
        if (alive.expired()) return;
        dragStarts()[this] = screenRect();
        // A card the stack had squeezed keeps the height it had when it was grabbed.
        if (!customHeight && !collapsed && height() < naturalHeight() - 0.5) customHeight = height();
        if (zone.kind == CardGrabZone::Kind::move) {
            pinned = true;
        } else {
            resizing = true;
        }
        assigned.reset();
    };
    grip->model.onDrag = [this, alive](const CardGrabZone& zone, platform::Point offset) {
        if (alive.expired()) return;
        const auto start = dragStarts().find(this);
        if (start == dragStarts().end()) return;
        const platform::Rect v = visibleFrame();
        switch (zone.kind) {
        case CardGrabZone::Kind::resize: {
            const platform::Rect r = AnswerCardDrag::resized(start->second, zone.edges, offset, v);
            width = r.width;
            customHeight = r.height;
            applyFrame({r.x, r.maxY()});
            break;
        }
        case CardGrabZone::Kind::move: applyFrame(AnswerCardDrag::moved(start->second, offset, v)); break;
        case CardGrabZone::Kind::none: break;
        }
    };
    grip->model.onEnd = [this, alive](const CardGrabZone& zone) {
        if (alive.expired()) return;
        dragStarts().erase(this);
        if (resizing) {
            resizing = false;
            laid.reset();
        }
        if (onPlaced) onPlaced(*this, zone);
        if (!pinned) requestResize();  // the stack takes it back with its new size
    };
    grip->model.onClick = [this, alive] {
        if (alive.expired()) return;
        // A click on the header gives the reply field the keyboard first, as one inside the card does.
        focusFromCardClick();
        if (onClick) onClick(*this);
    };
    grip->raise();
}

void AnswerCard::applyStyle(const AnswerCardStyle& next, bool reloadBody) {
    style = next;
    applyTheme();
    if (!reloadBody) return;
    if (!isPageLoaded) {
        load();
        return;
    }
    std::weak_ptr<int> alive = lifetime;
    evaluate(AnswerCardPage::replaceVariablesScript(pageStyle()), [this, alive](const CardScriptNumbers& result) {
        // A failed script or one without a number leaves the body and the stack as they are.
        if (alive.expired() || !result || result->size() != 1) return;
        if (!customHeight) body = std::min(std::ceil(result->front()) + 1 + 8, maxBodyHeight);
        requestResize();
    });
}

void AnswerCard::unpin(double defaultWidth) {
    pinned = false;
    resizing = false;
    customHeight.reset();
    if (width == defaultWidth) return;
    width = defaultWidth;
    const QRect r = web->geometry();
    web->setGeometry(r.x(), r.y(), static_cast<int>(std::lround(defaultWidth - 16)), r.height());
    // Measured again at the new width.
    if (isPageLoaded) applyStyle(style, true);
}

platform::Rect AnswerCard::visibleFrame() const {
    const QScreen* screen = window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return {0, 0, 1440, 900};
    return QtCardScreens::visibleFrame(*screen);
}

double AnswerCard::bandHeight() const { return fxView ? fxView->bandHeight() : 0; }

void AnswerCard::arrive() { fxView->arrive(); }

bool AnswerCard::isReplySelected() const { return fx->isSelected(); }

void AnswerCard::runQuickCountdown(std::optional<double> remaining, double total) {
    fxView->voiceBand().runCountdown(remaining, total);
}

void AnswerCard::voiceLevel(float level) {
    fx->voiceLevel(level);
    if (fx->isSelected()) hoverView->voiceLevel(level);
}

void AnswerCard::voiceText(const std::string& text) { fx->voiceText(text); }

}  // namespace qor
