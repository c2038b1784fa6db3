#pragma once

#include "agent/card_reply_model.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qor {

/// The one place that knows, per agent session, whether it waits for a reply, works or rests,
/// which held Stop hook belongs to it, which card the next spoken reply goes to, what was sent
/// to it and which attachments wait in its reply field. Every held Stop hook is released
/// exactly once: with the user's words, with nothing, or silently after a hang-up.
/// Owned by the agent bridge; the wait time-outs hold it weakly.
/// Queue: any (guarded by lock). No Stop-hook closure and no callback runs under the lock; the
/// closures run on the thread of the operation that released them, `onChange` and
/// `onAttachmentsTaken` on the main queue in the order they were queued.
class CardReplyHub final : public std::enable_shared_from_this<CardReplyHub> {
public:
    /// Answers one held Stop hook: the user's words, or nothing.
    using Reply = std::function<void(std::optional<std::string>)>;
    using Replies = std::map<int, Reply>;
    /// (session key, its state, whether it is selected, the text just sent to it).
    using ChangeListener = std::function<void(const std::string& key, std::optional<CardReplyState> state,
                                              bool selected, const std::optional<std::string>& sent)>;
    using AttachmentsListener = std::function<void(const std::string& key, const std::vector<std::string>& paths)>;

    static std::shared_ptr<CardReplyHub> create();
    CardReplyHub(const CardReplyHub&) = delete;
    CardReplyHub& operator=(const CardReplyHub&) = delete;

    /// Holds a Stop hook for `timeoutSec` (on a global queue). An older held hook of the session
    /// is answered with nothing. Waiting additions answer `reply` at once; the result is then
    /// nullopt, else the new wait's id. `hookOnly`: the reply can go back through the hook only
    /// (the session's terminal is not known), which the card says while it listens.
    std::optional<int> wait(const std::string& key, double timeoutSec, Reply reply, bool hookOnly = false);
    /// The wait's time-out: the session rests and its hook is answered with nothing. False when
    /// the wait had already ended.
    bool expire(int id);
    /// The hook process of this wait went away: the session rests and the closure is dropped
    /// unanswered. False when the wait had already ended.
    bool hangup(int id);
    /// Fixes the target of the utterance that begins (the selected card, when it can reply now).
    std::optional<std::string> armForUtterance();
    /// The final text of an utterance: true when it answered or was added to the armed session
    /// (it must then not be typed).
    bool offer(const std::string& text);
    /// A reply typed into a card: true when it was delivered or queued as an addition.
    bool submit(const std::string& key, const std::string& text);
    /// The session's waiting additions for a tool hook, marked delivered; nullopt when none wait.
    std::optional<std::string> takeAppends(const std::string& key);
    void toggleSelect(const std::string& key);
    /// The pointer rested on the card: selects it when it can take a reply.
    void select(const std::string& key);
    void deselect(const std::string& key);
    /// The session's card closed: its held hook is answered with nothing and its state goes.
    void cancel(const std::string& key);
    void cancelAll();
    /// A prompt typed in the agent's terminal for the session.
    void terminalPrompt(const std::string& key, const std::string& text);

    std::optional<std::string> selectedKey() const;
    std::optional<std::string> armedKey() const;
    std::optional<CardReplyState> state(const std::string& key) const;
    std::vector<CardSentItem> sentItems(const std::string& key) const;
    /// The session's latest held Stop hook was held with `hookOnly`.
    bool repliesThroughHookOnly(const std::string& key) const;
    void setPendingAttachments(const std::string& key, std::vector<std::string> paths);

    /// Runs `body(model, replies)` under the lock and returns its result. `body` must not call
    /// out of the hub.
    template <typename Body>
    auto locked(Body&& body) {
        std::lock_guard guard(lock);
        return body(model, replies);
    }
    /// Posts the session's state, selection and `sent` to `onChange` on the main queue.
    void notify(const std::string& key, const std::optional<std::string>& sent = std::nullopt);

    void setOnChange(ChangeListener listener);
    void setOnAttachmentsTaken(AttachmentsListener listener);
    /// Builds a spoken reply that carries attachments (the card area's composer); without one
    /// attachments never go along with a spoken reply.
    void setComposer(CardReplyModel::Composer composer);

private:
    CardReplyHub() = default;
    /// Removes and returns the closure of `id` (lock held).
    Reply takeReplyLocked(std::optional<int> id);
    /// The common end of a wait by time-out or hang-up.
    bool endWait(int id, bool answer);

    mutable std::mutex lock;  // guards every field below
    CardReplyModel model;
    Replies replies;
    std::map<std::string, std::vector<std::string>> pendingAttachments;
    std::set<std::string> hookOnlyKeys;
    ChangeListener onChange;
    AttachmentsListener onAttachmentsTaken;
    CardReplyModel::Composer composer;
};

}  // namespace qor
