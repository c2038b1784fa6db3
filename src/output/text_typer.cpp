/*
 * Sends text, Return, shortcuts and Backspace to the application in front, as keyboard events or
 * as a paste through the clipboard. The public operations submit tasks to one runner built on the
 * typer's own queue, and a task reports its end through the done callback it is given. Waits are
 * delayed callbacks on that queue rather than sleeps, so a long text or a paste is a chain of
 * short steps that pass their state along. A paste saves the clipboard, sets the text, sends the
 * key, and puts the old contents back once the application has had its chance to read. Two pieces
 * of state outlive a task: the last paste, guarded by `lock`, which stops near repeats, and the
 * event times, guarded by `eventLock`.
 */
#include "output/text_typer.h"

#include "output/serial_task_runner.h"
#include "platform/clock/clock.h"
#include "platform/desktop/accessibility.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/keyboard_events.h"
#include "platform/desktop/pasteboard.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/process/process_runner.h"
#include "platform/text/text.h"
#include "settings/log_line.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

namespace qor {

namespace {

// Used by sendPaste when it has no key events to post, as when the process is not trusted.
constexpr std::string_view kCommandVScript = "tell application \"System Events\" to keystroke \"v\" using command down";
// The counterpart for sendEnter, used under the same condition.
constexpr std::string_view kReturnScript = "tell application \"System Events\" to keystroke return";
// runOsascript waits for the script to end, so this bounds how long a hanging script can hold up
// the typer's queue.
constexpr double kOsascriptTimeoutSec = 10.0;

// Characters that make no difference between two texts: "Hello, world!" and "hello world" compare
// as equal. A mark that is not listed, such as "/", stays and counts. Both normalize and
// comparisonWords use this set, so a change here shifts both comparisons.
bool isIgnoredInComparison(char32_t c) {
    switch (c) {
    case U' ': case U'\t': case U'\n': case U'\r': case U'.': case U',': case U'!': case U'?':
    case U';': case U':': case U'-': case U'\u2026': case U'\'': case U'"': case U'(': case U')':
        return true;
    default:
        return false;
    }
}

// The first half of a surrogate pair lies in D800 to DBFF; the second half, DC00 to DFFF, gives
// false.
bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

}  // namespace

// The tasks call weak_from_this, which yields an empty pointer unless a shared_ptr owns the
// object, so an instance has to be made through here.
std::shared_ptr<TextTyper> TextTyper::create() { return std::shared_ptr<TextTyper>(new TextTyper()); }

// The runner is built from `queue`, and members are initialised in the order of their declaration,
// so `queue` must stay declared before `runner`.
TextTyper::TextTyper()
    : queue(platform::DispatchQueue::serial("com.velmora.qor.typer")),
      runner(SerialTaskRunner::create(queue)) {}

TextTyper::~TextTyper() = default;

// ---- Public operations ----

void TextTyper::type(std::string text, PasteCompletion completion) {
    // The task holds the typer weakly, so waiting work does not keep it alive. If the typer has
    // gone by the time the task runs, the task ends at once and `completion` is not called.
    runner->submit([weak = weak_from_this(), text = std::move(text), completion](SerialTaskRunner::Done done) {
        auto self = weak.lock();
        if (!self) {
            done();
            return;
        }
        // `completion` runs before `done`, so the caller has its result before the task counts as
        // finished.
        self->paste(text, [completion, done](PasteResult result) {
            if (completion) completion(result);
            done();
        });
    });
}

void TextTyper::typeIncremental(std::string text) {
    if (text.empty()) return;
    runner->submit([weak = weak_from_this(), text = std::move(text)](SerialTaskRunner::Done done) {
        auto self = weak.lock();
        if (!self) {
            done();
            return;
        }
        platform::Desktop& desktop = platform::Desktop::current();
        const bool trusted = desktop.accessibility().isProcessTrusted();
        // Reported before the checks below, so a listener learns of missing permission even though
        // nothing is typed.
        self->reportTrust(trusted);
        // Unicode events have no fallback: without trust nothing is typed, nor a text of which
        // the desktop would drop some characters.
        if (!trusted || !desktop.keyboard().typesEveryCharacter(platform::Text::toUtf16(text)) ||
            !desktop.keyboard().createEventSource()) {
            done();
            return;
        }
        // Shared rather than copied, because each delayed step of typeChunks needs the same list.
        auto pieces = std::make_shared<std::vector<std::u16string>>(chunks(platform::Text::toUtf16(text)));
        self->typeChunks(std::move(pieces), 0, done);
    });
}

// `count` is a number of key presses; how much one press removes is up to the application.
void TextTyper::deleteBackward(int count) {
    if (count <= 0) return;
    runner->submit([weak = weak_from_this(), count](SerialTaskRunner::Done done) {
        auto self = weak.lock();
        if (!self) {
            done();
            return;
        }
        if (!platform::Desktop::current().keyboard().createEventSource()) {
            done();
            return;
        }
        self->pressBackspace(count, done);
    });
}

void TextTyper::pressEnter(std::function<void()> completion) {
    runner->submit([weak = weak_from_this(), completion](SerialTaskRunner::Done done) {
        auto self = weak.lock();
        if (!self) {
            done();
            return;
        }
        const bool trusted = platform::Desktop::current().accessibility().isProcessTrusted();
        self->sendEnter(trusted, [weak, completion, done] {
            if (auto again = weak.lock()) {
                // markEventSent takes `eventLock` itself, so it has to run before the guard below
                // takes it.
                again->markEventSent();
                std::lock_guard guard(again->eventLock);
                // Copied instead of reading the clock again, so the Return and the last event
                // carry exactly the same time.
                again->lastReturnUptimeValue = again->lastEventUptimeValue;
            }
            if (completion) completion();
            done();
        });
    });
}

// Presses `keyCode` with Command held. Unlike `type`, it answers even when the typer has gone:
// `completion` gets false whenever no key was posted.
void TextTyper::pressShortcut(std::uint16_t keyCode, Completion completion) {
    runner->submit([weak = weak_from_this(), keyCode, completion](SerialTaskRunner::Done done) {
        auto self = weak.lock();
        platform::Desktop& desktop = platform::Desktop::current();
        std::optional<platform::KeyEvent> down, up;
        if (self && desktop.accessibility().isProcessTrusted() && desktop.keyboard().createEventSource()) {
            down = desktop.keyboard().createKeyEvent(keyCode, true);
            up = desktop.keyboard().createKeyEvent(keyCode, false);
        }
        // Both events must exist before either is posted; a press without its release would leave
        // the key held down.
        if (!down || !up) {
            if (completion) completion(false);
            done();
            return;
        }
        down->flags = up->flags = platform::KeyFlags::command;
        desktop.keyboard().post(*down);
        // The release needs nothing from the typer, so it is posted even if the typer goes away
        // during the hold.
        self->after(returnHold, [weak, up = *up, completion, done] {
            platform::Desktop::current().keyboard().post(up);
            if (auto again = weak.lock()) again->markEventSent();
            if (completion) completion(true);
            done();
        });
    });
}

double TextTyper::lastEventUptime() const {
    std::lock_guard guard(eventLock);
    return lastEventUptimeValue;
}

double TextTyper::lastReturnUptime() const {
    std::lock_guard guard(eventLock);
    return lastReturnUptimeValue;
}

// `now` must come from the same clock as platform::uptime. The bound is exclusive: with a last
// event at 100.0 and a window of 0.5, 100.4 gives true and 100.5 gives false.
bool TextTyper::sentEventWithin(double window, double now) const {
    const double last = lastEventUptime();
    // A time of zero means no event yet; without this test, a call soon after the clock's start
    // would count as close to one.
    if (last <= 0) return false;
    return now - last < window;
}

bool TextTyper::isBusy() const { return runner->isBusy(); }

// ---- Duplicate guard ----

std::string TextTyper::normalize(std::string_view text) {
    // Works on code points, not bytes, so "…" is recognised as a single mark. "Hi, Bob." becomes
    // "hibob".
    std::u32string kept;
    for (const char32_t c : platform::Text::toUtf32(text)) {
        if (!isIgnoredInComparison(c)) kept.push_back(c);
    }
    return platform::Text::lower(platform::Text::fromUtf32(kept));
}

namespace {

// The text's words, lower-cased: blanks and the compared marks separate them, an apostrophe
// inside a word is left out ("Don't" and "dont" are one word).
std::vector<std::u32string> comparisonWords(std::string_view text) {
    std::vector<std::u32string> words;
    std::u32string word;
    for (const char32_t c : platform::Text::toUtf32(platform::Text::lower(text))) {
        // Must come before the separator test: the apostrophe is also in the ignored set, and
        // would otherwise split "don't" into "don" and "t".
        if (c == U'\'') continue;
        if (platform::Text::isWhitespace(c) || isIgnoredInComparison(c)) {
            // Several separators in a row produce no empty words. The clear below is needed
            // because a moved-from string has no guaranteed content.
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
            continue;
        }
        word.push_back(c);
    }
    // The last word has no separator after it when the text ends in a letter.
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

// One such character is enough, so a text mixing Latin and Han is compared by characters as a
// whole.
bool isWrittenWithoutBlanks(std::string_view text) {
    for (const char32_t c : platform::Text::toUtf32(text)) {
        if (platform::Text::isWrittenWithoutBlanks(c)) return true;
    }
    return false;
}

// The words must be adjacent and in order: "see you at noon" contains "at noon" but not "you
// noon". An empty run would be found in any non-empty list, so callers rule it out first.
bool containsRun(const std::vector<std::u32string>& words, const std::vector<std::u32string>& run) {
    return std::search(words.begin(), words.end(), run.begin(), run.end()) != words.end();
}

/// More than 80 % of the shorter sequence's items (repetitions included; the first one on equal
/// length) occur somewhere in the other.
template <typename Item>
bool sharesMostItems(const std::vector<Item>& first, const std::vector<Item>& second) {
    // Both sequences must be non-empty, as the shorter one's length is the divisor below.
    const bool firstIsShorter = first.size() <= second.size();
    const std::vector<Item>& shorter = firstIsShorter ? first : second;
    const std::vector<Item>& other = firstIsShorter ? second : first;
    const std::set<Item> otherSet(other.begin(), other.end());
    std::size_t shared = 0;
    // Order plays no part, and a repeated item counts each time it occurs in the shorter sequence.
    for (const Item& item : shorter) shared += otherSet.count(item);
    // Strictly more than 0.8: four of five shared items are not enough, five of six are.
    return static_cast<double>(shared) / static_cast<double>(shorter.size()) > 0.8;
}

// Scripts without blanks have no words to compare: the characters are compared, but only for
// texts long enough that shared characters mean a shared sentence.
bool isSimilarByCharacters(const std::string& first, const std::string& second) {
    constexpr std::size_t kMinCharacters = 4;
    // Tested before the length, so two identical short texts still count as a repeat.
    if (first == second) return true;
    const std::vector<std::string> firstChars = platform::Text::graphemes(first);
    const std::vector<std::string> secondChars = platform::Text::graphemes(second);
    // Applies to containment as well: "好的" inside "好的吗" is no repeat, because the shorter text has
    // only two characters.
    if (std::min(firstChars.size(), secondChars.size()) < kMinCharacters) return false;
    if (first.find(second) != std::string::npos || second.find(first) != std::string::npos) return true;
    return sharesMostItems(firstChars, secondChars);
}

}  // namespace

// Compares by characters or by whole words, depending on the script. "send the report to Anna
// today" and "send the report to Anna now" share five of six words, about 0.83, and so are
// similar.
bool TextTyper::isSimilar(std::string_view a, std::string_view b) {
    const std::string first = normalize(a);
    const std::string second = normalize(b);
    // A text made only of blanks and ignored marks, such as "...", is never a repeat of anything.
    if (first.empty() || second.empty()) return false;
    if (isWrittenWithoutBlanks(first) || isWrittenWithoutBlanks(second)) {
        return isSimilarByCharacters(first, second);
    }
    // Letters with the blanks removed would find "No." inside "Tomorrow at noon works.": whole
    // words are compared instead.
    const std::vector<std::u32string> firstWords = comparisonWords(a);
    // Taken from the original texts, since the normalised ones have lost the blanks that separate
    // words.
    const std::vector<std::u32string> secondWords = comparisonWords(b);
    // A blank that normalize keeps can pass the earlier check and still yield no words; the empty
    // list would then be found inside any other.
    if (firstWords.empty() || secondWords.empty()) return false;
    if (containsRun(firstWords, secondWords) || containsRun(secondWords, firstWords)) return true;
    return sharesMostItems(firstWords, secondWords);
}

// ---- Chunks ----

std::vector<std::u16string> TextTyper::chunks(std::u16string_view units) {
    std::vector<std::u16string> pieces;
    std::size_t start = 0;
    while (start < units.size()) {
        // At least 1 here, and shortened below only when above 1, so the loop always advances.
        // With a limit of 4, "abc" followed by an emoji of two units gives "abc" first and then
        // the whole pair.
        std::size_t length = std::min(chunkUnits, units.size() - start);
        // A chunk that would end between the halves of a surrogate pair ends before the pair:
        // a lone half would reach the application as a broken character.
        if (length > 1 && start + length < units.size() && isHighSurrogate(units[start + length - 1])) --length;
        pieces.emplace_back(units.substr(start, length));
        start += length;
    }
    return pieces;
}

// ---- Paste ----

void TextTyper::paste(const std::string& text, PasteCompletion finish) {
    if (text.empty()) {
        finish(PasteResult::notSent);
        return;
    }
    // The guard's entry as it was before this paste, kept so that each failure path can bring it
    // back.
    PasteGuard previous;
    {
        std::lock_guard guard(lock);
        const auto now = platform::wallNow();
        // A skipped repeat does not renew the entry. With a window of 3 s and the same text at 0,
        // 2 and 4 s, the second is skipped and the third goes out, being 4 s after the first.
        if (lastPaste.time && lastPaste.text &&
            std::chrono::duration<double>(now - *lastPaste.time).count() < dedupWindow &&
            isSimilar(text, *lastPaste.text)) {
            logLine("붙여넣기 건너뜀(3초 내 중복)");
            finish(PasteResult::duplicate);
            return;
        }
        previous = lastPaste;
        // Recorded before anything is sent, so a path that ends in `notSent` from here on has to
        // call forgetPaste, or a retry would be refused as a duplicate.
        lastPaste = {text, now};
    }

    platform::Desktop& desktop = platform::Desktop::current();
    const bool trusted = desktop.accessibility().isProcessTrusted();
    logLine(fmt::format("붙여넣기 시도 (손쉬운 사용 권한: {}, {}자)", trusted ? "허용" : "없음",
                        platform::Text::graphemeCount(text)));
    reportTrust(trusted);

    // Such an application gets the text as typed keys, and the clipboard is left untouched.
    if (desktop.keyboard().frontPasteKey() == platform::PasteKey::none) {
        typeInPlaceOfPaste(text, trusted, previous, std::move(finish));
        return;
    }

    platform::Pasteboard& pasteboard = desktop.pasteboard();
    // Has to come before clearContents, which discards what is saved here.
    ClipboardSnapshot saved = saveClipboard(pasteboard);
    // This count identifies our own contents: restoreClipboard compares it to notice a later copy,
    // and readsSince counts reads from it.
    saved.pasteChangeCount = pasteboard.clearContents();
    if (!pasteboard.setString(text, platform::Pasteboard::plainTextType)) {
        logLine("붙여넣기 실패: 클립보드 설정 실패");
        forgetPaste(previous);
        restoreClipboard(saved);
        finish(PasteResult::notSent);
        return;
    }

    after(pasteLeadIn, [weak = weak_from_this(), trusted, saved, previous, finish] {
        auto self = weak.lock();
        if (!self) return;
        // Reads before the keystroke are not the paste (an application that looks at every new
        // clipboard): only those after it count.
        const std::optional<platform::PasteboardReads> before =
            platform::Desktop::current().pasteboard().readsSince(saved.pasteChangeCount);
        // Where the desktop cannot report reads, zero stands in and goes unused, because the check
        // after the keystroke then picks the fixed delay.
        const int readsBefore = before ? before->itemReads : 0;
        self->sendPaste(trusted, [weak, saved, previous, finish, readsBefore](bool sent) {
            auto self = weak.lock();
            if (!self) return;
            if (!sent) {
                // Nothing reached the application: give the user's clipboard back now and let
                // a retry of the same text through the duplicate guard.
                self->restoreClipboard(saved);
                self->forgetPaste(previous);
                finish(PasteResult::notSent);
                return;
            }
            // Marked when the key goes out, not when the clipboard is back, which can be much
            // later.
            self->markEventSent();
            // Where reads can be seen, the restore waits for one; otherwise it waits a fixed time.
            // Restoring before the application has read would make it paste the old contents.
            if (platform::Desktop::current().pasteboard().readsSince(saved.pasteChangeCount)) {
                // The deadline is a fixed moment, so repeated polls share one bound instead of
                // each starting a new one.
                self->restoreAfterRead(saved, readsBefore, platform::uptime() + readBound, finish);
                return;
            }
            self->after(restoreDelay, [weak, saved, finish] {
                auto self = weak.lock();
                if (!self) return;
                self->restoreClipboard(saved);
                // Reported only after the restore: it ends the task, and a following paste would
                // otherwise save our text as the user's clipboard.
                finish(PasteResult::sent);
            });
        });
    });
}

void TextTyper::typeInPlaceOfPaste(const std::string& text, bool trusted, const PasteGuard& previous,
                                   PasteCompletion finish) {
    const std::string typeable = typeableText(text);
    // Everything that could stop the typing is checked before the first key. `typeable` can be
    // empty although `text` was not, when it held only control characters.
    if (!trusted || typeable.empty() || !platform::Desktop::current().keyboard().createEventSource()) {
        logLine("붙여넣기 실패: 붙여넣기 키가 없는 앱에 키 입력을 보낼 수 없음");
        forgetPaste(previous);
        finish(PasteResult::notSent);
        return;
    }
    if (!platform::Desktop::current().keyboard().typesEveryCharacter(platform::Text::toUtf16(typeable))) {
        // Part of it would arrive, with nothing to say what went missing: none of it goes.
        logLine("붙여넣기 실패: 데스크톱 자판에 없는 글자가 있어 키 입력으로 보낼 수 없음 — 입력하지 않음");
        forgetPaste(previous);
        finish(PasteResult::notSent);
        return;
    }
    logLine("붙여넣기 키가 없는 앱 — 키 입력으로 보냄");
    auto pieces = std::make_shared<std::vector<std::u16string>>(chunks(platform::Text::toUtf16(typeable)));
    // typeChunks records the event time itself at its end, so it is not marked here.
    typeChunks(std::move(pieces), 0, [finish] { finish(PasteResult::sent); });
}

// Turns a text into one that is harmless as keystrokes: a line break typed into a terminal could
// act as Return. "a", CR, LF, "b", Tab, "c", Escape becomes "a b c".
std::string TextTyper::typeableText(std::string_view text) {
    std::u32string kept;
    char32_t previous = 0;
    for (const char32_t c : platform::Text::toUtf32(text)) {
        const bool crlf = previous == U'\r' && c == U'\n';
        // Updated before the skip below, so CR LF LF gives two blanks: one for the pair and one
        // for the second LF.
        previous = c;
        if (crlf) continue;  // one line break, one blank
        if (c == U'\t' || c == U'\n' || c == U'\r' || c == U'\u2028' || c == U'\u2029') {
            kept.push_back(U' ');
            continue;
        }
        // Tab and the line breaks are below 0x20 too; they were turned into blanks above, so this
        // test has to stay after that one.
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) continue;
        kept.push_back(c);
    }
    return platform::Text::fromUtf32(kept);
}

// Keeps the types that yield a string, in the order the clipboard lists them. The change count is
// not set here; `paste` fills it in.
TextTyper::ClipboardSnapshot TextTyper::saveClipboard(const platform::Pasteboard& pasteboard) {
    ClipboardSnapshot snapshot;
    for (const std::string& type : pasteboard.types()) {
        if (std::optional<std::string> value = pasteboard.stringForType(type)) {
            snapshot.items.emplace_back(type, std::move(*value));
        }
    }
    return snapshot;
}

void TextTyper::sendPaste(bool trusted, Completion sent) {
    platform::KeyboardEvents& keyboard = platform::Desktop::current().keyboard();
    std::optional<platform::KeyEvent> down;
    std::optional<platform::KeyEvent> up;
    if (trusted) {
        down = keyboard.createKeyEvent(platform::KeyCode::v, true);
        up = keyboard.createKeyEvent(platform::KeyCode::v, false);
    }
    if (!down || !up) {
        // Runs the script to its end before answering, so `sent` is called within this call and
        // not after a delay.
        sent(runOsascript(kCommandVScript));
        return;
    }
    down->flags = platform::KeyFlags::command;
    keyboard.post(*down);
    // The release carries no modifier, so Command is not reported as still held.
    up->flags = 0;
    // Captures the event and the callback but not the typer, so the key is released whatever
    // happens to the typer meanwhile.
    after(commandVHold, [up = *up, sent] {
        platform::Desktop::current().keyboard().post(up);
        sent(true);
    });
}

void TextTyper::restoreClipboard(const ClipboardSnapshot& saved) {
    // With an empty clipboard before, the dictated text stays on it.
    const bool hasContent = std::any_of(saved.items.begin(), saved.items.end(),
                                        [](const auto& item) { return !item.second.empty(); });
    // A clipboard holding only empty strings counts as empty.
    if (!hasContent) return;
    platform::Pasteboard& pasteboard = platform::Desktop::current().pasteboard();
    // Whatever the user copied after our paste is theirs: putting the old clipboard back would
    // destroy it.
    if (pasteboard.changeCount() != saved.pasteChangeCount) {
        logLine("클립보드 복원 건너뜀(붙여넣기 뒤 클립보드가 바뀜)");
        return;
    }
    // Clearing comes first and once; the types are then added one by one to the same contents.
    pasteboard.clearContents();
    bool restored = true;
    // setString stands left of `&&`, so the remaining types are still written after one has
    // failed.
    for (const auto& [type, value] : saved.items) restored = pasteboard.setString(value, type) && restored;
    if (!restored) logLine("클립보드 복원 실패");
}

// Looks again at each interval until a read after the keystroke shows or the deadline passes. With
// two reads counted before the key, the third one triggers the restore.
void TextTyper::restoreAfterRead(ClipboardSnapshot saved, int readsBefore, double deadline, PasteCompletion finish) {
    const std::optional<platform::PasteboardReads> reads =
        platform::Desktop::current().pasteboard().readsSince(saved.pasteChangeCount);
    // No reads to see any more: the contents changed since, which the restore tells apart.
    if (!reads || reads->itemReads > readsBefore) {
        restoreClipboard(saved);
        finish(PasteResult::sent);
        return;
    }
    // Checked after the reads, so a read seen in the last poll still leads to a restore.
    if (platform::uptime() >= deadline) {
        logLine(fmt::format("붙여넣기 확인 안 됨: 앞 앱이 {:.0f}초 안에 클립보드를 읽지 않음", readBound));
        // Its paste may still come: the old clipboard would be pasted in place of the text.
        const bool hadContent = std::any_of(saved.items.begin(), saved.items.end(),
                                            [](const auto& item) { return !item.second.empty(); });
        if (hadContent) logLine("클립보드 복원 건너뜀(받아쓴 글을 클립보드에 남김)");
        // Still `sent`, because the keystroke did go out; only the read was not seen.
        finish(PasteResult::sent);
        return;
    }
    // The snapshot is moved from step to step rather than copied, which works because each
    // callback runs once.
    after(readPollInterval,
          [weak = weak_from_this(), saved = std::move(saved), readsBefore, deadline, finish]() mutable {
              if (auto self = weak.lock())
                  self->restoreAfterRead(std::move(saved), readsBefore, deadline, std::move(finish));
          });
}

// Takes `lock`, so the caller must not hold it. Bringing back the whole earlier entry keeps the
// paste before the failed one protected against repeats.
void TextTyper::forgetPaste(const PasteGuard& previous) {
    std::lock_guard guard(lock);
    lastPaste = previous;
}

// ---- Return ----

void TextTyper::sendEnter(bool trusted, std::function<void()> finished) {
    platform::KeyboardEvents& keyboard = platform::Desktop::current().keyboard();
    std::optional<platform::KeyEvent> down;
    std::optional<platform::KeyEvent> up;
    if (trusted) {
        down = keyboard.createKeyEvent(platform::KeyCode::returnKey, true);
        up = keyboard.createKeyEvent(platform::KeyCode::returnKey, false);
    }
    if (!down || !up) {
        runOsascript(kReturnScript);
        // Called whatever the script's outcome, since the task in pressEnter ends through it.
        finished();
        return;
    }
    keyboard.post(*down);
    // As in sendPaste, the release does not depend on the typer still being there.
    after(returnHold, [up = *up, finished] {
        platform::Desktop::current().keyboard().post(up);
        finished();
    });
}

// Blocks until the script ends or times out. True only when it was launched and succeeded, which
// sendPaste passes on as its result.
bool TextTyper::runOsascript(std::string_view script) {
    platform::ProcessRequest request;
    request.executable = std::string(osascriptPath);
    request.arguments = {"-e", std::string(script)};
    request.timeoutSec = kOsascriptTimeoutSec;
    const platform::ProcessResult result = platform::ProcessRunner::shared().run(request);
    if (!result.launched) return false;  // the runner has logged why
    if (!result.succeeded()) {
        logLine(fmt::format("osascript 키 입력 실패: 코드 {}", result.exitStatus));
        return false;
    }
    return true;
}

// ---- Incremental typing and Backspace ----

void TextTyper::typeChunks(std::shared_ptr<std::vector<std::u16string>> pieces, std::size_t index,
                           std::function<void()> done) {
    // Also the way out for an empty list. The event time is written once, after the last chunk and
    // its spacing, not for each chunk.
    if (index >= pieces->size()) {
        markEventSent();
        done();
        return;
    }
    platform::KeyboardEvents& keyboard = platform::Desktop::current().keyboard();
    // A reference into the shared list, so it must not be used after `pieces` is moved into the
    // callback below.
    const std::u16string& piece = (*pieces)[index];
    if (auto down = keyboard.createKeyEvent(platform::KeyCode::unicodeCarrier, true)) {
        // The text travels in the event itself, on both press and release; the key code is only a
        // carrier.
        down->unicodeString = piece;
        keyboard.post(*down);
    }
    if (auto up = keyboard.createKeyEvent(platform::KeyCode::unicodeCarrier, false)) {
        up->unicodeString = piece;
        keyboard.post(*up);
    }
    // Each step schedules the next, so the queue is free between chunks.
    after(keySpacing, [weak = weak_from_this(), pieces = std::move(pieces), index, done] {
        if (auto self = weak.lock()) self->typeChunks(pieces, index + 1, done);
    });
}

void TextTyper::pressBackspace(int remaining, std::function<void()> done) {
    // Counts down by one for each press: a start of 3 sends presses at 3, 2 and 1 and ends at 0.
    if (remaining <= 0) {
        markEventSent();
        done();
        return;
    }
    platform::KeyboardEvents& keyboard = platform::Desktop::current().keyboard();
    auto down = keyboard.createKeyEvent(platform::KeyCode::deleteKey, true);
    auto up = keyboard.createKeyEvent(platform::KeyCode::deleteKey, false);
    if (!down || !up) {
        // Earlier rounds may have sent presses already, so the time is recorded even when the
        // series stops early.
        markEventSent();
        done();
        return;
    }
    keyboard.post(*down);
    keyboard.post(*up);
    after(keySpacing, [weak = weak_from_this(), remaining, done] {
        if (auto self = weak.lock()) self->pressBackspace(remaining - 1, done);
    });
}

// ---- Helpers ----

void TextTyper::markEventSent() {
    std::lock_guard guard(eventLock);
    lastEventUptimeValue = platform::uptime();
}

void TextTyper::reportTrust(bool trusted) {
    // The callback is optional, and calling an empty std::function would throw. It runs within the
    // current task, so a slow one delays the typing.
    if (onAccessibilityStatus) onAccessibilityStatus(trusted);
}

// Delayed steps go through this one serial queue, so two of them never run at the same time.
void TextTyper::after(double seconds, std::function<void()> work) { queue->asyncAfter(seconds, std::move(work)); }

}  // namespace qor
