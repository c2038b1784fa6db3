#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace qor {

class TextTyper;

/// The one rule for the blank between two takes in a row, whichever way each was typed
/// (streamed key by key, or pasted whole).
/// Queue: any (pure).
namespace TakeJoin {

/// Whether `text`, typed right after text whose last character is `lastCharacter` ("" when
/// nothing is known to precede it), needs one blank before it: not when either side already has
/// a blank there, the new text opens with a mark that hugs the word before it (",", ".", ")",
/// "%", "…", the full-width and ideographic marks …), the old text ends in a mark that opens
/// what follows ("(", "“", "¿", "/" …), or either character belongs to a script written without
/// blanks (Han, kana, Thai, Lao, Khmer, Myanmar). Each character is judged by its first code
/// point.
bool needsBlank(std::string_view lastCharacter, std::string_view text);

}  // namespace TakeJoin

/// What our last take put where, and when, and when something else last may have reached a
/// field: the one record both ways of typing a take keep (a streamed take at every event it
/// sends, a pasted take when its paste goes out) and read, so a take goes on from the previous
/// take's text whichever way either was typed. Something else is a key of the user anywhere on
/// the desktop and an application coming to the front (noted by the dictation core's monitors)
/// and a Return the typer pressed (read from the typer).
/// Queue: any (guarded by lock; nothing else is called under it but the typer's clock).
class LastTake final {
public:
    struct Entry {
        std::optional<std::string> application;  // where the text went
        std::string lastCharacter;               // what the field ends with; "" for nothing known
        double uptime = 0;                       // when the take's last event went out
    };

    /// `typer` (may be null) is asked for its last Return.
    explicit LastTake(std::shared_ptr<TextTyper> typer = nullptr);

    /// Something besides the takes may have reached a field at `uptime` (a key of the user, an
    /// application coming to the front).
    void noteFieldActivity(double uptime);
    /// `front` came to the front at `uptime`. Leaving a window is field activity; a window
    /// taking the keyboard where none had it is not (the move away was noted as it happened),
    /// and a take typed while none had it went to that window: on a seat whose keyboard appears
    /// only at our first key (a headless session), the window in front is known only after it.
    void noteActivation(const std::optional<std::string>& front, double uptime);
    /// The latest such moment, the typer's last Return included; 0 for none seen.
    double fieldActivityUptime() const;

    /// The entry now (an empty one before any take).
    Entry current() const;
    /// A take put text somewhere: `entry` is now the last take's. Answers a mark for `withdraw`.
    std::uint64_t note(Entry entry);
    /// The note of `mark` put nothing in after all (a paste that did not go out): the entry
    /// before it comes back, unless something was noted since.
    void withdraw(std::uint64_t mark);

    /// Whether `text`, about to be typed into `inFront`, goes on from the last take's text in
    /// the same field and needs a blank before it: the last take's application is in front,
    /// nothing else reached a field since its last event, and `TakeJoin::needsBlank` says so.
    bool blankBefore(const std::optional<std::string>& inFront, std::string_view text) const;

private:
    const std::shared_ptr<TextTyper> typer;
    mutable std::mutex lock;
    Entry entry;              // guarded by lock
    Entry entryBefore;        // guarded by lock: the entry `withdraw` brings back
    std::uint64_t marks = 0;  // guarded by lock
    double activity = 0;      // guarded by lock
    bool anyInFront = false;  // guarded by lock: the last activation named an application
};

}  // namespace qor
