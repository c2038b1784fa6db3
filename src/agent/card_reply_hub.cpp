/*
 * Joins a reply model, which tracks each session's wait, selection and additions, with the
 * closures that release held Stop hooks. Operations change both under one lock, move the closure
 * out, and call it only after unlocking, so a closure may call back into the hub without a
 * deadlock. A wait starts in wait() and ends by a reply, a time-out, a hang-up, a cancel, a
 * terminal prompt or a newer wait; whichever takes the closure out of the map first settles it.
 */
#include "agent/card_reply_hub.h"

#include "platform/dispatch/dispatch_queue.h"
#include "platform/text/text.h"
#include "settings/log_line.h"

#include <fmt/format.h>

namespace qor {

namespace {

namespace Text = platform::Text;

// Counts graphemes, not bytes, so a Hangul syllable of three UTF-8 bytes is logged as 1.
std::size_t characters(const std::string& text) { return Text::graphemeCount(text); }

}  // namespace

// std::make_shared cannot reach the private constructor, hence the plain new. The hub must be
// owned by a shared_ptr for weak_from_this in wait() to work.
std::shared_ptr<CardReplyHub> CardReplyHub::create() { return std::shared_ptr<CardReplyHub>(new CardReplyHub()); }

// Lookup and removal are one step under the caller's lock, so a second taker of the same id gets
// an empty function. This is what keeps a hook from being answered twice.
CardReplyHub::Reply CardReplyHub::takeReplyLocked(std::optional<int> id) {
    if (!id) return nullptr;
    const auto it = replies.find(*id);
    if (it == replies.end()) return nullptr;
    Reply reply = std::move(it->second);
    replies.erase(it);
    return reply;
}

std::optional<int> CardReplyHub::wait(const std::string& key, double timeoutSec, Reply reply, bool hookOnly) {
    CardReplyModel::Registered registered;
    Reply replaced;
    {
        std::lock_guard guard(lock);
        if (hookOnly) {
            hookOnlyKeys.insert(key);
        } else {
            hookOnlyKeys.erase(key);
        }
        registered = model.registerStop(key);
        // Stored only when the hook is really held; if additions were already waiting, reply is
        // called directly below and no time-out is started.
        if (!registered.immediate) replies[registered.id] = reply;
        replaced = takeReplyLocked(registered.replaced);
    }
    if (replaced) replaced(std::nullopt);
    if (registered.immediate) {
        logLine(fmt::format("카드 덧붙임을 Stop 에 넘김(이어서 일함): {}", characters(*registered.immediate)));
        reply(registered.immediate);
        notify(key, registered.immediate);
        return std::nullopt;
    }
    notify(key);
    // The timer is not cancelled when the wait ends sooner; expire() then finds the wait gone and
    // returns false.
    platform::DispatchQueue::global(platform::QoS::userInitiated)
        .asyncAfter(timeoutSec, [weak = weak_from_this(), id = registered.id] {
            if (auto self = weak.lock()) (void)self->expire(id);
        });
    return registered.id;
}

// `answer` separates the two endings: after a time-out the hook still listens and gets an empty
// reply, after a hang-up nobody is left to read one, so the closure is taken out and destroyed
// uncalled.
bool CardReplyHub::endWait(int id, bool answer) {
    std::optional<std::string> key;
    Reply reply;
    {
        std::lock_guard guard(lock);
        key = model.expire(id);
        reply = takeReplyLocked(id);
    }
    if (!key) return false;
    if (answer) {
        logLine("카드 대답 대기 끝(상한) → 쉬는 중");
        if (reply) reply(std::nullopt);
    } else {
        logLine("카드 대답 대기 끝: 훅 연결 끊김 → 쉬는 중");
    }
    notify(*key);
    return true;
}

bool CardReplyHub::expire(int id) { return endWait(id, true); }

bool CardReplyHub::hangup(int id) { return endWait(id, false); }

std::optional<std::string> CardReplyHub::armForUtterance() {
    std::lock_guard guard(lock);
    return model.armForUtterance();
}

// Runs in two locked passes. The first copies the armed key, its attachment paths and the
// composer; the second compares the key again, hands the text to the model and takes the closure.
bool CardReplyHub::offer(const std::string& text) {
    // The reply text with the field's attachments is composed outside the lock (the composer
    // belongs to the card area), then applied only if the same session is still armed.
    std::optional<std::string> armedBefore;
    std::vector<std::string> paths;
    CardReplyModel::Composer compose;
    {
        std::lock_guard guard(lock);
        armedBefore = model.armed;
        if (armedBefore) {
            const auto pending = pendingAttachments.find(*armedBefore);
            if (pending != pendingAttachments.end()) paths = pending->second;
        }
        compose = composer;
    }
    // Without an armed session or attachments the text stays as spoken and `consumed` is false,
    // which leaves the pending attachments alone below.
    const CardReplyModel::VoiceText voice = armedBefore && !paths.empty()
                                                ? CardReplyModel::voiceText(text, paths, compose)
                                                : CardReplyModel::VoiceText{text, false};

    std::optional<std::string> additionKey;
    bool additionMade = false;
    std::optional<std::string> attachmentKey;
    std::optional<CardReplyModel::Taken> taken;
    Reply reply;
    AttachmentsListener attachmentsListener;
    {
        std::lock_guard guard(lock);
        const std::optional<std::string> armed = model.armed;
        // The armed session can change while the text is composed. If it went from A to B, B gets
        // the plain text and A's attachments stay pending.
        const bool composedForArmed = voice.consumed && armed == armedBefore;
        std::size_t sentBefore = 0;
        // No held hook exists for this session, so the text can only become an addition. Whether
        // take() made one is judged by the sent list growing, say from 2 items to 3, so its size
        // is noted first.
        if (armed && !model.waiter(*armed)) {
            additionKey = armed;
            sentBefore = model.sent[*armed].size();
        }
        if (composedForArmed) {
            attachmentKey = armed;
            pendingAttachments.erase(*armed);
            attachmentsListener = onAttachmentsTaken;
        }
        taken = model.take(composedForArmed ? voice.text : text);
        if (taken) reply = takeReplyLocked(taken->id);
        if (additionKey) additionMade = model.sent[*additionKey].size() > sentBefore;
    }
    const std::vector<std::string>& takenPaths = paths;
    if (attachmentKey) {
        logLine(fmt::format("음성 대답에 입력칸 첨부 {}개를 함께 보냄", takenPaths.size()));
        if (attachmentsListener) {
            platform::DispatchQueue::main().async([attachmentsListener, key = *attachmentKey, takenPaths] {
                attachmentsListener(key, takenPaths);
            });
        }
    }
    // Without a held hook there are three outcomes: the list grew and the text is kept as an
    // addition, a stop word was said, or the text was not used and false leaves it to be typed.
    if (additionKey) {
        if (additionMade) {
            logLine("카드 덧붙임 대기(입력 안 함): " + text);
        } else if (CardReplyModel::isStopWord(text)) {
            logLine("카드 덧붙이기: 그만 → 해제");
        } else {
            return false;
        }
        notify(*additionKey);
        return true;
    }
    if (!taken) return false;
    // A taken wait without reply text is the stop word: the hook is still released, but with
    // nothing.
    if (taken->reply) {
        logLine("카드 대답으로 세션에 전달(입력 안 함): " + *taken->reply);
    } else {
        logLine("카드 대답: 그만 → 쉬는 중");
    }
    if (reply) reply(taken->reply);
    notify(taken->key, taken->reply);
    return true;
}

// Goes by the given key and needs no armed session, unlike offer(). An id in the result means a
// held hook is answered now; `appended` means the text was queued and no closure runs.
bool CardReplyHub::submit(const std::string& key, const std::string& text) {
    std::optional<CardReplyModel::Submitted> submitted;
    Reply reply;
    {
        std::lock_guard guard(lock);
        submitted = model.submit(key, text);
        if (submitted && submitted->id) reply = takeReplyLocked(submitted->id);
    }
    if (!submitted) return false;
    const std::string trimmed = Text::trim(text);
    if (submitted->appended) {
        logLine(fmt::format("카드 입력칸 덧붙임 대기: {}", characters(trimmed)));
        notify(key);
        return true;
    }
    logLine(fmt::format("카드 입력칸으로 세션에 전달: {}", characters(trimmed)));
    if (reply) reply(trimmed);
    notify(key, trimmed);
    return true;
}

// The text returns to the calling tool hook directly, not through a held closure. Draining under
// the lock keeps two hooks that ask at once from both receiving it.
std::optional<std::string> CardReplyHub::takeAppends(const std::string& key) {
    std::optional<std::string> text;
    {
        std::lock_guard guard(lock);
        text = model.drainAppends(key);
    }
    if (!text) return std::nullopt;
    logLine(fmt::format("카드 덧붙임 → 도구 훅으로 전달: {}", characters(*text)));
    notify(key);
    return text;
}

void CardReplyHub::toggleSelect(const std::string& key) {
    std::optional<QuickReplyWindow> live;
    std::optional<std::string> previous;
    {
        std::lock_guard guard(lock);
        // Read before the toggle, because the log below describes the window as it was at the
        // click.
        live = model.liveQuick();
        previous = model.selected;
        (void)model.toggleSelect(key);
    }
    if (live) {
        logLine(live->key == key ? "알림 직후 대답 → 클릭으로 계속 듣기" : "알림 직후 대답 닫힘: 다른 카드 클릭");
    }
    // The last notice covers only `key`, so the card that was selected before needs its own; the
    // comparison avoids telling the same card twice.
    if (previous && *previous != key) notify(*previous);
    notify(key);
}

// Sets the selection outright instead of toggling, so a repeated call on the selected card keeps
// it selected.
void CardReplyHub::select(const std::string& key) {
    std::optional<QuickReplyWindow> live;
    std::optional<std::string> previous;
    {
        std::lock_guard guard(lock);
        if (!model.canSelect(key)) return;
        live = model.liveQuick();
        previous = model.selected;
        // Closes the quick reply window whichever card it belongs to; the copy in `live` serves
        // the log.
        model.quick.reset();
        model.selected = key;
    }
    if (live) {
        logLine(live->key == key ? "알림 직후 대답 → 커서 듣기로 넘어감" : "알림 직후 대답 닫힘: 다른 카드 커서 듣기");
    }
    if (previous && *previous != key) notify(*previous);
    notify(key);
}

void CardReplyHub::deselect(const std::string& key) {
    {
        std::lock_guard guard(lock);
        // A late call for a card that has already lost the selection must not clear the newer one.
        if (model.selected != key) return;
        model.selected.reset();
        model.quick.reset();
    }
    notify(key);
}

// Posts nothing to onChange, unlike the other ways a wait can end. It also discards the
// attachments kept for the session.
void CardReplyHub::cancel(const std::string& key) {
    bool windowOnCard = false;
    Reply reply;
    {
        std::lock_guard guard(lock);
        const std::optional<QuickReplyWindow> live = model.liveQuick();
        windowOnCard = live && live->key == key;
        const std::optional<int> id = model.cancel(key);
        pendingAttachments.erase(key);
        reply = takeReplyLocked(id);
    }
    if (windowOnCard) logLine("알림 직후 대답 닫힘: 카드 닫힘");
    if (reply) reply(std::nullopt);
}

// The keys are copied first because cancel() takes the same non-recursive mutex. Only sessions
// waiting at that moment are covered.
void CardReplyHub::cancelAll() {
    std::vector<std::string> keys;
    {
        std::lock_guard guard(lock);
        for (const auto& [key, id] : model.waiters) keys.push_back(key);
    }
    for (const std::string& key : keys) cancel(key);
}

void CardReplyHub::terminalPrompt(const std::string& key, const std::string& text) {
    Reply reply;
    {
        std::lock_guard guard(lock);
        reply = takeReplyLocked(model.terminalPrompt(key, text));
    }
    if (reply) {
        logLine("터미널 입력 → 카드 대답 대기 해제(Stop 무출력)");
        reply(std::nullopt);
    }
    // Sent even when no hook was held, since the prompt went into the model either way.
    notify(key);
}

std::optional<std::string> CardReplyHub::selectedKey() const {
    std::lock_guard guard(lock);
    return model.selected;
}

std::optional<std::string> CardReplyHub::armedKey() const {
    std::lock_guard guard(lock);
    return model.armed;
}

std::optional<CardReplyState> CardReplyHub::state(const std::string& key) const {
    std::lock_guard guard(lock);
    return model.state(key);
}

std::vector<CardSentItem> CardReplyHub::sentItems(const std::string& key) const {
    std::lock_guard guard(lock);
    // Uses find because operator[] would insert an empty list and cannot be called on a const map.
    const auto it = model.sent.find(key);
    return it != model.sent.end() ? it->second : std::vector<CardSentItem>{};
}

bool CardReplyHub::repliesThroughHookOnly(const std::string& key) const {
    std::lock_guard guard(lock);
    return hookOnlyKeys.contains(key);
}

void CardReplyHub::setPendingAttachments(const std::string& key, std::vector<std::string> paths) {
    std::lock_guard guard(lock);
    if (paths.empty()) {
        pendingAttachments.erase(key);
    } else {
        pendingAttachments[key] = std::move(paths);
    }
}

// Must be called without the lock, which it takes itself. The listener gets the state as it was at
// this call, not as it is when the main queue runs the block.
void CardReplyHub::notify(const std::string& key, const std::optional<std::string>& sent) {
    std::optional<CardReplyState> state;
    bool selected = false;
    ChangeListener listener;
    {
        std::lock_guard guard(lock);
        state = model.state(key);
        selected = model.selected == key;
        listener = onChange;
    }
    if (!listener) return;
    platform::DispatchQueue::main().async(
        [listener = std::move(listener), key, state, selected, sent] { listener(key, state, selected, sent); });
}

// Notices already queued hold their own copy of the former listener, so they still reach it after
// a replacement.
void CardReplyHub::setOnChange(ChangeListener listener) {
    std::lock_guard guard(lock);
    onChange = std::move(listener);
}

void CardReplyHub::setOnAttachmentsTaken(AttachmentsListener listener) {
    std::lock_guard guard(lock);
    onAttachmentsTaken = std::move(listener);
}

void CardReplyHub::setComposer(CardReplyModel::Composer newComposer) {
    std::lock_guard guard(lock);
    composer = std::move(newComposer);
}

}  // namespace qor
