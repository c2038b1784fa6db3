#pragma once

#include "app/shell_seams.h"

#include <memory>

namespace qor {

class AgentBridge;
class AnswerCardCenter;
class CardLevelSink;
class QtCardScreens;

/// The process's answer cards: the card centre over Qt's screens, making real card windows,
/// reading the agent settings of `bridge` at every use and replying through its card reply hub.
/// Made once the Qt application exists; hands the centre to the bridge in place of the unwired
/// cards, and gives the shell's menu its recent answers and the placement reset.
/// Queue: main.
class AnswerCardsAdapter final : public AnswerCardsLink {
public:
    explicit AnswerCardsAdapter(AgentBridge& bridge);
    /// Gives the bridge its unwired cards back and closes every card.
    ~AnswerCardsAdapter() override;
    AnswerCardsAdapter(const AnswerCardsAdapter&) = delete;
    AnswerCardsAdapter& operator=(const AnswerCardsAdapter&) = delete;

    std::vector<AnswerEntrySummary> history() const override;
    void reshow(const std::string& id) override;
    void resetPlacement() override;

    AnswerCardCenter& center() { return *cards; }
    /// The screens the cards are placed on (the shell tells them which window to keep clear of).
    QtCardScreens& cardScreens() { return *screens; }
    /// Where the dictation core sends the level of a spoken card reply (any thread).
    std::shared_ptr<CardLevelSink> levelSink() const;

private:
    AgentBridge& bridge;
    std::unique_ptr<QtCardScreens> screens;  // before `cards`, which reads it until it goes
    std::shared_ptr<AnswerCardCenter> cards;  // shared with the bridge, which holds it while it posts
};

}  // namespace qor
