// AnswerCard: a click on the card, which goes to a header button, the reply field, the quote
// line, a highlight or a link of the page, and otherwise selects the card.
#include "cards_ui/answer_card.h"

#include "cards/card_live_section.h"
#include "cards_ui/answer_card_web_view.h"
#include "cards_ui/card_link_opener.h"

#include <fmt/format.h>

#include <QLabel>
#include <QToolButton>

namespace qor {

// The order of the tests decides who gets the click, and each one that matches ends it. A header
// button comes first, so pressing it neither focuses the field nor selects the card.
void AnswerCard::clicked(platform::Point p) {
    for (QToolButton* button : headerButtons()) {
        if (button->isVisible() && button->geometry().contains(toRoot({p.x, p.y, 0, 0}).topLeft())) return;
    }
    const QPoint inRoot = toRoot({p.x, p.y, 0, 0}).topLeft();
    if (clickIsInField(inRoot)) return;
    // Runs before the remaining tests, so a click on the quote or the page also puts the keyboard
    // in the reply field when it can take input.
    focusFromCardClick();
    // The quote line can be hit 4 above and below its own bounds.
    if (quote->isVisible() && quote->geometry().adjusted(0, -4, 0, 4).contains(inRoot)) {
        liveSection->toggleQuote();
        return;
    }
    if (!web->isVisible() || !web->geometry().contains(inRoot)) {
        if (onClick) onClick(*this);
        return;
    }
    // The page scripts expect positions counted from the web view's corner, not the root's.
    const QPoint inWeb = inRoot - web->geometry().topLeft();
    const platform::Point page{double(inWeb.x()), double(inWeb.y())};
    std::weak_ptr<int> alive = lifetime;
    // The page answers these questions later and one after the other, so a highlight inside a link
    // opens the highlight menu and the link is never asked for. Each answer checks that the card
    // still exists.
    highlightID(page, [this, alive, page, p](std::optional<std::string> id) {
        if (alive.expired()) return;
        if (id) {
            showHighlightMenu(*id, p);
            return;
        }
        linkHref(page, [this, alive](std::optional<std::string> href) {
            if (alive.expired()) return;
            if (!href) {
                if (onClick) onClick(*this);
                return;
            }
            // A set handler replaces the default opener altogether.
            if (onLink) {
                onLink(*href);
                return;
            }
            (void)CardLinkOpener::perform(*href);
        });
    });
}

// Looks up the topmost element at the point and climbs to the nearest enclosing link, so a click
// on bold text inside a link counts. The href comes back as written in the page, with relative
// addresses unresolved.
void AnswerCard::linkHref(platform::Point pagePoint, std::function<void(std::optional<std::string>)> done) {
    const std::string script = "(function(){var e=document.elementFromPoint(" + fmt::format("{:.3f}", pagePoint.x) + "," +
                               fmt::format("{:.3f}", pagePoint.y) +
                               ");var a=e&&e.closest?e.closest('a[href]'):null;return a?a.getAttribute('href'):null})()";
    std::weak_ptr<int> alive = lifetime;
    web->evaluate(script, [alive, done = std::move(done)](const QVariant& value) {
        if (alive.expired() || !done) return;
        // The script's null, for no link, is not a string and becomes nullopt; an empty href is
        // still passed on as a string.
        if (value.typeId() == QMetaType::QString) {
            done(value.toString().toStdString());
            return;
        }
        done(std::nullopt);
    });
}

}  // namespace qor
