/*
 * Plays the window's side for a content controller under test: getters return public fields that
 * the test sets, and requests are counted or logged in order for later checks. A script goes into
 * both a lasting log and a queue of waiting callbacks, and no callback runs until the test calls
 * answer(). A test can therefore change state between a request and its reply.
 */
#pragma once

#include "cards/card_surface.h"

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qor::testing {

/// A card window for the content controllers: records every evaluated script and answers it
/// only when the test says so, the way the web view answers on a later main-queue turn.
class FakeCardSurface final : public CardSurface {
public:
    bool pageLoaded() const override { return loaded; }
    void evaluate(const std::string& script, std::function<void(const CardScriptNumbers&)> done) override {
        scripts.push_back(script);
        pending.emplace_back(script, std::move(done));
    }
    std::string entryID() const override { return entry; }
    std::vector<std::string> threadUserTail() const override { return userTail; }
    std::shared_ptr<CardThreadSource> thread() const override { return transcript; }
    double bodyHeight() const override { return height; }
    // Stored as given: `maxHeight` does not limit it, and no relayout is recorded.
    void setBodyHeight(double points) override { height = points; }
    double maxBody() const override { return maxHeight; }
    void requestResize() override { ++resizes; }
    void relayout(bool heightChanged) override { relayouts.push_back(heightChanged); }
    void showNewPill(bool shown) override { pillEvents.push_back(shown); }
    void showQuote(const std::string& text, bool expanded) override { quote = {text, expanded}; }
    void reapplyHighlights() override { ++highlightPasses; }

    /// Answers the oldest pending script.
    void answer(const CardScriptNumbers& result) {
        auto [script, done] = std::move(pending.front());
        // Removed before the callback runs, so a callback that answers the next script does not
        // meet this one again. At least one script must be pending, because front() on an empty
        // deque is undefined.
        pending.pop_front();
        if (done) done(result);
    }

    bool loaded = true;
    std::string entry = "entry-1";
    std::vector<std::string> userTail;
    std::shared_ptr<CardThreadSource> transcript;
    double height = 100;
    double maxHeight = 600;
    int resizes = 0;
    int highlightPasses = 0;
    std::vector<bool> relayouts;
    std::vector<bool> pillEvents;
    std::pair<std::string, bool> quote{"", false};
    std::vector<std::string> scripts;
    std::deque<std::pair<std::string, std::function<void(const CardScriptNumbers&)>>> pending;
};

}  // namespace qor::testing
