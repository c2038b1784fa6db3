#pragma once

#include "platform/desktop/focus_geometry.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qor::platform {

/// An application on the accessibility bus: its process and the name it gives itself (GTK's
/// program name, "gnome-text-editor"; Qt's application name).
/// Queue: a plain value.
struct AtspiApplication {
    int pid = 0;
    std::string name;
    bool operator==(const AtspiApplication&) const = default;
};

/// The focused text element of another application through the accessibility bus (AT-SPI):
/// the element in the front application's active window that has the focus, and the bounds of
/// its selection, or of the character at its caret when nothing is selected, and the text before
/// its caret. Rectangles are in screen pixels, y down. Applications that do not expose their
/// elements (or a toolkit whose accessibility is off) simply have no focused element.
///
/// The accessibility library never runs in the application: it dispatches its connections on
/// the process's default main context, which the UI toolkit's loop runs on the main thread. A
/// reader process (this executable run with `kReaderArgument`) asks the bus instead. A call the
/// reader does not answer within its bound answers nothing; the reader finishes that walk (its
/// answer is dropped), and one that owes an answer for 20 s is ended and a new one started for
/// the next call, so a stuck bus costs the caret, never the application, and a slow one costs
/// only the answers that came late. A reader coming up is given as long (it may load and
/// connect slowly on a busy machine); a call meanwhile answers nothing after its own bound.
/// Queue: any (calls are served one at a time, each waiting at most for its messaging time-out
/// per accessibility call, within an overall bound).
class AtspiCaret final {
public:
    /// Starts the reader beside the caller, without waiting for it to load or for the bus to
    /// answer: a question waits for that within its own bound, and `whenStarted` tells how it
    /// went. nullptr when there is no bus in the environment (it never starts a
    /// session bus of its own) or the reader could not be started. Made once per process and
    /// kept; later calls share it, and a call after a reader that did not come up starts it
    /// again, unless it found no accessibility bus (or the library in use): nullptr then.
    static std::unique_ptr<AtspiCaret> connect();
    /// Calls `told` once the reader has come up answering (true) or has not (false, the cause
    /// logged): at once, on the caller's thread, when that is known already; otherwise on the
    /// thread that waited for it.
    void whenStarted(std::function<void(bool answers)> told);
    ~AtspiCaret();
    AtspiCaret(const AtspiCaret&) = delete;
    AtspiCaret& operator=(const AtspiCaret&) = delete;

    /// Whether the application with `pid` (0: whichever has an active window) has a focused
    /// element.
    bool hasFocusedElement(int pid, double messagingTimeoutSec);
    /// The focused element's selected range bounds, or its caret; nothing when the element has
    /// no text or its extents are degenerate.
    std::optional<AXRect> selectedTextBounds(int pid, double messagingTimeoutSec);
    /// The focused element's text before its caret, at most its last `maxCharacters`
    /// characters; nothing when there is no focused element, it has no text or no caret, or
    /// the reads did not answer in time.
    std::optional<std::string> textBeforeCaret(int pid, std::size_t maxCharacters, double messagingTimeoutSec);
    /// The application whose window is active (toolkits mark a window active while it has the
    /// keyboard focus), this one aside; nothing when no window is.
    std::optional<AtspiApplication> activeApplication(double messagingTimeoutSec);

    /// The only argument of a run that serves as the reader process.
    static constexpr const char* kReaderArgument = "--atspi-reader";
    /// Whether this run of a program is the reader process (checked before anything else).
    static bool isReaderRun(int argc, char** argv);
    /// The whole of the reader process: answers the questions of the application on standard
    /// input (a socket) until it goes away. Returns the exit status.
    static int runReader();

    struct Reader;

private:
    explicit AtspiCaret(Reader& reader);
    Reader& reader;
};

/// Follows the application whose window is active on the accessibility bus, through a reader
/// process of its own that listens to the toolkits' activation events (so the caret's questions
/// never wait behind it). Tells `changed` the first answer and every change after it, on a
/// thread of its own.
/// Queue: any; `changed` runs on the watch's thread and must not destroy the watch.
class AtspiActiveApplicationWatch final {
public:
    using Changed = std::function<void(const std::optional<AtspiApplication>&)>;
    /// Starts the watch, whose thread starts the reader (the caller does not wait for it);
    /// nullptr when there is no bus. A reader that does not come up is started again by the
    /// watch's later questions, and `changed` hears nothing until the bus answers.
    static std::unique_ptr<AtspiActiveApplicationWatch> start(Changed changed);
    /// Ends the reader and waits for the watch's thread.
    ~AtspiActiveApplicationWatch();
    AtspiActiveApplicationWatch(const AtspiActiveApplicationWatch&) = delete;
    AtspiActiveApplicationWatch& operator=(const AtspiActiveApplicationWatch&) = delete;

    struct State;

private:
    AtspiActiveApplicationWatch();
    std::unique_ptr<State> state;
};

}  // namespace qor::platform
