#pragma once

#include "agent/agent_card_center.h"
#include "agent/answer_card_placement.h"
#include "agent/answer_card_style.h"
#include "cards/answer_entry.h"
#include "cards/card_conversation.h"
#include "cards/stack_card.h"
#include "platform/geometry/geometry.h"

#include <filesystem>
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

class CardInputFocus;
class CardReplyHub;
class CardScrapStore;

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
    /// Hover to listen: the agent settings `cardHoverListen` and `cardReply` both on.
    std::function<bool()> hoverListen = [] { return false; };
    /// The user's home folder, for the transcript paths an answer may name.
    std::function<std::string()> home;
    /// The agent setting `scrapRemember`: whether highlights are kept on disk.
    std::function<bool()> scrapRemember = [] { return true; };
    /// The scrap file; none: "scraps.json" next to the settings file.
    std::optional<std::filesystem::path> scrapsURL;
    /// Closes the session's quick-reply window, logging `reason` (Escape in its card's reply
    /// field): the quick-reply driver's `cancel`.
    std::function<void(const std::string& key, const std::string& reason)> cancelQuickReply =
        [](const std::string&, const std::string&) {};
    /// The reply-field focus; none: the process-wide one.
    CardInputFocus* inputFocus = nullptr;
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
    /// Whether the stack stands still: no card's height is still gliding to its share.
    bool isSettled() const { return heightTimer == nullptr; }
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
    AgentScrapRequest matchScrap(const std::string& text) override;
    bool hasLastScrap() override;
    /// The newest scrap, quoted, into the focused reply field (then `extra`), else sent to the
    /// scrap's session; false when there is no scrap or the session cannot take it.
    bool sendLastScrap(const std::string& extra) override;
    bool fieldFocused() override;
    std::string focusedProject() override;
    void insertDictation(const std::string& text) override;
    std::optional<std::string> composeReply(std::string_view text, const std::vector<std::string>& attachments) override;

    // The conversation of the cards' reply fields.
    CardScrapStore& scrapStore() { return *scraps; }
    /// The reply field's text and attachments go to the session's reply hub; a refusal beeps
    /// and keeps them.
    void submitInput(StackCard& card);
    /// The 15 newest scraps (or one disabled item when there are none), then the 10 newest
    /// recent attachments under a heading.
    std::vector<ScrapMenuEntry> scrapMenu(StackCard& card);
    void insertScrap(const CardScrap& scrap, StackCard& card);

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
    // Hover to listen (answer_card_center_hover.cpp).
    /// Makes the one-listener lock ask this centre whether an utterance is being taken.
    static void wireHoverLock(const std::weak_ptr<AnswerCardCenter>& center);
    void wireHover(StackCard& card);
    void syncHover(const std::string& key, bool delivered);
    bool hoverEligible(const StackCard& card) const;
    void removeCard(StackCard& card);
    void clicked(StackCard& card);
    void stepHeights(bool jump, double dt);
    void tick();
    std::vector<StackCard*> stacked() const;
    StackCard* cardForKey(const std::string& key) const;
    /// How strongly the session holds its card: 2 while it waits for a reply, 1 while its
    /// agent works (replies become additions), 0 when it can take none.
    int replyClaim(const std::string& key) const;
    /// A full stack whose every card waits for a reply or works keeps them all: an answer that
    /// cannot take one opens no card (logged; it stays in the history). True when it is so.
    bool keepsFullStack(const AnswerEntry& entry) const;
    /// Past five cards, closes the one that claims a reply least, the oldest of those (a
    /// waiting one only when all wait; logged).
    void makeRoom();
    /// Whether the card was closed to make room and is still fading out.
    bool isEvicting(const StackCard* card) const;
    /// The open cards not closed to make room.
    std::size_t staying() const;
    bool isOpen(const StackCard* card) const;
    void wireChat(StackCard& card);
    void wireScraps();
    void attachmentsTaken(const std::string& key, const std::vector<std::string>& paths);

    CardFactory makeCard;
    CardScreens& screens;
    std::shared_ptr<CardReplyHub> hub;
    AnswerCardCenterSettings settings;
    mutable std::mutex lock;  // guards `entries` only
    std::vector<AnswerEntry> entries;
    std::vector<std::unique_ptr<StackCard>> cards;
    std::vector<std::unique_ptr<StackCard>> closed;  // dropped on the next main-queue turn
    StackCard* protectedCard = nullptr;
    std::vector<StackCard*> evicting;  // cards of `cards` closed to make room, until they close
    std::optional<platform::Rect> screen;
    double stackTop = 0;
    std::optional<double> stackX;
    platform::Rect stackVF;
    std::shared_ptr<platform::DispatchWorkItem> heightTimer;
    double lastTick = 0;
    std::shared_ptr<platform::DispatchQueue> postQueue;
    std::unique_ptr<CardScrapStore> scraps;
    CardInputFocus& focus;
};

}  // namespace qor
