#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qor {

namespace platform {
class DispatchQueue;
class Pasteboard;
}
class SerialTaskRunner;

/// What became of one paste.
enum class PasteResult {
    sent,        // the paste keystroke went out
    duplicate,   // skipped: the same text was pasted less than 3 s ago
    notSent,     // empty text, refused pasteboard write, or no way to send the keystroke
};

/// The only writer of text into the application in front. A whole utterance is pasted in one
/// piece (pasteboard plus Command-V, with a guard against pasting the same text twice and the
/// user's clipboard, every item of it, put back afterwards unless they copied meanwhile); text
/// typed while the user speaks goes out as key events carrying Unicode strings and is corrected
/// with Backspace presses. It also presses Return, and remembers when it last sent a synthetic
/// event.
///
/// Every operation is queued and runs, one at a time in call order, on the typer's own serial
/// queue "com.velmora.qor.typer"; the pauses between events are clock timers on that queue, so
/// no caller's thread sleeps and tests drive the pauses with a manual clock. Callers that must
/// wait for a paste (the dispatcher's commands queue) pass a completion.
/// Queue: any caller; `lock` guards the duplicate-guard fields, `eventLock` the last event time.
/// `onAccessibilityStatus` is set once by the dictation core before the first operation.
/// Own it through `create()`: queued work holds it weakly and does nothing once it is gone.
class TextTyper final : public std::enable_shared_from_this<TextTyper> {
public:
    using Completion = std::function<void(bool sent)>;
    using PasteCompletion = std::function<void(PasteResult result)>;

    static constexpr double dedupWindow = 3.0;        // seconds
    static constexpr std::size_t chunkUnits = 20;     // UTF-16 units per Unicode key event
    static constexpr double keySpacing = 0.004;       // after every chunk and every Backspace
    static constexpr double pasteLeadIn = 0.05;       // pasteboard written, then Command-V
    static constexpr double commandVHold = 0.1;       // between Command-V down and up
    static constexpr double restoreDelay = 1.0;       // lets the target read the pasteboard
    // Where the pasteboard sees its readers: the user's clipboard comes back once the front
    // application has fetched the text, looked for this often; one that has not fetched it
    // within the bound (stopped, or busy) may still paste later, so the text stays on the
    // clipboard instead.
    static constexpr double readPollInterval = 0.01;
    static constexpr double readBound = 5.0;
    static constexpr double returnHold = 0.02;        // between Return down and up
    static constexpr std::string_view osascriptPath = "/usr/bin/osascript";

    static std::shared_ptr<TextTyper> create();
    ~TextTyper();
    TextTyper(const TextTyper&) = delete;
    TextTyper& operator=(const TextTyper&) = delete;

    /// Pastes `text` as one piece. The user's clipboard comes back once the front application
    /// has fetched the text where the pasteboard sees its readers (else after 1 s); one that
    /// does not fetch it within `readBound` leaves the text on the clipboard, with a log line.
    /// `completion` (on the typer's queue, after the restore)
    /// gets `sent` when the paste keystroke was sent, `duplicate` for a similar text within 3 s,
    /// `notSent` for an empty text, a refused pasteboard write, or a keystroke that could not be
    /// sent at all (no trust and no osascript). A paste that sent nothing is not remembered by
    /// the duplicate guard. An application in front that binds no key to the clipboard (xterm)
    /// gets the text as typed keys instead, its control characters left out
    /// (`typeableText`), and the clipboard is not touched; without trust nothing is typed.
    void type(std::string text, PasteCompletion completion = {});
    /// Types `text` at the caret as Unicode key events of at most 20 UTF-16 units, never
    /// splitting a surrogate pair, 4 ms apart. Without accessibility trust nothing is typed.
    void typeIncremental(std::string text);
    /// Presses Backspace `count` times, 4 ms apart; nothing for a count of 0 or less.
    void deleteBackward(int count);
    /// Presses Return once (Quartz events when trusted, else the osascript fallback);
    /// `completion` runs on the typer's queue afterwards.
    void pressEnter(std::function<void()> completion = {});

    /// Presses the shortcut modifier (Control) with the key `keyCode`, as a person presses
    /// Control-E; `completion` runs on the typer's queue afterwards with whether the keys were
    /// sent (never without trust: the script host has no such keystroke).
    void pressShortcut(std::uint16_t keyCode, Completion completion = {});

    /// Uptime of the last synthetic key or paste event; 0 when none was sent.
    double lastEventUptime() const;
    /// Uptime of the last Return it pressed; 0 when none was.
    double lastReturnUptime() const;
    /// True when an event was ever sent and `now - lastEventUptime()` is below `window`.
    bool sentEventWithin(double window, double now) const;
    /// True while an operation runs or waits on the typer's queue.
    bool isBusy() const;

    /// Receives whether the process is trusted, at every paste and every incremental typing.
    std::function<void(bool trusted)> onAccessibilityStatus;

    /// The duplicate test, on lower-cased words (blanks and common punctuation separate them);
    /// never similar when either has none. Similar when one holds the other as a run of whole
    /// words, or when more than 80 % of the shorter one's words occur in the other. Text in a
    /// script without blanks compares characters instead (with common punctuation removed):
    /// equal, or both of four or more characters and one contains the other or 80 % shared.
    static bool isSimilar(std::string_view a, std::string_view b);
    static std::string normalize(std::string_view text);
    /// `text` as keys may type it into a terminal: tabs and line breaks become blanks (a Tab
    /// would complete and a Return would run the half-typed line), other control characters
    /// are left out (a terminal shows them as ^X or acts on them).
    static std::string typeableText(std::string_view text);
    /// `units` cut into chunks of at most `chunkUnits`, each ending on a scalar boundary.
    static std::vector<std::u16string> chunks(std::u16string_view units);

private:
    TextTyper();

    /// The user's clipboard before a paste: every item, and the change count our own write
    /// left, so a restore can tell whether someone copied since.
    struct ClipboardSnapshot {
        std::vector<std::pair<std::string, std::string>> items;  // (type, value) in set order
        std::int64_t pasteChangeCount = 0;
    };

    struct PasteGuard {
        std::optional<std::string> text;
        std::optional<std::chrono::system_clock::time_point> time;
    };

    void paste(const std::string& text, PasteCompletion finish);
    void typeInPlaceOfPaste(const std::string& text, bool trusted, const PasteGuard& previous,
                            PasteCompletion finish);
    void sendPaste(bool trusted, Completion sent);
    void sendEnter(bool trusted, std::function<void()> finished);
    bool runOsascript(std::string_view script);
    void typeChunks(std::shared_ptr<std::vector<std::u16string>> pieces, std::size_t index,
                    std::function<void()> done);
    void pressBackspace(int remaining, std::function<void()> done);
    static ClipboardSnapshot saveClipboard(const platform::Pasteboard& pasteboard);
    void restoreClipboard(const ClipboardSnapshot& saved);
    /// Restores the clipboard once the front application has fetched an item of the paste's
    /// contents more than the `readsBefore` times it had before the keystroke, or leaves the
    /// pasted text on it at `deadline` (uptime); then `finish(sent)`.
    void restoreAfterRead(ClipboardSnapshot saved, int readsBefore, double deadline, PasteCompletion finish);
    void forgetPaste(const PasteGuard& previous);
    void markEventSent();
    void reportTrust(bool trusted);
    void after(double seconds, std::function<void()> work);

    std::shared_ptr<platform::DispatchQueue> queue;
    std::shared_ptr<SerialTaskRunner> runner;

    mutable std::mutex lock;
    PasteGuard lastPaste;

    mutable std::mutex eventLock;
    double lastEventUptimeValue = 0;
    double lastReturnUptimeValue = 0;  // guarded by eventLock
};

}  // namespace qor
