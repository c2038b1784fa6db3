#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <string>

namespace qor::platform {

/// The key events this process fakes through XTest, so the system-wide key tap can tell them
/// from the user's: every client's XTest events come from the same XTEST device, and the Shift
/// of a typed capital or the Control of a paste must not read as the user pressing a dictation
/// key. The typer notes each event just before sending it; each listening tap claims it when it
/// comes back. Events are noted only for taps already listening on that display, whose
/// selection took effect before the note, so every noted event does come back to them.
/// Queue: any (guarded by `lock`, a leaf lock: taken under the desktop's call lock, it calls
/// nothing while held).
class X11SyntheticKeys final {
public:
    using ListenerId = std::size_t;

    static X11SyntheticKeys& shared();

    /// A tap starts hearing raw keys of `display` (the display string of its connection).
    ListenerId listen(const std::string& display);
    void stopListening(ListenerId id);

    /// A fake event about to be sent on a connection to `display`.
    void noteSent(const std::string& display, unsigned keycode, bool pressed);
    /// Whether an event the XTEST device gave `id` is one this process sent, which it then
    /// forgets. Ours come back in the order they were sent, so notes older than the one
    /// claimed are of events the server dropped (a press of a key already down) and go too.
    [[nodiscard]] bool claim(ListenerId id, unsigned keycode, bool pressed);
    /// How many events noted for `id` it has not claimed yet.
    std::size_t unclaimed(ListenerId id) const;

private:
    struct Sent {
        unsigned keycode;
        bool pressed;
    };
    struct Listener {
        std::string display;
        std::deque<Sent> sent;
    };
    // A tap that stopped reading must not make the notes grow without end.
    static constexpr std::size_t kMaxNotes = 4096;

    mutable std::mutex lock;
    std::map<ListenerId, Listener> listeners;
    ListenerId nextListener = 1;
};

}  // namespace qor::platform
