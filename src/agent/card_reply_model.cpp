/*
 * Tracks, per session key, the way from an agent's Stop to the user's reply. registerStop either
 * stores a wait id in `waiters` or, when additions are queued, returns them at once; take, submit,
 * expire, cancel and terminalPrompt remove that id again, so a wait is handed out a single time.
 * Replies to a working session have no wait to release and are queued in `sent` until the next
 * registerStop drains them. A spoken reply needs its steps in order: a selection or quick window
 * sets `selected`, armForUtterance copies it to `armed`, and take consumes that.
 */
#include "agent/card_reply_model.h"

#include "platform/text/text.h"

#include <algorithm>
#include <array>

namespace qor {

namespace {

namespace Text = platform::Text;

constexpr std::string_view kAppendHeader =
    "[사용자가 작업 중 음성으로 덧붙인 말 / User added by voice while you work, in order]";
constexpr std::string_view kAppendClosing =
    "— 사용자의 추가 지시다. 지금 작업에 반영하라(Apply this to the current work).";

/// Lower case, then white space, line breaks and punctuation trimmed from both ends.
std::string stopWordForm(std::string_view text) {
    // Works on code points, because many letters and punctuation marks here take several bytes in
    // UTF-8 and a byte-wise trim could cut one apart.
    std::u32string letters = Text::toUtf32(Text::lower(text));
    const auto trimmable = [](char32_t c) { return Text::isWhitespace(c) || Text::isPunctuation(c); };
    const auto first = std::find_if_not(letters.begin(), letters.end(), trimmable);
    // Text made only of spaces and punctuation ends here; `first` must not be dereferenced below
    // when it is the end.
    if (first == letters.end()) return {};
    // The backward search stops at `first`, and base() gives the position just after the last kept
    // letter. For " stop!" first is 1 and last is 5, so the four letters "stop" remain.
    const auto last = std::find_if_not(letters.rbegin(), std::make_reverse_iterator(first), trimmable).base();
    return Text::fromUtf32(std::u32string_view(&*first, static_cast<std::size_t>(last - first)));
}

}  // namespace

std::optional<std::string> CardAppendText::combined(const std::vector<std::string>& texts) {
    std::vector<std::string> kept;
    for (const std::string& text : texts) {
        std::string trimmed = Text::trim(text);
        if (!trimmed.empty()) kept.push_back(std::move(trimmed));
    }
    // An empty result tells drainAppends that nothing waits, which makes registerStop hold the
    // Stop instead of answering it.
    if (kept.empty()) return std::nullopt;
    std::string body;
    if (kept.size() == 1) {
        body = kept.front();
    } else {
        for (std::size_t i = 0; i < kept.size(); ++i) {
            if (i > 0) body += '\n';
            // Numbers count the kept texts, so blanks leave no gap: {" a ", "", "b"} gives "1. a"
            // and "2. b".
            body += std::to_string(i + 1) + ". " + kept[i];
        }
    }
    return std::string(kAppendHeader) + "\n" + body + "\n" + std::string(kAppendClosing);
}

// Entries must already be lower case, in composed form and without outer punctuation, since
// isStopWord compares them exactly.
const std::vector<std::string_view>& CardReplyModel::stopWords() {
    // Allocated once and never freed, so the list stays usable while other static objects are
    // destroyed at exit.
    static const std::vector<std::string_view>* const words = new std::vector<std::string_view>{
        "그만", "그만해", "됐어", "멈춰", "stop", "cancel", "never mind", "nevermind", "やめて", "停止",
        "算了", "basta", "para", "arrête", "stopp", "стоп", "หยุด", "dừng", "रुको", "توقف"};
    return *words;
}

bool CardReplyModel::isStopWord(std::string_view text) {
    // Composed form, so "arrête" and "dừng" match however the recogniser encoded their marks.
    const std::string form = Text::nfc(stopWordForm(text));
    const auto& words = stopWords();
    // Only equality counts: "Stop!" matches, while "stop the server" is passed on as an ordinary
    // reply.
    return std::find(words.begin(), words.end(), form) != words.end();
}

CardReplyModel::VoiceText CardReplyModel::voiceText(const std::string& text,
                                                    const std::vector<std::string>& attachments,
                                                    const Composer& compose) {
    const std::string trimmed = Text::trim(text);
    // A stop word must stay bare, because with attachment text around it take would no longer
    // recognise it. An empty `compose` is caught here since calling it would throw.
    if (trimmed.empty() || isStopWord(trimmed) || attachments.empty() || !compose) return {text, false};
    std::optional<std::string> message = compose(trimmed, attachments);
    if (!message) return {text, false};
    return {std::move(*message), true};
}

std::optional<CardReplyState> CardReplyModel::state(const std::string& key) const {
    const auto it = states.find(key);
    if (it == states.end()) return std::nullopt;
    return it->second;
}

std::optional<int> CardReplyModel::waiter(const std::string& key) const {
    const auto it = waiters.find(key);
    if (it == waiters.end()) return std::nullopt;
    return it->second;
}

bool CardReplyModel::canSelect(const std::string& key) const {
    const std::optional<CardReplyState> now = state(key);
    // An absent state compares unequal to both values, so an unknown session cannot be selected. A
    // working one needs no held wait, as its replies are queued.
    if (now == CardReplyState::working) return true;
    return now == CardReplyState::listening && waiters.count(key) > 0;
}

// Leaves `quick` alone: liveQuick ignores a window whose session is no longer selected, and
// expireQuick removes it later.
void CardReplyModel::clearSelectionIf(const std::string& key) {
    if (selected == key) selected.reset();
}

CardReplyModel::Registered CardReplyModel::registerStop(const std::string& key) {
    Registered result;
    result.id = nextId++;
    result.replaced = takeWaiter(key);
    // Draining comes before the wait is stored. With "a" and "b" queued, the Stop is answered with
    // both and the session goes on working without a wait.
    result.immediate = drainAppends(key);
    if (result.immediate) {
        states[key] = CardReplyState::working;
        auto& items = sent[key];
        std::erase_if(items, [](const CardSentItem& item) { return item.source == CardSentSource::terminal; });
        // Drops the selection but not the arming, so an utterance already being spoken still
        // reaches this session through take, as an addition.
        clearSelectionIf(key);
        return result;
    }
    waiters[key] = result.id;
    states[key] = CardReplyState::listening;
    // Loses no queued text, since drainAppends has just found nothing left to deliver.
    sent[key].clear();
    return result;
}

std::optional<CardReplyModel::Taken> CardReplyModel::take(std::string_view text) {
    if (!armed) return std::nullopt;
    const std::string key = *armed;
    // The arming is spent before the text is examined, so a blank utterance uses it up too.
    armed.reset();
    const std::string trimmed = Text::trim(text);
    if (trimmed.empty()) return std::nullopt;
    const bool stop = isStopWord(trimmed);
    if (const std::optional<int> id = takeWaiter(key)) {
        clearSelectionIf(key);
        if (stop) {
            states[key] = CardReplyState::resting;
            // The id goes back even without a reply, so the caller can still release the held
            // Stop.
            return Taken{*id, key, std::nullopt};
        }
        states[key] = CardReplyState::working;
        sent[key] = {CardSentItem{trimmed, true, CardSentSource::voice}};
        return Taken{*id, key, trimmed};
    }
    if (stop) {
        clearSelectionIf(key);
    } else {
        // expire, cancel and terminalPrompt drop the arming, so among these methods an armed
        // session without a wait is one that is still working.
        addAppend(key, trimmed, CardSentSource::voice);
    }
    return std::nullopt;
}

std::optional<CardReplyModel::Submitted> CardReplyModel::submit(const std::string& key, std::string_view text) {
    const std::string trimmed = Text::trim(text);
    if (trimmed.empty()) return std::nullopt;
    if (const std::optional<int> id = takeWaiter(key)) {
        clearSelectionIf(key);
        // Without this, an utterance under way for the same session would be queued behind the
        // typed reply.
        clearArmed(key);
        states[key] = CardReplyState::working;
        sent[key] = {CardSentItem{trimmed, true, CardSentSource::typed}};
        return Submitted{*id, false};
    }
    if (state(key) == CardReplyState::working) {
        addAppend(key, trimmed, CardSentSource::typed);
        return Submitted{std::nullopt, true};
    }
    // A resting or unknown session takes nothing, and the text is not stored.
    return std::nullopt;
}

std::optional<std::string> CardReplyModel::expire(int id) {
    // The map is keyed by session, so the id is searched for. One already answered or replaced is
    // not found, which makes a late timeout harmless to the newer wait.
    const auto it = std::find_if(waiters.begin(), waiters.end(), [id](const auto& entry) { return entry.second == id; });
    if (it == waiters.end()) return std::nullopt;
    // Copied because erasing the entry destroys the string that `it->first` refers to.
    const std::string key = it->first;
    waiters.erase(it);
    states[key] = CardReplyState::resting;
    clearSelectionIf(key);
    clearArmed(key);
    return key;
}

std::optional<int> CardReplyModel::cancel(const std::string& key) {
    if (selected == key) {
        selected.reset();
        quick.reset();
    }
    clearArmed(key);
    states.erase(key);
    sent.erase(key);
    return takeWaiter(key);
}

std::optional<std::string> CardReplyModel::armForUtterance() {
    // Also overwrites an older arming with none when the selection cannot take a reply now.
    armed = selected && canSelect(*selected) ? selected : std::nullopt;
    return armed;
}

bool CardReplyModel::toggleSelect(const std::string& key) {
    const std::optional<QuickReplyWindow> live = liveQuick();
    // Clicking the card of a live window turns it into a plain selection without a time limit; the
    // next click deselects it.
    if (live && live->key == key) {
        quick.reset();
        return true;
    }
    quick.reset();
    if (selected == key) {
        selected.reset();
        return false;
    }
    if (!canSelect(key)) return false;
    selected = key;
    return true;
}

void CardReplyModel::clearArmed(const std::string& key) {
    if (armed == key) armed.reset();
}

std::optional<int> CardReplyModel::takeWaiter(const std::string& key) {
    const auto it = waiters.find(key);
    if (it == waiters.end()) return std::nullopt;
    const int id = it->second;
    waiters.erase(it);
    return id;
}

std::optional<int> CardReplyModel::terminalPrompt(const std::string& key, const std::string& text) {
    const std::optional<int> id = takeWaiter(key);
    if (selected == key) {
        selected.reset();
        quick.reset();
    }
    clearArmed(key);
    states[key] = CardReplyState::working;
    // In the order the user sent them: the additions still waiting came before this prompt.
    std::vector<CardSentItem> items;
    // Delivered items are left out, so the new list starts over with the pending additions.
    for (const CardSentItem& item : sent[key]) {
        if (!item.delivered) items.push_back(item);
    }
    items.push_back(CardSentItem{text, true, CardSentSource::terminal});
    sent[key] = std::move(items);
    return id;
}

void CardReplyModel::addAppend(const std::string& key, const std::string& text, CardSentSource source) {
    sent[key].push_back(CardSentItem{text, false, source});
}

std::vector<std::string> CardReplyModel::pendingAppends(const std::string& key) const {
    std::vector<std::string> texts;
    // Uses find rather than [], which would create an entry and is not available on a const map.
    const auto it = sent.find(key);
    if (it == sent.end()) return texts;
    for (const CardSentItem& item : it->second) {
        if (!item.delivered) texts.push_back(item.text);
    }
    return texts;
}

std::optional<std::string> CardReplyModel::drainAppends(const std::string& key) {
    std::optional<std::string> text = CardAppendText::combined(pendingAppends(key));
    if (!text) return std::nullopt;
    // Marked only after the text was built; otherwise pendingAppends would return nothing, and
    // without the mark the next Stop would send the additions again.
    for (CardSentItem& item : sent[key]) item.delivered = true;
    return text;
}

std::optional<QuickReplyWindow> CardReplyModel::liveQuick() const {
    if (quick && selected == quick->key) return quick;
    return std::nullopt;
}

CardReplyModel::QuickOpened CardReplyModel::openQuick(const std::string& key, double now, bool enabled,
                                                      bool userBusy) {
    using QuickReplyRule::Open;
    if (!enabled) return {Open::settingOff, std::nullopt};
    if (userBusy) return {Open::alreadySpeaking, std::nullopt};
    std::optional<std::string> replaced;
    if (selected) {
        const std::optional<QuickReplyWindow> live = liveQuick();
        // A selection without a live window was not made by a notice still running, and it takes
        // precedence over a new one.
        if (!live) return {Open::selectionFirst, std::nullopt};
        // Tested before the resets, so a refused attempt leaves the present window open.
        if (!canSelect(key)) return {Open::notWaiting, std::nullopt};
        if (live->key != key) replaced = live->key;
        selected.reset();
        quick.reset();
    } else if (!canSelect(key)) {
        return {Open::notWaiting, std::nullopt};
    }
    selected = key;
    // Reopening for the same key restarts the time: at now = 100 the window runs until 108.
    quick = QuickReplyWindow{key, now + kQuickWindowSec};
    return {Open::opened, replaced};
}

std::optional<std::string> CardReplyModel::expireQuick(double now) {
    if (!quick) return std::nullopt;
    const std::optional<QuickReplyWindow> live = liveQuick();
    if (!live) {
        quick.reset();
        return std::nullopt;
    }
    // An armed session keeps its window past the limit while the user speaks. Otherwise a window
    // until 108 closes at exactly 108.
    if (armed == live->key || now < live->until) return std::nullopt;
    selected.reset();
    quick.reset();
    return live->key;
}

std::optional<std::string> CardReplyModel::cancelQuick(const std::optional<std::string>& key) {
    const std::optional<QuickReplyWindow> live = liveQuick();
    // A key naming another session leaves the live window untouched.
    if (!live || (key && *key != live->key)) return std::nullopt;
    selected.reset();
    quick.reset();
    return live->key;
}

}  // namespace qor
