#pragma once

#include "agent/card_reply_state.h"
#include "agent/card_sent_item.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

/// The quick-reply window: the session picked as voice-reply target right after a notice, and
/// when the window closes on the quick-reply driver's clock.
struct QuickReplyWindow {
    std::string key;
    double until = 0;

    friend bool operator==(const QuickReplyWindow&, const QuickReplyWindow&) = default;
};

namespace QuickReplyRule {

/// The outcome of an attempt to open a quick-reply window.
enum class Open { opened, settingOff, alreadySpeaking, selectionFirst, notWaiting };

}  // namespace QuickReplyRule

/// The text in which additions made while an agent works reach it.
/// Queue: any (pure functions).
namespace CardAppendText {

/// The header line, the single trimmed text or the texts numbered from 1 (blank ones dropped),
/// and the closing line; nullopt when nothing is left.
std::optional<std::string> combined(const std::vector<std::string>& texts);

}  // namespace CardAppendText

/// The reply state of every agent session's card: which session holds a Stop hook (and its wait
/// id), the state of each session, what was sent to it since its last answer, the card picked
/// as target of the next spoken reply, the target fixed for the utterance being spoken, and
/// the quick-reply window. A plain value without locking or side effects; `CardReplyHub` runs
/// every operation under its lock.
struct CardReplyModel {
    /// Builds the reply text of a spoken reply that carries the reply field's attachments.
    using Composer = std::function<std::optional<std::string>(std::string_view text,
                                                              const std::vector<std::string>& attachments)>;

    struct Registered {
        int id = 0;
        std::optional<int> replaced;       // the older held Stop of the session, to answer with nothing
        std::optional<std::string> immediate;  // waiting additions: the Stop is answered with them at once
    };
    struct Taken {
        int id = 0;
        std::string key;
        std::optional<std::string> reply;  // none for a stop word
    };
    struct Submitted {
        std::optional<int> id;  // the released wait of a delivered reply
        bool appended = false;
    };
    struct VoiceText {
        std::string text;
        bool consumed = false;  // the attachments went along with it
    };
    struct QuickOpened {
        QuickReplyRule::Open outcome = QuickReplyRule::Open::settingOff;
        std::optional<std::string> replaced;  // another session whose window this one replaced
    };

    static constexpr double kQuickWindowSec = 8;

    std::map<std::string, int> waiters;
    std::map<std::string, CardReplyState> states;
    std::map<std::string, std::vector<CardSentItem>> sent;
    std::optional<std::string> selected;
    std::optional<std::string> armed;
    std::optional<QuickReplyWindow> quick;
    int nextId = 1;

    std::optional<CardReplyState> state(const std::string& key) const;
    /// Listening with a held Stop, or working: only such a session can be selected, armed or
    /// get a quick-reply window.
    bool canSelect(const std::string& key) const;
    std::optional<int> waiter(const std::string& key) const;

    /// A Stop hook arrived for the session.
    Registered registerStop(const std::string& key);
    /// A spoken reply for the armed session; clears the arming. None when nothing is armed, for
    /// blank text, and for an addition or a stop word to a session without a held Stop.
    std::optional<Taken> take(std::string_view text);
    /// A reply typed into the card (or a highlight sent from it); never a stop word.
    std::optional<Submitted> submit(const std::string& key, std::string_view text);
    /// The wait with this id ran out: the session rests. Its key, or none for an unknown id.
    std::optional<std::string> expire(int id);
    /// The session's card closed: everything of the session goes; the held wait, if any.
    std::optional<int> cancel(const std::string& key);
    /// Fixes the selected session as the target of the utterance that begins, when it can take
    /// a reply now.
    std::optional<std::string> armForUtterance();
    /// A click on a card; whether the session is selected afterwards.
    bool toggleSelect(const std::string& key);
    void clearArmed(const std::string& key);
    std::optional<int> takeWaiter(const std::string& key);
    /// A prompt typed in the agent's terminal: any held Stop goes (its id returned), the session
    /// works, and the sent list keeps its undelivered additions followed by the prompt.
    std::optional<int> terminalPrompt(const std::string& key, const std::string& text);

    // Additions while the agent works.
    void addAppend(const std::string& key, const std::string& text, CardSentSource source);
    std::vector<std::string> pendingAppends(const std::string& key) const;
    /// The combined waiting additions, all items then marked delivered; none when nothing waits.
    std::optional<std::string> drainAppends(const std::string& key);

    // The quick-reply window.
    /// The window while `selected` names its session, else none.
    std::optional<QuickReplyWindow> liveQuick() const;
    QuickOpened openQuick(const std::string& key, double now, bool enabled, bool userBusy);
    /// Closes a live window whose time is up and whose session is not being spoken to; its key.
    std::optional<std::string> expireQuick(double now);
    /// Closes the live window when `key` is none or its session; its key.
    std::optional<std::string> cancelQuick(const std::optional<std::string>& key);

    /// The reply text with the attachments (when the trimmed text is neither blank nor a stop
    /// word and there are attachments), else the text unchanged.
    static VoiceText voiceText(const std::string& text, const std::vector<std::string>& attachments,
                               const Composer& compose);
    /// The whole reply, lower-cased and trimmed of white space and punctuation, is a stop word.
    static bool isStopWord(std::string_view text);
    static const std::vector<std::string_view>& stopWords();

private:
    void clearSelectionIf(const std::string& key);
};

}  // namespace qor
