#pragma once

#include <QVariant>

#include <memory>

namespace qor {

class AnswerCard;

/// Receives the highlighter's "hl" posts for one card and hands every well-formed one to the
/// card; it holds the card weakly, so a post that arrives after the card is gone is dropped.
/// A malformed post (not an object, or `msg`, `start`, `end` or `text` missing or of the wrong
/// type) is dropped without a log line; `sel` stands in with `text` when it is not a string.
/// Queue: main.
class CardHighlightProxy final {
public:
    /// `alive` is the card's lifetime token.
    void attach(AnswerCard& card, std::weak_ptr<int> alive);
    void receive(const QVariant& body) const;

private:
    AnswerCard* card = nullptr;
    std::weak_ptr<int> cardAlive;
};

}  // namespace qor
