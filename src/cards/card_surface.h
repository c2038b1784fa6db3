#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qor {

/// An agent session's transcript, as the thread section pages through it: the agent area's
/// `TranscriptThread` with `CardThreadHTML` applied to the turns it reads.
/// Queue: any (implementations guard their state with their own lock).
class CardThreadSource {
public:
    virtual ~CardThreadSource() = default;
    /// Claims the loader: true only when older history exists and no load is running.
    virtual bool beginLoad() = 0;
    /// The markup of the next older `turns` turns, oldest first ("" when none). Runs off the
    /// main queue.
    virtual std::string loadOlderMarkup(int turns) = 0;
    virtual void endLoad() = 0;
};

/// A script's numeric result: one number as a one-element list, an array of numbers as its
/// elements; none for anything else (an error, a string, a mixed array).
using CardScriptNumbers = std::optional<std::vector<double>>;

/// What the card's content controllers (live section, thread paging, reply visuals) need of the
/// card window: its page, its entry and its layout. The card window implements it; tests use a
/// fake.
/// Queue: main.
class CardSurface {
public:
    virtual ~CardSurface() = default;

    /// The page has finished its first load since the last `load`.
    virtual bool pageLoaded() const = 0;
    /// Evaluates `script` in the page; `done` runs later on the main queue.
    virtual void evaluate(const std::string& script, std::function<void(const CardScriptNumbers&)> done) = 0;

    virtual std::string entryID() const = 0;
    virtual std::vector<std::string> threadUserTail() const = 0;
    /// The entry's transcript thread; none for an answer without one.
    virtual std::shared_ptr<CardThreadSource> thread() const = 0;

    virtual double bodyHeight() const = 0;
    virtual void setBodyHeight(double points) = 0;
    virtual double maxBody() const = 0;
    /// The card's `onResize`: the card centre plans and lays out the stack again.
    virtual void requestResize() = 0;
    /// Lays the card out again after an effect changed (`fxRelayout`).
    virtual void relayout(bool heightChanged) = 0;

    virtual void showNewPill(bool shown) = 0;
    /// The quote line above the body; an empty text hides it. `expanded` wraps it over lines.
    virtual void showQuote(const std::string& text, bool expanded) = 0;
    virtual void reapplyHighlights() = 0;
};

}  // namespace qor
