#pragma once

#include "agent/card_sent_item.h"
#include "cards/card_surface.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qor {

/// The live reply section of one card: what the page shows of the replies sent since the last
/// answer, pushed into the loaded page by script without reloading it, the new-messages pill,
/// and the quote line of the last sent text. Owned by the card; the card outlives it.
/// Queue: main.
class CardLiveSection final {
public:
    explicit CardLiveSection(CardSurface& card);
    ~CardLiveSection();
    CardLiveSection(const CardLiveSection&) = delete;
    CardLiveSection& operator=(const CardLiveSection&) = delete;

    /// Recomputes the section from the sent items and pushes it; a `note` (empty for none)
    /// follows the rows.
    void setLive(const std::vector<CardSentItem>& items, bool working, const std::string& note = {});
    /// Sends markup into the loaded page (nothing before the load: the markup reaches the page
    /// with the next load through `liveHTML`), then resizes, scrolls or raises the pill.
    void pushLive(const std::string& html, bool added, bool own);
    /// Re-sends `liveHTML` after a page load.
    void pageDidLoad() { pushLive(live, false, false); }
    /// A new answer: nothing shown yet and no pill.
    void resetShown();
    void setNewPill(bool show);
    bool isNewPillShown() const { return pillShown; }
    /// A click on the pill: scroll to the end and hide it.
    void pillClicked();

    /// The quote line of a new answer without a thread: `sentText` is what the user sent.
    void setQuote(const std::string& sentText);
    void clearQuote();
    void toggleQuote();

    /// The markup the page is built with.
    const std::string& liveHTML() const { return live; }
    const std::vector<CardSentItem>& liveShown() const { return shown; }

    /// The system's Reduce Motion setting, read at every render.
    bool reduceMotion = false;

private:
    std::string render(const std::vector<CardSentItem>& items, bool working, bool animate) const;
    void applyQuote();
    /// On the next main-queue turn, `scrollToEnd`.
    void scrollToEndSoon();
    void scrollToEnd();

    CardSurface& card;
    std::string live;
    std::vector<CardSentItem> shown;
    bool pillShown = false;
    bool quoteExpanded = false;
    std::optional<std::string> quoteFull;
    std::shared_ptr<char> alive;  // reset first in the destructor; script completions hold it weakly
};

}  // namespace qor
