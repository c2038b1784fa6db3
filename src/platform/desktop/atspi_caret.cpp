#include "platform/desktop/atspi_caret.h"

#include "platform/log/log_sink.h"

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include <atspi/atspi.h>

namespace qor::platform {

namespace {

// A text field sits a few levels below its window; large views manage their own descendants.
constexpr int kMaxDepth = 40;
constexpr int kMaxNodes = 600;
constexpr int kStartBoundSec = 3;

/// Whether a session bus (and with it the accessibility bus's address) is there to ask.
/// Asking without one would have the bus library start a session bus of its own.
bool busInEnvironment() {
    for (const char* name : {"AT_SPI_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS"})
        if (const char* value = std::getenv(name); value && *value) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    return runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", error);
}

struct Unref {
    void operator()(void* object) const {
        if (object) g_object_unref(object);
    }
};
template <class T>
using Ref = std::unique_ptr<T, Unref>;

bool hasState(AtspiAccessible* node, AtspiStateType state) {
    Ref<AtspiStateSet> states(atspi_accessible_get_state_set(node));
    return states && atspi_state_set_contains(states.get(), state);
}

/// The first focused element at or below `node`, skipping hidden subtrees and views that
/// manage their own descendants; `budget` bounds the elements visited.
Ref<AtspiAccessible> focusedBelow(AtspiAccessible* node, int depth, int& budget) {
    if (--budget < 0 || depth > kMaxDepth) return nullptr;
    Ref<AtspiStateSet> states(atspi_accessible_get_state_set(node));
    if (!states) return nullptr;
    if (atspi_state_set_contains(states.get(), ATSPI_STATE_FOCUSED))
        return Ref<AtspiAccessible>(static_cast<AtspiAccessible*>(g_object_ref(node)));
    if (!atspi_state_set_contains(states.get(), ATSPI_STATE_SHOWING) ||
        atspi_state_set_contains(states.get(), ATSPI_STATE_MANAGES_DESCENDANTS))
        return nullptr;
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
        if (auto found = focusedBelow(child.get(), depth + 1, budget)) return found;
    }
    return nullptr;
}

/// The focused element in the active window of the application with `pid` (0: any
/// application but this one).
Ref<AtspiAccessible> focusedElement(int pid) {
    Ref<AtspiAccessible> desktop(atspi_get_desktop(0));
    if (!desktop) return nullptr;
    GError* error = nullptr;
    const gint apps = atspi_accessible_get_child_count(desktop.get(), &error);
    if (error) {
        g_clear_error(&error);
        return nullptr;
    }
    const auto self = static_cast<guint>(getpid());
    int budget = kMaxNodes;
    for (gint a = 0; a < apps && budget > 0; ++a) {
        Ref<AtspiAccessible> app(atspi_accessible_get_child_at_index(desktop.get(), a, &error));
        if (error) g_clear_error(&error);
        if (!app) continue;
        const guint appPid = atspi_accessible_get_process_id(app.get(), &error);
        if (error) {
            g_clear_error(&error);
            continue;
        }
        // This process's own elements answer on its main thread: never wait on ourselves.
        if (appPid == self || (pid > 0 && appPid != static_cast<guint>(pid))) continue;
        const gint windows = atspi_accessible_get_child_count(app.get(), &error);
        if (error) {
            g_clear_error(&error);
            continue;
        }
        // The active window holds the focus; an application asked for by name may report none.
        std::vector<Ref<AtspiAccessible>> all, active;
        for (gint w = 0; w < windows; ++w) {
            Ref<AtspiAccessible> window(atspi_accessible_get_child_at_index(app.get(), w, &error));
            if (error) g_clear_error(&error);
            if (!window) continue;
            if (hasState(window.get(), ATSPI_STATE_ACTIVE))
                active.emplace_back(static_cast<AtspiAccessible*>(g_object_ref(window.get())));
            all.push_back(std::move(window));
        }
        const auto& candidates = (!active.empty() || pid <= 0) ? active : all;
        for (const auto& window : candidates)
            if (auto found = focusedBelow(window.get(), 0, budget)) return found;
    }
    return nullptr;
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

}  // namespace

/// The accessibility library is not thread-safe and keeps one connection per process, which it
/// cannot make again once closed: every call runs on this one thread, which also runs the bus
/// connection's main context so its messages never pile up between questions.
struct AtspiCaret::Reader {
    GMainContext* context = g_main_context_new();
    GMainLoop* loop = g_main_loop_new(context, FALSE);
    std::thread thread;
    std::mutex lock;  // one question at a time

    /// Runs `work` on the thread; nothing when it took longer than `boundSec` (its answer is
    /// then dropped).
    template <class T>
    std::optional<T> ask(std::function<T()> work, double boundSec) {
        std::lock_guard guard(lock);
        auto promise = std::make_shared<std::promise<T>>();
        std::future<T> answer = promise->get_future();
        using Job = std::pair<std::function<T()>, std::shared_ptr<std::promise<T>>>;
        g_main_context_invoke_full(
            context, G_PRIORITY_DEFAULT,
            [](gpointer data) -> gboolean {
                auto* job = static_cast<Job*>(data);
                job->second->set_value(job->first());
                return G_SOURCE_REMOVE;
            },
            new Job(std::move(work), promise), [](gpointer data) { delete static_cast<Job*>(data); });
        if (answer.wait_for(std::chrono::duration<double>(boundSec)) != std::future_status::ready) return std::nullopt;
        return answer.get();
    }

    /// Connects on the thread; false when the bus does not answer, within a bound so a stuck
    /// bus cannot hold up the application's start.
    bool start() {
        auto started = std::make_shared<std::promise<bool>>();
        std::future<bool> answered = started->get_future();
        thread = std::thread([this, started] {
            g_main_context_push_thread_default(context);
            const int init = atspi_init();
            bool ok = init == 0;
            // 1: something else in the process holds the library on its own loop; 2: no bus.
            if (!ok) log(init == 1 ? "AT-SPI: 접근성 라이브러리를 이미 다른 곳에서 씀 — 캐럿 위치를 읽지 않음"
                                   : "AT-SPI: 접근성 버스 주소를 얻지 못함 — 캐럿 위치를 읽지 않음");
            if (ok) {
                atspi_set_main_context(context);
                atspi_set_timeout(1000, 2000);
                Ref<AtspiAccessible> desktop(atspi_get_desktop(0));
                GError* error = nullptr;
                ok = desktop && atspi_accessible_get_child_count(desktop.get(), &error) >= 0 && !error;
                if (error) {
                    log(std::string("AT-SPI: 접근성 버스 응답 없음 — ") + error->message);
                    g_clear_error(&error);
                }
                // Toolkits do not always announce the changes a cache would need: ask every time.
                if (desktop) atspi_accessible_set_cache_mask(desktop.get(), ATSPI_CACHE_NONE);
            }
            started->set_value(ok);
            if (ok) g_main_loop_run(loop);
        });
        // It serves for the rest of the process, or ends on its own after a failed start.
        thread.detach();
        if (answered.wait_for(std::chrono::seconds(kStartBoundSec)) != std::future_status::ready) {
            log("AT-SPI: 접근성 버스가 제때 답하지 않음 — 캐럿 위치를 읽지 않음");
            return false;
        }
        return answered.get();
    }
};

AtspiCaret::AtspiCaret(Reader& reader) : reader(reader) {}

AtspiCaret::~AtspiCaret() = default;

std::unique_ptr<AtspiCaret> AtspiCaret::connect() {
    static Reader* const shared = []() -> Reader* {
        if (!busInEnvironment()) {
            log("AT-SPI: 세션 버스가 없어 캐럿 위치를 읽지 않음");
            return nullptr;
        }
        // Never destroyed on purpose: the library's connection cannot be made again, and a
        // start that ran late may still finish on its thread.
        auto* reader = new Reader();
        if (reader->start()) return reader;
        return nullptr;
    }();
    if (!shared) return nullptr;
    return std::unique_ptr<AtspiCaret>(new AtspiCaret(*shared));
}

namespace {

int timeoutMs(double seconds) { return std::max(1, static_cast<int>(seconds * 1000)); }
// A walk makes many calls; the probe's caller waits for all of them at most this long.
double boundSec(double messagingTimeoutSec) { return std::max(1.0, 4 * messagingTimeoutSec); }

}  // namespace

bool AtspiCaret::hasFocusedElement(int pid, double messagingTimeoutSec) {
    return reader
        .ask<bool>(
            [pid, ms = timeoutMs(messagingTimeoutSec)] {
                atspi_set_timeout(ms, ms);
                return focusedElement(pid) != nullptr;
            },
            boundSec(messagingTimeoutSec))
        .value_or(false);
}

std::optional<AXRect> AtspiCaret::selectedTextBounds(int pid, double messagingTimeoutSec) {
    return reader
        .ask<std::optional<AXRect>>(
            [pid, ms = timeoutMs(messagingTimeoutSec)]() -> std::optional<AXRect> {
                atspi_set_timeout(ms, ms);
                const auto element = focusedElement(pid);
                return element ? textBounds(element.get()) : std::nullopt;
            },
            boundSec(messagingTimeoutSec))
        .value_or(std::nullopt);
}

std::optional<std::string> AtspiCaret::textBeforeCaret(int pid, std::size_t maxCharacters, double messagingTimeoutSec) {
    return reader
        .ask<std::optional<std::string>>(
            [pid, maxCharacters, ms = timeoutMs(messagingTimeoutSec)]() -> std::optional<std::string> {
                atspi_set_timeout(ms, ms);
                const auto element = focusedElement(pid);
                return element ? textBeforeCaretOf(element.get(), maxCharacters) : std::nullopt;
            },
            boundSec(messagingTimeoutSec))
        .value_or(std::nullopt);
}

}  // namespace qor::platform
