#include "platform/desktop/atspi_caret.h"

#include "platform/desktop/atspi_reader_protocol.h"

#include <glib-unix.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <atspi/atspi.h>

// The reader process's side: the accessibility library runs on this process's only thread and
// its default main context, as the library expects (it attaches every connection it opens to an
// application there), and nothing else of the application is in this process.

namespace qor::platform {

namespace {

namespace protocol = AtspiReaderProtocol;

// A text field sits a few levels below its window; large views manage their own descendants.
constexpr int kMaxDepth = 40;
constexpr int kMaxNodes = 600;

struct Unref {
    void operator()(void* object) const {
        if (object) g_object_unref(object);
    }
};
template <class T>
using Ref = std::unique_ptr<T, Unref>;

/// Which subtrees a walk for the focused element enters.
enum class Hidden {
    skipped,     // only subtrees on the screen (SHOWING)
    ifVisible,   // also those only marked VISIBLE: GTK 4.8 marks no element below a window SHOWING
};

/// The first focused element at or below `node`, skipping hidden subtrees and views that
/// manage their own descendants; `budget` bounds the elements visited.
Ref<AtspiAccessible> focusedBelow(AtspiAccessible* node, int depth, int& budget, Hidden hidden) {
    if (--budget < 0 || depth > kMaxDepth) return nullptr;
    Ref<AtspiStateSet> states(atspi_accessible_get_state_set(node));
    if (!states) return nullptr;
    if (atspi_state_set_contains(states.get(), ATSPI_STATE_FOCUSED))
        return Ref<AtspiAccessible>(static_cast<AtspiAccessible*>(g_object_ref(node)));
    const bool shown = atspi_state_set_contains(states.get(), ATSPI_STATE_SHOWING) ||
                       (hidden == Hidden::ifVisible && atspi_state_set_contains(states.get(), ATSPI_STATE_VISIBLE));
    if (!shown || atspi_state_set_contains(states.get(), ATSPI_STATE_MANAGES_DESCENDANTS)) return nullptr;
    GError* error = nullptr;
    const gint count = atspi_accessible_get_child_count(node, &error);
    if (error) {
        g_clear_error(&error);
        return nullptr;
    }
    for (gint i = 0; i < count && budget > 0; ++i) {
        Ref<AtspiAccessible> child(atspi_accessible_get_child_at_index(node, i, &error));
        if (error) {
            g_clear_error(&error);
            continue;
        }
        if (!child) continue;
        if (auto found = focusedBelow(child.get(), depth + 1, budget, hidden)) return found;
    }
    return nullptr;
}

/// Whether `window` is active; nothing when its states could not be read. The library answers
/// a call that failed (an application too busy to answer within the bound) with an empty set,
/// and every window has some state.
std::optional<bool> isActive(AtspiAccessible* window) {
    Ref<AtspiStateSet> states(atspi_accessible_get_state_set(window));
    if (!states || atspi_state_set_is_empty(states.get())) return std::nullopt;
    return atspi_state_set_contains(states.get(), ATSPI_STATE_ACTIVE);
}

/// Calls `visit` with every application on the bus but the one that asks (its elements answer
/// on its main thread, which may be waiting for us), its process and its windows, the active
/// ones apart; stops when `visit` answers true. Answers false when some application or window
/// could not be read, so that what was not found may be there after all.
template <class Visit>
bool forEachApplication(Visit visit) {
    Ref<AtspiAccessible> desktop(atspi_get_desktop(0));
    if (!desktop) return false;
    GError* error = nullptr;
    // A call that did not answer sets the error, or only answers -1.
    const gint apps = atspi_accessible_get_child_count(desktop.get(), &error);
    if (error || apps < 0) {
        g_clear_error(&error);
        return false;
    }
    bool complete = true;
    const auto self = static_cast<guint>(getppid());
    for (gint a = 0; a < apps; ++a) {
        Ref<AtspiAccessible> app(atspi_accessible_get_child_at_index(desktop.get(), a, &error));
        if (error) {
            g_clear_error(&error);
            complete = false;
        }
        if (!app) continue;
        const guint appPid = atspi_accessible_get_process_id(app.get(), &error);
        if (error) {
            g_clear_error(&error);
            complete = false;
            continue;
        }
        if (appPid == self) continue;
        const gint windows = atspi_accessible_get_child_count(app.get(), &error);
        if (error || windows < 0) {
            g_clear_error(&error);
            complete = false;
            continue;
        }
        std::vector<Ref<AtspiAccessible>> all, active;
        for (gint w = 0; w < windows; ++w) {
            Ref<AtspiAccessible> window(atspi_accessible_get_child_at_index(app.get(), w, &error));
            if (error) {
                g_clear_error(&error);
                complete = false;
            }
            if (!window) continue;
            const std::optional<bool> on = isActive(window.get());
            if (!on) complete = false;
            if (on.value_or(false)) active.emplace_back(static_cast<AtspiAccessible*>(g_object_ref(window.get())));
            all.push_back(std::move(window));
        }
        if (visit(app.get(), appPid, all, active)) return true;
    }
    return complete;
}

/// The focused element in the active window of the application with `pid` (0: any
/// application but this one).
Ref<AtspiAccessible> focusedElement(int pid) {
    int budget = kMaxNodes;
    Ref<AtspiAccessible> found;
    (void)forEachApplication([&](AtspiAccessible*, guint appPid, const std::vector<Ref<AtspiAccessible>>& all,
                           const std::vector<Ref<AtspiAccessible>>& active) {
        if (budget <= 0) return true;
        if (pid > 0 && appPid != static_cast<guint>(pid)) return false;
        // The active window holds the focus; an application asked for by name may report none.
        const auto& candidates = (!active.empty() || pid <= 0) ? active : all;
        // The walk through the visible-only subtrees comes second: a toolkit that marks what is
        // on the screen finds its focus in the first, without entering hidden pages.
        for (const Hidden hidden : {Hidden::skipped, Hidden::ifVisible})
            for (const auto& window : candidates)
                if ((found = focusedBelow(window.get(), 0, budget, hidden))) return true;
        return false;
    });
    return found;
}

/// "<pid> <name>" of the first application with an active window; empty when every application
/// answered and none has one, `kUnknownApplication` when some did not answer in time and none
/// that did has one (a busy application's active window is not the lack of one).
std::string activeApplication() {
    std::string out;
    const bool complete = forEachApplication([&](AtspiAccessible* app, guint appPid, const std::vector<Ref<AtspiAccessible>>&,
                                                 const std::vector<Ref<AtspiAccessible>>& active) {
        if (active.empty()) return false;
        GError* error = nullptr;
        gchar* name = atspi_accessible_get_name(app, &error);
        if (error) {
            // Named otherwise, it would be another application.
            g_clear_error(&error);
            out = protocol::kUnknownApplication;
        } else {
            out = std::to_string(appPid) + ' ' + (name ? name : "");
        }
        g_free(name);
        return true;
    });
    if (out.empty() && !complete) return std::string(protocol::kUnknownApplication);
    return out;
}

long pidOf(const std::string& active) {
    long pid = 0;
    std::from_chars(active.data(), active.data() + active.size(), pid);
    return pid;
}

bool usable(const AtspiRect* rect) { return rect && rect->height > 0 && rect->width >= 0; }

/// The selection's bounds, else a zero-width rectangle at the caret: at the left edge of the
/// character after it, or the right edge of the one before it at the end of a line.
std::optional<AXRect> textBounds(AtspiAccessible* element) {
    Ref<AtspiText> text(atspi_accessible_get_text_iface(element));
    if (!text) return std::nullopt;
    GError* error = nullptr;
    auto take = [&](AtspiRect* rect) -> std::optional<AXRect> {
        if (error) g_clear_error(&error);
        std::optional<AXRect> out;
        if (usable(rect)) out = AXRect{double(rect->x), double(rect->y), double(rect->width), double(rect->height)};
        g_free(rect);
        return out;
    };
    const gint selections = atspi_text_get_n_selections(text.get(), &error);
    if (error) g_clear_error(&error);
    if (selections > 0) {
        AtspiRange* range = atspi_text_get_selection(text.get(), 0, &error);
        if (error) g_clear_error(&error);
        if (range && range->start_offset != range->end_offset) {
            const gint start = std::min(range->start_offset, range->end_offset);
            const gint end = std::max(range->start_offset, range->end_offset);
            g_free(range);
            if (auto bounds = take(atspi_text_get_range_extents(text.get(), start, end, ATSPI_COORD_TYPE_SCREEN, &error)))
                return bounds;
        } else {
            g_free(range);
        }
    }
    const gint caret = atspi_text_get_caret_offset(text.get(), &error);
    if (error) {
        g_clear_error(&error);
        return std::nullopt;
    }
    if (caret < 0) return std::nullopt;
    if (auto at = take(atspi_text_get_character_extents(text.get(), caret, ATSPI_COORD_TYPE_SCREEN, &error))) {
        at->width = 0;
        return at;
    }
    if (caret == 0) return std::nullopt;
    auto before = take(atspi_text_get_character_extents(text.get(), caret - 1, ATSPI_COORD_TYPE_SCREEN, &error));
    if (!before) return std::nullopt;
    before->x += before->width;
    before->width = 0;
    return before;
}

/// The last `maxCharacters` characters before the caret. Offsets count characters, though a
/// toolkit may count its caret in UTF-16 units: then fewer come back before an emoji.
std::optional<std::string> textBeforeCaretOf(AtspiAccessible* element, std::size_t maxCharacters) {
    Ref<AtspiText> text(atspi_accessible_get_text_iface(element));
    if (!text) return std::nullopt;
    GError* error = nullptr;
    const gint caret = atspi_text_get_caret_offset(text.get(), &error);
    if (error) {
        g_clear_error(&error);
        return std::nullopt;
    }
    if (caret < 0) return std::nullopt;
    const gint start = std::max<gint>(0, caret - static_cast<gint>(std::min<std::size_t>(maxCharacters, G_MAXINT)));
    gchar* before = atspi_text_get_text(text.get(), start, caret, &error);
    if (error) {
        g_clear_error(&error);
        g_free(before);
        return std::nullopt;
    }
    std::optional<std::string> out;
    if (before) out = std::string(before);
    g_free(before);
    return out;
}

/// Writes all of `bytes` to the socket; false when the application has gone.
bool sendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

/// Toolkits do not always announce the changes a cache would need: every question reads
/// afresh. The cache itself stays on: without it the library asks an application for the
/// states of elements it is told of while it dispatches that application's connection, and
/// that call waits for the dispatch it is made from, for ever.
void readAfresh(int timeoutMs) {
    atspi_set_timeout(timeoutMs, timeoutMs);
    if (Ref<AtspiAccessible> desktop{atspi_get_desktop(0)}) atspi_accessible_clear_cache(desktop.get());
}

std::string answer(const protocol::Question& question) {
    readAfresh(question.timeoutMs);
    if (question.op == protocol::kActiveApplication || question.op == protocol::kActiveApplicationChange)
        return activeApplication();
    const auto element = focusedElement(question.pid);
    switch (question.op) {
        case protocol::kHasFocusedElement:
            return element ? "1" : "0";
        case protocol::kSelectedTextBounds: {
            const std::optional<AXRect> bounds = element ? textBounds(element.get()) : std::nullopt;
            if (!bounds) return "";
            // The extents are whole pixels.
            return std::to_string(static_cast<long>(bounds->x)) + ' ' + std::to_string(static_cast<long>(bounds->y)) +
                   ' ' + std::to_string(static_cast<long>(bounds->width)) + ' ' +
                   std::to_string(static_cast<long>(bounds->height));
        }
        case protocol::kTextBeforeCaret: {
            const std::optional<std::string> text =
                element ? textBeforeCaretOf(element.get(), static_cast<std::size_t>(question.maxCharacters))
                        : std::nullopt;
            return text ? "=" + *text : "";
        }
    }
    return "";
}

struct Serving {
    GMainLoop* loop = nullptr;
    int socket = -1;
    std::string pending;
    // A question for the next change of the active application, waiting for it.
    std::optional<protocol::Question> watch;
    guint watchTimer = 0;
    guint recheck = 0;
    AtspiEventListener* listener = nullptr;
};

/// Sends `payload`; ends the loop when the application has gone.
void reply(Serving& serving, const std::string& payload) {
    if (!sendAll(serving.socket, protocol::frame(payload))) g_main_loop_quit(serving.loop);
}

gboolean onWatchRecheck(gpointer data);

/// The waiting question's answer, when the active application changed or `anyway`. A look
/// that some application did not answer in time is no change: it is looked at again a little
/// later, and the wait's end answers that nothing is known.
void answerWatch(Serving& serving, bool anyway) {
    if (!serving.watch) return;
    readAfresh(serving.watch->timeoutMs);
    const std::string now = activeApplication();
    const bool unknown = now == protocol::kUnknownApplication;
    if (!anyway && unknown) {
        constexpr guint kLookAgainMs = 1000;
        if (!serving.recheck) serving.recheck = g_timeout_add(kLookAgainMs, onWatchRecheck, &serving);
        return;
    }
    if (!anyway && pidOf(now) == serving.watch->pid) return;
    if (serving.recheck) g_source_remove(serving.recheck);
    serving.recheck = 0;
    serving.watch.reset();
    if (serving.watchTimer) g_source_remove(serving.watchTimer);
    serving.watchTimer = 0;
    reply(serving, now);
}

gboolean onWatchRecheck(gpointer data) {
    auto* serving = static_cast<Serving*>(data);
    serving->recheck = 0;
    answerWatch(*serving, false);
    return G_SOURCE_REMOVE;
}

gboolean onWatchOver(gpointer data) {
    auto* serving = static_cast<Serving*>(data);
    serving->watchTimer = 0;
    answerWatch(*serving, true);
    return G_SOURCE_REMOVE;
}

/// A window was activated or deactivated: looked at once the library has finished dispatching
/// the event (asking from inside its dispatch could wait for that very dispatch).
void onWindowEvent(AtspiEvent* event, void* data) {
    auto* serving = static_cast<Serving*>(data);
    if (serving->watch && !serving->recheck) serving->recheck = g_idle_add(onWatchRecheck, serving);
    g_boxed_free(ATSPI_TYPE_EVENT, event);
}

/// Starts waiting for a change; the first such question makes the reader listen to the
/// toolkits' activation events (GTK 3 and Qt send window events, GTK 4 the active state).
void beginWatch(Serving& serving, const protocol::Question& question) {
    if (!serving.listener) {
        serving.listener = atspi_event_listener_new(onWindowEvent, &serving, nullptr);
        for (const char* kind : {"window:activate", "window:deactivate", "object:state-changed:active"}) {
            GError* error = nullptr;
            atspi_event_listener_register(serving.listener, kind, &error);
            g_clear_error(&error);
        }
    }
    serving.watch = question;
    answerWatch(serving, false);
    if (serving.watch)
        serving.watchTimer = g_timeout_add(static_cast<guint>(std::max(1L, question.maxCharacters)), onWatchOver, &serving);
}

/// On the default context, whenever the application's socket has something: answers every
/// whole question in order; ends the loop when the application has gone or spoke nonsense.
gboolean onQuestions(gint fd, GIOCondition, gpointer data) {
    auto* serving = static_cast<Serving*>(data);
    char chunk[4096];
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return G_SOURCE_CONTINUE;
    if (n <= 0) {
        g_main_loop_quit(serving->loop);
        return G_SOURCE_REMOVE;
    }
    serving->pending.append(chunk, static_cast<std::size_t>(n));
    for (std::size_t newline; (newline = serving->pending.find('\n')) != std::string::npos;) {
        const std::string line = serving->pending.substr(0, newline);
        serving->pending.erase(0, newline + 1);
        const std::optional<protocol::Question> question = protocol::parseQuestion(line);
        // One question at a time: a new one while a change is awaited is nonsense too.
        if (!question || serving->watch) {
            g_main_loop_quit(serving->loop);
            return G_SOURCE_REMOVE;
        }
        if (question->op == protocol::kActiveApplicationChange) {
            beginWatch(*serving, *question);
            continue;
        }
        if (!sendAll(fd, protocol::frame(answer(*question)))) {
            g_main_loop_quit(serving->loop);
            return G_SOURCE_REMOVE;
        }
    }
    return G_SOURCE_CONTINUE;
}

}  // namespace

bool AtspiCaret::isReaderRun(int argc, char** argv) {
    return argc == 2 && std::string_view(argv[1]) == kReaderArgument;
}

int AtspiCaret::runReader() {
    constexpr int socket = STDIN_FILENO;
    ::signal(SIGPIPE, SIG_IGN);
    if (!sendAll(socket, protocol::frame(protocol::kLoaded))) return 0;
    // Ends with the application even while a call of the library hangs: a thread that only
    // waits for the application's end of the socket to close.
    std::thread([] {
        pollfd hangUp{socket, POLLRDHUP, 0};
        while (::poll(&hangUp, 1, -1) < 0 && errno == EINTR) {
        }
        ::_exit(0);
    }).detach();
    const int init = atspi_init();
    // 1: something else in the process holds the library; 2: no bus.
    if (init != 0) {
        (void)sendAll(socket, protocol::frame(init == 1 ? protocol::kLibraryInUse : protocol::kNoBusAddress));
        return 0;
    }
    atspi_set_timeout(1000, 2000);
    Ref<AtspiAccessible> desktop(atspi_get_desktop(0));
    GError* error = nullptr;
    const bool answers = desktop && atspi_accessible_get_child_count(desktop.get(), &error) >= 0 && !error;
    if (!answers) {
        std::string why(protocol::kNoAnswerPrefix);
        if (error) why += error->message;
        g_clear_error(&error);
        (void)sendAll(socket, protocol::frame(why));
        return 0;
    }
    if (!sendAll(socket, protocol::frame(protocol::kReady))) return 0;
    // The loop also runs the library's connections between questions, so their messages never
    // pile up.
    Serving serving;
    serving.loop = g_main_loop_new(nullptr, FALSE);
    serving.socket = socket;
    g_unix_fd_add(socket, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), onQuestions, &serving);
    g_main_loop_run(serving.loop);
    if (serving.listener) g_object_unref(serving.listener);
    g_main_loop_unref(serving.loop);
    return 0;
}

}  // namespace qor::platform
