#pragma once

#include "agent/agent_card_center.h"
#include "agent/answer_card_placement.h"
#include "agent/answer_card_style.h"
#include "cards/answer_entry.h"
#include "cards/stack_card.h"
#include "platform/geometry/geometry.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qor {

namespace platform {
class DispatchQueue;
class DispatchWorkItem;
}  // namespace platform

class CardReplyHub;

/// The screens the cards stand on.
/// Queue: main.
class CardScreens {
public:
    virtual ~CardScreens() = default;
    /// The visible frame (y up) of the screen under the pointer, else of the main screen; none
    /// without any screen.
    virtual std::optional<platform::Rect> pointerScreenVisibleFrame() const = 0;
    /// The system's Reduce Motion setting.
    virtual bool reduceMotion() const = 0;
};

/// The agent settings the centre reads at every use.
struct AnswerCardCenterSettings {
    std::function<double()> autoCloseSeconds = [] { return 0.0; };
    std::function<AnswerCardStyle()> style = [] { return AnswerCardStyle{}; };
    std::function<std::optional<AnswerCardPlacement>()> placement = [] { return std::nullopt; };
    std::function<void(std::optional<AnswerCardPlacement>)> savePlacement = [](auto) {};
    std::function<bool()> inputEnabled = [] { return true; };
    /// The user's home folder, for the transcript paths an answer may name.
    std::function<std::string()> home;
    /// Seconds left in a session's quick-reply window; none while it has none.
    std::function<std::optional<double>(const std::string& key)> quickRemaining = [](const std::string&) {
        return std::optional<double>();
    };
};

/// The one owner of all answer cards: builds an entry for every finished agent answer on its
/// post queue, keeps the last 20 for the menu bar, and shows each session's newest answer in
/// one card, at most five, stacked newest first at the top right of the pointer's screen.
/// Keeps every card in step with its session's reply state in the card reply hub.
/// Queue: main, apart from `post`, `history`, `voiceLevel` and `voiceText` (any thread; the
/// history is guarded by `lock`, the entries are built on "velmora.answercard.post").
class AnswerCardCenter final : public AgentCardCenter, public std::enable_shared_from_this<AnswerCardCenter> {
public:
    using CardFactory = std::function<std::unique_ptr<StackCard>(AnswerEntry, double width, AnswerCardStyle)>;

    static constexpr std::size_t kMaxCards = 5;
    static constexpr double kGap = 10;
    static constexpr double kInset = 12;
    static constexpr double kHeader = 36;

    static std::shared_ptr<AnswerCardCenter> create(CardFactory factory, CardScreens& screens,
                                                    std::shared_ptr<CardReplyHub> hub,
                                                    AnswerCardCenterSettings settings);
    ~AnswerCardCenter() override;
    AnswerCardCenter(const AnswerCardCenter&) = delete;
    AnswerCardCenter& operator=(const AnswerCardCenter&) = delete;

    std::vector<AnswerEntry> history() const;
    /// Returns at once; the entry is built on the post queue and presented on the main queue.
    void post(const std::optional<std::string>& sessionID, const std::optional<std::string>& cwd,
              const std::string& markdown, const std::optional<std::string>& transcriptPath) override;
    void present(const AnswerEntry& entry);
    void reshow(const std::string& id);
    void closeAll();
    /// Forgets the saved placement and takes every card back into the stack at width 400.
    void resetPlacement();
    /// Reads the style setting once and applies it to every card, reloading their pages.
    void applyStyle();
    void relayout();
    /// Any thread: on the main queue, the level of a microphone block of a spoken card reply
    /// reaches every card's voice band.
    void voiceLevel(float level);
    /// The open cards, newest first.
    const std::vector<std::unique_ptr<StackCard>>& openCards() const { return cards; }
    /// The user ended a move (`moved`) or a resize of `card`, now at `rect` on a screen whose
    /// visible frame is `visibleFrame`.
    void placed(StackCard& card, bool moved, const platform::Rect& rect, const platform::Rect& visibleFrame);

    // AgentCardCenter
    void terminalPrompt(const std::string& key, const std::optional<std::string>& cwd, const std::string& text,
                        const std::optional<std::string>& transcriptPath, bool openIfClosed) override;
    void voiceText(const std::string& text) override;
    AgentScrapRequest matchScrap(const std::string&) override { return {}; }
    bool hasLastScrap() override { return false; }
    bool sendLastScrap(const std::string&) override { return false; }
    bool fieldFocused() override { return false; }
    std::string focusedProject() override { return {}; }
    void insertDictation(const std::string&) override {}
    std::optional<std::string> composeReply(std::string_view, const std::vector<std::string>&) override {
        return std::nullopt;
    }

private:
    AnswerCardCenter(CardFactory factory, CardScreens& screens, std::shared_ptr<CardReplyHub> hub,
                     AnswerCardCenterSettings settings);
    AnswerEntry buildEntry(const std::string& text, const std::string& key, const std::optional<std::string>& cwd,
                           const std::optional<std::string>& transcriptPath) const;
    /// Post queue: the entry of the last answer in the session's transcript, shown for a prompt
    /// typed in the terminal; none when the transcript cannot be read or holds no answer.
    std::optional<AnswerEntry> terminalEntry(const std::string& path, const std::string& key,
                                             const std::optional<std::string>& cwd, const std::string& prompt) const;
    void syncQuickStrip(StackCard& card);
    void syncReplyState(const std::string& key, std::optional<CardReplyState> state, bool selected);
    void removeCard(StackCard& card);
    void clicked(StackCard& card);
    void stepHeights(bool jump, double dt);
    void tick();
    std::vector<StackCard*> stacked() const;
    StackCard* cardForKey(const std::string& key) const;

    CardFactory makeCard;
    CardScreens& screens;
    std::shared_ptr<CardReplyHub> hub;
    AnswerCardCenterSettings settings;
    mutable std::mutex lock;  // guards `entries` only
    std::vector<AnswerEntry> entries;
    std::vector<std::unique_ptr<StackCard>> cards;
    std::vector<std::unique_ptr<StackCard>> closed;  // dropped on the next main-queue turn
    StackCard* protectedCard = nullptr;
    std::optional<platform::Rect> screen;
    double stackTop = 0;
    std::optional<double> stackX;
    platform::Rect stackVF;
    std::shared_ptr<platform::DispatchWorkItem> heightTimer;
    double lastTick = 0;
    std::shared_ptr<platform::DispatchQueue> postQueue;
};

}  // namespace qor
