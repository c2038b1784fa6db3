/*
 * Turns finished answers into entries and shows them as a stack of cards, newest on top, with one
 * card per non-empty key. post builds the entry on a serial queue, which keeps transcript reading
 * off the main queue, stores it in the locked history and hands it to present on the main queue.
 * The card list and layout state have no lock, so the methods that touch them belong on the main
 * queue. relayout decides the target heights and stepHeights moves the drawn heights toward them
 * on a timer. Queued blocks and card handlers hold the centre weakly, so they do not keep it
 * alive.
 */
#include "cards/answer_card_center.h"

#include "cards/markup_text.h"

#include "agent/card_reply_hub.h"
#include "agent/terminal_prompt_sync.h"
#include "agent/transcript_parse.h"
#include "agent/transcript_thread.h"
#include "cards/answer_card_geometry.h"
#include "cards/answer_card_split.h"
#include "cards/answer_markdown.h"
#include "cards/card_composer.h"
#include "cards/card_input_focus.h"
#include "cards/markup_text.h"
#include "cards/card_scrap_store.h"
#include "cards/card_thread_html.h"
#include "platform/sound/sound_system.h"
#include "settings/ui_strings.h"
#include "platform/clock/clock.h"
#include "platform/dispatch/dispatch_queue.h"
#include "settings/log_line.h"
#include "tts/agent_summary.h"
#include "tts/voice_summary.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace qor {

namespace {

// Formats 122 random bits as a version 4 UUID: the literal 4 is the version digit, and 0x8000 over
// 14 bits makes the fourth group start with 8, 9, A or B. Each thread has its own generator, so no
// lock is needed.
std::string newID() {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    const std::uint64_t a = random(), b = random();
    return fmt::format("{:08X}-{:04X}-4{:03X}-{:04X}-{:012X}", a >> 32, (a >> 16) & 0xFFFF, a & 0xFFF,
                       0x8000 | (b >> 48 & 0x3FFF), b & 0xFFFFFFFFFFFFull);
}

/// The transcript loader a card pages through.
class TranscriptThreadSource final : public CardThreadSource {
public:
    explicit TranscriptThreadSource(std::unique_ptr<TranscriptThread> thread) : source(std::move(thread)) {}
    bool beginLoad() override { return source->beginLoad(); }
    std::string loadOlderMarkup(int turns) override { return CardThreadHTML::html(source->loadOlder(turns)); }
    void endLoad() override { source->endLoad(); }

private:
    std::unique_ptr<TranscriptThread> source;
};

/// The fields every entry takes from its answer text: a new id, the session, the project of the
/// working folder, the time, and the text without its spoken-summary lines, rendered.
AnswerEntry answerEntry(const std::string& text, const std::string& key, const std::optional<std::string>& cwd) {
    AnswerEntry entry;
    entry.id = newID();
    entry.key = key;
    entry.project = AgentSummary::projectName(cwd);
    entry.time = platform::Clock::current().now();
    entry.markdown = VoiceSummary::strip(text);
    entry.html = AnswerMarkdown::render(entry.markdown);
    return entry;
}

// Counts UTF-8 code points by skipping continuation bytes, whose top two bits are 10; "답" is three
// bytes and counts as 1.
std::size_t characters(const std::string& text) {
    std::size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace

std::shared_ptr<AnswerCardCenter> AnswerCardCenter::create(CardFactory factory, CardScreens& screens,
                                                           std::shared_ptr<CardReplyHub> hub,
                                                           AnswerCardCenterSettings settings) {
    // The hub callbacks need a weak pointer to the centre, which exists only once a shared_ptr
    // owns it, so they are wired here and not in the constructor.
    std::shared_ptr<AnswerCardCenter> center(
        new AnswerCardCenter(std::move(factory), screens, std::move(hub), std::move(settings)));
    std::weak_ptr<AnswerCardCenter> weak = center;
    if (center->hub) {
        center->hub->setOnChange([weak](const std::string& key, std::optional<CardReplyState> state, bool selected,
                                        const std::optional<std::string>& sent) {
            auto self = weak.lock();
            if (!self) return;
            self->syncReplyState(key, state, selected);
            self->syncHover(key, sent.has_value());
        });
        center->hub->setOnAttachmentsTaken([weak](const std::string& key, const std::vector<std::string>& paths) {
            if (auto self = weak.lock()) self->attachmentsTaken(key, paths);
        });
    }
    center->wireScraps();
    wireHoverLock(center);
    return center;
}

// The initialisers of scraps and focus read the member `settings`, not the parameter that was
// moved from. Members are initialised in declaration order, so `settings` has to stay declared
// before both.
AnswerCardCenter::AnswerCardCenter(CardFactory factory, CardScreens& cardScreens, std::shared_ptr<CardReplyHub> replyHub,
                                   AnswerCardCenterSettings centerSettings)
    : makeCard(std::move(factory)),
      screens(cardScreens),
      hub(std::move(replyHub)),
      settings(std::move(centerSettings)),
      postQueue(platform::DispatchQueue::serial("velmora.answercard.post")),
      scraps(std::make_unique<CardScrapStore>(settings.scrapsURL.value_or(CardScrapStore::defaultURL()),
                                              settings.scrapRemember)),
      focus(settings.inputFocus ? *settings.inputFocus : CardInputFocus::shared()) {}

AnswerCardCenter::~AnswerCardCenter() {
    if (heightTimer) heightTimer->cancel();
}

// Returns a copy made under the lock, since the post queue may replace the list at any moment.
std::vector<AnswerEntry> AnswerCardCenter::history() const {
    std::lock_guard guard(lock);
    return entries;
}

void AnswerCardCenter::post(const std::optional<std::string>& sessionID, const std::optional<std::string>& cwd,
                            const std::string& markdown, const std::optional<std::string>& transcriptPath) {
    // What the card would show decides: an answer of only NBSP, U+3000, zero-width characters
    // or spoken-summary lines would open an empty card.
    std::string text(MarkupText::trimWhiteSpace(markdown));
    if (MarkupText::isBlank(VoiceSummary::strip(text))) return;
    // The session id is the key, then the working folder, then an empty string. An empty key
    // matches no open card, so each such answer gets a card of its own, one that cannot be
    // selected and has no visible input.
    const std::string key = sessionID && !sessionID->empty() ? *sessionID : cwd.value_or("");
    std::weak_ptr<AnswerCardCenter> weak = weak_from_this();
    postQueue->async([weak, text = std::move(text), key, cwd, transcriptPath] {
        auto self = weak.lock();
        if (!self) return;
        AnswerEntry entry = self->buildEntry(text, key, cwd, transcriptPath);
        {
            // The entry is built before the lock is taken, so history() does not wait for a
            // transcript to be read.
            std::lock_guard guard(self->lock);
            self->entries = AnswerStackModel::pushHistory(self->entries, entry);
        }
        platform::DispatchQueue::main().async([weak, entry = std::move(entry)] {
            if (auto center = weak.lock()) center->present(entry);
        });
    });
}

// Runs on the post queue. Without a transcript that is allowed and opens, the entry carries the
// answer alone, with no thread to page through.
AnswerEntry AnswerCardCenter::buildEntry(const std::string& text, const std::string& key,
                                         const std::optional<std::string>& cwd,
                                         const std::optional<std::string>& transcriptPath) const {
    AnswerEntry entry = answerEntry(text, key, cwd);
    const std::string home = settings.home ? settings.home() : std::string();
    std::unique_ptr<TranscriptThread> thread;
    if (const auto path = TranscriptParse::allowedPath(transcriptPath, home)) thread = TranscriptThread::open(*path);
    if (thread) {
        const double start = platform::Clock::current().uptime();
        const auto messages = CardThreadHTML::withLatest(thread->loadOlder(20), text);
        entry.threadHTML = CardThreadHTML::html(messages);
        // User messages are taken from the last eight: with 20 messages the scan starts at index
        // 12, with five at 0. The size test keeps the unsigned subtraction from wrapping.
        const std::size_t from = messages.size() > 8 ? messages.size() - 8 : 0;
        for (std::size_t i = from; i < messages.size(); ++i) {
            if (messages[i].role == TranscriptMessage::Role::user) entry.threadUserTail.push_back(messages[i].text);
        }
        const int elapsedMs = static_cast<int>((platform::Clock::current().uptime() - start) * 1000);
        logLine(fmt::format("답변 카드 스레드: {}개 말풍선, {}ms", messages.size(), elapsedMs));
        // The loader already used above goes into the entry, so the card pages on with it and the
        // transcript is not opened again. It is moved last because nothing here may use it
        // afterwards.
        entry.thread = std::make_shared<TranscriptThreadSource>(std::move(thread));
    } else if (transcriptPath && !transcriptPath->empty()) {
        logLine("답변 카드 스레드: 기록 경로 거부(허용 폴더 밖이거나 없음)");
    }
    return entry;
}

// Builds an entry for a prompt typed in the terminal when no card is open, taking the answer from
// the transcript itself. Gives nullopt when the transcript does not open, holds no answer, or the
// answer is blank once its spoken-summary lines are gone.
std::optional<AnswerEntry> AnswerCardCenter::terminalEntry(const std::string& path, const std::string& key,
                                                           const std::optional<std::string>& cwd,
                                                           const std::string& prompt) const {
    std::unique_ptr<TranscriptThread> thread = TranscriptThread::open(path);
    if (!thread) return std::nullopt;
    // The answer and the displayed thread both come from this list, so the two agree on what was
    // dropped.
    const std::vector<TranscriptMessage> messages = TerminalPromptSync::dropEcho(thread->loadOlder(20), prompt);
    const std::optional<std::string> answer = TerminalPromptSync::lastAnswer(messages);
    if (!answer || MarkupText::isBlank(VoiceSummary::strip(*answer))) return std::nullopt;
    // The answer comes from the transcript as it is: not trimmed.
    AnswerEntry entry = answerEntry(*answer, key, cwd);
    entry.threadHTML = CardThreadHTML::html(messages);
    entry.thread = std::make_shared<TranscriptThreadSource>(std::move(thread));
    return entry;
}

// The pointer belongs to `cards` and is good only until that card is removed. An empty key gives
// nullptr even if keyless cards are open, so unrelated answers are not merged into one card.
StackCard* AnswerCardCenter::cardForKey(const std::string& key) const {
    if (key.empty()) return nullptr;
    for (const auto& card : cards) {
        if (card->stackEntry().key == key) return card.get();
    }
    return nullptr;
}

void AnswerCardCenter::present(const AnswerEntry& entry) {
    // The screen under the pointer is fixed here, and later relayouts keep to it until the next
    // present, so the stack does not follow the pointer between screens.
    screen = screens.pointerScreenVisibleFrame();
    logLine(fmt::format("답변 카드: {} ({}자)", cardTitle(entry), characters(entry.markdown)));
    if (StackCard* open = cardForKey(entry.key)) {
        auto it = std::find_if(cards.begin(), cards.end(), [&](const auto& c) { return c.get() == open; });
        // Moves the found card to the front and shifts those above it down by one: A B C with C
        // found becomes C A B. The cards are held by pointer, so `open` stays valid.
        std::rotate(cards.begin(), it, it + 1);
        open->setUserCollapsed(false);
        protectedCard = open;
        open->updateEntry(entry);
        open->bringToFront();
        relayout();
        return;
    }
    // Tested after the branch for an open card, so an answer whose key already has a card updates
    // it whatever this returns.
    if (keepsFullStack(entry)) return;
    const platform::Rect vf = screen.value_or(platform::Rect{0, 0, 1440, 900});
    double width = 400;
    // The body may take 45% of the visible height within 160 to 460: 900 gives 405, 1200 would
    // give 540 and is cut to 460. A saved placement replaces this with its own height less the
    // header, but at least 80.
    double maxBody = std::clamp(vf.height * 0.45, 160.0, 460.0);
    if (const auto placement = settings.placement()) {
        const auto [topLeft, size] = AnswerCardGeometry::resolve(*placement, vf);
        (void)topLeft;
        width = size.width;
        maxBody = std::max(size.height - kHeader, 80.0);
    }
    std::unique_ptr<StackCard> card = makeCard(entry, width, settings.style());
    if (!card) return;  // no card window can be made here (said in the log); the entry stays in the history
    card->setMaxBody(maxBody);
    card->setAutoClose(settings.autoCloseSeconds());
    std::weak_ptr<AnswerCardCenter> weak = weak_from_this();
    StackCardHandlers handlers;
    handlers.onResize = [weak](StackCard&) {
        if (auto self = weak.lock()) self->relayout();
    };
    handlers.onClose = [weak](StackCard& closedCard) {
        if (auto self = weak.lock()) self->removeCard(closedCard);
    };
    handlers.onClick = [weak](StackCard& clickedCard) {
        if (auto self = weak.lock()) self->clicked(clickedCard);
    };
    handlers.onUserExpand = [weak](StackCard& expanded) {
        if (auto self = weak.lock()) self->protectedCard = &expanded;
    };
    // The card is shown from here, once its content has loaded, and the countdown is restarted at
    // this point so that loading time is not taken off it.
    handlers.onLoaded = [weak](StackCard& loaded) {
        auto self = weak.lock();
        if (!self) return;
        logLine(fmt::format("답변 카드 표시: {} 높이 {}", cardTitle(loaded.stackEntry()),
                            static_cast<int>(loaded.cardHeight())));
        loaded.setDisplayed(true);
        loaded.bringToFront();
        loaded.arrive();
        loaded.restartCountdown();
        self->relayout();
    };
    handlers.onPlaced = [weak](StackCard& placedCard, const CardGrabZone& zone) {
        if (auto self = weak.lock()) {
            self->placed(placedCard, zone.kind == CardGrabZone::Kind::move, placedCard.cardScreenRect(),
                         placedCard.cardVisibleFrame());
        }
    };
    card->setHandlers(std::move(handlers));
    wireChat(*card);
    wireHover(*card);
    // The hub's change callback finds no card while none is open for the key, so a new card has to
    // fetch the present state itself.
    if (hub) {
        card->showReplyState(hub->state(entry.key), hub->selectedKey() == entry.key, hub->sentItems(entry.key),
                             hub->repliesThroughHookOnly(entry.key));
    }
    if (CardConversation* chat = card->conversation()) {
        chat->setSendable(CardComposer::canSend(hub ? hub->state(entry.key) : std::nullopt));
    }
    syncQuickStrip(*card);
    // List order is stack order from the top down. The card goes in fully wired, because relayout
    // below may already fold it or change its selection.
    cards.insert(cards.begin(), std::move(card));
    makeRoom();
    relayout();
}

// Reached through the card's close handler. The raw pointers in `evicting` and `protectedCard` are
// cleared first so that neither outlives the card.
void AnswerCardCenter::removeCard(StackCard& card) {
    evicting.erase(std::remove(evicting.begin(), evicting.end(), &card), evicting.end());
    if (hub) hub->cancel(card.stackEntry().key);
    if (protectedCard == &card) protectedCard = nullptr;
    auto it = std::find_if(cards.begin(), cards.end(), [&](const auto& c) { return c.get() == &card; });
    if (it == cards.end()) return;
    // The card is inside its own close handling: keep it alive until this turn is over.
    closed.push_back(std::move(*it));
    cards.erase(it);
    std::weak_ptr<AnswerCardCenter> weak = weak_from_this();
    // By the next turn of the main queue the close handler has returned and the card can be
    // destroyed. One clear frees everything closed so far, and a later clear on an empty list does
    // nothing.
    platform::DispatchQueue::main().async([weak] {
        if (auto self = weak.lock()) self->closed.clear();
    });
    relayout();
}

void AnswerCardCenter::reshow(const std::string& id) {
    // Walks a copy of the history, so the lock is not held while present runs. An id that is no
    // longer in the history shows nothing.
    for (const AnswerEntry& entry : history()) {
        if (entry.id == id) {
            present(entry);
            return;
        }
    }
}

void AnswerCardCenter::closeAll() {
    // closeCard can come back through the close handler into removeCard, which erases from
    // `cards`; looping over a separate list of pointers keeps that from breaking the iteration.
    std::vector<StackCard*> open;
    for (const auto& card : cards) open.push_back(card.get());
    for (StackCard* card : open) card->closeCard();
}

void AnswerCardCenter::resetPlacement() {
    // The saved placement goes first, so that the relayout below finds none and returns the stack
    // to its default corner. 400 is the width present gives a card without a placement.
    settings.savePlacement(std::nullopt);
    for (const auto& card : cards) card->unpin(400);
    relayout();
}

void AnswerCardCenter::applyStyle() {
    const AnswerCardStyle style = settings.style();
    for (const auto& card : cards) card->applyCardStyle(style, true);
}

// Only a card selected for a reply can have time remaining; the others are passed nullopt.
void AnswerCardCenter::syncQuickStrip(StackCard& card) {
    std::optional<double> remaining;
    if (card.isReplySelected()) remaining = settings.quickRemaining(card.stackEntry().key);
    card.runQuickCountdown(remaining, 8);
}

// Keyless and collapsed cards cannot be selected. The card is not changed here: the hub's change
// callback, set in create, brings the new state in through syncReplyState.
void AnswerCardCenter::clicked(StackCard& card) {
    const std::string& key = card.stackEntry().key;
    if (key.empty() || card.isCollapsed() || !hub) return;
    hub->toggleSelect(key);
}

void AnswerCardCenter::syncReplyState(const std::string& key, std::optional<CardReplyState> state, bool selected) {
    StackCard* card = cardForKey(key);
    if (!card) return;
    card->showReplyState(state, selected, hub ? hub->sentItems(key) : std::vector<CardSentItem>{},
                         hub && hub->repliesThroughHookOnly(key));
    if (CardConversation* chat = card->conversation()) chat->setSendable(CardComposer::canSend(state));
    syncQuickStrip(*card);
}

// Lists the cards that share the stack's space, in list order. A card still loading takes no room
// until it is loaded, and an excluded one is placed separately by relayout.
std::vector<StackCard*> AnswerCardCenter::stacked() const {
    std::vector<StackCard*> out;
    for (const auto& card : cards) {
        if ((card->isLoaded() || card->isDisplayed()) && !card->isExcludedFromStack()) out.push_back(card.get());
    }
    return out;
}

// Works in two passes: cards outside the stack keep their own spot and the fold the user chose,
// then the rest are planned together. Without a screen nothing moves.
void AnswerCardCenter::relayout() {
    const auto vf = screen ? screen : screens.pointerScreenVisibleFrame();
    if (!vf) return;
    for (const auto& card : cards) {
        if (!(card->isLoaded() || card->isDisplayed()) || !card->isExcludedFromStack()) continue;
        card->setAssigned(std::nullopt);
        if (card->isCollapsed() != card->isUserCollapsed()) {
            // onResize calls relayout, so a fold that reports its new size would enter this
            // function again in mid-loop. The handler is taken off for the fold and put back after
            // it; the stack's loop below does the same.
            auto handler = card->resizeHandler();
            card->setResizeHandler(nullptr);
            card->fold(card->isUserCollapsed());
            card->setResizeHandler(std::move(handler));
        }
        card->placeAt(card->topLeft().value_or(platform::Point{vf->x + vf->width / 2, vf->maxY()}));
    }
    const std::vector<StackCard*> stack = stacked();
    // y grows upward, so the top of the screen is maxY and the stack is laid out by subtracting. A
    // saved placement replaces both this top and the right-hand alignment.
    double top = vf->maxY() - kInset;
    std::optional<double> anchorX;
    if (const auto placement = settings.placement()) {
        const auto [topLeft, size] = AnswerCardGeometry::resolve(*placement, *vf);
        (void)size;
        top = topLeft.y;
        anchorX = topLeft.x;
    }
    std::vector<CardSplitItem> items;
    for (StackCard* card : stack) {
        items.push_back({card->cardNaturalHeight(), card->isUserCollapsed(), card == protectedCard});
    }
    // The space runs from the stack's top down to one inset above the bottom edge: on a 900-high
    // area without a placement, 900 less two insets. Items are in stack order, so plan entry i
    // belongs to stack[i].
    const CardSplitPlan plan = AnswerCardSplit::plan(items, top - (vf->y + kInset), kGap, kHeader);
    for (std::size_t i = 0; i < stack.size(); ++i) {
        StackCard* card = stack[i];
        card->setAssigned(plan.heights[i]);
        if (plan.collapsed[i] == card->isCollapsed()) continue;
        auto handler = card->resizeHandler();
        card->setResizeHandler(nullptr);
        card->fold(plan.collapsed[i]);
        card->setResizeHandler(std::move(handler));
        // clicked refuses collapsed cards, so a card the plan folds gives up its reply selection
        // too.
        if (plan.collapsed[i] && hub) hub->deselect(card->stackEntry().key);
    }
    // Kept for the timer's ticks, which place the cards again without making a new plan.
    stackTop = top;
    stackX = anchorX;
    stackVF = *vf;
    // A dt of 0 moves no height by itself: it either jumps to the targets, when motion is reduced,
    // or places the cards as they are and starts the timer.
    stepHeights(screens.reduceMotion(), 0);
}

// Each step closes a share of the remaining gap that depends on the time passed, so the speed does
// not hang on how regular the ticks are. For 1/60 s k is about 0.79: a card at 200 heading for 300
// goes to about 221, and its next steps get smaller.
void AnswerCardCenter::stepHeights(bool jump, double dt) {
    const double k = std::exp(-dt / 0.07);
    double top = stackTop;
    bool moving = false;
    for (StackCard* card : stacked()) {
        const double t = card->cardTargetHeight();
        const auto laid = card->laidHeight();
        // A card without an earlier height, or not yet displayed, has nothing to move from and
        // takes its target at once.
        if (jump || !card->isDisplayed() || !laid) {
            card->setLaidHeight(t);
        } else if (dt > 0) {
            const double w = *laid + (t - *laid) * (1 - k);
            // The curve approaches its target without reaching it; snapping within half a point
            // lets the motion end and the timer stop.
            card->setLaidHeight(std::abs(w - t) < 0.5 ? t : w);
        }
        // Without a saved anchor each card is aligned by its right edge, so cards of different
        // widths still line up there.
        const double left = stackX ? *stackX : stackVF.maxX() - kInset - card->cardWidth();
        card->placeAt({left, top});
        top -= card->cardHeight() + kGap;
        if (std::abs(card->laidHeight().value_or(0) - t) > 0.5) moving = true;
    }
    if (!moving) {
        if (heightTimer) heightTimer->cancel();
        heightTimer.reset();
        return;
    }
    // A relayout during the motion finds the timer armed and leaves it and lastTick alone, so the
    // next dt still covers the whole time since the last step.
    if (heightTimer) return;
    lastTick = platform::Clock::current().uptime();
    std::weak_ptr<AnswerCardCenter> weak = weak_from_this();
    heightTimer = platform::DispatchQueue::main().asyncAfter(1.0 / 60, [weak] {
        if (auto self = weak.lock()) self->tick();
    });
}

void AnswerCardCenter::tick() {
    // The timer fires once. It must be cleared before stepHeights, which would otherwise take it
    // for an armed one and not schedule the next step.
    heightTimer.reset();
    const double now = platform::Clock::current().uptime();
    const double dt = now - lastTick;
    stepHeights(false, dt);
}

// Saves where the stack goes after the user drags or resizes a card. A move stores the card's
// whole rectangle, with its top-left at (x, maxY). A resize keeps the saved position and changes
// the size alone, since the resized card may sit lower in the stack and must not pull the anchor
// down to itself.
void AnswerCardCenter::placed(StackCard&, bool moved, const platform::Rect& r, const platform::Rect& vf) {
    AnswerCardPlacement next;
    if (moved) {
        next = AnswerCardGeometry::placement({r.x, r.maxY()}, {r.width, r.height}, vf);
    } else if (const auto saved = settings.placement()) {
        next = {saved->relX, saved->relY, r.width, r.height};
    } else {
        // A resize with nothing saved is stored as if the card stood in the default top-right
        // corner, using the same inset as relayout.
        next = AnswerCardGeometry::placement({vf.maxX() - kInset - r.width, vf.maxY() - kInset}, {r.width, r.height}, vf);
        next.width = r.width;
        next.height = r.height;
    }
    settings.savePlacement(next);
    logLine(fmt::format("답변 카드 자리 저장: {},{} {}×{}", static_cast<int>(r.x), static_cast<int>(r.maxY()),
                        static_cast<int>(r.width), static_cast<int>(r.height)));
}

void AnswerCardCenter::terminalPrompt(const std::string& key, const std::optional<std::string>& cwd,
                                      const std::string& text, const std::optional<std::string>& transcriptPath,
                                      bool openIfClosed) {
    // Starts on the main queue because the card list is read there. An open card just gets the
    // prompt; otherwise the path is checked, the entry is built on the post queue and shown back
    // on the main queue, with the centre's existence tested at each hop.
    std::weak_ptr<AnswerCardCenter> weak = weak_from_this();
    platform::DispatchQueue::main().async([weak, key, cwd, text, transcriptPath, openIfClosed] {
        auto self = weak.lock();
        if (!self) return;
        // The open card follows through the hub's change notification.
        if (self->cardForKey(key)) {
            if (self->hub) self->hub->terminalPrompt(key, text);
            return;
        }
        if (!openIfClosed) return;
        const std::string home = self->settings.home ? self->settings.home() : std::string();
        const std::optional<std::string> path = TranscriptParse::allowedPath(transcriptPath, home);
        if (!path) return;
        // Uses the same serial queue as post, so transcript reading stays off the main queue and
        // entries are built in the order they were queued.
        self->postQueue->async([weak, key, cwd, text, path = *path] {
            auto center = weak.lock();
            if (!center) return;
            std::optional<AnswerEntry> entry = center->terminalEntry(path, key, cwd, text);
            if (!entry) return;
            // Not added to the history: the recent-answers menu lists only posted answers.
            platform::DispatchQueue::main().async([weak, entry = std::move(*entry), key, text] {
                auto shown = weak.lock();
                if (!shown) return;
                // present comes first, because the hub's change callback reaches only a card that
                // is open. If a card for this key opened in the meantime, present updates it and
                // does not add a second one.
                shown->present(entry);
                if (shown->hub) shown->hub->terminalPrompt(key, text);
            });
        });
    });
}

void AnswerCardCenter::voiceText(const std::string& text) {
    std::weak_ptr<AnswerCardCenter> weak = weak_from_this();
    platform::DispatchQueue::main().async([weak, text] {
        auto self = weak.lock();
        if (!self) return;
        // Goes to every open card; nothing here picks one out. voiceLevel does the same.
        for (const auto& card : self->cards) card->voiceText(text);
    });
}

void AnswerCardCenter::voiceLevel(float level) {
    std::weak_ptr<AnswerCardCenter> weak = weak_from_this();
    platform::DispatchQueue::main().async([weak, level] {
        auto self = weak.lock();
        if (!self) return;
        for (const auto& card : self->cards) card->voiceLevel(level);
    });
}

// Compares addresses and does not dereference the pointer, so it can be asked about a card that
// may already be gone.
bool AnswerCardCenter::isOpen(const StackCard* card) const {
    return std::any_of(cards.begin(), cards.end(), [&](const auto& c) { return c.get() == card; });
}

void AnswerCardCenter::wireChat(StackCard& card) {
    CardConversation* chat = card.conversation();
    if (!chat) return;
    const std::string key = card.stackEntry().key;
    // Without a key a reply could not be matched to a session, so the input stays hidden whatever
    // the setting says.
    chat->setInputVisible(!key.empty() && settings.inputEnabled());
    // The handlers live in the card, so its own pointer cannot outlive it; the centre may go.
    std::weak_ptr<AnswerCardCenter> weak = weak_from_this();
    StackCard* self = &card;
    CardConversationHandlers handlers;
    handlers.onSubmit = [weak, self] {
        if (auto center = weak.lock()) center->submitInput(*self);
    };
    handlers.onAttachmentsChange = [weak, key](const std::vector<std::string>& paths) {
        auto center = weak.lock();
        if (center && center->hub) center->hub->setPendingAttachments(key, paths);
    };
    handlers.scrapMenu = [weak, self] {
        auto center = weak.lock();
        return center ? center->scrapMenu(*self) : std::vector<ScrapMenuEntry>{};
    };
    handlers.highlightSource = [weak, key] {
        auto center = weak.lock();
        return center ? center->scraps->file().highlights(key) : std::vector<CardScrap>{};
    };
    handlers.onScrap = [weak](const CardScrap& scrap) {
        if (auto center = weak.lock()) center->scraps->add(scrap);
    };
    handlers.onScrapRemove = [weak](const std::string& id) {
        if (auto center = weak.lock()) center->scraps->remove(id);
    };
    handlers.onLeave = [weak, key] {
        if (auto center = weak.lock()) center->settings.cancelQuickReply(key, "Esc");
    };
    chat->setConversationHandlers(std::move(handlers));
}

// Clears attachments from the card's input once the hub reports them taken. They are remembered
// first, and that happens even when no open card has this key.
void AnswerCardCenter::attachmentsTaken(const std::string& key, const std::vector<std::string>& paths) {
    scraps->rememberAttachments(paths);
    for (const auto& card : cards) {
        if (key.empty() || card->stackEntry().key != key) continue;
        CardConversation* chat = card->conversation();
        if (!chat) continue;
        for (const std::string& path : paths) chat->removeAttachmentPath(path);
    }
}

// Nothing to send ends quietly; a refusal by the hub beeps. The input is cleared only after the
// hub has accepted the message, so refused text and attachments stay in the card, and the focus
// stays with them.
void AnswerCardCenter::submitInput(StackCard& card) {
    CardConversation* chat = card.conversation();
    if (!chat) return;
    const std::vector<std::string> paths = chat->attachmentPaths();
    const auto message = CardComposer::message(chat->inputText(), paths);
    if (!message) return;
    if (!hub || !hub->submit(card.stackEntry().key, *message)) {
        platform::SoundSystem::current().beep();
        logLine("카드 입력칸: 보낼 수 없는 상태(쉬는 중) — 보내지 않음");
        return;
    }
    if (!paths.empty()) scraps->rememberAttachments(paths);
    chat->clearInput();
    focus.end(CardFocusRestore::previousApp);
}

bool AnswerCardCenter::fieldFocused() { return focus.isActive(); }

std::string AnswerCardCenter::focusedProject() { return focus.projectName(); }

void AnswerCardCenter::insertDictation(const std::string& text) { focus.insertDictation(text); }

// Uses the same composer as submitInput, so a reply put together here has the form of one typed in
// a card; nullopt means there is nothing to send.
std::optional<std::string> AnswerCardCenter::composeReply(std::string_view text,
                                                          const std::vector<std::string>& attachments) {
    return CardComposer::message(text, attachments);
}

}  // namespace qor
